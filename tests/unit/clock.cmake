qf_add_test(tst_localclock SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_localclock.cpp LIBS qf_core)
