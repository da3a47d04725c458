# What the unit, web and end-to-end tests and the benchmarks share: the simulator process, the driver of the real
# program, the worker fixture, the simulator page window, the settings snapshot, and for the trial-tab tests the
# stand-in worker and the fixture around the simulator. Tests link it as qf_test_support.
add_library(qf_test_support STATIC
    ${CMAKE_CURRENT_LIST_DIR}/TrialSimProcess.h ${CMAKE_CURRENT_LIST_DIR}/XdoTool.h
    ${CMAKE_CURRENT_LIST_DIR}/EndsWithTest.h
    ${CMAKE_CURRENT_LIST_DIR}/ProgramDriver.h ${CMAKE_CURRENT_LIST_DIR}/ProgramDriver.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ConfigSnapshot.h ${CMAKE_CURRENT_LIST_DIR}/ConfigSnapshot.cpp
    ${CMAKE_CURRENT_LIST_DIR}/WorkerFixture.h ${CMAKE_CURRENT_LIST_DIR}/WorkerFixture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SimPageWindow.h ${CMAKE_CURRENT_LIST_DIR}/SimPageWindow.cpp
    ${CMAKE_CURRENT_LIST_DIR}/StandInWorker.h ${CMAKE_CURRENT_LIST_DIR}/StandInWorker.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TrialTabFixture.h ${CMAKE_CURRENT_LIST_DIR}/TrialTabFixture.cpp)
target_include_directories(qf_test_support PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(qf_test_support PUBLIC
    quillfinch_flags qf_app qf_platform_fake Qt6::Test Qt6::Network Qt6::Sql Qt6::Widgets Qt6::WebEngineWidgets)
target_compile_definitions(qf_test_support PRIVATE
    QF_BIN_DIR="${CMAKE_BINARY_DIR}/bin" QF_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
