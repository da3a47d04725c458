qf_add_test(tst_searchtext SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_searchtext.cpp LIBS qf_text)
