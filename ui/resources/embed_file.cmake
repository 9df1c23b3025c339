# SPDX-License-Identifier: MIT
# Writes a C++ source that holds the bytes of INPUT as an array, with a
# function NAME in namespace lumiscan::resources returning them as a span.
# Run as: cmake -DINPUT=... -DOUTPUT=... -DNAME=... -P embed_file.cmake
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" hex_length)
math(EXPR byte_count "${hex_length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){16})" "\\1\n    " bytes "${bytes}")
file(WRITE "${OUTPUT}.tmp"
"// Generated from ${INPUT} by embed_file.cmake; do not edit.
#include <span>

namespace lumiscan::resources {

namespace {
const unsigned char kBytes[${byte_count}] = {
    ${bytes}
};
}  // namespace

std::span<const unsigned char> ${NAME}() { return kBytes; }

}  // namespace lumiscan::resources
")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
