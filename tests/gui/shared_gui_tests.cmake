# SPDX-License-Identifier: MIT
# The dialog tests written against the framework's API and the test driver
# of gui_backend.h alone, shared by the Qt programs of tests/gui and the
# Win32 one of tests/windows: each adds the driver of its backend.
set(LUMISCAN_GUI_TEST_DIR ${CMAKE_CURRENT_LIST_DIR})
set(LUMISCAN_SHARED_GUI_SUPPORT
  ${LUMISCAN_GUI_TEST_DIR}/gui_test_environment.cpp
  ${LUMISCAN_GUI_TEST_DIR}/probe_template.cpp
  ${LUMISCAN_GUI_TEST_DIR}/probe_dialog.cpp)
# Over the probe template.
set(LUMISCAN_SHARED_FRAMEWORK_TESTS
  ${LUMISCAN_GUI_TEST_DIR}/ip_address_control_test.cpp
  ${LUMISCAN_GUI_TEST_DIR}/dialog_events_test.cpp
  ${LUMISCAN_GUI_TEST_DIR}/dialog_frame_test.cpp
  ${LUMISCAN_GUI_TEST_DIR}/modal_run_test.cpp
  ${LUMISCAN_GUI_TEST_DIR}/timer_and_worker_test.cpp
  ${LUMISCAN_GUI_TEST_DIR}/modal_seam_test.cpp
  ${LUMISCAN_GUI_TEST_DIR}/message_box_test.cpp
  ${LUMISCAN_GUI_TEST_DIR}/combo_box_bytes_test.cpp)
# The main window's dialogs over fakes (need lumiscan_window).
set(LUMISCAN_SHARED_WINDOW_TESTS
  ${LUMISCAN_GUI_TEST_DIR}/window_test_fixture.cpp
  ${LUMISCAN_GUI_TEST_DIR}/window_device_list_test.cpp
  ${LUMISCAN_GUI_TEST_DIR}/window_lan_settings_test.cpp
  ${LUMISCAN_GUI_TEST_DIR}/window_login_dialog_test.cpp
  ${LUMISCAN_GUI_TEST_DIR}/window_main_dialog_test.cpp
  ${LUMISCAN_GUI_TEST_DIR}/window_shares_test.cpp)
# The language flow's dialogs over a fake box (need lumiscan_window).
set(LUMISCAN_SHARED_LANGUAGE_TESTS
  ${LUMISCAN_GUI_TEST_DIR}/language_flow_rig.cpp
  ${LUMISCAN_GUI_TEST_DIR}/language_dialog_test.cpp
  ${LUMISCAN_GUI_TEST_DIR}/language_install_flow_test.cpp
  ${LUMISCAN_GUI_TEST_DIR}/language_wait_dialogs_test.cpp)
