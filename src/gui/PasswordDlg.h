#pragma once
#include <QDialog>
#include <functional>
#include <string>

#include "core/data/TextId.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace beamlab {

/// The identification dialog: the participant types a code (or the jury its code).
class PasswordDlg : public QDialog {
    Q_OBJECT
public:
    using TextLookup = std::function<std::string(TextId)>;

    explicit PasswordDlg(TextLookup textOf, QWidget* parent = nullptr);

    /// The text exactly as typed.
    QString typedText() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void applyTexts();

    TextLookup m_textOf;
    QLabel* m_prompt;
    QLineEdit* m_password;
    QPushButton* m_okButton;
    QPushButton* m_cancelButton;
};

}  // namespace beamlab
