# One apply sequence of the worker on a simulator trial page (needs a display; starts Xvfb if none).
add_executable(bench_apply_sequence ${CMAKE_CURRENT_LIST_DIR}/apply_sequence.cpp ${CMAKE_CURRENT_LIST_DIR}/BenchSupport.h)
target_link_libraries(bench_apply_sequence PRIVATE quillfinch_flags qf_test_support_gui)
target_compile_definitions(bench_apply_sequence PRIVATE QF_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
add_dependencies(bench_apply_sequence trialsim)
