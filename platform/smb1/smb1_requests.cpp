// SPDX-License-Identifier: MIT
#include "platform/smb1/smb1_requests.h"

#include "platform/smb1/byte_writer.h"
#include "platform/smb1/ntlm_responses.h"

namespace lumiscan::smb1 {

namespace {

constexpr std::size_t kHeaderSize = 32;
constexpr std::uint8_t kCaseInsensitive = 0x08;
constexpr std::uint8_t kCanonicalizedPaths = 0x10;
constexpr std::uint8_t kNoAndX = 0xFF;
// Capabilities a request claims: NT status and the NT commands, Unicode
// only where we send it.
constexpr std::uint32_t kCapUnicode = 0x0004;
constexpr std::uint32_t kCapNtSmbs = 0x0010;
constexpr std::uint32_t kCapStatus32 = 0x0040;
constexpr std::uint32_t kCapExtendedSecurity = 0x80000000;

// Starts a message: the header, then the word count; the caller adds the
// words, and `bytes` writes the byte count it later patches.
class Message {
public:
    Message(const RequestContext& context, std::uint8_t commandCode, bool unicodeStrings, bool extendedSecurity)
        : unicode_(unicodeStrings) {
        w_.append(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>("\xffSMB"), 4));
        w_.u8(commandCode);
        w_.u32(0);
        w_.u8(kCaseInsensitive | kCanonicalizedPaths);
        std::uint16_t f2 = flags2::kLongNames | flags2::kIsLongName | flags2::kNtStatus;
        if (unicodeStrings) f2 |= flags2::kUnicode;
        if (extendedSecurity) f2 |= flags2::kExtendedSecurity;
        w_.u16(f2);
        w_.u16(0);    // PIDHigh
        w_.zeros(8);  // SecurityFeatures: no signing
        w_.u16(0);
        w_.u16(context.tid);
        w_.u16(context.pid);
        w_.u16(context.uid);
        w_.u16(context.mid);
    }

