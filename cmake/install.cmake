# Installing on a Linux desktop and the Debian package (cpack -G DEB, or the "package" preset):
# the program, its desktop entry, its icons in the hicolor theme painted from art's app icon at
# build time, the AppStream metainfo and a man page made from --help.
include(GNUInstallDirs)

set(TROVIQUE_APP_ID org.trovique.Trovique)
# The repository's public address is given when the project is published; until then the
# defaults say plainly that there is none (.invalid never resolves).
set(TROVIQUE_HOMEPAGE "https://trovique.invalid" CACHE STRING
  "The project's home page (its public repository), for the software centres")
set(TROVIQUE_MAINTAINER "The Trovique developers <maintainers@trovique.invalid>" CACHE STRING
  "The Debian package's maintainer")
set(TROVIQUE_SCREENSHOT_BASE "${TROVIQUE_HOMEPAGE}/raw/main/docs/screenshots" CACHE STRING
  "Where the metainfo's screenshots (docs/screenshots/ of the repository) are published")
set(TROVIQUE_ICON_SIZES 16 24 32 48 64 128 256 512)
set(DESKTOP_OUT ${CMAKE_BINARY_DIR}/desktop)

# The icons: the same painter that makes the web app's icons, built for this machine.
# It sees the art, the platform and the web front end's painter (a header of its own).
add_executable(trovique_icon_painter ${CMAKE_SOURCE_DIR}/web/icon_tool.cpp)
trovique_layer_dir(trovique_icon_painter platform/web)
target_include_directories(trovique_icon_painter PRIVATE ${TROVIQUE_LAYERS}/trovique_icon_painter)
target_link_libraries(trovique_icon_painter PRIVATE trovique_art trovique_platform)
trovique_warnings(trovique_icon_painter)
set(icon_args "")
set(icon_files "")
foreach(size ${TROVIQUE_ICON_SIZES})
  set(png ${DESKTOP_OUT}/icons/hicolor/${size}x${size}/apps/${TROVIQUE_APP_ID}.png)
  list(APPEND icon_files ${png})
  list(APPEND icon_args ${png} ${size})
  file(MAKE_DIRECTORY ${DESKTOP_OUT}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_command(OUTPUT ${icon_files}
  COMMAND trovique_icon_painter ${icon_args}
  DEPENDS trovique_icon_painter
  COMMENT "Painting the hicolor icons" VERBATIM)

# The man page, from what --help says, compressed as Debian keeps man pages.
find_program(TROVIQUE_GZIP gzip REQUIRED)
add_custom_command(OUTPUT ${DESKTOP_OUT}/trovique.6.gz
  COMMAND trovique --help > ${DESKTOP_OUT}/help.txt
  COMMAND ${CMAKE_COMMAND} -DHELP=${DESKTOP_OUT}/help.txt -DOUT=${DESKTOP_OUT}/trovique.6
          -DVERSION=${PROJECT_VERSION} -P ${CMAKE_SOURCE_DIR}/cmake/man_from_help.cmake
  COMMAND ${TROVIQUE_GZIP} -9nf ${DESKTOP_OUT}/trovique.6
  DEPENDS trovique ${CMAKE_SOURCE_DIR}/cmake/man_from_help.cmake
  COMMENT "Making the man page from --help")

configure_file(${CMAKE_SOURCE_DIR}/packaging/${TROVIQUE_APP_ID}.metainfo.xml.in
  ${DESKTOP_OUT}/${TROVIQUE_APP_ID}.metainfo.xml @ONLY)
add_custom_target(trovique_desktop_files ALL DEPENDS ${icon_files} ${DESKTOP_OUT}/trovique.6.gz)

install(TARGETS trovique RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_SOURCE_DIR}/packaging/${TROVIQUE_APP_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${DESKTOP_OUT}/${TROVIQUE_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${DESKTOP_OUT}/icons DESTINATION ${CMAKE_INSTALL_DATADIR})
install(FILES ${DESKTOP_OUT}/trovique.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME trovique)
set(CPACK_PACKAGE_VENDOR "The Trovique developers")
set(CPACK_PACKAGE_CONTACT "${TROVIQUE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "portrait arcade game of falling shapes")
set(CPACK_PACKAGE_DESCRIPTION
  "Shapes fall down four lanes; collect those of your own kind and dodge the rest, over 15 levels, with a market of upgrades. In English and Spanish.")
set(CPACK_PACKAGE_HOMEPAGE_URL "${TROVIQUE_HOMEPAGE}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The libraries the program links come from dpkg-shlibdeps; the font is opened at run time.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "dbus-user-session")
set(CPACK_STRIP_FILES ON)
include(CPack)
