/*
 * Answers the UserDialogs requests with real modal Qt windows: each call blocks in the dialog's
 * own loop and returns the user's answer. Warnings and Yes/No questions use QMessageBox. Opening
 * and saving files share one QFileDialog setup, driven by a FileDialogRequest whose pipe-separated
 * filter table is first turned into Qt's filter string. Folders are chosen with the static
 * directory picker.
 */
#include "gui/ModalDialogs.h"

#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QStringList>

namespace beamlab {

int ModalDialogs::exec(QDialog& dialog) {
    return dialog.exec();
}

void ModalDialogs::notice(QWidget* parent, const QString& caption, const QString& text) {
    // The warning offers only OK, and its result is ignored.
    QMessageBox box(QMessageBox::Warning, caption, text, QMessageBox::Ok, parent);
    box.exec();
}

std::unique_ptr<QMessageBox> QuestionBox(QWidget* parent, const QString& caption, const QString& text) {
    auto box =
        std::make_unique<QMessageBox>(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No, parent);
    // Yes is the default button, so Enter confirms.
    box->setDefaultButton(QMessageBox::Yes);
    return box;
}

bool ModalDialogs::question(QWidget* parent, const QString& caption, const QString& text) {
    // Any close of the box other than Yes, including No, counts as false.
    return QuestionBox(parent, caption, text)->exec() == QMessageBox::Yes;
}

QString QtFileFilter(const QString& tableFilter) {
    const QStringList parts = tableFilter.split(QLatin1Char('|'));
    QStringList filters;
    // Entries are taken in pairs; a trailing description without a pattern is dropped. Example:
    // "Programs|*.prg;*.txt" becomes "Programs (*.prg *.txt)".
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        // The descriptions already name their pattern ("Image files (*.jpg)").
        const QString desc = parts[i].trimmed();
        const QString pattern = QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' '));
        filters << (desc.contains(QLatin1Char('(')) ? desc : desc + QStringLiteral(" (") + pattern + QLatin1Char(')'));
    }
    return filters.join(QStringLiteral(";;"));
}

namespace {

QString runFileDialog(QWidget* parent, const FileDialogRequest& r, QFileDialog::AcceptMode mode) {
    QFileDialog dialog(parent, r.title, r.folder, QtFileFilter(r.filter));
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setDefaultSuffix(r.defaultSuffix);
    // Qt's overwrite prompt appears only when the request asks for confirmation.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !r.confirmOverwrite);
    if (!r.proposedName.isEmpty()) dialog.selectFile(r.proposedName);
    // Cancelling returns an empty string, which the callers treat as no file chosen.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().constFirst();
}

}  // namespace

QString ModalDialogs::openFileName(QWidget* parent, const FileDialogRequest& request) {
    return runFileDialog(parent, request, QFileDialog::AcceptOpen);
}

QString ModalDialogs::saveFileName(QWidget* parent, const FileDialogRequest& request) {
    return runFileDialog(parent, request, QFileDialog::AcceptSave);
}

QString ModalDialogs::folderName(QWidget* parent, const FileDialogRequest& request) {
    return QFileDialog::getExistingDirectory(parent, request.title, request.folder);
}

}  // namespace beamlab
