// Running a piece of a test in a child process: for what may kill the process
// (a signal) or hang it, and for what must run under another user or limit.
// The child starts with SIGPIPE and SIGXFSZ at their defaults, as a program
// started from a shell has them, so that a write which would raise one shows.
#ifndef TESTS_SUPPORT_CHILD_PROCESS_H
#define TESTS_SUPPORT_CHILD_PROCESS_H

#include <chrono>
#include <csignal>
#include <cstring>
#include <functional>
#include <ostream>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace test_support {

struct ChildEnd {
    bool timed_out = false;  // still running at the limit, then killed
    int status = 0;          // as waitpid gives it
    std::string err;         // what the child wrote to stderr

    bool exited(int code) const { return !timed_out && WIFEXITED(status) && WEXITSTATUS(status) == code; }
};

inline std::ostream& operator<<(std::ostream& o, const ChildEnd& e) {
    if (e.timed_out) return o << "still running at the limit; stderr: " << e.err;
    if (WIFSIGNALED(e.status)) return o << "killed by signal " << WTERMSIG(e.status) << "; stderr: " << e.err;
    return o << "exit " << WEXITSTATUS(e.status) << "; stderr: " << e.err;
}

// Runs body in a forked child whose stderr is collected; its result is the
// child's exit status. A child still running after limit is killed.
inline ChildEnd run_in_child(const std::function<int()>& body,
                             std::chrono::milliseconds limit = std::chrono::milliseconds(10000)) {
    ChildEnd end;
    int fds[2];
    if (::pipe(fds) != 0) return end;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        ::dup2(fds[1], STDERR_FILENO);
        ::close(fds[1]);
        ::signal(SIGPIPE, SIG_DFL);
        ::signal(SIGXFSZ, SIG_DFL);
        ::_exit(body());
    }
    ::close(fds[1]);
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd p{fds[0], POLLIN, 0};
        if (left.count() <= 0 || ::poll(&p, 1, int(left.count())) == 0) {
            end.timed_out = true;
            ::kill(pid, SIGKILL);
            break;
        }
        char buf[512];
        const ssize_t n = ::read(fds[0], buf, sizeof buf);
        if (n <= 0) break;
        end.err.append(buf, size_t(n));
    }
    ::close(fds[0]);
    ::waitpid(pid, &end.status, 0);
    return end;
}

}  // namespace test_support

#endif  // TESTS_SUPPORT_CHILD_PROCESS_H
