qf_add_test(tst_x11screen SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_x11screen.cpp LIBS qf_app DISPLAY TIMEOUT 120)
qf_add_test(tst_mouseworker_x11 SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_mouseworker_x11.cpp LIBS qf_test_support_gui DISPLAY TIMEOUT 240)
qf_add_test(tst_mouseworker_web SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_mouseworker_web.cpp LIBS qf_test_support_gui DISPLAY WEB TIMEOUT 240)
# They move the real pointer and take the focus: never alongside another test on the same display.
set_tests_properties(tst_x11screen tst_mouseworker_x11 tst_mouseworker_web PROPERTIES RESOURCE_LOCK display)
