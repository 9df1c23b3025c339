// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/tcp_stream.h"

namespace lumiscan::platform {

// Opens TCP connections to a box. The SMB client takes one, so a test can
// hand it a scripted server instead of the network.
class TcpConnector {
public:
    enum class Status {
        connected,
        refused,   // nothing listens on that port
        timedOut,  // no answer before the deadline
        failed,    // a bad address text or any other error
    };

    struct Result {
        Status status = Status::failed;
        std::unique_ptr<TcpStream> stream;  // set when connected
    };

    virtual ~TcpConnector() = default;

    // `ipv4` is a dotted address text ("198.18.0.2"), never a name: a name
    // lookup could not be bounded by the deadline.
    virtual Result connect(std::string_view ipv4, std::uint16_t port, TcpStream::Deadline deadline) = 0;
};

}  // namespace lumiscan::platform
