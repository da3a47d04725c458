# The random automatic trial as a user runs it: the program against the simulator, unattended.
qf_add_test(tst_randomrun
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_randomrun.cpp
    LIBS qf_test_support_gui DISPLAY WEB TIMEOUT 900)
add_dependencies(tst_randomrun quillfinch trialsim)
# The random run takes minutes.
set_property(TEST tst_randomrun APPEND PROPERTY ENVIRONMENT "QTEST_FUNCTION_TIMEOUT=800000")
# The random run started by --start-random meets each of the simulator's faults and another window in front.
qf_add_test(tst_randomrecovery
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_randomrecovery.cpp
    LIBS qf_test_support_gui DISPLAY WEB TIMEOUT 900)
add_dependencies(tst_randomrecovery quillfinch trialsim)
set_property(TEST tst_randomrecovery APPEND PROPERTY ENVIRONMENT "QTEST_FUNCTION_TIMEOUT=800000")
