// The built-in pictures the help window and the About box load from the help library's resources.
#include <gtest/gtest.h>

#include <QImage>

#include "gui/help/HelpResources.h"

namespace beamlab {
namespace {

TEST(HelpPicturesTest, EveryPictureIsCompiledInWithItsSize) {
    initHelpResources();
    const struct {
        const char* name;
        int width, height;
    } pictures[] = {{"icon", 256, 256},
                    {"help_tasks_hu", 688, 2257},
                    {"help_manual_hu", 688, 2468},
                    {"help_tasks_en", 688, 2745},
                    {"help_manual_en", 688, 3034}};
    for (const auto& p : pictures) {
        const QImage img(QStringLiteral(":/pictures/%1.png").arg(QLatin1String(p.name)));
        ASSERT_FALSE(img.isNull()) << p.name;
        EXPECT_EQ(img.size(), QSize(p.width, p.height)) << p.name;
    }
}

}  // namespace
}  // namespace beamlab
