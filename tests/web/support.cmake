# The trial-tab tests' share of the test support: the stand-in for the mouse-action worker and the fixture around
# the simulator that both tab tests use.
if(NOT TARGET qf_test_support)
    add_library(qf_test_support STATIC)
endif()
target_sources(qf_test_support PRIVATE
    ${PROJECT_SOURCE_DIR}/tests/support/StandInWorker.h ${PROJECT_SOURCE_DIR}/tests/support/StandInWorker.cpp
    ${PROJECT_SOURCE_DIR}/tests/support/TrialTabFixture.h ${PROJECT_SOURCE_DIR}/tests/support/TrialTabFixture.cpp)
target_include_directories(qf_test_support PUBLIC ${PROJECT_SOURCE_DIR}/tests/support)
target_link_libraries(qf_test_support PUBLIC quillfinch_flags qf_app qf_platform_fake Qt6::Test)
target_compile_definitions(qf_test_support PRIVATE QF_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
