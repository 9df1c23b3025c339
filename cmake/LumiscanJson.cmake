# SPDX-License-Identifier: MIT
# nlohmann_json::nlohmann_json, the header-only JSON library of the CLI's
# --json output (Debian: nlohmann-json3-dev).
#
# A cross build searches only its own root (CMAKE_FIND_ROOT_PATH ONLY), where
# Debian puts no copy of it; the header has no host code in it, so the host's
# copy serves there too. Only the nlohmann/ folder is offered to that
# compiler, through a link in the build tree: adding /usr/include itself would
# put the host's C library headers before the target's.
find_package(nlohmann_json 3.10 QUIET CONFIG)
if(NOT TARGET nlohmann_json::nlohmann_json)
  find_path(LUMISCAN_NLOHMANN_JSON_DIR nlohmann/json.hpp PATHS /usr/include /usr/local/include NO_CMAKE_FIND_ROOT_PATH)
  if(NOT LUMISCAN_NLOHMANN_JSON_DIR)
    message(FATAL_ERROR "nlohmann/json.hpp not found: install the package nlohmann-json3-dev "
                        "(scripts/install-deps does), or pass -DLUMISCAN_NLOHMANN_JSON_DIR=<folder holding nlohmann/>")
  endif()
  set(only_json ${CMAKE_BINARY_DIR}/nlohmann_json/include)
  file(MAKE_DIRECTORY ${only_json})
  file(CREATE_LINK ${LUMISCAN_NLOHMANN_JSON_DIR}/nlohmann ${only_json}/nlohmann SYMBOLIC)
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
  target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${only_json})
  message(STATUS "nlohmann_json: the header in ${LUMISCAN_NLOHMANN_JSON_DIR}/nlohmann")
endif()
