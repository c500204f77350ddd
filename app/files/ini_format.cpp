#include "files/ini_format.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

#include "files/file_io.h"
#include "files/file_message.h"
#include "files/rounding.h"
#include "files/textnum.h"

namespace vantelo {

namespace {

// Reading stops here even when no line end has come: only the number at the
// line's start counts, and a file without line ends (a device, a stray large
// file under this name) must not fill the memory.
constexpr size_t MAX_FIRST_LINE = size_t{1} << 20;

}  // namespace

IniReadResult ini_parse(std::string_view content, const std::string& path) {
    IniReadResult r;
    if (content.empty()) {
        r.status = IniReadStatus::empty_file;
        r.message = quoted(path) + " is empty";
        return r;
    }
    std::string_view line = content.substr(0, content.find('\n'));
    ReadNumber number = read_number(line, NumberSyntax::plain);
    std::optional<int16_t> v = round_to_int16(number.value);
    if (!v) {
        r.status = IniReadStatus::out_of_range;
        r.message = quoted(path) + ": the number on line 1 lies outside -32768..32767";
        return r;
    }
    r.status = IniReadStatus::read;
    r.value = *v;
    return r;
}

IniReadResult ini_read_file(const std::string& path) {
    IniReadResult r;
    int open_err = 0;
    std::string reason;
    int fd = open_regular_file(path, open_err, reason);
    if (fd < 0) {
        r.status = open_err == ENOENT || open_err == ENOTDIR ? IniReadStatus::missing : IniReadStatus::unreadable;
        r.message = "Cannot read " + quoted(path) + ": " + reason;
        return r;
    }
    // Only the first line matters: read until its end or the file's end.
    std::string content;
    char buf[4096];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            int err = errno;
            ::close(fd);
            r.status = IniReadStatus::unreadable;
            r.message = "Cannot read " + quoted(path) + ": " + std::strerror(err);
            return r;
        }
        if (n == 0) break;
        content.append(buf, static_cast<size_t>(n));
        if (std::memchr(buf, '\n', static_cast<size_t>(n)) || content.size() >= MAX_FIRST_LINE) break;
    }
    ::close(fd);
    return ini_parse(content, path);
}

bool ini_write_file(const std::string& path, int16_t value, std::string& error) {
    std::string text = format_int_line(value) + "\r\n";
    std::string reason;
    if (save_whole_file(path, text, reason)) return true;
    error = "Cannot write " + quoted(path) + ": " + reason;
    return false;
}

}  // namespace vantelo
