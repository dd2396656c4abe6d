/*
 * Test support for the program's tests: a fixture that gives each test its own folder tree under a
 * temporary root, points the environment and the program's paths there, and answers every dialog
 * from a queue of expectations. The test queues them in advance with the expect… calls. SetUp
 * installs the dialog hooks. Each expect… call appends to expectations_, and a hook pops the front
 * entry only when its kind matches (and, for dialogs and modal windows, its name too), so
 * expectations must be queued in the order the dialogs appear. TearDown checks that the queue is
 * empty, swaps in hooks that answer without asking, closes every form and removes the tree by its
 * bytes. Beside the fixture are helpers that run code on a tiny tmpfs in a forked child, fill a
 * disk, read access bits, drop file capabilities, write and read files by raw name bytes, and
 * dismiss stray Qt dialogs.
 */
#include "fixture.h"

#include <cxxabi.h>
#include <errno.h>
#include <fcntl.h>
#include <ftw.h>
#include <sched.h>
#include <linux/capability.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include <cstdlib>
#include <typeinfo>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTimer>

#include "designwait.h"
#include "documents/documentwindow.h"
#include "documents/globals.h"
#include "platform/files/filenames.h"
#include "platform/forms/dialoghooks.h"
#include "platform/forms/msgbox.h"
#include "platform/richtext/richtextbox.h"
#include "platform/files/settingsstore.h"

