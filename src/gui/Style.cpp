/*
 * Font and palette helpers shared by the windows: Arial-based fonts at fixed pixel sizes, and
 * widget background and text colours set through the palette.
 */
#include "gui/Style.h"

#include <QPalette>
#include <QWidget>

namespace beamlab::style {

QFont arial(int pixelSize, bool bold) {
    QFont f(QStringLiteral("Arial"));
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

QFont heading() {
    return arial(13, true);
}

QFont commandButton() {
    QFont f(QStringLiteral("Arial Black"));
    // The family list falls back to Arial where Arial Black is absent.
    f.setFamilies({QStringLiteral("Arial Black"), QStringLiteral("Arial")});
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(15);
    f.setBold(true);
    return f;
}

void setBackground(QWidget* widget, const QColor& colour) {
    QPalette p = widget->palette();
    p.setColor(QPalette::Window, colour);
    widget->setPalette(p);
    // Without auto-fill the Window colour would not be painted behind the widget.
    widget->setAutoFillBackground(true);
}

void setTextColour(QWidget* widget, const QColor& colour) {
    QPalette p = widget->palette();
    p.setColor(QPalette::WindowText, colour);
    p.setColor(QPalette::ButtonText, colour);
    p.setColor(QPalette::Text, colour);
    // A disabled control must look disabled: the colour faded towards grey.
    const QColor faded((colour.red() + 2 * 160) / 3, (colour.green() + 2 * 160) / 3, (colour.blue() + 2 * 160) / 3);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        p.setColor(QPalette::Disabled, role, faded);
    widget->setPalette(p);
}

}  // namespace beamlab::style
