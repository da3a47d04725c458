qf_add_test(tst_instancelock SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_instancelock.cpp LIBS qf_base)
qf_add_test(tst_libraryfile SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_libraryfile.cpp LIBS qf_platform)
add_dependencies(tst_libraryfile gsourc_null)
