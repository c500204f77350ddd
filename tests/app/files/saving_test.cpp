// Saving SCOPE.INI and graph files: what stands on the disk afterwards when
// the name is a symbolic link, when the old file has its own permissions, a
// second hard link, another owner or a folder the user cannot write, and when
// the program is killed in the middle of saving.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <csignal>
#include <functional>
#include <grp.h>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "files/dso_format.h"
#include "files/ini_format.h"
#include "files/model.h"
#include "support/child_process.h"

using namespace vantelo;

void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {


QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<cannot read>");
}

void put(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

struct Writer {
    const char* what;
    std::function<bool(const std::string& path, std::string& error)> save;
    QByteArray text;  // what a save writes
};

// Both files the program saves, each with the text it writes.
std::vector<Writer> writers() {
    auto model = std::make_shared<SettingsModel>();
    model->ch1_aligned.fill(-7);
    model->mag_start = 1234;
    model->div_px_x = 30.5;
    const QByteArray dso = QByteArray::fromStdString(dso_text(*model).value());
    return {
        {"SCOPE.INI", [](const std::string& p, std::string& e) { return ini_write_file(p, 696, e); }, " 696\r\n"},
        {"graph file", [model](const std::string& p, std::string& e) { return dso_write_file(p, *model, e); }, dso},
    };
}

class Saving : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString at(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    static struct stat status(const QString& path) {
        struct stat st {};
        EXPECT_EQ(::stat(path.toLocal8Bit().constData(), &st), 0) << path.toStdString();
        return st;
    }
    QStringList entries() const { return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot); }
    QTemporaryDir dir;
};

TEST_F(Saving, ALinkKeepsPointingAtItsFileWhichTakesTheNewTextAndKeepsItsPermissions) {
    for (const Writer& w : writers()) {
        SCOPED_TRACE(w.what);
        const QString real = at("real"), link = at("link");
        QFile::remove(real);
        QFile::remove(link);
        put(real, "old");
        ASSERT_EQ(::chmod(real.toLocal8Bit().constData(), 0640), 0);
        ASSERT_TRUE(QFile::link("real", link));

        std::string error;
        ASSERT_TRUE(w.save(link.toStdString(), error)) << error;
        EXPECT_EQ(QFileInfo(link).symLinkTarget(), real);
        EXPECT_EQ(contents(real), w.text);
        struct stat st {};
        ASSERT_EQ(::stat(real.toLocal8Bit().constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0640u);
        EXPECT_EQ(entries(), (QStringList{"link", "real"}));
    }
}

// A child process is killed in the middle of writing the new text: a file
// size limit below the text's length has the kernel end it (SIGXFSZ) at the
// write that crosses the limit. The folder then holds the old file alone,
// whole, with nothing beside it.
TEST_F(Saving, AKilledSaveLeavesTheOldFileWholeAndNothingBesideIt) {
    for (const Writer& w : writers()) {
        SCOPED_TRACE(w.what);
        const QString target = at("target");
        put(target, "old");
        const std::string path = target.toStdString();
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const rlimit no_core{0, 0};
            const rlimit limit{rlim_t(w.text.size() / 2), rlim_t(w.text.size() / 2)};
            ::setrlimit(RLIMIT_CORE, &no_core);
            ::signal(SIGXFSZ, SIG_DFL);
            ::setrlimit(RLIMIT_FSIZE, &limit);
            std::string error;
            w.save(path, error);
            ::_exit(0);  // not reached when the limit ends the save
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "the save was not killed: " << status;
        EXPECT_EQ(entries(), QStringList{"target"});
        EXPECT_EQ(contents(target), "old");
    }
}

// A write that fails, as on a full disk: in a child process with SIGXFSZ
// ignored, a file size limit makes the write that crosses it fail (EFBIG) at
// once or after part of the text. The save says so with the file and the
// reason, and the old file stays whole with nothing beside it.
TEST_F(Saving, AWriteThatFailsIsReportedAndLeavesTheOldFileWhole) {
    for (const Writer& w : writers()) {
        for (const rlim_t limit : {rlim_t(0), rlim_t(w.text.size() / 2)}) {
            SCOPED_TRACE(std::string(w.what) + ", limit " + std::to_string(limit));
            const QString target = at("target");
            put(target, "old");
            const std::string path = target.toStdString();
            int pipe_fds[2];
            ASSERT_EQ(::pipe(pipe_fds), 0);
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                ::close(pipe_fds[0]);
                ::signal(SIGXFSZ, SIG_IGN);
                const rlimit size_limit{limit, limit};
                ::setrlimit(RLIMIT_FSIZE, &size_limit);
                std::string error;
                const bool saved = w.save(path, error);
                if (::write(pipe_fds[1], error.data(), error.size()) < 0) ::_exit(3);
                ::_exit(saved ? 1 : 0);
            }
            ::close(pipe_fds[1]);
            std::string error;
            char buf[256];
            for (ssize_t n; (n = ::read(pipe_fds[0], buf, sizeof buf)) > 0;) error.append(buf, size_t(n));
            ::close(pipe_fds[0]);
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFEXITED(status)) << status;
            EXPECT_EQ(WEXITSTATUS(status), 0) << "the save was reported as done";
            EXPECT_EQ(error, "Cannot write \"" + path + "\": File too large");
            EXPECT_EQ(entries(), QStringList{"target"});
            EXPECT_EQ(contents(target), "old");
        }
    }
}

