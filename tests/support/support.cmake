# What the unit, web and end-to-end tests and the benchmarks share, in two libraries.
# qf_test_support_core, without widgets or web engine: the simulator process and its trial lookup, the log capture,
# xdotool and the child-process guard. A test that needs no widgets links only this.
add_library(qf_test_support_core STATIC
    ${CMAKE_CURRENT_LIST_DIR}/TrialSimProcess.h ${CMAKE_CURRENT_LIST_DIR}/XdoTool.h
    ${CMAKE_CURRENT_LIST_DIR}/EndsWithTest.h
    ${CMAKE_CURRENT_LIST_DIR}/LogCapture.h ${CMAKE_CURRENT_LIST_DIR}/LogCapture.cpp)
target_include_directories(qf_test_support_core PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(qf_test_support_core PUBLIC quillfinch_flags qf_core Qt6::Test Qt6::Network)
target_compile_definitions(qf_test_support_core PRIVATE QF_BIN_DIR="${CMAKE_BINARY_DIR}/bin")

# qf_test_support_gui: the driver of the real program, the worker fixture, the simulator page window, the answer
# lookup's program folder, and for the trial-tab tests the stand-in worker and the fixture around the simulator.
add_library(qf_test_support_gui STATIC
    ${CMAKE_CURRENT_LIST_DIR}/AnswerFolder.h ${CMAKE_CURRENT_LIST_DIR}/AnswerFolder.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DisplaySize.h
    ${CMAKE_CURRENT_LIST_DIR}/ProgramDriver.h ${CMAKE_CURRENT_LIST_DIR}/ProgramDriver.cpp
    ${CMAKE_CURRENT_LIST_DIR}/WorkerFixture.h ${CMAKE_CURRENT_LIST_DIR}/WorkerFixture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SimPageWindow.h ${CMAKE_CURRENT_LIST_DIR}/SimPageWindow.cpp
    ${CMAKE_CURRENT_LIST_DIR}/StandInWorker.h ${CMAKE_CURRENT_LIST_DIR}/StandInWorker.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ProgramFolderFixture.h ${CMAKE_CURRENT_LIST_DIR}/ProgramFolderFixture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TrialTabFixture.h ${CMAKE_CURRENT_LIST_DIR}/TrialTabFixture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RandomTabFixture.h ${CMAKE_CURRENT_LIST_DIR}/RandomTabFixture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PageWait.h ${CMAKE_CURRENT_LIST_DIR}/LookupRun.h)
target_link_libraries(qf_test_support_gui PUBLIC
    qf_test_support_core qf_app qf_platform_fake Qt6::Sql Qt6::Widgets Qt6::WebEngineWidgets)
target_compile_definitions(qf_test_support_gui PRIVATE
    QF_BIN_DIR="${CMAKE_BINARY_DIR}/bin" QF_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
