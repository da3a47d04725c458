qf_add_test(tst_ui_window SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_ui_window.cpp LIBS Qt6::Core DISPLAY WEB TIMEOUT 240)
target_compile_definitions(tst_ui_window PRIVATE QF_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
add_dependencies(tst_ui_window quillfinch)
