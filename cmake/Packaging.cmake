# The program, its sound module and its sound live in one folder, so that it finds them wherever
# it is installed; bin/mirator links to it.
include(GNUInstallDirs)

set(MIRATOR_PROGRAM_DIR ${CMAKE_INSTALL_LIBDIR}/mirator)
install(TARGETS mirator RUNTIME DESTINATION ${MIRATOR_PROGRAM_DIR})
install(TARGETS mirator_sound LIBRARY DESTINATION ${MIRATOR_PROGRAM_DIR})
install(FILES ${MIRATOR_SOUND_FILE} DESTINATION ${MIRATOR_PROGRAM_DIR})

file(RELATIVE_PATH _mirator_link_target /${CMAKE_INSTALL_BINDIR} /${MIRATOR_PROGRAM_DIR}/mirator)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/packaging)
file(CREATE_LINK ${_mirator_link_target} ${CMAKE_BINARY_DIR}/packaging/mirator SYMBOLIC)
install(FILES ${CMAKE_BINARY_DIR}/packaging/mirator DESTINATION ${CMAKE_INSTALL_BINDIR})

set(_packaging ${CMAKE_SOURCE_DIR}/packaging)
install(FILES ${_packaging}/de.mirator.Mirator.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${_packaging}/mirator.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME de.mirator.Mirator.svg)
install(FILES ${_packaging}/de.mirator.Mirator.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME mirator)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Mirator developers <mirator@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Sight picture trainer for the 10 m match air rifle")
set(CPACK_PACKAGE_INSTALL_DIRECTORY /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Plugins are loaded at run time, so no library dependency of the executable names them: the X11
# platform plugin, the sound backend and the sound module's Qt Multimedia (shlibdeps finds it in
# the module too), and the fonts the buttons ask for.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6gui6, libqt6multimedia6, fonts-liberation")
set(CPACK_STRIP_FILES ON)
include(CPack)
