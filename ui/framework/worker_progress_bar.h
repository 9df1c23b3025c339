// SPDX-License-Identifier: MIT
#pragma once

#include <memory>

#include "ui/framework/ui_thread_invoker.h"

namespace lumiscan::ui {

class ProgressBar;

// What a worker thread holds instead of the progress bar itself: every call
// is carried out on the user-interface thread and waited for, and once the
// dialog has ended (or its window is gone) the calls do nothing, so a worker
// that outlives its dialog can never touch it.
class WorkerProgressBar {
public:
    // The dialog's side: cleared on the user-interface thread when the dialog
    // ends, checked there before each call reaches the control.
    struct Liveness {
        bool alive = true;
    };

    WorkerProgressBar(std::shared_ptr<UiThreadInvoker> invoker, std::shared_ptr<Liveness> liveness,
                      ProgressBar* target);

    // Each returns false when the call did not reach the control.
    bool setRange(int low, int high);
    bool setStep(int step);
    bool stepIt();
    bool setPosition(int position);
    // -1 once the control is gone.
    int position();

private:
    template <class Call>
    bool onControl(Call call);

    std::shared_ptr<UiThreadInvoker> invoker_;
    std::shared_ptr<Liveness> liveness_;
    ProgressBar* target_;
};

}  // namespace lumiscan::ui