namespace kavrin::test {

// The first '|' marks where the selection starts and the second, if present, where it ends. The
// second is searched for after the first is removed, so its index is already a position in the
// plain text. For "ab|cd|e" the text is "abcde" and the selection starts at 2 with length 4-2=2.
// For "ab|c" the caret sits at 2 with nothing selected.
void setMarkedText(RichTextBox* editor, const QString& marked) {
    QString plain = marked;
    const int first = int(plain.indexOf('|'));
    plain.remove(first, 1);
    const int second = int(plain.indexOf('|'));
    if (second >= 0) plain.remove(second, 1);
    editor->setText(plain);
    editor->select(first, second >= 0 ? second - first : 0);
}

namespace {

// Creates the folder with its parents, without checking the result, and returns it with a trailing
// slash so callers can append names directly.
QString folder(const QString& path) {
    QDir().mkpath(path);
    return path.endsWith('/') ? path : path + '/';
}

// Falls back to the mangled name when demangling fails, and keeps only what follows the last ':'
// so namespaces are dropped; this is the name that expectModal entries are compared against.
QString shortClassName(const Form& form) {
    // The dynamic type, so windows without their own meta-object are named too.
    int status = 0;
    // __cxa_demangle allocates its result with malloc, hence the std::free below; freeing a null
    // pointer does nothing.
    char* demangled = abi::__cxa_demangle(typeid(form).name(), nullptr, nullptr, &status);
    QString name = QString::fromLatin1(status == 0 && demangled ? demangled : typeid(form).name());
    std::free(demangled);
    const int colon = name.lastIndexOf(':');
    return colon >= 0 ? name.mid(colon + 1) : name;
}

}  // namespace

// Forks a child that makes a private mount namespace, mounts a tmpfs of the given size over dir,
// runs body there and sends body's failure text through the pipe. Exit 0 means pass, 1 means the
// body failed and 77 means the setup itself was impossible. The mount lives only in the child, so
// the parent's dir is unchanged afterwards.
std::pair<int, std::string> inTinyTmpfs(const QString& dir, const std::function<std::string()>& body,
                                        const char* size) {
    int fds[2];
    // A missing pipe is reported with the same code 77 as the other setup failures.
    if (pipe(fds) != 0) return {77, "pipe failed"};
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        // _exit keeps the forked copy of the test program from running the parent's exit handlers
        // or flushing its copied buffers.
        auto finish = [&](int code, const std::string& msg) {
            (void)!write(fds[1], msg.data(), msg.size());
            _exit(code);
        };
        // The small disk is a tmpfs in a private mount namespace: root, or user namespaces, only.
        if (unshare(CLONE_NEWNS) != 0)
            finish(77, std::string("no private mount namespace for a small tmpfs (needs root or user namespaces): "
                                   "unshare: ") +
                           std::strerror(errno));
        // Making every mount under / private keeps the tmpfs from propagating back to the parent's
        // namespace when / is shared.
        if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            finish(77, std::string("private mounts: ") + std::strerror(errno));
        const QByteArray d = QFile::encodeName(dir);
        const std::string options = std::string("size=") + size;
        if (mount("tmpfs", d.constData(), "tmpfs", 0, options.c_str()) != 0)
            finish(77, std::string("mount tmpfs: ") + std::strerror(errno));
        // The body runs in the child, so assertions it raises never reach the parent's test; only
        // the returned string counts, with empty meaning success.
        const std::string failure = body();
        umount2(d.constData(), MNT_DETACH);
        finish(failure.empty() ? 0 : 1, failure);
    }
    // The parent closes its write end so the read loop sees end of file once the child exits.
    close(fds[1]);
    std::string msg;
    char buf[512];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) msg.append(buf, size_t(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // A child killed by a signal counts as failure code 1.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : 1, msg};
}

namespace {
const QString kBallast = QStringLiteral(".ballast");
}  // namespace

// Appends to the ballast file until writes fail. Unbuffered, so each write reports a full disk at
// once instead of at a later flush. The ballast stays in place, and filesBesideBallast leaves it
// out.
bool fillDisk(const QString& dir) {
    QFile ballast(dir + '/' + kBallast);
    if (!ballast.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) return false;
    // Page-sized pieces first, then single bytes for whatever a page-granular volume still has.
    const QByteArray page(4096, 'b');
    while (ballast.write(page) == page.size()) {
    }
    // Single bytes take up the remainder that a whole page no longer fits into.
    while (ballast.write("b", 1) == 1) {
    }
    ballast.close();
    // Full means that a new file cannot take a single byte.
    const QString probePath = dir + QStringLiteral("/.probe");
    QFile probe(probePath);
    // The disk counts as full only if the probe cannot be created or cannot take its one byte; the
    // probe is removed either way.
    const bool roomLeft = probe.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && probe.write("p", 1) == 1;
    probe.close();
    QFile::remove(probePath);
    return !roomLeft;
}

// Includes hidden and system entries, sorted by name, so a test can see every file the code under
// test left on the full disk.
QStringList filesBesideBallast(const QString& dir) {
    QStringList files = QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    files.removeAll(kBallast);
    return files;
}

// lstat describes a symlink itself, not its target. The mode keeps permission, setuid, setgid and
// sticky bits (07777). A failed lstat yields a default-constructed FileAccess.
FileAccess fileAccess(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return {};
    return {unsigned(st.st_mode & 07777), unsigned(st.st_uid), unsigned(st.st_gid)};
}

// Printed for test output as the octal mode, then uid:gid; a mode of 0644 prints as "644".
void PrintTo(const FileAccess& access, std::ostream* os) {
    *os << std::oct << access.mode << std::dec << ' ' << access.uid << ':' << access.gid;
}

// Runs body once for each size in fullDiskSizes, each time on a fresh 512k tmpfs. The first 77
// stops the run and returns that message. Other failures are collected one line per size, e.g.
// "100 bytes: …", and make the result 1.
std::pair<int, std::string> onFullDisk(const QString& dir, const std::function<std::string(qsizetype size)>& body) {
    std::string failures;
    for (const qsizetype size : fullDiskSizes) {
        const auto [code, message] = inTinyTmpfs(dir, [&] { return body(size); }, "512k");
        if (code == 77) return {77, message};
        if (code != 0) failures += std::to_string(size) + " bytes: " + message + "\n";
    }
    return {failures.empty() ? 0 : 1, failures};
}

namespace {

// CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH and CAP_FOWNER.
constexpr quint32 kFileCapabilities = (1u << 1) | (1u << 2) | (1u << 3);

// Reads the capability sets with capget version 3, which uses two data blocks; all three bits are
// below 32, so only data[0] changes. Turning on raises only bits that are also permitted, so
// capset is not refused. Returns false if either call fails.
bool setEffectiveFileCapabilities(bool on) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] = {};
    if (syscall(SYS_capget, &header, data) != 0) return false;
    if (on) data[0].effective |= kFileCapabilities & data[0].permitted;
    else data[0].effective &= ~kFileCapabilities;
    return syscall(SYS_capset, &header, data) == 0;
}

}  // namespace

