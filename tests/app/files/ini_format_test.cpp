/*
 * Checks how SCOPE.INI is read and written through ini_read_file and ini_write_file, using real
 * files on disk. Each test gets its own empty folder from the fixture, which names the file but
 * doesn't create it, so a test starts with the file missing until it puts something there. Reading
 * tests plant exact bytes and compare status, value and message; writing tests compare the
 * resulting bytes and count the folder's entries to catch leftovers.
 */
#include "files/ini_format.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "support/decimal_comma.h"
#include "support/special_files.h"

using namespace vantelo;
namespace fs = std::filesystem;

namespace {

class IniFile : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep test processes running side by side out of each
        // other's folders.
        dir = fs::temp_directory_path() /
              ("ini_test_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A folder left by an earlier run that had the same process id would otherwise add entries
        // and upset the counts.
        fs::remove_all(dir);
        fs::create_directories(dir);
        path = (dir / "SCOPE.INI").string();
    }
    void TearDown() override { fs::remove_all(dir); }

    // The temporary stream closes at the end of the statement, so the bytes are on file before a
    // test reads them. Opening truncates, so nothing of the previous case remains. Binary mode
    // keeps CR and LF as given.
    void put(const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }
    std::string contents() const {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    fs::path dir;
    std::string path;
};

TEST_F(IniFile, ReadsTheFirstLinesNumber) {
    // Blanks within the number are skipped, and the number ends at the first character that cannot
    // continue it: "2A0H" gives 2. Fractions are rounded before the range check, so 32767.5
    // becomes 32768 and no longer fits int16_t.
    struct Case {
        const char* bytes;
        IniReadStatus status;
        int16_t value;
    } cases[] = {
        {" 672\r\n", IniReadStatus::read, 672},
        {"672", IniReadStatus::read, 672},
        {"\r\n", IniReadStatus::read, 0},  // empty first line
        {"\n 672\r\n", IniReadStatus::read, 0},
        {"ABC\r\n", IniReadStatus::read, 0},
        {"2A0H\r\n", IniReadStatus::read, 2},
        {"700.5\r\n", IniReadStatus::read, 700},
        {"700.6\r\n", IniReadStatus::read, 701},
        {" 6 4 0 \t\r\n", IniReadStatus::read, 640},
        {"1E3\r\n", IniReadStatus::read, 1},  // no exponents in this file
        {"-32768\r\n", IniReadStatus::read, -32768},
        {" 640\r\n 700\r\n", IniReadStatus::read, 640},  // only the first line counts
        {" 640\r\n99999999999\r\n", IniReadStatus::read, 640},
        {"", IniReadStatus::empty_file, 0},
        {" 40000\r\n", IniReadStatus::out_of_range, 0},
        {"32767.5\r\n", IniReadStatus::out_of_range, 0},
    };
    for (const Case& c : cases) {
        put(c.bytes);
        IniReadResult r = ini_read_file(path);
        EXPECT_EQ(r.status, c.status) << '"' << c.bytes << '"';
        // The 0 in the rows that fail is only a filler; for those the message must name the file
        // instead.
        if (r.status == IniReadStatus::read) {
            EXPECT_EQ(r.value, c.value) << '"' << c.bytes << '"';
        } else {
            EXPECT_NE(r.message.find(path), std::string::npos) << r.message;
        }
    }
}

TEST_F(IniFile, MissingAndUnreadableFilesAreToldApart) {
    IniReadResult missing = ini_read_file(path);
    EXPECT_EQ(missing.status, IniReadStatus::missing);
    EXPECT_EQ(missing.message, "Cannot read \"" + path + "\": No such file or directory");

    // Whatever is not a regular file is refused at once, a FIFO with no
    // writer and an endless device included.
    const std::string fifo = (dir / "fifo").string();
    ASSERT_TRUE(test_support::make_fifo(fifo));
    const int socket = test_support::make_socket((dir / "socket").string());
    ASSERT_GE(socket, 0);
    fs::create_directory(dir / "folder");
    fs::create_symlink("/dev/zero", dir / "zero");
    for (const char* name : {"fifo", "socket", "folder", "zero"}) {
        SCOPED_TRACE(name);
        // Removes the link of the previous round, not what it points to; create_symlink would
        // throw if the name were still taken.
        fs::remove(path);
        fs::create_symlink(dir / name, path);
        IniReadResult r;
        const auto run = test_support::bounded_by_fifo(fifo, std::chrono::milliseconds(500),
                                                       [&] { r = ini_read_file(path); });
        EXPECT_FALSE(run.had_to_free) << "waited on the FIFO";
        EXPECT_EQ(r.status, IniReadStatus::unreadable);
        EXPECT_EQ(r.message, "Cannot read \"" + path + "\": not a regular file");
    }
    ::close(socket);
}

TEST_F(IniFile, AFirstLineWithoutItsEndIsReadOnlyAsFarAsItsNumberCanReach) {
    // Three mebibytes of 'x' follow the number with no line end; the value must still come out as
    // 696.
    put(" 696" + std::string(3 << 20, 'x'));
    IniReadResult long_line = ini_read_file(path);
    EXPECT_EQ(long_line.status, IniReadStatus::read);
    EXPECT_EQ(long_line.value, 696);
}

TEST_F(IniFile, WritesOneLineWithCrLfReplacingTheOldFile) {
    // The old text is longer than the new, so an overwrite without truncation would leave a
    // visible tail.
    put(" 640\r\nsomething long that was there before\r\n");
    std::string error;
    ASSERT_TRUE(ini_write_file(path, 696, error)) << error;
    EXPECT_EQ(contents(), " 696\r\n");
    ASSERT_TRUE(ini_write_file(path, -5, error)) << error;
    EXPECT_EQ(contents(), "-5\r\n");

    IniReadResult r = ini_read_file(path);
    EXPECT_EQ(r.status, IniReadStatus::read);
    EXPECT_EQ(r.value, -5);
    // Nothing is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator{}), 1);
}

// The program runs under the user's locale (QApplication takes it from LANG):
// where the decimal separator is ",", the file reads and writes as anywhere.
TEST_F(IniFile, ReadsAndWritesAlikeUnderADecimalCommaLocale) {
    QUORVEX_DECIMAL_COMMA_LOCALE();
    // The rows tell the separators apart: if the comma counted as decimal, "700.6" would stop at
    // 700 and "700,6" would round to 701. Halves go to the even neighbour: 700.5 gives 700, 701.5
    // gives 702, -2.5 gives -2.
    struct Case {
        const char* bytes;
        int16_t value;
    } cases[] = {
        {" 672\r\n", 672}, {"700.6\r\n", 701}, {"700.5\r\n", 700}, {"701.5\r\n", 702},
        {" 6 4 0 . 5\r\n", 640}, {"-2.5\r\n", -2},
        {"700,6\r\n", 700},  // the number ends at the comma
    };
    for (const Case& c : cases) {
        put(c.bytes);
        IniReadResult r = ini_read_file(path);
        EXPECT_EQ(r.status, IniReadStatus::read) << '"' << c.bytes << '"';
        EXPECT_EQ(r.value, c.value) << '"' << c.bytes << '"';
    }
    std::string error;
    ASSERT_TRUE(ini_write_file(path, 760, error)) << error;
    EXPECT_EQ(contents(), " 760\r\n");
    // Four digits would also show a thousands separator, if the locale put one in.
    ASSERT_TRUE(ini_write_file(path, -1234, error)) << error;
    EXPECT_EQ(contents(), "-1234\r\n");
}

TEST_F(IniFile, AFailedWriteNamesTheFileAndTheReason) {
    std::string error;
    std::string nowhere = (dir / "no_such_folder" / "SCOPE.INI").string();
    EXPECT_FALSE(ini_write_file(nowhere, 640, error));
    EXPECT_EQ(error, "Cannot write \"" + nowhere + "\": No such file or directory");

    // A folder in the file's place stays as it was, and no new file is left.
    fs::create_directory(path);
    EXPECT_FALSE(ini_write_file(path, 640, error));
    EXPECT_EQ(error, "Cannot write \"" + path + "\": not a regular file");
    EXPECT_TRUE(fs::is_directory(path));
    // The one entry is the folder itself; a leftover temporary file would make it two.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator{}), 1);
}

}  // namespace
