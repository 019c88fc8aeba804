#pragma once
#include <memory>

#include "gui/MainWindow.h"

namespace beamlab {

/// The start-up: the window and its simulation are created, the language is asked for, the
/// dialogs are made and the window is shown; its first activation follows from the event loop.
/// Returns no window when the language dialog was not confirmed: the program then ends.
std::unique_ptr<MainWindow> StartProgram(const MainWindowOptions& options);

/// Qt's own texts (standard buttons, file dialogs) in the chosen language, when the system has
/// Qt's translations; English otherwise.
void UseQtTranslations(int languageIndex);

}  // namespace beamlab
