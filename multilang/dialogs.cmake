# lumiscan_language_dialogs: the language flow's dialogs (LanguageDialog,
# LoadingDialog, RestartDialog) over the flow's logic in lumiscan_core.
# Written against the dialog framework only, so no Qt here. Included from
# the top level once ui/ has defined the framework.
if(NOT TARGET lumiscan_dialog_framework)
  return()
endif()

add_library(lumiscan_language_dialogs STATIC
  ${CMAKE_CURRENT_LIST_DIR}/language_dialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/language_dialog_flow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/loading_dialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/restart_dialog.cpp
)
lumiscan_target_flags(lumiscan_language_dialogs)
target_link_libraries(lumiscan_language_dialogs PUBLIC lumiscan_core lumiscan_dialog_framework)
