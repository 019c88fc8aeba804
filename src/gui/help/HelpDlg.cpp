/*
 * A non-modal help window that shows tall page images through a fixed-size viewport. The four
 * pages, tasks and manual in Hungarian and English, are loaded once. setPage points m_page at one
 * of them and sets the scroll range, and each change of the scroll bar's value copies the matching
 * strip of that page into the PictureBox. The wheel over the page, left-button drags on it and the
 * bar itself all move the page only through the bar's value, so onPageScrolled is the one place
 * that redraws. OK hides the window; showTopic picks a page, rewinds it and brings the window
 * forward.
 */
#include "gui/help/HelpDlg.h"

#include <QFrame>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QWheelEvent>
#include <algorithm>

#include "core/data/TextTable.h"
#include "gui/help/HelpResources.h"
#include "gui/help/PictureBox.h"

namespace beamlab {
namespace {

constexpr TextId kTasksTitle = TextId::TasksMenu;
constexpr TextId kManualTitle = TextId::ManualMenu;

QImage loadPage(const char* name) {
    // RGB32 gives every page the same pixel format, whatever the PNG stored.
    return QImage(QStringLiteral(":/pictures/%1.png").arg(QLatin1String(name))).convertToFormat(QImage::Format_RGB32);
}

/// The drag follows the left button alone: another button or a Shift, Ctrl or Alt key stops it.
bool plainLeftButton(const QMouseEvent* event) {
    constexpr Qt::KeyboardModifiers kKeys = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;
    // The buttons are compared exactly, so holding the right button as well stops the drag.
    return event->buttons() == Qt::LeftButton && (event->modifiers() & kKeys) == 0;
}

}  // namespace

HelpDlg::HelpDlg(const TextTable& texts, QWidget* parent)
    : HelpDlg([&texts](TextId id) { return texts.textOf(id); }, [&texts] { return texts.languageIndex(); }, parent) {}

HelpDlg::HelpDlg(TextLookup textOf, LanguageLookup languageIndex, QWidget* parent)
    : QDialog(parent), m_textOf(std::move(textOf)), m_languageIndex(std::move(languageIndex)) {
    initHelpResources();
    setObjectName(QStringLiteral("HelpDlg"));
    setModal(false);
    setFixedSize(755, 886);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0, 128, 128));
    setPalette(pal);
    setAutoFillBackground(true);

    // Created first, so it lies beneath the viewport and the scroll bar.
    m_bevel1 = new QFrame(this);
    m_bevel1->setObjectName(QStringLiteral("Bevel1"));
    m_bevel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    m_bevel1->setGeometry(16, 8, 729, 841);

    m_pageView = new PictureBox(this);
    m_pageView->setObjectName(QStringLiteral("PageView"));
    m_pageView->setGeometry(24, 16, kViewWidth, kViewHeight);
    // The filter lets the dialog handle presses and moves on the page view.
    m_pageView->installEventFilter(this);

    m_pageScrollBar = new QScrollBar(Qt::Vertical, this);
    m_pageScrollBar->setObjectName(QStringLiteral("PageScrollBar"));
    m_pageScrollBar->setGeometry(717, 17, 17, kViewHeight);
    m_pageScrollBar->setPageStep(100);
    m_pageScrollBar->setSingleStep(1);
    connect(m_pageScrollBar, &QScrollBar::valueChanged, this, &HelpDlg::onPageScrolled);

    m_okButton = new QPushButton(QStringLiteral("OK"), this);
    m_okButton->setObjectName(QStringLiteral("OkButton"));
    m_okButton->setGeometry(332, 856, 75, 25);
    m_okButton->setDefault(true);
    connect(m_okButton, &QPushButton::clicked, this, &HelpDlg::closeHelp);

    m_tasksHu = loadPage("help_tasks_hu");
    m_manualHu = loadPage("help_manual_hu");
    m_tasksEn = loadPage("help_tasks_en");
    m_manualEn = loadPage("help_manual_en");

    // Centred on the primary screen's free area when a screen exists.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // Starts on the Hungarian tasks page at the top, whatever the language; showTopic picks by
    // language later.
    FormCreate();
}

