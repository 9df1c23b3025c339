// SPDX-License-Identifier: MIT
#include "ui/language/restart_dialog.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

#include "ui/resources/control_ids.h"
#include "ui/resources/resource_ids.h"

namespace lumiscan {

// The restart worker reaches the bar only from inside the link's lock, and
// every call of a worker's progress bar waits until the user-interface
// thread has run it. Were the worker to make those calls itself, the timer
// (which takes the same lock on the user-interface thread to end the wait)
// could wait for a worker that waits for it. So a courier thread carries
// the calls, and the worker waits for the courier only until the dialog
// cuts it loose; a call the courier still carries then reaches a dialog
// that has ended, where the framework drops it.
class RestartDialog::BarCourier final : public RestartProgressBar {
public:
    explicit BarCourier(std::shared_ptr<ui::WorkerProgressBar> bar)
        : bar_(std::move(bar)), line_(std::make_shared<Line>()) {}

    void setRange(int low, int high) override {
        carry([low, high](ui::WorkerProgressBar& bar) { bar.setRange(low, high); });
    }
    void setStep(int step) override {
        carry([step](ui::WorkerProgressBar& bar) { bar.setStep(step); });
    }
    void stepIt() override {
        carry([](ui::WorkerProgressBar& bar) { bar.stepIt(); });
    }

    // The courier thread's body.
    std::function<void()> deliveries() const {
        return [line = line_, bar = bar_] {
            std::unique_lock lock(line->mutex);
            for (;;) {
                line->changed.wait(lock, [&] { return line->cut || line->pending; });
                if (line->cut) {
                    return;
                }
                Call call = std::move(line->pending);
                line->pending = nullptr;
                lock.unlock();
                call(*bar);
                lock.lock();
                ++line->delivered;
                line->changed.notify_all();
            }
        };
    }

    // From now on no call waits, and none is carried any more.
    void cut() {
        std::lock_guard lock(line_->mutex);
        line_->cut = true;
        line_->changed.notify_all();
    }

private:
    using Call = std::function<void(ui::WorkerProgressBar&)>;

    struct Line {
        std::mutex mutex;
        std::condition_variable changed;
        Call pending;
        std::uint64_t handedOver = 0;
        std::uint64_t delivered = 0;
        bool cut = false;
    };

    // Worker side: hands the call over and waits until it has been run on
    // the user-interface thread or the dialog has cut the line.
    void carry(Call call) {
        std::unique_lock lock(line_->mutex);
        if (line_->cut) {
            return;
        }
        line_->pending = std::move(call);
        const std::uint64_t ticket = ++line_->handedOver;
        line_->changed.notify_all();
        line_->changed.wait(lock, [&] { return line_->cut || line_->delivered >= ticket; });
    }

    std::shared_ptr<ui::WorkerProgressBar> bar_;
    std::shared_ptr<Line> line_;
};

RestartDialog::RestartDialog(ui::DialogEnvironment& environment, std::atomic<std::int32_t>& languageOutcome)
    : Dialog(environment, resources::kRestartDialog), languageOutcome_(languageOutcome) {}

RestartDialog::~RestartDialog() { cutWorkerLoose(); }

bool RestartDialog::OnInitDialog() {
    cutWorkerLoose();  // from an earlier run of this object, if any
    courier_ = std::make_shared<BarCourier>(progressBarForWorker(resources::kRestartProgressBar));
    link_ = std::make_shared<RestartWaitLink>(*courier_, languageOutcome_);
    startWorkerThread(courier_->deliveries());
    // The worker keeps the courier alive: the link only refers to it.
    startWorkerThread(
        [link = link_, courier = courier_, &clock = environment().clock()] { runRestartWorker(link, clock); });
    setTimer(RestartWaitTiming::kTimerId, RestartWaitTiming::kTimerPeriod);
    return true;
}

void RestartDialog::OnTimer(int) {
    // The timer is the only way the wait ends, whatever its id says.
    Dialog::OnCancel();
    killTimer(RestartWaitTiming::kTimerId);
    // The courier first: a worker waiting on it may hold the link's lock,
    // which endWaitFromTimer takes.
    courier_->cut();
    link_->endWaitFromTimer();
}

void RestartDialog::cutWorkerLoose() {
    if (courier_) {
        courier_->cut();
    }
    if (link_) {
        link_->detach();
    }
}

}  // namespace lumiscan
