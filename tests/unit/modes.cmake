qf_add_test(tst_categoryparser SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_categoryparser.cpp LIBS qf_web qf_platform_fake)
qf_add_test(tst_categorychooser SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_categorychooser.cpp LIBS qf_app qf_platform_fake)
qf_add_test(tst_accountsync SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_accountsync.cpp LIBS qf_app qf_platform_fake)
qf_add_test(tst_counterrefresh SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_counterrefresh.cpp LIBS qf_app qf_platform_fake)
