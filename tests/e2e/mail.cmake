# Mail against a real local SMTP server (Debian's python3-aiosmtpd, run with /usr/bin/python3).
qf_add_test(tst_smtpserver SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_smtpserver.cpp ${CMAKE_CURRENT_LIST_DIR}/LocalSmtpServer.h LIBS qf_base TIMEOUT 240)
# The prize participation panel, sending over TLS to the same kind of local server.
qf_add_test(tst_prizepanel SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_prizepanel.cpp ${CMAKE_CURRENT_LIST_DIR}/LocalSmtpServer.h LIBS qf_app qf_platform_fake TIMEOUT 240)
