quorvex_add_bench(draw_bench brenlik quorvex_gdi Qt6::Gui)
