/*
 * Draws the figures for the help pages, in Hungarian or English, each 632 px wide on one page
 * colour: photon depth dose, proton depth dose beside a photon curve, two dose–volume panels, and
 * a sketch of the beam geometry. The depth-dose charts share depthDosePlot for their 0–30 cm axes.
 * They sample curves from PhotonDepthDose and from a DepthDoseCurves object, whose proton curve is
 * rebuilt for each energy before it is read. tr2 picks the text for the language, and cm formats
 * lengths with a decimal comma in Hungarian.
 */
#include "HelpFigures.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <numbers>
#include <vector>

#include "FigurePlot.h"
#include "core/physics/DoseCurves.h"

namespace beamlab::pictures {
namespace {

constexpr int kWidth = 632;
constexpr double kDoseRateScale = 0.05;  // relative depth dose to Gy/min, as the program scales it
const QColor kTeal(0, 128, 128);
const QColor kOrange(225, 112, 0);
const QColor kPurple(120, 40, 150);
const QColor kPage(251, 253, 250);

// Both texts are taken as UTF-8, so the accented Hungarian literals decode correctly.
QString tr2(FigureLanguage lang, const char* hu, const char* en) {
    return QString::fromUtf8(lang == FigureLanguage::Hungarian ? hu : en);
}

QImage blankFigure(int height) {
    QImage img(kWidth, height, QImage::Format_RGB32);
    img.fill(kPage);
    return img;
}

// Each call returns a separate object with the built-in proton table loaded.
DepthDoseCurves protonCurves() {
    DepthDoseCurves curves;
    curves.LoadBuiltInProtonTable();
    return curves;
}

// Sampled every 0.02 cm. The 1e-9 slack keeps the sample at zMax despite rounding in the repeated
// additions: 0..30 gives 1501 points.
std::vector<QPointF> photonCurve(double mv, double zMax) {
    std::vector<QPointF> pts;
    for (double z = 0; z <= zMax + 1e-9; z += 0.02) pts.emplace_back(z, PhotonDepthDose(mv, z) * kDoseRateScale);
    return pts;
}

std::vector<QPointF> protonCurve(DepthDoseCurves& curves, double energy, int section, double z0, double z1) {
    curves.BuildProtonCurve(energy, section);
    std::vector<QPointF> pts;
    for (double z = z0; z <= z1 + 1e-9; z += 0.005) pts.emplace_back(z, curves.ProtonDepthDose(z) * 5 * kDoseRateScale);
    return pts;
}

// The strict comparison keeps the first of equal maxima. front() needs at least one point.
QPointF maximumOf(const std::vector<QPointF>& pts) {
    QPointF best = pts.front();
    for (const QPointF& q : pts)
        if (q.y() > best.y()) best = q;
    return best;
}

// The leader ends 4 px above textPos, and the text's baseline is 10 px below textPos, 2 px to its
// left.
void annotate(QPainter& p, QPointF at, QPointF textPos, const QString& text, const QColor& colour) {
    p.save();
    p.setPen(QPen(colour, 1.2));
    p.drawLine(at, textPos + QPointF(0, -4));
    p.setBrush(colour);
    p.drawEllipse(at, 3.2, 3.2);
    p.setFont(figureFont(12, true));
    p.drawText(textPos + QPointF(-2, 10), text);
    p.restore();
}

// One decimal place: 2.5 becomes "2,5 cm" in Hungarian and "2.5 cm" in English.
QString cm(FigureLanguage lang, double v) {
    QString s = QString::number(v, 'f', 1);
    if (lang == FigureLanguage::Hungarian) s.replace('.', ',');
    return s + QStringLiteral(" cm");
}

// Dose rate over 0..30 cm of depth, axes drawn, filling the figure that `p` paints on.
FigurePlot depthDosePlot(QPainter& p, FigureLanguage lang, double maxDoseRate) {
    // The figure height comes from the device the painter draws on, so the plot fills whichever
    // blank figure it is given.
    const int height = p.device()->height();
    // The area starts at x 64, y 10 and is 554 px wide. Its height is the figure height less 60:
    // 140 for the 200-high photon figure. The returned plot keeps a reference to p.
    FigurePlot plot(p, QRectF(64, 10, kWidth - 64 - 14, height - 10 - 50), 0, 30, 0, maxDoseRate);
    plot.drawAxes(2, 2, tr2(lang, "mélység (cm)", "depth (cm)"),
                  tr2(lang, "dózisteljesítmény (Gy/perc)", "dose rate (Gy/min)"));
    return plot;
}

}  // namespace

QImage makePhotonFigure(FigureLanguage lang) {
    // With a maximum of 6 Gy/min, the grid steps of 2 give lines at 0, 2, 4 and 6.
    QImage img = blankFigure(200);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    FigurePlot plot = depthDosePlot(p, lang, 6);
    const auto mv6 = photonCurve(6, 30);
    const auto mv15 = photonCurve(15, 30);
    plot.drawCurve(mv6, kTeal);
    plot.drawCurve(mv15, kOrange);
    plot.addLegend(tr2(lang, "6 MV röntgen", "6 MV X-rays"), kTeal);
    plot.addLegend(tr2(lang, "15 MV röntgen", "15 MV X-rays"), kOrange);
    // Each label sits at a fixed offset from its curve's maximum: 18 px right and 52 px below for
    // 6 MV, 46 px right and 14 px above for 15 MV.
    const QPointF m6 = maximumOf(mv6), m15 = maximumOf(mv15);
    annotate(p, plot.map(m6), plot.map(m6) + QPointF(18, 52), tr2(lang, "maximum: ", "maximum at ") + cm(lang, m6.x()),
             kTeal);
    annotate(p, plot.map(m15), plot.map(m15) + QPointF(46, -14),
             tr2(lang, "maximum: ", "maximum at ") + cm(lang, m15.x()), kOrange);
    return img;
}

QImage makeProtonFigure(FigureLanguage lang) {
    QImage img = blankFigure(220);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    FigurePlot plot = depthDosePlot(p, lang, 12);
    DepthDoseCurves curves = protonCurves();
    auto photon = photonCurve(6, 30);
    // The grey photon curve is drawn first and thinner, so the proton curves lie over it.
    plot.drawCurve(photon, QColor(150, 150, 150), 1.6);
    const struct {
        double energy;
        QColor colour;
    } beams[] = {{100, kPurple}, {150, QColor(200, 30, 30)}, {200, kTeal}};
    for (const auto& b : beams) {
        // Each pass rebuilds the proton curve for this energy, so params().Range below is read for
        // the same beam. That line must stay after this call.
        const auto pts = protonCurve(curves, b.energy, 2, 0, 30);
        plot.drawCurve(pts, b.colour);
        plot.addLegend(tr2(lang, "proton, ", "protons, ") + QString::number(b.energy) + " MeV", b.colour);
        const QPointF peak = maximumOf(pts);
        p.save();
        p.setFont(figureFont(12, true));
        p.setPen(b.colour);
        const QString t = tr2(lang, "R ≈ ", "R ≈ ") + cm(lang, curves.params().Range);
        p.drawText(plot.map(peak) + QPointF(-30, -8), t);
        p.restore();
    }
    // Added after the three proton rows, so the photon legend is the fourth row down.
    plot.addLegend(tr2(lang, "6 MV röntgen", "6 MV X-rays"), QColor(150, 150, 150));
    return img;
}

QImage makeDvhFigure(FigureLanguage lang) {
    // The second panel starts at 50 + 318 = 368 and ends at 616, inside the 632 px width.
    constexpr int kHeight = 205;
    constexpr double kPanelWidth = 248;
    QImage img = blankFigure(kHeight);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const struct {
        const char* name;
        double critDose, critVolume, yMax;
        double (*dose)(double);
        const char* verdictHu;
        const char* verdictEn;
    } panels[] = {
        {"Tumor#1", 25, 100, 35, [](double x) { return 25.8 + 4.5 * x * x + 1.2 * std::pow(x, 0.3); },
         "a teljes görbe 25 Gy fölött: teljesül", "whole curve above 25 Gy: met"},
        {nullptr, 6, 90, 16, [](double x) { return 0.4 + 5.0 * std::pow(x, 1.8) + 9.0 * std::pow(x, 25.0); },
         "90 %-nál 6 Gy alatt: teljesül", "below 6 Gy at 90 %: met"},
    };
    for (int i = 0; i < 2; ++i) {
        const auto& d = panels[i];
        const double left = 50 + i * 318;
        FigurePlot plot(p, QRectF(left, 26, kPanelWidth, kHeight - 26 - 50), 0, 100, 0, d.yMax);
        // A 35 Gy axis gets lines every 10 (0, 10, 20, 30), and a 16 Gy axis gets lines every 4 (0
        // to 16).
        plot.drawAxes(20, d.yMax > 20 ? 10 : 4, tr2(lang, "Százalék (%)", "percent (%)"), QStringLiteral("Gray (Gy)"));
        std::vector<QPointF> pts;
        // 101 samples, one per percent, with k passed as a fraction.
        for (int k = 0; k <= 100; ++k) pts.emplace_back(k, d.dose(k / 100.0));
        plot.fillUnder(pts, QColor(230, 40, 40));
        // The criterion point puts the volume on x and the dose on y. The two black lines through
        // it span the whole plot.
        const QPointF c = plot.map(d.critVolume, d.critDose);
        p.setPen(QPen(Qt::black, 2));
        p.drawLine(QPointF(c.x(), plot.area().top()), QPointF(c.x(), plot.area().bottom()));
        p.drawLine(QPointF(plot.area().left(), c.y()), QPointF(plot.area().right(), c.y()));
        p.fillRect(QRectF(c.x() - 4, c.y() - 4, 8, 8), QColor(0, 170, 0));
        p.setFont(figureFont(13, true));
        p.setPen(QColor(30, 30, 30));
        // A panel without a name gets the organ-at-risk title in the chosen language.
        const QString title = d.name ? QString::fromUtf8(d.name) : tr2(lang, "Védendő#1", "OrganAtRisk#1");
        p.drawText(QPointF(left, 20), title);
        p.setFont(figureFont(11, false));
        p.setPen(QColor(0, 110, 0));
        const QString verdict = tr2(lang, d.verdictHu, d.verdictEn);
        // The verdict is right-aligned to the panel's right edge, on the same baseline as the
        // title.
        p.drawText(QPointF(left + kPanelWidth - QFontMetricsF(p.font()).horizontalAdvance(verdict), 20), verdict);
    }
    return img;
}

QImage makeBeamFigure(FigureLanguage lang) {
    QImage img = blankFigure(230);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);

