// SPDX-License-Identifier: MIT
#include "ui/Shell.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include "platform/WebBrowser.h"

namespace {

std::function<void(const ShellRequest &)> testHandler;

void Fail(const ShellRequest &request) {
    if (request.failed) request.failed();
}

// xdg-open tells only by its exit status that it found nothing to open a document with, and it
// may keep the viewer in the foreground until the user closes it: watch it without waiting.
void OpenWithXdgOpen(const QString &opener, const ShellRequest &request) {
    // Not owned: a viewer still open when the program ends must not be killed with it.
    auto *process = new QProcess;
    const std::function<void()> failed = request.failed;
    QObject::connect(process, &QProcess::finished, process, [process, failed](int code, QProcess::ExitStatus status) {
        if ((status != QProcess::NormalExit || code != 0) && failed) failed();
        process->deleteLater();
    });
    QObject::connect(process, &QProcess::errorOccurred, process, [process, failed](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart) return;
        if (failed) failed();
        process->deleteLater();
    });
    process->start(opener, {QUrl::fromLocalFile(request.path).toString()});
}

}  // namespace

void ShellExecute(const ShellRequest &request) {
    if (testHandler) {
        testHandler(request);
        return;
    }
    // The viewer would only fail later for a missing file, so look first.
    if (!QFileInfo::exists(request.path)) {
        Fail(request);
        return;
    }
    if (request.kind == ShellRequest::Kind::StartProgram) {
        QProcess::startDetached(request.path, request.arguments, request.workingFolder);
        return;
    }
    // A page of the manual goes to a web browser or nowhere: an editor would show its source.
    if (request.path.endsWith(QStringLiteral(".html"), Qt::CaseInsensitive) && !HtmlOpensInWebBrowser()) {
        Fail(request);
        return;
    }
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (!opener.isEmpty())
        OpenWithXdgOpen(opener, request);
    else if (!QDesktopServices::openUrl(QUrl::fromLocalFile(request.path)))
        Fail(request);
}

void SetShellHandlerForTesting(std::function<void(const ShellRequest &)> handler) { testHandler = std::move(handler); }
