#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QMetaMethod>
#include <QRegularExpression>
#include <QSet>

#include "mainwindow_fixture.h"

namespace kavrin::test {
namespace {

// receivers() is protected; a pointer to it taken through a derived class calls it on any
// action without pretending the action is of that class.
struct ActionView : QAction {
    static constexpr auto receiversOf = &ActionView::receivers;
};

int listeners(QAction* action) {
    return (action->*ActionView::receiversOf)(SIGNAL(triggered(bool))) +
           (action->*ActionView::receiversOf)(SIGNAL(toggled(bool)));
}

// A user who opens a menu must never find an item that is live and does nothing.
TEST_F(MainWindowTest, EveryNamedMenuItemHasAHandlerOrIsDisabled) {
    mdiMain* main = start();
    // The menu that holds an item listens to it too: only listeners beyond that are handlers.
    QMenu menu;
    const int menuOnly = listeners(menu.addAction("unconnected"));
    // Some items come alive only with a document open: look with none and with one.
    for (const bool withDocument : {false, true}) {
        SCOPED_TRACE(withDocument);
        if (withDocument) main->mnuFileNewBlank->trigger();
        ASSERT_EQ(activeDocument() != nullptr, withDocument);
        QStringList dead;
        int checked = 0;
        for (QAction* action : main->findChildren<QAction*>()) {
            const QString name = action->objectName();
            if (!name.startsWith("mnu") || action->menu()) continue;
            ++checked;
            if (action->isEnabled() && listeners(action) <= menuOnly) dead << name;
        }
        EXPECT_GT(checked, 120);
        EXPECT_EQ(dead.join(", ").toStdString(), "");
    }
}

// Help's list of keys names every key a menu item answers to, as a user who reads it learns the
// keys there: Ctrl+N and F3 worked and were not listed. The windows of pages bring their own.
TEST_F(MainWindowTest, HelpListsEveryKeyTheMenusAnswerTo) {
    mdiMain* main = start();
    main->mnuFileNewBlank->trigger();
    ASSERT_NE(activeDocument(), nullptr);
    QFile file(programDir + "Index.html");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString page = QString::fromUtf8(file.readAll());
    const qsizetype from = page.indexOf("<a name=\"keys\">");
    ASSERT_GE(from, 0);
    const QString table = page.mid(from, page.indexOf("</table>", from) - from);
    // A row's first cell: keys one after another, "/" between keys that do the things listed
    // the same way, "," between keys that do the same.
    QSet<QString> listed;
    static const QRegularExpression row(QStringLiteral("<tr><td>(.*?)</td>"));
    for (const QRegularExpressionMatch& m : row.globalMatch(table))
        for (const QString& key : m.captured(1).split(QRegularExpression(QStringLiteral("[/,]"))))
            listed << QKeySequence::fromString(key.trimmed(), QKeySequence::PortableText).toString(QKeySequence::PortableText);
    ASSERT_TRUE(listed.contains("Ctrl+O"));

    QStringList missing;
    int keys = 0;
    for (QWidget* widget : QApplication::allWidgets()) {
        for (QAction* action : widget->actions()) {
            for (const QKeySequence& key : action->shortcuts()) {
                ++keys;
                if (!listed.contains(key.toString(QKeySequence::PortableText)))
                    missing << action->text().remove('&') + " " + key.toString(QKeySequence::PortableText);
            }
        }
    }
    EXPECT_GE(keys, 14);
    EXPECT_EQ(missing.join(", ").toStdString(), "");
}

}  // namespace
}  // namespace kavrin::test