// Acts only when running as root. dropped_ records success, so the destructor restores only what
// was actually removed.
WithoutFilePrivileges::WithoutFilePrivileges() {
    if (geteuid() == 0) dropped_ = setEffectiveFileCapabilities(false);
}

WithoutFilePrivileges::~WithoutFilePrivileges() {
    if (dropped_) setEffectiveFileCapabilities(true);
}

// The program state and settings cache are reset before the paths and settings are set, so those
// values are the ones the test starts with. ASSERT_TRUE returns from SetUp if the temporary root
// could not be made.
void KavrinTest::SetUp() {
    ASSERT_TRUE(root.isValid());
    const QString base = root.path() + '/';
    programDir = folder(base + "program");
    userDir = folder(base + "userdata");
    tempDir = folder(base + "temp");
    configDir = folder(base + "config");
    homeDir = folder(base + "home");
    workDir = folder(base + "work");
    // Anything resolved through these variables lands under the temporary root rather than in the
    // real user's folders.
    qputenv("XDG_CONFIG_HOME", configDir.toUtf8());
    qputenv("XDG_DATA_HOME", (homeDir + ".local/share").toUtf8());
    qputenv("HOME", homeDir.toUtf8());

    // The program folder holds copies of the shipped data files, so a test may remove or spoil them.
    const QDir data(QStringLiteral(KAVRIN_DATA_DIR));
    for (const QFileInfo& info : data.entryInfoList(QDir::Files))
        QFile::copy(info.filePath(), programDir + info.fileName());

    resetProgramState();
    resetSettingsCache();
    installPath = programDir;
    userDataPath = userDir;
    tempPath = tempDir;
    // A main window created by a test starts quietly: the one-time question about the browser
    // and designer and the tip of the day have been dealt with. Tests of them remove the keys.
    saveSetting(QStringLiteral("Kavrin Pro"), QStringLiteral("Settings"), QStringLiteral("ShowIeMessage"),
                QStringLiteral("False"));
    saveSetting(QStringLiteral("Kavrin Pro"), QStringLiteral("Help"), QStringLiteral("TipsOnStartup"),
                QStringLiteral("False"));

    auto& hooks = dialogHooks();
    // Every prompt is recorded in shownMessages, even unexpected ones. An unexpected box fails the
    // test, answers vbCancel and leaves the queue untouched. A queued box matches when its prompt
    // merely contains the expected text.
    hooks.msgBox = [this](const QString& prompt, int buttons, const QString& title) {
        shownMessages << prompt;
        if (expectations_.empty() || expectations_.front().kind != Expectation::Msg) {
            ADD_FAILURE() << "Unexpected message box: \"" << prompt.toStdString() << "\" (title \""
                          << title.toStdString() << "\", buttons " << buttons << ")";
            return int(vbCancel);
        }
        Expectation e = expectations_.front();
        expectations_.pop_front();
        EXPECT_TRUE(prompt.contains(e.text))
            << "Message box \"" << prompt.toStdString() << "\" does not contain \"" << e.text.toStdString() << "\"";
        return e.answer;
    };
    // An unexpected input box returns no answer and leaves the queue as it was.
    hooks.inputBox = [this](const QString& prompt, const QString&, const QString&) -> std::optional<QString> {
        if (expectations_.empty() || expectations_.front().kind != Expectation::Input) {
            ADD_FAILURE() << "Unexpected input box: \"" << prompt.toStdString() << "\"";
            return std::nullopt;
        }
        Expectation e = expectations_.front();
        expectations_.pop_front();
        EXPECT_TRUE(prompt.contains(e.text)) << "Input box \"" << prompt.toStdString() << "\"";
        return e.inputAnswer;
    };
    hooks.checkBox = [this](const QString& offer) {
        if (expectations_.empty() || expectations_.front().kind != Expectation::Check) {
            ADD_FAILURE() << "Unexpected check box: \"" << offer.toStdString() << "\"";
            return false;
        }
        Expectation e = expectations_.front();
        expectations_.pop_front();
        EXPECT_TRUE(offer.contains(e.text)) << "Check box \"" << offer.toStdString() << "\"";
        return e.answer != 0;
    };
    // The kind must equal the queued text exactly, as in "open" or "save" from expectOpen and
    // expectSave; the queued function fills in the dialog, and its result is returned.
    hooks.commonDialog = [this](CommonDialog& dialog, const QString& kind) {
        if (expectations_.empty() || expectations_.front().kind != Expectation::Dialog ||
            expectations_.front().text != kind) {
            ADD_FAILURE() << "Unexpected " << kind.toStdString() << " dialog \""
                          << dialog.dialogTitle.toStdString() << "\"";
            return false;
        }
        Expectation e = expectations_.front();
        expectations_.pop_front();
        return e.dialog(dialog);
    };
    // An unexpected modal window is unloaded, so the test goes on instead of waiting on it.
    hooks.modalForm = [this](Form& form) {
        const QString name = shortClassName(form);
        if (expectations_.empty() || expectations_.front().kind != Expectation::Modal ||
            expectations_.front().text != name) {
            ADD_FAILURE() << "Unexpected modal window " << name.toStdString();
            form.unload();
            return;
        }
        Expectation e = expectations_.front();
        expectations_.pop_front();
        e.modal(form);
    };
}

