qf_add_test(tst_questionextractor SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_questionextractor.cpp LIBS qf_text)
qf_add_test(tst_answerlookup SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_answerlookup.cpp LIBS qf_base qf_test_support_core)
