# Ayah recitation: the rules, the file names, the fetcher, the audio player.
target_sources(lumora_core PRIVATE
  recitation/recitation_files.h recitation/recitation_files.cpp
  recitation/audio_player.h recitation/audio_player.cpp recitation/media_backend.h
  recitation/recitation_fetcher.h recitation/recitation_fetcher.cpp
  recitation/memorisation.h recitation/memorisation.cpp
  recitation/mp3_length.h recitation/mp3_length.cpp
  recitation/ayah_recitation.h recitation/ayah_recitation.cpp
  recitation/now_playing.h recitation/now_playing.cpp
  recitation/recitation_downloads.h recitation/recitation_downloads.cpp
  recitation/recitation_service.h recitation/recitation_service.cpp)

# The downloads' own views, shown by the reader and the home screen.
qt_target_qml_sources(lumora_core QML_FILES
  recitation/DownloadProgress.qml
  recitation/DownloadMenu.qml)

# Qt Multimedia, loaded by the audio player on its first play (recitation/media_backend.h): the
# library sits beside the executables of the build tree, so every one of them finds it.
add_library(lumora_media MODULE recitation/media_backend_qt.cpp recitation/media_backend.h recitation/playback_phase.h
  platform/log_categories.h platform/log_categories.cpp)
target_include_directories(lumora_media PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(lumora_media PRIVATE Qt6::Core Qt6::Multimedia)
# Where Qt Multimedia plays through GStreamer, GLib's log carries its complaints too.
pkg_check_modules(GLIB2 IMPORTED_TARGET glib-2.0)
if(GLIB2_FOUND)
  target_link_libraries(lumora_media PRIVATE PkgConfig::GLIB2)
  target_compile_definitions(lumora_media PRIVATE LUMORA_MEDIA_GLIB)
endif()
# PulseAudio, where Qt Multimedia plays through it: its server is asked first, off the window's
# thread (a server that never answers would otherwise hold the window).
pkg_check_modules(PULSE IMPORTED_TARGET libpulse)
if(PULSE_FOUND)
  target_link_libraries(lumora_media PRIVATE PkgConfig::PULSE)
  target_compile_definitions(lumora_media PRIVATE LUMORA_MEDIA_PULSE)
endif()
set_target_properties(lumora_media PROPERTIES LIBRARY_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}"
  RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}" CXX_VISIBILITY_PRESET hidden)
lumora_strict(lumora_media)
add_dependencies(lumora_core lumora_media)
