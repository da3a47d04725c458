# The random trial tab against the trial-centre simulator, with a stand-in for the mouse-action worker.
qf_add_test(tst_randomtab SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_randomtab.cpp LIBS qf_test_support_gui WEB TIMEOUT 900)
add_dependencies(tst_randomtab trialsim quillfinch)
# The random run recovering from the simulator's faults, with its timers shortened.
qf_add_test(tst_randomfaults SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_randomfaults.cpp LIBS qf_test_support_gui WEB TIMEOUT 600)
add_dependencies(tst_randomfaults trialsim quillfinch)
# The random tab on a simulator that keeps posting new trials on top of page 1.
qf_add_test(tst_randomweek SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_randomweek.cpp LIBS qf_test_support_gui WEB TIMEOUT 600)
add_dependencies(tst_randomweek trialsim quillfinch)
set_property(TEST tst_randomweek APPEND PROPERTY ENVIRONMENT "QTEST_FUNCTION_TIMEOUT=500000")
