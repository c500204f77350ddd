// Port access: choosing the backend, the port window's slow path, and the port log.
#include "ioport/ioport.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
    std::FILE* log = nullptr;
    std::string log_path;
};

// Never destroyed: ports may still be used from other objects' destructors at exit.
State& state() {
    static State* s = new State;
    return *s;
}

void update_fast_path() {
    State& s = state();
    detail::fast_backend = (s.chosen && !s.log) ? s.backend.get() : nullptr;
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
    if (!s.log)
        return;
    std::string line = log_line(write, word, port, value);
    line += '\n';
    errno = 0;
    const size_t n = std::fwrite(line.data(), 1, line.size(), s.log);
    if (n == line.size() && !std::ferror(s.log))
        return;
    // A full disk or a file that takes nothing (/dev/full): said once, and the
    // log stops there, so that a log with holes is never taken for a whole one.
    const int err = errno ? errno : EIO;
    std::fprintf(stderr, "quorvex: port log \"%s\": %s; no further accesses are logged\n", s.log_path.c_str(),
                 std::strerror(err));
    std::fclose(s.log);
    s.log = nullptr;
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
    if (s.log) {
        std::fclose(s.log);
        s.log = nullptr;
    }
    s.log_path = path;
    if (!path.empty()) {
        s.log = std::fopen(path.c_str(), "a");
        // Line by line, so a crash or another reader never misses an access.
        if (s.log)
            std::setvbuf(s.log, nullptr, _IOLBF, 256);
    }
    update_fast_path();
    return path.empty() || s.log;
}

std::string log_line(bool write, bool word, uint16_t port, uint16_t value) {
    char text[24];
    std::snprintf(text, sizeof text, "%c%d %04X %0*X", write ? 'W' : 'R', word ? 16 : 8, port,
                  word ? 4 : 2, word ? value : (value & 0xFF));
    return text;
}

}  // namespace ioport
