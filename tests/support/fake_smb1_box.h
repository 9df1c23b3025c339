// SPDX-License-Identifier: MIT
#pragma once

// A box's SMB1 server in a few hundred lines, for the client's session
// tests: it answers the commands the client sends the way Samba 2.x and
// today's Samba do (raw challenge or NTLMSSP, user or share level, Unicode
// and NT status or OEM and DOS errors), keeps the written files in memory
// and records each login it saw. It checks passwords with the client's
// crypto, which its own tests hold against the published vectors.

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/smb1/ntlm_responses.h"
#include "tests/support/scripted_smb_server.h"

namespace lumiscan::testing {

class FakeSmb1Box {
public:
    struct Share {
        bool writable = true;
        std::string password;  // share level only
    };

    // What the box offers and how it is set.
    bool extendedSecurity = false;
    bool userLevel = true;
    bool encryptedPasswords = true;
    bool unicode = true;
    bool ntStatus = true;
    std::uint32_t maxBufferSize = 16644;
    smb1::Challenge8 challenge = {0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef};
    std::string domain = "WORKGROUP";
    std::map<std::string, std::string> users;  // name: password
    bool badUserIsGuest = true;                // "map to guest = bad user"
    bool anonymousAllowed = true;
    std::map<std::string, Share> shares = {{"HDD_1", {}}};
    std::set<std::string> folders = {"\\.systemfile", "\\.systemfile\\.codepages"};
    std::size_t diskSpace = SIZE_MAX;

    // What the box saw.
    std::map<std::string, Bytes> files;  // "\\dir\\name": contents
    std::vector<std::string> logins;     // "ntlmv1 lumi ok", "anonymous refused", ...
    std::vector<std::size_t> writeMessageSizes;
    std::vector<Bytes> treePasswords;

    Responder responder() {
        return [this](const Bytes& frame) { return answer(frame); };
    }

private:
    struct Request {
        std::uint8_t command = 0;
        std::uint16_t flags2 = 0;
        std::uint16_t tid = 0, uid = 0, mid = 0;
        Bytes message;
        std::size_t wordsAt = 33;
        std::size_t wordCount = 0;
        std::size_t bytesAt = 0;
        std::size_t byteCount = 0;
        std::uint16_t word(std::size_t i) const { return le16(message, wordsAt + 2 * i); }
        std::uint32_t dword(std::size_t byteOffset) const {
            const std::size_t at = wordsAt + byteOffset;
            return message[at] | (message[at + 1] << 8) | (message[at + 2] << 16) |
                   (std::uint32_t(message[at + 3]) << 24);
        }
    };

    std::uint16_t flags2() const {
        return static_cast<std::uint16_t>(0x0001 | (ntStatus ? 0x4000 : 0) | (unicode ? 0x8000 : 0) |
                                          (extendedSecurity ? 0x0800 : 0));
    }

    Bytes reply(const Request& r, std::uint32_t status, Bytes words, Bytes bytes, std::uint16_t tid,
                std::uint16_t uid) const {
        ReplyFields f;
        f.command = r.command;
        f.status = status;
        f.flags2 = flags2();
        f.tid = tid;
        f.uid = uid;
        f.mid = r.mid;
        f.words = std::move(words);
        f.bytes = std::move(bytes);
        return replyFrame(f);
    }
    Bytes ok(const Request& r, Bytes words = {}, Bytes bytes = {}) const {
        return reply(r, 0, std::move(words), std::move(bytes), r.tid, r.uid);
    }
    // NT status or DOS class and code, as the box is set.
    Bytes error(const Request& r, std::uint32_t nt, std::uint8_t dosClass, std::uint16_t dosCode) const {
        return reply(r, ntStatus ? nt : (dosClass | (std::uint32_t(dosCode) << 16)), {}, {}, r.tid, r.uid);
    }

