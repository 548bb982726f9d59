// SPDX-License-Identifier: MIT
#include "ui/HelpViewer.h"

#include <QApplication>
#include <QFileInfo>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Shows a manual page in one reusable text browser window, or a note when the page is missing. The
// window can be destroyed by being closed or along with its owner; the QPointer then turns null by
// itself, and the next call builds a new window.
QPointer<QWidget> viewer;

QString MissingManualNote(const QString &page, int32_t language) {
    // The path is inserted into HTML, so a folder name with & or < must be escaped to appear as
    // written.
    const QString path = page.toHtmlEscaped();
    if (language == 1)
        return QStringLiteral("<h1>Manuel introuvable</h1><p>Le manuel devrait se trouver ici :</p><p><tt>%1</tt></p>"
                              "<p>R\u00E9installez le programme pour le retrouver.</p>")
            .arg(path);
    return QStringLiteral("<h1>Manual not found</h1><p>The manual should be here:</p><p><tt>%1</tt></p>"
                          "<p>Reinstall the program to get it back.</p>")
        .arg(path);
}

}  // namespace

void ShowHelpViewer(const QString &page, int32_t language) {
    // A window of its own above the modal window in front, so the user can read and still use it;
    // it goes away with that window.
    QWidget *owner = QApplication::activeModalWidget();
    // A viewer left under another owner could be blocked by the modal window now in front.
    // Deleting it also nulls the pointer, so the test below builds one under the right owner.
    if (viewer && viewer->parentWidget() != owner) delete viewer;
    if (!viewer) {
        viewer = new QWidget(owner, Qt::Window);
        viewer->setObjectName(QStringLiteral("helpViewer"));
        viewer->setAttribute(Qt::WA_DeleteOnClose);
        viewer->resize(720, 600);
        auto *browser = new QTextBrowser(viewer);
        browser->setOpenExternalLinks(true);
        auto *layout = new QVBoxLayout(viewer);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(browser);
    }
    viewer->setWindowTitle(language == 1 ? QStringLiteral("Aide") : QStringLiteral("Help"));
    // Looked up each time, because the window may have been built by an earlier call.
    auto *browser = viewer->findChild<QTextBrowser *>();
    if (QFileInfo::exists(page))
        browser->setSource(QUrl::fromLocalFile(page));
    else
        browser->setHtml(MissingManualNote(page, language));
    viewer->show();
    viewer->raise();
    viewer->activateWindow();
}