    // Body outline and a tumour at the aim point.
    const QPointF bodyC(250, 132);
    // The ellipse spans x 50–450 and y 46–218. The bisection below tests points against the same
    // centre and radii.
    constexpr double kRx = 200, kRy = 86;
    QPainterPath body;
    body.addEllipse(bodyC, kRx, kRy);
    p.fillPath(body, QColor(226, 230, 226));
    p.setPen(QPen(QColor(38, 74, 42), 2.2));
    p.drawPath(body);
    const QPointF aim(285, 124);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 127, 39));
    p.drawEllipse(aim, 26, 20);

    // Source, beam direction and fan.
    const QPointF source(548, 24);
    const QPointF axis = aim - source;
    const double len = std::hypot(axis.x(), axis.y());
    const QPointF u(axis.x() / len, axis.y() / len), n(-u.y(), u.x());
    // The fan's half-angle is 0.085 rad, and it runs 95 px past the aim point.
    const double half = 0.085;
    const double reach = len + 95;
    QPainterPath fan;
    fan.moveTo(source);
    fan.lineTo(source + u * reach * std::cos(half) + n * reach * std::sin(half));
    fan.lineTo(source + u * reach * std::cos(half) - n * reach * std::sin(half));
    fan.closeSubpath();
    p.save();
    p.setClipPath(fan);
    p.fillPath(fan, QColor(255, 210, 60, 120));
    p.restore();
    p.setPen(QPen(QColor(200, 140, 0), 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(fan);
    p.setPen(QPen(QColor(200, 0, 0), 1.4, Qt::DashLine));
    p.drawLine(source, aim);

    // Beam head as the room view draws it: a bracket open towards the patient, the source dot at
    // its back and the two jaws of the slit across its open end.
    const QPointF p1 = source - n * 24, p2 = source + n * 24;
    const double arm = 58;
    p.setPen(QPen(QColor(128, 0, 128), 7, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF{p1 + u * arm, p1, p2, p2 + u * arm});
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    // Two jaws, one on each side of the axis, each from 5 to 22 px off it and 10 px deep. They
    // leave a 10 px slit at the bracket's open end.
    for (const int side : {1, -1}) {
        const QPointF inner = source + u * (arm + 2) + n * side * 5.0;
        const QPointF outer = source + u * (arm + 2) + n * side * 22.0;
        p.drawPolygon(QPolygonF{inner, outer, outer + u * 10, inner + u * 10});
    }
    p.drawEllipse(source, 7, 7);

    // Crosshair through the aim point.
    p.setPen(QPen(Qt::white, 2));
    p.drawLine(QPointF(aim.x(), 36), QPointF(aim.x(), 224));
    p.drawLine(QPointF(40, aim.y()), QPointF(480, aim.y()));

    // A pixel P in the fan and its depth, measured from the outline towards the source.
    const QPointF pix = source + u * (len + 44) + n * 20;
    const QPointF toSrc = source - pix;
    // Entry point: where the line from P to the source leaves the ellipse.
    double lo = 0, hi = 1;
    for (int k = 0; k < 60; ++k) {
        const double mid = (lo + hi) / 2;
        const QPointF q = pix + toSrc * mid;
        const double e = std::pow((q.x() - bodyC.x()) / kRx, 2) + std::pow((q.y() - bodyC.y()) / kRy, 2);
        (e < 1 ? lo : hi) = mid;
    }
    const QPointF entry = pix + toSrc * lo;
    p.setPen(QPen(QColor(0, 90, 160), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(pix, entry);
    p.setBrush(QColor(0, 90, 160));
    p.setPen(Qt::NoPen);
    p.drawEllipse(pix, 4, 4);
    p.drawEllipse(entry, 3.5, 3.5);

    p.setFont(figureFont(13, true));
    auto text = [&](QPointF at, const QString& s, const QColor& c) {
        p.setPen(c);
        p.drawText(at, s);
    };
    // Labels of the beam head stand apart, with a thin leader line to what they name.
    auto leader = [&](QPointF textAt, QPointF from, QPointF to, const QString& s) {
        p.setPen(QPen(QColor(90, 90, 90), 1));
        p.drawLine(from, to);
        text(textAt, s, QColor(40, 40, 40));
    };
    const QString srcLabel = tr2(lang, "pontszerű forrás", "point source");
    const double srcW = QFontMetricsF(p.font()).horizontalAdvance(srcLabel);
    // The label is right-aligned to end at x = 624, with a leader from (600, 86) to just beside
    // the source.
    leader(QPointF(624 - srcW, 100), QPointF(600, 86), source + QPointF(2, 8), srcLabel);
    const QPointF jaw = source + u * (arm + 7) - n * 14;
    leader(QPointF(380, 20), QPointF(420, 24), jaw, tr2(lang, "blende", "slit"));
    text(QPointF(24, 40), tr2(lang, "testkontúr", "body outline"), QColor(38, 74, 42));
    text(aim + QPointF(-118, -10), tr2(lang, "szálkereszt", "crosshair"), QColor(40, 40, 40));
    text(pix + QPointF(8, 18), "P", QColor(0, 90, 160));
    // Placed relative to the midpoint of P and the entry point, left of the depth line it names.
    text((pix + entry) / 2 + QPointF(-95, -18), tr2(lang, "d = mélység", "d = depth"), QColor(0, 90, 160));
    text(QPointF(440, 206), tr2(lang, "nyaláb legyezője", "fan of the beam"), QColor(170, 110, 0));
    return img;
}

}  // namespace beamlab::pictures