    std::string stringAt(const Request& r, std::size_t& at, bool align = true) const {
        std::string out;
        const std::size_t end = r.bytesAt + r.byteCount;
        if ((r.flags2 & 0x8000) != 0) {
            if (align && at % 2 != 0) ++at;
            while (at + 1 < end) {
                const unsigned unit = le16(r.message, at);
                at += 2;
                if (unit == 0) break;
                out.push_back(static_cast<char>(unit));
            }
        } else {
            while (at < end) {
                const char c = static_cast<char>(r.message[at++]);
                if (c == 0) break;
                out.push_back(c);
            }
        }
        return out;
    }

    static std::string upper(std::string s) {
        for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return s;
    }

    Bytes answer(const Bytes& frame) {
        if (frame[0] == 0x81) return {0x82, 0, 0, 0};
        Request r;
        r.message.assign(frame.begin() + 4, frame.end());
        const Bytes& m = r.message;
        r.command = m[4];
        r.flags2 = le16(m, 10);
        r.tid = le16(m, 24);
        r.uid = le16(m, 28);
        r.mid = le16(m, 30);
        r.wordCount = m[32];
        r.byteCount = le16(m, 33 + 2 * r.wordCount);
        r.bytesAt = 35 + 2 * r.wordCount;
        switch (r.command) {
            case 0x72: return negotiate(r);
            case 0x73: return r.wordCount == 12 ? ntlmssp(r) : plainSessionSetup(r);
            case 0x75: return treeConnect(r);
            case 0xA2: return ntCreate(r);
            case 0x2F: return write(r);
            case 0x08: return queryInformation(r);
            case 0x04:
            case 0x71: return ok(r);
            case 0x74: return ok(r, {0xff, 0, 0, 0});
            default: return error(r, 0xC0000002, 0x01, 1);
        }
    }

    Bytes negotiate(const Request& r) {
        Bytes w;
        put16(w, 0);
        w.push_back(static_cast<std::uint8_t>((userLevel ? 1 : 0) | (encryptedPasswords ? 2 : 0)));
        put16(w, 50);
        put16(w, 1);
        put32(w, maxBufferSize);
        put32(w, 65536);
        put32(w, 0x1234);
        put32(w, 0x10 | (unicode ? 0x4 : 0) | (ntStatus ? 0x40 : 0) | (extendedSecurity ? 0x80000000 : 0));
        w.insert(w.end(), 10, 0);
        w.push_back(extendedSecurity ? 0 : 8);
        Bytes b;
        if (extendedSecurity) {
            b.insert(b.end(), 16, 0x5a);
        } else {
            b.insert(b.end(), challenge.begin(), challenge.end());
            for (const char c : domain) {
                b.push_back(static_cast<std::uint8_t>(c));
                if (unicode) b.push_back(0);
            }
            b.insert(b.end(), unicode ? 2 : 1, 0);
        }
        return reply(r, 0, w, b, 0, 0);
    }

    // Who the login is, after the box's rules; nullopt when refused.
    std::optional<std::uint16_t> admit(const std::string& form, const std::string& user, bool passwordMatches,
                                       bool anonymous) {
        std::string verdict;
        std::optional<std::uint16_t> uid;
        if (anonymous) {
            if (anonymousAllowed) uid = 100;
        } else if (users.count(user)) {
            if (passwordMatches) uid = 101;
        } else if (badUserIsGuest) {
            uid = 102;
        }
        logins.push_back(form + " " + (anonymous ? std::string("(anonymous)") : user) + (uid ? " ok" : " refused"));
        return uid;
    }

