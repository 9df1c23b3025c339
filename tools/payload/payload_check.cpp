// SPDX-License-Identifier: MIT
// Checks the folder of payload files the build is about to embed: every one
// of the 41 must be there and be what its installed name calls for. Stops
// the build with the list of what is wrong, so a maker's folder with a file
// missing or built for another device fails here and not on a device.
//
// Usage: lumiscan_payload_check DIR STAMP [ORIGIN]
// STAMP is written on success; ORIGIN names where the files came from.

#include <cstdint>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "multilang/payload/payload_inspection.h"

namespace {

const std::vector<std::pair<int, std::string>> kFiles = {
#define LUMISCAN_PAYLOAD_FILE(id, name) {id, name},
#include "multilang/payload/payload_files.def"
#undef LUMISCAN_PAYLOAD_FILE
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::cerr << "usage: " << argv[0] << " DIR STAMP [ORIGIN]\n";
        return 2;
    }
    const std::string dir = argv[1];
    const std::string origin = argc == 4 ? argv[3] : dir;
    int problems = 0;
    for (const auto& [id, name] : kFiles) {
        const std::string path = dir + "/" + name;
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            std::cerr << "payload file " << id << " " << name << ": missing\n";
            ++problems;
            continue;
        }
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (auto problem = lumiscan::payloadProblem(name, bytes); !problem.empty()) {
            std::cerr << "payload file " << id << " " << name << ": " << problem << "\n";
            ++problems;
        }
    }
    if (problems != 0) {
        std::cerr << problems << " of " << kFiles.size() << " payload files from " << origin
                  << " cannot go onto the devices. Replace them, or configure without "
                     "LUMISCAN_PAYLOAD_DIR to embed the files the build makes.\n";
        return 1;
    }
    std::ofstream(argv[2]) << kFiles.size() << " payload files checked\n";
    return 0;
}
