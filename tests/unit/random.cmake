# The random automatic trial's grid walk and category picks.
qf_add_test(tst_randomwalk SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_randomwalk.cpp LIBS qf_base qf_platform_fake)
# The random run's state machine and its login limit.
qf_add_test(tst_randomrunstates SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_randomrunstates.cpp LIBS qf_base)
