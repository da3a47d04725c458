# The random automatic trial unattended against the simulator: items per minute against the floor set by the
# mode's fixed sleeps and waits (needs an X display with a window manager; starts Xvfb and openbox if none).
add_executable(bench_random_mode ${CMAKE_CURRENT_LIST_DIR}/random_mode.cpp)
target_link_libraries(bench_random_mode PRIVATE quillfinch_flags qf_test_support_gui)
add_dependencies(bench_random_mode quillfinch trialsim)
target_compile_definitions(bench_random_mode PRIVATE QF_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
