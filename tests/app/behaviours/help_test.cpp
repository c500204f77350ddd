// Help>Quorvex HELP: where the help file is found, what the viewer is asked
// for, the real viewer showing the shipped file at its contents, the message
// for a missing file, and the shipped file's own links.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <vector>

#include <forms/services.h>

#include "support/qt_main.h"
#include "support/app_state.h"
#include "windows/graph_form.h"
#include "windows/main_form.h"
#include "windows/moni_form.h"
#include "files/model.h"
#include "behaviours/report.h"
#include "binding/wiring.h"

using namespace vantelo;

namespace {

// The help file as the build ships it, beside the test programs' bin folder.
QString shipped_help() {
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../share/vantelo/SCOPE.HLP");
}

class Help : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(cwd_.isValid());
        old_cwd_ = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(cwd_.path()));
        model_reset();
        wiring_reset();
        create_main_windows();
        forms::set_help_handler([this](const forms::HelpRequest& r) {
            requests_.push_back(r);
            return true;
        });
        forms::set_message_box_handler([this](const forms::MessageRequest& r) {
            messages_.push_back(r);
            return forms::MsgAnswer::ok;
        });
    }
    void TearDown() override {
        forms::set_help_handler({});
        forms::set_message_box_handler({});
        set_program_folder_for_tests({});
        destroy_main_windows();
        QDir::setCurrent(old_cwd_);
    }

    QTemporaryDir cwd_;
    QString old_cwd_;
    std::vector<forms::HelpRequest> requests_;
    std::vector<forms::MessageRequest> messages_;
};

TEST_F(Help, ShippedFileOpensAtItsContentsOwnedByTheGraphWindow) {
    ASSERT_TRUE(QFile::exists(shipped_help())) << shipped_help().toStdString();
    wiring.help_show();  // as the menu runs it
    ASSERT_EQ(requests_.size(), 1u);
    EXPECT_EQ(QFileInfo(requests_[0].file).canonicalFilePath(), QFileInfo(shipped_help()).canonicalFilePath());
    EXPECT_EQ(requests_[0].command, 3);  // contents
    EXPECT_EQ(requests_[0].data, 0);
    EXPECT_EQ(requests_[0].owner, graph_form);
    EXPECT_TRUE(messages_.empty());
    EXPECT_EQ(model.lib_result, 1);
}

TEST_F(Help, FoundInTheWorkingDirectoryFirstThenBesideTheProgram) {
    QTemporaryDir program;
    ASSERT_TRUE(QDir().mkpath(program.filePath("bin")) && QDir().mkpath(program.filePath("share/vantelo")));
    set_program_folder_for_tests(program.filePath("bin"));
    auto put = [](const QString& path) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<html><body>help</body></html>");
    };
    const QString data = program.filePath("share/vantelo/SCOPE.HLP");
    const QString beside = program.filePath("bin/SCOPE.HLP");
    const QString here = cwd_.filePath("SCOPE.HLP");
    std::vector<QString> opened;
    for (const QString& add : {data, beside, here}) {
        put(add);
        requests_.clear();
        help_show();
        ASSERT_EQ(requests_.size(), 1u);
        opened.push_back(QFileInfo(requests_[0].file).canonicalFilePath());
    }
    EXPECT_EQ(opened, (std::vector<QString>{QFileInfo(data).canonicalFilePath(), QFileInfo(beside).canonicalFilePath(),
                                            QFileInfo(here).canonicalFilePath()}));
}

TEST_F(Help, MissingFileSaysWhereItWasLookedFor) {
    QTemporaryDir empty;
    set_program_folder_for_tests(empty.filePath("bin"));
    help_show();
    EXPECT_TRUE(requests_.empty());
    ASSERT_EQ(messages_.size(), 1u);
    const QString text = messages_[0].text;
    EXPECT_TRUE(text.contains("SCOPE.HLP"));
    for (const QString& place : {cwd_.filePath("SCOPE.HLP"), empty.filePath("bin/SCOPE.HLP"),
                                 empty.filePath("share/vantelo/SCOPE.HLP")})
        EXPECT_TRUE(text.contains(place)) << place.toStdString() << "\nin: " << text.toStdString();
    EXPECT_EQ(messages_[0].buttons, forms::MsgButtons::ok);
}

TEST_F(Help, RealViewerShowsTheContents) {
    forms::set_help_handler({});
    help_show();
    QApplication::processEvents();
    QTextBrowser* viewer = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* b = qobject_cast<QTextBrowser*>(w); b && b->isVisible()) viewer = b;
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->parentWidget(), graph_form);  // closes with the program's windows
    const QString text = viewer->toPlainText();
    EXPECT_TRUE(text.startsWith("Quorvex 220 Help: Contents")) << text.left(80).toStdString();
    EXPECT_FALSE(text.contains("<a href"));  // shown as rich text, not as source
    EXPECT_EQ(viewer->verticalScrollBar()->value(), 0);
    if (qEnvironmentVariableIsSet("SHOT_DIR")) viewer->grab().save(qEnvironmentVariable("SHOT_DIR") + "/help.png");
    EXPECT_TRUE(messages_.empty());
    viewer->close();
}

