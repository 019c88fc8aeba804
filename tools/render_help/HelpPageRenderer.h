#pragma once
#include <QDir>
#include <QImage>
#include <QString>

namespace beamlab::help {

/// One help page to render: its HTML (a subset QTextDocument understands), the shared style sheet,
/// the folder its image paths are relative to, and the exact size of the picture to make.
struct HelpPageSource {
    QString html;
    QString css;
    QDir baseDir;
    int width = 688;
    int height = 0;
};

/// The rendered page and how much of its text area the text used.
struct RenderedPage {
    QImage image;
    int textHeight = 0;       ///< height of the laid-out text, px
    int availableHeight = 0;  ///< height of the text area between header and footer, px
    bool fits() const { return textHeight <= availableHeight; }
};

/// Width of the text column; pictures are made this wide.
inline constexpr int kHelpTextWidth = 632;

/// Renders a page: a teal header with the document's <title>, the text, and a footer at the very
/// bottom; the space between the text and the footer keeps the page background.
///
/// Every <img src=…> is drawn into a box of its width × height attributes (its own size when they
/// are missing): an existing picture is scaled to fit the box, keeping its proportions, and a
/// missing one becomes a framed placeholder naming the file, so adding a picture later never
/// moves the text.
RenderedPage renderHelpPage(const HelpPageSource& source);

}  // namespace beamlab::help
