#pragma once
#include <QImage>

class QLabel;

namespace beamlab {

/// The label's caption as shown on screen: a picture as wide and high as the caption's text in
/// the label's font, copied from the label's top-left corner.
QImage CaptureLabel(QLabel& label);

/// Turns a picture by 90 degrees counter-clockwise: the result is (old height) wide and (old
/// width) high, and pixel (x, y) is old pixel (old width − 1 − y, x), so text reads upwards.
QImage RotateBitmap90(const QImage& picture);

}  // namespace beamlab
