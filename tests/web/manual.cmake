# The manual trial tab against the trial-centre simulator, with a stand-in for the mouse-action worker.
qf_add_test(tst_manualtab SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_manualtab.cpp LIBS qf_test_support_gui WEB TIMEOUT 300)
add_dependencies(tst_manualtab trialsim quillfinch)
