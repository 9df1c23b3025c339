// SPDX-License-Identifier: MIT
#include "multilang/install_sequence.h"

#include "base/ignoring_case.h"

#include "shares/share_problem_text.h"

namespace lumiscan {

namespace {

constexpr int kShareNameTries = 10;

bool knownShareName(std::string_view name) {
    return equalIgnoringCase(name, "HDD_1") || equalIgnoringCase(name, "HDD_a");
}

}  // namespace

std::string payloadTargetPath(const std::string& address, const std::string& folder, const std::string& fileName) {
    return "\\\\" + address + "\\" + folder + "\\" + fileName;
}

InstallReport targetForShareName(const std::string& shareName) {
    InstallReport report;
    if (shareName.empty() || equalIgnoringCase(shareName, "HDD_a")) {
        report.generation = 1;
        report.targetFolder = "HDD_a\\.codepages";
    } else if (equalIgnoringCase(shareName, "HDD_1")) {
        report.generation = 2;
        report.targetFolder = shareName + "\\.systemfile\\.codepages";
    }
    return report;
}

InstallReport runInstallSequence(const SharedState& state, LanguageFlowState& flow, DeviceTransactions& transactions,
                                 const LanPanelTexts& typed, const InstallServices& services, InstallSequenceUi& ui) {
    if (!services.carriesLanguageFiles) {
        InstallReport report;
        report.noLanguageFiles = true;
        report.copyFailed = true;
        flow.copyFailed = true;
        ui.endLoading();
        ui.showMessage(kNoLanguageFilesMessage, {}, MessageIcon::Exclamation);
        return report;
    }
    transactions.command10("rw", typed);

    int queries = 0;
    ShareNameText shareName;
    for (int i = 0; i < kShareNameTries; ++i) {
        shareName = transactions.shareNameQuery().value_or(ShareNameText{});
        ++queries;
        if (knownShareName(shareName.view())) break;
    }

    InstallReport report = targetForShareName(shareName.str());
    report.shareName = shareName.str();
    report.shareNameQueries = queries;

    bool failed = report.generation == 0;
    if (!failed) {
        InstallPlan plan = services.planFor(flow.languageIndex, report.generation);
        report.fileCount = static_cast<int>(plan.files.size());
        const std::string address = state.selectedAddress.str();
        for (std::size_t i = 0; i < plan.files.size(); ++i) {
            const auto& file = plan.files[i];
            const std::string path = payloadTargetPath(address, report.targetFolder, file.targetName);
            ui.fileStarting(static_cast<int>(i), report.fileCount, file, path);
            if (!services.writePayloadFile("Codepage", file.resourceId, path)) {
                failed = true;
                if (services.lastCopyProblem) report.copyProblem = services.lastCopyProblem();
                break;
            }
            ++report.filesWritten;
        }
        if (!failed) {
            const CodepageText codepage(plan.codepageText);
            report.codepage = codepage.str();
            report.codepageConfirmed = transactions.setCodepage(codepage, typed) != 0;
        }
    }

    // A box whose share name the sequence does not know has had nothing
    // copied; it gets the same ending as a failed copy so the user hears of it.
    flow.copyFailed = failed;
    report.copyFailed = failed;
    ui.endLoading();
    if (failed) {
        transactions.command13("stop", typed);
        // The platform may know more than the drives: a box that is off, a
        // read-only share, a PC whose SMB client refused the box.
        const std::string share =
            "\\\\" + state.selectedAddress.str() + "\\" + report.targetFolder.substr(0, report.targetFolder.find('\\'));
        const std::string why = shareProblemText(report.copyProblem, share);
        ui.showMessage(why.empty() ? "Please check hard drives." : "Please check hard drives.\n" + why, {},
                       MessageIcon::None);
    }
    return report;
}

}  // namespace lumiscan
