#pragma once
#include <QTimer>
#include <QWidget>

class QToolButton;

namespace beamlab {

/// A pair of arrow buttons that steps a position within a range (no wrap), bound to an edit
/// field by its owner. A held button repeats; releasing it reports mouseUp.
class UpDown : public QWidget {
    Q_OBJECT
public:
    UpDown(int minimum, int maximum, int position, QWidget* parent = nullptr);

    int position() const { return m_position; }
    int minimum() const { return m_min; }
    int maximum() const { return m_max; }
    /// Sets the position from code (clamped); emits nothing.
    void setPosition(int position);
    QToolButton* upButton() const { return m_up; }
    QToolButton* downButton() const { return m_down; }

signals:
    /// The user moved the position.
    void positionChanged(int position);
    /// The mouse button was released over one of the arrows.
    void mouseUp();

private:
    void step(int delta);

    int m_min, m_max, m_position;
    int m_repeatDelta = 0;
    QToolButton* m_up;
    QToolButton* m_down;
    QTimer m_repeat;
};

}  // namespace beamlab
