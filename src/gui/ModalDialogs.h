#pragma once
#include "gui/UserDialogs.h"

namespace beamlab {

/// The real dialogs: modal loops, platform message boxes and file dialogs.
class ModalDialogs : public UserDialogs {
public:
    int exec(QDialog& dialog) override;
    void notice(QWidget* parent, const QString& caption, const QString& text) override;
    bool question(QWidget* parent, const QString& caption, const QString& text) override;
    QString openFileName(QWidget* parent, const FileDialogRequest& request) override;
    QString saveFileName(QWidget* parent, const FileDialogRequest& request) override;
};

/// The dialog filter "desc|pattern|desc|pattern" in Qt's form "desc (pattern);;desc (pattern)".
QString QtFileFilter(const QString& tableFilter);

}  // namespace beamlab
