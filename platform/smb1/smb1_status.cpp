// SPDX-License-Identifier: MIT
#include "platform/smb1/smb1_status.h"

namespace lumiscan::smb1 {

namespace {

// DOS error classes and the codes of MS-CIFS 2.2.2.4 that boxes send.
constexpr std::uint8_t kErrDos = 0x01;
constexpr std::uint8_t kErrSrv = 0x02;
constexpr std::uint8_t kErrHrd = 0x03;

Smb1Outcome outcomeOfDos(std::uint8_t errorClass, std::uint16_t code) {
    if (errorClass == 0 && code == 0) return Smb1Outcome::ok;
    switch (errorClass) {
        case kErrDos:
            switch (code) {
                case 2:    // ERRbadfile
                case 3:    // ERRbadpath
                case 123:  // ERRinvalidname
                    return Smb1Outcome::pathNotFound;
                case 5:   // ERRnoaccess
                case 32:  // ERRbadshare
                case 33:  // ERRlock
                    return Smb1Outcome::accessDenied;
                case 112:  // ERROR_DISK_FULL
                    return Smb1Outcome::diskFull;
                default: return Smb1Outcome::refused;
            }
        case kErrSrv:
            switch (code) {
                case 2:  // ERRbadpw
                    return Smb1Outcome::loginRefused;
                case 4:  // ERRaccess
                    return Smb1Outcome::accessDenied;
                case 6:  // ERRinvnetname
                    return Smb1Outcome::shareUnknown;
                default: return Smb1Outcome::refused;
            }
        case kErrHrd:
            switch (code) {
                case 19:  // ERRnowrite
                    return Smb1Outcome::accessDenied;
                case 39:  // ERRdiskfull
                    return Smb1Outcome::diskFull;
                default: return Smb1Outcome::refused;
            }
        default: return Smb1Outcome::refused;
    }
}

}  // namespace

Smb1Outcome outcomeOfStatus(std::uint32_t status, bool ntStatus) {
    if (!ntStatus) return outcomeOfDos(static_cast<std::uint8_t>(status), static_cast<std::uint16_t>(status >> 16));
    using namespace nt_status;
    switch (status) {
        case kSuccess: return Smb1Outcome::ok;
        case kNoSuchFile:
        case kObjectNameInvalid:
        case kObjectNameNotFound:
        case kObjectPathNotFound: return Smb1Outcome::pathNotFound;
        case kAccessDenied:
        case kSharingViolation:
        case kMediaWriteProtected: return Smb1Outcome::accessDenied;
        case kNoSuchUser:
        case kWrongPassword:
        case kLogonFailure:
        case kAccountRestriction:
        case kAccountDisabled:
        case kLogonTypeNotGranted: return Smb1Outcome::loginRefused;
        case kDiskFull: return Smb1Outcome::diskFull;
        case kBadNetworkName: return Smb1Outcome::shareUnknown;
        default: return Smb1Outcome::refused;
    }
}

std::string_view outcomeName(Smb1Outcome outcome) {
    switch (outcome) {
        case Smb1Outcome::ok: return "ok";
        case Smb1Outcome::noServer: return "no SMB server answering";
        case Smb1Outcome::noDialect: return "no NT LM 0.12 dialect";
        case Smb1Outcome::plaintextOnly: return "plaintext passwords only";
        case Smb1Outcome::loginRefused: return "login refused";
        case Smb1Outcome::guestRefused: return "guest refused";
        case Smb1Outcome::shareUnknown: return "share unknown";
        case Smb1Outcome::accessDenied: return "access denied";
        case Smb1Outcome::diskFull: return "disk full";
        case Smb1Outcome::pathNotFound: return "path not found";
        case Smb1Outcome::refused: return "refused";
        case Smb1Outcome::protocolError: return "protocol error";
        case Smb1Outcome::timedOut: return "timed out";
        case Smb1Outcome::notConnected: return "not connected";
    }
    return "unknown";
}

}  // namespace lumiscan::smb1
