#pragma once
#include <QString>

class QDialog;
class QWidget;

namespace beamlab {

/// What a file dialog is asked to show. `filter` is in the text tables' form:
/// "description|pattern|description|pattern".
struct FileDialogRequest {
    QString title;
    QString filter;
    QString folder;         ///< start folder; empty lets the platform choose
    QString proposedName;   ///< file name proposed in the name field
    QString defaultSuffix;  ///< without the dot, e.g. "sug"
    bool confirmOverwrite = false;
};

/// Every modal interaction of the program goes through one of these calls, so that tests can
/// answer them from a script instead of running a modal loop.
class UserDialogs {
public:
    virtual ~UserDialogs() = default;

    /// Shows one of the program's own dialogs modally; returns its result (QDialog::Accepted …).
    virtual int exec(QDialog& dialog) = 0;
    /// A notice with one OK button.
    virtual void notice(QWidget* parent, const QString& caption, const QString& text) = 0;
    /// A question with Yes and No; true for Yes.
    virtual bool question(QWidget* parent, const QString& caption, const QString& text) = 0;
    /// The chosen file, or an empty string when the dialog was cancelled.
    virtual QString openFileName(QWidget* parent, const FileDialogRequest& request) = 0;
    virtual QString saveFileName(QWidget* parent, const FileDialogRequest& request) = 0;
    /// An existing folder (request.folder is where the dialog starts), or "" when cancelled.
    virtual QString folderName(QWidget* parent, const FileDialogRequest& request) = 0;
};

}  // namespace beamlab
