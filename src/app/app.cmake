# Start-up and the root window.
target_sources(lumora_core PRIVATE
  app/app_services.h app/app_services.cpp
  app/startup.h app/startup.cpp
  app/sliced_incubation_controller.h app/sliced_incubation_controller.cpp)
qt_target_qml_sources(lumora_core QML_FILES
  app/LumoraApp.qml)
# The desktop's media controls: MPRIS on the session bus, where there is one (Linux).
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  find_package(Qt6 6.4 REQUIRED COMPONENTS DBus)
  target_sources(lumora_core PRIVATE
    app/mpris_adaptors.h app/mpris_adaptors.cpp
    app/mpris_service.h app/mpris_service.cpp)
  target_link_libraries(lumora_core PUBLIC Qt6::DBus)
  target_compile_definitions(lumora_core PUBLIC LUMORA_MPRIS=1)
endif()
