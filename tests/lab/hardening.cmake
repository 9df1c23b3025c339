# SPDX-License-Identifier: MIT
# Descriptors across 1,000 network starts and discoveries in one process,
# run inside lab namespaces by fd_soak_lab.py: once on a PC without a
# network (1,000 discoveries in well under a second) and once on a lab LAN
# with two boxes (1,000 starts, 20 discoveries of about a second each).
add_executable(lumiscan_fd_soak ${CMAKE_CURRENT_LIST_DIR}/fd_soak.cpp)
lumiscan_target_flags(lumiscan_fd_soak)
target_link_libraries(lumiscan_fd_soak PRIVATE lumiscan_core lumiscan_platform)

add_test(NAME lab.fd_soak COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/fd_soak_lab.py)
set_tests_properties(lab.fd_soak PROPERTIES
  LABELS lab
  SKIP_RETURN_CODE 77
  TIMEOUT 300
  ENVIRONMENT "LUMISCAN_FD_SOAK=$<TARGET_FILE:lumiscan_fd_soak>;LUMISCAN_CLI=$<TARGET_FILE:lumiscan-cli>;LUMISCAN_DEVICE=$<TARGET_FILE:lumiscan-device>;PYTHONDONTWRITEBYTECODE=1")
