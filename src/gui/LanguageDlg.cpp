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
      m_label1(new QLabel(this)),
      m_bevel1(new QFrame(this)),
      m_comboBox1(new QComboBox(this)),
      m_bitBtn1(new QPushButton(this)),
      m_bitBtn2(new QPushButton(this)) {
    setObjectName(QStringLiteral("LanguageDlg"));
    setWindowTitle(QStringLiteral("Select language"));
    style::setBackground(this, style::kMoneyGreen);
    setFont(style::arial(11));
    // Designed wider, so that the two tables could be edited beside it; shown shrunk to the frame.
    resize(1095, 670);

    m_bevel1->setObjectName(QStringLiteral("Bevel1"));
    m_bevel1->setGeometry(8, 8, 313, 113);
    m_bevel1->setFrameShape(QFrame::Box);
    m_bevel1->setFrameShadow(QFrame::Sunken);

    m_label1->setObjectName(QStringLiteral("Label1"));
    m_label1->setText(QStringLiteral("Please select a language ! "));
    m_label1->setFont(style::arial(16, true));
    m_label1->move(24, 8 + 4);
    m_label1->adjustSize();

    m_comboBox1->setObjectName(QStringLiteral("ComboBox1"));
    m_comboBox1->addItems({QStringLiteral("Magyar"), QStringLiteral("English")});
    m_comboBox1->setCurrentIndex(1);
    m_comboBox1->setEditable(false);
    m_comboBox1->setGeometry(32, 40 + 8, 145, 24);

    m_bitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    m_bitBtn1->setText(QStringLiteral("OK"));
    m_bitBtn1->setGeometry(224, 48, 75, 25);
    m_bitBtn1->setDefault(true);
    m_bitBtn1->setAutoDefault(true);
    connect(m_bitBtn1, &QPushButton::clicked, this, &LanguageDlg::BitBtn1Click);

    m_bitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    m_bitBtn2->setText(QStringLiteral("Cancel"));
    m_bitBtn2->setGeometry(224, 80, 75, 25);
    m_bitBtn2->setAutoDefault(false);
    connect(m_bitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

int LanguageDlg::languageIndex() const {
    return m_comboBox1->currentIndex();
}

void LanguageDlg::BitBtn1Click() {
    m_texts.choose(languageIndex());
    accept();
}

void LanguageDlg::showEvent(QShowEvent* event) {
    FormActivate();
    QDialog::showEvent(event);
}

void LanguageDlg::FormActivate() {
    // The frame plus a margin of 8 pixels on each side.
    setFixedSize(m_bevel1->x() + m_bevel1->width() + 8, m_bevel1->y() + m_bevel1->height() + 8);
}

}  // namespace beamlab
