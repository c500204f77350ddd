// Message boxes, file dialogs, the help viewer, the time of day and the
// message loop. Each service that waits for a person or reads the clock goes
// through a handler that tests replace, so every path runs unattended.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QLocale;
class QTime;
class QWidget;

namespace forms {

// ---- Message boxes -----------------------------------------------------------
enum class MsgButtons { ok, ok_cancel, yes_no, yes_no_cancel, retry_cancel };
enum class MsgIcon { none, critical, question, exclamation, information };
enum class MsgAnswer { ok, cancel, yes, no, retry };

struct MessageRequest {
    QString text;
    QString title;
    MsgButtons buttons = MsgButtons::ok;
    MsgIcon icon = MsgIcon::none;
    QWidget* owner = nullptr;
};

using MessageBoxHandler = std::function<MsgAnswer(const MessageRequest&)>;

// Shows a modal message box and returns the button chosen. Closing the box
// without a choice answers cancel where there is one, else ok.
MsgAnswer message_box(const QString& text, const QString& title, MsgButtons buttons = MsgButtons::ok,
                      MsgIcon icon = MsgIcon::none, QWidget* owner = nullptr);
// Replaces the message box; an empty handler puts the real one back.
void set_message_box_handler(MessageBoxHandler handler);

// ---- File dialogs ------------------------------------------------------------
struct FileRequest {
    bool save = false;     // save dialog, else open dialog
    QString title;
    QString filter;        // "Text (*.dso)|*.dso|All (*.*)|*.*": description|pattern pairs
    QString file_name;     // proposed name
    QWidget* owner = nullptr;
};

// Answers the chosen path, or an empty string when the user cancels.
using FileDialogHandler = std::function<QString(const FileRequest&)>;
void set_file_dialog_handler(FileDialogHandler handler);

// A file dialog control: set its filter, title and file name, then show it as
// an open or a save dialog; file_name then holds the chosen path or "".
class FileDialog {
public:
    explicit FileDialog(QWidget* owner = nullptr) : owner_(owner) {}
    QString filter;
    QString title;
    QString file_name;
    void show_open();
    void show_save();

private:
    void show(bool save);
    QWidget* owner_;
};

// The filter of a FileDialog ("a|b|c|d") as Qt's list of entries ("a (b)",
// "c (d)"). The dialog shows each entry by its name alone ("a", "c").
QStringList qt_name_filters(const QString& filter);

// ---- Help viewer -------------------------------------------------------------
struct HelpRequest {
    QWidget* owner = nullptr;
    QString file;
    int command = 0;   // 3 = contents
    long data = 0;
};
// Answers whether the help could be shown.
using HelpHandler = std::function<bool(const HelpRequest&)>;
bool show_help(const HelpRequest& request);
void set_help_handler(HelpHandler handler);

// ---- Time of day -------------------------------------------------------------
// The time of day that schedules read: seconds since midnight with their
// fraction, in single precision, starting again from 0 after SECONDS_PER_DAY.
// It is the local time of day at its first reading, advanced from then on by
// elapsed time alone (the steady clock): setting the clock, a change of zone or
// of summer time does not move it, and the time a suspend lasts is left out.
inline constexpr double SECONDS_PER_DAY = 86400;
float time_of_day();
// The local time of day as the wall clock shows it now, in seconds since
// midnight: it follows the clock when it is set and the zone when it changes.
// For showing the time.
double local_time_of_day();
// Replaces the clocks the times of day are read from: local, the wall clock's
// local time of day (seconds since midnight, as local_time_of_day gives it),
// and steady, seconds from any origin that grow with elapsed time alone. An
// empty one puts the system's back.
void set_clocks(std::function<double()> local, std::function<double()> steady);
// One clock for both, seconds since midnight, for a clock that is never set:
// time_of_day reads it as it is. An empty one restores the system's.
void set_clock(std::function<double()> clock);
// A time of day as the locale writes it with hours, minutes and seconds, in
// its own order, separators and AM/PM convention, and without a time zone
// ("1:45:07 PM" in en_US, "13:45:07" in de_DE). The locale's short form drops
// the seconds in most locales and its long form adds the zone.
QString time_text(const QTime& time, const QLocale& locale);
// A locale's time format less its zone field, with no letter left that Qt
// would copy into the text: the day period "B" becomes AM/PM before 12-hour
// "h" hours ("Bh:mm:ss" is "APh:mm:ss"), other such fields are left out.
QString time_format_without_zone(const QString& time_format);

// ---- Message loop ------------------------------------------------------------
// Lets the message loop handle every pending message, then returns.
void do_events();

// Ends the program at once: no window's unload handling runs.
void end_program(int status = 0);
// Replaces what end_program does (tests record it instead).
void set_end_program_handler(std::function<void(int)> handler);

}  // namespace forms
