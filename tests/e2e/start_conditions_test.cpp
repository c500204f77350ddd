// The real vantelo started as a shell would start it, on the offscreen
// platform with the simulated card, in a temporary working directory: under a
// file size limit (ulimit -f) that its port log passes, and with a port log
// that names a FIFO nobody reads. SIGXFSZ and SIGPIPE are at their defaults
// in the program, whatever the test runner has.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <iostream>
#include <poll.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string program() {
    const QString d = qEnvironmentVariable("QUORVEX_BINARY_DIR");
    return (d.isEmpty() ? QDir::currentPath() : d).toStdString() + "/bin/vantelo";
}

class Started : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(work_.isValid());
        QFile ini(work_.filePath("SCOPE.INI"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(" 640\r\n");
    }
    void TearDown() override {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (err_ >= 0) ::close(err_);
    }

    // Starts the program with QUORVEX_PORT_LOG=log and, when size_limit is not
    // negative, that many bytes as the file size limit.
    void start(const std::string& log, long size_limit) {
        int fds[2];
        ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
        const std::string dir = work_.path().toStdString(), path = program();
        pid_ = ::fork();
        ASSERT_GE(pid_, 0);
        if (pid_ == 0) {
            ::dup2(fds[1], STDERR_FILENO);
            ::signal(SIGXFSZ, SIG_DFL);
            ::signal(SIGPIPE, SIG_DFL);
            if (size_limit >= 0) {
                const rlimit limit{rlim_t(size_limit), rlim_t(size_limit)};
                ::setrlimit(RLIMIT_FSIZE, &limit);
            }
            ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
            ::setenv("QUORVEX_PORTS", "sim", 1);
            ::setenv("QUORVEX_PORT_LOG", log.c_str(), 1);
            ::setenv("HOME", dir.c_str(), 1);
            if (::chdir(dir.c_str()) == 0) ::execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        err_ = fds[0];
        since_start_.start();
    }

    // Collects stderr until it holds text or ms have passed; whether it does.
    bool wait_for_stderr(const std::string& text, int ms) {
        while (said_.find(text) == std::string::npos) {
            const int left = ms - int(since_start_.elapsed());
            pollfd p{err_, POLLIN, 0};
            if (left <= 0 || ::poll(&p, 1, left) <= 0) return false;
            char buf[512];
            const ssize_t n = ::read(err_, buf, sizeof buf);
            if (n <= 0) return false;
            said_.append(buf, size_t(n));
        }
        return true;
    }

    // Still running after ms more: true; ended: false, with its end in status.
    bool runs_on(int ms, int& status) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return false;
            }
            ::usleep(20000);
        }
        return true;
    }

    bool ignores(int sig) const {
        QFile f(QStringLiteral("/proc/%1/status").arg(pid_));
        if (!f.open(QIODevice::ReadOnly)) return false;
        for (const QByteArray& line : f.readAll().split('\n'))
            if (line.startsWith("SigIgn:")) return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (sig - 1)) & 1;
        return false;
    }

    std::string describe(int status) const {
        return (WIFSIGNALED(status) ? "killed by signal " + std::to_string(WTERMSIG(status))
                                    : "exit " + std::to_string(WEXITSTATUS(status))) +
               "; stderr: " + said_;
    }

    QTemporaryDir work_;
    pid_t pid_ = -1;
    int err_ = -1;
    std::string said_;
    QElapsedTimer since_start_;
};

// The start-up's port accesses alone pass 100 bytes of log: the write that
// crosses the limit fails, is said once, and the program runs on, with
// SIGXFSZ ignored for its saves too.
TEST_F(Started, AFileSizeLimitEndsThePortLogNotTheProgram) {
    const std::string log = work_.filePath("ports.log").toStdString();
    start(log, 100);
    const std::string line = "quorvex: port log \"" + log + "\": File too large; no further accesses are logged\n";
    int status = 0;
    const bool said = wait_for_stderr(line, 10000);
    std::cout << "log line after " << since_start_.elapsed() << " ms\n";
    ASSERT_TRUE(runs_on(1000, status)) << describe(status);
    EXPECT_TRUE(said) << said_;
    EXPECT_TRUE(ignores(SIGXFSZ)) << "a save past the limit would end the program";
    ::kill(pid_, SIGTERM);
    ASSERT_EQ(::waitpid(pid_, &status, 0), pid_);
    pid_ = -1;
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << describe(status);
}

// A FIFO that nobody reads is not waited for: said at once as a log that
// cannot be opened, and the program starts and runs on.
TEST_F(Started, APortLogOnAFifoWithoutReaderDoesNotHoldUpTheStart) {
    const std::string fifo = work_.filePath("ports.fifo").toStdString();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    start(fifo, -1);
    const bool said = wait_for_stderr(
        "quorvex: QUORVEX_PORT_LOG: cannot open \"" + fifo + "\" for appending; no port log\n", 10000);
    std::cout << "said after " << since_start_.elapsed() << " ms\n";
    int status = 0;
    ASSERT_TRUE(runs_on(1000, status)) << describe(status);
    EXPECT_TRUE(said) << "start-up still waits on the FIFO; stderr: " << said_;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
