#include <QPixmap>
#include <gtest/gtest.h>

#include "app/qt/ProgramIcon.h"

namespace orvex::test {

// A raster icon stops at its own size, which a high-density screen then blows up; the program
// icon is drawn anew at every size a window or the About box asks for.
TEST(ProgramIconTest, DrawnSharpAtEverySize)
{
    const QIcon icon = app::ProgramIcon();
    ASSERT_FALSE(icon.isNull()) << "no icon: is Qt's SVG icon engine (libqt6svg6) installed?";
    for (const int size : {16, 32, 64, 256}) {
        const QPixmap pixmap = icon.pixmap(size, size);
        EXPECT_EQ(pixmap.size(), QSize(size, size));
        // The corner lies outside the chip; the centre is drawn.
        const QImage image = pixmap.toImage();
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << size;
        EXPECT_EQ(qAlpha(image.pixel(size / 2, size / 2)), 255) << size;
    }
}

} // namespace orvex::test
