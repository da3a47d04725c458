# The catalogue and the chooser against the trial-centre simulator's list page.
qf_add_test(tst_categorysim
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_categorysim.cpp
    LIBS qf_app qf_platform_fake TIMEOUT 120)
add_dependencies(tst_categorysim trialsim)
