// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <string>

#include "platform/linux/gvfs_share_mounts.h"

using namespace lumiscan;
using lumiscan::platform::GvfsShareMounts;

// Runs only inside the lab, under a session bus of its own, against a
// share that needs a login (tests/lab/test_shares_mapping.py sets it up
// and names the share in the environment); skipped anywhere else.
TEST(GvfsShareMountsInLab, PasswordAnsweredOnceThenRefusedAndMountedWithTheRightOne) {
    const char* host = std::getenv("LUMISCAN_LAB_SMB_HOST");
    const char* shareName = std::getenv("LUMISCAN_LAB_SMB_SHARE");
    const char* user = std::getenv("LUMISCAN_LAB_SMB_USER");
    const char* password = std::getenv("LUMISCAN_LAB_SMB_PASSWORD");
    if (!host || !shareName || !user || !password || !GvfsShareMounts::sessionBusPresent())
        GTEST_SKIP() << "needs the lab's share and a session bus (run by tests/lab/test_shares_mapping.py)";

    GvfsShareMounts mounts;
    const RemoteNameParts share{host, shareName};
    EXPECT_FALSE(mounts.mount(share, user, std::string(password) + "-wrong"));
    // Without the refusal GVfs would ask on and on until the mount's timeout.
    EXPECT_EQ(mounts.passwordQuestionsOfLastMount(), 2);
    EXPECT_FALSE(mounts.isMounted(share));

    EXPECT_TRUE(mounts.mount(share, user, password));
    EXPECT_EQ(mounts.passwordQuestionsOfLastMount(), 1);
    EXPECT_TRUE(mounts.isMounted(share));
    auto place = mounts.mountPlace(share);
    ASSERT_TRUE(place);
    // GVfs writes the names in lower case.
    std::string lowerPlace = *place;
    std::string lowerShare = shareName;
    for (auto* text : {&lowerPlace, &lowerShare})
        for (char& c : *text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_NE(lowerPlace.find(lowerShare), std::string::npos) << *place;

    EXPECT_TRUE(mounts.unmount(share));
    EXPECT_FALSE(mounts.isMounted(share));
    EXPECT_TRUE(mounts.unmount(share)) << "nothing mounted is nothing to refuse";
}
