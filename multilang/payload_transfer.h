// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

#include "multilang/install_sequence.h"
#include "multilang/payload/payload_catalogue.h"
#include "platform/share_files.h"

namespace lumiscan {

// Puts one payload file onto a device: asks for a connection to the target
// (up to six requests, as the devices' shares sometimes refuse the first),
// writes the payload's bytes to `targetPath` in one create-or-truncate
// write, and reports whether the write took every byte and the file exists
// afterwards.
//
// `resourceType` is the type name the install passes ("Codepage");
// `targetPath` is the file's UNC path on the device's disk share.
bool WritePayloadFile(const PayloadCatalogue& catalogue, platform::ShareFiles& shares, std::string_view resourceType,
                      unsigned resourceId, std::string_view targetPath);

// What the programs install with: the embedded catalogue's plans, its
// files written by WritePayloadFile onto `shareFiles` (which must outlive
// the services).
InstallServices embeddedInstallServices(platform::ShareFiles& shareFiles);

}  // namespace lumiscan
