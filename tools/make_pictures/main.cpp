// Writes the built-in pictures (assets/pictures/), the installed icon's PNG sizes (assets/icons/;
// assets/icons/beamlab.svg draws the same icon) and the help figures (docs/help/images/).
//   beamlab-make-pictures [REPO_ROOT] [--preview DIR]
// The output is committed; the normal build never runs this tool. --preview also writes enlarged
// views of the dial as the program paints it and of the icon at small sizes, for checking by eye.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTextStream>
#include <cmath>
#include <cstdio>
#include <functional>

#include "BuiltInPictures.h"
#include "HelpFigures.h"

using namespace beamlab::pictures;

namespace {

// Checks the size before saving, so a drawing whose dimensions changed fails the run instead of
// being written. It returns false on a size mismatch or a failed save, and on success prints the
// path and size in aligned columns.
bool write(const QImage& img, const QString& path, QSize expected) {
    if (img.size() != expected) {
        std::fprintf(stderr, "%s: drawn %dx%d, expected %dx%d\n", qPrintable(path), img.width(), img.height(),
                     expected.width(), expected.height());
        return false;
    }
    // Quality 0 is the strongest (still lossless) PNG compression.
    if (!img.save(path, "PNG", 0)) {
        std::fprintf(stderr, "%s: cannot write\n", qPrintable(path));
        return false;
    }
    std::printf("%-40s %4d x %4d\n", qPrintable(path), img.width(), img.height());
    return true;
}

/// The dial with the white square, needle and labels the program paints over it, at `degrees`.
QImage dialInUse(const QImage& dial, double degrees) {
    // Paints on a copy, so the dial that is passed in stays unmarked and can be reused for the
    // next angle.
    QImage img = dial.copy();
    QPainter p(&img);
    // Blanks the dial's middle from (34,35) to (135,136) before the needle, which pivots at
    // (85,85) inside that square.
    p.fillRect(QRect(QPoint(34, 35), QPoint(135, 136)), Qt::white);
    // Angles run counter-clockwise from the right because y is subtracted. At 60 degrees the tip
    // is (85+int(24.5), 85-int(42.4)) = (109, 43).
    const double a = degrees * 3.14159265358979 / 180.0;
    p.setPen(QPen(Qt::black, 4));
    p.drawLine(85, 85, 85 + int(49 * std::cos(a)), 85 - int(49 * std::sin(a)));
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPixelSize(16);
    f.setBold(true);
    p.setFont(f);
    const QFontMetrics fm(f);
    const struct {
        int x, y;
        const char* text;
    } labels[] = {{80, 20, "0"}, {136, 75, "-90"}, {23, 75, "90"}, {65, 133, " 180"}};
    // drawText takes a baseline, so adding the ascent makes each label's y its top edge.
    for (const auto& l : labels) p.drawText(l.x, l.y + fm.ascent(), QString::fromLatin1(l.text));
    return img;
}

void writePreviews(const QDir& dir) {
    dir.mkpath(".");
    // Two 170 by 172 dials enlarged threefold (510 by 516 each) with a 30 px teal gap, so the
    // second one starts at x = 540.
    QImage sheet(3 * 170 * 2 + 30, 3 * 172, QImage::Format_RGB32);
    sheet.fill(QColor(0, 128, 128));
    QPainter p(&sheet);
    const QImage d = makeDial();
    p.drawImage(QRect(0, 0, 510, 516), dialInUse(d, 60));
    p.drawImage(QRect(540, 0, 510, 516), dialInUse(d, -150));
    sheet.save(dir.filePath("dial_in_use.png"));

    // Icon widths plus 10-unit gaps: 10+64+10+32+10+16 = 142 of the 152 units, all times 3. x
    // steps through 10, 84 and 126.
    QImage icons(3 * (64 + 32 + 16 + 40), 3 * 70, QImage::Format_RGB32);
    icons.fill(QColor(192, 220, 192));
    QPainter q(&icons);
    const QImage icon = makeIcon();
    int x = 10;
    for (const int size : {64, 32, 16}) {
        const QImage small = icon.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        // Enlarges the already shrunk icon threefold, so the sheet shows the pixels that the small
        // size really has.
        q.drawImage(QRect(x * 3, 10 * 3, size * 3, size * 3), small);
        x += size + 10;
    }
    icons.save(dir.filePath("icon_sizes.png"));
}

}  // namespace

int main(int argc, char** argv) {
    // Defaults to the offscreen platform so the tool runs without a display; a value the caller
    // already set is kept.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QDir root(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath());
    const QImage patient(root.filePath("assets/patient.bmp"));
    // An unreadable patient bitmap ends the run with exit 2 before any folder is made or file is
    // written; the tissue key is drawn from it.
    if (patient.isNull()) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(root.filePath("assets/patient.bmp")));
        return 2;
    }
    root.mkpath("assets/pictures");
    root.mkpath("docs/help/images");

    bool ok = true;
    // Fixed expected sizes: a drawing that changes its dimensions is not saved and the run exits
    // 1. The &= keeps going after a failure, so every problem is reported.
    ok &= write(makeDial(), root.filePath("assets/pictures/dial.png"), {170, 172});
    ok &= write(makeWarningSign(), root.filePath("assets/pictures/warning.png"), {160, 141});
    ok &= write(makeTissueKey(patient), root.filePath("assets/pictures/tissue_key.png"), {233, 232});
    ok &= write(makeIcon(), root.filePath("assets/pictures/icon.png"), {256, 256});
    root.mkpath("assets/icons");
    // Every size is scaled down from the one 256 px drawing rather than drawn separately.
    for (const int size : {16, 32, 48, 64, 128, 256}) {
        const QImage icon = makeIcon().scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        ok &= write(icon, root.filePath(QStringLiteral("assets/icons/beamlab-%1.png").arg(size)), {size, size});
    }

    const struct {
        const char* name;
        std::function<QImage(FigureLanguage)> make;
    } figures[] = {{"fig_photon", makePhotonFigure},
                   {"fig_proton", makeProtonFigure},
                   {"fig_dvh", makeDvhFigure},
                   {"fig_beam", makeBeamFigure}};
    // Each of the four figures is drawn in both languages, giving eight files such as
    // fig_dvh_en.png.
    for (const auto& f : figures)
        for (const auto lang : {FigureLanguage::Hungarian, FigureLanguage::English}) {
            const QImage img = f.make(lang);
            const QString file = QStringLiteral("docs/help/images/%1_%2.png")
                                     .arg(QString::fromLatin1(f.name), lang == FigureLanguage::Hungarian ? "hu" : "en");
            // Figures have no fixed size: the expected size is the image's own, so only a failed
            // save can count as an error here.
            ok &= write(img, root.filePath(file), img.size());
        }
    // --preview is recognised only as the second argument with a folder after it, so the
    // repository root must be given first.
    if (argc > 3 && QString::fromLatin1(argv[2]) == QLatin1String("--preview"))
        writePreviews(QDir(QString::fromLocal8Bit(argv[3])));
    return ok ? 0 : 1;
}
