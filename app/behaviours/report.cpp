#include "behaviours/report.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QTime>
#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include <forms/services.h>
#include <gdi/gdi.h>

#include "binding/brenlik_calls.h"
#include "windows/graph_form.h"
#include "windows/main_form.h"
#include "files/model.h"
#include "windows/moni_form.h"
#include "files/rounding.h"

namespace vantelo {

namespace {

constexpr int HELP_CONTENTS = 3;

QString g_program_folder_for_tests;

// The page scale: a point (a, b) in thousandths of the page lies at
// W * a, H * b printer pixels, rounded half to even.
struct PageScale {
    double w = 0;
    double h = 0;
    int32_t x(int a) const { return static_cast<int32_t>(round_half_even(w * a)); }
    int32_t y(int b) const { return static_cast<int32_t>(round_half_even(h * b)); }
};

// One of the program's text lines, in the 8-bit code page (Latin-1), with
// whatever font and colours the context holds.
void text_line(int32_t dc, const PageScale& page, int a, int b, const QString& text) {
    const QByteArray bytes = text.toLatin1();
    model.lib_result = static_cast<int16_t>(
        gdi::TextOutA(dc, page.x(a), page.y(b), bytes.constData(), static_cast<int32_t>(bytes.size())));
}

QString coupling_word(int16_t gnd, int16_t coupling) {
    if (gnd == 1) return QStringLiteral(" GND");
    return coupling == 0 ? QStringLiteral(" AC") : QStringLiteral(" DC");
}

bool printable(const QString& text) {
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() <= 0xFF; });
}

// A date or time format in order: runs of one unquoted ASCII letter (fields)
// and single characters of literal text ("''" is a quote).
struct FormatPiece {
    QChar field;  // null for literal text
    qsizetype count = 0;
    QChar literal;
};
std::vector<FormatPiece> format_pieces(const QString& format) {
    std::vector<FormatPiece> pieces;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c == QLatin1Char('\'')) {
            if (i + 1 < format.size() && format[i + 1] == c) pieces.push_back({QChar(), 0, format[++i]});
            else quoted = !quoted;
        } else if (!quoted && c.unicode() < 0x80 && c.isLetter()) {
            qsizetype n = 1;
            for (; i + 1 < format.size() && format[i + 1] == c; ++i) ++n;
            pieces.push_back({c, n, QChar()});
        } else {
            pieces.push_back({QChar(), 0, c});
        }
    }
    return pieces;
}

QString digits(int n, qsizetype width) { return QStringLiteral("%1").arg(n, int(width), 10, QLatin1Char('0')); }

// The time in the locale's time form, seconds included and no zone. Where
// that holds characters the page cannot print (letters of another script,
// native digits), it is hours, minutes and seconds in ASCII digits joined by
// ":", the hours padded as the locale pads them; 12-hour hours with the
// locale's AM/PM text where the locale has them and that text is printable,
// else 24-hour hours.
QString printable_time(const QTime& t, const QLocale& locale) {
    const QString text = forms::time_text(t, locale);
    if (printable(text)) return text;
    qsizetype hour_width = 1;
    bool twelve_hour = false;
    bool hours_seen = false;
    QString am_pm_field;
    bool am_pm_first = false;
    for (const FormatPiece& p :
         format_pieces(forms::time_format_without_zone(locale.timeFormat(QLocale::LongFormat)))) {
        if (p.field == QLatin1Char('h') || p.field == QLatin1Char('H')) {
            hour_width = std::min<qsizetype>(p.count, 2);
            twelve_hour = p.field == QLatin1Char('h');
            hours_seen = true;
        } else if (p.field == QLatin1Char('A') || p.field == QLatin1Char('a')) {
            am_pm_field = p.field == QLatin1Char('A') ? QStringLiteral("AP") : QStringLiteral("ap");
            am_pm_first = !hours_seen;
        }
    }
    twelve_hour = twelve_hour && !am_pm_field.isEmpty() &&
                  printable(locale.toString(QTime(0, 0), am_pm_field) + locale.toString(QTime(12, 0), am_pm_field));
    const int hour = twelve_hour ? (t.hour() + 11) % 12 + 1 : t.hour();
    const QString hms = digits(hour, hour_width) + QLatin1Char(':') + digits(t.minute(), 2) + QLatin1Char(':') +
                        digits(t.second(), 2);
    if (!twelve_hour) return hms;
    const QString am_pm = locale.toString(t, am_pm_field);
    return am_pm_first ? am_pm + QLatin1Char(' ') + hms : hms + QLatin1Char(' ') + am_pm;
}

// The local time of day as the wall clock shows it. A clock that reads 86400
// (a single-precision one does in the day's last few milliseconds) is still
// the same day, so it is kept inside it.
QString time_text(const QLocale& locale) {
    const double ms = std::clamp(forms::local_time_of_day() * 1000.0, 0.0, forms::SECONDS_PER_DAY * 1000 - 1);
    return printable_time(QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms)), locale);
}

