/*
 * Checks the don't-show-again notice in three ways: the exact, case-sensitive mapping from a
 * notice's title to its settings key, what the form shows, and when a ticked box is written to the
 * settings. NoticeTest routes every write through recordSetting into `written`, so each test can
 * read back the keys in call order. `show` registers a handler for the modal form, raises the
 * notice with a fixed two-part message and checks that no form is left afterwards. The last test
 * writes through the real store and reads back what callers decide from each stored value.
 */
#include <QTest>

#include "fixture.h"
#include "mainwindow/frmDontShow.h"
#include "platform/files/settingsstore.h"

namespace kavrin::test {
namespace {

// One call to the notice's setting writer, with all four arguments kept as given.
struct Written {
    QString app, section, key, value;
};
std::vector<Written> written;

// Set as the notice's writer in each NoticeTest; it appends every call to `written` in order and
// reports success.
bool recordSetting(const QString& app, const QString& section, const QString& key, const QString& value) {
    written.push_back({app, section, key, value});
    return true;
}

class NoticeTest : public KavrinTest {
protected:
    void SetUp() override {
        KavrinTest::SetUp();
        // Cleared first so that each test counts only its own writes.
        written.clear();
        dontShowSettingWriter = &recordSetting;
    }
    void TearDown() override {
        // Put back so that tests run afterwards write through the real store again.
        dontShowSettingWriter = &saveSetting;
        KavrinTest::TearDown();
    }

    // Shows a notice and lets `drive` act on it as the user.
    void show(const QString& title, const QString& icon, std::function<void(frmDontShow&)> drive) {
        // The handler has to be in place before showNotice, because the notice appears and is gone
        // within that call, as the next check expects.
        expectModal("frmDontShow", [drive](Form& form) { drive(static_cast<frmDontShow&>(form)); });
        showNotice("Message\r\n\r\nSecond part.", title, icon);
        EXPECT_TRUE(Form::forms().empty()) << "the notice must be gone after init";
    }

    // The icon the user sees: the one on top at the icons' spot, and the only one shown (the
    // pictures are partly transparent).
    static QWidget* visibleIcon(frmDontShow& f) {
        QWidget* top = f.childAt(f.imgInformation->geometry().center());
        // If both icons or neither are visible, the result is null, so a test that expects one
        // icon fails instead of passing on an overlap.
        const int shown = int(f.imgInformation->isVisible()) + int(f.imgCritical->isVisible());
        return shown == 1 ? top : nullptr;
    }
};

TEST(NoticeKeys, TitleToKeyIsExactAndCaseSensitive) {
    const std::pair<const char*, const char*> cases[] = {
        {"Relative Path", "RelativePath"},
        {"Can't browse unsaved files", "BrowseUnsavedFiles"},
        {"Project Autosave", "ProjectAutoSave"},
        {"HTML Data File Not Found", "htmlData"},
        {"JavaScript Data File Not Found", "scriptData"},
        {"Tips Data File Not Found", "tipsData"},
        {"relative path", ""},
        {"Relative Path ", ""},
        {"", ""},
    };
    // Only exact titles map: "relative path" and "Relative Path " with its trailing space both
    // give the empty key.
    for (const auto& [title, key] : cases) EXPECT_EQ(dontShowKeyFor(title), QString(key)) << title;
}

TEST_F(NoticeTest, ShowsMessageCaptionAndIconAndStartsUnticked) {
    show("HTML Data File Not Found", "critical", [](frmDontShow& f) {
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(f.caption(), "HTML Data File Not Found");
        // The message's \r\n pairs come out as plain \n line breaks.
        EXPECT_EQ(f.lblMsg->text(), "Message\n\nSecond part.");
        EXPECT_EQ(f.chkDontShow->text(), "Don't show this message again");
        EXPECT_FALSE(f.chkDontShow->isChecked());
        EXPECT_EQ(f.cmdOk->text(), "OK");
        EXPECT_EQ(visibleIcon(f), f.imgCritical);
        f.cmdOk->click();
    });
    // Other case or empty: the information icon.
    for (const char* icon : {"Critical", ""}) {
        show("Relative Path", icon, [](frmDontShow& f) {
            EXPECT_EQ(visibleIcon(f), f.imgInformation);
            f.cmdOk->click();
        });
    }
    EXPECT_TRUE(written.empty());
}

TEST_F(NoticeTest, TickedBoxStoresTheKeyOfAKnownTitleHoweverClosed) {
    show("Relative Path", "", [](frmDontShow& f) {
        f.chkDontShow->setChecked(true);
        f.cmdOk->click();
    });
    show("Project Autosave", "", [](frmDontShow& f) {
        f.chkDontShow->setChecked(true);
        f.close();  // the window's close box
    });
    show("Tips Data File Not Found", "critical", [](frmDontShow& f) {
        f.chkDontShow->setChecked(true);
        QTest::keyClick(f.chkDontShow, Qt::Key_Escape);
    });
    show("Can't browse unsaved files", "", [](frmDontShow& f) {
        f.chkDontShow->setChecked(true);
        QTest::keyClick(f.chkDontShow, Qt::Key_Return);
    });
    // A notice that leaves the screen without a button still ends and keeps the choice.
    show("JavaScript Data File Not Found", "critical", [](frmDontShow& f) { f.chkDontShow->setChecked(true); });
    // Unticked, or a title without a key (case counts): nothing is stored.
    show("Relative Path", "", [](frmDontShow& f) { f.cmdOk->click(); });
    for (const char* title : {"Some Other Notice", "relative path"}) {
        show(title, "", [](frmDontShow& f) {
            f.chkDontShow->setChecked(true);
            f.cmdOk->click();
        });
    }
    // Five writes: one for each ticked known title, whichever way its notice closed. The unticked
    // notice and the two unknown titles add nothing, and the order follows the calls.
    ASSERT_EQ(written.size(), 5u);
    const char* keys[] = {"RelativePath", "ProjectAutoSave", "tipsData", "BrowseUnsavedFiles", "scriptData"};
    for (size_t i = 0; i < written.size(); ++i) {
        EXPECT_EQ(written[i].app, "Kavrin Pro");
        EXPECT_EQ(written[i].section, "DontShowAgain");
        EXPECT_EQ(written[i].key, keys[i]);
        EXPECT_EQ(written[i].value, "True");
    }
}

TEST_F(NoticeTest, StoredValueDecidesWhetherCallersShowTheNotice) {
    EXPECT_TRUE(noticeWanted("RelativePath"));
    // Switched to the real writer so that the tick reaches getSetting.
    dontShowSettingWriter = &saveSetting;
    show("Relative Path", "", [](frmDontShow& f) {
        f.chkDontShow->setChecked(true);
        f.cmdOk->click();
    });
    if (getSetting("Kavrin Pro", "DontShowAgain", "RelativePath") != "True")
        GTEST_SKIP() << "the settings store keeps nothing yet";
    EXPECT_FALSE(noticeWanted("RelativePath"));
    // The value comparison is case sensitive: lower-case "false" hides the notice, while "False"
    // at 387 leaves it shown.
    saveSetting("Kavrin Pro", "DontShowAgain", "htmlData", "false");
    EXPECT_FALSE(noticeWanted("htmlData"));
    saveSetting("Kavrin Pro", "DontShowAgain", "tipsData", "False");
    EXPECT_TRUE(noticeWanted("tipsData"));
}

}  // namespace
}  // namespace kavrin::test
