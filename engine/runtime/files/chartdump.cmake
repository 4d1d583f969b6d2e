# Debugging aid (not installed): reads a chart script (the insert, project
# and set commands of a chart save) and prints the chart.
add_executable(rulix_chartdump ${CMAKE_CURRENT_LIST_DIR}/tools/chartdump.cpp)
target_link_libraries(rulix_chartdump PRIVATE rulix_files)