void HelpDlg::FormCreate() {
    m_helpTopic = 0;
    setPage(m_tasksHu);
    m_pageView->setPicture(m_tasksHu.copy(0, 0, kViewWidth, kViewHeight));
}

void HelpDlg::setPage(const QImage& page) {
    // m_page points into one of the four member images, which live as long as the dialog.
    m_page = &page;
    // The last position shows the page's last row at the bottom of the viewport.
    const QSignalBlocker block(m_pageScrollBar);
    // Blocked so that a value clamped by the new range draws nothing from the old page; a page
    // 3000 pixels high gives the range 0 to 3000 minus kViewHeight, and a page shorter than the
    // view gives 0 to 0.
    m_pageScrollBar->setRange(0, std::max(0, page.height() - kViewHeight));
}

int HelpDlg::position() const {
    return m_pageScrollBar->value();
}

const QImage& HelpDlg::viewport() const {
    return m_pageView->picture();
}

void HelpDlg::ShowManual() {
    showTopic(1);
}

void HelpDlg::ShowTasks() {
    showTopic(0);
}

void HelpDlg::showTopic(int topic) {
    // Language index 0 shows the Hungarian pages; any other index shows the English ones.
    const bool hungarian = m_languageIndex() == 0;
    if (topic == 1)
        setPage(hungarian ? m_manualHu : m_manualEn);
    else
        setPage(hungarian ? m_tasksHu : m_tasksEn);
    m_helpTopic = topic;
    // A new topic starts with no drag origin.
    m_dragY = 0;
    {
        const QSignalBlocker block(m_pageScrollBar);
        m_pageScrollBar->setValue(0);
    }
    // Drawn here, since the bar reports no change when it already stood at the top.
    onPageScrolled(0);
    setWindowTitle(QString::fromStdString(m_textOf(topic == 1 ? kManualTitle : kTasksTitle)));
    show();
    raise();
    activateWindow();
}

void HelpDlg::onPageScrolled(int position) {
    // Only topics 0 and 1 have a page to draw.
    if (m_helpTopic != 0 && m_helpTopic != 1) return;
    // Copies the viewport-sized strip of rows that starts at the bar's position.
    m_pageView->setPicture(m_page->copy(0, position, kViewWidth, kViewHeight));
}

void HelpDlg::wheelEvent(QWheelEvent* event) {
    // The scroll bar and the button keep the wheel to themselves, also when they let it pass
    // (a scroll bar at its end passes the turn on to its parent).
    const QWidget* under = childAt(event->position().toPoint());
    // Walks up from the widget under the cursor, so a child of the bar or of the button counts as
    // well.
    for (const QWidget* w = under; w; w = w->parentWidget())
        if (w == m_pageScrollBar || w == m_okButton) {
            event->ignore();
            return;
        }
    event->accept();
    // One notch up reports +120 and moves the page 120 rows toward the top; the bar clamps the
    // value at its ends.
    m_pageScrollBar->setValue(m_pageScrollBar->value() - event->angleDelta().y());
}

bool HelpDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_pageView) {
        if (event->type() == QEvent::MouseButtonPress)
            onPageMousePress(static_cast<QMouseEvent*>(event));
        else if (event->type() == QEvent::MouseMove)
            onPageMouseMove(static_cast<QMouseEvent*>(event));
    }
    // The base result is returned, so the page view still receives these events.
    return QDialog::eventFilter(watched, event);
}

void HelpDlg::onPageMousePress(QMouseEvent* event) {
    // Records where the drag starts.
    if (plainLeftButton(event)) m_dragY = int(event->position().y());
}

void HelpDlg::onPageMouseMove(QMouseEvent* event) {
    if (!plainLeftButton(event)) return;
    const int y = int(event->position().y());
    // Moving the mouse from y 50 to y 60 adds 10 to the position, and the bar clamps the result.
    m_pageScrollBar->setValue(m_pageScrollBar->value() + (y - m_dragY));
    m_dragY = y;
}

void HelpDlg::closeHelp() {
    // Hidden, not destroyed: the loaded pages stay, and the next showTopic rewinds to the top.
    hide();
}

}  // namespace beamlab
