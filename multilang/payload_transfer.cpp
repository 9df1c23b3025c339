// SPDX-License-Identifier: MIT
#include "multilang/payload_transfer.h"

#include "base/bounded_text.h"

namespace lumiscan {

namespace {
constexpr int kConnectionRequests = 6;
}  // namespace

bool WritePayloadFile(const PayloadCatalogue& catalogue, platform::ShareFiles& shares, std::string_view resourceType,
                      unsigned resourceId, std::string_view targetPath) {
    const PayloadResource* payload = catalogue.find(resourceType, resourceId);
    if (payload == nullptr) {
        // Nothing to write: the file would be written from a failed lookup.
        return false;
    }

    // The connection request names the file's own path, in a buffer of
    // 256 characters; an existing connection makes its outcome moot, so
    // only the existence test below decides.
    const BoundedText<255> remoteName(targetPath);
    for (int request = 0; request < kConnectionRequests; ++request) {
        if (shares.connect(remoteName.view(), "", "")) break;
    }

    // A file that exists but did not take all its bytes (a full share, a
    // connection lost mid-write) would be loaded by the box as a broken
    // module: that is a failed copy, not a success.
    const bool complete = shares.writeWholeFile(targetPath, payload->bytes);

    return shares.exists(targetPath) && complete;
}

InstallServices embeddedInstallServices(platform::ShareFiles& shareFiles) {
    InstallServices install;
    install.carriesLanguageFiles = PayloadCatalogue::carriesFiles();
    install.planFor = [](int languageIndex, int generation) {
        InstallPlan plan;
        for (const auto& entry : PayloadCatalogue::installList(languageIndex, generation)) {
            plan.files.push_back({entry.resourceId, std::string(entry.fileName)});
        }
        plan.codepageText = std::string(PayloadCatalogue::codepageText(languageIndex));
        return plan;
    };
    install.writePayloadFile = [&shareFiles](const std::string& type, int id, const std::string& path) {
        return WritePayloadFile(PayloadCatalogue::embedded(), shareFiles, type, static_cast<unsigned>(id), path);
    };
    install.lastCopyProblem = [&shareFiles] { return shareFiles.lastProblem(); };
    return install;
}

}  // namespace lumiscan
