#pragma once
#include <QColor>
#include <QFont>

class QWidget;

namespace beamlab::style {

inline const QColor kMoneyGreen(192, 220, 192);
inline const QColor kTeal(0, 128, 128);
inline const QColor kPurple(128, 0, 128);

/// Arial (Liberation Sans where Arial is not installed) at a pixel size.
QFont arial(int pixelSize, bool bold = false);
/// The bold 13-pixel heading font.
QFont heading();
/// The red bold caption font of the big command buttons ("Arial Black" where available).
QFont commandButton();
/// Gives a widget a solid background colour.
void setBackground(QWidget* widget, const QColor& colour);
/// Sets the colour of a widget's text.
void setTextColour(QWidget* widget, const QColor& colour);

}  // namespace beamlab::style
