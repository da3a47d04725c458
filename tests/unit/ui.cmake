qf_add_test(tst_ui_softset SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_ui_softset.cpp LIBS qf_app qf_platform_fake)
qf_add_test(tst_ui_shell SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_ui_shell.cpp LIBS qf_test_support_gui qf_app qf_platform_fake WEB)
qf_add_test(tst_ui_resources SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_ui_resources.cpp LIBS qf_app)
