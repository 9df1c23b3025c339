# SPDX-License-Identifier: MIT
# Shares and web access on Linux: drive letters over libsmbclient and GVfs,
# the default browser from GIO, command start through GLib's spawn, and the
# TCP check of a box's web port. libsmbclient and GIO are opened at run
# time (smb_client_library.cpp, gio_library.cpp): only their headers are
# used here, and packaging/ names them among the package's dependencies.
find_package(PkgConfig REQUIRED)
pkg_check_modules(LUMISCAN_SHARES_GIO REQUIRED gio-2.0)
target_sources(lumiscan_platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/gio_library.cpp
  ${CMAKE_CURRENT_LIST_DIR}/linux_connection_tester.cpp
  ${CMAKE_CURRENT_LIST_DIR}/desktop_browser_registry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/spawn_command_starter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/smb_share_check.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gvfs_share_mounts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/linux_drive_connections.cpp
)
target_include_directories(lumiscan_platform SYSTEM PRIVATE ${LUMISCAN_SHARES_GIO_INCLUDE_DIRS})
