quorvex_add_bench(dsofile_bench vantelo_core)
target_include_directories(dsofile_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests)
