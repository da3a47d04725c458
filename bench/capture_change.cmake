# One change-detection try on a screen that changes every try, so each photograph is encoded (needs an X
# display; starts Xvfb if none).
add_executable(bench_capture_change ${CMAKE_CURRENT_LIST_DIR}/capture_change.cpp ${CMAKE_CURRENT_LIST_DIR}/BenchSupport.h
    ${CMAKE_CURRENT_LIST_DIR}/TrialPageLike.h)
target_link_libraries(bench_capture_change PRIVATE quillfinch_flags qf_app)
