// SPDX-License-Identifier: MIT
// Writes embedded payload files to SMB shares with WritePayloadFile and the
// real libsmbclient, for the lab test and the benchmark. One client for
// the whole run, as in one install.
//
// Usage: lumiscan-payload-writer [--repeat N] ID=UNC-PATH...
// Prints one JSON line per write:
//   {"pass": 0, "id": 169, "path": "...", "result": true, "copyFailed": false, "seconds": 0.0042}
// and, after the last pass, {"passes": N, "writes": W, "seconds": S}.

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "multilang/payload/payload_catalogue.h"
#include "multilang/payload_transfer.h"
#include "platform/linux/smb_share_files.h"

namespace {

std::string jsonText(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out.push_back('\\');
        out.push_back(c);
    }
    return out + "\"";
}

}  // namespace

int main(int argc, char** argv) {
    int passes = 1;
    std::vector<std::pair<unsigned, std::string>> writes;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--repeat" && i + 1 < argc) {
            passes = std::atoi(argv[++i]);
            continue;
        }
        auto eq = arg.find('=');
        if (eq == std::string::npos || eq == 0) {
            std::cerr << "usage: " << argv[0] << " [--repeat N] ID=UNC-PATH...\n";
            return 2;
        }
        writes.emplace_back(static_cast<unsigned>(std::stoul(arg.substr(0, eq))), arg.substr(eq + 1));
    }
    if (writes.empty() || passes < 1) {
        std::cerr << "usage: " << argv[0] << " [--repeat N] ID=UNC-PATH...\n";
        return 2;
    }

    lumiscan::platform::SmbShareFiles shares;
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    for (int pass = 0; pass < passes; ++pass) {
        for (const auto& [id, path] : writes) {
            const auto begin = Clock::now();
            const bool result =
                lumiscan::WritePayloadFile(lumiscan::PayloadCatalogue::embedded(), shares, "Codepage", id, path);
            const bool copyFailed = !result;
            std::chrono::duration<double> took = Clock::now() - begin;
            std::cout << "{\"pass\": " << pass << ", \"id\": " << id << ", \"path\": " << jsonText(path)
                      << ", \"result\": " << (result ? "true" : "false")
                      << ", \"copyFailed\": " << (copyFailed ? "true" : "false") << ", \"seconds\": " << took.count()
                      << "}\n";
        }
    }
    std::chrono::duration<double> total = Clock::now() - start;
    std::cout << "{\"passes\": " << passes << ", \"writes\": " << passes * static_cast<int>(writes.size())
              << ", \"seconds\": " << total.count() << "}\n";
    return 0;
}
