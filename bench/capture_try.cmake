# One change-detection try: a 1300 x 845 photograph and its PNG size (needs an X display; starts Xvfb if none).
add_executable(bench_capture_try ${CMAKE_CURRENT_LIST_DIR}/capture_try.cpp ${CMAKE_CURRENT_LIST_DIR}/BenchSupport.h
    ${CMAKE_CURRENT_LIST_DIR}/TrialPageLike.h)
target_link_libraries(bench_capture_try PRIVATE quillfinch_flags qf_app)
