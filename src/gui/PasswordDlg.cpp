#include "gui/PasswordDlg.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "gui/Style.h"

namespace beamlab {

PasswordDlg::PasswordDlg(TextLookup textOf, QWidget* parent)
    : QDialog(parent),
      m_textOf(std::move(textOf)),
      m_label1(new QLabel(this)),
      m_password(new QLineEdit(this)),
      m_okBtn(new QPushButton(this)),
      m_cancelBtn(new QPushButton(this)) {
    setObjectName(QStringLiteral("PasswordDlg"));
    setFixedSize(233, 93);
    setFont(style::arial(11));

    m_label1->setObjectName(QStringLiteral("Label1"));
    m_label1->setFont(style::arial(11, true));
    style::setTextColour(m_label1, Qt::white);
    m_label1->move(50, 9);

    m_password->setObjectName(QStringLiteral("Password"));
    m_password->setFont(style::arial(11, true));
    m_password->setGeometry(8, 27, 217, 21);

    m_okBtn->setObjectName(QStringLiteral("OKBtn"));
    m_okBtn->setGeometry(70, 59, 75, 25);
    m_okBtn->setDefault(true);
    connect(m_okBtn, &QPushButton::clicked, this, &QDialog::accept);

    m_cancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    m_cancelBtn->setGeometry(150, 59, 75, 25);
    m_cancelBtn->setAutoDefault(false);
    connect(m_cancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

QString PasswordDlg::typedText() const {
    return m_password->text();
}

void PasswordDlg::showEvent(QShowEvent* event) {
    FormActivate();
    QDialog::showEvent(event);
}

void PasswordDlg::FormActivate() {
    auto text = [this](TextId id) { return QString::fromStdString(m_textOf(id)); };
    setWindowTitle(text(TextId::PasswordTitle));
    m_label1->setText(text(TextId::PasswordPrompt));
    m_label1->adjustSize();
    m_okBtn->setText(text(TextId::Ok));
    m_cancelBtn->setText(text(TextId::Cancel));
    style::setBackground(this, QColor(0, 80, 80));
    m_password->setFocus();
}

}  // namespace beamlab
