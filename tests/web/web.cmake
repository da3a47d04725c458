qf_add_test(tst_webtab SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_webtab.cpp
            LIBS qf_app qf_test_support_core qf_platform_fake DISPLAY WEB TIMEOUT 400)
add_dependencies(tst_webtab trialsim)
