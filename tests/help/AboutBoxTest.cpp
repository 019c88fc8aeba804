// The About box: its texts in both languages and the centred title line.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>

#include "core/data/TextTable.h"
#include "gui/help/AboutBox.h"

namespace beamlab {
namespace {

QString label(const QWidget& box, const char* name) {
    return box.findChild<QLabel*>(name)->text();
}

TEST(AboutBoxTest, ShowsTheTableTextsWithTheTitleLineCentred) {
    for (const int language : {0, 1}) {
        SCOPED_TRACE(language);
        TextTable texts;
        texts.choose(language);
        AboutBox box(texts);
        box.show();

        auto text = [&](int n) { return QString::fromStdString(texts.textOf(n)); };
        EXPECT_EQ(box.windowTitle(), text(401));
        EXPECT_EQ(label(box, "ProductName"), text(403));
        EXPECT_EQ(label(box, "Version"), text(404));
        EXPECT_EQ(label(box, "Comments"), text(407));
        EXPECT_EQ(label(box, "SubtitleLabel"), text(408));
        EXPECT_EQ(box.findChild<QPushButton*>("OKButton")->text(), text(1));
        EXPECT_FALSE(box.findChild<QLabel*>("ProgramIcon")->pixmap().isNull());

        // The title line's text is centred on the box's outer width and lies wholly on the panel.
        const QLabel* title = box.findChild<QLabel*>("SubtitleLabel");
        const int textWidth = QFontMetrics(title->font()).horizontalAdvance(title->text());
        EXPECT_GE(title->width(), textWidth);
        EXPECT_NEAR(title->x() + textWidth / 2.0, box.frameGeometry().width() / 2.0, 1.0);
        EXPECT_GE(title->x(), 0);
        EXPECT_LE(title->x() + textWidth, title->parentWidget()->width());
        EXPECT_EQ(title->y(), 70);

        box.findChild<QPushButton*>("OKButton")->click();
        EXPECT_EQ(box.result(), QDialog::Accepted);
        EXPECT_FALSE(box.isVisible());
    }
}

}  // namespace
}  // namespace beamlab