// Help asked for again brings the one viewer back to the front; it does not
// pile up windows. The window carries the help file's title, not its path.
TEST_F(Help, AskingAgainReusesTheViewer) {
    forms::set_help_handler({});
    auto viewers = [] {
        std::vector<QTextBrowser*> found;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* b = qobject_cast<QTextBrowser*>(w); b && b->isVisible()) found.push_back(b);
        return found;
    };
    help_show();
    QApplication::processEvents();
    ASSERT_EQ(viewers().size(), 1u);
    QTextBrowser* first = viewers()[0];
    EXPECT_EQ(first->windowTitle().toStdString(), "Quorvex 220 Help");
    first->verticalScrollBar()->setValue(first->verticalScrollBar()->maximum());
    help_show();
    help_show();
    QApplication::processEvents();
    ASSERT_EQ(viewers().size(), 1u);
    EXPECT_EQ(viewers()[0], first);
    EXPECT_EQ(first->verticalScrollBar()->value(), 0);  // back at the contents
    // Once closed, the next request opens a fresh viewer.
    first->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(viewers().empty());
    help_show();
    QApplication::processEvents();
    EXPECT_EQ(viewers().size(), 1u);
    EXPECT_TRUE(messages_.empty());
}

// Every link of the shipped file leads to an anchor in it, every section is
// reachable from the contents, and the card address table is complete.
TEST_F(Help, ShippedFileLinksResolve) {
    QFile f(shipped_help());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(f.readAll());
    std::set<QString> anchors, links;
    for (const auto& m : QRegularExpression(R"re(<a name="([^"]+)")re").globalMatch(html)) anchors.insert(m.captured(1));
    for (const auto& m : QRegularExpression(R"re(<a href="#([^"]+)")re").globalMatch(html)) links.insert(m.captured(1));
    EXPECT_TRUE(anchors.count("contents"));
    for (const QString& l : links) EXPECT_TRUE(anchors.count(l)) << "dangling link #" << l.toStdString();
    for (const QString& a : anchors) EXPECT_TRUE(a == "contents" || links.count(a)) << "unlinked #" << a.toStdString();

    // Sixteen addresses, 280H to 2F8H, each with its four jumpers of JP1:
    // 1-2, 3-4, 5-6, 7-8 for bits 3 to 0 of the row, OPEN for a 1.
    for (int i = 0; i < 16; ++i) {
        const int address = 640 + 8 * i;
        QString row = QString("<tr><td>%1H</td><td>%2</td>").arg(QString::number(address, 16).toUpper()).arg(address);
        for (int bit = 3; bit >= 0; --bit) row += QString("<td>%1</td>").arg((i >> bit) & 1 ? "OPEN" : "SHORT");
        EXPECT_TRUE(html.contains(row + "</tr>")) << row.toStdString();
    }
}

// The help's list of controls that stay disabled is what the windows show
// after start-up and the first change of a control. The pre-trigger list and
// the trigger-level slider, disabled at start-up, are enabled by that change
// and so are not on the list.
TEST_F(Help, ListOfDisabledControlsMatchesTheWindows) {
    QFile f(shipped_help());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(f.readAll());
    const qsizetype from = html.indexOf(R"(<a name="disabled">)");
    const qsizetype to = html.indexOf("</ul>", from);
    std::set<QString> listed;
    if (from >= 0)
        for (const auto& m : QRegularExpression(R"re(<li><b>([^<]+)</b>)re").globalMatch(html.mid(from, to - from)))
            listed.insert(m.captured(1));

    test_support::controls_as_after_startup();
    EXPECT_FALSE(main_form->Combo7->isEnabled());
    EXPECT_FALSE(graph_form->Slider3->isEnabled());
    main_form->Check4->set_value(1);  // the first change: CH2 shown
    forms::Toolbar* bar = graph_form->Toolbar1;
    const struct {
        const char* name;
        std::vector<QWidget*> controls;
    } table[] = {
        {"Trigger mode", {main_form->Combo2}},
        {"SOURCE", {main_form->Label3, main_form->Combo3}},
        {"Slope", {main_form->Combo4}},
        {"PRE TRIG", {main_form->Label4, main_form->Combo7}},
        {"Trigger level", {graph_form->Slider3}},
        {"MAGx10", {main_form->Command3, bar->button(9)}},
        {"ADD", {main_form->Check5}},
        {"X-Y", {main_form->Check1}},
        {"Interpolated drawing", {bar->button(14)}},
        {"Point Sampling", {moni_form->Label1, moni_form->Combo1}},
        {"AUTO SETUP", {moni_form->SSCommand1, bar->button(18)}},
    };
    std::set<QString> known;
    for (const auto& row : table) {
        known.insert(row.name);
        for (QWidget* w : row.controls) {
            ASSERT_NE(w, nullptr) << row.name;
            EXPECT_EQ(w->isEnabled(), !listed.count(row.name)) << row.name << " " << w->objectName().toStdString();
        }
    }
    for (const QString& name : listed)
        EXPECT_TRUE(known.count(name)) << "listed, but no such control: " << name.toStdString();
}

}  // namespace

QUORVEX_QT_TEST_MAIN(QApplication)
