# Page-source libraries for tests: libgsourc.so fetches the simulator's full item page; the others are
# broken on purpose (no get_source, a null result, no answer ever). Tests copy them into a program folder of their own.
foreach(lib IN ITEMS gsourc gsourc_nosymbol gsourc_null gsourc_hang)
    if(lib STREQUAL "gsourc")
        set(src ${PROJECT_SOURCE_DIR}/tests/gsourc/gsourc.cpp)
    elseif(lib STREQUAL "gsourc_nosymbol")
        set(src ${PROJECT_SOURCE_DIR}/tests/gsourc/nosymbol.cpp)
    elseif(lib STREQUAL "gsourc_hang")
        set(src ${PROJECT_SOURCE_DIR}/tests/gsourc/hang.cpp)
    else()
        set(src ${PROJECT_SOURCE_DIR}/tests/gsourc/nullsource.cpp)
    endif()
    add_library(${lib} SHARED ${src})
    set_target_properties(${lib} PROPERTIES CXX_VISIBILITY_PRESET hidden)
    target_compile_options(${lib} PRIVATE -Wall -Wextra)
endforeach()

qf_add_test(tst_pagerecognition SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_pagerecognition.cpp LIBS qf_base)
add_dependencies(tst_pagerecognition gsourc_nosymbol gsourc_null gsourc_hang)
