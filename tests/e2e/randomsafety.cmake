# The random trial's run safety against the simulator: verification pages, the daily cap and the stop button.
qf_add_test(tst_randomsafety SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_randomsafety.cpp LIBS qf_test_support_gui DISPLAY WEB TIMEOUT 900)
add_dependencies(tst_randomsafety quillfinch trialsim)
set_property(TEST tst_randomsafety APPEND PROPERTY ENVIRONMENT "QTEST_FUNCTION_TIMEOUT=800000")
