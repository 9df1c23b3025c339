// SPDX-License-Identifier: MIT
#include "ui/framework/qt/qt_combo_box.h"

#include <QByteArray>
#include <QVariant>

#include "ui/framework/qt/qt_text.h"

namespace lumiscan::ui::qt {

QtComboBox::QtComboBox(Dialog& dialog, int id, QComboBox* combo, bool sorted)
    : QtControl(dialog, id, combo), combo_(combo), sorted_(sorted) {
    // activated, not currentIndexChanged: only the user's own choice is a
    // selection change, never the program's setSelectedIndex or a refill.
    QObject::connect(combo_, &QComboBox::activated, [this](int) { notify(ControlEvent::SelectionChanged); });
}

namespace {
// Each item keeps the bytes it was given beside the text it shows: a box's
// 8-bit name shows as Latin-1 but must come back as the box sent it.
constexpr int kItemBytesRole = Qt::UserRole;
}  // namespace

std::string QtComboBox::text() const { return itemText(combo_->currentIndex()); }

void QtComboBox::setText(std::string_view text) {
    // A drop-down list has no text of its own: it selects the matching item.
    combo_->setCurrentIndex(findExact(text));
}

int QtComboBox::addItem(std::string_view text) {
    const QString item = toQString(text);
    int at = combo_->count();
    if (sorted_) {
        for (int i = 0; i < combo_->count(); ++i) {
            if (QString::compare(item, combo_->itemText(i), Qt::CaseInsensitive) < 0) {
                at = i;
                break;
            }
        }
    }
    const int selected = combo_->currentIndex();
    combo_->insertItem(at, item, QByteArray(text.data(), static_cast<qsizetype>(text.size())));
    // Inserting into an empty combo selects the item; the platform's does not.
    if (selected < 0) {
        combo_->setCurrentIndex(-1);
    }
    return at;
}

void QtComboBox::removeItem(int index) { combo_->removeItem(index); }

void QtComboBox::clear() { combo_->clear(); }

int QtComboBox::count() const { return combo_->count(); }

std::string QtComboBox::itemText(int index) const {
    if (index < 0 || index >= combo_->count()) {
        return {};
    }
    return combo_->itemData(index, kItemBytesRole).toByteArray().toStdString();
}

int QtComboBox::findExact(std::string_view text) const {
    // Letter case aside, the same name: a UTF-8 name and a box's 8-bit name
    // that merely look alike are two names.
    const QString wanted = toQString(text);
    const bool wantedIsUtf8 = isWellFormedUtf8(text);
    for (int i = 0; i < combo_->count(); ++i) {
        if (isWellFormedUtf8(itemText(i)) == wantedIsUtf8 &&
            QString::compare(wanted, combo_->itemText(i), Qt::CaseInsensitive) == 0) {
            return i;
        }
    }
    return -1;
}

int QtComboBox::selectedIndex() const { return combo_->currentIndex(); }

void QtComboBox::setSelectedIndex(int index) {
    combo_->setCurrentIndex(index >= 0 && index < combo_->count() ? index : -1);
}

void QtComboBox::chooseItem(int index) {
    if (index < 0 || index >= combo_->count()) {
        return;
    }
    combo_->setCurrentIndex(index);
    notify(ControlEvent::SelectionChanged);
}

}  // namespace lumiscan::ui::qt
