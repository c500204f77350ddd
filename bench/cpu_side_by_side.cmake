# The side-by-side CPU measurement (cpu_side_by_side.sh, run by hand): the
# empty 1 ms-timer program it compares vantelo with, and its screen check.
add_executable(idle_timer ${CMAKE_CURRENT_SOURCE_DIR}/idle_timer.cpp)
target_link_libraries(idle_timer PRIVATE Qt6::Widgets)
add_executable(screen_colour ${CMAKE_CURRENT_SOURCE_DIR}/screen_colour.cpp)
target_link_libraries(screen_colour PRIVATE Qt6::Gui)
add_dependencies(idle_timer vantelo brenlik screen_colour)
