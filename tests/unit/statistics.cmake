qf_add_test(tst_statistics SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_statistics.cpp LIBS qf_base)
qf_add_test(tst_ui_statistics SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_ui_statistics.cpp LIBS qf_app qf_platform_fake DISPLAY)
