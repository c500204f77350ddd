#include "forms/services.h"

#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QTextBrowser>
#include <QTime>
#include <QVBoxLayout>
#include <cmath>
#include <cstdio>
#include <cstdlib>

// Built with AddressSanitizer (GCC says so by a macro, clang by a feature):
// LeakSanitizer is in the program and its check can be called.
#if defined(__SANITIZE_ADDRESS__)
#define QUORVEX_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#define QUORVEX_LEAK_CHECK 1
#endif
#endif
#ifdef QUORVEX_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif

namespace forms {

namespace {
MessageBoxHandler g_message_box;
FileDialogHandler g_file_dialog;
HelpHandler g_help;
std::function<double()> g_local_clock;
std::function<double()> g_steady_clock;
std::function<void(int)> g_end;

MsgAnswer real_message_box(const MessageRequest& r) {
    QMessageBox box(r.owner);
    box.setWindowTitle(r.title);
    box.setText(r.text);
    switch (r.icon) {
        case MsgIcon::none: box.setIcon(QMessageBox::NoIcon); break;
        case MsgIcon::critical: box.setIcon(QMessageBox::Critical); break;
        case MsgIcon::question: box.setIcon(QMessageBox::Question); break;
        case MsgIcon::exclamation: box.setIcon(QMessageBox::Warning); break;
        case MsgIcon::information: box.setIcon(QMessageBox::Information); break;
    }
    QMessageBox::StandardButtons b = QMessageBox::Ok;
    QMessageBox::StandardButton escape = QMessageBox::Ok;
    switch (r.buttons) {
        case MsgButtons::ok: break;
        case MsgButtons::ok_cancel: b = QMessageBox::Ok | QMessageBox::Cancel; escape = QMessageBox::Cancel; break;
        case MsgButtons::yes_no: b = QMessageBox::Yes | QMessageBox::No; escape = QMessageBox::No; break;
        case MsgButtons::yes_no_cancel:
            b = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
            escape = QMessageBox::Cancel;
            break;
        case MsgButtons::retry_cancel: b = QMessageBox::Retry | QMessageBox::Cancel; escape = QMessageBox::Cancel; break;
    }
    box.setStandardButtons(b);
    box.setEscapeButton(escape);
    switch (box.exec()) {
        case QMessageBox::Ok: return MsgAnswer::ok;
        case QMessageBox::Yes: return MsgAnswer::yes;
        case QMessageBox::No: return MsgAnswer::no;
        case QMessageBox::Retry: return MsgAnswer::retry;
        case QMessageBox::Cancel: return MsgAnswer::cancel;
        default: return escape == QMessageBox::Ok ? MsgAnswer::ok : MsgAnswer::cancel;
    }
}

// The program's dialogs ask no overwrite question on save, and the open
// dialog takes a name that does not exist yet (the caller reports it).
QString real_file_dialog(const FileRequest& r) {
    QFileDialog dialog(r.owner, r.title, r.file_name);
    // The entries read as the filter names them; the patterns they match
    // stay out of sight (set before the filter, which is shown as set).
    dialog.setOption(QFileDialog::HideNameFilterDetails, true);
    dialog.setNameFilters(qt_name_filters(r.filter));
    dialog.setAcceptMode(r.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    if (dialog.exec() != QDialog::Accepted) return QString();
    const QStringList chosen = dialog.selectedFiles();
    return chosen.isEmpty() ? QString() : chosen.first();
}

// A plain viewer window showing the help file's text; the file's own format
// is the help file's business, we show it as rich text or plain text.
// There is one viewer: asking for help again brings it back to the front
// instead of opening another window each time.
QPointer<QTextBrowser> g_help_viewer;

bool real_help(const HelpRequest& r) {
    QFile file(r.file);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QString text = QString::fromUtf8(file.readAll());
    QTextBrowser* viewer = g_help_viewer;
    if (!viewer) {
        // A window of its own, owned by the window that asked for it.
        viewer = new QTextBrowser(r.owner);
        viewer->setWindowFlag(Qt::Window);
        viewer->setAttribute(Qt::WA_DeleteOnClose);
        viewer->resize(560, 480);
        g_help_viewer = viewer;
    }
    if (Qt::mightBeRichText(text))
        viewer->setHtml(text);
    else
        viewer->setPlainText(text);
    // The help file's own title when it has one, else its name.
    const QString title = viewer->documentTitle();
    viewer->setWindowTitle(title.isEmpty() ? QFileInfo(r.file).fileName() : title);
    viewer->show();
    viewer->raise();
    viewer->activateWindow();
    return true;
}
}  // namespace

MsgAnswer message_box(const QString& text, const QString& title, MsgButtons buttons, MsgIcon icon, QWidget* owner) {
    MessageRequest r{text, title, buttons, icon, owner};
    return g_message_box ? g_message_box(r) : real_message_box(r);
}

void set_message_box_handler(MessageBoxHandler handler) { g_message_box = std::move(handler); }

void set_file_dialog_handler(FileDialogHandler handler) { g_file_dialog = std::move(handler); }

QStringList qt_name_filters(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        // "*.*" means every file, as it does in the filters these strings are
        // written for; here it would leave out names without a dot.
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& p : patterns)
            if (p == QLatin1String("*.*")) p = QStringLiteral("*");
        out << parts[i] + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QStringLiteral(")");
    }
    return out;
}

void FileDialog::show(bool save) {
    FileRequest r{save, title, filter, file_name, owner_};
    file_name = g_file_dialog ? g_file_dialog(r) : real_file_dialog(r);
}
void FileDialog::show_open() { show(false); }
void FileDialog::show_save() { show(true); }

