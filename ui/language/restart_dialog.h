// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "multilang/restart_wait.h"
#include "ui/framework/dialog.h"

namespace lumiscan {

// The fixed wait while the box restarts with its new codepage (template
// 141): a worker fills the progress bar in 99 steps of 900 ms, and timer 1
// ends the dialog after 90 seconds; nothing else closes it. languageOutcome
// is 0 when the dialog has returned, whichever of the two finished first.
class RestartDialog final : public ui::Dialog {
public:
    RestartDialog(ui::DialogEnvironment& environment, std::atomic<std::int32_t>& languageOutcome);
    ~RestartDialog() override;

protected:
    bool OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}
    void OnTimer(int timerId) override;

private:
    class BarCourier;

    void cutWorkerLoose();

    std::atomic<std::int32_t>& languageOutcome_;
    std::shared_ptr<BarCourier> courier_;
    std::shared_ptr<RestartWaitLink> link_;
};

}  // namespace lumiscan
