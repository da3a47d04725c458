qf_add_test(tst_answerweb SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_answerweb.cpp LIBS qf_test_support_gui DISPLAY WEB TIMEOUT 600)
add_dependencies(tst_answerweb trialsim quillfinch gsourc)
