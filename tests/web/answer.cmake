qf_add_test(tst_answerweb SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_answerweb.cpp ${CMAKE_CURRENT_LIST_DIR}/../e2e/TrialSimProcess.h
            LIBS qf_app DISPLAY WEB TIMEOUT 600)
add_dependencies(tst_answerweb trialsim quillfinch gsourc)
