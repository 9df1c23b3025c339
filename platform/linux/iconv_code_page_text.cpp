// SPDX-License-Identifier: MIT
#include "platform/linux/iconv_code_page_text.h"

#include <iconv.h>

#include <cerrno>
#include <vector>

namespace lumiscan::platform {

std::optional<std::string> IconvCodePageText::toUtf8(std::string_view bytes, int codepage) {
    const std::string from = "CP" + std::to_string(codepage);
    iconv_t converter = ::iconv_open("UTF-8", from.c_str());
    if (converter == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    std::string input(bytes);
    // Four bytes of UTF-8 at most for each input byte.
    std::vector<char> output(input.size() * 4 + 4);
    char* in = input.data();
    std::size_t inLeft = input.size();
    char* out = output.data();
    std::size_t outLeft = output.size();
    const std::size_t done = ::iconv(converter, &in, &inLeft, &out, &outLeft);
    ::iconv_close(converter);
    // An invalid or cut sequence is no text of that codepage: the caller
    // shows the bytes its own way instead of half a name.
    if (done == static_cast<std::size_t>(-1) || inLeft != 0) return std::nullopt;
    return std::string(output.data(), output.size() - outLeft);
}

}  // namespace lumiscan::platform
