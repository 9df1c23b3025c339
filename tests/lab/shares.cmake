# SPDX-License-Identifier: MIT
# Drive mapping and the web launch in the lab: real smbd, nmbd, HTTP, GVfs
# (under a session bus of their own) and a headless Chromium. The GVfs case
# also runs a test program of its own inside the lab (it needs the lab's
# share and session bus), so it is named here as well.
add_executable(lumiscan_gvfs_lab_test ${CMAKE_CURRENT_LIST_DIR}/gvfs_share_mounts_lab.cpp)
lumiscan_target_flags(lumiscan_gvfs_lab_test)
target_link_libraries(lumiscan_gvfs_lab_test PRIVATE lumiscan_platform GTest::gtest GTest::gtest_main)

foreach(name shares_mapping shares_web)
  add_test(NAME lab.${name} COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/test_${name}.py)
  set_tests_properties(lab.${name} PROPERTIES
    LABELS lab
    SKIP_RETURN_CODE 77
    TIMEOUT 600
    ENVIRONMENT "LUMISCAN_CLI=$<TARGET_FILE:lumiscan-cli>;LUMISCAN_DEVICE=$<TARGET_FILE:lumiscan-device>;LUMISCAN_GVFS_LAB_TEST=$<TARGET_FILE:lumiscan_gvfs_lab_test>;PYTHONDONTWRITEBYTECODE=1")
endforeach()
