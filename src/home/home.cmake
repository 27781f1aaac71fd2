# The home screen: its state, the index rows, and its QML.
target_sources(lumora_core PRIVATE
  home/main_activity_state.h home/main_activity_state.cpp
  home/quran_index_model.h home/quran_index_model.cpp)
qt_target_qml_sources(lumora_core QML_FILES
  home/MainActivity.qml
  home/QuranIndex.qml
  home/QuranIndexHeader.qml
  home/QuranIndexRow.qml)
