// SPDX-License-Identifier: MIT
// The SMB1 client's requests against bytes typed from MS-CIFS's layouts
// (2.2.3.1 header, 2.2.4.x commands), and its reading of replies typed the
// same way: Samba 2.x negotiate responses with a raw challenge (user and
// share level, Unicode and OEM), an extended-security one, DOS and NT
// errors, and replies that are cut short or lie about their lengths.

#include <gtest/gtest.h>

#include <vector>

#include "platform/smb1/ntlmssp.h"
#include "platform/smb1/session_transport.h"
#include "platform/smb1/smb1_replies.h"
#include "platform/smb1/smb1_requests.h"
#include "platform/smb1/smb1_status.h"
#include "tests/support/hex_bytes.h"

using namespace lumiscan::smb1;
using lumiscan::testing::hexBytes;

namespace {

// The header every request of these tests starts with, up to the command.
constexpr const char* kMagic = "ff 53 4d 42";

std::vector<std::uint8_t> cat(std::initializer_list<std::vector<std::uint8_t>> parts) {
    std::vector<std::uint8_t> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

}  // namespace

TEST(Smb1Requests, NegotiateOffersOnlyNtLm012) {
    EXPECT_EQ(negotiateRequest(RequestContext{}), hexBytes(std::string(kMagic) + R"(
        72              # SMB_COM_NEGOTIATE
        00 00 00 00     # Status
        18              # Flags: case-insensitive, canonicalized paths
        41 48           # Flags2: long names, IS_LONG_NAME, extended security, NT status
        00 00           # PIDHigh
        00 00 00 00 00 00 00 00  # SecurityFeatures
        00 00           # Reserved
        00 00           # TID
        53 4c           # PIDLow
        00 00           # UID
        00 00           # MID
        00              # WordCount
        0c 00           # ByteCount
        02 4e 54 20 4c 4d 20 30 2e 31 32 00  # BufferFormat 2, "NT LM 0.12"
    )"));
}

TEST(Smb1Requests, PlainSessionSetupCarriesBothResponses) {
    const std::vector<std::uint8_t> lm(24, 0x11);
    const std::vector<std::uint8_t> nt(24, 0x22);
    PlainSessionSetup fields;
    fields.sessionKey = 0x12345678;
    fields.lmResponse = lm;
    fields.ntResponse = nt;
    fields.user = "lumi";
    const RequestContext context{0, 0, 1, 0x4c53, false, false};
    EXPECT_EQ(plainSessionSetupRequest(context, fields), cat({hexBytes(std::string(kMagic) + R"(
        73 00 00 00 00 18
        41 40           # Flags2: long names, IS_LONG_NAME, NT status; OEM strings
        00 00  00 00 00 00 00 00 00 00  00 00
        00 00  53 4c  00 00
        01 00           # MID 1
        0d              # WordCount 13: NT LM 0.12 without extended security
        ff 00 00 00     # no AndX
        04 41           # MaxBufferSize 16644
        01 00           # MaxMpxCount
        00 00           # VcNumber
        78 56 34 12     # SessionKey, as negotiated
        18 00           # OEMPasswordLen: the LM response
        18 00           # UnicodePasswordLen: the NTLMv1 response
        00 00 00 00     # Reserved
        50 00 00 00     # Capabilities: NT SMBs, NT status
        45 00           # ByteCount 69
    )"),
                                                              lm, nt, hexBytes(R"(
        6c 75 6d 69 00              # "lumi"
        00                          # PrimaryDomain ""
        4c 69 6e 75 78 00           # NativeOS "Linux"
        6c 75 6d 69 73 63 61 6e 00  # NativeLanMan "lumiscan"
    )")}));
}

TEST(Smb1Requests, TreeConnectAlignsItsUnicodePath) {
    const RequestContext context{0, 0x0064, 2, 0x4c53, true, true};
    const std::vector<std::uint8_t> oneZero = {0};
    EXPECT_EQ(treeConnectRequest(context, oneZero, "\\\\1.2\\H"), hexBytes(std::string(kMagic) + R"(
        75 00 00 00 00 18
        41 c8           # Flags2: Unicode, NT status, extended security, long names
        00 00  00 00 00 00 00 00 00 00  00 00
        00 00  53 4c
        64 00           # UID
        02 00           # MID
        04              # WordCount
        ff 00 00 00     # no AndX
        00 00           # Flags
        01 00           # PasswordLength: user level sends one zero byte
        17 00           # ByteCount 23
        00              # Password; the path then starts at offset 44, even: no pad
        5c 00 5c 00 31 00 2e 00 32 00 5c 00 48 00 00 00  # "\\1.2\H"
        3f 3f 3f 3f 3f 00                                # Service "?????", always OEM
    )"));
    // No password at all (share level, guest share): the path would start
    // at an odd offset, so one pad byte comes first.
    const auto bare = treeConnectRequest(context, {}, "\\\\1.2\\H");
    ASSERT_GT(bare.size(), 45u);
    EXPECT_EQ(bare[41] | (bare[42] << 8), 23);  // ByteCount: pad + path + service
    EXPECT_EQ(bare[43], 0x00);
    EXPECT_EQ(bare[44], 0x5c);
}

TEST(Smb1Requests, NtCreateOverwritesOrCreates) {
    const RequestContext context{0x0801, 0x0064, 5, 0x4c53, false, true};
    EXPECT_EQ(ntCreateRequest(context, "dir/f.txt"), hexBytes(std::string(kMagic) + R"(
        a2 00 00 00 00 18
        41 48
        00 00  00 00 00 00 00 00 00 00  00 00
        01 08           # TID
        53 4c  64 00
        05 00           # MID
        18              # WordCount 24
        ff 00 00 00     # no AndX
        00              # Reserved
        0b 00           # NameLength: 11, the terminator counted
        00 00 00 00     # Flags: no oplock
        00 00 00 00     # RootDirectoryFID
        16 01 12 00     # DesiredAccess FILE_GENERIC_WRITE
        00 00 00 00 00 00 00 00  # AllocationSize
        80 00 00 00     # FILE_ATTRIBUTE_NORMAL
        01 00 00 00     # FILE_SHARE_READ
        05 00 00 00     # FILE_OVERWRITE_IF
        40 00 00 00     # FILE_NON_DIRECTORY_FILE
        02 00 00 00     # SECURITY_IMPERSONATION
        00              # SecurityFlags
        0b 00           # ByteCount
        5c 64 69 72 5c 66 2e 74 78 74 00  # "\dir\f.txt": slashes turned, one leading
    )"));
}

TEST(Smb1Requests, WriteAndCloseLayouts) {
    const RequestContext context{0x0801, 0x0064, 6, 0x4c53, true, false};
    const std::vector<std::uint8_t> data = {'a', 'b', 'c'};
    EXPECT_EQ(writeRequest(context, 0x4001, 0x1000, data), hexBytes(std::string(kMagic) + R"(
        2f 00 00 00 00 18
        41 c0           # Flags2: Unicode, NT status, long names
        00 00  00 00 00 00 00 00 00 00  00 00
        01 08  53 4c  64 00  06 00
        0c              # WordCount 12
        ff 00 00 00
        01 40           # FID
        00 10 00 00     # Offset 4096
        00 00 00 00     # Timeout
        00 00           # WriteMode
        00 00           # Remaining
        00 00           # Reserved
        03 00           # DataLength
        3c 00           # DataOffset 60 from the header's start
        04 00           # ByteCount: pad and data
        00              # Pad
        61 62 63
    )"));
    EXPECT_EQ(closeRequest(context, 0x4001), hexBytes(std::string(kMagic) + R"(
        04 00 00 00 00 18  41 c0
        00 00  00 00 00 00 00 00 00 00  00 00
        01 08  53 4c  64 00  06 00
        03              # WordCount 3
        01 40           # FID
        ff ff ff ff     # LastTimeModified: the server's own
        00 00
    )"));
    EXPECT_EQ(queryInformationRequest(context, "a"), hexBytes(std::string(kMagic) + R"(
        08 00 00 00 00 18  41 c0
        00 00  00 00 00 00 00 00 00 00  00 00
        01 08  53 4c  64 00  06 00
        00              # WordCount
        07 00           # ByteCount
        04              # BufferFormat: SMB_STRING
        5c 00 61 00 00 00  # "\a" at offset 36: aligned as it is
    )"));
}

TEST(Smb1Requests, NetbiosSessionNamesEncodeHalfBytes) {
    // RFC 1001 14.1: each half byte plus 'A'; "*SMBSERVER" padded with
    // spaces, suffix 0x20 (file server).
    EXPECT_EQ(encodeNetbiosName("*SMBSERVER", 0x20), hexBytes(R"(
        20
        43 4b 46 44 45 4e 45 43 46 44 45 46 46 43 46 47 45 46 46 43  # "*SMBSERVER"
        43 41 43 41 43 41 43 41 43 41   # five spaces
        43 41                           # suffix 0x20
        00
    )"));
}

namespace {

// Samba 2.2 as the boxes run it: user level, encrypted passwords, a raw
// 8-byte challenge, CAP_UNICODE and CAP_STATUS32, the domain in Unicode.
const char* const kSamba22Negotiate = R"(
    ff 53 4d 42 72  00 00 00 00  88  01 40
    00 00  00 00 00 00 00 00 00 00  00 00
    00 00  53 4c  00 00  00 00
    11                 # WordCount 17
    00 00              # DialectIndex 0: "NT LM 0.12"
    03                 # SecurityMode: user level, encrypted passwords
    32 00  01 00       # MaxMpxCount 50, MaxNumberVcs 1
    04 41 00 00        # MaxBufferSize 16644
    00 00 01 00        # MaxRawSize
    78 56 34 12        # SessionKey
    7d 02 00 00        # Capabilities: raw, Unicode, large files, NT SMBs, RPC, status32, NT find
    00 00 00 00 00 00 00 00  # SystemTime
    00 00              # ServerTimeZone
    08                 # ChallengeLength
    1c 00              # ByteCount 28
    01 23 45 67 89 ab cd ef  # Challenge
    57 00 4f 00 52 00 4b 00 47 00 52 00 4f 00 55 00 50 00 00 00  # "WORKGROUP"
)";

// Samba 2.0 at share level: OEM only, DOS errors, MaxBufferSize 4356.
const char* const kSamba20ShareLevel = R"(
    ff 53 4d 42 72  00 00 00 00  88  01 00
    00 00  00 00 00 00 00 00 00 00  00 00
    00 00  53 4c  00 00  00 00
    11  00 00
    02                 # SecurityMode: share level, encrypted passwords
    32 00  01 00
    04 11 00 00        # MaxBufferSize 4356
    00 00 01 00  00 00 00 00
    19 00 00 00        # Capabilities: raw, large files, NT SMBs; neither Unicode nor status32
    00 00 00 00 00 00 00 00  00 00
    08
    12 00              # ByteCount 18
    fe dc ba 98 76 54 32 10
    42 4f 58 47 52 4f 55 50 00  # "BOXGROUP"
    00                 # a trailing byte some builds send
)";

// Today's Samba with SMB1: extended security, a GUID and an empty blob.
const char* const kExtendedNegotiate = R"(
    ff 53 4d 42 72  00 00 00 00  88  01 c8
    00 00  00 00 00 00 00 00 00 00  00 00
    00 00  53 4c  00 00  00 00
    11  00 00
    03
    32 00  01 00
    04 41 00 00  00 00 01 00  00 00 00 00
    fd f3 80 80        # Capabilities with CAP_EXTENDED_SECURITY (0x80000000)
    00 00 00 00 00 00 00 00  00 00
    00                 # ChallengeLength: none
    10 00              # ByteCount 16
    00 11 22 33 44 55 66 77 88 99 aa bb cc dd ee ff  # ServerGUID
)";

std::optional<NegotiateResponse> negotiateOf(const char* fixture) {
    static std::vector<std::uint8_t> bytes;
    bytes = hexBytes(fixture);
    const auto reply = parseReply(bytes, command::kNegotiate, 0);
    if (!reply) return std::nullopt;
    return parseNegotiate(*reply);
}

}  // namespace

TEST(Smb1Replies, NegotiateResponsesOfTheBoxes) {
    const auto samba22 = negotiateOf(kSamba22Negotiate);
    ASSERT_TRUE(samba22);
    EXPECT_TRUE(samba22->dialectAccepted);
    EXPECT_EQ(samba22->securityMode, 0x03);
    EXPECT_EQ(samba22->maxBufferSize, 16644u);
    EXPECT_EQ(samba22->sessionKey, 0x12345678u);
    EXPECT_FALSE(samba22->extendedSecurity);
    EXPECT_EQ(samba22->challenge, hexBytes("01 23 45 67 89 ab cd ef"));
    EXPECT_EQ(samba22->domain, "WORKGROUP");

    const auto samba20 = negotiateOf(kSamba20ShareLevel);
    ASSERT_TRUE(samba20);
    EXPECT_EQ(samba20->securityMode & 1, 0);
    EXPECT_EQ(samba20->maxBufferSize, 4356u);
    EXPECT_EQ(samba20->capabilities & capability::kUnicode, 0u);
    EXPECT_EQ(samba20->challenge, hexBytes("fe dc ba 98 76 54 32 10"));
    EXPECT_EQ(samba20->domain, "BOXGROUP");

    const auto extended = negotiateOf(kExtendedNegotiate);
    ASSERT_TRUE(extended);
    EXPECT_TRUE(extended->extendedSecurity);
    EXPECT_TRUE(extended->challenge.empty());
    EXPECT_TRUE(extended->securityBlob.empty());
}

TEST(Smb1Replies, NoDialectIsAnAnswerNotAFault) {
    const auto none = hexBytes(R"(
        ff 53 4d 42 72  00 00 00 00  88  01 40
        00 00  00 00 00 00 00 00 00 00  00 00  00 00  53 4c  00 00  00 00
        01  ff ff          # WordCount 1, DialectIndex 0xFFFF: none of ours
        00 00
    )");
    const auto reply = parseReply(none, command::kNegotiate, 0);
    ASSERT_TRUE(reply);
    const auto parsed = parseNegotiate(*reply);
    ASSERT_TRUE(parsed);
    EXPECT_FALSE(parsed->dialectAccepted);
}

TEST(Smb1Replies, CutAndLyingRepliesAreRefused) {
    const auto whole = hexBytes(kSamba22Negotiate);
    // Cut anywhere inside: never a reply that reads past what arrived.
    for (std::size_t cut = 0; cut < whole.size(); ++cut) {
        const std::vector<std::uint8_t> part(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
        const auto reply = parseReply(part, command::kNegotiate, 0);
        if (reply) {
            const auto parsed = parseNegotiate(*reply);
            EXPECT_FALSE(parsed && parsed->challenge.size() == 8 && parsed->domain == "WORKGROUP") << cut;
        }
    }
    struct Case {
        const char* what;
        std::size_t at;
        std::uint8_t value;
    };
    const Case lies[] = {
        {"WordCount past the end", 32, 0x7f},
        {"ByteCount past the end", 32 + 1 + 34, 0xff},
        {"ChallengeLength past the bytes", 32 + 1 + 33, 0x40},
        {"not a reply", 9, 0x08},
        {"another command", 4, 0x73},
        {"another MID", 30, 0x01},
        {"not SMB1", 0, 0xfe},
    };
    for (const auto& lie : lies) {
        SCOPED_TRACE(lie.what);
        auto bytes = whole;
        bytes[lie.at] = lie.value;
        const auto reply = parseReply(bytes, command::kNegotiate, 0);
        EXPECT_TRUE(!reply || !parseNegotiate(*reply));
    }
}

TEST(Smb1Replies, ErrorsOfBothKindsMapToOneOutcome) {
    struct Case {
        const char* status;  // the four status bytes as sent
        bool ntStatus;       // Flags2 bit 14
        Smb1Outcome outcome;
    };
    const Case cases[] = {
        {"00 00 00 00", true, Smb1Outcome::ok},
        {"00 00 00 00", false, Smb1Outcome::ok},
        {"6d 00 00 c0", true, Smb1Outcome::loginRefused},   // STATUS_LOGON_FAILURE
        {"02 00 02 00", false, Smb1Outcome::loginRefused},  // ERRSRV ERRbadpw
        {"cc 00 00 c0", true, Smb1Outcome::shareUnknown},   // STATUS_BAD_NETWORK_NAME
        {"02 00 06 00", false, Smb1Outcome::shareUnknown},  // ERRSRV ERRinvnetname
        {"22 00 00 c0", true, Smb1Outcome::accessDenied},   // STATUS_ACCESS_DENIED
        {"01 00 05 00", false, Smb1Outcome::accessDenied},  // ERRDOS ERRnoaccess
        {"02 00 04 00", false, Smb1Outcome::accessDenied},  // ERRSRV ERRaccess
        {"03 00 13 00", false, Smb1Outcome::accessDenied},  // ERRHRD ERRnowrite
        {"7f 00 00 c0", true, Smb1Outcome::diskFull},       // STATUS_DISK_FULL
        {"03 00 27 00", false, Smb1Outcome::diskFull},      // ERRHRD ERRdiskfull
        {"3a 00 00 c0", true, Smb1Outcome::pathNotFound},   // STATUS_OBJECT_PATH_NOT_FOUND
        {"34 00 00 c0", true, Smb1Outcome::pathNotFound},   // STATUS_OBJECT_NAME_NOT_FOUND
        {"01 00 03 00", false, Smb1Outcome::pathNotFound},  // ERRDOS ERRbadpath
        {"01 00 02 00", false, Smb1Outcome::pathNotFound},  // ERRDOS ERRbadfile
        {"01 00 57 00", false, Smb1Outcome::refused},       // ERRDOS 87, today's Samba to an SMB1 negotiate
        {"0d 00 00 c0", true, Smb1Outcome::refused},        // STATUS_INVALID_PARAMETER
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        const auto b = hexBytes(c.status);
        const std::uint32_t status = b[0] | (b[1] << 8) | (b[2] << 16) | (std::uint32_t(b[3]) << 24);
        EXPECT_EQ(outcomeOfStatus(status, c.ntStatus), c.outcome);
    }
    // An error reply with no words and no byte count still gives its status.
    const auto bare = hexBytes(R"(
        ff 53 4d 42 75  02 00 06 00  88  01 00
        00 00  00 00 00 00 00 00 00 00  00 00  00 00  53 4c  64 00  03 00
        00                 # WordCount 0, and the ByteCount left out
    )");
    const auto reply = parseReply(bare, command::kTreeConnectAndX, 3);
    ASSERT_TRUE(reply);
    EXPECT_EQ(outcomeOfStatus(reply->status, reply->ntStatus()), Smb1Outcome::shareUnknown);
    // A DOS status of class 0 and code 0 is success whatever its reserved
    // byte holds; a caller asking "status != 0" must not take it for an error.
    const auto reserved = hexBytes(R"(
        ff 53 4d 42 08  00 7f 00 00  88  01 00
        00 00  00 00 00 00 00 00 00 00  00 00  00 00  53 4c  64 00  04 00
        00 00 00
    )");
    const auto success = parseReply(reserved, command::kQueryInformation, 4);
    ASSERT_TRUE(success);
    EXPECT_EQ(success->status, 0u);
}

TEST(Smb1Replies, AndXRepliesAreReadToTheirFirstCommand) {
    // A session setup reply chained to a tree connect reply: only the
    // first is read, the rest is left alone.
    const auto chained = hexBytes(R"(
        ff 53 4d 42 73  00 00 00 00  88  01 c0
        00 00  00 00 00 00 00 00 00 00  00 00  00 00  53 4c  64 00  01 00
        03                 # WordCount 3
        75 00 30 00        # AndX: tree connect follows at 48
        01 00              # Action: logged in as guest
        00 00              # ByteCount
        03  ff 00 00 00 00 00  00 00   # the chained reply, never read
    )");
    const auto reply = parseReply(chained, command::kSessionSetupAndX, 1);
    ASSERT_TRUE(reply);
    const auto setup = parseSessionSetup(*reply);
    ASSERT_TRUE(setup);
    EXPECT_TRUE(setup->guest);
    EXPECT_EQ(reply->uid, 0x64);
}

TEST(Smb1Replies, NtlmsspChallengeFieldsStayInsideTheBlob) {
    // MS-NLMP 2.2.1.2: TargetName "Server" (Unicode) and a target info of
    // MsvAvNbComputerName "Server", MsvAvTimestamp, MsvAvEOL.
    const auto blob = hexBytes(R"(
        4e 54 4c 4d 53 53 50 00  02 00 00 00
        0c 00 0c 00 38 00 00 00  # TargetNameFields at 56
        05 82 89 a2              # NegotiateFlags: Unicode, request target, NTLM, target info, ...
        01 23 45 67 89 ab cd ef  # ServerChallenge
        00 00 00 00 00 00 00 00  # Reserved
        20 00 20 00 44 00 00 00  # TargetInfoFields: 32 bytes at 68
        06 00 70 17 00 00 00 0f  # Version
        53 00 65 00 72 00 76 00 65 00 72 00  # "Server"
        01 00 0c 00 53 00 65 00 72 00 76 00 65 00 72 00
        07 00 08 00 00 80 d8 d4 6c 3f d2 01
        00 00 00 00
    )");
    const auto challenge = parseNtlmsspChallenge(blob);
    ASSERT_TRUE(challenge);
    EXPECT_EQ(challenge->targetName, "Server");
    EXPECT_EQ(challenge->serverChallenge, (Challenge8{0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef}));
    EXPECT_EQ(challenge->targetInfo.size(), 32u);
    EXPECT_EQ(challenge->timestamp, 0x01d23f6cd4d88000ull);
    // A field that points past the blob makes the whole message unreadable.
    for (const std::size_t lengthAt : {12u, 40u}) {
        auto lying = blob;
        lying[lengthAt] = 0xf0;
        lying[lengthAt + 2] = 0xf0;
        EXPECT_FALSE(parseNtlmsspChallenge(lying)) << lengthAt;
    }
}
