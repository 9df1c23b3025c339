// SPDX-License-Identifier: MIT
// lumiscan-template-preview ID OUT.png: renders dialog template ID as the
// utility shows it (font, base units, colours) into a PNG, without a screen.
// A plain title strip stands in for the window manager's frame.

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ui/resources/program_colors.h"
#include "ui/resources/program_resources.h"
#include "ui/resources/resource_ids.h"
#include "ui/framework/dialog.h"
#include "ui/framework/paced_clock.h"
#include "ui/framework/qt/dialog_widget.h"
#include "ui/framework/qt/qt_dialog_window.h"
#include "ui/framework/qt/qt_window_system.h"

namespace {

using namespace lumiscan;

// Grabs its own window as soon as it is up, then ends.
class PreviewDialog final : public ui::Dialog {
public:
    PreviewDialog(ui::DialogEnvironment& environment, int templateId, QString output)
        : Dialog(environment, templateId), output_(std::move(output)) {}

    bool saved() const { return saved_; }

protected:
    bool OnInitDialog() override {
        setIcon(resources::kApplicationIcon);
        setTimer(1, std::chrono::milliseconds(50));
        return true;
    }

    void OnTimer(int) override {
        killTimer(1);
        auto* window = dynamic_cast<ui::qt::QtDialogWindow*>(this->window());
        const QImage client = window->widget()->grab().toImage();
        saved_ = framed(client, window->widget()->windowTitle()).save(output_, "PNG");
        endDialog(ui::kIdOk);
    }

private:
    static QImage framed(const QImage& client, const QString& title) {
        constexpr int kBorder = 3;
        constexpr int kTitleHeight = 22;
        QImage image(client.width() + 2 * kBorder, client.height() + kTitleHeight + kBorder, QImage::Format_ARGB32);
        image.fill(QColor(0x3c, 0x3f, 0x44));
        QPainter painter(&image);
        painter.setPen(Qt::white);
        QFont font = painter.font();
        font.setBold(true);
        font.setPixelSize(12);
        painter.setFont(font);
        painter.drawText(QRect(8, 0, image.width() - 16, kTitleHeight), Qt::AlignVCenter | Qt::AlignLeft, title);
        painter.drawImage(kBorder, kTitleHeight, client);
        return image;
    }

    QString output_;
    bool saved_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s TEMPLATE_ID OUTPUT.png\n", argv[0]);
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    ui::qt::QtWindowSystem windows(argc, argv);
    resources::ProgramResources programResources;
    ui::PacedClock clock;
    ui::DialogEnvironment environment(windows, programResources, clock);
    environment.setDialogColors(resources::kProgramDialogColors);

    const int templateId = std::atoi(argv[1]);
    if (programResources.findDialogTemplate(templateId) == nullptr) {
        std::fprintf(stderr, "%s: there is no dialog template %d\n", argv[0], templateId);
        return 2;
    }
    PreviewDialog preview(environment, templateId, QString::fromLocal8Bit(argv[2]));
    preview.doModal();
    if (!preview.saved()) {
        std::fprintf(stderr, "%s: could not write %s\n", argv[0], argv[2]);
        return 1;
    }
    return 0;
}
