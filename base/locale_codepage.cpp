// SPDX-License-Identifier: MIT
#include "base/locale_codepage.h"

#include <utility>

namespace lumiscan {

int codepageForLocale(std::string_view locale) {
    // "zh_TW.UTF-8", "ja_JP", "ru_RU.KOI8-R": the language and territory.
    const std::string_view name = locale.substr(0, locale.find_first_of(".@"));
    const std::pair<std::string_view, int> table[] = {
        {"zh_TW", 950}, {"zh_HK", 950}, {"zh_CN", 936}, {"zh_SG", 936}, {"ja", 932}, {"ko", 949}, {"ru", 866},
    };
    for (const auto& [prefix, codepage] : table)
        if (name.substr(0, prefix.size()) == prefix && (name.size() == prefix.size() || name[prefix.size()] == '_'))
            return codepage;
    return 0;
}

std::optional<int> codepageNumber(std::string_view text) {
    // Five digits hold every Windows codepage number (65001 the largest).
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    int number = 0;
    for (const char digit : text) number = number * 10 + (digit - '0');
    return number;
}

}  // namespace lumiscan
