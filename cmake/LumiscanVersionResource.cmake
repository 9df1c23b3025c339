# SPDX-License-Identifier: MIT
# A Windows version resource for a program, from the project's version
# (the template is packaging/windows/version.rc.in). The top level
# includes this for a Windows build.
enable_language(RC)

function(lumiscan_version_resource target description file_name)
  set(LUMISCAN_RC_DESCRIPTION "${description}")
  set(LUMISCAN_RC_FILE_NAME "${file_name}")
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/version.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
endfunction()
