# SPDX-License-Identifier: MIT
# lumiscan-window-bench: the cost of one paint-time refresh of the main
# window, offscreen, over in-memory drive letters and over the Linux drive
# store; bench/window_bench.py runs it beside the start-up figures.
if(NOT TARGET lumiscan_window)
  return()
endif()
add_executable(lumiscan-window-bench ${CMAKE_CURRENT_LIST_DIR}/window_bench.cpp)
lumiscan_target_flags(lumiscan-window-bench)
target_link_libraries(lumiscan-window-bench PRIVATE
  lumiscan_window lumiscan_ui_resources lumiscan_qt_backend lumiscan_platform)
