/*
 * Renders one help page's HTML into a fixed-size image with a header, a clipped text column and a
 * footer. It first registers every img tag as a resource already drawn at its final box size,
 * either the fitted picture or a placeholder, and only then sets the HTML. The HTML is laid out at
 * kHelpTextWidth and its height is measured. The painter draws the header, then the text
 * translated into the centred column and clipped above the footer, then the footer. The measured
 * and available heights are returned so the caller decides whether the page fits.
 */
#include "HelpPageRenderer.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QPen>
#include <QRegularExpression>
#include <QTextDocument>
#include <QUrl>
#include <algorithm>
#include <cmath>

namespace beamlab::help {
namespace {

const QColor kPage(251, 253, 250);
const QColor kTeal(0, 128, 128);
const QColor kMoneyGreen(192, 220, 192);
constexpr int kHeaderHeight = 64;
constexpr int kStripe = 4;
// Text starts 14 px below the green stripe: 64 + 4 + 14 = 82.
constexpr int kTextTop = kHeaderHeight + kStripe + 14;
constexpr int kFooterHeight = 34;

QFont uiFont(int pixelSize, bool bold) {
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

// Accepts only digits in double quotes and returns 0 otherwise, which the caller treats as
// missing. The \b stops the name from matching at the end of a longer word.
int intAttribute(const QString& tag, const char* name) {
    const QRegularExpression re(QStringLiteral("\\b%1\\s*=\\s*\"(\\d+)\"").arg(QLatin1String(name)));
    const auto m = re.match(tag);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

QString textAttribute(const QString& tag, const char* name) {
    const QRegularExpression re(QStringLiteral("\\b%1\\s*=\\s*\"([^\"]*)\"").arg(QLatin1String(name)));
    const auto m = re.match(tag);
    return m.hasMatch() ? m.captured(1) : QString();
}

// Shrinking the caption's rectangle by 22 px at the bottom and moving the file name's rectangle
// down by 30 px puts the caption above the middle and the file name below it.
QImage placeholder(QSize box, const QString& file, const QString& caption) {
    QImage img(box, QImage::Format_RGB32);
    img.fill(QColor(234, 243, 234));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kTeal, 2, Qt::DashLine));
    p.drawRect(QRectF(1, 1, box.width() - 2, box.height() - 2));
    p.setPen(kTeal);
    p.setFont(uiFont(15, true));
    const QRect inner = img.rect().adjusted(20, 0, -20, 0);
    p.drawText(inner.adjusted(0, 0, 0, -22), Qt::AlignCenter | Qt::TextWordWrap, caption);
    p.setPen(QColor(90, 110, 90));
    p.setFont(uiFont(12, false));
    p.drawText(inner.adjusted(0, 30, 0, 0), Qt::AlignCenter, file);
    return img;
}

// A picture that already fits is centred at its natural size and never enlarged. A larger one is
// shrunk with its proportions kept, so 800x400 in a 632x400 box becomes 632x316 at y offset 42.
QImage fitted(const QImage& picture, QSize box) {
    QImage img(box, QImage::Format_RGB32);
    img.fill(kPage);
    const QImage scaled = picture.size().width() <= box.width() && picture.size().height() <= box.height()
                              ? picture
                              : picture.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPainter p(&img);
    p.drawImage(QPoint((box.width() - scaled.width()) / 2, (box.height() - scaled.height()) / 2), scaled);
    return img;
}

/// Registers every picture the HTML names, already drawn at its final box size.
void addPictures(QTextDocument& doc, const QString& html, const QDir& baseDir) {
    static const QRegularExpression imgTag(QStringLiteral("<img\\b[^>]*>"));
    for (auto it = imgTag.globalMatch(html); it.hasNext();) {
        const QString tag = it.next().captured(0);
        const QString src = textAttribute(tag, "src");
        // A tag without src gets no registered resource.
        if (src.isEmpty()) continue;
        const QImage picture(baseDir.filePath(src));
        QSize box(intAttribute(tag, "width"), intAttribute(tag, "height"));
        // If either attribute is missing or zero, the box comes from the picture's own size, or
        // 632x200 when the picture is missing. Anything wider than the column is scaled to 632
        // wide; the 100000 height leaves width as the only limit, so 1264x500 becomes 632x250.
        if (box.width() <= 0 || box.height() <= 0) {
            const QSize natural = picture.isNull() ? QSize(kHelpTextWidth, 200) : picture.size();
            box = natural.width() > kHelpTextWidth ? natural.scaled(kHelpTextWidth, 100000, Qt::KeepAspectRatio)
                                                   : natural;
        }
        const QImage drawn = picture.isNull() ? placeholder(box, src, textAttribute(tag, "alt")) : fitted(picture, box);
        // Registered under the src text itself, so the document uses this box-sized image for that
        // src.
        doc.addResource(QTextDocument::ImageResource, QUrl(src), drawn);
    }
}

void drawHeader(QPainter& p, int width, const QString& title) {
    p.fillRect(QRect(0, 0, width, kHeaderHeight), kTeal);
    p.fillRect(QRect(0, kHeaderHeight, width, kStripe), kMoneyGreen);
    p.setPen(Qt::white);
    p.setFont(uiFont(24, true));
    p.drawText(QRect(28, 0, width - 56, kHeaderHeight), Qt::AlignVCenter | Qt::AlignLeft, title);
    p.setPen(kMoneyGreen);
    p.setFont(uiFont(14, true));
    p.drawText(QRect(28, 0, width - 56, kHeaderHeight), Qt::AlignVCenter | Qt::AlignRight, QStringLiteral("BeamLab"));
}

void drawFooter(QPainter& p, int width, int height, const QString& title) {
    // The footer fills the bottom 34 px: a rule 8 px down and the text in the 20 px band below it.
    const int top = height - kFooterHeight;
    p.setPen(QPen(kMoneyGreen, 2));
    p.drawLine(28, top + 8, width - 28, top + 8);
    p.setPen(QColor(70, 110, 100));
    p.setFont(uiFont(12, false));
    p.drawText(QRect(28, top + 12, width - 56, kFooterHeight - 14), Qt::AlignVCenter | Qt::AlignLeft, title);
    p.drawText(QRect(28, top + 12, width - 56, kFooterHeight - 14), Qt::AlignVCenter | Qt::AlignRight,
               QStringLiteral("BeamLab"));
}

}  // namespace

RenderedPage renderHelpPage(const HelpPageSource& source) {
    QTextDocument doc;
    doc.setDefaultFont(uiFont(13, false));
    doc.setDefaultStyleSheet(source.css);
    // With no document margin, the laid-out width equals the column width exactly.
    doc.setDocumentMargin(0);
    addPictures(doc, source.html, source.baseDir);
    doc.setHtml(source.html);
    // Centres the column. The default width 688 gives (688-632)/2 = 28, matching the 28 px insets
    // of the header and footer.
    const int margin = (source.width - kHelpTextWidth) / 2;
    doc.setTextWidth(kHelpTextWidth);
    // Comes from the HTML's title element and labels both the header and the footer.
    const QString title = doc.metaInformation(QTextDocument::DocumentTitle);

    RenderedPage out;
    out.textHeight = int(std::ceil(doc.documentLayout()->documentSize().height()));
    // Header plus footer take 82 + 34 = 116 px. A shorter page gives a negative value, which the
    // clip below clamps to zero.
    out.availableHeight = source.height - kTextTop - kFooterHeight;
    out.image = QImage(source.width, source.height, QImage::Format_RGB32);
    out.image.fill(kPage);

    QPainter p(&out.image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    drawHeader(p, source.width, title);
    p.save();
    p.translate(margin, kTextTop);
    // In translated coordinates. Text longer than the space is cut off before the footer, and the
    // caller learns this through fits().
    const QRect clip(0, 0, kHelpTextWidth, std::max(0, out.availableHeight));
    QAbstractTextDocumentLayout::PaintContext ctx;
    ctx.clip = clip;
    ctx.palette.setColor(QPalette::Text, QColor(28, 36, 34));
    p.setClipRect(clip);
    doc.documentLayout()->draw(&p, ctx);
    p.restore();
    // Drawn after restore, so the footer is outside the clip and the translation.
    drawFooter(p, source.width, source.height, title);
    return out;
}

}  // namespace beamlab::help
