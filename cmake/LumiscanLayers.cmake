# SPDX-License-Identifier: MIT
# The linker's side of the layer rule. lumiscan_layer(target) records a
# layer library; lumiscan_check_layer_links(), called once every folder is
# read, builds one small program per layer that takes ALL of the library's
# objects (a plain static link would take only what a program calls) and
# links them against nothing but the libraries the layer declares. A call
# into a layer above then has no definition and the build stops there.
set_property(GLOBAL PROPERTY LUMISCAN_LAYER_LIBRARIES "")

function(lumiscan_layer target)
  set_property(GLOBAL APPEND PROPERTY LUMISCAN_LAYER_LIBRARIES ${target})
endfunction()

function(lumiscan_check_layer_links)
  get_property(layers GLOBAL PROPERTY LUMISCAN_LAYER_LIBRARIES)
  set(main ${CMAKE_BINARY_DIR}/layer_link_check_main.cpp)
  file(WRITE ${main} "int main() { return 0; }\n")
  foreach(target IN LISTS layers)
    if(NOT TARGET ${target})
      continue()
    endif()
    set(check lumiscan_layer_link_check_${target})
    add_executable(${check} ${main})
    lumiscan_target_flags(${check})
    target_link_libraries(${check} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${target}>")
    set_target_properties(${check} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/layer_link_checks)
  endforeach()
endfunction()
