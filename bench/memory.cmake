# Whole-tree memory of the program against the simulator beside a bare program with as many web views (needs a
# display with a window manager and xdotool; starts Xvfb and openbox if none).
add_executable(bench_memory ${CMAKE_CURRENT_LIST_DIR}/memory.cpp ${CMAKE_CURRENT_LIST_DIR}/BenchSupport.h)
target_link_libraries(bench_memory PRIVATE quillfinch_flags qf_test_support_gui)
target_compile_definitions(bench_memory PRIVATE QF_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
add_dependencies(bench_memory quillfinch trialsim)
