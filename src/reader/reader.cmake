# The reader: the pager and its reading preferences, one surah's state, its rows and scrolling,
# the Arabic ayah text's layout and the item that draws it, and the reader's QML.
target_sources(lumora_core PRIVATE
  reader/ayah_text_layout.h reader/ayah_text_layout.cpp
  reader/arabic_text_item.h reader/arabic_text_item.cpp
  reader/reading_preferences.h reader/reading_preferences.cpp
  reader/surah_page_state.h reader/surah_page_state.cpp
  reader/ayah_list_model.h reader/ayah_list_model.cpp
  reader/list_scroll_controller.h reader/list_scroll_controller.cpp
  reader/surah_content_view_state.h reader/surah_content_view_state.cpp reader/tafsir_texts.h
  reader/auto_scroll.h reader/auto_scroll.cpp
  reader/memorising_form.h reader/memorising_form.cpp
  reader/tajweed_rules.h reader/tajweed_rules.cpp
  reader/fixed_line_height.h reader/fixed_line_height.cpp)
# The ayah text's layout shapes with HarfBuzz itself to colour marks apart from their letters.
pkg_check_modules(HARFBUZZ REQUIRED IMPORTED_TARGET harfbuzz)
target_link_libraries(lumora_core PRIVATE PkgConfig::HARFBUZZ)
qt_target_qml_sources(lumora_core QML_FILES
  reader/SurahPage.qml
  reader/SurahContentView.qml
  reader/ReaderAppBar.qml
  reader/SurahIntro.qml
  reader/ReaderBottomBar.qml
  reader/AyahItem.qml
  reader/AyahListMotion.qml
  reader/ReaderNavigationBar.qml
  reader/AudioControlBar.qml
  reader/SpeedButton.qml
  reader/SettingsSheet.qml
  reader/FontDropdown.qml
  reader/TajweedLegend.qml
  reader/SettingsCheckbox.qml
  reader/SettingsSlider.qml
  reader/TafsirSheet.qml
  reader/AyahActions.qml
  reader/MemorisingDialog.qml
  reader/MemorisingField.qml)
