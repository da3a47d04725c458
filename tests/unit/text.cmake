# The text library alone: no web engine, no widgets.
qf_add_test(tst_text SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_text.cpp LIBS qf_text)
