# SPDX-License-Identifier: MIT
# Compile flags belong to targets: every project target calls
# lumiscan_target_flags() instead of touching CMAKE_CXX_FLAGS.
add_library(lumiscan_flags INTERFACE)
target_compile_options(lumiscan_flags INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion
  $<$<BOOL:${LUMISCAN_WERROR}>:-Werror>)
target_include_directories(lumiscan_flags INTERFACE ${PROJECT_SOURCE_DIR})
if(LUMISCAN_SANITIZE)
  target_compile_options(lumiscan_flags INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(lumiscan_flags INTERFACE -fsanitize=address,undefined)
endif()

function(lumiscan_target_flags target)
  target_link_libraries(${target} PRIVATE lumiscan_flags)
endfunction()
