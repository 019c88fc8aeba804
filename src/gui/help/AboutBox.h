#pragma once
#include <QDialog>
#include <QString>
#include <functional>
#include <string>

#include "core/data/TextId.h"

class QEvent;
class QFrame;
class QLabel;
class QPushButton;

namespace beamlab {

class TextTable;

/// The About box: the competition's title lines on a teal panel; filled anew each time it is shown.
class AboutBox : public QDialog {
    Q_OBJECT
public:
    using TextLookup = std::function<std::string(TextId)>;

    /// Texts are read from `texts` each time the box is shown; it must outlive the box.
    explicit AboutBox(const TextTable& texts, QWidget* parent = nullptr);
    explicit AboutBox(TextLookup textOf, QWidget* parent = nullptr);

    void applyTexts();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QLabel* addLabel(const char* name, QPoint at, int pixelSize, QColor colour);
    /// Places a label's text centred on the box's outer width, as the title line is placed.
    void centre(QLabel* label, const QString& text);

    TextLookup m_textOf;
    QFrame* m_panel = nullptr;
    QLabel* m_programIcon = nullptr;
    QLabel* m_productName = nullptr;
    QLabel* m_version = nullptr;
    QLabel* m_subtitle = nullptr;
    QLabel* m_comments = nullptr;
    QLabel* m_credits[2] = {};
    QPushButton* m_okButton = nullptr;
};

}  // namespace beamlab
