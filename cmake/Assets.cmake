# Mirrors assets/ into build/assets and supplies the tafsir database, which is never committed.
set(LUMORA_TAFSIR_SOURCE "${CMAKE_SOURCE_DIR}/../shared/data/tafsir_ru.db" CACHE FILEPATH
    "Tafsir database copied into the packaged assets as databases/quran.db")

file(GLOB_RECURSE _lumora_asset_files CONFIGURE_DEPENDS
     RELATIVE "${CMAKE_SOURCE_DIR}/assets" "${CMAKE_SOURCE_DIR}/assets/*")
set(_lumora_asset_outputs)
foreach(_f IN LISTS _lumora_asset_files)
  # Icons and images are compiled into the QML module's resources instead.
  if(_f MATCHES "(^|/)(LICENSES\\.md|\\.gitignore)$" OR _f MATCHES "^(icons|images)/")
    continue()
  endif()
  set(_out "${LUMORA_ASSETS_DIR}/${_f}")
  add_custom_command(OUTPUT "${_out}"
    COMMAND ${CMAKE_COMMAND} -E copy_if_different "${CMAKE_SOURCE_DIR}/assets/${_f}" "${_out}"
    DEPENDS "${CMAKE_SOURCE_DIR}/assets/${_f}" VERBATIM)
  list(APPEND _lumora_asset_outputs "${_out}")
  # Beside each text asset, its index (tools/make_text_asset_index): a start then checks the
  # asset's checksum instead of parsing it.
  if(_f MATCHES "^data/.*\\.json$")
    add_custom_command(OUTPUT "${_out}.index"
      COMMAND make_text_asset_index "${CMAKE_SOURCE_DIR}/assets/${_f}" "${_out}.index"
      DEPENDS make_text_asset_index "${CMAKE_SOURCE_DIR}/assets/${_f}" VERBATIM)
    list(APPEND _lumora_asset_outputs "${_out}.index")
  endif()
endforeach()

set(_db "${LUMORA_ASSETS_DIR}/databases/quran.db")
if(EXISTS "${LUMORA_TAFSIR_SOURCE}")
  add_custom_command(OUTPUT "${_db}"
    COMMAND ${CMAKE_COMMAND} -E copy_if_different "${LUMORA_TAFSIR_SOURCE}" "${_db}"
    DEPENDS "${LUMORA_TAFSIR_SOURCE}" VERBATIM)
elseif(DEFINED ENV{LUMORA_REQUIRE_TAFSIR_DATA} AND NOT "$ENV{LUMORA_REQUIRE_TAFSIR_DATA}" STREQUAL "0")
  message(FATAL_ERROR "Tafsir database not found at ${LUMORA_TAFSIR_SOURCE}, and LUMORA_REQUIRE_TAFSIR_DATA requires it")
else()
  message(WARNING "Tafsir database not found at ${LUMORA_TAFSIR_SOURCE}: "
                  "packaging an empty database with the same schema; every tafsir will be missing.")
  add_custom_command(OUTPUT "${_db}"
    COMMAND Python3::Interpreter "${CMAKE_SOURCE_DIR}/tools/make_empty_tafsir_db.py" "${_db}"
    DEPENDS "${CMAKE_SOURCE_DIR}/tools/make_empty_tafsir_db.py" VERBATIM)
endif()
list(APPEND _lumora_asset_outputs "${_db}")

# The search index beside the tafsir database, made from the packaged texts and that database by
# the app's own folding code (tools/make_search_index). Never committed: it holds the tafsir.
set(_search_index "${LUMORA_ASSETS_DIR}/databases/search.db")
add_custom_command(OUTPUT "${_search_index}"
  COMMAND make_search_index "${_search_index}" "${CMAKE_SOURCE_DIR}/assets/data/quran_kfgqpc.json"
          "${CMAKE_SOURCE_DIR}/assets/data/ru_tarsen.json" "${_db}"
  DEPENDS make_search_index "${_db}" "${CMAKE_SOURCE_DIR}/assets/data/quran_kfgqpc.json"
          "${CMAKE_SOURCE_DIR}/assets/data/ru_tarsen.json"
  COMMENT "Building the search index" VERBATIM)
list(APPEND _lumora_asset_outputs "${_search_index}")

add_custom_target(lumora_assets ALL DEPENDS ${_lumora_asset_outputs})
