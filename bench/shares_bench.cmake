# SPDX-License-Identifier: MIT
# lumiscan-shares-bench: Connect's check and record and the reachability
# check timed in one process; bench/shares_bench.py runs it in the lab.
add_executable(lumiscan-shares-bench ${CMAKE_CURRENT_LIST_DIR}/shares_bench.cpp)
lumiscan_target_flags(lumiscan-shares-bench)
target_link_libraries(lumiscan-shares-bench PRIVATE lumiscan_core lumiscan_platform)
