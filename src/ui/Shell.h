// SPDX-License-Identifier: MIT
// Starting other programs and opening documents, never through a shell. Tests record the requests.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

struct ShellRequest {
    enum class Kind { OpenDocument, StartProgram } kind;
    QString path;
    QStringList arguments;  // programs only, passed as they are
    QString workingFolder;  // programs only
    // Documents only: called when nothing could open the document, at once or once the desktop's
    // opener has given up.
    std::function<void()> failed = {};
};

// A missing program, or one that cannot be started, does nothing.
void ShellExecute(const ShellRequest &request);

// Replaces the shell for tests; an empty function restores the real one.
void SetShellHandlerForTesting(std::function<void(const ShellRequest &)> handler);
