# The manual trial tab against the trial-centre simulator, with a stand-in for the mouse-action worker.
qf_add_test(tst_shoutab
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_shoutab.cpp ${CMAKE_CURRENT_LIST_DIR}/../e2e/TrialSimProcess.h
    LIBS qf_app qf_platform_fake WEB TIMEOUT 300)
add_dependencies(tst_shoutab trialsim quillfinch)