bool show_help(const HelpRequest& request) { return g_help ? g_help(request) : real_help(request); }
void set_help_handler(HelpHandler handler) { g_help = std::move(handler); }

namespace {
// The system's steady clock: CLOCK_MONOTONIC, a vDSO read of some nanoseconds.
// Setting the clock does not move it, and it stands still while the machine
// is suspended.
double steady_seconds() {
    static QElapsedTimer since_first_use;
    if (!since_first_use.isValid()) since_first_use.start();
    return double(since_first_use.nsecsElapsed()) / 1e9;
}

// time_of_day less the steady clock: set at its first reading, kept after.
// A null offset with clocks from set_clock: that clock is read as it is.
bool g_offset_taken = false;
double g_offset = 0;
}  // namespace

// The local time of day at the first reading, advanced from then on by the
// steady clock alone: a clock set back or on, a change of zone or of summer
// time moves the schedules not at all, and a suspend leaves its time out. The
// local time (a time-zone look-up) is read once; the tick's thousand readings
// a second are steady-clock reads.
float time_of_day() {
    const double steady = g_steady_clock ? g_steady_clock() : steady_seconds();
    if (!g_offset_taken) {
        g_offset = local_time_of_day() - steady;
        g_offset_taken = true;
    }
    double t = steady + g_offset;
    if (t < 0 || t >= SECONDS_PER_DAY) t -= SECONDS_PER_DAY * std::floor(t / SECONDS_PER_DAY);
    return float(t);
}
double local_time_of_day() {
    if (g_local_clock) return g_local_clock();
    return QTime::currentTime().msecsSinceStartOfDay() / 1000.0;
}
void set_clocks(std::function<double()> local, std::function<double()> steady) {
    g_local_clock = std::move(local);
    g_steady_clock = std::move(steady);
    g_offset_taken = false;
}
void set_clock(std::function<double()> clock) {
    const bool given = bool(clock);
    set_clocks(clock, clock);
    g_offset = 0;
    g_offset_taken = given;
}

QString time_format_without_zone(const QString& time_format) {
    // The format less its zone field (a run of "t", with round or square
    // brackets that hold only it) and the blanks and comma that set the zone
    // apart ("HH:mm:ss, t"); quoted literal text is kept as it stands.
    // A letter Qt does not know as a field would be copied into the text: the
    // day period "B" becomes AM/PM where the hours are "h" (12-hour hours with
    // their period; Qt shows "h" without AM/PM as 0 to 23), any other is left
    // out like the zone.
    auto is_blank = [](QChar c) { return c == QLatin1Char(' ') || c == QChar(0x00A0); };
    auto is_apart = [&](QChar c) { return is_blank(c) || c == QLatin1Char(','); };
    auto is_letter = [](QChar c) { return c.unicode() < 0x80 && c.isLetter(); };
    QString fields;  // the unquoted part
    bool quoted = false;
    for (const QChar c : time_format) {
        if (c == QLatin1Char('\'')) quoted = !quoted;
        else if (!quoted) fields += c;
    }
    bool day_period_as_am_pm =
        fields.contains(QLatin1Char('h')) && !fields.contains(QLatin1Char('a'), Qt::CaseInsensitive);
    QString format;
    quoted = false;
    bool after_dropped = false;
    for (qsizetype i = 0; i < time_format.size(); ++i) {
        const QChar c = time_format[i];
        if (c == QLatin1Char('\'')) quoted = !quoted;
        const bool field = !quoted && is_letter(c);
        if (field && (c == QLatin1Char('A') || c == QLatin1Char('a'))) {  // AP, ap, A, a
            format += c;
            if (i + 1 < time_format.size() && time_format[i + 1].toLower() == QLatin1Char('p'))
                format += time_format[++i];
            after_dropped = false;
            continue;
        }
        if (field && !QStringView(u"hHmszt").contains(c)) {
            while (i + 1 < time_format.size() && time_format[i + 1] == c) ++i;
            if (c == QLatin1Char('B') && day_period_as_am_pm) {
                format += QLatin1String("AP");
                day_period_as_am_pm = false;
                after_dropped = false;
                continue;
            }
            while (!format.isEmpty() && is_blank(format.back())) format.chop(1);
            after_dropped = true;
            continue;
        }
        if (field && c == QLatin1Char('t')) {
            while (i + 1 < time_format.size() && time_format[i + 1] == QLatin1Char('t')) ++i;
            const QChar close = i + 1 < time_format.size() ? time_format[i + 1] : QChar();
            if ((format.endsWith(QLatin1Char('(')) && close == QLatin1Char(')')) ||
                (format.endsWith(QLatin1Char('[')) && close == QLatin1Char(']'))) {
                format.chop(1);
                ++i;
            }
            while (!format.isEmpty() && is_apart(format.back())) format.chop(1);
            after_dropped = true;
            continue;
        }
        if (after_dropped && format.isEmpty() && is_apart(c)) continue;
        after_dropped = false;
        format += c;
    }
    return format.trimmed();
}

QString time_text(const QTime& time, const QLocale& locale) {
    return locale.toString(time, time_format_without_zone(locale.timeFormat(QLocale::LongFormat)));
}

void do_events() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void end_program(int status) {
    if (g_end) {
        g_end(status);
        return;
    }
    std::fflush(nullptr);
#ifdef QUORVEX_LEAK_CHECK
    // _Exit skips the leak check that would run at a normal exit, so run it
    // now; on a leak it reports and ends the program with a failure status.
    __lsan_do_leak_check();
#endif
    std::_Exit(status);
}
void set_end_program_handler(std::function<void(int)> handler) { g_end = std::move(handler); }

}  // namespace forms
