// SPDX-License-Identifier: MIT
#include "ui/framework/qt/ip_address_widget.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QRegularExpressionValidator>

namespace lumiscan::ui::qt {

namespace {
constexpr int kHighestOctet = 255;
}  // namespace

OctetField::OctetField(IpAddressWidget* owner, int index) : QLineEdit(owner), owner_(owner), index_(index) {
    setFrame(false);
    setAlignment(Qt::AlignCenter);
    setMaxLength(3);
    // Pasted text passes here too; typed digits are handled in keyPressEvent.
    setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,3}")), this));
    connect(this, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (text.toInt() > kHighestOctet) {
            setText(QString::number(kHighestOctet));
        }
    });
}

bool OctetField::leaveBackwards() { return QLineEdit::focusNextPrevChild(false); }

bool OctetField::focusNextPrevChild(bool next) {
    if (!next && index_ > 0) {
        owner_->field(0)->setFocus(Qt::BacktabFocusReason);
        return owner_->field(0)->leaveBackwards();
    }
    return QLineEdit::focusNextPrevChild(next);
}

void OctetField::typeDigit(QChar digit) {
    QString current = text();
    int caret = cursorPosition();
    if (hasSelectedText()) {
        caret = selectionStart();
        current.remove(caret, static_cast<int>(selectedText().size()));
    }
    if (current.size() >= 3) {
        return;
    }
    current.insert(caret, digit);
    ++caret;
    if (current.toInt() > kHighestOctet) {
        current = QString::number(kHighestOctet);
        caret = 3;
    }
    setText(current);
    setCursorPosition(caret);
    if (current.size() == 3 && caret == 3 && index_ < 3) {
        owner_->enterField(index_ + 1);
    }
}

void OctetField::keyPressEvent(QKeyEvent* event) {
    const Qt::KeyboardModifiers commandKeys = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    if (event->modifiers() & commandKeys) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    const QString typed = event->text();
    const int key = event->key();
    const bool atStart = cursorPosition() == 0 && !hasSelectedText();
    const bool atEnd = cursorPosition() == text().size() && !hasSelectedText();

    if (typed.size() == 1 && typed[0] >= QLatin1Char('0') && typed[0] <= QLatin1Char('9')) {
        typeDigit(typed[0]);
        return;
    }
    if (typed == QLatin1String(".") || typed == QLatin1String(" ")) {
        // In an empty field the dot belongs to the field just left by its
        // third digit, so "192.168.0.1" types the same either way.
        if (index_ < 3 && !text().isEmpty()) {
            owner_->enterField(index_ + 1);
        }
        return;
    }
    switch (key) {
        case Qt::Key_Backspace:
            if (atStart) {
                if (index_ > 0) {
                    owner_->enterFieldAtEnd(index_ - 1);
                }
                return;
            }
            break;
        case Qt::Key_Left:
            if (atStart && index_ > 0) {
                owner_->enterFieldAtEnd(index_ - 1);
                return;
            }
            break;
        case Qt::Key_Right:
            if (atEnd && index_ < 3) {
                owner_->enterFieldAtStart(index_ + 1);
                return;
            }
            break;
        case Qt::Key_Delete:
        case Qt::Key_Home:
        case Qt::Key_End: break;
        default:
            if (!typed.isEmpty() && typed[0].isPrint()) {
                return;  // letters and signs have no place in an address
            }
            break;
    }
    QLineEdit::keyPressEvent(event);
}

IpAddressWidget::IpAddressWidget(QWidget* parent, bool tabStop) : QFrame(parent) {
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    setFocusPolicy(Qt::NoFocus);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 1, 2, 1);
    layout->setSpacing(0);
    for (int i = 0; i < 4; ++i) {
        if (i > 0) {
            auto* dot = new QLabel(QStringLiteral("."), this);
            dot->setAlignment(Qt::AlignCenter);
            dot->setForegroundRole(QPalette::Text);
            layout->addWidget(dot);
        }
        auto* octet = new OctetField(this, i);
        // The control is one tab stop: Tab leaves it from every field.
        octet->setFocusPolicy(i == 0 && tabStop ? Qt::StrongFocus : Qt::ClickFocus);
        fields_[static_cast<std::size_t>(i)] = octet;
        layout->addWidget(octet, 1);
    }
}

std::array<std::optional<std::uint8_t>, 4> IpAddressWidget::values() const {
    std::array<std::optional<std::uint8_t>, 4> result{};
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        const QString text = fields_[i]->text();
        if (!text.isEmpty()) {
            result[i] = static_cast<std::uint8_t>(std::min(text.toInt(), kHighestOctet));
        }
    }
    return result;
}

void IpAddressWidget::setValues(const std::array<std::uint8_t, 4>& octets) {
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        fields_[i]->setText(QString::number(octets[i]));
    }
}

void IpAddressWidget::clearAll() {
    for (OctetField* octet : fields_) {
        octet->clear();
    }
}

void IpAddressWidget::enterField(int index) {
    OctetField* target = field(index);
    target->setFocus(Qt::OtherFocusReason);
    target->selectAll();
}

void IpAddressWidget::enterFieldAtEnd(int index) {
    OctetField* target = field(index);
    target->setFocus(Qt::OtherFocusReason);
    target->deselect();
    target->setCursorPosition(static_cast<int>(target->text().size()));
}

void IpAddressWidget::enterFieldAtStart(int index) {
    OctetField* target = field(index);
    target->setFocus(Qt::OtherFocusReason);
    target->deselect();
    target->setCursorPosition(0);
}

}  // namespace lumiscan::ui::qt
