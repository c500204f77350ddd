// The real vantelo started with LANG=de_DE.UTF-8, whose decimal separator is
// ",": QApplication sets the C locale from it, and the numbers the program
// reads from its settings and SCOPE.INI must still read as everywhere else.
// Offscreen, in a temporary working directory, ended once it has set up the card.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include "support/decimal_comma.h"

namespace {

QString build_dir() {
    const QString d = qEnvironmentVariable("QUORVEX_BINARY_DIR");
    return d.isEmpty() ? QDir::currentPath() : d;
}

QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(DecimalCommaLocale, ProgramReadsItsSettingsAndSetsUpTheCard) {
    QUORVEX_DECIMAL_COMMA_LOCALE();  // only to know that the locale is there
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    // 672.4 rounds to 672 (2A0H), where the simulated card answers.
    {
        QFile ini(work.filePath("SCOPE.INI"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(" 672.4\r\n");
    }
    const QString log = work.filePath("ports.log");

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* v : {"LC_ALL", "LC_NUMERIC", "LANGUAGE"}) env.remove(v);
    env.insert("LANG", test_support::DECIMAL_COMMA_LOCALE);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("QUORVEX_PORTS", "sim");
    env.insert("QUORVEX_SIM_BASE", "0x2A0");
    env.insert("QUORVEX_SIM_CH1", "sine,1.5,0.05,0");
    env.insert("QUORVEX_SIM_CH2", "triangle,2.5,0.02,0");
    env.insert("QUORVEX_PORT_LOG", log);

    QProcess program;
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(work.path());
    program.start(build_dir() + "/bin/vantelo", {});
    ASSERT_TRUE(program.waitForStarted(5000));
    // The start-up writes the card's control register, at base + 4.
    QElapsedTimer t;
    t.start();
    while (!contents(log).contains("W8 02A4 ") && t.elapsed() < 30000 && program.state() == QProcess::Running)
        QThread::msleep(50);
    const bool running = program.state() == QProcess::Running;
    program.terminate();
    if (!program.waitForFinished(5000)) {
        program.kill();
        program.waitForFinished(5000);
    }
    const QByteArray said = program.readAllStandardError();
    const QByteArray ports = contents(log);

    EXPECT_TRUE(running) << "the program ended: " << said.toStdString();
    EXPECT_TRUE(ports.contains("W8 02A4 ")) << "no card set up at 2A0H; port log:\n" << ports.left(400).toStdString();
    EXPECT_FALSE(ports.contains(" 028")) << "accesses at 280H; port log:\n" << ports.left(400).toStdString();
    EXPECT_FALSE(said.contains("quorvex:")) << said.toStdString();
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
