# The random automatic trial as a user runs it: the program against the simulator, unattended.
qf_add_test(tst_zhirun
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_zhirun.cpp
    LIBS qf_test_support_gui DISPLAY WEB TIMEOUT 900)
add_dependencies(tst_zhirun quillfinch trialsim)
# The random run takes minutes.
set_property(TEST tst_zhirun APPEND PROPERTY ENVIRONMENT "QTEST_FUNCTION_TIMEOUT=800000")
# The random run started by --start-random meets each of the simulator's faults and another window in front.
qf_add_test(tst_zhirecovery
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_zhirecovery.cpp
    LIBS qf_test_support_gui DISPLAY WEB TIMEOUT 900)
add_dependencies(tst_zhirecovery quillfinch trialsim)
set_property(TEST tst_zhirecovery APPEND PROPERTY ENVIRONMENT "QTEST_FUNCTION_TIMEOUT=800000")
