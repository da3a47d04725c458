qf_add_test(tst_finddiagnostic SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_finddiagnostic.cpp LIBS qf_test_support_gui WEB TIMEOUT 600)
add_dependencies(tst_finddiagnostic trialsim quillfinch gsourc)
