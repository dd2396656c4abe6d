/*
 * Shows a modal notice with a message, an information or critical icon, an OK button and a "Don't
 * show this message again" box. showNotice builds one over the main window, and init fills it in
 * and runs it. When the notice closes, Form_Unload maps the window's caption through
 * dontShowKeyFor to a settings key and, if the box is checked, records it. noticeWanted reads that
 * record so a caller can skip the notice entirely. A caller must therefore pass showNotice a title
 * listed in dontShowKeyFor and ask noticeWanted with the matching key.
 */
#include "mainwindow/frmDontShow.h"

#include <QKeyEvent>
#include <QPointer>
#include <QStyle>

#include "documents/globals.h"
#include "mainwindow/mdiMain.h"
#include "platform/system/screen.h"

namespace kavrin {

namespace {

const QString kApp = QStringLiteral("Kavrin Pro");
// Every "don't show" choice is kept under this settings section, one key per notice.
const QString kSection = QStringLiteral("DontShowAgain");

QRect twipRect(int left, int top, int width, int height) {
    return {twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height)};
}

QLabel* iconLabel(QWidget* parent, QStyle::StandardPixmap which) {
    auto* label = new QLabel(parent);
    label->setPixmap(parent->style()->standardIcon(which).pixmap(32, 32));
    // Both icons share this spot at the left of the message; which one shows is chosen in init.
    label->setGeometry(twipRect(240, 200, 480, 480));
    return label;
}

}  // namespace

frmDontShow::frmDontShow(QWidget* parent) : Form(parent) {
    setObjectName(QStringLiteral("frmDontShow"));
    // A window of its own even when it belongs to the main window.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // The size is given in twips and converted, like every position on this form.
    setFixedSize(twipsToPixels(4770), twipsToPixels(2040));

    lblMsg = new QLabel(QStringLiteral("Label1"), this);
    // Reaches down to the button row: this system's fonts run taller than the box was drawn for.
    lblMsg->setGeometry(twipRect(960, 200, 3555, 1380));
    lblMsg->setWordWrap(true);
    lblMsg->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblMsg->setTextFormat(Qt::PlainText);

    imgInformation = iconLabel(this, QStyle::SP_MessageBoxInformation);
    imgCritical = iconLabel(this, QStyle::SP_MessageBoxCritical);
    // Form_Load moves this icon back to the shared top-left spot, so the position set here is
    // replaced on each load.
    imgCritical->move(twipsToPixels(240), twipsToPixels(760));

    chkDontShow = new QCheckBox(QStringLiteral("Don't show this message again"), this);
    chkDontShow->setGeometry(twipRect(240, 1680, 2595, 195));
    chkDontShow->adjustSize();

    cmdOk = new QPushButton(QStringLiteral("OK"), this);
    cmdOk->setGeometry(twipRect(3390, 1620, 1150, 345));
    cmdOk->setDefault(true);
    connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
}

void frmDontShow::Form_Load() {
    imgCritical->move(twipsToPixels(240), twipsToPixels(200));
    // Each showing starts with the box clear, whatever was chosen the last time.
    chkDontShow->setChecked(false);
}

void frmDontShow::init(const QString& message, const QString& title, const QString& icon) {
    // The caption is set before loading because Form_Unload later reads it to find the settings
    // key.
    setCaption(title);
    load();
    QString shown = message;
    // Messages built with "\r\n" breaks are shown with single line breaks.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lblMsg->setText(shown);
    // The icons have clear backgrounds: the one behind would show through the one in front.
    const bool critical = icon == QLatin1String("critical");
    imgCritical->setVisible(critical);
    imgInformation->setVisible(!critical);
    if (critical) imgCritical->raise();
    else imgInformation->raise();
    cmdOk->setFocus();

    QPointer<frmDontShow> self(this);
    showModal();
    // However the window left the screen, the notice ends here and keeps the user's choice.
    if (self && self->isLoaded()) self->unload();
}

void frmDontShow::cmdOk_Click() { unload(); }

void frmDontShow::Form_Unload(int& cancel) {
    (void)cancel;
    // Closing with the box unchecked records nothing, so the notice keeps appearing.
    if (!chkDontShow->isChecked()) return;
    const QString key = dontShowKeyFor(caption());
    // A title that dontShowKeyFor does not list gives "", and the choice is then dropped. Nothing
    // is written either when no setting writer is installed.
    if (!key.isEmpty() && dontShowSettingWriter)
        dontShowSettingWriter(kApp, kSection, key, QStringLiteral("True"));
}

void frmDontShow::keyPressEvent(QKeyEvent* event) {
    // "OK" is both the default and the cancel button.
    answerDialogKeys(event, [this] { cmdOk_Click(); }, [this] { cmdOk_Click(); });
}

// The match is exact and case-sensitive. For example "Relative Path" gives "RelativePath", while
// "relative path" gives "".
QString dontShowKeyFor(const QString& title) {
    static const QList<QPair<QString, QString>> keys{
        {QStringLiteral("Relative Path"), QStringLiteral("RelativePath")},
        {QStringLiteral("Can't browse unsaved files"), QStringLiteral("BrowseUnsavedFiles")},
        {QStringLiteral("Project Autosave"), QStringLiteral("ProjectAutoSave")},
        {QStringLiteral("HTML Data File Not Found"), QStringLiteral("htmlData")},
        {QStringLiteral("JavaScript Data File Not Found"), QStringLiteral("scriptData")},
        {QStringLiteral("Tips Data File Not Found"), QStringLiteral("tipsData")},
    };
    for (const auto& [shown, key] : keys)
        if (shown == title) return key;
    return {};
}

bool noticeWanted(const QString& key) {
    // A missing setting reads as "False", so a notice shows until "True" has been stored for its
    // key.
    return getSetting(kApp, kSection, key, QStringLiteral("False")) == QLatin1String("False");
}

void showNotice(const QString& message, const QString& title, const QString& icon) {
    auto* notice = new frmDontShow(mainWindow);
    notice->init(message, title, icon);
}

}  // namespace kavrin
