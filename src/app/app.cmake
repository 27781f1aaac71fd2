# Start-up and the root window.
target_sources(lumora_core PRIVATE
  app/startup.h app/startup.cpp
  app/sliced_incubation_controller.h app/sliced_incubation_controller.cpp)
qt_target_qml_sources(lumora_core QML_FILES
  app/LumoraApp.qml)
