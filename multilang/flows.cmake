# The language flow's logic: checks, install sequence and restart wait.
target_sources(lumiscan_core PRIVATE
  ${PROJECT_SOURCE_DIR}/multilang/language_prechecks.cpp
  ${PROJECT_SOURCE_DIR}/multilang/install_sequence.cpp
  ${PROJECT_SOURCE_DIR}/multilang/restart_wait.cpp
)
