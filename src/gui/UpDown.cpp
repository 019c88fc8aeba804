/*
 * Steps a clamped position with two arrow buttons. A press steps once and starts a timer that
 * repeats the step while the button is held. A release stops the timer and emits mouseUp.
 */
#include "gui/UpDown.h"

#include <QToolButton>
#include <algorithm>

namespace beamlab {

UpDown::UpDown(int minimum, int maximum, int position, QWidget* parent)
    : QWidget(parent),
      m_min(minimum),
      m_max(maximum),
      m_position(std::clamp(position, minimum, maximum)),
      m_up(new QToolButton(this)),
      m_down(new QToolButton(this)) {
    m_up->setObjectName(QStringLiteral("up"));
    m_down->setObjectName(QStringLiteral("down"));
    m_up->setArrowType(Qt::UpArrow);
    m_down->setArrowType(Qt::DownArrow);
    for (QToolButton* b : {m_up, m_down}) b->setFocusPolicy(Qt::NoFocus);
    m_repeat.setInterval(100);
    connect(&m_repeat, &QTimer::timeout, this, [this] { step(m_repeatDelta); });
    auto press = [this](int delta) {
        m_repeatDelta = delta;
        step(delta);
        // The first repeat comes after 400 ms; step() then shortens the interval to 100 ms.
        m_repeat.start(400);
    };
    auto release = [this] {
        m_repeat.stop();
        emit mouseUp();
    };
    connect(m_up, &QToolButton::pressed, this, [press] { press(+1); });
    connect(m_down, &QToolButton::pressed, this, [press] { press(-1); });
    connect(m_up, &QToolButton::released, this, release);
    connect(m_down, &QToolButton::released, this, release);
}

void UpDown::setPosition(int position) {
    m_position = std::clamp(position, m_min, m_max);
}

void UpDown::step(int delta) {
    // Only a running repeat is shortened to 100 ms.
    if (m_repeat.isActive()) m_repeat.setInterval(100);
    const int next = std::clamp(m_position + delta, m_min, m_max);
    // At a limit nothing is emitted, although a held button keeps the timer running.
    if (next == m_position) return;
    m_position = next;
    emit positionChanged(m_position);
}

}  // namespace beamlab