// The date in the locale's short form. Where that holds characters the page
// cannot print, it is day, month and year in ASCII digits in the locale's
// order, padded as the locale pads them, month names as numbers and weekday
// names left out, joined by the printable characters other than letters that
// the locale puts between them ("/" where none is left).
QString date_text(const QDate& d, const QLocale& locale) {
    const QString text = locale.toString(d, QLocale::ShortFormat);
    if (printable(text)) return text;
    QString out;
    QString between;
    for (const FormatPiece& p : format_pieces(locale.dateFormat(QLocale::ShortFormat))) {
        if (p.field.isNull()) {
            if (p.literal.unicode() <= 0xFF && !p.literal.isLetter()) between += p.literal;
            continue;
        }
        QString number;
        if (p.field == QLatin1Char('d') && p.count <= 2) number = digits(d.day(), p.count);
        else if (p.field == QLatin1Char('M')) number = digits(d.month(), p.count == 1 ? 1 : 2);
        else if (p.field == QLatin1Char('y')) number = p.count == 2 ? digits(d.year() % 100, 2) : digits(d.year(), 4);
        if (number.isEmpty()) {  // a weekday name or a letter that is no field
            between.clear();
            continue;
        }
        if (!out.isEmpty()) out += between.isEmpty() ? QStringLiteral("/") : between;
        out += number;
        between.clear();
    }
    return out;
}

// One cursor line's position in thousandths of a division: the pixel offset
// from the plot's edge rounded, scaled, rounded again (halves to even).
// Nothing when the result does not fit 16 bits.
std::optional<int16_t> cursor_position(float line_pos, int16_t margin, double div_px) {
    const std::optional<int16_t> offset = round_to_int16(double(line_pos) - margin);
    if (!offset) return std::nullopt;
    return round_to_int16(*offset * 1000.0 / div_px);
}

// x1, y1, x2, y2 from Line5, Line3, Line6, Line4 (shown or not), or nothing
// when the graph's pixels per division cannot scale them.
std::optional<std::array<int16_t, 4>> cursor_positions() {
    if (!(model.div_px_x > 0) || !(model.div_px_y > 0)) return std::nullopt;
    const graph_area& ga = model.graph_area;
    const auto x1 = cursor_position(graph_form->Line5->x1(), ga.margin_left, model.div_px_x);
    const auto y1 = cursor_position(graph_form->Line3->y1(), ga.margin_top, model.div_px_y);
    const auto x2 = cursor_position(graph_form->Line6->x1(), ga.margin_left, model.div_px_x);
    const auto y2 = cursor_position(graph_form->Line4->y1(), ga.margin_top, model.div_px_y);
    if (!x1 || !y1 || !x2 || !y2) return std::nullopt;
    return std::array<int16_t, 4>{*x1, *y1, *x2, *y2};
}

int16_t page_part(int16_t size, double fraction) {
    return static_cast<int16_t>(round_half_even(size * fraction));
}

QString program_folder() {
    if (!g_program_folder_for_tests.isEmpty()) return g_program_folder_for_tests;
    const QString exe = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    return exe.isEmpty() ? QCoreApplication::applicationDirPath() : QFileInfo(exe).absolutePath();
}

}  // namespace

void print_cursor(int32_t dc, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    model.lib_result = brenlik::pr_cursor_draw(dc, &model.graph_area, x1, y1, x2, y2);
}

void print_grid(int32_t dc) {
    if (model.grid_on == 1) model.lib_result = brenlik::graph_gride(dc, &model.graph_area);
    model.lib_result = brenlik::graph_gride_2(dc, &model.graph_area, model.ch1_position, model.ch2_position,
                                              model.channel_mask, model.pre_trig);
}

void print_traces(int32_t dc) {
    graph_area* ga = &model.graph_area;
    const card_setting* cs = &model.card_setting;
    ga->point_sampling = model.point_sampling_divisor;
    if (model.xy_mode != 0) {
        model.lib_result = brenlik::graph_sin_x_y(dc, ga, cs, model.ch1_display.data(), model.ch2_display.data());
        return;
    }
    switch (model.channel_mask) {
        case 1: model.lib_result = brenlik::graph_sin(dc, ga, cs, model.ch1_display.data(), 3); break;
        case 3:
            model.lib_result = brenlik::graph_sin(dc, ga, cs, model.ch1_display.data(), 3);
            model.lib_result = brenlik::graph_sin(dc, ga, cs, model.ch2_display.data(), 1);
            break;
        case 2: model.lib_result = brenlik::graph_sin(dc, ga, cs, model.ch2_display.data(), 1); break;
        default: break;
    }
    if (model.channel_mask >= 4) {
        model.lib_result =
            brenlik::graph_add(model.sum_display.data(), model.ch1_display.data(), model.ch2_display.data());
        model.lib_result = brenlik::graph_sin(dc, ga, cs, model.sum_display.data(), 2);
    }
}

