// SPDX-License-Identifier: MIT
#pragma once

#include <QWidget>

namespace lumiscan::ui::qt {

// A group box drawn like the platform's: an etched frame whose top line runs
// through the middle of the title. Only a frame: it takes no input and the
// controls it surrounds are its siblings, not its children.
class GroupFrame final : public QWidget {
public:
    GroupFrame(const QString& title, QWidget* parent);

    QString title() const { return title_; }
    void setTitle(const QString& title);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString title_;
};

}  // namespace lumiscan::ui::qt
