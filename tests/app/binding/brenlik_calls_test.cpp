#include "binding/brenlik_calls.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace b = vantelo::brenlik;
namespace fs = std::filesystem;

namespace {

// Libraries land in <build>/lib, test programs in <build>/bin.
std::string built_library(const char* name) {
    if (const char* dir = std::getenv("QUORVEX_BINARY_DIR")) return (fs::path(dir) / "lib" / name).string();
    return (fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "lib" / name).string();
}

class Binding : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
    void TearDown() override {
        b::reset_overrides();
        b::set_load_failure_handler(nullptr);
        b::set_library_path_for_tests("");
    }
};

// A handler that reports on stderr, where a death test can read it.
void report_to_stderr(const std::string& file, const std::string& reason) {
    std::fprintf(stderr, "file=[%s] reason=[%s]\n", file.c_str(), reason.c_str());
}

TEST_F(Binding, FindsTheBuiltLibraryBesideTheProgramAndCallsIt) {
    std::vector<int16_t> buffer(BRENLIK_BUFFER_LEN, 5);
    EXPECT_EQ(b::data_in_gnd(127, buffer.data()), 1);
    EXPECT_EQ(buffer[0], 127);
    EXPECT_EQ(buffer[30999], 127);
    EXPECT_EQ(buffer[31000], 5);

    buffer[1] = 33;
    EXPECT_EQ(b::scroll_mode_scroll(buffer.data(), 300), 1);
    EXPECT_EQ(buffer[0], 33);
    EXPECT_EQ(buffer[1000], 300);

    // The test programs run from <build>/bin, so the library came from ../lib.
    ASSERT_FALSE(b::loaded_library_file().empty());
    EXPECT_TRUE(fs::equivalent(b::loaded_library_file(), built_library("libbrenlik.so")))
        << b::loaded_library_file();
}

TEST_F(Binding, AMissingLibraryIsReportedAndEndsTheProgram) {
    b::set_library_path_for_tests("/nonexistent/libbrenlik.so");
    b::set_load_failure_handler(report_to_stderr);
    EXPECT_EXIT(b::port_init(640, nullptr), ::testing::ExitedWithCode(1),
                "file=\\[/nonexistent/libbrenlik.so\\] reason=\\[/nonexistent/libbrenlik.so: cannot open shared "
                "object file: No such file or directory\\]");

    // Without a handler of the program's own, the reason goes to stderr.
    b::set_load_failure_handler(nullptr);
    EXPECT_EXIT(b::print_open(), ::testing::ExitedWithCode(1),
                "vantelo: cannot load /nonexistent/libbrenlik.so: .*No such file or directory");
}

TEST_F(Binding, AMissingRoutineIsReportedAtItsOwnFirstCall) {
    const std::string fake = built_library("libfake_brenlik.so");
    b::set_library_path_for_tests(fake);
    b::set_load_failure_handler(report_to_stderr);
    // The two routines the stand-in has work; only the call of a third fails.
    EXPECT_EQ(b::port_found(640, 86), 726);
    EXPECT_EQ(b::capture_succ_chk(640), 42);
    EXPECT_EQ(b::loaded_library_file(), fake);
    EXPECT_EXIT(b::port_init(640, nullptr), ::testing::ExitedWithCode(1),
                "file=\\[" + fake + "\\] reason=\\[.*undefined symbol: port_init.*\\]");

    // A library that is no libbrenlik at all.
    b::set_library_path_for_tests("libm.so.6");
    EXPECT_EXIT(b::graph_knob_get_angel(1, 2, nullptr), ::testing::ExitedWithCode(1),
                "file=\\[libm.so.6\\] reason=\\[.*undefined symbol: graph_knob_get_angel.*\\]");
}

TEST_F(Binding, OverridesReplaceSingleRoutinesWithoutLoadingTheLibrary) {
    b::set_library_path_for_tests("/nonexistent/libbrenlik.so");
    static std::vector<int32_t> calls;
    calls.clear();
    ASSERT_TRUE(b::override_routine("port_init", +[](int32_t base, const card_setting*) -> int16_t {
        calls.push_back(base);
        return 255;
    }));
    EXPECT_EQ(b::port_init(696, nullptr), 255);
    EXPECT_EQ(calls, std::vector<int32_t>{696});
    EXPECT_TRUE(b::loaded_library_file().empty());

    // Unknown names and functions of another type change nothing.
    EXPECT_FALSE(b::override_routine("no_such_routine", +[]() -> int32_t { return 0; }));
    EXPECT_FALSE(b::override_routine("port_found", +[](int32_t, int32_t) -> int16_t { return 0; }));

    // An override also replaces a routine that is bound already, and reset
    // puts the library's routine back.
    b::set_library_path_for_tests(built_library("libfake_brenlik.so"));
    EXPECT_EQ(b::port_found(1, 2), 3);
    ASSERT_TRUE(b::override_routine("port_found", +[](int32_t, int32_t) -> int32_t { return -7; }));
    EXPECT_EQ(b::port_found(1, 2), -7);
    b::reset_overrides();
    EXPECT_EQ(b::port_found(1, 2), 3);
}

}  // namespace
