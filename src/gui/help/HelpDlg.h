#pragma once
#include <QDialog>
#include <QImage>
#include <functional>
#include <string>

#include "core/data/TextId.h"

class QFrame;
class QMouseEvent;
class QPushButton;
class QScrollBar;
class QWheelEvent;

namespace beamlab {

class PictureBox;
class TextTable;

/// The help window: a 688 × 825 section of one tall help page, moved with the scroll bar, the
/// mouse wheel or by dragging. Not modal; hiding keeps the topic and the position.
class HelpDlg : public QDialog {
    Q_OBJECT
public:
    using TextLookup = std::function<std::string(TextId)>;
    using LanguageLookup = std::function<int()>;

    static constexpr int kViewWidth = 688;
    static constexpr int kViewHeight = 825;

    /// Texts and language are read from `texts` whenever a topic is shown; it must outlive the window.
    explicit HelpDlg(const TextTable& texts, QWidget* parent = nullptr);
    HelpDlg(TextLookup textOf, LanguageLookup languageIndex, QWidget* parent = nullptr);

    /// Shows the user's manual from its top, in the chosen language, and brings the window to the front.
    void ShowManual();
    /// Shows the theory and tasks page from its top, in the chosen language, and brings the window to the front.
    void ShowTasks();

    int helpTopic() const { return m_helpTopic; }  ///< 0 theory and tasks, 1 user's manual
    int position() const;                          ///< the page row at the top of the viewport
    const QImage& currentPage() const { return *m_page; }
    const QImage& viewport() const;

    // Handlers, public so that the window's behaviour can be driven row by row.
    void onPageScrolled(int position);
    void onPageMousePress(QMouseEvent* event);
    void onPageMouseMove(QMouseEvent* event);
    void closeHelp();

protected:
    void wheelEvent(QWheelEvent* event) override;  // FormMouseWheel
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void showTopic(int topic);
    void setPage(const QImage& page);

    TextLookup m_textOf;
    LanguageLookup m_languageIndex;

    QFrame* m_bevel1 = nullptr;
    PictureBox* m_pageView = nullptr;
    QScrollBar* m_pageScrollBar = nullptr;
    QPushButton* m_okButton = nullptr;
    // The four pages: theory and tasks (Hungarian, English) and user's manual (Hungarian, English).
    QImage m_tasksHu, m_manualHu, m_tasksEn, m_manualEn;
    const QImage* m_page = &m_tasksHu;

    int m_helpTopic = 0;
    int m_dragY = 0;
};

}  // namespace beamlab
