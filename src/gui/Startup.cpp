#include "gui/Startup.h"

#include "gui/LanguageDlg.h"

namespace beamlab {

std::unique_ptr<MainWindow> StartProgram(const MainWindowOptions& options) {
    auto window = std::make_unique<MainWindow>(options);
    LanguageDlg language(window->simulation().texts);
    if (options.dialogs->exec(language) != QDialog::Accepted) return nullptr;
    window->createDialogs();
    window->show();
    return window;
}

}  // namespace beamlab
