#pragma once
#include <QObject>
#include <QTimer>

namespace beamlab {

/// A window timer that tests can tick by hand. With `manual` set no real timer ever fires: start()
/// only marks it running and tick() runs one tick at once.
class TickTimer : public QObject {
    Q_OBJECT
public:
    TickTimer(const char* name, int intervalMs, bool manual, QObject* parent);

    void start();
    void stop();
    bool isActive() const;
    int interval() const { return m_timer.interval(); }
    /// Runs one tick now if the timer is running; false (nothing done) when it is stopped.
    bool tick();

signals:
    void timeout();

private:
    QTimer m_timer;
    bool m_manual;
    bool m_manualActive = false;
};

}  // namespace beamlab