// The quiet hooks go in before any form is unloaded, so prompts raised while closing, such as
// questions about saving, get answered rather than counted as unexpected.
void KavrinTest::TearDown() {
    EXPECT_TRUE(allAnswered()) << expectations_.size() << " expected dialog(s) never came";
    // Close what the test left open without asking anyone.
    auto& hooks = dialogHooks();
    hooks.msgBox = [](const QString&, int buttons, const QString&) {
        // The low three bits select the button set: Yes/No and Yes/No/Cancel get No, and every
        // other set gets OK.
        return (buttons & 7) == vbYesNoCancel || (buttons & 7) == vbYesNo ? int(vbNo) : int(vbOK);
    };
    hooks.inputBox = [](const QString&, const QString&, const QString&) { return std::optional<QString>(); };
    hooks.checkBox = [](const QString&) { return false; };
    hooks.commonDialog = [](CommonDialog&, const QString&) { return false; };
    hooks.modalForm = [](Form& form) { form.unload(); };
    // A document in Design closes only once its page has told what it holds.
    for (Form* form : Form::forms())
        if (auto* doc = qobject_cast<DocumentWindow*>(form); doc && doc->mode == 2 && doc->dhtm)
            waitDesignCurrent(*doc->dhtm);
    // A copy, because unloading changes Form::forms(); going in reverse closes the most recently
    // opened form first.
    const std::vector<Form*> open = Form::forms();
    for (auto it = open.rbegin(); it != open.rend(); ++it) (*it)->unload();
    // Deferred deletes are flushed so the closed widgets are gone before the hooks and program
    // state are reset.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    hooks = DialogHooks();
    resetProgramState();
    resetSettingsCache();
    // Names that are not UTF-8 are beyond the temporary folder's own removal, which reads names
    // as Qt shows them: the tree goes by its bytes.
    if (root.isValid())
        ::nftw(nativePath(root.path()).constData(),
               [](const char* path, const struct stat*, int, struct FTW*) {
                   ::remove(path);
                   // FTW_DEPTH visits a directory's contents before the directory, so remove can
                   // delete it. FTW_PHYS keeps links from being followed, and returning 0 goes on
                   // past any failed removal.
                   return 0;
               },
               16,
               FTW_DEPTH | FTW_PHYS);
}

void KavrinTest::expectMsgBox(const QString& containing, int answer) {
    Expectation e{Expectation::Msg, containing};
    e.answer = answer;
    expectations_.push_back(e);
}

