#include "HeadlessGui.h"

#include <cstdio>

namespace beamlab::cli {

HeadlessGui::HeadlessGui() {
    if (QGuiApplication::instance()) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Platform chatter (a missing runtime folder and the like) is not the tool's output.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& msg) {
        if (type == QtCriticalMsg || type == QtFatalMsg) std::fprintf(stderr, "beamlab-eval: %s\n", qPrintable(msg));
    });
    m_app = std::make_unique<QGuiApplication>(m_argc, m_argv);
}

}  // namespace beamlab::cli
