qf_add_test(tst_config SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_config.cpp LIBS qf_test_support_core qf_base qf_platform_fake)
qf_add_test(tst_programfolder SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_programfolder.cpp LIBS qf_base)
qf_add_test(tst_diagnosticlog SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_diagnosticlog.cpp LIBS qf_base)
# The event lines through their logging category, and the tests' reader of them.
qf_add_test(tst_eventlines SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_eventlines.cpp LIBS qf_base)
qf_add_test(tst_resultdatabase SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_resultdatabase.cpp LIBS qf_base)
qf_add_test(tst_pagefetch SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_pagefetch.cpp LIBS qf_test_support_core qf_web qf_platform_fake)
qf_add_test(tst_unixplatform SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_unixplatform.cpp LIBS qf_core)
qf_add_test(tst_scenegraphchoice SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_scenegraphchoice.cpp LIBS qf_app)
