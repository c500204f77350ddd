// screen_colour RRGGBB: prints how many pixels of $DISPLAY's screen show that
// colour (the side-by-side measurement checks with it that CH2 is drawn).
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: screen_colour RRGGBB\n");
        return 2;
    }
    bool ok = false;
    const QRgb want = QString::fromLocal8Bit(argv[1]).toUInt(&ok, 16) & 0xFFFFFF;
    if (!ok) {
        std::fprintf(stderr, "screen_colour: not a colour: %s\n", argv[1]);
        return 2;
    }
    QGuiApplication app(argc, argv);
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) {
        std::fprintf(stderr, "screen_colour: no screen\n");
        return 1;
    }
    const QImage img = screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
    long n = 0;
    for (int y = 0; y < img.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x) n += (row[x] & 0xFFFFFF) == want;
    }
    std::printf("%ld\n", n);
    return 0;
}
