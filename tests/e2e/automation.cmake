qf_add_test(tst_x11screen SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_x11screen.cpp LIBS qf_app DISPLAY TIMEOUT 120)
qf_add_test(tst_mouseworker_x11 SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_mouseworker_x11.cpp LIBS qf_test_support_gui DISPLAY TIMEOUT 240)
qf_add_test(tst_mouseworker_web SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_mouseworker_web.cpp LIBS qf_test_support_gui DISPLAY WEB TIMEOUT 240)
