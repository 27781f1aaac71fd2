# Packaged assets, the documents folder, whole-file writes, checksums, SQLite handles with
# owners, the logging categories.
target_sources(lumora_core PRIVATE
  platform/log_categories.h platform/log_categories.cpp
  platform/atomic_write.h platform/atomic_write.cpp
  platform/crc32c.h platform/crc32c.cpp
  platform/asset_bundle.h platform/asset_bundle.cpp
  platform/documents_folder.h platform/documents_folder.cpp
  platform/arabic_fonts.h)

# SQLite's handles with owners, without Qt: shared with the search's text library and its index
# generator.
add_library(lumora_sqlite STATIC platform/sqlite_handle.h platform/sqlite_handle.cpp)
target_include_directories(lumora_sqlite PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(lumora_sqlite PUBLIC Lumora::SQLite3)
lumora_strict(lumora_sqlite)
target_link_libraries(lumora_core PUBLIC lumora_sqlite)
