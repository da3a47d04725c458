# The manual trial tab end to end: the real program against the trial-centre simulator, driven by xdotool.
qf_add_test(tst_manual_e2e
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_manual_e2e.cpp
    LIBS qf_test_support_gui DISPLAY WEB TIMEOUT 600)
target_compile_definitions(tst_manual_e2e PRIVATE QF_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
add_dependencies(tst_manual_e2e quillfinch trialsim)
# Each case runs the program for a minute or more.
set_property(TEST tst_manual_e2e APPEND PROPERTY ENVIRONMENT "QTEST_FUNCTION_TIMEOUT=500000")
