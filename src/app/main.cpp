#include <QApplication>
#include <QLocale>
#include <QStyleFactory>
#include <clocale>
#include <cstdio>
#include <cstring>

#include "core/util/Version.h"
#include "gui/LanguageDlg.h"
#include "gui/ModalDialogs.h"
#include "gui/Startup.h"

namespace {

constexpr const char* kUsage =
    "usage: beamlab [--version | --smoke | --help]\n"
    "  --version  prints the version and ends\n"
    "  --smoke    starts the program off-screen: confirms the language dialog, shows the main\n"
    "             window, declines the identification and ends with 0; writes no file\n";

/// The dialogs of a smoke start: the language is confirmed as offered, the identification is
/// declined, so the program goes through its start-up and ends without touching any folder.
class SmokeDialogs : public beamlab::ModalDialogs {
public:
    int exec(QDialog& dialog) override {
        auto* language = qobject_cast<beamlab::LanguageDlg*>(&dialog);
        if (!language) {
            identificationReached = true;
            return QDialog::Rejected;
        }
        dialog.show();
        QCoreApplication::processEvents();
        languageReached = dialog.isVisible();
        language->acceptChoice();
        return dialog.result();
    }
    void notice(QWidget*, const QString& caption, const QString& text) override {
        std::fprintf(stderr, "beamlab: %s: %s\n", qPrintable(caption), qPrintable(text));
    }
    bool question(QWidget*, const QString&, const QString&) override { return false; }

    bool languageReached = false;
    bool identificationReached = false;
};

}  // namespace

int main(int argc, char** argv) {
    const bool smoke = argc == 2 && std::strcmp(argv[1], "--smoke") == 0;
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("beamlab %s\n", beamlab::ProgramVersion());
        return 0;
    }
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc > 1 && !smoke) {
        std::fprintf(stderr, "beamlab: unknown argument '%s'\n%s", argv[1], kUsage);
        return 2;
    }
    if (smoke && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication app(argc, argv);
    // Names the user's data folder (~/.local/share/BeamLab) used when the program's is read-only.
    QCoreApplication::setApplicationName(QStringLiteral("BeamLab"));
    // QApplication takes the user's locale (a decimal comma in Hungarian); the program's numbers
    // are written, read and shown with a decimal point.
    std::setlocale(LC_NUMERIC, "C");
    QLocale::setDefault(QLocale::c());
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // Closing the main window ends the program, also while the help window stands beside it.
    QApplication::setQuitOnLastWindowClosed(false);

    beamlab::ModalDialogs modalDialogs;
    SmokeDialogs smokeDialogs;
    beamlab::MainWindowOptions options;
    options.dialogs = smoke ? &smokeDialogs : &modalDialogs;
    const std::unique_ptr<beamlab::MainWindow> window = beamlab::StartProgram(options);
    if (!window) {
        if (!smoke) return 0;
        std::fprintf(stderr, "beamlab --smoke: the language dialog was %s\n",
                     smokeDialogs.languageReached ? "not confirmed" : "not shown");
        return 1;
    }
    const bool shown = window->isVisible();
    QObject::connect(window.get(), &beamlab::MainWindow::terminateRequested, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    const int status = app.exec();
    if (!smoke) return status;
    if (!shown || !smokeDialogs.identificationReached) {
        std::fprintf(stderr, "beamlab --smoke: the main window %s\n",
                     shown ? "never asked for the identification" : "was not shown");
        return 1;
    }
    std::printf("beamlab --smoke: language dialog, main window and identification reached on the '%s' platform\n",
                qPrintable(QGuiApplication::platformName()));
    return status;
}
