# The address rules of the login and of what leaves the program for the desktop.
qf_add_test(tst_webaddress SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_webaddress.cpp LIBS qf_app qf_platform_fake)
