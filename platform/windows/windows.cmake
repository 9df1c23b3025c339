# SPDX-License-Identifier: MIT
# lumiscan_platform for Windows: the narrow interfaces of platform/ over
# Windows Sockets, WNet, the registry, Kernel32 and winmm's timer period.
add_library(lumiscan_platform STATIC
  windows/windows_network_stack.cpp
  windows/windows_clock.cpp
  windows/windows_timer_calls.cpp
  windows/windows_random_source.cpp
  windows/windows_system_facts.cpp
  windows/windows_console.cpp
  windows/windows_terminal.cpp
  windows/windows_code_page_text.cpp
  windows/windows_services.cpp
  windows/windows_connection_tester.cpp
  windows/windows_browser_registry.cpp
  windows/windows_command_starter.cpp
  windows/windows_drive_connections.cpp
  windows/windows_share_files.cpp
  windows/windows_net_errors.cpp
  windows/windows_admin_settings.cpp
  windows/windows_tcp_stream.cpp
  windows/windows_tcp_connector.cpp
)
lumiscan_target_flags(lumiscan_platform)
target_compile_definitions(lumiscan_platform PUBLIC WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601)
target_link_libraries(lumiscan_platform PUBLIC lumiscan_platform_interfaces lumiscan_base lumiscan_smb1
  ws2_32 iphlpapi bcrypt mpr shlwapi advapi32 winmm)
