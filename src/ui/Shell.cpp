#include "Shell.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace {
std::function<void(const ShellRequest &)> testHandler;
}

void ShellExecute(const ShellRequest &request) {
    if (testHandler) {
        testHandler(request);
        return;
    }
    // The viewer would only fail later for a missing file, so look first.
    if (!QFileInfo::exists(request.path)) return;
    if (request.kind == ShellRequest::Kind::OpenDocument)
        QDesktopServices::openUrl(QUrl::fromLocalFile(request.path));
    else
        QProcess::startDetached(request.path, request.arguments, request.workingFolder);
}

void SetShellHandlerForTesting(std::function<void(const ShellRequest &)> handler) { testHandler = std::move(handler); }
