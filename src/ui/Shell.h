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
};

// False when the document or program is missing or nothing could be started to open it; a viewer
// that fails after starting goes unseen. Under a test handler, always true.
bool ShellExecute(const ShellRequest &request);

// Replaces the shell for tests; an empty function restores the real one.
void SetShellHandlerForTesting(std::function<void(const ShellRequest &)> handler);