    ByteWriter& words(std::uint8_t count) {
        w_.u8(count);
        return w_;
    }
    void startBytes() {
        byteCountAt_ = w_.size();
        w_.u16(0);
    }
    // Unicode strings start on an even offset from the header (MS-CIFS 2.2.1.1).
    void alignForString() {
        if (unicode_ && w_.size() % 2 != 0) w_.u8(0);
    }
    void string(std::string_view text) {
        alignForString();
        if (unicode_) {
            w_.append(utf16le(text));
            w_.u16(0);
        } else {
            w_.append(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
            w_.u8(0);
        }
    }
    void oemString(std::string_view text) {
        w_.append(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
        w_.u8(0);
    }
    ByteWriter& writer() { return w_; }
    std::vector<std::uint8_t> done() {
        if (byteCountAt_ == 0) startBytes();
        w_.patch16(byteCountAt_, static_cast<std::uint16_t>(w_.size() - byteCountAt_ - 2));
        return std::move(w_.bytes());
    }

private:
    ByteWriter w_;
    bool unicode_;
    std::size_t byteCountAt_ = 0;
};

void andX(ByteWriter& w) {
    w.u8(kNoAndX);
    w.u8(0);
    w.u16(0);
}

std::uint32_t clientCapabilities(const RequestContext& context) {
    std::uint32_t caps = kCapNtSmbs | kCapStatus32;
    if (context.unicode) caps |= kCapUnicode;
    return caps;
}

std::string backslashed(std::string_view path) {
    std::string out(path);
    for (char& c : out) {
        if (c == '/') c = '\\';
    }
    if (out.empty() || out.front() != '\\') out.insert(out.begin(), '\\');
    return out;
}

}  // namespace

std::vector<std::uint8_t> negotiateRequest(const RequestContext& context) {
    Message m(context, command::kNegotiate, false, context.extendedSecurity);
    m.words(0);
    m.startBytes();
    m.writer().u8(0x02);  // BufferFormat: dialect
    m.oemString("NT LM 0.12");
    return m.done();
}

std::vector<std::uint8_t> plainSessionSetupRequest(const RequestContext& context, const PlainSessionSetup& fields) {
    Message m(context, command::kSessionSetupAndX, context.unicode, false);
    ByteWriter& w = m.words(13);
    andX(w);
    w.u16(fields.maxBufferSize);
    w.u16(1);  // MaxMpxCount: one request at a time
    w.u16(0);  // VcNumber
    w.u32(fields.sessionKey);
    w.u16(static_cast<std::uint16_t>(fields.lmResponse.size()));
    w.u16(static_cast<std::uint16_t>(fields.ntResponse.size()));
    w.u32(0);
    w.u32(clientCapabilities(context));
    m.startBytes();
    w.append(fields.lmResponse);
    w.append(fields.ntResponse);
    m.string(fields.user);
    m.string(fields.domain);
    m.string("Linux");
    m.string("lumiscan");
    return m.done();
}

std::vector<std::uint8_t> blobSessionSetupRequest(const RequestContext& context, std::uint16_t maxBufferSize,
                                                  std::uint32_t sessionKey, std::span<const std::uint8_t> blob) {
    Message m(context, command::kSessionSetupAndX, context.unicode, true);
    ByteWriter& w = m.words(12);
    andX(w);
    w.u16(maxBufferSize);
    w.u16(1);
    w.u16(0);
    w.u32(sessionKey);
    w.u16(static_cast<std::uint16_t>(blob.size()));
    w.u32(0);
    w.u32(clientCapabilities(context) | kCapExtendedSecurity);
    m.startBytes();
    w.append(blob);
    m.string("Linux");
    m.string("lumiscan");
    return m.done();
}

std::vector<std::uint8_t> treeConnectRequest(const RequestContext& context, std::span<const std::uint8_t> password,
                                             std::string_view path) {
    Message m(context, command::kTreeConnectAndX, context.unicode, context.extendedSecurity);
    ByteWriter& w = m.words(4);
    andX(w);
    w.u16(0);  // Flags
    w.u16(static_cast<std::uint16_t>(password.size()));
    m.startBytes();
    w.append(password);
    m.string(path);
    m.oemString("?????");  // any type of share
    return m.done();
}

std::vector<std::uint8_t> ntCreateRequest(const RequestContext& context, std::string_view path) {
    Message m(context, command::kNtCreateAndX, context.unicode, context.extendedSecurity);
    const std::string name = backslashed(path);
    const std::size_t nameBytes = context.unicode ? utf16le(name).size() + 2 : name.size() + 1;
    ByteWriter& w = m.words(24);
    andX(w);
    w.u8(0);  // Reserved
    w.u16(static_cast<std::uint16_t>(nameBytes));
    w.u32(0);           // Flags: no oplock
    w.u32(0);           // RootDirectoryFID
    w.u32(0x00120116);  // FILE_GENERIC_WRITE
    w.u64(0);           // AllocationSize
    w.u32(0x80);        // FILE_ATTRIBUTE_NORMAL
    w.u32(0x01);        // FILE_SHARE_READ
    w.u32(5);           // FILE_OVERWRITE_IF
    w.u32(0x40);        // FILE_NON_DIRECTORY_FILE
    w.u32(2);           // SECURITY_IMPERSONATION
    w.u8(0);            // SecurityFlags
    m.startBytes();
    m.string(name);
    return m.done();
}

std::vector<std::uint8_t> writeRequest(const RequestContext& context, std::uint16_t fid, std::uint32_t offset,
                                       std::span<const std::uint8_t> data) {
    Message m(context, command::kWriteAndX, context.unicode, context.extendedSecurity);
    ByteWriter& w = m.words(12);
    andX(w);
    w.u16(fid);
    w.u32(offset);
    w.u32(0);  // Timeout
    w.u16(0);  // WriteMode: write-behind allowed
    w.u16(0);  // Remaining
    w.u16(0);  // Reserved
    w.u16(static_cast<std::uint16_t>(data.size()));
    w.u16(static_cast<std::uint16_t>(kWriteDataOffset));
    m.startBytes();
    w.u8(0);  // Pad: the data starts on a 4-byte boundary
    w.append(data);
    return m.done();
}

std::vector<std::uint8_t> closeRequest(const RequestContext& context, std::uint16_t fid) {
    Message m(context, command::kClose, context.unicode, context.extendedSecurity);
    ByteWriter& w = m.words(3);
    w.u16(fid);
    w.u32(0xFFFFFFFF);  // LastTimeModified: leave it to the server
    return m.done();
}

std::vector<std::uint8_t> queryInformationRequest(const RequestContext& context, std::string_view path) {
    Message m(context, command::kQueryInformation, context.unicode, context.extendedSecurity);
    m.words(0);
    m.startBytes();
    m.writer().u8(0x04);  // BufferFormat: SMB_STRING
    m.string(backslashed(path));
    return m.done();
}

std::vector<std::uint8_t> treeDisconnectRequest(const RequestContext& context) {
    Message m(context, command::kTreeDisconnect, context.unicode, context.extendedSecurity);
    m.words(0);
    return m.done();
}

std::vector<std::uint8_t> logoffRequest(const RequestContext& context) {
    Message m(context, command::kLogoffAndX, context.unicode, context.extendedSecurity);
    andX(m.words(2));
    return m.done();
}

}  // namespace lumiscan::smb1
