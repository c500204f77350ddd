#include "files/file_io.h"

#include <QByteArray>
#include <QFile>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vantelo {

namespace {

constexpr const char* NOT_REGULAR = "not a regular file";

}  // namespace

int open_regular_file(const std::string& path, int& err, std::string& reason) {
    // O_NONBLOCK: a FIFO opens at once instead of waiting for a writer;
    // O_NOCTTY: a terminal named here never becomes the program's own.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        err = errno;
        reason = std::strerror(err);
        // A socket cannot be opened at all; say what it is rather than ENXIO.
        struct stat st {};
        if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) reason = NOT_REGULAR;
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        err = 0;
        reason = NOT_REGULAR;
        return -1;
    }
    // A regular file: reads wait for the disk as usual.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

bool save_whole_file(const std::string& path, std::string_view data, std::string& reason) {
    // The new file would take the place of whatever stands under the name (a
    // link is followed): a FIFO, a socket or a device node is never replaced.
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        reason = NOT_REGULAR;
        return false;
    }
    QSaveFile file(QFile::decodeName(QByteArray::fromStdString(path)));
    // Unbuffered: each write reaches the file at once and says how it went. A
    // buffered one takes a small text (SCOPE.INI) whole and writes it only in
    // commit(), which then puts the file in place even when that write failed
    // (a full disk), so an empty file would stand under the name as a success.
    bool ok = file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    while (ok && !data.empty()) {
        // A short write (the disk full, a file size limit) is followed by one
        // for the rest, which fails and gives the reason.
        const qint64 n = file.write(data.data(), static_cast<qint64>(data.size()));
        if (n <= 0)
            ok = false;
        else
            data.remove_prefix(static_cast<size_t>(n));
    }
    if (ok) ok = file.commit();
    if (!ok) {
        reason = file.errorString().toStdString();
        file.cancelWriting();
    }
    return ok;
}

}  // namespace vantelo
