/*
 * Builds the start-up language dialog by hand at fixed positions, with the dialog as every child's
 * parent. OK stores the chosen index in the shared text table before closing with Accepted, Cancel
 * rejects without touching the table, and each show fixes the dialog to the frame's size.
 */
#include "gui/LanguageDlg.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include "core/data/TextTable.h"
#include "gui/Style.h"

namespace beamlab {

LanguageDlg::LanguageDlg(TextTable& texts, QWidget* parent)
    : QDialog(parent),
      m_texts(texts),
      m_prompt(new QLabel(this)),
      m_frame(new QFrame(this)),
      m_languageBox(new QComboBox(this)),
      m_okButton(new QPushButton(this)),
      m_cancelButton(new QPushButton(this)) {
    setObjectName(QStringLiteral("LanguageDlg"));
    setWindowTitle(QStringLiteral("Select language"));
    style::setBackground(this, style::kMoneyGreen);
    setFont(style::arial(11));
    // Designed wider, so that the two tables could be edited beside it; shown shrunk to the frame.
    resize(1095, 670);

    m_frame->setObjectName(QStringLiteral("Frame"));
    m_frame->setGeometry(8, 8, 313, 113);
    m_frame->setFrameShape(QFrame::Box);
    m_frame->setFrameShadow(QFrame::Sunken);

    m_prompt->setObjectName(QStringLiteral("Prompt"));
    m_prompt->setText(QStringLiteral("Please select a language ! "));
    m_prompt->setFont(style::arial(16, true));
    m_prompt->move(24, 8 + 4);
    m_prompt->adjustSize();

    m_languageBox->setObjectName(QStringLiteral("LanguageBox"));
    m_languageBox->addItems({QStringLiteral("Magyar"), QStringLiteral("English")});
    // Index 1 is "English", so that is the preselected choice.
    m_languageBox->setCurrentIndex(1);
    m_languageBox->setEditable(false);
    m_languageBox->setGeometry(32, 40 + 8, 145, 24);

    m_okButton->setObjectName(QStringLiteral("OkButton"));
    m_okButton->setText(QStringLiteral("OK"));
    m_okButton->setGeometry(224, 48, 75, 25);
    // As default button, OK is what Return presses; Cancel is made no auto-default, so taking the
    // focus does not give it that role.
    m_okButton->setDefault(true);
    m_okButton->setAutoDefault(true);
    connect(m_okButton, &QPushButton::clicked, this, &LanguageDlg::acceptChoice);

    m_cancelButton->setObjectName(QStringLiteral("CancelButton"));
    m_cancelButton->setText(QStringLiteral("Cancel"));
    m_cancelButton->setGeometry(224, 80, 75, 25);
    m_cancelButton->setAutoDefault(false);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

int LanguageDlg::languageIndex() const {
    return m_languageBox->currentIndex();
}

void LanguageDlg::acceptChoice() {
    // The table is switched before accept(), so the caller finds the chosen texts loaded as soon
    // as exec() returns.
    m_texts.choose(languageIndex());
    accept();
}

void LanguageDlg::showEvent(QShowEvent* event) {
    // Fixed before the base show, so the dialog first appears at its final size.
    fitToFrame();
    QDialog::showEvent(event);
}

void LanguageDlg::fitToFrame() {
    // The frame plus a margin of 8 pixels on each side.
    setFixedSize(m_frame->x() + m_frame->width() + 8, m_frame->y() + m_frame->height() + 8);
}

}  // namespace beamlab
