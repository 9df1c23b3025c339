// SPDX-License-Identifier: MIT
// The boxes' 8-bit names drawn in the codepage the user's locale or
// setting picks, through the host's iconv, while the window goes on
// matching and mapping them by the bytes the box sent.

#include <QComboBox>
#include <memory>
#include <sstream>

#include "base/locale_codepage.h"
#include "platform/linux/iconv_code_page_text.h"
#include "tests/gui/qt_gui_backend.h"
#include "tests/gui/window_test_fixture.h"
#include "tests/support/fake_services.h"
#include "ui/window_program.h"

namespace lumiscan::ui::testing {
namespace {

using namespace lumiscan::resources;
using Rows = std::vector<std::vector<std::string>>;
using Items = std::vector<std::string>;

const std::string kBig5Name = "\xA4\xBD\xA5\xCE-NAS";      // "公用-NAS" in Big5
const std::string kBig5Share = "\xB8\xEA\xAE\xC6";         // "資料" in Big5
const std::string kNoBig5Name = "CAF\xC9";                 // ends on a lead byte: no Big5 text
const std::string kUtf8Name = "\xE5\x85\xAC\xE7\x94\xA8";  // "公用" sent as UTF-8

class NameCodepageTest : public WindowTest {
protected:
    NameCodepageTest() { lan = addLocalAddress({198, 18, 1, 2}); }

    std::string shownDevice(MainDialog& window, const std::string& ip) {
        return guiBackend().shownCellText(window, kDeviceList, rowOf(window, ip), 0);
    }

    int lan = 0;
    lumiscan::testing::FakeServices pc{clock, net};
};

TEST_F(NameCodepageTest, ABig5NameShowsAsChineseInTheLocalesCodepageAndIsMappedByItsBytes) {
    pc.locale = "zh_TW.UTF-8";
    std::ostringstream warnings;
    const int codepage = chosenNameCodepage(nullptr, pc, warnings);
    ASSERT_EQ(codepage, 950);
    env.windows.showEightBitTextsIn(EightBitTexts(std::make_shared<platform::IconvCodePageText>(), codepage));

    LanBox& big5 = addBox(lan, {198, 18, 1, 30}, kBig5Name);
    big5.shares = "HDD_1:" + kBig5Share;
    addBox(lan, {198, 18, 1, 31}, kNoBig5Name);
    addBox(lan, {198, 18, 1, 32}, kUtf8Name);
    drives.remote['Y'] = "\\\\" + kBig5Name + "\\" + kBig5Share;
    runWindow([&](MainDialog& window) {
        EXPECT_EQ(shownDevice(window, "198.18.1.30"), "\xE5\x85\xAC\xE7\x94\xA8-NAS");
        EXPECT_EQ(shownDevice(window, "198.18.1.31"), "CAF\u00c9") << "not Big5: each byte as its Latin-1 letter";
        EXPECT_EQ(shownDevice(window, "198.18.1.32"), kUtf8Name) << "UTF-8 is never read as Big5";

        clickDevice(window, "198.18.1.30");
        ListView& shares = window.listView(kShareList);
        EXPECT_EQ(rowsOf(shares, 2), (Rows{{"HDD_1", ""}, {kBig5Share, "Y:"}}))
            << "the cells give back the bytes, and the mapped letter is found by them";
        EXPECT_EQ(guiBackend().shownCellText(window, kShareList, 1, 0), "\xE8\xB3\x87\xE6\x96\x99");  // 資料

        auto& letters = dynamic_cast<QComboBox&>(controlWidget(window, kDriveLetterCombo));
        const int mapped = window.comboBox(kDriveLetterCombo).findExact("Y: \\\\" + kBig5Name + "\\" + kBig5Share);
        ASSERT_GE(mapped, 0);
        EXPECT_EQ(letters.itemText(mapped).toStdString(),
                  "Y: \\\\\xE5\x85\xAC\xE7\x94\xA8-NAS\\\xE8\xB3\x87\xE6\x96\x99");

        shares.selectRow(0);
        ComboBox& combo = window.comboBox(kDriveLetterCombo);
        combo.chooseItem(combo.findExact("G:"));
        env.seam.clearRecords();
        window.pushButton(kConnectButton).click();
        EXPECT_EQ(messages(), (Items{"Confirm/information: Successfully mapped drive."}));
        EXPECT_EQ(drives.calls, (Items{"cancel G:", "add G: \\\\" + kBig5Name + "\\HDD_1 as ''"}));
        EXPECT_EQ(rowsOf(shares, 2), (Rows{{"HDD_1", "G:"}, {kBig5Share, "Y:"}}));
    });
    EXPECT_EQ(warnings.str(), "");
}

// The environment's choice over the settings file's over the locale's; a
// setting that is no number is named and the locale's codepage taken.
TEST_F(NameCodepageTest, TheEnvironmentThenTheSettingsFileThenTheLocaleChooseTheCodepage) {
    struct Case {
        const char* given;
        const char* setting;  // name-codepage in lumiscan.conf, or none
        const char* locale;
        int codepage;
        const char* warning;  // part of the warning, or none
    };
    const Case cases[] = {
        {nullptr, nullptr, "zh_TW.UTF-8", 950, nullptr},
        {nullptr, nullptr, "de_DE.UTF-8", 0, nullptr},
        {nullptr, nullptr, "", 0, nullptr},  // Windows: its ANSI codepage stays
        {nullptr, "932", "zh_TW.UTF-8", 932, nullptr},
        {"", "932", "", 932, nullptr},  // an empty variable is no choice
        {"936", "932", "zh_TW.UTF-8", 936, nullptr},
        {"0", nullptr, "zh_TW.UTF-8", 0, nullptr},  // the plain rule on purpose
        {nullptr, "big5", "ko_KR.UTF-8", 949, "name-codepage in lumiscan.conf 'big5'"},
        {"cp950", "932", "", 0, "LUMISCAN_NAME_CODEPAGE 'cp950'"},
    };
    for (const Case& c : cases) {
        pc.locale = c.locale;
        pc.userSettings.clear();
        if (c.setting != nullptr) pc.userSettings["name-codepage"] = c.setting;
        std::ostringstream warnings;
        const std::string row =
            std::string(c.given ? c.given : "-") + " / " + (c.setting ? c.setting : "-") + " / " + c.locale;
        EXPECT_EQ(chosenNameCodepage(c.given, pc, warnings), c.codepage) << row;
        if (c.warning == nullptr) {
            EXPECT_EQ(warnings.str(), "") << row;
        } else {
            EXPECT_NE(warnings.str().find(c.warning), std::string::npos) << row << ": " << warnings.str();
        }
    }
}

}  // namespace
}  // namespace lumiscan::ui::testing
