// SPDX-License-Identifier: MIT
#include "ui/framework/qt/qt_dialog_window.h"

#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include "ui/framework/dialog.h"
#include "ui/framework/qt/dialog_button.h"
#include "ui/framework/qt/dialog_font.h"
#include "ui/framework/qt/dialog_palette.h"
#include "ui/framework/qt/dialog_widget.h"
#include "ui/framework/qt/group_frame.h"
#include "ui/framework/qt/ip_address_widget.h"
#include "ui/framework/qt/paint_refresh_watcher.h"
#include "ui/framework/qt/qt_combo_box.h"
#include "ui/framework/qt/qt_edit.h"
#include "ui/framework/qt/qt_ip_address_control.h"
#include "ui/framework/qt/qt_list_view.h"
#include "ui/framework/qt/qt_progress_bar.h"
#include "ui/framework/qt/qt_push_button.h"
#include "ui/framework/qt/qt_static_text.h"
#include "ui/framework/qt/qt_text.h"
#include "ui/framework/qt/report_list_widget.h"

namespace lumiscan::ui::qt {

namespace {

Qt::WindowFlags windowFlagsFor(DialogStyle style) {
    Qt::WindowFlags flags = hasStyle(style, DialogStyle::AppWindow) ? Qt::Window : Qt::Dialog;
    flags |= Qt::CustomizeWindowHint;
    if (hasStyle(style, DialogStyle::Caption)) {
        flags |= Qt::WindowTitleHint;
    }
    if (hasStyle(style, DialogStyle::SystemMenu)) {
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    }
    if (hasStyle(style, DialogStyle::MinimizeBox)) {
        flags |= Qt::WindowMinimizeButtonHint;
    }
    return flags;
}

QPixmap pixmapFromPng(std::span<const unsigned char> png) {
    QPixmap pixmap;
    if (!png.empty()) {
        pixmap.loadFromData(png.data(), static_cast<uint>(png.size()), "PNG");
    }
    return pixmap;
}

// The layouts were drawn for the platform's hinted Arial, which sets a line
// a little narrower than the metric-compatible face does. A one-line label
// that would then just miss its width (and break onto a hidden second line)
// is set a touch tighter instead; a label far too narrow is left alone.
void fitSingleLine(QLabel* label) {
    const QString text = label->text();
    if (text.isEmpty() || text.contains(QLatin1Char('\n'))) {
        return;
    }
    const int available = label->width();
    const int needed = label->fontMetrics().horizontalAdvance(text);
    if (needed <= available) {
        return;
    }
    constexpr qreal kMostTighteningPerLetter = 0.6;
    const qreal perLetter = static_cast<qreal>(needed - available + 1) / static_cast<qreal>(text.size());
    if (perLetter > kMostTighteningPerLetter) {
        return;
    }
    QFont tighter = label->font();
    tighter.setLetterSpacing(QFont::AbsoluteSpacing, -perLetter);
    label->setFont(tighter);
}

QWidget* focusTargetOf(QWidget* widget) {
    if (auto* address = dynamic_cast<IpAddressWidget*>(widget)) {
        return address->field(0);
    }
    return widget;
}

}  // namespace

QtDialogWindow::QtDialogWindow(Dialog& dialog, QWidget* ownerWindow)
    : dialog_(dialog), widget_(new DialogWidget(dialog, ownerWindow, windowFlagsFor(dialog.dialogTemplate().style))) {
    const DialogTemplate& dialogTemplate = dialog.dialogTemplate();
    const QFont font = dialogFont(dialogTemplate.font);
    units_ = dialogUnitsOf(font);

    widget_->setFont(font);
    setCaption(dialogTemplate.caption);
    widget_->setWindowModality(Qt::ApplicationModal);
    if (const auto& colors = dialog.environment().dialogColors()) {
        widget_->setPalette(dialogPalette(*colors));
    }
    widget_->setAutoFillBackground(true);
    const PixelRect client = units_.toPixels(DluRect{0, 0, dialogTemplate.rect.width, dialogTemplate.rect.height});
    widget_->setFixedSize(client.width, client.height);

    for (const ControlTemplate& control : dialogTemplate.controls) {
        buildControl(control);
    }
    // The first control of the template lies on top, as on the platform:
    // group boxes, listed late, stay under the controls they frame.
    for (auto it = created_.rbegin(); it != created_.rend(); ++it) {
        it->second->raise();
    }

    new PaintRefreshWatcher(widget_, [this] { dialog_.handlePaintRefresh(); });
}

QtDialogWindow::~QtDialogWindow() {
    for (auto& [id, timer] : timers_) {
        if (timer) {
            timer->stop();
        }
    }
    controls_.clear();
    delete widget_;
}

void QtDialogWindow::buildControl(const ControlTemplate& control) {
    const PixelRect rect = units_.toPixels(control.rect);
    const bool tabStop = hasStyle(control.style, ControlStyle::TabStop);
    QWidget* made = nullptr;
    std::unique_ptr<Control> api;

    switch (control.controlClass) {
        case ControlClass::PushButton: {
            auto* button = new DialogButton(toQString(control.text), widget_);
            button->setAutoDefault(false);
            if (hasStyle(control.style, ControlStyle::DefaultButton)) {
                button->setDefault(true);
                widget_->setDefaultButton(button);
            }
            button->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
            made = button;
            api = std::make_unique<QtPushButton>(dialog_, control.id, button);
            break;
        }
        case ControlClass::GroupBox: {
            auto* box = new GroupFrame(toQString(control.text), widget_);
            made = box;
            api = std::make_unique<QtStaticText>(dialog_, control.id, box);
            break;
        }
        case ControlClass::Label: {
            auto* label = new QLabel(widget_);
            label->setTextFormat(Qt::PlainText);
            label->setText(toQString(control.text));
            // A left-aligned static text of the platform breaks at words.
            label->setWordWrap(true);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
            label->setFocusPolicy(Qt::NoFocus);
            made = label;
            api = std::make_unique<QtStaticText>(dialog_, control.id, label);
            break;
        }
        case ControlClass::Icon: {
            auto* picture = new QLabel(widget_);
            const QPixmap pixmap = pixmapFromPng(dialog_.environment().resources().findIconPng(control.iconId));
            picture->setPixmap(pixmap);
            picture->setAttribute(Qt::WA_TransparentForMouseEvents);
            picture->setFocusPolicy(Qt::NoFocus);
            made = picture;
            api = std::make_unique<QtStaticText>(dialog_, control.id, picture);
            // An icon control takes the size of its image.
            made->setGeometry(rect.x, rect.y, pixmap.isNull() ? 32 : pixmap.width(),
                              pixmap.isNull() ? 32 : pixmap.height());
            break;
        }
        case ControlClass::Edit: {
            auto* edit = new QLineEdit(widget_);
            edit->setFrame(hasStyle(control.style, ControlStyle::Border));
            if (hasStyle(control.style, ControlStyle::Password)) {
                edit->setEchoMode(QLineEdit::Password);
            }
            edit->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
            made = edit;
            api = std::make_unique<QtEdit>(dialog_, control.id, edit);
            if (!control.text.empty()) {
                edit->setText(toQString(control.text));
            }
            break;
        }
        case ControlClass::ComboBox: {
            auto* combo = new QComboBox(widget_);
            combo->setEditable(false);
            combo->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
            auto comboApi =
                std::make_unique<QtComboBox>(dialog_, control.id, combo, hasStyle(control.style, ControlStyle::Sorted));
            for (const std::string& item : control.items) {
                comboApi->addItem(item);
            }
            comboApi->setSelectedIndex(-1);
            made = combo;
            api = std::move(comboApi);
            break;
        }
        case ControlClass::ListView: {
            auto* list = new ReportListWidget(widget_);
            list->setFrameShape(hasStyle(control.style, ControlStyle::Border) ? QFrame::StyledPanel : QFrame::NoFrame);
            if (hasStyle(control.style, ControlStyle::ShowSelectionAlways)) {
                QPalette palette = list->palette();
                palette.setColor(QPalette::Inactive, QPalette::Highlight,
                                 palette.color(QPalette::Active, QPalette::Highlight));
                palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                                 palette.color(QPalette::Active, QPalette::HighlightedText));
                list->setPalette(palette);
            }
            list->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
            made = list;
            api = std::make_unique<QtListView>(dialog_, control.id, list);
            break;
        }
        case ControlClass::IpAddress: {
            auto* address = new IpAddressWidget(widget_, tabStop);
            made = address;
            api = std::make_unique<QtIpAddressControl>(dialog_, control.id, address);
            break;
        }
        case ControlClass::ProgressBar: {
            auto* bar = new QProgressBar(widget_);
            bar->setFocusPolicy(Qt::NoFocus);
            made = bar;
            api = std::make_unique<QtProgressBar>(dialog_, control.id, bar);
            break;
        }
    }

