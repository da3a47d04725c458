# One flags target that every target of the tree links.
add_library(quillfinch_flags INTERFACE)
target_compile_definitions(quillfinch_flags INTERFACE
    QT_NO_CAST_TO_ASCII
    QT_NO_CONTEXTLESS_CONNECT
    QT_USE_QSTRINGBUILDER
    QT_NO_FOREACH
    QT_NO_URL_CAST_FROM_STRING
)
target_compile_options(quillfinch_flags INTERFACE -Wall -Wextra -Wno-unused-parameter)
if(DEFINED ENV{CI} OR QUILLFINCH_WERROR)
    target_compile_options(quillfinch_flags INTERFACE -Werror)
endif()
