# Drive mapping, the web launch and the reachability check: core flows
# written against small UI seams, so the window and lumiscan-cli share them.
target_sources(lumiscan_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/reachability_check.cpp
  ${CMAKE_CURRENT_LIST_DIR}/drive_mapping.cpp
  ${CMAKE_CURRENT_LIST_DIR}/web_launch.cpp
)
