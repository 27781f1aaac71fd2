# Packaged assets, the documents folder, whole-file writes, checksums, SQLite handles with
# owners, the logging categories.
target_sources(lumora_core PRIVATE
  platform/log_categories.h platform/log_categories.cpp
  platform/atomic_write.h platform/atomic_write.cpp
  platform/crc32c.h platform/crc32c.cpp
  platform/asset_bundle.h platform/asset_bundle.cpp
  platform/documents_folder.h platform/documents_folder.cpp
  platform/sqlite_handle.h platform/sqlite_handle.cpp
  platform/arabic_fonts.h)
