# Mail: the SMTP dialogue against a scripted peer.
qf_add_test(tst_smtp SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_smtp.cpp LIBS qf_base TIMEOUT 120)
