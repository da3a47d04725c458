# Permission requests of pages, denied by the page policy; no server needed.
qf_add_test(tst_webpermissions SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_webpermissions.cpp
            LIBS qf_web qf_test_support_core WEB TIMEOUT 120)
