// SPDX-License-Identifier: MIT
#pragma once

// A scripted SMB server behind fake TCP streams, header-only so the fuzz
// targets can use it without GoogleTest. Each port either refuses, stays
// silent, or answers every complete frame the client sends through a
// responder that returns the raw bytes to send back (well-formed frames,
// garbage, truncated ones: whatever the test wants).

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/tcp_connector.h"
#include "platform/tcp_stream.h"

namespace lumiscan::testing {

using Bytes = std::vector<std::uint8_t>;

// Takes one frame the client sent (with its 4-byte header) and returns
// what the server sends back.
using Responder = std::function<Bytes(const Bytes& frame)>;

class ScriptedStream final : public platform::TcpStream {
public:
    ScriptedStream(Responder responder, Bytes preloaded, std::size_t dribble, Status whenDrained,
                   std::shared_ptr<std::vector<Bytes>> sent)
        : sent_(std::move(sent)),
          responder_(std::move(responder)),
          outbound_(std::move(preloaded)),
          dribble_(dribble),
          whenDrained_(whenDrained) {}

    Status sendAll(std::span<const std::uint8_t> bytes, Deadline) override {
        if (closed_) return Status::closed;
        inbound_.insert(inbound_.end(), bytes.begin(), bytes.end());
        for (;;) {
            if (inbound_.size() < 4) break;
            const std::size_t length =
                inbound_[0] == 0x81 || inbound_[0] == 0x00
                    ? (std::size_t(inbound_[1]) << 16) | (std::size_t(inbound_[2]) << 8) | inbound_[3]
                    : 0;
            if (inbound_.size() < 4 + length) break;
            Bytes frame(inbound_.begin(), inbound_.begin() + static_cast<std::ptrdiff_t>(4 + length));
            inbound_.erase(inbound_.begin(), inbound_.begin() + static_cast<std::ptrdiff_t>(4 + length));
            sent_->push_back(frame);
            if (responder_) {
                Bytes answer = responder_(frame);
                outbound_.insert(outbound_.end(), answer.begin(), answer.end());
            }
        }
        return Status::ok;
    }

    Status receiveSome(std::span<std::uint8_t> into, std::size_t& received, Deadline) override {
        received = 0;
        if (closed_) return Status::closed;
        if (at_ >= outbound_.size()) return whenDrained_;
        std::size_t n = std::min(into.size(), outbound_.size() - at_);
        if (dribble_ > 0) n = std::min(n, dribble_);
        std::copy_n(outbound_.begin() + static_cast<std::ptrdiff_t>(at_), n, into.begin());
        at_ += n;
        received = n;
        return Status::ok;
    }

    void close() override { closed_ = true; }

private:
    std::shared_ptr<std::vector<Bytes>> sent_;
    Responder responder_;
    Bytes inbound_;
    Bytes outbound_;
    std::size_t at_ = 0;
    std::size_t dribble_;
    Status whenDrained_;
    bool closed_ = false;
};

class ScriptedConnector final : public platform::TcpConnector {
public:
    struct Port {
        Status status = Status::refused;
        Responder responder;      // for a connected port
        Bytes preloaded;          // sent before any request (the fuzzer's input)
        std::size_t dribble = 0;  // >0: at most this many bytes per receive
        platform::TcpStream::Status whenDrained = platform::TcpStream::Status::timedOut;
    };

    std::map<std::uint16_t, Port> ports;
    std::vector<std::uint16_t> attempts;
    // Every frame the client sent, one list per connection, in order; kept
    // after the client has closed the stream.
    std::vector<std::shared_ptr<std::vector<Bytes>>> connections;

    Result connect(std::string_view, std::uint16_t port, platform::TcpStream::Deadline) override {
        attempts.push_back(port);
        auto found = ports.find(port);
        if (found == ports.end() || found->second.status != Status::connected) {
            return {found == ports.end() ? Status::refused : found->second.status, nullptr};
        }
        connections.push_back(std::make_shared<std::vector<Bytes>>());
        auto stream =
            std::make_unique<ScriptedStream>(found->second.responder, found->second.preloaded, found->second.dribble,
                                             found->second.whenDrained, connections.back());
        return {Status::connected, std::move(stream)};
    }

    // Every SMB message the client sent on any connection, without framing
    // (session requests left out).
    std::vector<Bytes> messages() const {
        std::vector<Bytes> out;
        for (const auto& connection : connections) {
            for (const auto& frame : *connection) {
                if (frame[0] == 0x00) out.emplace_back(frame.begin() + 4, frame.end());
            }
        }
        return out;
    }
};

// Fields of an SMB reply as MS-CIFS 2.2.3.1 lays the header out; a test
// composes replies from these, a fixture types them byte for byte.
struct ReplyFields {
    std::uint8_t command = 0;
    std::uint32_t status = 0;
    std::uint16_t flags2 = 0xC841;  // Unicode, NT status, extended security, long names
    std::uint16_t tid = 0;
    std::uint16_t uid = 0;
    std::uint16_t mid = 0;
    Bytes words;
    Bytes bytes;
};

inline std::uint16_t le16(const Bytes& bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

inline void put16(Bytes& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void put32(Bytes& out, std::uint32_t v) {
    put16(out, v);
    put16(out, v >> 16);
}

inline Bytes replyFrame(const ReplyFields& f) {
    Bytes m = {0xFF, 'S', 'M', 'B', f.command};
    put32(m, f.status);
    m.push_back(0x88);  // reply, case-insensitive
    put16(m, f.flags2);
    m.insert(m.end(), 12, 0);  // PIDHigh, SecurityFeatures, Reserved
    put16(m, f.tid);
    put16(m, 0x4c53);
    put16(m, f.uid);
    put16(m, f.mid);
    m.push_back(static_cast<std::uint8_t>(f.words.size() / 2));
    m.insert(m.end(), f.words.begin(), f.words.end());
    put16(m, static_cast<std::uint32_t>(f.bytes.size()));
    m.insert(m.end(), f.bytes.begin(), f.bytes.end());
    Bytes frame = {0x00, static_cast<std::uint8_t>(m.size() >> 16), static_cast<std::uint8_t>(m.size() >> 8),
                   static_cast<std::uint8_t>(m.size())};
    frame.insert(frame.end(), m.begin(), m.end());
    return frame;
}

// The command and MID of a request frame (after its 4-byte framing).
inline std::uint8_t requestCommand(const Bytes& frame) { return frame.size() > 8 ? frame[8] : 0; }
inline std::uint16_t requestMid(const Bytes& frame) { return frame.size() > 35 ? le16(frame, 34) : 0; }

}  // namespace lumiscan::testing
