# The Linux desktop's reminder delivery: the freedesktop notification service on the session bus
# (through sd-bus) and the user's service manager. Without libsystemd the game builds all the
# same and keeps reminders in its schedule file only.
find_package(PkgConfig QUIET)
if(PkgConfig_FOUND)
  pkg_check_modules(SYSTEMD QUIET IMPORTED_TARGET libsystemd)
endif()
file(GLOB DESKTOP_SRC CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/platform/desktop/*.cpp)
if(TARGET PkgConfig::SYSTEMD AND DESKTOP_SRC)
  # A layer of its own that sees only the platform, so that no game folder reaches it.
  trovique_layer_dir(trovique_desktop platform/desktop)
  trovique_layer(trovique_desktop platform/desktop SOURCES ${DESKTOP_SRC} SEES trovique_platform)
  target_link_libraries(trovique_desktop PUBLIC trovique_platform PRIVATE PkgConfig::SYSTEMD)
  find_package(Threads REQUIRED)
  target_link_libraries(trovique_desktop PUBLIC Threads::Threads)
  target_compile_definitions(trovique_desktop PUBLIC TROVIQUE_HAS_DESKTOP=1)
  target_link_libraries(trovique_app PUBLIC trovique_desktop)
else()
  message(STATUS "libsystemd not found: reminders are not shown on the desktop")
endif()

# Delivery to a real session bus: python-dbusmock's notification server under dbus-run-session.
if(TROVIQUE_TESTS AND TARGET trovique_desktop)
  find_program(TROVIQUE_DBUS_RUN_SESSION dbus-run-session)
  if(TROVIQUE_DBUS_RUN_SESSION)
    add_test(NAME Desktop.DeliveryThroughTheSessionBus
      COMMAND ${TROVIQUE_DBUS_RUN_SESSION} -- ${CMAKE_SOURCE_DIR}/tests/desktop/delivery_test.py
              $<TARGET_FILE:trovique> $<TARGET_FILE:services_tests>)
    set_tests_properties(Desktop.DeliveryThroughTheSessionBus PROPERTIES TIMEOUT 180)
  else()
    message(STATUS "dbus-run-session not found: the reminder delivery test is left out")
  endif()
endif()
