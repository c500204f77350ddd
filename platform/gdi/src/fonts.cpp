/*
 * Turns a font description into a QFont sized in pixels. resolve_font answers from the QFont kept
 * in the FontData when the height still matches; otherwise build derives family, weight and slant
 * from the face name and the description, and resolve_font sets the size and stores the result.
 * Only the height is compared, so the other fields of a FontData must not change once it has been
 * resolved.
 */
#include "fonts.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QStringList>

#include <cmath>

namespace gdi::detail {

namespace {

struct Style {
    const char *word;
    int weight;  // 0: leaves the weight alone
    bool italic;
};

constexpr Style kStyleWords[] = {
    {"bold", 700, false},     {"italic", 0, true},      {"oblique", 0, true},  {"regular", 0, false},
    {"normal", 0, false},     {"light", 300, false},    {"thin", 100, false},  {"medium", 500, false},
    {"semibold", 600, false}, {"demibold", 600, false}, {"black", 900, false}, {"heavy", 900, false},
};

// Metric-compatible stand-ins for faces that are commonly asked for.
struct Alias {
    const char *face;
    const char *family;
};
constexpr Alias kAliases[] = {
    {"arial", "Liberation Sans"},
    {"helvetica", "Liberation Sans"},
    {"times new roman", "Liberation Serif"},
    {"times", "Liberation Serif"},
    {"courier new", "Liberation Mono"},
    {"courier", "Liberation Mono"},
};

// The installed family closest in kind to a face that is not installed.
QString kin_family(const QString &face) {
    const QString f = face.toLower();
    if (f.contains("mono") || f.contains("courier") || f.contains("console")) return "Liberation Mono";
    if (f.contains("serif") && !f.contains("sans")) return "Liberation Serif";
    if (f.contains("times") || f.contains("roman") || f.contains("georgia") || f.contains("garamond"))
        return "Liberation Serif";
    return "Liberation Sans";
}

QFont build(const FontData &fd) {
    QStringList words = QString::fromLatin1(fd.face.c_str()).split(' ', Qt::SkipEmptyParts);
    int weight = fd.weight;
    bool italic = fd.italic;
    // Style words at the end of the name ("Arial Bold Italic") set weight and slant.
    while (words.size() > 1) {
        const QString w = words.last().toLower();
        const Style *hit = nullptr;
        for (const Style &s : kStyleWords)
            if (w == QLatin1String(s.word)) hit = &s;
        // Stops at the first word that is no style word, and the first word of the name stays in
        // any case. "Arial Bold Italic" loses Italic, then Bold, and leaves "Arial".
        if (!hit) break;
        // The heavier of the two wins: Bold lifts 400 to 700, while Light does not lower 400 to
        // 300.
        if (hit->weight) weight = std::max(weight, hit->weight);
        italic = italic || hit->italic;
        words.removeLast();
    }
    QString family = words.join(' ');
    for (const Alias &a : kAliases)
        if (family.compare(QLatin1String(a.face), Qt::CaseInsensitive) == 0) family = a.family;
    if (family.isEmpty()) family = "Liberation Sans";

    QFont q;
    q.setFamilies({family, kin_family(family), "DejaVu Sans"});
    q.setWeight(static_cast<QFont::Weight>(std::clamp(weight, 1, 1000)));
    q.setItalic(italic);
    q.setUnderline(fd.underline);
    q.setStrikeOut(fd.strike_out);
    q.setKerning(false);
    q.setHintingPreference(QFont::PreferNoHinting);
    return q;
}

}  // namespace

QFont resolve_font(FontData &fd, int32_t default_cell) {
    // A positive height is the cell height, a negative one the em height.
    int64_t cell = fd.height > 0 ? fd.height : (fd.height == 0 ? default_cell : 0);
    // A font of height 0 depends on the context's default, so one used on two devices is resolved
    // again when that default differs.
    const int32_t key = fd.height != 0 ? fd.height : default_cell;
    if (fd.resolved && fd.resolved_cell == key) return *fd.resolved;

    QFont q = build(fd);
    if (cell > 0) {
        q.setPixelSize(1000);
        // Measured at 1000 pixels to keep rounding small. If the cell is 1.15 em high, a cell of
        // 115 gives an em of 100.
        const double per_em = QFontMetricsF(q).height() / 1000.0;
        const double em = per_em > 0 ? static_cast<double>(cell) / per_em : static_cast<double>(cell);
        q.setPixelSize(static_cast<int>(std::clamp(std::lround(em), 1L, 100000L)));
    } else {
        // Widened before negating, since the lowest 32-bit value has no positive counterpart.
        q.setPixelSize(static_cast<int>(std::clamp<int64_t>(-int64_t{fd.height}, 1, 100000)));
    }
    fd.resolved = q;
    fd.resolved_cell = key;
    return q;
}

}  // namespace gdi::detail
