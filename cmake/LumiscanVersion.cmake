# SPDX-License-Identifier: MIT
# The version of project() reaches the code as base/version.h (generated).
configure_file(${PROJECT_SOURCE_DIR}/base/version.h.in ${PROJECT_BINARY_DIR}/generated/base/version.h @ONLY)
target_include_directories(lumiscan_flags INTERFACE ${PROJECT_BINARY_DIR}/generated)
