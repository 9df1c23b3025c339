# SPDX-License-Identifier: MIT
# A build configured with -DLUMISCAN_PAYLOAD=OFF: it configures and builds
# lumiscan-cli without the payload's tools, says so when configured, and
# its language commands end with the message that it has no language files.
# -DSOURCE=<tree> -DBINARY=<scratch build folder> -DGENERATOR=<generator>
file(REMOVE_RECURSE ${BINARY})
execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${BINARY} -G ${GENERATOR} -DLUMISCAN_PAYLOAD=OFF
          -DLUMISCAN_BUILD_GUI=OFF -DLUMISCAN_BUILD_TESTS=OFF -DLUMISCAN_BUILD_FUZZERS=OFF -DLUMISCAN_BUILD_BENCH=OFF
  RESULT_VARIABLE configured OUTPUT_VARIABLE configure_out ERROR_VARIABLE configure_err)
if(NOT configured EQUAL 0)
  message(FATAL_ERROR "configuring with -DLUMISCAN_PAYLOAD=OFF failed:\n${configure_out}\n${configure_err}")
endif()
if(NOT configure_out MATCHES "this build carries no language files")
  message(FATAL_ERROR "the configure step did not say that the build carries no language files:\n${configure_out}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BINARY} --target lumiscan-cli
  RESULT_VARIABLE built OUTPUT_VARIABLE build_out ERROR_VARIABLE build_err)
if(NOT built EQUAL 0)
  message(FATAL_ERROR "lumiscan-cli did not build without the payload:\n${build_out}\n${build_err}")
endif()
execute_process(COMMAND ${BINARY}/bin/lumiscan-cli payload list
  RESULT_VARIABLE listed OUTPUT_VARIABLE list_out ERROR_VARIABLE list_err)
if(NOT listed EQUAL 1 OR NOT list_err MATCHES "this build carries no language files")
  message(FATAL_ERROR "'lumiscan-cli payload list' of a build without the payload gave ${listed}:\n${list_out}${list_err}")
endif()
file(REMOVE_RECURSE ${BINARY})
