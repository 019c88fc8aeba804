/*
 * Wraps a QTimer so that timeout comes either from the real timer or from tick() calls, as chosen
 * once by the manual flag at construction.
 */
#include "gui/TickTimer.h"

namespace beamlab {

TickTimer::TickTimer(const char* name, int intervalMs, bool manual, QObject* parent)
    : QObject(parent), m_manual(manual) {
    setObjectName(QString::fromLatin1(name));
    m_timer.setInterval(intervalMs);
    connect(&m_timer, &QTimer::timeout, this, &TickTimer::timeout);
}

void TickTimer::start() {
    if (m_manual)
        m_manualActive = true;
    else
        m_timer.start();
}

void TickTimer::stop() {
    // Clears both states, so stop works in either mode.
    m_manualActive = false;
    m_timer.stop();
}

bool TickTimer::isActive() const {
    return m_manual ? m_manualActive : m_timer.isActive();
}

bool TickTimer::tick() {
    if (!isActive()) return false;
    // Emitted synchronously in both modes, so the tick's handlers have run before this returns.
    emit timeout();
    return true;
}

}  // namespace beamlab
