// Takes the README's screenshots: starts the program as main() does, on a real display (Xvfb),
// photographs each dialog as it stands on the screen, then answers it as a user would. The help
// pages' screenshots go to HELP_IMAGES_DIR.
// Usage: beamlab-screenshots OUT_DIR HELP_IMAGES_DIR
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
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QWindow>
#include <cstdio>
#include <filesystem>
#include <functional>

#include "core/app/JuryCode.h"
#include "core/treatment/ProgramFile.h"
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

bool saveRect(QWidget& window, const QRect& r, const QString& file) {
    pause(400);
    // What the display shows in that place, overlapping windows included.
    const QPixmap shot = window.screen()->grabWindow(0, r.x(), r.y(), r.width(), r.height());
    const bool ok = shot.save(file);
    std::fprintf(stderr, "%s %s (%dx%d)\n", ok ? "wrote" : "FAILED", qPrintable(file), shot.width(), shot.height());
    return ok;
}

bool save(QWidget& window, const QString& file) {
    return saveRect(window, window.frameGeometry(), file);
}

/// A part of a widget as it stands on the screen.
bool saveArea(QWidget& widget, const QRect& area, const QString& file) {
    return saveRect(widget, QRect(widget.mapToGlobal(area.topLeft()), area.size()), file);
}

/// Real dialogs, shown without a modal loop of their own: each is photographed, then answered.
class TourDialogs : public beamlab::ModalDialogs {
public:
    explicit TourDialogs(QString outDir) : m_out(std::move(outDir)) {}

    int language = 1;             ///< chosen in the language dialog
    bool photographStart = true;  ///< the language and identification dialogs are photographed
    QString code = QStringLiteral("Team-07");
    QString saveAs;  ///< the name the save dialog answers with

    // Questions are answered Yes and notices only reported: the tour shows none of them.
    bool question(QWidget*, const QString&, const QString& text) override {
        std::fprintf(stderr, "question answered Yes: %s\n", qPrintable(text));
        return true;
    }
    void notice(QWidget*, const QString&, const QString& text) override {
        std::fprintf(stderr, "notice: %s\n", qPrintable(text));
    }
    QString saveFileName(QWidget*, const beamlab::FileDialogRequest&) override { return saveAs; }
    QString folderName(QWidget*, const beamlab::FileDialogRequest&) override { return folder; }
    QString folder;  ///< the folder the folder dialog answers with

