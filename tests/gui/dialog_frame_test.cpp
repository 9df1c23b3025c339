// SPDX-License-Identifier: MIT
// The window's frame as the template gives it: system menu and close box.
#include <gtest/gtest.h>

#include "tests/gui/probe_dialog.h"
#include "ui/resources/resource_ids.h"

namespace lumiscan::ui::testing {
namespace {

using namespace lumiscan::resources;

TEST(SystemMenu, ADialogWithoutOneHasNeitherTheMenuNorACloseBox) {
    GuiTestEnvironment env;
    ProbeDialog loading(env.environment, kLoadingDialog);
    env.answer(kLoadingDialog, [&](Dialog& open) {
        EXPECT_EQ(open.systemMenu(), nullptr);
        activate(open);
        EXPECT_TRUE(guiBackend().systemMenuItems(open).empty());
        EXPECT_FALSE(guiBackend().hasCloseBox(open));
        open.endDialog(kIdCancel);
    });
    loading.doModal();
}

}  // namespace
}  // namespace lumiscan::ui::testing
