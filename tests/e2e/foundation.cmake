qf_add_test(tst_startup SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_startup.cpp LIBS qf_base DISPLAY WEB TIMEOUT 240)
add_dependencies(tst_startup quillfinch)
qf_add_test(tst_x11windows SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_x11windows.cpp LIBS qf_base Qt6::Widgets DISPLAY)
