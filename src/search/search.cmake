# Offline search, included from src/CMakeLists.txt after the QML module is defined.

# Folding, tokenising and query building, without Qt: shared by the app, the index generator
# (tools/make_search_index) and the fuzz target.
add_library(lumora_search_text STATIC
  search/search_text.h search/search_text.cpp
  search/search_query.h search/search_query.cpp
  search/search_snippet.h search/search_snippet.cpp
  search/search_tokenizer.h search/search_tokenizer.cpp
  search/search_rank.h search/search_rank.cpp
  search/search_index_format.h
  search/surah_names.h search/surah_names.cpp
  search/famous_passages.h search/famous_passages.cpp
  search/surah_name_table.h search/surah_name_table.cpp)
target_include_directories(lumora_search_text PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(lumora_search_text PUBLIC lumora_sqlite PRIVATE Snowball::stemmer)
lumora_strict(lumora_search_text)

target_sources(lumora_core PRIVATE
  search/search_index.h search/search_index.cpp
  search/search_result_model.h search/search_result_model.cpp
  search/search_state.h search/search_state.cpp)
target_link_libraries(lumora_core PUBLIC lumora_search_text)
qt_target_qml_sources(lumora_core QML_FILES
  search/SearchScreen.qml
  search/SearchBar.qml
  search/SearchMessage.qml
  search/SearchResultRow.qml)
