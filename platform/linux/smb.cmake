# SPDX-License-Identifier: MIT
# Share files over SMB with libsmbclient (Debian: libsmbclient-dev), for
# the payload transfer. Included by platform/CMakeLists.txt. The library is
# opened at run time (smb_client_library.cpp), so only its header is used
# here; packaging/ names it among the package's dependencies.
find_package(PkgConfig REQUIRED)
pkg_check_modules(LUMISCAN_SMBCLIENT REQUIRED smbclient)
target_sources(lumiscan_platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/smb_client_library.cpp
  ${CMAKE_CURRENT_LIST_DIR}/smb_share_files.cpp
  ${CMAKE_CURRENT_LIST_DIR}/smb_route.cpp
  ${CMAKE_CURRENT_LIST_DIR}/smb_errors.cpp
)
target_include_directories(lumiscan_platform SYSTEM PRIVATE ${LUMISCAN_SMBCLIENT_INCLUDE_DIRS})
target_link_libraries(lumiscan_platform PRIVATE ${CMAKE_DL_LIBS})
