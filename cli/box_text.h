// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

#include "cli/command.h"

namespace lumiscan::cli {

// A box's text (a name, a share name) as UTF-8 for showing: read in the
// codepage of --codepage (or the locale's) when it is not ASCII and the
// host can convert it, else as it came. Only what is shown changes: every
// comparison and every name given to the system keeps the bytes.
std::string decodedBoxText(CommandIo& io, std::string_view bytes);

// The same, made safe for a terminal (terminalText).
std::string shownBoxText(CommandIo& io, std::string_view bytes);

// Columns a UTF-8 text takes on a terminal: East Asian wide characters two,
// combining marks none, everything else one.
std::size_t displayWidth(std::string_view utf8);

// `text` followed by spaces up to `columns` columns (one at least, so the
// next column never touches it).
std::string padded(const std::string& text, std::size_t columns);

}  // namespace lumiscan::cli
