# Where an installed Crelix goes on a Linux desktop, and its Debian package.
include(GNUInstallDirs)

# The icon in the sizes desktops look for, rendered from the SVG at build
# time.
add_executable(render_icon ${PROJECT_SOURCE_DIR}/tools/render_icon.cc)
target_link_libraries(render_icon PRIVATE Qt6::Gui Qt6::Svg)
set(ICON_SIZES 16 24 32 48 64 128 256)
set(ICON_DIR ${PROJECT_BINARY_DIR}/icons)
set(ICON_PNGS)
foreach(size ${ICON_SIZES})
  list(APPEND ICON_PNGS ${ICON_DIR}/${size}x${size}/apps/crelix.png)
endforeach()
add_custom_command(
  OUTPUT ${ICON_PNGS}
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
          $<TARGET_FILE:render_icon> ${PROJECT_SOURCE_DIR}/data/crelix.svg
          ${ICON_DIR} ${ICON_SIZES}
  DEPENDS render_icon ${PROJECT_SOURCE_DIR}/data/crelix.svg
  COMMENT "Rendering the icon")
add_custom_target(icons ALL DEPENDS ${ICON_PNGS})

install(TARGETS crelix RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/data/crelix.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/data/org.crelix.Crelix.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${PROJECT_SOURCE_DIR}/data/crelix.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(DIRECTORY ${ICON_DIR}/
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME crelix)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Keep your DNA templates and predict the pets they make")
set(CPACK_PACKAGE_CONTACT "Crelix developers <crelix@example.org>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6core6 (>= 6.4), libqt6gui6 (>= 6.4), libqt6widgets6 (>= 6.4), libqt6svg6 (>= 6.4), qt6-qpa-plugins (>= 6.4), libstdc++6 (>= 12)")
set(CPACK_PACKAGE_FILE_NAME crelix_${PROJECT_VERSION}_amd64)
include(CPack)
