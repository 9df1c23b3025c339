# SPDX-License-Identifier: MIT
# lumiscan_win32_backend: the native Windows window system, the only place
# with windows.h for the window. The common controls and the dialog manager
# come from comctl32 and user32; version 6 of the controls is chosen by the
# program's manifest.
add_library(lumiscan_win32_backend STATIC
  win32/dialog_template_builder.cpp
  win32/win32_controls.cpp
  win32/win32_dialog_window.cpp
  win32/win32_icon.cpp
  win32/win32_program_window_system.cpp
  win32/win32_text.cpp
  win32/win32_ui_thread_invoker.cpp
  win32/win32_window_system.cpp
)
lumiscan_target_flags(lumiscan_win32_backend)
lumiscan_layer(lumiscan_win32_backend)
target_compile_definitions(lumiscan_win32_backend PRIVATE WIN32_LEAN_AND_MEAN NOMINMAX UNICODE _UNICODE
  _WIN32_WINNT=0x0601)
target_link_libraries(lumiscan_win32_backend PUBLIC lumiscan_dialog_framework PRIVATE lumiscan_base comctl32 gdi32 user32)
