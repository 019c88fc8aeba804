#pragma once
// Answers to the program's dialogs from a script, for the window tests.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "gui/UserDialogs.h"

namespace beamlab::test {

/// Answers dialogs from queues and records what was shown. An unexpected dialog fails the test
/// and is cancelled; nothing ever waits for a user.
class ScriptedDialogs : public UserDialogs {
public:
    struct Shown {
        std::string kind;  ///< "dialog", "notice", "question", "open", "save"
        QString name;      ///< object name of a dialog
        QString caption;
        QString text;
    };
    using Answer = std::function<void(QDialog&)>;

    std::deque<Answer> dialogAnswers;
    std::deque<bool> questionAnswers;
    std::deque<QString> fileAnswers;
    std::vector<Shown> shown;
    std::vector<FileDialogRequest> fileRequests;  ///< every file dialog asked for, in order

    int exec(QDialog& dialog) override {
        // As the modal loop would: modal, shown (its activation runs), answered, closed.
        dialog.setWindowModality(Qt::ApplicationModal);
        dialog.setResult(QDialog::Rejected);
        dialog.show();
        shown.push_back({"dialog", dialog.objectName(), dialog.windowTitle(), {}});
        if (dialogAnswers.empty()) {
            ADD_FAILURE() << "unexpected dialog " << dialog.objectName().toStdString();
        } else {
            const Answer answer = dialogAnswers.front();
            dialogAnswers.pop_front();
            answer(dialog);
        }
        if (dialog.isVisible()) dialog.reject();
        return dialog.result();
    }
    void notice(QWidget*, const QString& caption, const QString& text) override {
        shown.push_back({"notice", {}, caption, text});
    }
    bool question(QWidget*, const QString& caption, const QString& text) override {
        shown.push_back({"question", {}, caption, text});
        if (questionAnswers.empty()) {
            ADD_FAILURE() << "unexpected question " << text.toStdString();
            return false;
        }
        const bool yes = questionAnswers.front();
        questionAnswers.pop_front();
        return yes;
    }
    QString openFileName(QWidget*, const FileDialogRequest& r) override { return file("open", r); }
    QString saveFileName(QWidget*, const FileDialogRequest& r) override { return file("save", r); }
    QString folderName(QWidget*, const FileDialogRequest& r) override { return file("folder", r); }

    // --- answers -------------------------------------------------------------------------------
    static Answer click(const char* button) {
        return [button](QDialog& d) {
            QPushButton* b = d.findChild<QPushButton*>(QString::fromLatin1(button));
            ASSERT_NE(b, nullptr) << button;
            b->click();
        };
    }
    static Answer chooseLanguage(int index) {
        return [index](QDialog& d) {
            d.findChild<QComboBox*>(QStringLiteral("LanguageBox"))->setCurrentIndex(index);
            d.findChild<QPushButton*>(QStringLiteral("OkButton"))->click();
        };
    }
    static Answer identifyAs(QString code) {
        return [code](QDialog& d) {
            d.findChild<QLineEdit*>(QStringLiteral("Password"))->setText(code);
            d.findChild<QPushButton*>(QStringLiteral("OkButton"))->click();
        };
    }

private:
    QString file(const char* kind, const FileDialogRequest& r) {
        shown.push_back({kind, {}, r.title, r.folder});
        fileRequests.push_back(r);
        if (fileAnswers.empty()) return {};
        const QString name = fileAnswers.front();
        fileAnswers.pop_front();
        return name;
    }
};

}  // namespace beamlab::test
