/*
 * Extends Qt's scroll bar to emit scrollEnded when a gesture finishes: after a left-button
 * release, after the release of a navigation key, and after each wheel turn the base class
 * accepted.
 */
#include "gui/ScrollBar.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

namespace beamlab {

ScrollBar::ScrollBar(Qt::Orientation orientation, QWidget* parent) : QScrollBar(orientation, parent) {
    // The platform menu of a scroll bar would move it without a scroll end.
    setContextMenuPolicy(Qt::NoContextMenu);
    // Strong focus lets the bar take keyboard focus, so the key release handler can be reached.
    setFocusPolicy(Qt::StrongFocus);
}

void ScrollBar::mouseReleaseEvent(QMouseEvent* event) {
    QScrollBar::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton) emit scrollEnded();
}

void ScrollBar::keyReleaseEvent(QKeyEvent* event) {
    QScrollBar::keyReleaseEvent(event);
    // Releases repeated while a key is held are skipped, so only the real release ends the scroll.
    if (event->isAutoRepeat()) return;
    switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End:
            emit scrollEnded();
            break;
        default:
            break;
    }
}

void ScrollBar::wheelEvent(QWheelEvent* event) {
    QScrollBar::wheelEvent(event);
    // A turn the base class ignored goes on to the parent and is not reported as a scroll end.
    if (event->isAccepted()) emit scrollEnded();
}

}  // namespace beamlab
