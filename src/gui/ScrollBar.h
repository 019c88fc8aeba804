#pragma once
#include <QScrollBar>

namespace beamlab {

/// A scroll bar that also reports the end of a scroll action, as the handlers expect: after the
/// mouse button is released, after a scroll key is released and after a wheel turn. Moves
/// themselves arrive through actionTriggered (before the value changes) and valueChanged.
class ScrollBar : public QScrollBar {
    Q_OBJECT
public:
    ScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);

    /// Ends the current scroll action.
    void endScroll() { emit scrollEnded(); }

signals:
    void scrollEnded();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
};

}  // namespace beamlab
