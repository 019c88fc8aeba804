#pragma once
#include <QListWidget>

namespace beamlab {

/// A list that reports a click on an item, also when the item was already selected, and a
/// selection moved with the keyboard.
class ListBox : public QListWidget {
    Q_OBJECT
public:
    using QListWidget::QListWidget;

signals:
    void itemIndexClicked(int index);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace beamlab
