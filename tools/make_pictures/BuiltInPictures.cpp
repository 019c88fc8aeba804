/*
 * Draws the program's built-in pictures with QPainter, each onto a fresh QImage that it returns:
 * an angle dial, a radiation warning sign, a tissue key scaled from a given patient picture, and
 * the program icon. The functions share no state and can be called in any order. They use one
 * helper, polar, which turns an angle measured counter-clockwise from the +x axis into a point on
 * screen.
 */
#include "BuiltInPictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>
#include <numbers>

namespace beamlab::pictures {
namespace {

constexpr QColor kTeal(0, 128, 128);

// The sine is subtracted because screen y grows downwards, so 90° points straight up. Example:
// centre (85.5, 85.5), radius 84.5, 90° gives (85.5, 1.0).
QPointF polar(QPointF centre, double radius, double degrees) {
    const double a = degrees * std::numbers::pi / 180.0;
    return {centre.x() + radius * std::cos(a), centre.y() - radius * std::sin(a)};
}

}  // namespace

QImage makeDial() {
    // RGB32 has no alpha, so the white fill is the background wherever the ring and ticks leave
    // gaps.
    QImage img(170, 172, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The pixel (85, 85) is the needle's pivot; its centre is at 85.5.
    const QPointF c(85.5, 85.5);
    // With the centre at 85.5, the outer edge runs from 1.0 to 170.0 on both axes, so the bezel
    // touches the right edge of the 170-wide picture.
    constexpr double kOuter = 84.5;
    constexpr double kInner = 76.5;

    QRadialGradient bezel(c, kOuter);
    // The gradient runs from the centre out to kOuter, but its first stop is at kInner / kOuter ≈
    // 0.905, so all the shading falls across the ring's width.
    bezel.setColorAt(kInner / kOuter, QColor(0, 138, 138));
    bezel.setColorAt(0.95, QColor(0, 112, 112));
    bezel.setColorAt(1.0, QColor(0, 84, 84));
    // A path holding two concentric ellipses fills with QPainterPath's default odd-even rule, so
    // only the band between them is painted.
    QPainterPath ring;
    ring.addEllipse(c, kOuter, kOuter);
    ring.addEllipse(c, kInner, kInner);
    p.fillPath(ring, bezel);
    p.setPen(QPen(QColor(0, 60, 60), 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, kOuter, kOuter);
    p.setPen(QPen(QColor(0, 90, 90), 1.0));
    p.drawEllipse(c, kInner, kInner);

    // Thirty-six ticks, one every 10°. Quarter ticks span the whole ring and are widest. Multiples
    // of 30° start 1.5 px out, and the rest start 3.5 px out. Both of these stop 1 px short of the
    // outer edge. Example: 60° is a major tick, drawn from radius 78.0 to 83.5 with a 1.9 px pen.
    for (int deg = 0; deg < 360; deg += 10) {
        const bool quarter = deg % 90 == 0;
        const bool major = deg % 30 == 0;
        const double from = quarter ? kInner : major ? kInner + 1.5 : kInner + 3.5;
        const double width = quarter ? 2.8 : major ? 1.9 : 1.3;
        // Flat caps end each tick exactly at its two radii instead of running half a pen width
        // past them.
        p.setPen(QPen(Qt::white, width, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(polar(c, from, deg), polar(c, quarter ? kOuter : kOuter - 1.0, deg));
    }
    return img;
}

QImage makeWarningSign() {
    QImage img(160, 141, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);

    // An equilateral triangle standing on the bottom edge, its rounded corners inside the picture.
    const double side = 148.0;
    // The height is about 128.17, so the apex is at y ≈ 6.83 and the base runs from x = 6 to x =
    // 154. The 11 px pen spreads 5.5 px outside the path, which reaches x = 0.5, y ≈ 1.33 and y =
    // 140.5, all inside 160 × 141.
    const double height = side * std::sqrt(3.0) / 2.0;
    const double bottom = 135.0;
    const QPointF top(80.0, bottom - height), left(80.0 - side / 2, bottom), right(80.0 + side / 2, bottom);
    QPainterPath tri;
    tri.moveTo(top);
    tri.lineTo(right);
    tri.lineTo(left);
    tri.closeSubpath();

    p.setPen(QPen(QColor(20, 20, 20), 11.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // A vertical gradient from the apex to the base, so the shade changes only with y.
    QLinearGradient yellow(0, top.y(), 0, bottom);
    yellow.setColorAt(0.0, QColor(255, 221, 51));
    yellow.setColorAt(1.0, QColor(250, 196, 0));
    p.setBrush(yellow);
    p.drawPath(tri);

    // Trefoil: a central disc and three 60° blades, two up and one down, at the triangle's centroid.
    const QPointF c(80.0, bottom - height / 3.0 + 1.0);
    // The disc radius is 6.2, and the blades reach from 9.3 (inner) to 31.0 (outer) from the
    // centre.
    const double r = 6.2;
    const double inner = 1.5 * r;
    const double outer = 5.0 * r;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(20, 20, 20));
    p.drawEllipse(c, r, r);
    // Qt arc angles run counter-clockwise from 3 o'clock, so 30° and 150° point up-right and
    // up-left, and 270° points straight down.
    for (const double mid : {30.0, 150.0, 270.0}) {
        QPainterPath blade;
        const QRectF outerBox(c.x() - outer, c.y() - outer, 2 * outer, 2 * outer);
        const QRectF innerBox(c.x() - inner, c.y() - inner, 2 * inner, 2 * inner);
        // The path moves to the outer circle at mid − 30° and sweeps +60° along it. The second
        // arcTo joins it to the inner circle at mid + 30° with a straight line and sweeps −60°
        // back. Closing the path gives a ring sector.
        blade.arcMoveTo(outerBox, mid - 30.0);
        blade.arcTo(outerBox, mid - 30.0, 60.0);
        blade.arcTo(innerBox, mid + 30.0, -60.0);
        blade.closeSubpath();
        p.drawPath(blade);
    }
    return img;
}

// The picture is converted to RGB32 before scaling, which drops any alpha. IgnoreAspectRatio makes
// any input size come out at exactly 233 × 232.
QImage makeTissueKey(const QImage& patient) {
    return patient.convertToFormat(QImage::Format_RGB32)
        .scaled(233, 232, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage makeIcon() {
    QImage img(256, 256, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);

    // The gradient's 8 to 248 matches the rounded square's vertical extent, so the full colour
    // range falls inside the square.
    QLinearGradient bg(0, 8, 0, 248);
    bg.setColorAt(0.0, QColor(0, 156, 156));
    bg.setColorAt(1.0, QColor(0, 84, 84));
    p.setPen(Qt::NoPen);
    p.setBrush(bg);
    p.drawRoundedRect(QRectF(8, 8, 240, 240), 48, 48);

    // Body section: a flattened oval with a vertebra and an organ at risk in the program's green.
    const QPointF body(128, 164);
    // The highlight centre sits 20 px above the oval's centre, so the top of the section reads
    // lighter.
    QRadialGradient skin(body + QPointF(0, -20), 110);
    skin.setColorAt(0.0, QColor(250, 250, 246));
    skin.setColorAt(1.0, QColor(200, 210, 202));
    p.setBrush(skin);
    p.setPen(QPen(QColor(38, 74, 42), 4));
    // Radii 96 and 62 make the oval span x 32–224 and y 102–226.
    p.drawEllipse(body, 96, 62);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(150, 156, 150));
    p.drawRoundedRect(QRectF(114, 196, 28, 20), 8, 8);
    p.setBrush(QColor(34, 177, 76));
    // The painter state is saved before the translate and rotate and restored after, so only this
    // tilted ellipse about (180, 172) is turned by −20°.
    p.save();
    p.translate(180, 172);
    p.rotate(-20);
    p.drawEllipse(QPointF(0, 0), 24, 15);
    p.restore();

    // Three fans from point sources, narrow at the source, crossing on the tumour.
    const QPointF target(116, 150);
    const QPointF sources[] = {{40, 40}, {128, 22}, {216, 40}};
    for (const QPointF& source : sources) {
        // u is the unit vector from the source to the target, and n is perpendicular to it.
        // Together they place every corner of the fan and the head.
        const QPointF d = target - source;
        const double len = std::hypot(d.x(), d.y());
        const QPointF u(d.x() / len, d.y() / len);
        const QPointF n(-u.y(), u.x());
        // Each fan reaches 40 px past the target, with a half-angle of 0.09 rad. Example: the
        // source (128, 22) gives len ≈ 128.6, reach ≈ 168.6 and half-width ≈ 15.2, while the fan
        // is 6 px wide at the source.
        const double reach = len + 40.0;
        const double half = std::tan(0.09) * reach;
        QPainterPath fan;
        fan.moveTo(source + n * 3);
        fan.lineTo(source + u * reach + n * half);
        fan.lineTo(source + u * reach - n * half);
        fan.lineTo(source - n * 3);
        fan.closeSubpath();
        QLinearGradient g(source, source + u * reach);
        g.setColorAt(0.0, QColor(255, 240, 150, 240));
        // The middle stop sits at len / reach (≈ 0.763 for the top source), so the beam is at
        // alpha 200 on the target and fades to nothing at its far end.
        g.setColorAt(len / reach, QColor(255, 196, 40, 200));
        g.setColorAt(1.0, QColor(255, 170, 20, 0));
        p.setBrush(g);
        p.drawPath(fan);
        // The beam head: a dark block across the beam behind the source.
        QPainterPath head;
        // A trapezoid 16 px wide at the source, widening to 28 px at 12 px behind it.
        const QPointF back = source - u * 12;
        head.moveTo(back + n * 14);
        head.lineTo(source + n * 8);
        head.lineTo(source - n * 8);
        head.lineTo(back - n * 14);
        head.closeSubpath();
        p.setBrush(QColor(32, 44, 46));
        p.drawPath(head);
    }

    // The gradient centre is moved up and left of the spot's centre, which puts the light side of
    // the 15 px disc at its top left.
    QRadialGradient spot(target + QPointF(-4, -5), 19);
    spot.setColorAt(0.0, QColor(255, 130, 110));
    spot.setColorAt(0.55, QColor(225, 25, 25));
    spot.setColorAt(1.0, QColor(150, 0, 0));
    p.setBrush(spot);
    p.setPen(QPen(QColor(255, 255, 255, 220), 2.5));
    p.drawEllipse(target, 15, 15);
    return img;
}

}  // namespace beamlab::pictures
