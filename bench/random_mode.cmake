# The random automatic trial unattended against the simulator: items per minute against the floor set by the
# mode's fixed sleeps and waits (needs an X display with a window manager; starts Xvfb and openbox if none).
add_executable(bench_random_mode ${CMAKE_CURRENT_LIST_DIR}/random_mode.cpp)
target_include_directories(bench_random_mode PRIVATE ${PROJECT_SOURCE_DIR}/tests/e2e)
target_link_libraries(bench_random_mode PRIVATE quillfinch_flags Qt6::Widgets Qt6::Network Qt6::Test)
target_compile_definitions(bench_random_mode PRIVATE
    QF_SOURCE_DIR="${PROJECT_SOURCE_DIR}" QF_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
add_dependencies(bench_random_mode quillfinch trialsim)