// A file with a second name (a hard link) is written in place: both names
// keep standing for the one file, which takes the new text. A write that
// fails there is reported with its reason and leaves the file cut short at
// the failure, never a mix of old and new text.
TEST_F(Saving, AHardLinkedFileIsWrittenInPlaceAndKeepsItsLink) {
    for (const Writer& w : writers()) {
        SCOPED_TRACE(w.what);
        const QString target = at("target"), other = at("other");
        QFile::remove(target);
        QFile::remove(other);
        put(target, QByteArray(w.text.size() + 100, 'x'));
        ASSERT_EQ(::link(target.toLocal8Bit().constData(), other.toLocal8Bit().constData()), 0);
        const ino_t inode = status(target).st_ino;

        std::string error;
        ASSERT_TRUE(w.save(target.toStdString(), error)) << error;
        EXPECT_EQ(status(target).st_ino, inode);
        EXPECT_EQ(status(target).st_nlink, 2u);
        EXPECT_EQ(contents(target), w.text);
        EXPECT_EQ(contents(other), w.text);

        const rlim_t limit = rlim_t(w.text.size() / 2);
        const auto end = test_support::run_in_child([&] {
            ::signal(SIGXFSZ, SIG_IGN);
            const rlimit size_limit{limit, limit};
            ::setrlimit(RLIMIT_FSIZE, &size_limit);
            std::string e;
            const bool saved = w.save(other.toStdString(), e);
            std::fputs(e.c_str(), stderr);
            return saved ? 1 : 0;
        });
        EXPECT_TRUE(end.exited(0)) << end;
        EXPECT_EQ(end.err, "Cannot write \"" + other.toStdString() + "\": File too large");
        EXPECT_EQ(status(target).st_ino, inode);
        EXPECT_EQ(contents(target), w.text.left(qsizetype(limit)));
        EXPECT_EQ(entries(), (QStringList{"other", "target"}));
    }
}

// Root saving over another user's file leaves it that user's, with its group
// and mode, and the user can still read it.
TEST_F(Saving, AnotherUsersFileKeepsItsOwnerAndMode) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a file another owner";
    for (const Writer& w : writers()) {
        SCOPED_TRACE(w.what);
        const QString target = at("theirs");
        put(target, QByteArray(w.text.size() + 100, 'x'));
        const QByteArray t = target.toLocal8Bit();
        ASSERT_EQ(::chown(t.constData(), 65534, 65534), 0);
        ASSERT_EQ(::chmod(t.constData(), 0600), 0);

        std::string error;
        ASSERT_TRUE(w.save(target.toStdString(), error)) << error;
        const struct stat st = status(target);
        EXPECT_EQ(st.st_uid, 65534u);
        EXPECT_EQ(st.st_gid, 65534u);
        EXPECT_EQ(st.st_mode & 07777, 0600u);
        EXPECT_EQ(contents(target), w.text);
        EXPECT_EQ(entries(), QStringList{"theirs"});
    }
}

