add_executable(bench_answer_lookup ${CMAKE_CURRENT_LIST_DIR}/answer_lookup.cpp)
target_link_libraries(bench_answer_lookup PRIVATE qf_base)
target_compile_definitions(bench_answer_lookup PRIVATE QF_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
add_dependencies(bench_answer_lookup trialsim)
