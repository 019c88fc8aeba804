#include <QApplication>
#include <QStyleFactory>

#include "gui/ModalDialogs.h"
#include "gui/Startup.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // Closing the main window ends the program, also while the help window stands beside it.
    QApplication::setQuitOnLastWindowClosed(false);

    beamlab::ModalDialogs dialogs;
    beamlab::MainWindowOptions options;
    options.dialogs = &dialogs;
    const std::unique_ptr<beamlab::MainWindow> window = beamlab::StartProgram(options);
    if (!window) return 0;
    QObject::connect(window.get(), &beamlab::MainWindow::terminateRequested, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    return app.exec();
}