// An unprivileged user (nobody) saves a file it may write in a folder it may
// not (0555, root's): the file is written in place, as the shell would. A
// name that does not exist there yet is refused with the reason.
TEST_F(Saving, AWritableFileInAFolderTheUserCannotWriteIsSavedInPlace) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to save as another user";
    ASSERT_EQ(::chmod(dir.path().toLocal8Bit().constData(), 0755), 0);
    ASSERT_TRUE(QDir(dir.path()).mkdir("shared"));
    const QString folder = at("shared");
    struct Case {
        const char* file;
        uid_t owner;
        mode_t mode;
    };
    // Root's file open to all, and the user's own file.
    const Case cases[] = {{"open-to-all", 0, 0666}, {"own", 65534, 0644}};
    for (const Writer& w : writers()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(w.what) + ", " + c.file);
            const QString target = folder + "/" + c.file;
            ASSERT_EQ(::chmod(folder.toLocal8Bit().constData(), 0755), 0);
            put(target, QByteArray(w.text.size() + 100, 'x'));  // longer: the new text must not end in it
            ASSERT_EQ(::chown(target.toLocal8Bit().constData(), c.owner, c.owner), 0);
            ASSERT_EQ(::chmod(target.toLocal8Bit().constData(), c.mode), 0);
            ASSERT_EQ(::chmod(folder.toLocal8Bit().constData(), 0555), 0);
            const ino_t inode = status(target).st_ino;

            const auto end = test_support::run_in_child([&] {
                if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) return 2;
                std::string e;
                const bool saved = w.save(target.toStdString(), e);
                std::fputs(e.c_str(), stderr);
                return saved ? 0 : 1;
            });
            EXPECT_TRUE(end.exited(0)) << end;
            EXPECT_EQ(contents(target), w.text);
            const struct stat st = status(target);
            EXPECT_EQ(st.st_ino, inode);
            EXPECT_EQ(st.st_uid, c.owner);
            EXPECT_EQ(st.st_mode & 07777, c.mode);
        }
        const std::string missing = (folder + "/new").toStdString();
        const auto end = test_support::run_in_child([&] {
            if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) return 2;
            std::string e;
            const bool saved = w.save(missing, e);
            std::fputs(e.c_str(), stderr);
            return saved ? 1 : 0;
        });
        EXPECT_TRUE(end.exited(0)) << end;
        EXPECT_EQ(end.err, "Cannot write \"" + missing + "\": Permission denied");
        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                  (QStringList{"open-to-all", "own"}));
    }
    ASSERT_EQ(::chmod(folder.toLocal8Bit().constData(), 0755), 0);
}

// A name that stands for a FIFO or a folder, also through a link, is not
// replaced by a regular file: the save is refused and what stood there stays.
TEST_F(Saving, ANameThatIsNoRegularFileIsRefusedAndKept) {
    ASSERT_EQ(::mkfifo(at("fifo").toLocal8Bit().constData(), 0600), 0);
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));
    ASSERT_TRUE(QFile::link(at("fifo"), at("to-fifo")));
    for (const Writer& w : writers()) {
        for (const char* name : {"fifo", "folder", "to-fifo"}) {
            SCOPED_TRACE(std::string(w.what) + " as " + name);
            const std::string path = at(name).toStdString();
            std::string error;
            EXPECT_FALSE(w.save(path, error));
            EXPECT_EQ(error, "Cannot write \"" + path + "\": not a regular file");
        }
    }
    struct stat st {};
    ASSERT_EQ(::stat(at("fifo").toLocal8Bit().constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_TRUE(QFileInfo(at("folder")).isDir());
    EXPECT_TRUE(QFileInfo(at("to-fifo")).isSymLink());
    EXPECT_EQ(entries(), (QStringList{"fifo", "folder", "to-fifo"}));
}

}  // namespace
