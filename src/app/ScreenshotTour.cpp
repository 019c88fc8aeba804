// Takes the README's screenshots: starts the program as main() does, on a real display (Xvfb),
// photographs each dialog as it stands on the screen, then answers it as a user would.
// Usage: beamlab-screenshots OUT_DIR
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyleFactory>
#include <QToolButton>
#include <QWindow>
#include <cstdio>
#include <functional>

#include "gui/ListBox.h"
#include "gui/ModalDialogs.h"
#include "gui/ScrollBar.h"
#include "gui/Startup.h"
#include "gui/TickTimer.h"
#include "gui/UpDown.h"
#include "gui/help/HelpDlg.h"

namespace {

using beamlab::MainWindow;

void pause(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

bool save(QWidget& window, const QString& file) {
    pause(400);
    // What the display shows in the window's place, overlapping windows included.
    const QRect r = window.frameGeometry();
    const QPixmap shot = window.screen()->grabWindow(0, r.x(), r.y(), r.width(), r.height());
    const bool ok = shot.save(file);
    std::fprintf(stderr, "%s %s (%dx%d)\n", ok ? "wrote" : "FAILED", qPrintable(file), shot.width(), shot.height());
    return ok;
}

/// Real dialogs, shown without a modal loop of their own: each is photographed, then answered.
class TourDialogs : public beamlab::ModalDialogs {
public:
    explicit TourDialogs(QString outDir) : m_out(std::move(outDir)) {}

    int exec(QDialog& dialog) override {
        dialog.setWindowModality(Qt::ApplicationModal);
        dialog.show();
        dialog.raise();
        const QString name = dialog.objectName();
        if (name == QLatin1String("LanguageDlg")) {
            save(dialog, m_out + QStringLiteral("/language-dialog.png"));
            dialog.findChild<QComboBox*>(QStringLiteral("ComboBox1"))->setCurrentIndex(1);
            dialog.findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click();
        } else if (name == QLatin1String("PasswordDlg")) {
            dialog.findChild<QLineEdit*>(QStringLiteral("Password"))->setText(QStringLiteral("Team-07"));
            save(dialog, m_out + QStringLiteral("/identification-dialog.png"));
            dialog.findChild<QPushButton*>(QStringLiteral("OKBtn"))->click();
        } else {
            dialog.reject();
        }
        return dialog.result();
    }

private:
    QString m_out;
};

void dragTo(beamlab::ScrollBar* bar, int pos) {
    bar->setSliderDown(true);
    bar->setSliderPosition(pos);
    bar->setSliderDown(false);
    bar->endScroll();
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setQuitOnLastWindowClosed(false);
    if (argc < 2) {
        std::fprintf(stderr, "usage: beamlab-screenshots OUT_DIR\n");
        return 2;
    }
    // Absolute: the identification makes the participant's folder the current one.
    const QString out = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    TourDialogs dialogs(out);
    beamlab::MainWindowOptions options;
    options.dialogs = &dialogs;
    options.programFolder = QDir::tempPath().toStdString() + "/beamlab-screenshots";
    QDir().mkpath(QString::fromStdString(options.programFolder));

    const std::unique_ptr<MainWindow> window = beamlab::StartProgram(options);
    if (!window) return 1;
    window->move(0, 0);
    pause(600);  // first activation, identification, then the first field 100 ms later
    const beamlab::MainWindowWidgets& w = window->widgets();

    // A proton beam from the upper left aimed at tumour 1.
    w.ListBox1->setCurrentRow(2);
    emit w.ListBox1->itemIndexClicked(2);
    dragTo(w.ScrollBar3, 130);
    dragTo(w.ScrollBar4, -140);
    dragTo(w.ScrollBar1, 205);
    dragTo(w.ScrollBar2, 180);
    for (int i = 0; i < 5; ++i) w.UpDown2->upButton()->click();
    save(*window, out + QStringLiteral("/room-setup-proton.png"));

    // Some dose: this beam and a 15 MV beam from below, irradiated through the simulation.
    beamlab::Simulation& sim = window->simulation();
    auto irradiate = [&](int minutes) {
        sim.setMinutes(minutes);
        if (sim.bitBtn1Click())
            while (sim.IrradiationRunning) sim.timer2Tick();
        window->syncControls();
    };
    irradiate(8);
    window->LoadStep({1, 225, 225, 100, 15, 150, 2, 0});
    irradiate(4);
    dragTo(w.ScrollBar1, 205);
    dragTo(w.ScrollBar2, 180);
    w.RadioButton2->click();
    save(*window, out + QStringLiteral("/patient-dose-profiles.png"));

    w.SgAprogramhasznlata1->trigger();
    if (beamlab::HelpDlg* help = window->helpDlg()) {
        help->move(window->x() + 300, 40);
        save(*help, out + QStringLiteral("/help-window.png"));
    }
    return 0;
}
