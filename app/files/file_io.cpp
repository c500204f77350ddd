#include "files/file_io.h"

#include <QByteArray>
#include <QFile>
#include <QSaveFile>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vantelo {

namespace {

constexpr const char* NOT_REGULAR = "not a regular file";

// Opens path with access (O_RDONLY or O_WRONLY) and keeps it only when it is
// a regular file, as open_regular_file says. O_NONBLOCK: a FIFO opens at once
// instead of waiting for the other end; O_NOCTTY: a terminal named here never
// becomes the program's own.
int open_regular(const std::string& path, int access, int& err, std::string& reason) {
    int fd = ::open(path.c_str(), access | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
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
    // A regular file: reads and writes wait for the disk as usual.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

// Whether a new file put in place of st would be the same file to its users:
// the same owner and group, and no second name left standing for the old one.
bool replace_keeps_file(const std::string& path, const struct stat& st) {
    if (st.st_nlink != 1 || st.st_uid != ::geteuid()) return false;
    // A new file takes the saving user's group, or its folder's when the
    // folder is set-group-ID. The folder is the one of the file a link leads to.
    gid_t group = ::getegid();
    if (char* real = ::realpath(path.c_str(), nullptr)) {
        std::string folder(real);
        std::free(real);
        folder.erase(folder.find_last_of('/') + 1);
        struct stat dir {};
        if (::stat(folder.c_str(), &dir) == 0 && (dir.st_mode & S_ISGID)) group = dir.st_gid;
    }
    return st.st_gid == group;
}

// Writes data over the content of the regular file at path, which keeps its
// inode, owner, mode and links. Unbuffered, like the replacing save: a short
// write is followed by one for the rest, which fails and gives the reason.
bool write_in_place(const std::string& path, std::string_view data, std::string& reason) {
    // Should a FIFO have taken the file's place, the open does not wait for
    // a reader and it is refused.
    int err = 0;
    const int fd = open_regular(path, O_WRONLY, err, reason);
    if (fd < 0) return false;
    err = ::ftruncate(fd, 0) == 0 ? 0 : errno;
    while (err == 0 && !data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0)
            err = n < 0 ? errno : EIO;
        else
            data.remove_prefix(static_cast<size_t>(n));
    }
    if (err == 0 && ::fsync(fd) != 0) err = errno;
    if (::close(fd) != 0 && err == 0) err = errno;
    if (err != 0) reason = std::strerror(err);
    return err == 0;
}

}  // namespace

int open_regular_file(const std::string& path, int& err, std::string& reason) {
    return open_regular(path, O_RDONLY, err, reason);
}

bool save_whole_file(const std::string& path, std::string_view data, std::string& reason) {
    // The new file would take the place of whatever stands under the name (a
    // link is followed): a FIFO, a socket or a device node is never replaced.
    struct stat st {};
    const bool exists = ::stat(path.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) {
        reason = NOT_REGULAR;
        return false;
    }
    // Another user's file would become the saving user's, and a file with a
    // second name would be split from it: such a file is written in place.
    if (exists && !replace_keeps_file(path, st)) return write_in_place(path, data, reason);
    QSaveFile file(QFile::decodeName(QByteArray::fromStdString(path)));
    // No new file can be made in the folder (one the user may not write):
    // the file itself is written, as the shell would.
    file.setDirectWriteFallback(true);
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
