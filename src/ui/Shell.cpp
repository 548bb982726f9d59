#include "Shell.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace {
std::function<void(const ShellRequest &)> testHandler;
}

bool ShellExecute(const ShellRequest &request) {
    if (testHandler) {
        testHandler(request);
        return true;
    }
    // The viewer would only fail later for a missing file, so look first.
    if (!QFileInfo::exists(request.path)) return false;
    if (request.kind == ShellRequest::Kind::OpenDocument) return QDesktopServices::openUrl(QUrl::fromLocalFile(request.path));
    return QProcess::startDetached(request.path, request.arguments, request.workingFolder);
}

void SetShellHandlerForTesting(std::function<void(const ShellRequest &)> handler) { testHandler = std::move(handler); }
