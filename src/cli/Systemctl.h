// SPDX-License-Identifier: MIT
// `systemctl --user`, found on PATH and run without a shell.
#pragma once

#include <QString>
#include <QStringList>

struct SystemctlResult {
    bool ran = false;  // false: no systemctl on PATH, or it could not be started or did not end
    int exitCode = -1;
    QString out;
    QString err;  // what it said, or why it did not run
};

// `systemctl --user ARGUMENTS...`
SystemctlResult Systemctl(const QStringList &arguments);

// The command as a user types it: "systemctl --user enable qm471-download.timer".
QString SystemctlLine(const QStringList &arguments);

// Its complaint in one line: the last line it wrote on stderr, or why it did not run.
QString SystemctlProblem(const SystemctlResult &result);
