// Port access: the window, the port log, and choosing a backend.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "ioport/ioport.h"
#include "support/child_process.h"
#include "support/port_log.h"

using test_support::PortRecorder;
using Lines = std::vector<std::string>;

namespace {

Lines read_lines(const std::string& path) {
    std::ifstream in(path);
    Lines lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Named for this process: another run of these tests at the same time (a
// second build, another worktree) has files of its own.
std::string temp_path(const char* name) {
    std::string path = ::testing::TempDir() + "ioport_test_" + std::to_string(::getpid()) + "_" + name;
    std::remove(path.c_str());
    return path;
}

}  // namespace

TEST(LogLine, DirectionWidthPortAndValueInUpperCaseHex) {
    struct Case {
        bool write, word;
        uint16_t port, value;
        const char* line;
    };
    // The port takes four digits; the value takes two for a byte and four for a word, so 0x00B
    // read as a word gives 000B.
    const Case cases[] = {
        {true, false, 0x285, 0x55, "W8 0285 55"},     {false, false, 0x283, 0x80, "R8 0283 80"},
        {true, true, 0x280, 0x2345, "W16 0280 2345"}, {false, true, 0x280, 0xFFFF, "R16 0280 FFFF"},
        {true, false, 0x2ff, 0x0a, "W8 02FF 0A"},     {false, true, 0x80, 0x00b, "R16 0080 000B"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ioport::log_line(c.write, c.word, c.port, c.value), c.line);
}

TEST(PortWindow, OnlyPorts280To2FFReachTheBackend) {
    struct Case {
        uint16_t port;
        bool byte_reaches, word_reaches;
    };
    // A word covers port and port + 1, so at 0x2FF its second byte would fall on 0x300 and the
    // whole access is dropped, though a byte there still passes.
    const Case cases[] = {
        {0x280, true, true},  {0x2A5, true, true},   {0x2FE, true, true},  {0x2FF, true, false},
        {0x27F, false, false}, {0x300, false, false}, {0x80, false, false}, {0x3F8, false, false},
        {0xFFFF, false, false}, {0x0000, false, false},
    };
    for (const Case& c : cases) {
        PortRecorder rec;
        // 0x42 differs from the 0xFF of a dropped read; a word joins two such bytes into 0x4242.
        rec.answer([](uint16_t) { return uint8_t{0x42}; });
        ioport::out8(c.port, 0x11);
        EXPECT_EQ(ioport::in8(c.port), c.byte_reaches ? 0x42 : 0xFF) << std::hex << c.port;
        EXPECT_EQ(rec.lines().size(), c.byte_reaches ? 2u : 0u) << std::hex << c.port;
        rec.clear();
        ioport::out16(c.port, 0x1122);
        EXPECT_EQ(ioport::in16(c.port), c.word_reaches ? 0x4242 : 0xFFFF) << std::hex << c.port;
        EXPECT_EQ(rec.lines().size(), c.word_reaches ? 2u : 0u) << std::hex << c.port;
    }
}

TEST(PortLog, AppendsEveryAccessDroppedOnesIncluded) {
    const std::string path = temp_path("ports.log");
    PortRecorder rec;
    rec.answer([](uint16_t p) { return static_cast<uint8_t>(p == 0x283 ? 0x80 : 0xFF); });
    ASSERT_TRUE(ioport::set_log_file(path));
    ioport::out8(0x285, 0x55);
    ioport::in8(0x283);
    ioport::out16(0x280, 0x2345);
    ioport::in16(0x280);
    ioport::out8(0x80, 0x12);  // dropped, still logged
    ioport::in8(0x3F8);        // dropped: answers 0xFF
    ASSERT_TRUE(ioport::set_log_file(""));
    ioport::out8(0x285, 0x66);  // log off

    const Lines expected = {"W8 0285 55", "R8 0283 80", "W16 0280 2345", "R16 0280 FFFF", "W8 0080 12", "R8 03F8 FF"};
    EXPECT_EQ(read_lines(path), expected);
    EXPECT_EQ(rec.lines().size(), 5u);  // the two dropped ones never reached it, the last did

    // A second log to the same file appends.
    ASSERT_TRUE(ioport::set_log_file(path));
    ioport::out8(0x2F8, 0x01);
    ioport::set_log_file("");
    Lines more = expected;
    more.push_back("W8 02F8 01");
    EXPECT_EQ(read_lines(path), more);
    std::remove(path.c_str());

    EXPECT_FALSE(ioport::set_log_file("/nonexistent-dir/ports.log"));
    ioport::out8(0x285, 0x77);  // still works with the log off
    EXPECT_EQ(rec.lines().back(), "W8 0285 77");
}

TEST(PortLog, AWriteThatFailsIsSaidOnceAndThePortsWorkOn) {
    PortRecorder rec;
    rec.answer([](uint16_t) { return uint8_t{0x42}; });
    // Linux's /dev/full accepts an open but fails writes with ENOSPC, so the error appears at an
    // access, not in set_log_file.
    ASSERT_TRUE(ioport::set_log_file("/dev/full"));  // opens, but takes nothing
    testing::internal::CaptureStderr();
    ioport::out8(0x285, 0x55);
    ioport::out16(0x280, 0x2345);
    EXPECT_EQ(ioport::in8(0x283), 0x42);
    const std::string said = testing::internal::GetCapturedStderr();
    ioport::set_log_file("");
    // Comparing the whole captured text also proves that the two later accesses print no second
    // message.
    EXPECT_EQ(said, std::string("quorvex: port log \"/dev/full\": ") + std::strerror(ENOSPC) +
                        "; no further accesses are logged\n");
    EXPECT_EQ(rec.lines(), (Lines{"W8 0285 55", "W16 0280 2345", "R8 0283 42"}));
}

std::string said_once(const std::string& path, const std::string& reason) {
    return "quorvex: port log \"" + path + "\": " + reason + "; no further accesses are logged\n";
}

// Each in a child process with SIGPIPE and SIGXFSZ at their defaults, as the
// program starts from a shell: a log that would stall or kill the process
// shows as a child still running at the limit or killed by the signal.
TEST(PortLog, AFifoNeverStallsOrKillsTheProcess) {
    using test_support::run_in_child;
    const std::string fifo = temp_path("ports.fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

    // No reader: the log cannot be opened, said once at first use; the ports work.
    ::setenv("QUORVEX_PORT_LOG", fifo.c_str(), 1);
    auto end = run_in_child([] {
        ioport::choose_backend_again();
        PortRecorder rec;
        ioport::out8(0x285, 0x55);
        return rec.lines() == Lines{"W8 0285 55"} ? 0 : 1;
    });
    ::unsetenv("QUORVEX_PORT_LOG");
    EXPECT_TRUE(end.exited(0)) << end;
    EXPECT_EQ(end.err, "quorvex: QUORVEX_PORT_LOG: cannot open \"" + fifo + "\" for appending; no port log\n");
    end = run_in_child([&] { return ioport::set_log_file(fifo) ? 1 : 0; });
    EXPECT_TRUE(end.exited(0)) << end;

    // A reader that reads nothing: what the pipe takes is logged, whole lines
    // in order; the first line it cannot take at once is said, and logging stops.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    constexpr int ACCESSES = 20000;  // some 220 KB, far more than a pipe holds
    end = run_in_child([&] {
        PortRecorder rec;
        if (!ioport::set_log_file(fifo)) return 2;
        for (int i = 0; i < ACCESSES; ++i) ioport::out16(0x280, uint16_t(i));
        return rec.lines().size() == ACCESSES ? 0 : 1;
    });
    EXPECT_TRUE(end.exited(0)) << end;
    EXPECT_EQ(end.err, said_once(fifo, "the reader takes no more at once"));
    std::string logged;
    char buf[4096];
    for (ssize_t n; (n = ::read(reader, buf, sizeof buf)) > 0;) logged.append(buf, size_t(n));
    ::close(reader);
    std::string expected;
    for (int i = 0; i < ACCESSES && expected.size() < logged.size(); ++i)
        expected += ioport::log_line(true, true, 0x280, uint16_t(i)) + "\n";
    EXPECT_GT(logged.size(), 0u);
    EXPECT_LT(logged.size(), size_t(ACCESSES) * 14);
    EXPECT_EQ(logged, expected) << "not the first accesses, whole and in order";

    // The reader goes away: said once (no SIGPIPE), and the ports work on.
    end = run_in_child([&] {
        PortRecorder rec;
        const int r = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (r < 0 || !ioport::set_log_file(fifo)) return 2;
        ioport::out8(0x285, 0x55);
        char line[32] = {};
        if (::read(r, line, sizeof line - 1) != 11 || std::string(line) != "W8 0285 55\n") return 3;
        ::close(r);
        ioport::out8(0x285, 0x56);
        ioport::out8(0x285, 0x57);
        return rec.lines() == Lines{"W8 0285 55", "W8 0285 56", "W8 0285 57"} ? 0 : 1;
    });
    EXPECT_TRUE(end.exited(0)) << end;
    EXPECT_EQ(end.err, said_once(fifo, std::strerror(EPIPE)));
    std::remove(fifo.c_str());
}

// A file size limit that the log reaches: the write fails (no SIGXFSZ), it is
// said once, the lines before it stay whole, and the ports work on.
TEST(PortLog, AFileSizeLimitStopsTheLogNotTheProcess) {
    const std::string path = temp_path("limited.log");
    const auto end = test_support::run_in_child([&] {
        PortRecorder rec;
        const rlimit limit{25, 25};  // two lines of 11 bytes and part of a third
        ::setrlimit(RLIMIT_FSIZE, &limit);
        if (!ioport::set_log_file(path)) return 2;
        for (int v = 0x55; v < 0x59; ++v) ioport::out8(0x285, uint8_t(v));
        return rec.lines().size() == 4 ? 0 : 1;
    });
    EXPECT_TRUE(end.exited(0)) << end;
    EXPECT_EQ(end.err, said_once(path, std::strerror(EFBIG)));
    const Lines logged = read_lines(path);
    ASSERT_GE(logged.size(), 2u);
    EXPECT_EQ(Lines(logged.begin(), logged.begin() + 2), (Lines{"W8 0285 55", "W8 0285 56"}));
    std::remove(path.c_str());
}

TEST(Backends, NoCardAndTheChoiceOfBackend) {
    {
        // set_backend hands over ownership of the old backend; it is held here and moved back so
        // that later tests find it in place.
        auto previous = ioport::set_backend(nullptr);  // no card
        ASSERT_NE(previous, nullptr);
        ioport::out8(0x284, 0xFF);
        EXPECT_EQ(ioport::in8(0x281), 0xFF);
        EXPECT_EQ(ioport::in16(0x282), 0xFFFF);
        ioport::set_backend(std::move(previous));
    }

    std::string problem;
    auto chosen = ioport::make_backend("simulated", problem);
    EXPECT_THAT(problem, ::testing::HasSubstr("QUORVEX_PORTS=\"simulated\" is not known"));
    // ... and the default, the simulated card, is used: its probe read-back answers.
    test_support::SimulatedCard card;
    // These calls go straight to the chosen backend, past the port window and the log. Control
    // byte 0xFF turns on the read-back, so 0x56 written at 0x283 returns at 0x281.
    chosen->out8(0x284, 0xFF);
    chosen->out8(0x283, 0x56);
    EXPECT_EQ(chosen->in8(0x281), 0x56);

    for (const char* ok : {"", "sim"}) {
        // On the first pass problem still holds the message about the unknown name, so the check
        // below also shows that make_backend clears it.
        EXPECT_NE(ioport::make_backend(ok, problem), nullptr);
        EXPECT_EQ(problem, "") << ok;
    }

    // The kernel's ports either open or say why; then there is no card. (Nothing is
    // written to real ports here.)
    auto hw = ioport::make_backend("hw", problem);
    // Even when the ports cannot be opened a backend comes back, one that answers 0xFF; with real
    // ports open the test reads nothing.
    ASSERT_NE(hw, nullptr);
    if (!problem.empty()) {
        EXPECT_THAT(problem, ::testing::HasSubstr("Running with no card"));
        EXPECT_EQ(hw->in8(0x281), 0xFF);
    }
}
