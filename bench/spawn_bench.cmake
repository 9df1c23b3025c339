# SPDX-License-Identifier: MIT
# lumiscan-spawn-bench: runs a program many times as whole processes and
# reports wall time, CPU time and peak memory of each; bench/startup_bench.py
# runs it. Linked statically so its own size stays out of the children's
# peak; a sanitized build cannot link statically and has no figures to give.
if(LUMISCAN_SANITIZE OR WIN32)
  return()
endif()
add_executable(lumiscan-spawn-bench ${CMAKE_CURRENT_LIST_DIR}/spawn_bench.cpp)
lumiscan_target_flags(lumiscan-spawn-bench)
target_link_options(lumiscan-spawn-bench PRIVATE -static)
