/*
 * Emits itemIndexClicked after the base list has handled a left click on an item, or a key that
 * moved the current row.
 */
#include "gui/ListBox.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace beamlab {

void ListBox::mouseReleaseEvent(QMouseEvent* event) {
    // Base first, so currentRow() already is the clicked row.
    QListWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && itemAt(event->position().toPoint()) != nullptr)
        emit itemIndexClicked(currentRow());
}

void ListBox::keyPressEvent(QKeyEvent* event) {
    const int before = currentRow();
    QListWidget::keyPressEvent(event);
    if (currentRow() != before && currentRow() >= 0) emit itemIndexClicked(currentRow());
}

}  // namespace beamlab