// Every 20 ms the timer rejects whatever modal Qt dialog is active, recording a message box's text
// or else the window title in seen. It fires only while an event loop runs, such as the dialog's
// own. The timer has no parent, so the destructor deletes it.
UnansweredBoxes::UnansweredBoxes() : timer_(new QTimer) {
    QObject::connect(timer_, &QTimer::timeout, [this] {
        auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!box) return;
        const auto* message = qobject_cast<QMessageBox*>(box);
        seen << (message ? message->text() : box->windowTitle());
        box->reject();
    });
    timer_->start(20);
}

UnansweredBoxes::~UnansweredBoxes() { delete timer_; }

// The tick is stored as 1 or 0 in answer; the check box hook turns it back into a bool.
void KavrinTest::expectCheckBox(const QString& containing, bool tick) {
    Expectation e{Expectation::Check, containing};
    e.answer = tick ? 1 : 0;
    expectations_.push_back(e);
}

void KavrinTest::expectInputBox(const QString& containing, std::optional<QString> answer) {
    Expectation e{Expectation::Input, containing};
    e.inputAnswer = std::move(answer);
    expectations_.push_back(e);
}

void KavrinTest::expectDialog(const QString& kind, std::function<bool(CommonDialog&)> answer) {
    Expectation e{Expectation::Dialog, kind};
    e.dialog = std::move(answer);
    expectations_.push_back(e);
}

// Fills both the single name and the list, for code that reads either.
void KavrinTest::expectOpen(const QString& path) {
    expectDialog("open", [path](CommonDialog& d) {
        d.fileName = path;
        d.fileNames = QStringList{path};
        return true;
    });
}

// Only the single name is set, since a save dialog yields one file.
void KavrinTest::expectSave(const QString& path) {
    expectDialog("save", [path](CommonDialog& d) {
        d.fileName = path;
        return true;
    });
}

// The queued function returns false, which the hook passes on as a cancelled dialog.
void KavrinTest::expectDialogCancel(const QString& kind) {
    expectDialog(kind, [](CommonDialog&) { return false; });
}

void KavrinTest::expectModal(const QString& className, std::function<void(Form&)> drive) {
    Expectation e{Expectation::Modal, className};
    e.modal = std::move(drive);
    expectations_.push_back(e);
}

// TearDown fails the test when this is false.
bool KavrinTest::allAnswered() const { return expectations_.empty(); }

// Creates each parent directory by its bytes, starting after the leading '/' and ignoring folders
// that already exist. For work/a/b.txt it makes …/work/a before opening the file, and returns the
// Qt path.
QString KavrinTest::writeFile(const QString& relativePath, const QByteArray& bytes) {
    const QString path = workDir + relativePath;
    // By the name's bytes, so that a test can name a file that is not UTF-8 (see filenames.h).
    const QByteArray name = nativePath(path);
    for (qsizetype slash = name.indexOf('/', 1); slash > 0; slash = name.indexOf('/', slash + 1))
        ::mkdir(name.left(slash).constData(), 0755);
    QFile f;
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || !f.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle))
        ADD_FAILURE() << "cannot write " << path.toStdString();
    f.write(bytes);
    return path;
}

// Returns an empty array when the file cannot be opened, which looks the same as an empty file.
QByteArray KavrinTest::readFile(const QString& path) {
    QFile f;
    const int fd = ::open(nativePath(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    // When QFile cannot take the descriptor, it is closed here.
    if (!f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return {};
    }
    return f.readAll();
}

// Asking for each block's cursor rectangle forces every line to be laid out. The horizontal bar is
// then stepped a page at a time from 0 to its maximum, with events processed at each step so every
// part gets drawn. The bar is left back at 0.
void scrollThrough(QPlainTextEdit* editor) {
    for (QTextBlock b = editor->document()->firstBlock(); b.isValid(); b = b.next())
        (void)editor->cursorRect(QTextCursor(b));
    QScrollBar* bar = editor->horizontalScrollBar();
    for (int x = 0; x <= bar->maximum(); x += bar->pageStep()) {
        bar->setValue(x);
        QApplication::processEvents();
    }
    bar->setValue(0);
}

}  // namespace kavrin::test
