# qf_add_test(NAME SOURCES files... LIBS targets... [DISPLAY] [WEB] [TIMEOUT s])
#   DISPLAY: needs the X display that scripts/test provides (Xvfb + openbox);
#            otherwise the test runs on the offscreen platform.
#   WEB:     uses QtWebEngine, which as root needs its sandbox off.
function(qf_add_test NAME)
    cmake_parse_arguments(T "DISPLAY;WEB" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
    add_executable(${NAME} ${T_SOURCES})
    target_link_libraries(${NAME} PRIVATE quillfinch_flags Qt6::Test ${T_LIBS})
    # The header-only helpers of the shared test support (simulator process, xdotool) serve every test.
    target_include_directories(${NAME} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
    target_compile_definitions(${NAME} PRIVATE
        QF_FIXTURES_DIR="${PROJECT_SOURCE_DIR}/tests/fixtures"
        QF_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
    add_test(NAME ${NAME} COMMAND ${NAME})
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
    if(T_TIMEOUT)
        set_tests_properties(${NAME} PROPERTIES TIMEOUT ${T_TIMEOUT})
    else()
        set_tests_properties(${NAME} PROPERTIES TIMEOUT 300)
    endif()
endfunction()
