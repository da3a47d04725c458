qf_add_test(tst_screencapture SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_screencapture.cpp LIBS qf_base qf_platform_fake)
qf_add_test(tst_clickworker SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_clickworker.cpp LIBS qf_test_support_gui)
qf_add_test(tst_pngsizecache SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_pngsizecache.cpp LIBS qf_app)
