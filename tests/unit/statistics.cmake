qf_add_test(tst_statistics SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_statistics.cpp LIBS qf_base)
