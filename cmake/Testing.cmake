# qf_add_test(NAME SOURCES files... LIBS targets... [DISPLAY] [WEB] [TIMEOUT s])
#   DISPLAY: needs an X display: the test gets a virtual one of its own (Xvfb + openbox);
#            otherwise the test runs on the offscreen platform.
#   WEB:     uses QtWebEngine, which as root needs its sandbox off.
# Every test runs through tests/support/isolated, with settings, data and lock folders of its own, so that ctest
# may run tests side by side (ctest -j).

function(qf_add_test NAME)
    cmake_parse_arguments(T "DISPLAY;WEB" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
    add_executable(${NAME} ${T_SOURCES})
    target_link_libraries(${NAME} PRIVATE quillfinch_flags qf_test_flags Qt6::Test ${T_LIBS})
    target_precompile_headers(${NAME} REUSE_FROM qf_test_pch) # see tests/CMakeLists.txt
    # A test's own moc output is included by its source; the generated unit left over is empty and needs no header.
    set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${NAME}_autogen/mocs_compilation.cpp
        PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    # The header-only helpers of the shared test support (simulator process, xdotool) serve every test.
    target_include_directories(${NAME} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
    target_compile_definitions(${NAME} PRIVATE
        QF_FIXTURES_DIR="${PROJECT_SOURCE_DIR}/tests/fixtures"
        QF_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
    set(launcher ${PROJECT_SOURCE_DIR}/tests/support/isolated)
    if(T_DISPLAY)
        list(APPEND launcher --display)
    endif()
    add_test(NAME ${NAME} COMMAND ${launcher} $<TARGET_FILE:${NAME}>)
    set(env "QT_LOGGING_RULES=qt.qpa.*=false")
    if(NOT T_DISPLAY)
        list(APPEND env "QT_QPA_PLATFORM=offscreen")
        set_property(TEST ${NAME} APPEND PROPERTY LABELS offscreen)
    else()
        set_property(TEST ${NAME} APPEND PROPERTY LABELS display)
    endif()
    if(T_WEB)
        list(APPEND env "QTWEBENGINE_DISABLE_SANDBOX=1" "QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu --no-sandbox")
    endif()
    set_tests_properties(${NAME} PROPERTIES ENVIRONMENT "${env}")
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 300)
    endif()
    # The longer a test may take, the earlier a parallel run starts it (until ctest has timings of its own).
    set_tests_properties(${NAME} PROPERTIES TIMEOUT ${T_TIMEOUT} COST ${T_TIMEOUT})
endfunction()
