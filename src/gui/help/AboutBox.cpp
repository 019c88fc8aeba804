/*
 * Shows the About dialog: a fixed-size box with a teal panel holding an icon, bold coloured labels
 * and an OK button. The constructor only builds and places the widgets. Texts, title and icon are
 * set by applyTexts, which runs on each show and again whenever the box becomes active, so a
 * changed language appears at the next showing. Texts come from a lookup function, so a TextTable
 * or any other source can supply them.
 */
#include "gui/help/AboutBox.h"

#include <QApplication>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QPushButton>

#include "core/data/TextTable.h"
#include "gui/help/HelpResources.h"

namespace beamlab {
namespace {

const QColor kTeal(0, 128, 128);
const QColor kMoneyGreen(192, 220, 192);

QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

}  // namespace

AboutBox::AboutBox(const TextTable& texts, QWidget* parent)
    : AboutBox([&texts](TextId id) { return texts.textOf(id); }, parent) {}

AboutBox::AboutBox(TextLookup textOf, QWidget* parent) : QDialog(parent), m_textOf(std::move(textOf)) {
    // Registers the help pictures before the fallback icon can be loaded from resources.
    initHelpResources();
    setObjectName(QStringLiteral("AboutBox"));
    setModal(true);
    setFixedSize(378, 253);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kMoneyGreen);
    setPalette(pal);
    setAutoFillBackground(true);

    // A box frame drawn sunken gives the groove of a raised inner and a lowered outer bevel.
    m_panel = new QFrame(this);
    m_panel->setObjectName(QStringLiteral("Panel"));
    m_panel->setGeometry(8, 8, 361, 209);
    m_panel->setFrameStyle(QFrame::Box | QFrame::Sunken);
    m_panel->setPalette(QPalette(kTeal));
    m_panel->setAutoFillBackground(true);

    m_programIcon = new QLabel(m_panel);
    m_programIcon->setObjectName(QStringLiteral("ProgramIcon"));
    m_programIcon->setGeometry(8, 8, 65, 57);
    m_programIcon->setScaledContents(true);

    // Labels are children of the panel, so these points are relative to its top-left corner.
    m_productName = addLabel("ProductName", {91, 15}, 15, QColor(255, 255, 128));
    m_version = addLabel("Version", {119, 40}, 12, Qt::white);
    m_subtitle = addLabel("SubtitleLabel", {0, 70}, 19, Qt::yellow);
    m_comments = addLabel("Comments", {32, 168}, 11, Qt::white);

    // Credit lines under the title; their wording is the same in both languages.
    m_credits[0] = addLabel("CreditsLabel1", {0, 108}, 14, QColor(224, 240, 224));
    m_credits[1] = addLabel("CreditsLabel2", {0, 130}, 11, QColor(224, 240, 224));

    m_okButton = new QPushButton(this);
    m_okButton->setObjectName(QStringLiteral("OKButton"));
    m_okButton->setGeometry(159, 223, 75, 25);
    m_okButton->setDefault(true);
    connect(m_okButton, &QPushButton::clicked, this, &QDialog::accept);
}

// Gives each label bold Arial at the given pixel size and text colour; its text and size are set
// later by applyTexts or centre.
QLabel* AboutBox::addLabel(const char* name, QPoint at, int pixelSize, QColor colour) {
    auto* label = new QLabel(m_panel);
    label->setObjectName(QString::fromLatin1(name));
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(pixelSize);
    f.setBold(true);
    label->setFont(f);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, colour);
    label->setPalette(pal);
    label->move(at);
    return label;
}

void AboutBox::showEvent(QShowEvent* event) {
    // Texts are set before the base show, so the first paint already has them.
    applyTexts();
    QDialog::showEvent(event);
}

void AboutBox::changeEvent(QEvent* event) {
    // The window frame is known only once the window manager has framed the box; centring again
    // then keeps the title line in the same place on every showing.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) applyTexts();
    QDialog::changeEvent(event);
}

// The width comes from the text's font metrics: an outer width of 384 and a text 200 pixels wide
// place the label at x = 92, one text line high.
void AboutBox::centre(QLabel* label, const QString& text) {
    const int textWidth = label->fontMetrics().horizontalAdvance(text);
    // Integer division: the left edge is rounded toward zero.
    label->setGeometry((frameGeometry().width() - textWidth) / 2, label->y(), textWidth, label->fontMetrics().height());
    label->setText(text);
}

void AboutBox::applyTexts() {
    setWindowTitle(qs(m_textOf(TextId::AboutTitle)));
    m_productName->setText(qs(m_textOf(TextId::AboutProductName)));
    // Each left-placed label is resized to fit its new text.
    m_productName->adjustSize();
    m_version->setText(qs(m_textOf(TextId::AboutVersion)));
    m_version->adjustSize();
    m_comments->setText(qs(m_textOf(TextId::AboutComments)));
    m_comments->adjustSize();

    // These lines are centred instead of resized, so they stay centred when the text length
    // changes.
    centre(m_subtitle, qs(m_textOf(TextId::AboutSubtitle)));
    centre(m_credits[0], QStringLiteral("BeamLab"));
    centre(m_credits[1], QString::fromUtf8("C++20 \u00b7 Qt 6"));

    m_okButton->setText(qs(m_textOf(TextId::Ok)));
    // The product name's text colour is set again on every call.
    QPalette pal = m_productName->palette();
    pal.setColor(QPalette::WindowText, QColor(255, 255, 128));
    m_productName->setPalette(pal);

    const QIcon appIcon = QApplication::windowIcon();
    // The application's icon is used when one is set, otherwise the resource picture; the large
    // pixmap is scaled down into the label.
    const QIcon icon = appIcon.isNull() ? QIcon(QStringLiteral(":/pictures/icon.png")) : appIcon;
    m_programIcon->setPixmap(icon.pixmap(QSize(256, 256)));
}

}  // namespace beamlab
