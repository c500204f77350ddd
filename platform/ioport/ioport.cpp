// Port access: choosing the backend, the port window's slow path, and the port log.
#include "ioport/ioport.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "backends.h"

namespace ioport {

Backend::~Backend() = default;

namespace {

class NoCard final : public Backend {
public:
    uint8_t in8(uint16_t) override { return 0xFF; }
    void out8(uint16_t, uint8_t) override {}
    uint16_t in16(uint16_t) override { return 0xFFFF; }
    void out16(uint16_t, uint16_t) override {}
};

struct State {
    bool chosen = false;
    std::unique_ptr<Backend> backend;
    std::string problem;
    int log = -1;  // the log's descriptor
    std::string log_path;
};

// Never destroyed: ports may still be used from other objects' destructors at exit.
State& state() {
    static State* s = new State;
    return *s;
}

void update_fast_path() {
    State& s = state();
    detail::fast_backend = (s.chosen && s.log < 0) ? s.backend.get() : nullptr;
}

void close_log() {
    State& s = state();
    if (s.log >= 0) ::close(s.log);
    s.log = -1;
}

// Writes all of text to fd; 0, or the errno of the write that failed. SIGPIPE
// (a FIFO whose reader has gone) and SIGXFSZ (a file size limit) are held
// back meanwhile and a signal raised by this write is taken away again, so
// that they fail as writes instead of ending whatever program uses the ports.
int write_all(int fd, const char* text, size_t size) {
    sigset_t held, old, pending;
    sigemptyset(&held);
    sigaddset(&held, SIGPIPE);
    sigaddset(&held, SIGXFSZ);
    pthread_sigmask(SIG_BLOCK, &held, &old);
    sigpending(&pending);
    int err = 0;
    while (size > 0) {
        const ssize_t n = ::write(fd, text, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            err = n < 0 ? errno : EIO;
            break;
        }
        text += n;
        size -= size_t(n);
    }
    // Only a write that failed with EPIPE or EFBIG raised a signal.
    for (int sig : {SIGPIPE, SIGXFSZ}) {
        if (err != (sig == SIGPIPE ? EPIPE : EFBIG) || sigismember(&pending, sig) || sigismember(&old, sig)) continue;
        sigset_t one;
        sigemptyset(&one);
        sigaddset(&one, sig);
        const timespec now{0, 0};
        while (sigtimedwait(&one, nullptr, &now) == sig) {
        }
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    return err;
}

void choose() {
    State& s = state();
    if (s.chosen)
        return;
    s.chosen = true;
    const char* env = std::getenv("QUORVEX_PORTS");
    const std::string choice = env ? env : "";
    std::string problem;
    s.backend = make_backend(choice, problem);
    if (!problem.empty())
        std::fprintf(stderr, "quorvex: %s\n", problem.c_str());
    // Only the real card's ports that cannot be opened leave the program without
    // a card; an unknown value runs the simulated card and is told on stderr only.
    s.problem = choice == "hw" ? problem : std::string();
    const char* log = std::getenv("QUORVEX_PORT_LOG");
    if (log && *log && !set_log_file(log))
        std::fprintf(stderr, "quorvex: QUORVEX_PORT_LOG: cannot open \"%s\" for appending; no port log\n", log);
    update_fast_path();
}

void log_access(bool write, bool word, uint16_t port, uint16_t value) {
    State& s = state();
    if (s.log < 0)
        return;
    // One write a line, so a crash or another reader never misses an access.
    std::string line = log_line(write, word, port, value);
    line += '\n';
    const int err = write_all(s.log, line.data(), line.size());
    if (err == 0)
        return;
    // A full disk, a file size limit, a file that takes nothing (/dev/full), a
    // FIFO whose reader is gone or lags behind: said once, and the log stops
    // there, so that a log with holes is never taken for a whole one.
    std::fprintf(stderr, "quorvex: port log \"%s\": %s; no further accesses are logged\n", s.log_path.c_str(),
                 err == EAGAIN ? "the reader takes no more at once" : std::strerror(err));
    close_log();
    update_fast_path();
}

}  // namespace

namespace detail {

Backend* fast_backend = nullptr;

uint8_t in8_slow(uint16_t port) {
    choose();
    uint8_t v = byte_reachable(port) ? state().backend->in8(port) : 0xFF;
    log_access(false, false, port, v);
    return v;
}

void out8_slow(uint16_t port, uint8_t value) {
    choose();
    if (byte_reachable(port))
        state().backend->out8(port, value);
    log_access(true, false, port, value);
}

uint16_t in16_slow(uint16_t port) {
    choose();
    uint16_t v = word_reachable(port) ? state().backend->in16(port) : 0xFFFF;
    log_access(false, true, port, v);
    return v;
}

void out16_slow(uint16_t port, uint16_t value) {
    choose();
    if (word_reachable(port))
        state().backend->out16(port, value);
    log_access(true, true, port, value);
}

}  // namespace detail

std::unique_ptr<Backend> make_no_card_backend() { return std::make_unique<NoCard>(); }

std::unique_ptr<Backend> make_backend(std::string_view choice, std::string& problem) {
    problem.clear();
    if (choice.empty() || choice == "sim")
        return make_sim_backend();
    if (choice == "hw") {
        if (auto hw = open_hw_backend(problem))
            return hw;
        return make_no_card_backend();
    }
    problem = "QUORVEX_PORTS=\"" + std::string(choice) +
              "\" is not known (use sim or hw); using the simulated card";
    return make_sim_backend();
}

std::string backend_problem() {
    choose();
    return state().problem;
}

void choose_backend_again() {
    State& s = state();
    s.chosen = false;
    s.problem.clear();
    choose();
}

std::unique_ptr<Backend> set_backend(std::unique_ptr<Backend> backend) {
    choose();
    if (!backend)
        backend = make_no_card_backend();
    std::unique_ptr<Backend> previous = std::exchange(state().backend, std::move(backend));
    update_fast_path();
    return previous;
}

bool set_log_file(const std::string& path) {
    choose();
    State& s = state();
    close_log();
    s.log_path = path;
    if (!path.empty()) {
        // O_NONBLOCK: a FIFO without a reader fails at once (ENXIO) instead of
        // waiting for one. A FIFO keeps it, so that a reader which stops
        // reading never stalls the ports; anything else writes as usual.
        s.log = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
        struct stat st {};
        if (s.log >= 0 && ::fstat(s.log, &st) == 0 && !S_ISFIFO(st.st_mode))
            ::fcntl(s.log, F_SETFL, ::fcntl(s.log, F_GETFL) & ~O_NONBLOCK);
    }
    update_fast_path();
    return path.empty() || s.log >= 0;
}

std::string log_line(bool write, bool word, uint16_t port, uint16_t value) {
    char text[24];
    std::snprintf(text, sizeof text, "%c%d %04X %0*X", write ? 'W' : 'R', word ? 16 : 8, port,
                  word ? 4 : 2, word ? value : (value & 0xFF));
    return text;
}

}  // namespace ioport
