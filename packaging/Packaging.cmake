# Install layout and the Debian package. Included from the top-level list so
# that CPack's configuration lands in the top of the build tree.
include(GNUInstallDirs)

# Debian wants the manual page and the changelog compressed, without a time
# stamp so that the package builds the same bytes every time.
set(packaging_dir ${CMAKE_CURRENT_LIST_DIR})
foreach(document kestrava.1 changelog)
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/packaging/${document}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
    COMMAND gzip -9 -n -c ${packaging_dir}/${document} > ${CMAKE_BINARY_DIR}/packaging/${document}.gz
    DEPENDS ${packaging_dir}/${document}
    VERBATIM)
  list(APPEND compressed_documents ${CMAKE_BINARY_DIR}/packaging/${document}.gz)
endforeach()
add_custom_target(compressed_documents ALL DEPENDS ${compressed_documents})

include(${PROJECT_SOURCE_DIR}/cmake/KestravaGuide.cmake)
kestrava_add_guide(kestrava_guide ${CMAKE_BINARY_DIR}/使用说明.html ${PROJECT_SOURCE_DIR})

install(TARGETS kestrava RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_BINARY_DIR}/packaging/kestrava.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_BINARY_DIR}/packaging/changelog.gz ${packaging_dir}/copyright
        ${CMAKE_BINARY_DIR}/使用说明.html DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${packaging_dir}/kestrava.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${packaging_dir}/invalid.kestrava.kestrava.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# The icon as drawn, and its renders by tools/make-icons.sh for every size.
install(FILES ${PROJECT_SOURCE_DIR}/assets/icon/kestrava.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/icon/hicolor
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kestrava)
set(CPACK_PACKAGE_VENDOR "Kestrava")
# The project has no public address yet: .invalid is reserved for exactly
# that, so no mail can reach a stranger.
set(CPACK_PACKAGE_CONTACT "Kestrava developers <developers@kestrava.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "countdown timer with spoken prompts for practical exams")
set(CPACK_PACKAGE_DESCRIPTION
    "Kestrava counts a practical exam down table by table and announces the
start, every change of table and the end through recorded voice clips, in
a female or a male voice, with a tone in the last five seconds before each
change. Its texts are Simplified Chinese.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries come from dpkg-shlibdeps with the versions the program was
# built against. Added by hand what it loads without linking: libpulse,
# which the player thread opens itself, Qt's own translations of its
# standard texts, and a CJK face without which every
# text is a row of boxes. Noto Sans CJK is named by the fonts the windows
# ask for and is the face their layout is fitted to. The Kai face only
# styles the banner, which falls back to the default face without it, so it
# is recommended rather than required.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libpulse0, qt6-translations-l10n, fonts-noto-cjk")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-arphic-ukai")
include(CPack)
