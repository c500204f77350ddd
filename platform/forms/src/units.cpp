#include "forms/units.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>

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

int font_pixels_for(const QString& face, double points) {
    // The design's em at 96 dots per inch.
    const double em = points * 96.0 / 72.0;
    // MS Sans Serif is narrower than Liberation Sans at the same em: the
    // design's self-sizing labels measure "Hori Display" 56, "SOURCE" 45 and
    // "PRE TRIG" 51 px at 8.25 pt (11 px em). Liberation Sans gives 54, 43 and
    // 47 px at 10 px and 59, 47 and 52 px at 11 px, so it stands in at 10/11
    // of the design's em. Arial and Times New Roman have metric-compatible
    // stand-ins and keep their em.
    const double scale = face.compare(QLatin1String("MS Sans Serif"), Qt::CaseInsensitive) == 0 ? 10.0 / 11.0 : 1.0;
    return std::max(1, int(std::lround(em * scale)));
}

QFont make_font(const QString& face, double points, bool bold) {
    // Pixel sizes, not points: the windows are laid out in pixels at 96 dots
    // per inch whatever the display reports, and the texts must fit them.
    QFont f(font_family_for(face));
    f.setPixelSize(font_pixels_for(face, points));
    f.setBold(bold);
    return f;
}

QFont default_font() { return make_font(QStringLiteral("MS Sans Serif"), 8.25, false); }

}  // namespace forms
