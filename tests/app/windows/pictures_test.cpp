#include "support/qt_main.h"
#include "windows/pictures.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QSet>

#include <cstdlib>

using namespace vantelo;

namespace {

QSet<QRgb> colours_of(const QImage& img) {
    QSet<QRgb> colours;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) colours.insert(img.pixel(x, y));
    return colours;
}

// Saves a picture beside the test's output when QUORVEX_SAVE_PICTURES names
// a folder, so a person can look at them.
void keep(const QPixmap& p, const QString& name) {
    if (const char* dir = std::getenv("QUORVEX_SAVE_PICTURES"))
        p.save(QString::fromLocal8Bit(dir) + "/" + name + ".png");
}

TEST(Pictures, HaveTheirSizesAndShowSomething) {
    QIcon icon = program_icon();
    for (int size : {32, 16}) {
        QPixmap p = icon.pixmap(size, size);
        keep(p, QString("icon%1").arg(size));
        ASSERT_EQ(p.size(), QSize(size, size));
        QImage img = p.toImage();
        QSet<QRgb> colours = colours_of(img);
        EXPECT_GE(colours.size(), 4) << size;
        EXPECT_LE(colours.size(), 16) << size;
        // Green grid on black, white trace, grey bezel.
        for (QRgb c : {qRgb(0, 0, 0), qRgb(0, 0x80, 0), qRgb(0xFF, 0xFF, 0xFF), qRgb(0xC0, 0xC0, 0xC0)})
            EXPECT_TRUE(colours.contains(c)) << size << ' ' << std::hex << c;
    }

    for (int n = 1; n <= 14; ++n) {
        QPixmap p = toolbar_picture(n);
        keep(p, QString("toolbar%1").arg(n));
        ASSERT_EQ(p.size(), QSize(16, 16)) << n;
        QImage img = p.toImage().convertToFormat(QImage::Format_ARGB32);
        int drawn = 0;
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                QRgb c = img.pixel(x, y);
                if (qAlpha(c) == 0) continue;
                ++drawn;
                // The image list's key colour never survives as a colour.
                EXPECT_NE(c & 0xFFFFFF, 0xC0C0C0u) << n << " at " << x << ',' << y;
            }
        }
        EXPECT_GE(drawn, 20) << n;
        // The ground shows through, but for the one picture that is all screen.
        if (n != 11) {
            EXPECT_LT(drawn, 256) << n;
        }
    }
    EXPECT_TRUE(toolbar_picture(0).isNull());
    EXPECT_TRUE(toolbar_picture(15).isNull());

    QPixmap title = title_picture();
    keep(title, "title");
    ASSERT_EQ(title.size(), QSize(472, 378));
    EXPECT_FALSE(title.hasAlphaChannel());
    EXPECT_GE(colours_of(title.toImage()).size(), 100);

    QPixmap cancel = cancel_picture();
    keep(cancel, "cancel");
    ASSERT_EQ(cancel.size(), QSize(32, 32));
    QImage c = cancel.toImage();
    EXPECT_EQ(qAlpha(c.pixel(0, 0)), 0);
    EXPECT_EQ(qRed(c.pixel(16, 16)), 255);  // the white cross at the centre
    EXPECT_GT(qRed(c.pixel(16, 5)), qGreen(c.pixel(16, 5)));  // on red
}

}  // namespace

QUORVEX_QT_TEST_MAIN(QGuiApplication)
