// SPDX-License-Identifier: MIT
#pragma once

#include <QPushButton>

namespace lumiscan::ui::qt {

// A push button that shows its keyboard focus as the platform's do: a
// dotted rectangle inside its face. The style's own focus outline is drawn
// in the palette's highlight, which on the dialogs' blue is all but unseen.
class DialogButton final : public QPushButton {
public:
    DialogButton(const QString& text, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace lumiscan::ui::qt
