# A later start's command line handed to the running copy.
qf_add_test(tst_instancechannel SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_instancechannel.cpp LIBS qf_base)