    if (control.controlClass == ControlClass::ComboBox) {
        // The template's height is that of the open list; the closed field
        // is as high as the font needs.
        auto* combo = static_cast<QComboBox*>(made);
        const int fieldHeight = combo->sizeHint().height();
        combo->setGeometry(rect.x, rect.y, rect.width, fieldHeight);
        const int rowHeight = std::max(1, combo->fontMetrics().height() + 2);
        combo->setMaxVisibleItems(std::max(1, (rect.height - fieldHeight) / rowHeight));
    } else if (control.controlClass != ControlClass::Icon) {
        made->setGeometry(rect.x, rect.y, rect.width, rect.height);
    }
    if (control.controlClass == ControlClass::Label) {
        fitSingleLine(static_cast<QLabel*>(made));
    }
    if (hasStyle(control.style, ControlStyle::Disabled)) {
        made->setEnabled(false);
    }

    created_.emplace_back(&control, made);
    if (control.id != kNoControlId && byId_.find(control.id) == byId_.end()) {
        byId_[control.id] = api.get();
        widgetsById_[control.id] = made;
    }
    controls_.push_back(std::move(api));
}

Control* QtDialogWindow::findControl(int controlId) {
    auto found = byId_.find(controlId);
    return found != byId_.end() ? found->second : nullptr;
}

