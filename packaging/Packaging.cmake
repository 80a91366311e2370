# Install layout and the Debian package. Included from the top-level list so
# that CPack's configuration lands in the top of the build tree.
include(GNUInstallDirs)

install(TARGETS kestrava RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_CURRENT_LIST_DIR}/kestrava.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# The icon as drawn, and its renders by tools/make-icons.sh for every size.
install(FILES ${PROJECT_SOURCE_DIR}/assets/icon/kestrava.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/icon/hicolor
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kestrava)
set(CPACK_PACKAGE_VENDOR "Kestrava")
set(CPACK_PACKAGE_CONTACT "Kestrava developers <kestrava@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Countdown timer with spoken prompts for practical exams")
set(CPACK_PACKAGE_DESCRIPTION
    "Counts a practical exam down table by table and announces the start, every change of table and the end through recorded voice clips, with a tone in the last five seconds before each change.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Named by hand rather than by dpkg-shlibdeps: the fonts are not linked but the
# window texts need a CJK face and the banner needs a Kai face, and the xcb
# platform plugin comes with libqt6gui6.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libc6, libstdc++6 (>= 12), libgcc-s1, libqt6core6 (>= 6.4), libqt6gui6 (>= 6.4), libqt6widgets6 (>= 6.4), libpulse0, libpng16-16, zlib1g, libxcb1, fonts-noto-cjk, fonts-arphic-ukai")
include(CPack)
