# What every screen shares: fonts, notices, the glow painter, the first-frame hooks, the theme,
# the tab order, and the shared controls.
target_sources(lumora_core PRIVATE
  ui/app_fonts.h ui/app_fonts.cpp
  ui/lumora_theme.h ui/standard_keys.h
  ui/snack_bar_host.h ui/snack_bar_host.cpp
  ui/glow_item.h ui/glow_item.cpp
  ui/pressable.h ui/pressable.cpp
  ui/focus_visibility.h ui/focus_visibility.cpp
  ui/page_disposal.h ui/page_disposal.cpp
  ui/frame_presented.h ui/frame_presented.cpp
  ui/tab_order.h ui/tab_order.cpp)
qt_target_qml_sources(lumora_core QML_FILES
  ui/SnackBarView.qml
  ui/IconButton.qml
  ui/AppBarButton.qml
  ui/HoverToolTip.qml
  ui/ToolTipBubble.qml
  ui/StackPage.qml
  ui/PageStack.qml
  ui/HeaderSlotListView.qml
  ui/FocusMark.qml
  ui/FocusReveal.qml
  ui/LumoraScrollBar.qml
  ui/FlickableScrollBar.qml
  ui/SidewaysWheel.qml
  ui/BottomSheet.qml)