    int exec(QDialog& dialog) override {
        dialog.setWindowModality(Qt::ApplicationModal);
        dialog.show();
        dialog.raise();
        const QString name = dialog.objectName();
        if (name == QLatin1String("LanguageDlg")) {
            if (language == 1 && photographStart) save(dialog, m_out + QStringLiteral("/language-dialog.png"));
            dialog.findChild<QComboBox*>(QStringLiteral("LanguageBox"))->setCurrentIndex(language);
            dialog.findChild<QPushButton*>(QStringLiteral("OkButton"))->click();
        } else if (name == QLatin1String("PasswordDlg")) {
            dialog.findChild<QLineEdit*>(QStringLiteral("Password"))->setText(code);
            if (language == 1 && photographStart) save(dialog, m_out + QStringLiteral("/identification-dialog.png"));
            dialog.findChild<QPushButton*>(QStringLiteral("OkButton"))->click();
        } else if (name == QLatin1String("ScoringResultsDlg")) {
            save(dialog, m_out + QStringLiteral("/scoring-table.png"));
            dialog.reject();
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

/// Waits (the real timers running) until the program run has ended.
void waitForRunEnd(MainWindow& window, int limitMs) {
    QElapsedTimer t;
    t.start();
    const beamlab::Simulation& sim = window.simulation();
    while ((sim.program().runActive() || sim.irradiation().IrradiationRunning()) && t.elapsed() < limitMs) pause(100);
}

/// A proton beam from the upper left aimed at tumour 1.
void setUpProtonBeam(MainWindow& window) {
    const beamlab::MainWindowWidgets& w = window.widgets();
    w.beamKindList->setCurrentRow(2);
    emit w.beamKindList->itemIndexClicked(2);
    dragTo(w.energyBar, 130);
    dragTo(w.angleBar, -140);
    dragTo(w.crossXBar, 205);
    dragTo(w.crossYBar, 180);
    for (int i = 0; i < 5; ++i) w.slitUpDown->upButton()->click();
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setQuitOnLastWindowClosed(false);
    if (argc < 3) {
        std::fprintf(stderr, "usage: beamlab-screenshots OUT_DIR HELP_IMAGES_DIR\n");
        return 2;
    }
    // Absolute: the identification makes the participant's folder the current one.
    const QString out = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    const QString helpImages = QDir(QString::fromLocal8Bit(argv[2])).absolutePath();
    TourDialogs dialogs(out);
    beamlab::MainWindowOptions options;
    options.dialogs = &dialogs;
    options.programFolder = QDir::tempPath().toStdString() + "/beamlab-screenshots";
    QDir().mkpath(QString::fromStdString(options.programFolder));

    std::unique_ptr<MainWindow> window = beamlab::StartProgram(options);
    if (!window) return 1;
    window->move(0, 0);
    pause(600);  // first activation, identification, then the first field 100 ms later
    const beamlab::MainWindowWidgets& w = window->widgets();

    setUpProtonBeam(*window);
    save(*window, out + QStringLiteral("/room-setup-proton.png"));
    save(*window, helpImages + QStringLiteral("/window_en.png"));

    // Some dose: this beam and a 15 MV beam from below, irradiated through the simulation.
    beamlab::Simulation& sim = window->simulation();
    auto irradiate = [&](int minutes) {
        sim.setMinutes(minutes);
        if (sim.startIrradiation())
            while (sim.irradiation().IrradiationRunning()) sim.countdownTick();
        window->syncControls();
    };
    irradiate(8);
    window->LoadStep({1, 225, 225, 100, 15, 150, 2, 0});
    irradiate(4);
    dragTo(w.crossXBar, 205);
    dragTo(w.crossYBar, 180);
    w.patientDoseModeButton->click();
    save(*window, out + QStringLiteral("/patient-dose-profiles.png"));

    w.manualHelpAction->trigger();
    if (beamlab::HelpDlg* help = window->helpDlg()) {
        help->move(window->x() + 300, 40);
        save(*help, out + QStringLiteral("/help-window.png"));
        help->hide();
    }
    window->activateWindow();
    pause(600);  // the return from the help window recomputes the set-up field

    // A new patient and a three-step program built with the controls: two beams at tumour 1 from
    // either side and a proton beam from above at tumour 2.
    w.newPatientAction->trigger();
    const beamlab::TProgramStep steps[] = {
        {1, 207, 203, -140, 20, 150, 2, 3}, {2, 281, 159, -90, 15, 120, 2, 2}, {0, 207, 203, 135, 20, 150, 2, 2}};
    for (const beamlab::TProgramStep& s : steps) {
        window->LoadStep(s);
        w.addStepButton->click();
    }
    w.runProgramButton->click();
    pause(1200);  // the first step counting down, the warning sign shown and the controls locked
    save(*window, out + QStringLiteral("/irradiation-running.png"));
    waitForRunEnd(*window, 20000);

    // The evaluation, the histogram of the first organ at risk and the saved evaluation picture.
    w.evaluateButton->click();
    w.evaluationGrid->setCurrentCell(3, 1);
    save(*window, out + QStringLiteral("/data-tab-histogram.png"));
    saveArea(*w.dataPage, QRect(0, 0, 942, 598), helpImages + QStringLiteral("/data_tab_en.png"));
    dialogs.saveAs = out + QStringLiteral("/evaluation.jpg");
    w.saveEvaluationAction->trigger();
    std::fprintf(stderr, "wrote %s\n", qPrintable(dialogs.saveAs));
    window.reset();

    // The jury scores a small competition: the ranking table.
    {
        const std::string folder = options.programFolder;
        if (const beamlab::Result<void> stored =
                beamlab::StoreJuryCode(std::filesystem::path(folder) / beamlab::kSettingsFileName, "Tour-Jury");
            !stored) {
            std::fprintf(stderr, "%s\n", stored.message().c_str());
            return 1;
        }
        const std::filesystem::path root = std::filesystem::path(folder) / "competition";
        const std::pair<const char*, std::vector<beamlab::TProgramStep>> programs[] = {
            {"Team-01",
             {{2, 281, 159, -50, 18, 82, 4, 3},
              {2, 281, 159, -60, 19, 89, 4, 4},
              {2, 207, 203, -40, 15, 131, 4, 3},
              {2, 207, 203, -30, 14, 138, 4, 2},
              {2, 281, 159, -50, 18, 72, 4, 3},
              {2, 207, 203, -170, 15, 137, 4, 1},
              {2, 207, 203, -120, 21, 116, 4, 2},
              {2, 207, 203, -90, 20, 112, 4, 1},
              {2, 207, 203, -140, 20, 123, 4, 2}}},
            {"Team-02", {steps[0], steps[1], steps[2]}},
            {"Team-03", {{1, 207, 203, -140, 20, 150, 2, 6}, {2, 281, 159, -90, 15, 120, 2, 5}}},
            {"Team-04", {{0, 225, 225, 0, 30, 150, 2, 10}}},
        };
        for (const auto& [name, program] : programs) {
            std::filesystem::create_directories(root / name);
            if (const beamlab::Result<void> written = beamlab::WriteProgramFile(root / name / "01.sug", program);
                !written) {
                std::fprintf(stderr, "%s\n", written.message().c_str());
                return 1;
            }
        }
        dialogs.code = QStringLiteral("Tour-Jury");
        dialogs.photographStart = false;
        const std::unique_ptr<MainWindow> jury = beamlab::StartProgram(options);
        if (!jury) return 1;
        jury->move(0, 0);
        pause(600);
        dialogs.folder = QString::fromStdString(root.string());
        jury->widgets().scoreAllAction->trigger();
        QElapsedTimer t;
        t.start();
        while (jury->workProgress() && t.elapsed() < 60000) pause(100);
        dialogs.code = QStringLiteral("Csapat-07");
    }

    // The Hungarian window for the Hungarian help page.
    dialogs.language = 0;
    const std::unique_ptr<MainWindow> hu = beamlab::StartProgram(options);
    if (!hu) return 1;
    hu->move(0, 0);
    pause(600);
    setUpProtonBeam(*hu);
    save(*hu, helpImages + QStringLiteral("/window_hu.png"));
    return 0;
}
