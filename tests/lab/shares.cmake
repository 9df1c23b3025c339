# Drive mapping and the web launch in the lab: real smbd, nmbd, HTTP, GVfs
# (under a session bus of their own) and a headless Chromium. The GVfs case
# also runs one test of the unit test program inside the lab, so it is
# named here as well.
foreach(name shares_mapping shares_web)
  add_test(NAME lab.${name} COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/test_${name}.py)
  set_tests_properties(lab.${name} PROPERTIES
    LABELS lab
    SKIP_RETURN_CODE 77
    TIMEOUT 600
    ENVIRONMENT "LUMISCAN_CLI=$<TARGET_FILE:lumiscan-cli>;LUMISCAN_DEVICE=$<TARGET_FILE:lumiscan-device>;LUMISCAN_UNIT_TESTS=$<TARGET_FILE:lumiscan_unit_tests>;PYTHONDONTWRITEBYTECODE=1")
endforeach()