    Bytes plainSessionSetup(const Request& r) {
        const std::size_t lmLength = r.word(7);
        const std::size_t ntLength = r.word(8);
        const Bytes lm(r.message.begin() + r.bytesAt, r.message.begin() + r.bytesAt + lmLength);
        const Bytes nt(r.message.begin() + r.bytesAt + lmLength, r.message.begin() + r.bytesAt + lmLength + ntLength);
        std::size_t at = r.bytesAt + lmLength + ntLength;
        const std::string user = stringAt(r, at);
        if (!userLevel) {
            logins.push_back("share-level session");
            return reply(r, 0, {0xff, 0, 0, 0, 0, 0}, {}, 0, 103);
        }
        bool matches = false;
        if (users.count(user)) {
            const auto& password = users[user];
            const auto expectNt = smb1::responseFromHash(smb1::ntHash(password), challenge);
            const auto expectLm = smb1::responseFromHash(smb1::lmHash(password), challenge);
            matches =
                (nt == Bytes(expectNt.begin(), expectNt.end())) || (lm == Bytes(expectLm.begin(), expectLm.end()));
        }
        const bool anonymous = user.empty() && lm.empty() && nt.empty();
        const std::string form = lm.empty() && nt.empty() ? "nopassword" : "ntlmv1";
        const auto uid = admit(form, user, matches, anonymous);
        if (!uid) return error(r, 0xC000006D, 0x02, 2);
        return reply(r, 0, {0xff, 0, 0, 0, static_cast<std::uint8_t>(*uid == 101 ? 0 : 1), 0}, {}, 0, *uid);
    }

    Bytes ntlmssp(const Request& r) {
        const std::size_t blobLength = r.word(7);
        const Bytes blob(r.message.begin() + r.bytesAt, r.message.begin() + r.bytesAt + blobLength);
        if (blob.size() < 12 || !std::equal(blob.begin(), blob.begin() + 8, "NTLMSSP"))
            return error(r, 0xC000000D, 1, 87);
        if (blob[8] == 1) {
            Bytes info = {0x02, 0x00, 0x06, 0x00, 'B', 0, 'O', 0, 'X', 0, 0x07, 0x00, 0x08,
                          0x00, 1,    2,    3,    4,   5, 6,   7, 8,   0, 0,    0,    0};
            Bytes c = {'N', 'T', 'L', 'M', 'S', 'S', 'P', 0, 2, 0, 0, 0};
            put16(c, 6);
            put16(c, 6);
            put32(c, 48);
            put32(c, 0xa2898205);
            c.insert(c.end(), challenge.begin(), challenge.end());
            c.insert(c.end(), 8, 0);
            put16(c, static_cast<std::uint32_t>(info.size()));
            put16(c, static_cast<std::uint32_t>(info.size()));
            put32(c, 54);
            c.insert(c.end(), {'B', 0, 'O', 0, 'X', 0});
            c.insert(c.end(), info.begin(), info.end());
            Bytes w = {0xff, 0, 0, 0, 0, 0};
            put16(w, static_cast<std::uint32_t>(c.size()));
            lastInfo_ = info;
            return reply(r, 0xC0000016, w, c, 0, 200);
        }
        auto field = [&blob](std::size_t at) {
            const std::size_t length = le16(blob, at);
            const std::size_t offset = le16(blob, at + 4);
            return Bytes(blob.begin() + offset, blob.begin() + offset + length);
        };
        const Bytes nt = field(20);
        const Bytes lm = field(12);
        const Bytes domainBytes = field(28);
        const Bytes userBytes = field(36);
        std::string user, dom;
        for (std::size_t i = 0; i < userBytes.size(); i += 2) user.push_back(static_cast<char>(userBytes[i]));
        for (std::size_t i = 0; i < domainBytes.size(); i += 2) dom.push_back(static_cast<char>(domainBytes[i]));
        bool matches = false;
        if (users.count(user) && nt.size() > 16) {
            const auto v2 = smb1::ntlmV2Hash(users[user], user, dom);
            Bytes message(challenge.begin(), challenge.end());
            message.insert(message.end(), nt.begin() + 16, nt.end());
            const auto proof = smb1::hmacMd5(v2, message);
            matches = std::equal(proof.begin(), proof.end(), nt.begin());
            // The blob carries the target info the box sent.
            matches = matches && std::search(nt.begin(), nt.end(), lastInfo_.begin(), lastInfo_.end()) != nt.end();
        }
        const bool anonymous = user.empty() && nt.empty() && lm.size() <= 1;
        const auto uid = admit(nt.empty() ? "ntlmssp-nopassword" : "ntlmv2", user, matches, anonymous);
        if (!uid) return error(r, 0xC000006D, 0x02, 2);
        Bytes w = {0xff, 0, 0, 0, static_cast<std::uint8_t>(*uid == 101 ? 0 : 1), 0, 0, 0};
        return reply(r, 0, w, {}, 0, *uid);
    }

