// SPDX-License-Identifier: MIT
#include "ui/driver/driven_main_dialog.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "base/display_text.h"
#include "base/parse_ipv4.h"
#include "ui/resources/control_ids.h"
#include "ui/framework/standard_ids.h"

namespace lumiscan::ui {

namespace {

using namespace lumiscan::resources;

// The report holds texts as the window shows them (always UTF-8, so the
// report parses), not the bytes a box sent.
std::string quoted(std::string_view text) {
    std::string out = "\"";
    for (const char ch : displayText(text)) {
        const auto byte = static_cast<unsigned char>(ch);
        if (ch == '"' || ch == '\\') {
            out += '\\';
            out += ch;
        } else if (byte < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            out += escaped;
        } else {
            out += ch;
        }
    }
    return out + "\"";
}

const char* boolean(bool value) { return value ? "true" : "false"; }

constexpr const char* kAwaitPrefix = "await=";

long long millisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

struct NamedButton {
    const char* step;
    const char* name;
    int id;
};

constexpr NamedButton kButtons[] = {
    {"language", "Language", kLanguageButton}, {"apply", "Apply", kApplyButton},
    {"refresh", "Refresh", kRefreshButton},    {"configuration", "Configuration", kConfigurationButton},
    {"connect", "Connect", kConnectButton},    {"disconnect", "Disconnect", kDisconnectButton},
};

std::vector<std::string> wordsOf(const char* text) {
    std::vector<std::string> words;
    std::string word;
    for (const char* p = text; p != nullptr && *p != '\0'; ++p) {
        if (*p == ' ' || *p == ',' || *p == '\t') {
            if (!word.empty()) {
                words.push_back(word);
            }
            word.clear();
        } else {
            word += *p;
        }
    }
    if (!word.empty()) {
        words.push_back(word);
    }
    return words;
}

}  // namespace

std::unique_ptr<DrivenMainDialog> DrivenMainDialog::fromEnvironment(DialogEnvironment& environment,
                                                                    AppServices& services) {
    const char* report = std::getenv("LUMISCAN_WINDOW_REPORT");
    if (report == nullptr || *report == '\0') {
        return nullptr;
    }
    Script script;
    script.reportPath = report;
    script.steps = wordsOf(std::getenv("LUMISCAN_WINDOW_STEPS"));
    if (const char* step = std::getenv("LUMISCAN_WINDOW_STEP_MS"); step != nullptr && std::atoi(step) > 0) {
        script.step = std::chrono::milliseconds(std::atoi(step));
    }
    const char* stay = std::getenv("LUMISCAN_WINDOW_STAY");
    script.stay = stay != nullptr && *stay != '\0' && *stay != '0';
    const char* messages = std::getenv("LUMISCAN_WINDOW_MESSAGES");
    script.showMessages = messages != nullptr && std::strcmp(messages, "show") == 0;
    return std::make_unique<DrivenMainDialog>(environment, services, std::move(script));
}

DrivenMainDialog::DrivenMainDialog(DialogEnvironment& environment, AppServices& services, Script script)
    : MainDialog(environment, services), script_(std::move(script)) {
    report_.open(script_.reportPath, std::ios::out | std::ios::trunc);
    reportOk_ = report_.is_open();
    environment.setModalSeam(&seam_);
}

DrivenMainDialog::~DrivenMainDialog() {
    if (environment().modalSeam() == &seam_) {
        environment().setModalSeam(nullptr);
    }
}

void DrivenMainDialog::ReportingSeam::dialogOpened(Dialog& dialog) {
    if (&dialog == &owner_) {
        return;
    }
    owner_.writeLine("{\"event\":\"opened\",\"template\":" + std::to_string(dialog.templateId()) + "}");
}

std::optional<int> DrivenMainDialog::ReportingSeam::messageBox(const MessageBoxRequest& request) {
    owner_.writeLine("{\"event\":\"message\",\"text\":" + quoted(request.text) +
                     ",\"caption\":" + quoted(request.caption) +
                     ",\"owner\":" + std::to_string(request.owner ? request.owner->templateId() : 0) + "}");
    if (owner_.script_.showMessages) {
        return std::nullopt;
    }
    return kIdOk;
}

void DrivenMainDialog::writeLine(const std::string& json) {
    if (!report_) {
        reportOk_ = false;
        return;
    }
    report_ << json << '\n' << std::flush;
    reportOk_ = reportOk_ && static_cast<bool>(report_);
}

std::string DrivenMainDialog::rowsJson() {
    ListView& devices = listView(kDeviceList);
    std::ostringstream out;
    out << '[';
    for (int row = 0; row < devices.rowCount(); ++row) {
        out << (row ? "," : "") << '[';
        for (int column = 0; column < 4; ++column) {
            out << (column ? "," : "") << quoted(devices.itemText(row, column));
        }
        out << ']';
    }
    out << ']';
    return out.str();
}

std::string DrivenMainDialog::controlsJson() {
    std::ostringstream out;
    out << '[';
    const std::vector<ControlTemplate>& controls = dialogTemplate().controls;
    bool first = true;
    for (std::size_t index = 0; index < controls.size(); ++index) {
        const std::optional<PixelRect> rect = window()->controlRect(index);
        if (!rect) {
            continue;
        }
        out << (first ? "" : ",") << "{\"id\":" << controls[index].id << ",\"text\":" << quoted(controls[index].text)
            << ",\"rect\":[" << rect->x << ',' << rect->y << ',' << rect->width << ',' << rect->height << "]}";
        first = false;
    }
    out << ']';
    return out.str();
}

std::string DrivenMainDialog::panelJson() {
    std::ostringstream out;
    ComboBox& dhcp = comboBox(kReceiveDhcpCombo);
    out << "{\"ip\":" << quoted(ipAddress(kIpControl).text())
        << ",\"netmask\":" << quoted(ipAddress(kNetmaskControl).text())
        << ",\"gateway\":" << quoted(ipAddress(kGatewayControl).text())
        << ",\"dhcp\":" << quoted(dhcp.selectedIndex() < 0 ? std::string() : dhcp.itemText(dhcp.selectedIndex()))
        << ",\"addressControlsEnabled\":" << boolean(ipAddress(kIpControl).isEnabled()) << ",\"buttons\":{";
    const std::pair<const char*, int> buttons[] = {{"Connect", kConnectButton},
                                                   {"Disconnect", kDisconnectButton},
                                                   {"Configuration", kConfigurationButton},
                                                   {"Language", kLanguageButton}};
    bool first = true;
    for (const auto& [name, id] : buttons) {
        out << (first ? "" : ",") << quoted(name) << ':' << boolean(pushButton(id).isEnabled());
        first = false;
    }
    out << "},\"shares\":[";
    ListView& shares = listView(kShareList);
    for (int row = 0; row < shares.rowCount(); ++row) {
        out << (row ? "," : "") << '[' << quoted(shares.itemText(row, 0)) << ',' << quoted(shares.itemText(row, 1))
            << ']';
    }
    out << "],\"driveLetters\":[";
    ComboBox& letters = comboBox(kDriveLetterCombo);
    for (int i = 0; i < letters.count(); ++i) {
        out << (i ? "," : "") << quoted(letters.itemText(i));
    }
    out << "],\"driveLetter\":"
        << quoted(letters.selectedIndex() < 0 ? std::string() : letters.itemText(letters.selectedIndex()))
        << ",\"deviceSelected\":" << boolean(deviceSelected())
        << ",\"selectedIp\":" << quoted(services().state.selectedIp.view()) << '}';
    return out.str();
}

bool DrivenMainDialog::OnInitDialog() {
    const auto start = std::chrono::steady_clock::now();
    const bool focus = MainDialog::OnInitDialog();
    writeLine("{\"event\":\"discovered\",\"ms\":" + std::to_string(millisecondsSince(start)) +
              ",\"rows\":" + rowsJson() + "}");
    setTimer(kStepTimers[0], script_.step);
    return focus;
}

void DrivenMainDialog::OnPaintRefresh() {
    MainDialog::OnPaintRefresh();
    if (!shown_) {
        shown_ = true;
        writeLine("{\"event\":\"shown\",\"controls\":" + controlsJson() + "}");
    }
}

void DrivenMainDialog::OnTimer(int timerId) {
    if (timerId != kStepTimers[0] && timerId != kStepTimers[1]) {
        return;
    }
    killTimer(timerId);
    if (nextStep_ < script_.steps.size()) {
        setTimer(timerId == kStepTimers[0] ? kStepTimers[1] : kStepTimers[0], script_.step);
        const std::string& step = script_.steps[nextStep_];
        if (step.rfind(kAwaitPrefix, 0) == 0) {
            // Looked at again next interval until that dialog is on top.
            Dialog* top = environment().activeModalDialog();
            const int awaited = std::atoi(step.c_str() + std::strlen(kAwaitPrefix));
            if (top != nullptr && top != this && top->templateId() == awaited) {
                ++nextStep_;
            }
            return;
        }
        runStep(script_.steps[nextStep_++]);
        return;
    }
    if (script_.stay) {
        return;
    }
    writeLine("{\"event\":\"done\"}");
    pushButton(kExitButton).click();
}

void DrivenMainDialog::pressButton(const std::string& name, int buttonId) {
    writeLine("{\"event\":\"pressed\",\"button\":" + quoted(name) + "}");
    const auto start = std::chrono::steady_clock::now();
    pushButton(buttonId).click();
    writeLine("{\"event\":\"released\",\"button\":" + quoted(name) + ",\"ms\":" +
              std::to_string(millisecondsSince(start)) + ",\"rows\":" + rowsJson() + ",\"panel\":" + panelJson() + "}");
}

bool DrivenMainDialog::setPanelField(const std::string& step) {
    const std::size_t equals = step.find('=');
    if (equals == std::string::npos) {
        return false;
    }
    const std::string field = step.substr(0, equals);
    const std::string value = step.substr(equals + 1);
    if (field == "share") {
        ListView& shares = listView(kShareList);
        for (int row = 0; row < shares.rowCount(); ++row) {
            if (shares.itemText(row, 0) == value) {
                shares.clickRow(row);
                return true;
            }
        }
        return false;
    }
    if (field == "dhcp") {
        ComboBox& dhcp = comboBox(kReceiveDhcpCombo);
        const int item = dhcp.findExact(value);
        if (item >= 0) {
            dhcp.chooseItem(item);
        }
        return item >= 0;
    }
    const int control = field == "ip"        ? kIpControl
                        : field == "netmask" ? kNetmaskControl
                        : field == "gateway" ? kGatewayControl
                                             : 0;
    std::uint32_t networkOrder = 0;
    if (control == 0 || !parseIpv4(value, &networkOrder)) {
        return false;
    }
    IpAddressControl::Octets octets{};
    std::memcpy(octets.data(), &networkOrder, octets.size());
    ipAddress(control).setOctets(octets);
    return true;
}

void DrivenMainDialog::runStep(const std::string& step) {
    Dialog* top = environment().activeModalDialog();
    for (const NamedButton& button : kButtons) {
        if (step == button.step) {
            pressButton(button.name, button.id);
            return;
        }
    }
    if (step.find('=') != std::string::npos) {
        if (!setPanelField(step)) {
            writeLine("{\"event\":\"unknown step\",\"step\":" + quoted(step) + "}");
        }
        return;
    }
    if (step == "look") {
        writeLine("{\"event\":\"top\",\"template\":" + std::to_string(top ? top->templateId() : 0) + "}");
        return;
    }
    if (step == "cancel" || step == "ok") {
        if (top != nullptr && top != this) {
            top->handleCommand(step == "ok" ? kIdOk : kIdCancel);
        }
        return;
    }
    ListView& devices = listView(kDeviceList);
    int found = -1;
    for (int row = 0; row < devices.rowCount() && found < 0; ++row) {
        if (devices.itemText(row, 1) == step) {
            found = row;
        }
    }
    if (found < 0) {
        writeLine("{\"event\":\"missing\",\"ip\":" + quoted(step) + "}");
        return;
    }
    const auto start = std::chrono::steady_clock::now();
    devices.clickRow(found);
    writeLine("{\"event\":\"clicked\",\"ip\":" + quoted(step) + ",\"ms\":" + std::to_string(millisecondsSince(start)) +
              ",\"panel\":" + panelJson() + "}");
}

}  // namespace lumiscan::ui
