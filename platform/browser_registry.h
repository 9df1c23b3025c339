// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace lumiscan::platform {

enum class RegistryRoot { LocalMachine };

// The two texts the web launch reads about the default browser, under
// the key names the utility has always asked for:
//   "Software\Clients\StartMenuInternet", default value: the browser's name;
//   "Software\Clients\StartMenuInternet\<name>\shell\open\command", default
//   value: the command that starts it.
class BrowserRegistry {
public:
    static constexpr std::size_t kValueBufferBytes = 120;

    virtual ~BrowserRegistry() = default;
    // An empty value name reads the key's default value. A missing key or
    // value, or one that does not fit kValueBufferBytes with its
    // terminator, reads as the empty text.
    virtual std::string readRegistryText(RegistryRoot root, const std::string& subKey,
                                         const std::string& valueName) = 0;
};

}  // namespace lumiscan::platform
