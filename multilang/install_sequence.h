// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "multilang/language_flow_state.h"
#include "protocol/shared_state.h"
#include "base/user_message.h"
#include "protocol/device_transactions.h"
#include "platform/share_problem.h"

namespace lumiscan {

// One file to copy: its payload resource and the name it gets on the box.
struct InstallFile {
    int resourceId = 0;
    std::string targetName;
};

struct InstallPlan {
    std::vector<InstallFile> files;
    std::string codepageText;
};

// Where the plans and the bytes come from, and how one file is written:
// the payload catalogue and the payload transfer in the programs, fakes in
// tests. The writer returns whether the file exists afterwards.
struct InstallServices {
    // False in a build made without the language files: the install then
    // tells the user so and leaves the box alone.
    bool carriesLanguageFiles = true;
    std::function<InstallPlan(int languageIndex, int generation)> planFor;
    std::function<bool(const std::string& resourceType, int resourceId, const std::string& targetPath)>
        writePayloadFile;
    // Why the last write failed, where the platform can tell; unset in
    // tests that do not care.
    std::function<platform::ShareProblem()> lastCopyProblem;
};

// What the loading dialog (or the command line) does while the sequence runs.
class InstallSequenceUi : public UserMessages {
public:
    // The sequence is over: the loading dialog ends (before the failure
    // message is shown, so the message box owns no running timer).
    virtual void endLoading() = 0;
    virtual void fileStarting(int index, int count, const InstallFile& file, const std::string& targetPath) {
        (void)index, (void)count, (void)file, (void)targetPath;
    }
};

struct InstallReport {
    int generation = 0;     // 1 or 2; 0 when the share name was not one the sequence knows
    std::string shareName;  // the last share-name answer; empty when none came
    std::string targetFolder;
    int shareNameQueries = 0;
    int filesWritten = 0;
    int fileCount = 0;
    bool copyFailed = false;
    std::string codepage;            // what set-codepage sent; empty when it was not sent
    bool codepageConfirmed = false;  // the box answered set-codepage (the flow goes on either way)
    bool noLanguageFiles = false;    // this build carries none; nothing was sent
    platform::ShareProblem copyProblem = platform::ShareProblem::None;  // why the failed copy failed
};

inline constexpr std::string_view kNoLanguageFilesMessage =
    "This build of the utility carries no language files, so it cannot install a language.\n"
    "Use a build made with its language files (the default build) to install one.";

// The disk share name to generation and folder: empty or "HDD_a" (any case)
// is generation 1 in "HDD_a\.codepages"; "HDD_1" (any case) is generation 2
// in "<name as the box spelled it>\.systemfile\.codepages". Anything else
// gives generation 0: the sequence does not know where such a box keeps its
// files and copies nothing.
InstallReport targetForShareName(const std::string& shareName);

// The whole install (in a build without language files only
// kNoLanguageFilesMessage, with copyFailed set): command 10 "rw", the share-name query (up to 10
// times), the copies in catalogue order stopping at the first failure,
// then set-codepage, or command 13 "stop" and "Please check hard drives.".
// Files written before a failure stay on the box. Installs
// flow.languageIndex and leaves the report's copyFailed in flow.copyFailed.
// Its commands carry the netmask and gateway of `typed`, as all commands do.
InstallReport runInstallSequence(const SharedState& state, LanguageFlowState& flow, DeviceTransactions& transactions,
                                 const LanPanelTexts& typed, const InstallServices& services, InstallSequenceUi& ui);

// "\\<address>\<folder>\<file>"
std::string payloadTargetPath(const std::string& address, const std::string& folder, const std::string& fileName);

}  // namespace lumiscan
