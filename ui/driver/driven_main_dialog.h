// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "ui/framework/modal_seam.h"
#include "ui/main_dialog.h"

namespace lumiscan::ui {

// The main window driving itself, for the lab tests, the benchmark and the
// demo's screenshots: a way to run the real program in a lab namespace and
// read what its window shows, without anyone at the mouse. Never used
// unless LUMISCAN_WINDOW_REPORT is set:
//
//   LUMISCAN_WINDOW_REPORT=FILE   write one JSON line per step to FILE:
//       {"event":"discovered", "ms":N, "rows":[[name, ip, netmask, gateway],
//           ...]} once the first discovery is done (it took N ms), before
//           the window shows;
//       {"event":"shown", "controls":[{"id":N, "text":..., "rect":[x, y,
//           width, height]}, ...]} when the window system first asks it to
//           be drawn, with where each control of the template lies in the
//           client area (for a test's real pointer and screenshots; empty
//           on a backend that cannot tell);
//       {"event":"clicked", "ip":..., "ms":N, "panel":{...}} after each
//           click (which took N ms), with the LAN panel, the four device
//           buttons, the share list and the drive letters as they are then;
//       {"event":"pressed", "button":NAME} before a button runs, and
//       {"event":"released", "button":NAME, "ms":N, "rows":[...],
//           "panel":{...}} once it has returned;
//       {"event":"opened", "template":N} when a dialog opens over the window;
//       {"event":"message", "text":..., "caption":..., "owner":N} for each
//           message box, which is answered OK at once instead of shown (so
//           a step never waits on one); owner is its dialog's template, 0
//           for none;
//       {"event":"top", "template":N} from a "look" step;
//       {"event":"done"} before the program ends on its own.
//   LUMISCAN_WINDOW_STEPS="STEP STEP ..."  one step per interval:
//       an IP address    click the device row with that IP, as a mouse would;
//       language, apply, refresh, configuration, connect, disconnect
//                        press that button;
//       share=NAME       click the share row of that name (no spaces);
//       dhcp=Enable, dhcp=Disable
//                        choose that item of "Receive DHCP", as a user would;
//       ip=A.B.C.D, netmask=A.B.C.D, gateway=A.B.C.D
//                        put that address in the LAN panel's field;
//       await=N          go on only once the dialog on top of the window
//                        is template N (looked at once per interval);
//       look             report the template of the dialog on top;
//       cancel, ok       press Escape, or Enter, in the dialog on top of the
//                        window.
//   LUMISCAN_WINDOW_STEP_MS=N     time between steps (default 500).
//   LUMISCAN_WINDOW_MESSAGES=show  show each message box for real (still
//       reported), for a test whose pointer answers it;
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
        bool showMessages = false;
    };

    // Nothing unless LUMISCAN_WINDOW_REPORT is set.
    static std::unique_ptr<DrivenMainDialog> fromEnvironment(DialogEnvironment& environment, AppServices& services);

    DrivenMainDialog(DialogEnvironment& environment, AppServices& services, Script script);

    ~DrivenMainDialog() override;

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

    // Reports the dialogs and message boxes of the steps' flows.
    class ReportingSeam final : public ModalSeam {
    public:
        explicit ReportingSeam(DrivenMainDialog& owner) : owner_(owner) {}
        void dialogOpened(Dialog& dialog) override;
        std::optional<int> messageBox(const MessageBoxRequest& request) override;

    private:
        DrivenMainDialog& owner_;
    };

    void runStep(const std::string& step);
    void pressButton(const std::string& name, int buttonId);
    bool setPanelField(const std::string& step);

    void writeLine(const std::string& json);
    std::string rowsJson();
    std::string panelJson();
    std::string controlsJson();

    Script script_;
    ReportingSeam seam_{*this};
    std::ofstream report_;
    bool reportOk_ = false;
    bool shown_ = false;
    std::size_t nextStep_ = 0;
};

}  // namespace lumiscan::ui
