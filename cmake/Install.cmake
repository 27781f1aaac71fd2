# cmake --install: bin/lumora, share/lumora/assets, the desktop entry, icons and AppStream data.
# The program finds share/lumora/assets from its own location, so any prefix works.
include(GNUInstallDirs)
set(LUMORA_APP_ID "org.lumora.Lumora")

install(TARGETS lumora RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The media library is looked for in ../lib/lumora from the executable, or beside it on Windows.
if(WIN32)
  install(TARGETS lumora_media LIBRARY DESTINATION ${CMAKE_INSTALL_BINDIR} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
else()
  install(TARGETS lumora_media LIBRARY DESTINATION lib/lumora)
endif()
install(DIRECTORY "${LUMORA_ASSETS_DIR}/" DESTINATION "${CMAKE_INSTALL_DATADIR}/lumora/assets")

if(UNIX AND NOT APPLE)
  set(_pkg "${CMAKE_SOURCE_DIR}/packaging")
  install(FILES "${_pkg}/${LUMORA_APP_ID}.desktop" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
  install(FILES "${_pkg}/${LUMORA_APP_ID}.metainfo.xml" DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
  install(FILES "${_pkg}/${LUMORA_APP_ID}.svg" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps")
  # PNG sizes for menus that do not draw SVG, rendered from the same drawing.
  find_program(LUMORA_RSVG_CONVERT rsvg-convert)
  if(LUMORA_RSVG_CONVERT)
    set(_pngs)
    foreach(_size 32 48 64 128 256)
      set(_png "${CMAKE_BINARY_DIR}/icons/${_size}x${_size}/${LUMORA_APP_ID}.png")
      add_custom_command(OUTPUT "${_png}"
        COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_BINARY_DIR}/icons/${_size}x${_size}"
        COMMAND ${LUMORA_RSVG_CONVERT} -w ${_size} -h ${_size} -o "${_png}" "${_pkg}/${LUMORA_APP_ID}.svg"
        DEPENDS "${_pkg}/${LUMORA_APP_ID}.svg" VERBATIM)
      list(APPEND _pngs "${_png}")
      install(FILES "${_png}" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${_size}x${_size}/apps")
    endforeach()
    add_custom_target(lumora_icons ALL DEPENDS ${_pngs})
  else()
    message(WARNING "rsvg-convert not found (package librsvg2-bin): only the SVG icon is installed")
  endif()
endif()

if(WIN32)
  # Qt's libraries, plugins and the QML modules the app imports, beside lumora.exe.
  find_program(LUMORA_WINDEPLOYQT windeployqt HINTS "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS}")
  install(CODE "execute_process(COMMAND \"${LUMORA_WINDEPLOYQT}\" --qmldir \"${CMAKE_SOURCE_DIR}/src/qml\"
                  --no-translations \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/lumora.exe\"
                  COMMAND_ERROR_IS_FATAL ANY)")
  # Qt Multimedia and its plugins, which only the media library links.
  install(CODE "execute_process(COMMAND \"${LUMORA_WINDEPLOYQT}\" --no-translations
                  \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/lumora_media.dll\"
                  COMMAND_ERROR_IS_FATAL ANY)")
endif()

# Packages: a .deb on Debian, an installer on Windows.
set(CPACK_PACKAGE_NAME "lumora")
set(CPACK_PACKAGE_VENDOR "Lumora developers")
set(CPACK_PACKAGE_CONTACT "Lumora developers <lumora@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Quran reader with a Russian translation, tajweed, recitation and tafsir")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "Lumora")
set(CPACK_PACKAGE_EXECUTABLES "lumora;Lumora")
if(WIN32)
  set(CPACK_GENERATOR "NSIS;WIX")
  set(CPACK_NSIS_DISPLAY_NAME "Lumora")
  set(CPACK_WIX_UPGRADE_GUID "6C2E4C86-2B8E-4C45-9C39-5E7A1B0F5A11")
else()
  set(CPACK_GENERATOR "DEB")
  set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION "education")
  # The linked libraries are found by dpkg-shlibdeps; these are loaded at run time instead
  # (QML modules, Qt plugins, GStreamer elements) and no linker sees them.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS
      "qml6-module-qtqml, qml6-module-qtqml-workerscript, qml6-module-qtquick, qml6-module-qtquick-controls, \
qml6-module-qtquick-templates, qml6-module-qtquick-layouts, qml6-module-qtquick-window, qml6-module-qtmultimedia, \
libqt6multimedia6, qt6-qpa-plugins, qt6-image-formats-plugins, libqt6svg6, \
gstreamer1.0-plugins-base, gstreamer1.0-plugins-good, libpcre2-16-0, libsqlite3-0, libharfbuzz0b, libsimdjson14")
endif()
include(CPack)
