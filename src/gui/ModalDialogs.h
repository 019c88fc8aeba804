#pragma once
#include <QMessageBox>
#include <memory>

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
    QString folderName(QWidget* parent, const FileDialogRequest& request) override;
};

/// The question box `question` shows: Yes (the default) and No, in Qt's installed language.
std::unique_ptr<QMessageBox> QuestionBox(QWidget* parent, const QString& caption, const QString& text);

/// The dialog filter "desc|pattern|desc|pattern" in Qt's form "desc (pattern);;desc (pattern)".
QString QtFileFilter(const QString& tableFilter);

}  // namespace beamlab
