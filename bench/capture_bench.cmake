quorvex_add_bench(capture_bench vantelo_core quorvex_ioport)
# The program's routines load the library from <build>/lib at their first call.
add_dependencies(capture_bench brenlik)
