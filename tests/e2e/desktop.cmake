# The desktop's real parts on the test's own display: a standalone tray host (trayer) for the tray icon, and a
# notification daemon (dunst) on a private session bus for the notifications.
qf_add_test(tst_traydesktop SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_traydesktop.cpp
    LIBS qf_test_support_gui DISPLAY WEB)
find_package(Qt6 REQUIRED COMPONENTS DBus)
qf_add_test(tst_desktopnotify SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_desktopnotify.cpp LIBS qf_app Qt6::DBus DISPLAY)
