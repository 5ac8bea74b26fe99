// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/forms/help.h"

#include "core/appstate.h"
#include "core/messages.h"

#include <QFileInfo>
#include <QPointer>
#include <QShortcut>
#include <QTextBrowser>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace rfpro {

void ShowHelp()
{
    const QString path = HelpFilePath();
    // A missing guide is only reported: no viewer is created, and an open one is left as it is.
    if (!QFileInfo(path).isFile()) {
        ShowMessage(u"ヘルプファイル（"_s + path + u"）が見つかりません。"_s, u"確認"_s, MsgIcon::Information);
        return;
    }
    // Function-static guarded pointer: one viewer is reused across calls, and it reads as null
    // after WA_DeleteOnClose deletes a closed viewer, so the next call builds a new one.
    static QPointer<QTextBrowser> viewer;
    if (!viewer) {
        viewer = new QTextBrowser;
        viewer->setObjectName(u"HelpViewer"_s);
        viewer->setAttribute(Qt::WA_DeleteOnClose);
        viewer->setOpenExternalLinks(true);
        viewer->resize(720, 560);
        auto* close = new QShortcut(QKeySequence(Qt::Key_Escape), viewer);
        QObject::connect(close, &QShortcut::activated, viewer, &QWidget::close);
    }
    viewer->setSource(QUrl::fromLocalFile(path));
    // The source is set before the title is read, so the title comes from the file just loaded.
    viewer->setWindowTitle(viewer->documentTitle().isEmpty() ? u"ヘルプ"_s : viewer->documentTitle());
    viewer->show();
    viewer->raise();
    viewer->activateWindow();
}

} // namespace rfpro
