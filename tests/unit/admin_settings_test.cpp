// SPDX-License-Identifier: MIT
// The administrator login read from lumiscan.conf in the configuration
// folder, and the rule that a password in a file other users can read is
// not used.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "platform/linux/admin_settings.h"

using lumiscan::platform::AdminCredentials;
using lumiscan::platform::loadAdminCredentials;

namespace {

// A configuration home of its own under /tmp, named by XDG_CONFIG_HOME for
// the test's lifetime.
struct ConfigHome {
    std::string dir;
    std::optional<std::string> saved;
    ConfigHome() {
        char name[] = "/tmp/lumiscan-admin-settings-XXXXXX";
        dir = ::mkdtemp(name) ? name : "";
        if (const char* old = std::getenv("XDG_CONFIG_HOME")) saved = old;
        ::setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
        std::filesystem::create_directories(dir + "/lumiscan");
    }
    ~ConfigHome() {
        if (saved) ::setenv("XDG_CONFIG_HOME", saved->c_str(), 1);
        else ::unsetenv("XDG_CONFIG_HOME");
        std::filesystem::remove_all(dir);
    }
    [[nodiscard]] std::string file() const { return dir + "/lumiscan/lumiscan.conf"; }
    void write(const std::string& text, mode_t mode) const {
        { std::ofstream(file(), std::ios::trunc) << text; }
        ::chmod(file().c_str(), mode);
    }
};

}  // namespace

TEST(AdminSettings, NoFileGivesTheFactoryLogin) {
    ConfigHome home;
    ASSERT_FALSE(home.dir.empty());
    std::ostringstream warnings;
    const AdminCredentials got = loadAdminCredentials(warnings);
    EXPECT_EQ(got.user, "admin");
    EXPECT_EQ(got.password, "");
    EXPECT_EQ(warnings.str(), "");
}

TEST(AdminSettings, APasswordIsUsedOnlyFromAFileNoOtherUserCanRead) {
    const std::string text = "# site login\nadmin-user = root\nadmin-password = s3cret\n";
    struct Case {
        mode_t mode;
        const char* password;  // what is used
        bool warned;
    } cases[] =
        {
            {0600, "s3cret", false}, {0400, "s3cret", false}, {0700, "s3cret", false},
            {0640, "", true},        {0604, "", true},        {0644, "", true},
            {0660, "", true},        {0610, "", true},  // any permission bit for group or others counts
            {0601, "", true},
        };
    for (const auto& c : cases) {
        ConfigHome home;
        ASSERT_FALSE(home.dir.empty());
        home.write(text, c.mode);
        std::ostringstream warnings;
        const AdminCredentials got = loadAdminCredentials(warnings);
        EXPECT_EQ(got.user, "root") << std::oct << c.mode << ": the user name is no secret";
        EXPECT_EQ(got.password, c.password) << std::oct << c.mode;
        if (c.warned) {
            EXPECT_NE(warnings.str().find("ignoring admin-password in " + home.file()), std::string::npos)
                << warnings.str();
            EXPECT_NE(warnings.str().find("chmod 600"), std::string::npos) << warnings.str();
            EXPECT_EQ(warnings.str().find("s3cret"), std::string::npos) << "the warning never shows the password";
        } else {
            EXPECT_EQ(warnings.str(), "") << std::oct << c.mode;
        }
    }
}

TEST(AdminSettings, AnEmptyUserKeepsAdminAndAnEmptyPasswordIsAPassword) {
    ConfigHome home;
    ASSERT_FALSE(home.dir.empty());
    home.write("admin-user =\nadmin-password =\n", 0600);
    std::ostringstream warnings;
    const AdminCredentials got = loadAdminCredentials(warnings);
    EXPECT_EQ(got.user, "admin");
    EXPECT_EQ(got.password, "");
    EXPECT_EQ(warnings.str(), "");
}

TEST(AdminSettings, AUserWithoutAPasswordNeedsNoModeRule) {
    ConfigHome home;
    ASSERT_FALSE(home.dir.empty());
    home.write("admin-user = operator\n", 0644);
    std::ostringstream warnings;
    const AdminCredentials got = loadAdminCredentials(warnings);
    EXPECT_EQ(got.user, "operator");
    EXPECT_EQ(got.password, "");
    EXPECT_EQ(warnings.str(), "");
}
