/*
 * Fetches a page from an address the user types or picks from a saved history, and opens its text
 * as a new unsaved document. OK starts a single-shot timer and then the transfer. The code after
 * openUrl reads flags that the timer and Cancel set, so those handlers run while it waits.
 * fetching_ blocks a second OK and turns Cancel, or closing the window, into stopping the
 * transfer. Only a page that decodes to non-empty text is opened, and only then is its address
 * saved to the history.
 */
#include "tools/frmOpenFromWeb.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPointer>

#include "documents/colouring/colorcoding.h"
#include "documents/docfile.h"
#include "documents/docstate.h"
#include "documents/documentwindow.h"
#include "documents/globals.h"
#include "platform/system/convert.h"
#include "platform/files/internettransfer.h"
#include "platform/forms/msgbox.h"
#include "platform/system/screen.h"
#include "platform/files/settingsstore.h"
#include "tagdialogs/tagdialog.h"
#include "tools/webpage.h"

namespace kavrin {

namespace {

const QString kApp = QStringLiteral("Kavrin Pro");
const QString kSection = QStringLiteral("OpenFromWeb");

}  // namespace

frmOpenFromWeb::frmOpenFromWeb(QWidget* parent) : Form(parent) {
    setObjectName(QStringLiteral("frmOpenFromWeb"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setCaption(QStringLiteral("Open From The Web"));

    cboUrl = new QComboBox(this);
    cboUrl->setEditable(true);
    cboUrl->setInsertPolicy(QComboBox::NoInsert);
    cboUrl->setMinimumWidth(twipsToPixels(5400));
    lblTimeout = new QLabel(QStringLiteral("Timeout after"), this);
    txtTimeout = new QLineEdit(QStringLiteral("30"), this);
    txtTimeout->setFixedWidth(twipsToPixels(600));
    updTimeout = new UpDown(this);
    lblSeconds = new QLabel(QStringLiteral("seconds"), this);
    tmrTimeout = new QTimer(this);
    tmrTimeout->setSingleShot(true);
    Inet = new InternetTransfer(this);
    cmdOk = new QPushButton(QStringLiteral("OK"), this);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdOk->setDefault(true);
    cmdCancel->setAutoDefault(false);

    auto* grid = new QGridLayout(this);
    grid->addWidget(cboUrl, 0, 0, 1, 2);
    auto* timeout = new QHBoxLayout();
    timeout->addWidget(lblTimeout);
    timeout->addWidget(txtTimeout);
    timeout->addWidget(updTimeout);
    timeout->addWidget(lblSeconds);
    timeout->addStretch(1);
    grid->addLayout(timeout, 1, 0);
    auto* buttons = new QHBoxLayout();
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);
    grid->addLayout(buttons, 1, 1);

    connect(txtTimeout, &QLineEdit::textChanged, this, [this] { txtTimeout_Change(); });
    connect(updTimeout, &UpDown::UpClick, this, [this] { updTimeout_Change(true); });
    connect(updTimeout, &UpDown::DownClick, this, [this] { updTimeout_Change(false); });
    connect(tmrTimeout, &QTimer::timeout, this, [this] { tmrTimeout_Timer(); });
    connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
}

void frmOpenFromWeb::Form_Load() {
    // A missing or non-numeric "Num" counts as 0, and a negative one is raised to 0, so the loop
    // then reads no URL_ entries.
    const int count = qMax(0, cint(getSetting(kApp, kSection, QStringLiteral("Num"), QStringLiteral("0"))).value_or(0));
    addressHistory.clear();
    for (int i = 1; i <= count; ++i)
        addressHistory << getSetting(kApp, kSection, QStringLiteral("URL_") + QString::number(i));
    cboUrl->addItems(addressHistory);
    // The saved addresses fill the drop-down, but the box opens with empty text rather than on the
    // first of them.
    cboUrl->setEditText(QString());
    cboUrl->setFocus();
}

void frmOpenFromWeb::txtTimeout_Change() {
    const QString kept = clampTimeoutText(txtTimeout->text());
    // The text is set only when the clamp changed it, so the textChanged this raises comes back,
    // finds the text unchanged and stops.
    if (kept != txtTimeout->text()) txtTimeout->setText(kept);
}

void frmOpenFromWeb::updTimeout_Change(bool up) {
    // Steps go by 5 within 5 to 240: "30" up gives 35, "238" up gives 240, "7" down gives 5, and
    // "12.5" rounds to 12, so down gives 7.
    const int now = int(roundHalfEven(val(txtTimeout->text())));
    txtTimeout->setText(QString::number(qBound(5, now + (up ? 5 : -5), 240)));
}

void frmOpenFromWeb::cmdOk_Click() {
    // While a page is coming in, Enter or a second click does nothing.
    if (fetching_) return;
    const QString address = cboUrl->currentText();
    if (address.isEmpty()) {
        unload();
        return;
    }
    // The window may be destroyed while openUrl waits; past that call, nothing of it is touched
    // unless self still points to it.
    QPointer<frmOpenFromWeb> self(this);
    pageText.clear();
    timedOut = false;
    cancelled_ = false;
    fetching_ = true;
    setBusy(true);
    // The timeout field is in seconds and the timer in milliseconds: "30" gives 30000 and "2.5"
    // gives 2500.
    tmrTimeout->start(int(roundHalfEven(val(txtTimeout->text()) * 1000)));
    const InternetTransfer::Result result = Inet->openUrl(address);
    if (!self) return;
    fetching_ = false;
    hide();
    tmrTimeout->stop();
    setBusy(false);

    // Timeout is tested first: the timer cancels the transfer, so its result may also read as
    // cancelled, and the timeout message must still win.
    if (timedOut) {
        // interval() holds the milliseconds set at the start, so 30000 prints as 30.
        msgBox(QStringLiteral("The remote document was not found.\r\n\r\nNo answer came from '%1' within %2 "
                              "seconds; the transfer was stopped.")
                   .arg(address)
                   .arg(tmrTimeout->interval() / 1000),
               vbExclamation);
    } else if (cancelled_ || result.cancelled) {
        // The user stopped it: nothing to tell.
    } else if (!result.ok) {
        msgBox(QStringLiteral("The page '%1' could not be opened.\r\n\r\n%2").arg(address, result.error),
               vbExclamation);
    } else {
        const WebPageText page = decodeWebPage(result.body, result.contentType);
        if (!page.ok) {
            msgBox(QStringLiteral("The page '%1' could not be opened.\r\n\r\nIt is not text.").arg(address),
                   vbExclamation);
        } else if (page.text.isEmpty()) {
            msgBox(QStringLiteral("The page '%1' holds no text.").arg(address), vbExclamation);
        } else {
            pageText = page.text;
            // The encoding the decoder found becomes the new editor's text format.
            openAsDocument(pageText, int(page.format.encoding));
            saveUrlHistory();
        }
    }
    // Each outcome ends here; the window is unloaded only if it still exists.
    if (self) unload();
}

void frmOpenFromWeb::openAsDocument(const QString& text, int encoding) {
    // The list is taken before newDocument so that a window which already existed can be told
    // apart from a new one.
    const QVector<DocumentWindow*> before = documentWindows();
    newDocument();
    DocumentWindow* doc = activeDocument();
    // The document limit may have refused a new window: no other document takes the text.
    if (!doc || before.contains(doc)) return;
    doEvents();
    ignoreChange = true;
    RichTextBox* editor = doc->txtMain;
    // Redraw stays off from here until the text is in place, and is turned back on before colour
    // coding.
    editor->setRedraw(false);
    // The whole existing content is selected and given colour 0, then the selection is collapsed,
    // before the format and text are set.
    editor->select(0, editor->textLength());
    editor->setSelColor(0);
    editor->setSelLength(0);
    TextFormat format;
    format.encoding = TextFormat::Encoding(encoding);
    editor->setTextFormat(format);
    editor->setText(text);
    editor->select(0, 0);
    editor->setRedraw(true);
    if (colorOnOpen) colorCodeDocument(doc);
    doc->fileSaved = false;
    // Its server wrote it: the views show it with nothing of the user's disk until it is saved.
    doc->fromWeb = true;
    setFileSaved(doc, false);
    ignoreChange = false;
    // Edit buttons are switched on, and Save All off, only when this page is the sole document.
    if (Form::documentCount() == 1) {
        enableEditButtons(true);
        enableSaveAllButton(false);
    }
}

void frmOpenFromWeb::saveUrlHistory() {
    const QString address = cboUrl->currentText();
    // An address is stored only after a page that opened; a timed-out fetch never adds one.
    if (address.isEmpty() || timedOut) return;
    addressHistory = addressHistoryAfter(addressHistory, address, kMaxHistory);
    QVector<QPair<QString, QString>> values;
    values.reserve(addressHistory.size() + 1);
    // "Num" and then URL_1 to URL_n are written in the layout Form_Load reads back: three
    // addresses give Num=3 and URL_1 to URL_3.
    values.append({QStringLiteral("Num"), QString::number(addressHistory.size())});
    for (int i = 0; i < addressHistory.size(); ++i)
        values.append({QStringLiteral("URL_") + QString::number(i + 1), addressHistory[i]});
    saveSettings(kApp, kSection, values);
}

void frmOpenFromWeb::tmrTimeout_Timer() {
    tmrTimeout->stop();
    setBusy(false);
    timedOut = true;
    // pageText is cleared when OK starts and set only after openUrl returns, so during a fetch it
    // is empty and the transfer is cancelled.
    if (pageText.isEmpty()) Inet->cancel();
}

void frmOpenFromWeb::cmdCancel_Click() {
    setBusy(false);
    // cmdOk_Click then sees the cancelled flag, says nothing and unloads the window itself.
    if (fetching_) {
        // The transfer stops; the fetch then closes the window.
        cancelled_ = true;
        Inet->cancel();
        return;
    }
    unload();
}

void frmOpenFromWeb::Form_QueryUnload(int& cancel, int unloadMode) {
    // Closing the window while the page comes in is Cancel.
    if (fetching_ && unloadMode == vbFormControlMenu) {
        // The window stays open for now; the fetch, once stopped, closes it.
        cancel = 1;
        cmdCancel_Click();
    }
}

void frmOpenFromWeb::keyPressEvent(QKeyEvent* event) {
    answerDialogKeys(
        event,
        [this] {
            // Enter presses the focused button if there is one, and otherwise acts as OK.
            if (!pressFocusedButton()) cmdOk_Click();
        },
        [this] { cmdCancel_Click(); });
}

}  // namespace kavrin
