#pragma once

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "ui/main_dialog.h"

namespace lumiscan::ui {

// The main window driving itself, for the lab tests, the benchmark and the
// demo's screenshots: a way to run the real program in a lab namespace and
// read what its window shows, without anyone at the mouse. Never used
// unless LUMISCAN_WINDOW_REPORT is set:
//
//   LUMISCAN_WINDOW_REPORT=FILE   write one JSON line per step to FILE:
//       {"event":"discovered", "rows":[[name, ip, netmask, gateway], ...]}
//           once the first discovery is done, before the window shows;
//       {"event":"shown"} when the window system first asks it to be drawn;
//       {"event":"clicked", "ip":..., "panel":{...}} after each click, with
//           the LAN panel, the four device buttons, the share list and the
//           drive letters as they are then;
//       {"event":"pressed", "button":"Language"} before the button runs;
//       {"event":"top", "template":N} from a "look" step;
//       {"event":"done"} before the program ends on its own.
//   LUMISCAN_WINDOW_STEPS="STEP STEP ..."  one step per interval:
//       an IP address    click the device row with that IP, as a mouse would;
//       language         press the Language button;
//       look             report the template of the dialog on top;
//       cancel           press Escape in the dialog on top of the window.
//   LUMISCAN_WINDOW_STEP_MS=N     time between steps (default 500).
//   LUMISCAN_WINDOW_STAY=1        stay open after the last step; the
//       window then ends as it always does (Exit, close box).
//
// Without STAY the program ends after the last step the way Exit ends it.
// Steps go on while a dialog the steps opened runs over the window.
class DrivenMainDialog final : public MainDialog {
public:
    struct Script {
        std::string reportPath;
        std::vector<std::string> steps;
        std::chrono::milliseconds step{500};
        bool stay = false;
    };

    // Nothing unless LUMISCAN_WINDOW_REPORT is set.
    static std::unique_ptr<DrivenMainDialog> fromEnvironment(DialogEnvironment& environment,
                                                             AppServices& services);

    DrivenMainDialog(DialogEnvironment& environment, AppServices& services, Script script);

    // False when the report file could not be written.
    bool reportWritten() const { return reportOk_; }

protected:
    bool OnInitDialog() override;
    void OnPaintRefresh() override;
    void OnTimer(int timerId) override;

private:
    // Two timers taking turns: a step that opens a modal dialog is still
    // running while the next one is due, and a timer does not fire again
    // inside its own handler.
    static constexpr int kStepTimers[2] = {1, 2};

    void runStep(const std::string& step);

    void writeLine(const std::string& json);
    std::string rowsJson();
    std::string panelJson();

    Script script_;
    std::ofstream report_;
    bool reportOk_ = false;
    bool shown_ = false;
    std::size_t nextStep_ = 0;
};

}  // namespace lumiscan::ui
