#include "gui/help/PictureBox.h"

#include <QPaintEvent>
#include <QPainter>

namespace beamlab {

PictureBox::PictureBox(QWidget* parent) : QWidget(parent) {
    // The picture covers the whole control, so Qt need not erase it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureBox::setPicture(QImage picture) {
    m_picture = std::move(picture);
    update();
}

void PictureBox::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    p.fillRect(event->rect(), palette().window());
    p.drawImage(QPoint(0, 0), m_picture);
}

}  // namespace beamlab
