# SPDX-License-Identifier: MIT
# Our SMB1 client against real servers: the lab test drives the tool
# lumiscan-smb1-put (tools/smb1-put/).
if(TARGET lumiscan-smb1-put)
  add_test(NAME lab.smb1_client COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/test_smb1_client.py)
  set_tests_properties(lab.smb1_client PROPERTIES
    LABELS lab
    SKIP_RETURN_CODE 77
    TIMEOUT 300
    ENVIRONMENT "LUMISCAN_SMB1_PUT=$<TARGET_FILE:lumiscan-smb1-put>;PYTHONDONTWRITEBYTECODE=1")
endif()
