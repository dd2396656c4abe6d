// Edits in Design on pages whose source leaves a paragraph open: the saved file has the edit
// alone, byte for byte, and reads back as the view showed the page. Real keys and clicks into
// the web engine.
#include "designpage.h"

namespace kavrin::test {
namespace {

class DesignUnclosedTest : public DesignPageTest {
protected:
    // The page's blocks with their text, one a line, as the view shows them or as `html` reads.
    static QString blocks(DocumentWindow* doc, const QString& html = {}) {
        const QString of = "((root) => [...root.querySelectorAll('p,div,h1,h2,h3,h4,h5,h6,li')]"
                           ".map((e) => e.tagName + ': ' + e.textContent.replace(/\\s+/g, ' ').trim()).join('\\n'))";
        return js(doc, of + (html.isNull() ? "(document.body)" : "(new DOMParser().parseFromString(" + jsString(html) +
                                                                    ", 'text/html').body)"))
            .toString();
    }

    // The edit made by `edit` on `page`, which then shows `gone` no more: the file saved, and
    // the view's blocks against what the file reads back as.
    QByteArray saved(const QByteArray& page, const QString& gone, const std::function<void(DocumentWindow*)>& edit,
                     QString* shown, QString* reads) {
        path = writeFile("site/page.htm", page);
        mainWindow->openFile(path);
        DocumentWindow* doc = activeDocument();
        design(doc);
        edit(doc);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !currentHtml(*doc->dhtm).contains(gone); }, kWait)) << gone.toStdString();
        *shown = blocks(doc);
        const QByteArray bytes = savedAfterEdit(doc);
        *reads = blocks(doc, QString::fromUtf8(bytes));
        doc->fileSaved = true;
        mainWindow->mnuFileClose_Click();
        EXPECT_TRUE(QTest::qWaitFor([] { return Form::documentCount() == 0; }, kWait));
        return bytes;
    }
};

// A generated manual's paragraph, ended by the block after it: a delete from it into that block
// keeps it ended where the view does, and the loose text after the block stays apart.
TEST_F(DesignUnclosedTest, ADeleteFromAnOpenParagraphIntoTheNextBlockKeepsTheParagraphsEnd) {
    for (const QByteArray block : {"div", "h4"}) {
        const QByteArray page = "<!DOCTYPE html><html><head><title>t</title></head><body>\n<p>Alpha beta gamma delta epsilon zeta.\n<" +
                                block + ">Section title words</" + block + ">\nLoose text after the block stays apart.\n</body></html>";
        QString shown;
        QString reads;
        const QByteArray bytes = saved(page, "epsilon", [&](DocumentWindow* doc) {
            clickBefore(doc, "epsilon");
            QTest::mouseClick(input(doc), Qt::LeftButton, Qt::ShiftModifier, placeOf(doc, "words", true));
            EXPECT_TRUE(QTest::qWaitFor([&] { return js(doc, "getSelection().toString().endsWith('title ')").toBool(); }, kWait));
            key(doc, Qt::Key_Delete);
        }, &shown, &reads);
        EXPECT_EQ(bytes, QByteArray(page).replace("epsilon zeta.\n<" + block + ">Section title words</" + block + ">", "words</p>"));
        EXPECT_EQ(shown.toStdString(), "P: Alpha beta gamma delta words");
        EXPECT_EQ(reads.toStdString(), shown.toStdString());
    }
}

// The last word of a paragraph left open before </body>, deleted or taken back with Backspace:
// the text after </html> keeps every byte, its line break too.
TEST_F(DesignUnclosedTest, TheWordBeforeTheClosingTagsDeletedLeavesTheTextAfterThePageAsItWas) {
    const auto page = [](const QByteArray& word) {
        return "<html><body>\r\n<p>Open para\r\n" + word + "\r\n</body>\r\n</html>\r\nTAIL text after html";
    };
    const std::vector<std::pair<QByteArray, std::function<void(DocumentWindow*)>>> edits{
        {"C", [](DocumentWindow* doc) {
             clickBefore(doc, "C");
             key(doc, Qt::Key_Right, Qt::ShiftModifier);
             EXPECT_TRUE(QTest::qWaitFor([&] { return js(doc, "getSelection().toString()").toString() == "C"; }, kWait));
             key(doc, Qt::Key_Delete);
         }},
        {"C", [](DocumentWindow* doc) {
             clickBefore(doc, "C");
             key(doc, Qt::Key_Right);
             key(doc, Qt::Key_Backspace);
         }},
        {"CUT", [](DocumentWindow* doc) {
             clickBefore(doc, "CUT");
             for (int k = 0; k < 3; ++k) key(doc, Qt::Key_Right);
             for (int k = 0; k < 3; ++k) key(doc, Qt::Key_Backspace);
         }},
    };
    for (const auto& [word, edit] : edits) {
        QString shown;
        QString reads;
        const QByteArray bytes = saved(page(word), word + "\n", edit, &shown, &reads);
        EXPECT_EQ(bytes, QByteArray(page(word)).replace(word + "\r\n", ""));
        EXPECT_EQ(reads.toStdString(), shown.toStdString());
    }
}

}  // namespace
}  // namespace kavrin::test
