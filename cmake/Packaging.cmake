# What an installation holds, and the Debian package made from it (scripts/package). Only the program itself is
# installed: the simulator, tests, benchmarks and fuzzers never leave the build tree.
include(GNUInstallDirs)

set(qf_packaging ${PROJECT_SOURCE_DIR}/packaging)
set(qf_doc_dir ${CMAKE_INSTALL_DATADIR}/doc/quillfinch) # Debian names the folder after the package

install(TARGETS quillfinch RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Read-only shipped files, found relative to the executable ("../share/quillfinch"): the default settings copied
# into the user's config folder on the first start, and the decoding page.
install(FILES ${PROJECT_SOURCE_DIR}/resources/cxauto.xdv ${PROJECT_SOURCE_DIR}/resources/geans.xde
        DESTINATION ${CMAKE_INSTALL_DATADIR}/quillfinch)
install(FILES ${qf_packaging}/${QUILLFINCH_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${qf_packaging}/${QUILLFINCH_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 48 64 128 256)
    install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/quillfinch-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME ${QUILLFINCH_APP_ID}.png)
endforeach()

# The manual page and the changelog go in compressed, without a name or time stamp in the gzip header, so that
# two builds make the same package.
set(qf_compressed)
foreach(pair "quillfinch.1|quillfinch.1.gz" "changelog|changelog.gz")
    string(REPLACE "|" ";" pair ${pair})
    list(GET pair 0 source)
    list(GET pair 1 target)
    add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/packaging/${target}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
        COMMAND gzip -9n -c ${qf_packaging}/${source} > ${CMAKE_BINARY_DIR}/packaging/${target}
        DEPENDS ${qf_packaging}/${source}
        VERBATIM)
    list(APPEND qf_compressed ${CMAKE_BINARY_DIR}/packaging/${target})
endforeach()
add_custom_target(quillfinch_docs DEPENDS ${qf_compressed})
add_dependencies(quillfinch quillfinch_docs)
install(FILES ${CMAKE_BINARY_DIR}/packaging/quillfinch.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# A package built here is native (its version has no Debian revision): the changelog is changelog.gz.
install(FILES ${qf_packaging}/copyright ${CMAKE_BINARY_DIR}/packaging/changelog.gz DESTINATION ${qf_doc_dir})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillfinch)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Quillfinch developers")
set(CPACK_PACKAGE_CONTACT "Quillfinch developers <maintainers@quillfinch.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop assistant for a marketplace's free-trial centre")
# Lines of the long description stay under 80 columns, as Debian asks.
set(CPACK_PACKAGE_DESCRIPTION
    "Quillfinch shows the free-trial centre of a large Chinese marketplace in its
own tabs. On every trial that is open for application it finds the question,
reads the answer off the item's own page, writes it into the form and applies:
by pressing F2 on a trial page, or unattended across the categories the user
chooses.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT) # quillfinch_<version>_<arch>.deb
set(CPACK_DEBIAN_PACKAGE_SECTION web)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.quillfinch.com")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# dpkg-shlibdeps finds the libraries the executable links; the plugins Qt loads at run time it cannot see.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite, qt6-qpa-plugins")
# Without a CJK font every label of the Chinese interface is a row of boxes.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wqy-microhei | fonts-noto-cjk")
include(CPack)
