#pragma once
// Extended Replace as a person starts it: a main window, Edit > Extended Replace, the words and
// the folder typed in.
#include <gtest/gtest.h>

#include "documents/globals.h"
#include "mainwindow/mdiMain.h"
#include "tools/frmGlobalReplace.h"

namespace kavrin::test {

// The dialog, ready to replace `find` with `replacement` in the files of `folder`; null (and the
// test failed) when it did not open.
inline frmGlobalReplace* startFolderRun(const QString& folder, const QString& find, const QString& replacement) {
    mainWindow = new mdiMain();
    mainWindow->show();
    mainWindow->mnuEditExtendedReplace->trigger();
    frmGlobalReplace* f = globalReplaceForm();
    EXPECT_NE(f, nullptr);
    if (!f) return nullptr;
    f->txtFind->setText(find);
    f->txtReplace->setText(replacement);
    f->optFolder->click();
    f->txtFolder->setText(folder);
    return f;
}

}  // namespace kavrin::test