QWidget* QtDialogWindow::controlWidget(int controlId) const {
    auto found = widgetsById_.find(controlId);
    return found != widgetsById_.end() ? found->second : nullptr;
}

void QtDialogWindow::focusFirstTabStop() {
    for (const auto& [control, made] : created_) {
        if (hasStyle(control->style, ControlStyle::TabStop) && made->isEnabled() && !made->isHidden()) {
            focusTargetOf(made)->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

void QtDialogWindow::show(bool focusFirst) {
    QWidget* owner = widget_->parentWidget();
    const QRect around = owner != nullptr && owner->isVisible()
                             ? owner->frameGeometry()
                             : (widget_->screen() != nullptr ? widget_->screen()->availableGeometry() : QRect());
    if (around.isValid()) {
        widget_->move(around.center() - QPoint(widget_->width() / 2, widget_->height() / 2));
    }
    widget_->show();
    widget_->raise();
    widget_->activateWindow();
    if (focusFirst) {
        focusFirstTabStop();
    }
}

void QtDialogWindow::runModalLoop() {
    if (endRequested_) {
        return;
    }
    QEventLoop loop;
    loop_ = &loop;
    loop.exec(QEventLoop::DialogExec);
    loop_ = nullptr;
}

void QtDialogWindow::endModalLoop() {
    endRequested_ = true;
    widget_->hide();
    if (loop_ != nullptr) {
        loop_->exit(0);
    }
}

void QtDialogWindow::setTimer(int timerId, std::chrono::milliseconds period) {
    QPointer<QTimer>& slot = timers_[timerId];
    if (!slot) {
        slot = new QTimer(widget_);
        // Never early: a dialog that ends on its timer has waited all of it.
        slot->setTimerType(Qt::PreciseTimer);
        QObject::connect(slot.data(), &QTimer::timeout, widget_, [this, timerId] { dialog_.handleTimer(timerId); });
    }
    slot->start(static_cast<int>(period.count()));
}

void QtDialogWindow::killTimer(int timerId) {
    auto found = timers_.find(timerId);
    if (found == timers_.end()) {
        return;
    }
    if (found->second) {
        found->second->stop();
        // The handler that kills a timer usually runs inside its timeout.
        found->second->deleteLater();
    }
    timers_.erase(found);
}

void QtDialogWindow::setCaption(std::string_view caption) {
    caption_ = std::string(caption);
    // Qt puts the program's name on a window whose title is empty; a title
    // bar the template leaves blank stays blank.
    widget_->setWindowTitle(caption.empty() ? QStringLiteral(" ") : toQString(caption));
}

std::string QtDialogWindow::caption() const { return caption_; }

void QtDialogWindow::setIcon(std::span<const unsigned char> png) {
    const QPixmap pixmap = pixmapFromPng(png);
    if (!pixmap.isNull()) {
        widget_->setWindowIcon(QIcon(pixmap));
    }
}

void QtDialogWindow::minimize() { widget_->showMinimized(); }

bool QtDialogWindow::isMinimized() const { return widget_->isMinimized(); }

std::optional<PixelRect> QtDialogWindow::controlRect(std::size_t templateIndex) const {
    if (templateIndex >= created_.size()) {
        return std::nullopt;
    }
    const QRect rect = created_[templateIndex].second->geometry();
    return PixelRect{rect.x(), rect.y(), rect.width(), rect.height()};
}

}  // namespace lumiscan::ui::qt
