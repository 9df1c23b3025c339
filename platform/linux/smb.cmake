# Share files over SMB with libsmbclient (Debian: libsmbclient-dev), for
# the payload transfer. Included by platform/CMakeLists.txt.
find_package(PkgConfig REQUIRED)
pkg_check_modules(LUMISCAN_SMBCLIENT REQUIRED IMPORTED_TARGET smbclient)
target_sources(lumiscan_platform PRIVATE ${CMAKE_CURRENT_LIST_DIR}/smb_share_files.cpp)
target_link_libraries(lumiscan_platform PRIVATE PkgConfig::LUMISCAN_SMBCLIENT)
