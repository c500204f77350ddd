#include "forms/units.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>

namespace forms {

int px(int t) {
    // Round half up for positive and negative values alike.
    int q = t / TWIPS_PER_PIXEL;
    int r = t % TWIPS_PER_PIXEL;
    if (r < 0) {
        r += TWIPS_PER_PIXEL;
        --q;
    }
    return q + (2 * r >= TWIPS_PER_PIXEL ? 1 : 0);
}

int twips(int pixels) { return pixels * TWIPS_PER_PIXEL; }

QRect twips_rect(int left, int top, int width, int height) {
    return QRect(px(left), px(top), px(width), px(height));
}

static QSize screen_px() {
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->geometry().size() : QSize(1024, 768);
}

int screen_width_twips() { return twips(screen_px().width()); }
int screen_height_twips() { return twips(screen_px().height()); }

QColor bgr(uint32_t v) { return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF)); }

uint32_t to_bgr(const QColor& c) {
    return uint32_t(c.red()) | (uint32_t(c.green()) << 8) | (uint32_t(c.blue()) << 16);
}

QString font_family_for(const QString& face) {
    const QStringList installed = QFontDatabase::families();
    auto first_of = [&](std::initializer_list<const char*> names) -> QString {
        for (const char* n : names)
            if (installed.contains(QString::fromLatin1(n), Qt::CaseInsensitive)) return QString::fromLatin1(n);
        return QString();
    };
    QString f;
    if (face.compare(QLatin1String("MS Sans Serif"), Qt::CaseInsensitive) == 0)
        f = first_of({"Liberation Sans", "DejaVu Sans"});
    else if (face.compare(QLatin1String("Arial"), Qt::CaseInsensitive) == 0)
        f = first_of({"Liberation Sans", "DejaVu Sans"});
    else if (face.compare(QLatin1String("Times New Roman"), Qt::CaseInsensitive) == 0)
        f = first_of({"Liberation Serif", "DejaVu Serif"});
    return f.isEmpty() ? face : f;
}

QFont make_font(const QString& face, double points, bool bold) {
    QFont f(font_family_for(face));
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

QFont default_font() { return make_font(QStringLiteral("MS Sans Serif"), 8.25, false); }

}  // namespace forms
