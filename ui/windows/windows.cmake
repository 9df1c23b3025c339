# SPDX-License-Identifier: MIT
# lumiscan.exe: the window on the native backend with the Windows services,
# and lumiscan-window-driver.exe, the same window driving itself for the
# tests (never installed). GUI-subsystem programs (no console window); the
# resource script carries icon 128, the manifest (common controls 6, DPI
# aware) and, for the program, the version.
find_package(Python3 REQUIRED COMPONENTS Interpreter)

get_target_property(lumiscan_resources_dir lumiscan_ui_resources SOURCE_DIR)
set(LUMISCAN_ICO ${CMAKE_CURRENT_BINARY_DIR}/lumiscan.ico)
add_custom_command(OUTPUT ${LUMISCAN_ICO}
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/windows/png_to_ico.py
          ${lumiscan_resources_dir}/icons/lumiscan.png ${LUMISCAN_ICO}
  DEPENDS ${lumiscan_resources_dir}/icons/lumiscan.png ${CMAKE_CURRENT_SOURCE_DIR}/windows/png_to_ico.py
  COMMENT "Making icon 128 for the resource script"
  VERBATIM)
add_custom_target(lumiscan_windows_icon DEPENDS ${LUMISCAN_ICO})
set(LUMISCAN_MANIFEST ${CMAKE_CURRENT_SOURCE_DIR}/windows/lumiscan.manifest)
configure_file(windows/lumiscan.rc.in ${CMAKE_CURRENT_BINARY_DIR}/lumiscan.rc @ONLY)
set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/lumiscan.rc PROPERTIES
  OBJECT_DEPENDS "${LUMISCAN_ICO};${LUMISCAN_MANIFEST}")

add_executable(lumiscan WIN32 windows/application.cpp ${CMAKE_CURRENT_BINARY_DIR}/lumiscan.rc)
lumiscan_target_flags(lumiscan)
target_link_libraries(lumiscan PRIVATE lumiscan_window lumiscan_platform)
include(${PROJECT_SOURCE_DIR}/packaging/windows/version_resource.cmake)
lumiscan_version_resource(lumiscan "Corvane Lumiscan Utility" lumiscan.exe)

add_executable(lumiscan-window-driver WIN32
  driver/windows_driver_main.cpp
  driver/driven_main_dialog.cpp
  ${CMAKE_CURRENT_BINARY_DIR}/lumiscan.rc)
lumiscan_target_flags(lumiscan-window-driver)
target_link_libraries(lumiscan-window-driver PRIVATE lumiscan_window lumiscan_platform)
