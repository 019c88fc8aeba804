/*
 * Builds a fixed-size dialog with a prompt, one line edit and OK and Cancel buttons at fixed pixel
 * positions, and reads back the typed text. The captions are not set in the constructor. They are
 * fetched through the supplied lookup each time the dialog is shown, so the current language is
 * used then.
 */
#include "gui/PasswordDlg.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "gui/Style.h"

namespace beamlab {

PasswordDlg::PasswordDlg(TextLookup textOf, QWidget* parent)
    : QDialog(parent),
      m_textOf(std::move(textOf)),
      m_prompt(new QLabel(this)),
      m_password(new QLineEdit(this)),
      m_okButton(new QPushButton(this)),
      m_cancelButton(new QPushButton(this)) {
    setObjectName(QStringLiteral("PasswordDlg"));
    setFixedSize(233, 93);
    setFont(style::arial(11));

    m_prompt->setObjectName(QStringLiteral("PromptLabel"));
    m_prompt->setFont(style::arial(11, true));
    style::setTextColour(m_prompt, Qt::white);
    m_prompt->move(50, 9);

    m_password->setObjectName(QStringLiteral("Password"));
    m_password->setFont(style::arial(11, true));
    m_password->setGeometry(8, 27, 217, 21);

    m_okButton->setObjectName(QStringLiteral("OkButton"));
    m_okButton->setGeometry(70, 59, 75, 25);
    // OK is the default button, so Enter accepts; Cancel does not become the default when it gets
    // focus.
    m_okButton->setDefault(true);
    connect(m_okButton, &QPushButton::clicked, this, &QDialog::accept);

    m_cancelButton->setObjectName(QStringLiteral("CancelButton"));
    m_cancelButton->setGeometry(150, 59, 75, 25);
    m_cancelButton->setAutoDefault(false);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

QString PasswordDlg::typedText() const {
    return m_password->text();
}

// The texts are applied before Qt's own show handling, so the first paint already shows them.
void PasswordDlg::showEvent(QShowEvent* event) {
    applyTexts();
    QDialog::showEvent(event);
}

void PasswordDlg::applyTexts() {
    auto text = [this](TextId id) { return QString::fromStdString(m_textOf(id)); };
    setWindowTitle(text(TextId::PasswordTitle));
    m_prompt->setText(text(TextId::PasswordPrompt));
    // The label is resized to the prompt text it received.
    m_prompt->adjustSize();
    m_okButton->setText(text(TextId::Ok));
    m_cancelButton->setText(text(TextId::Cancel));
    style::setBackground(this, QColor(0, 80, 80));
    // The field gets focus each time the dialog is shown, so typing can start at once.
    m_password->setFocus();
}

}  // namespace beamlab
