# The random automatic trial left running against the simulator while it serves a fault every few minutes:
# applications per hour, faults recovered, the longest stall and the memory growth (needs an X display with a
# window manager and xdotool; starts Xvfb and openbox if none). Not part of ctest.
add_executable(bench_soak ${CMAKE_CURRENT_LIST_DIR}/soak.cpp ${CMAKE_CURRENT_LIST_DIR}/BenchSupport.h)
target_link_libraries(bench_soak PRIVATE quillfinch_flags qf_test_support_gui)
target_compile_definitions(bench_soak PRIVATE QF_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
add_dependencies(bench_soak quillfinch trialsim)
