# Start-up of the program against the simulator beside a bare web-view program (needs a display; starts Xvfb
# if none).
add_executable(bench_startup ${CMAKE_CURRENT_LIST_DIR}/startup.cpp ${CMAKE_CURRENT_LIST_DIR}/BenchSupport.h)
target_link_libraries(bench_startup PRIVATE quillfinch_flags qf_test_support_gui)
target_compile_definitions(bench_startup PRIVATE QF_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
add_dependencies(bench_startup quillfinch trialsim)