void print_report() {
    main_form->Timer1->set_enabled(false);
    graph_form->Label1[1]->set_caption(QStringLiteral("Hold"));

    const int32_t dc = brenlik::print_open();
    if (dc == 0) return;

    // The printable size, as 16-bit numbers like the graph_area fields.
    const int16_t page_width = static_cast<int16_t>(brenlik::get_print_width(dc));
    const int16_t page_height = static_cast<int16_t>(brenlik::get_print_height(dc));
    const PageScale page{page_width / 1000.0, page_height / 1000.0};

    brenlik::printmypage(dc);

    // Converted while graph_area still holds the screen geometry.
    const std::optional<std::array<int16_t, 4>> cursors = cursor_positions();

    const bool cursor_shown = !graph_form->Line3->isHidden();
    const QString readout1 = moni_form->Label16->caption();
    const QString readout2 = moni_form->Label17->caption();
    const QString readout3 = moni_form->Label18->caption();

    if (model.mag_on == 1) text_line(dc, page, 120, 160, QStringLiteral("H - MAG x10"));

    const QLocale locale;  // the system's, as the program sets no other
    text_line(dc, page, 100, 130,
              QStringLiteral("DATE  =  ") + date_text(QDate::currentDate(), locale) +
                  QStringLiteral("     TIME  =  ") + time_text(locale) + QStringLiteral("   "));

    text_line(dc, page, 100, 740,
              QStringLiteral("SAMPLING RATE = ") + moni_form->Label7->caption() +
                  QStringLiteral("      TIME DIV   =   ") + main_form->Combo1->text() + QStringLiteral("/div"));

    if (main_form->Check3->value() == 1)
        text_line(dc, page, 100, 760,
                  QStringLiteral("CH1  VOLT DIV = ") + main_form->Combo5->text() + QStringLiteral("/div") +
                      QStringLiteral("      Input Coupling = ") +
                      coupling_word(model.ch1_gnd, model.card_setting.ch1_coupling));
    if (main_form->Check4->value() == 1)
        text_line(dc, page, 100, 780,
                  QStringLiteral("CH2  VOLT DIV = ") + main_form->Combo6->text() + QStringLiteral("/div") +
                      QStringLiteral("      Input Coupling = ") +
                      coupling_word(model.ch2_gnd, model.card_setting.ch2_coupling));

    if (readout2 != QLatin1String(" ")) {
        if (!cursor_shown)
            text_line(dc, page, 100, 800,
                      QStringLiteral("Auto Setup   ") + readout3 + QStringLiteral("      Auto Setup   ") + readout2);
        else
            text_line(dc, page, 100, 800,
                      QStringLiteral("Cursor  ") + readout1 + QStringLiteral("      Cursor ") + readout2 +
                          QStringLiteral("      Cursor ") + readout3);
    }

    // The graph area switched to the page for the library's drawing, and back.
    graph_area& ga = model.graph_area;
    const graph_area screen = ga;
    ga.area_width = page_width;
    ga.area_height = page_height;
    ga.margin_top = page_part(page_height, 0.15);
    ga.margin_bottom = page_part(page_height, 0.3);
    ga.margin_left = page_part(page_width, 0.05);
    ga.margin_right = page_part(page_width, 0.05);

    if (cursor_shown && cursors) print_cursor(dc, (*cursors)[0], (*cursors)[1], (*cursors)[2], (*cursors)[3]);
    print_grid(dc);
    print_traces(dc);

    ga.area_width = screen.area_width;
    ga.area_height = screen.area_height;
    ga.margin_left = screen.margin_left;
    ga.margin_right = screen.margin_right;
    ga.margin_top = screen.margin_top;
    ga.margin_bottom = screen.margin_bottom;

    brenlik::print_close(dc);
}

QStringList help_file_places() {
    const QString name = QString::fromLatin1(HELP_FILE);
    const QDir program(program_folder());
    return {QDir::current().absoluteFilePath(name), program.absoluteFilePath(name),
            QDir::cleanPath(program.absoluteFilePath(QStringLiteral("../share/vantelo/") + name))};
}

void set_program_folder_for_tests(const QString& folder) { g_program_folder_for_tests = folder; }

void help_show() {
    const QStringList places = help_file_places();
    for (const QString& place : places) {
        if (!QFileInfo(place).isFile()) continue;
        forms::HelpRequest request;
        request.owner = graph_form;
        request.file = place;
        request.command = HELP_CONTENTS;
        request.data = 0;
        model.lib_result = forms::show_help(request) ? 1 : 0;
        return;
    }
    forms::message_box(QStringLiteral("The help file %1 was not found. It was looked for as:\n").arg(HELP_FILE) +
                           places.join(QLatin1Char('\n')),
                       QStringLiteral("Help"), forms::MsgButtons::ok, forms::MsgIcon::exclamation, graph_form);
}

}  // namespace vantelo
