#pragma once
#include <QImage>
#include <QWidget>

namespace beamlab {

/// A control that shows one picture at its top-left corner, as the help window's viewport does.
class PictureBox : public QWidget {
    Q_OBJECT
public:
    explicit PictureBox(QWidget* parent = nullptr);

    void setPicture(QImage picture);
    const QImage& picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_picture;
};

}  // namespace beamlab
