# Mail against a real local SMTP server (Debian's python3-aiosmtpd, run with /usr/bin/python3).
qf_add_test(tst_smtpserver SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_smtpserver.cpp LIBS qf_base TIMEOUT 240)
