/*
 * Runs the program's start: the language is chosen in a modal dialog, Qt's own translations are
 * installed to match, then the main window's dialogs are built and the window is shown.
 */
#include "gui/Startup.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "gui/LanguageDlg.h"

namespace beamlab {

void UseQtTranslations(int languageIndex) {
    // One translator, owned by the application and found again by its name.
    const QString name = QStringLiteral("BeamLabQtTranslations");
    // Looked up on every call, so repeated calls reuse one translator instead of adding another.
    auto* translator = qApp->findChild<QTranslator*>(name, Qt::FindDirectChildrenOnly);
    if (!translator) {
        translator = new QTranslator(qApp);
        translator->setObjectName(name);
    }
    // Removed first, so a language other than Hungarian, or a failed load, leaves Qt's texts
    // untranslated.
    QCoreApplication::removeTranslator(translator);
    // Without the Debian translations the standard buttons simply stay English.
    if (languageIndex == int(Language::Hungarian) &&
        translator->load(QLocale(QLocale::Hungarian), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
}

std::unique_ptr<MainWindow> StartProgram(const MainWindowOptions& options) {
    auto window = std::make_unique<MainWindow>(options);
    TextTable chosen = window->simulation().texts();
    // The dialog edits a copy of the texts; its choice is applied only if the dialog is accepted.
    LanguageDlg language(chosen);
    // Run through options.dialogs so tests can answer it; any result but Accepted returns no
    // window.
    if (options.dialogs->exec(language) != QDialog::Accepted) return nullptr;
    window->simulation().chooseLanguage(chosen.languageIndex());
    UseQtTranslations(window->simulation().texts().languageIndex());
    // The dialogs are created only after the language has been set.
    window->createDialogs();
    window->show();
    return window;
}

}  // namespace beamlab
