# Shares and web access on Linux: drive letters over libsmbclient and GVfs,
# the default browser from GIO, command start through GLib's spawn, and the
# TCP check of a box's web port.
find_package(PkgConfig REQUIRED)
pkg_check_modules(LUMISCAN_SHARES_SMBCLIENT REQUIRED IMPORTED_TARGET smbclient)
pkg_check_modules(LUMISCAN_SHARES_GIO REQUIRED IMPORTED_TARGET gio-2.0)
target_sources(lumiscan_platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/linux_connection_tester.cpp
  ${CMAKE_CURRENT_LIST_DIR}/desktop_browser_registry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/spawn_command_starter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/smb_share_check.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gvfs_share_mounts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/linux_drive_connections.cpp
)
target_link_libraries(lumiscan_platform PRIVATE PkgConfig::LUMISCAN_SHARES_SMBCLIENT PkgConfig::LUMISCAN_SHARES_GIO)
