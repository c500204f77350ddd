quorvex_add_bench(redraw_bench vantelo_core)
# The program's routines load the library from <build>/lib at their first call.
add_dependencies(redraw_bench brenlik)
