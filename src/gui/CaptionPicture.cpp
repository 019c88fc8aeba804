/*
 * Grabs a label's caption as an RGB32 image, and turns images a quarter turn counter-clockwise by
 * copying pixels.
 */
#include "gui/CaptionPicture.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPixmap>

namespace beamlab {

QImage CaptureLabel(QLabel& label) {
    const QFontMetrics metrics(label.font());
    // The size comes from the text in the label's font, not from the label's own size.
    const QSize caption(metrics.horizontalAdvance(label.text()), metrics.height());
    label.ensurePolished();
    return label.grab(QRect(QPoint(0, 0), caption)).toImage().convertToFormat(QImage::Format_RGB32);
}

QImage RotateBitmap90(const QImage& picture) {
    const QImage src = picture.convertToFormat(QImage::Format_RGB32);
    const int oldWidth = src.width(), oldHeight = src.height();
    QImage out(oldHeight, oldWidth, QImage::Format_RGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            row[x] = reinterpret_cast<const QRgb*>(src.constScanLine(x))[oldWidth - 1 - y];
    }
    return out;
}

}  // namespace beamlab
