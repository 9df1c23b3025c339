// SPDX-License-Identifier: MIT
// lumiscan-smb1-put: drives our SMB1 client against a server, for the lab
// tests (not installed).
//
//   lumiscan-smb1-put offer IPV4
//   lumiscan-smb1-put put IPV4 SHARE PATH-IN-SHARE LOCAL-FILE [USER]
//
// The password, if any, comes from the environment (LUMISCAN_SMB1_PASSWORD)
// so it shows in no process list. Prints key=value lines; the last is
// "outcome=..."; exits 0 when the outcome is ok.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/linux/linux_tcp_connector.h"
#include "platform/linux/system_random_source.h"
#include "platform/smb1/smb1_file_writer.h"
#include "platform/smb1/smb1_offer.h"

using namespace lumiscan;

namespace {

int usage() {
    std::cerr << "usage: lumiscan-smb1-put offer IPV4\n"
                 "       lumiscan-smb1-put put IPV4 SHARE PATH-IN-SHARE LOCAL-FILE [USER]\n"
                 "The password is read from LUMISCAN_SMB1_PASSWORD.\n";
    return 2;
}

std::string hexOf(const std::array<std::uint8_t, 8>& bytes) {
    std::string out;
    char digits[3];
    for (const auto b : bytes) {
        std::snprintf(digits, sizeof digits, "%02x", b);
        out += digits;
    }
    return out;
}

void printOffer(const smb1::Smb1Offer& offer) {
    std::cout << "port=" << offer.port << "\n"
              << "dialect=" << (offer.dialectAccepted ? "yes" : "no") << "\n"
              << "extended_security=" << (offer.extendedSecurity ? "yes" : "no") << "\n"
              << "challenge=" << (offer.challenge ? hexOf(*offer.challenge) : "") << "\n"
              << "user_level=" << (offer.userLevel ? "yes" : "no") << "\n"
              << "encrypted_passwords=" << (offer.encryptedPasswords ? "yes" : "no") << "\n"
              << "max_buffer=" << offer.maxBufferSize << "\n"
              << "unicode=" << (offer.unicode ? "yes" : "no") << "\n"
              << "nt_status=" << (offer.ntStatus ? "yes" : "no") << "\n"
              << "domain=" << offer.domain << "\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return usage();
    const std::string verb = argv[1];
    platform::LinuxTcpConnector connector;
    if (verb == "offer" && argc == 3) {
        const auto offer = smb1::readSmb1Offer(connector, argv[2]);
        printOffer(offer);
        std::cout << "outcome=" << smb1::outcomeName(offer.outcome) << "\n";
        return offer.outcome == smb1::Smb1Outcome::ok ? 0 : 1;
    }
    if (verb != "put" || (argc != 6 && argc != 7)) return usage();
    std::ifstream in(argv[5], std::ios::binary);
    if (!in) {
        std::cerr << "lumiscan-smb1-put: cannot read " << argv[5] << "\n";
        return 2;
    }
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const char* password = std::getenv("LUMISCAN_SMB1_PASSWORD");
    platform::SystemRandomSource random;
    smb1::Smb1FileWriter writer(connector, random);
    auto outcome = writer.connect(argv[2], argv[3], argc == 7 ? argv[6] : "", password ? password : "");
    std::cout << "connect=" << smb1::outcomeName(outcome) << "\n";
    printOffer(writer.offer());
    std::cout << "login=" << smb1::loginFormName(writer.loginForm()) << "\n";
    if (outcome == smb1::Smb1Outcome::ok) {
        outcome = writer.writeWholeFile(argv[4], bytes);
        if (outcome == smb1::Smb1Outcome::ok) {
            const auto size = writer.fileSize(argv[4]);
            std::cout << "size=" << (size ? std::to_string(*size) : "") << "\n";
            if (!size || *size != bytes.size()) outcome = smb1::Smb1Outcome::protocolError;
        }
        writer.disconnect();
    }
    std::cout << "outcome=" << smb1::outcomeName(outcome) << "\n";
    return outcome == smb1::Smb1Outcome::ok ? 0 : 1;
}
