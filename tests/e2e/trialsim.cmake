# The trial-centre simulator: its pages and interface over HTTP, and one application in a real browser.
qf_add_test(tst_trialsim
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_trialsim.cpp
    LIBS Qt6::Network TIMEOUT 180)
add_dependencies(tst_trialsim trialsim)
qf_add_test(tst_trialsim_browser
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_trialsim_browser.cpp
    LIBS Qt6::Network Qt6::Widgets Qt6::WebEngineWidgets DISPLAY WEB TIMEOUT 300)
add_dependencies(tst_trialsim_browser trialsim)
