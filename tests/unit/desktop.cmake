# The tray icon's words and menu, the notifications of the random run's events, the start-at-login entry and their
# settings rows.
qf_add_test(tst_desktopintegration SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_desktopintegration.cpp
    LIBS qf_test_support_gui)
