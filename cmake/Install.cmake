# What `cmake --install` lays out, and the Debian package CPack makes of it: the game in bin/, its assets, desktop
# entry and icon under share/. The tree runs from wherever it is put.
include(GNUInstallDirs)

install(TARGETS bly RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Recipes, the town plan and the icons' drawings are inputs of the build; the game reads none of them.
install(DIRECTORY ${BLY_ASSETS_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/bly/assets
    REGEX "/assets/(recipes|town)$" EXCLUDE
    PATTERN "*.svg" EXCLUDE)
install(FILES ${CMAKE_SOURCE_DIR}/cmake/bly.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${BLY_ASSETS_DIR}/icons/bly.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME bly)
set(CPACK_PACKAGE_VENDOR "Orvanta")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Ambulance driving game in a streamed 3D town")
set(CPACK_PACKAGE_INSTALL_DIRECTORY bly)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "BLY developers <bly@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
include(CPack)
