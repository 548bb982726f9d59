// SPDX-License-Identifier: MIT
#include "cli/Systemctl.h"

#include <QProcess>
#include <QStandardPaths>

// Runs systemctl for the user's own manager and folds each outcome into one result. A process that
// ends by itself sets ran, the exit code and both outputs; the other paths return early with ran
// false, exitCode -1 and a sentence in err. The call blocks until the process ends or is killed.
// Because err is filled on the early returns too, SystemctlProblem can word a message without
// asking which case it has.
SystemctlResult Systemctl(const QStringList &arguments) {
    SystemctlResult result;
    const QString program = QStandardPaths::findExecutable(QStringLiteral("systemctl"));
    if (program.isEmpty()) {
        result.err = QStringLiteral("there is no systemctl on PATH");
        return result;
    }
    QProcess process;
    // Should systemctl ask something, it meets end of file instead of waiting on the terminal.
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(program, QStringList{QStringLiteral("--user")} + arguments);
    if (!process.waitForStarted()) {
        result.err = QStringLiteral("cannot start %1: %2").arg(program, process.errorString());
        return result;
    }
    // A manager that does not answer within a minute is as good as absent.
    if (!process.waitForFinished(60000)) {
        process.kill();
        // Waits again so that the killed process is gone before QProcess is destroyed.
        process.waitForFinished();
        result.err = QStringLiteral("%1 did not answer within a minute").arg(program);
        return result;
    }
    if (process.exitStatus() != QProcess::NormalExit) {
        result.err = QStringLiteral("%1 was ended by a signal").arg(program);
        return result;
    }
    result.ran = true;
    result.exitCode = process.exitCode();
    result.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    result.err = QString::fromLocal8Bit(process.readAllStandardError());
    return result;
}

QString SystemctlLine(const QStringList &arguments) {
    return (QStringList{QStringLiteral("systemctl"), QStringLiteral("--user")} + arguments).join(QLatin1Char(' '));
}

QString SystemctlProblem(const SystemctlResult &result) {
    // Splitting an empty text still gives one empty element, so last() has something to return.
    const QStringList lines = result.err.trimmed().split(QLatin1Char('\n'));
    const QString last = lines.last().trimmed();
    if (!last.isEmpty()) return last;
    return QStringLiteral("it ended with status %1").arg(result.exitCode);
}
