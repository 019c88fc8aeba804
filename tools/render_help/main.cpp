// Renders the four help pages from docs/help/ into assets/pictures/.
//   beamlab-render-help [REPO_ROOT]
// Each page gets its exact height; the tool fails (exit 1) when a page's text does not fit.
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <cstdio>

#include "HelpPageRenderer.h"

namespace {

// On failure it prints the path, clears ok and returns an empty string. It never sets ok back to
// true, so one flag gathers failures across calls.
QString readUtf8(const QString& path, bool& ok) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        ok = false;
        return {};
    }
    return QString::fromUtf8(f.readAll());
}

}  // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QDir root(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath());
    const QDir docs(root.filePath("docs/help"));

    // Each height is the exact image height; a page's text must fit in that height minus 116 px.
    const struct {
        const char* source;
        const char* target;
        int height;
    } pages[] = {{"tasks_hu.html", "help_tasks_hu.png", 2257},
                 {"manual_hu.html", "help_manual_hu.png", 2468},
                 {"tasks_en.html", "help_tasks_en.png", 2745},
                 {"manual_en.html", "help_manual_en.png", 3034}};

    bool ok = true;
    // Read once and shared by all pages.
    const QString css = readUtf8(docs.filePath("style.css"), ok);
    for (const auto& page : pages) {
        beamlab::help::HelpPageSource src;
        src.html = readUtf8(docs.filePath(QString::fromLatin1(page.source)), ok);
        src.css = css;
        src.baseDir = docs;
        src.height = page.height;
        // Stops at the first unreadable file, including style.css, before anything is rendered
        // with missing text.
        if (!ok) break;
        const auto out = beamlab::help::renderHelpPage(src);
        // The signed figure is the spare space, negative when the text is too long.
        std::printf("%-16s text %4d of %4d px (%+d)\n", page.source, out.textHeight, out.availableHeight,
                    out.availableHeight - out.textHeight);
        // A page that does not fit is not saved, but the loop continues so every page reports its
        // numbers.
        if (!out.fits()) {
            std::fprintf(stderr, "%s: the text is %d px too long\n", page.source, out.textHeight - out.availableHeight);
            ok = false;
            continue;
        }
        const QString target = root.filePath(QStringLiteral("assets/pictures/%1").arg(QLatin1String(page.target)));
        // Quality 0 is the strongest (still lossless) PNG compression.
        if (!out.image.save(target, "PNG", 0)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(target));
            ok = false;
        }
    }
    return ok ? 0 : 1;
}
