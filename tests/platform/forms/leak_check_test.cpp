// In a sanitizer build, a program that ends through forms::end_program is
// still checked for leaks: a block our code lost is reported by the name of
// the function that allocated it and fails the program; with nothing lost the
// program ends with its own status. Skipped in other builds.
#include <QCoreApplication>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool LEAK_CHECK = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool LEAK_CHECK = true;
#else
constexpr bool LEAK_CHECK = false;
#endif
#else
constexpr bool LEAK_CHECK = false;
#endif

TEST(LeakCheck, EndProgramReportsALeakOfOursAndFails) {
    if (!LEAK_CHECK) GTEST_SKIP() << "not a sanitizer build (SANITIZE=ON): there is no leak check to try";
    struct Case {
        const char* arg;
        bool leaks;
    };
    for (const Case c : {Case{"", false}, Case{"leak", true}}) {
        SCOPED_TRACE(c.arg);
        QProcess p;
        p.start(QCoreApplication::applicationDirPath() + "/leak_at_end", {c.arg});
        ASSERT_TRUE(p.waitForFinished(60000));
        const std::string err = p.readAllStandardError().toStdString();
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        if (c.leaks) {
            EXPECT_NE(p.exitCode(), 0);
            EXPECT_NE(err.find("LeakSanitizer: detected memory leaks"), std::string::npos) << err;
            EXPECT_NE(err.find("lose_a_block"), std::string::npos) << err;
        } else {
            EXPECT_EQ(p.exitCode(), 0) << err;
            EXPECT_EQ(err.find("LeakSanitizer"), std::string::npos) << err;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