    Bytes treeConnect(const Request& r) {
        const std::size_t passwordLength = r.word(3);
        treePasswords.emplace_back(r.message.begin() + r.bytesAt, r.message.begin() + r.bytesAt + passwordLength);
        std::size_t at = r.bytesAt + passwordLength;
        const std::string path = stringAt(r, at);
        const std::string name = upper(path.substr(path.find_last_of('\\') + 1));
        const auto found =
            std::find_if(shares.begin(), shares.end(), [&name](const auto& s) { return upper(s.first) == name; });
        if (found == shares.end()) return error(r, 0xC00000CC, 0x02, 6);
        if (!userLevel) {
            const Bytes& given = treePasswords.back();
            bool matches = found->second.password.empty() ? given.empty() : given == [&] {
                const auto e = smb1::responseFromHash(smb1::ntHash(found->second.password), challenge);
                return Bytes(e.begin(), e.end());
            }();
            if (!matches) return error(r, 0xC000006D, 0x02, 2);
        }
        share_ = found->first;
        return reply(r, 0, {0xff, 0, 0, 0, 1, 0}, {'A', ':', 0}, 7, r.uid);
    }

    std::string pathOf(const Request& r, std::size_t at) const { return stringAt(r, at); }

    Bytes ntCreate(const Request& r) {
        const std::string path = pathOf(r, r.bytesAt);
        const std::string folder = path.substr(0, path.find_last_of('\\'));
        if (!folder.empty() && !folders.count(folder)) return error(r, 0xC000003A, 0x01, 3);
        if (!shares[share_].writable) return error(r, 0xC0000022, 0x01, 5);
        files[path].clear();
        open_ = path;
        Bytes w = {0xff, 0, 0, 0, 0};
        put16(w, 0x4001);
        w.resize(68, 0);
        return ok(r, w);
    }

    Bytes write(const Request& r) {
        writeMessageSizes.push_back(r.message.size());
        if (r.message.size() > maxBufferSize) return error(r, 0xC000000D, 0x01, 87);
        const std::uint32_t offset = r.dword(6);
        const std::size_t length = r.word(10);
        const std::size_t dataAt = r.word(11);
        Bytes& file = files[open_];
        const std::size_t room = diskSpace > used() ? diskSpace - used() : 0;
        const std::size_t taken = std::min(length, room);
        if (file.size() < offset + taken) file.resize(offset + taken);
        std::copy_n(r.message.begin() + static_cast<std::ptrdiff_t>(dataAt), taken,
                    file.begin() + static_cast<std::ptrdiff_t>(offset));
        Bytes w = {0xff, 0, 0, 0};
        put16(w, static_cast<std::uint32_t>(taken));
        w.insert(w.end(), 6, 0);
        return ok(r, w);
    }

    Bytes queryInformation(const Request& r) {
        const std::string path = pathOf(r, r.bytesAt + 1);
        const auto found = files.find(path);
        if (found == files.end()) return error(r, 0xC0000034, 0x01, 2);
        Bytes w = {0x20, 0, 0, 0, 0, 0};
        put32(w, static_cast<std::uint32_t>(found->second.size()));
        w.insert(w.end(), 10, 0);
        return ok(r, w);
    }

    std::size_t used() const {
        std::size_t total = 0;
        for (const auto& f : files) total += f.second.size();
        return total;
    }

    std::string share_;
    std::string open_;
    Bytes lastInfo_;
};

}  // namespace lumiscan::testing
