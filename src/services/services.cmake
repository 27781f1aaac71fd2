# The text store (QuranDatabase and what stands behind it), the reference tables, the tajweed parser.
target_sources(lumora_core PRIVATE
  services/text_style.h
  services/quran_database.h services/quran_database.cpp
  services/quran_text_assets.h services/quran_text_assets.cpp
  services/tafsir_database.h services/tafsir_database.cpp
  services/tafsir_group.h services/tafsir_group.cpp
  services/text_asset.h services/text_asset.cpp
  services/quran_counts.h services/quran_info.h services/quran_info.cpp services/quran_info_tables.cpp
  services/tajweed_parser.h services/tajweed_parser.cpp)
# The text assets are parsed with simdjson's On-Demand API.
target_link_libraries(lumora_core PRIVATE simdjson::simdjson)
