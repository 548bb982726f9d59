// SPDX-License-Identifier: MIT
#include "cli/AlertCommand.h"

#include <fcntl.h>
#include <unistd.h>

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <cstring>
#include <thread>

#include "cli/Output.h"

// Resolves an alert command to a runnable program, starts it as a child process for each alert and
// follows it to its end. Run gives the child a merged environment and puts it in m_running; Poll
// takes out those that ended or ran out of time. No thread works in between, so a deadline takes
// effect only at the next Poll, which the owner has to keep calling. The destructor polls until
// the list is empty.
extern char **environ;

namespace {

// This process's environment with `variables` in place of any of the same names.
std::vector<std::string> Environment(const std::vector<std::string> &variables) {
    std::vector<std::string> environment;
    for (char **entry = environ; *entry; ++entry) {
        const std::string_view text(*entry);
        const bool replaced = std::any_of(variables.begin(), variables.end(), [&](const std::string &variable) {
            // Names are compared with their "=", so PATH=/bin is replaced by PATH=/opt but
            // PATHEXT=x is not.
            return text.substr(0, text.find('=') + 1) == variable.substr(0, variable.find('=') + 1);
        });
        if (!replaced) environment.emplace_back(text);
    }
    environment.insert(environment.end(), variables.begin(), variables.end());
    return environment;
}

}  // namespace

std::optional<QStringList> AlertCommandLine(const QString &command) {
    QStringList words = QProcess::splitCommand(command);
    if (words.isEmpty()) return std::nullopt;
    // A word with a slash is taken as a path and made absolute, so a later change of folder does
    // not matter. The isFile test is needed because a folder can count as executable too.
    const QString program = words.first().contains(QLatin1Char('/'))
                                ? (QFileInfo(words.first()).isExecutable() && QFileInfo(words.first()).isFile()
                                       ? QFileInfo(words.first()).absoluteFilePath()
                                       : QString())
                                : QStandardPaths::findExecutable(words.first());
    if (program.isEmpty()) return std::nullopt;
    words.first() = program;
    return words;
}

AlertCommand::~AlertCommand() {
    // Clears the runs that have already ended, so that the message counts only those really waited
    // for.
    Poll();
    if (!m_running.empty())
        PrintErr(QStringLiteral("qm471-cli: waiting for %1 alert command%2 to end (at most %3 s)\n")
                     .arg(m_running.size())
                     .arg(m_running.size() == 1 ? "" : "s")
                     .arg(std::chrono::duration<double>(m_bound).count()));
    // Ends because every run got its deadline when it started, and Poll stops the late ones. The
    // second check saves a last sleep.
    while (!m_running.empty()) {
        Poll();
        if (!m_running.empty()) std::this_thread::sleep_for(std::chrono::milliseconds{20});
    }
}

void AlertCommand::Run(const std::vector<std::string> &variables, const QString &event) {
    auto run = std::make_unique<Running>();
    run->deadline = Clock::now() + m_bound;
    run->event = event;
    std::vector<std::string> arguments;
    // The command must hold at least its program, since arguments[0] is read below if the start
    // fails.
    for (const QString &word : m_command) arguments.push_back(word.toStdString());
    // Reading from /dev/null, the command meets end of file at once instead of waiting for input.
    const int input = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    // Assumes the open failed until shown otherwise; only a successful start empties it.
    std::string problem = "cannot open /dev/null";
    if (input >= 0) {
        if (const int error = run->process.Start(arguments, Environment(variables), input, STDERR_FILENO, STDERR_FILENO))
            problem = "cannot start " + arguments[0] + ": " + std::strerror(error);
        else
            problem.clear();
        ::close(input);
    }
    if (!problem.empty()) {
        PrintErr(QStringLiteral("qm471-cli: the alert command for %1 did not run: %2\n")
                     .arg(event, QString::fromStdString(problem)));
        return;
    }
    m_running.push_back(std::move(run));
}

void AlertCommand::Poll() {
    for (auto it = m_running.begin(); it != m_running.end();) {
        Running &run = **it;
        // Asked before the deadline, so a run that ended late but before this call is judged by
        // its exit status, not reported as stopped.
        if (run.process.Ended()) {
            if (run.process.ExitStatus() != 0)
                PrintErr(QStringLiteral("qm471-cli: the alert command for %1 ended with status %2\n")
                             .arg(run.event)
                             .arg(run.process.ExitStatus()));
        } else if (Clock::now() >= run.deadline) {
            run.process.Stop(0);
            PrintErr(QStringLiteral("qm471-cli: the alert command for %1 did not end within %2 s and was stopped\n")
                         .arg(run.event)
                         .arg(std::chrono::duration<double>(m_bound).count()));
        } else {
            // Only a run still within its time is kept: with a bound of 10 s, one polled after 9 s
            // stays and one polled after 10 s is stopped. The other branches fall through to the
            // erase, which gives the next run.
            ++it;
            continue;
        }
        it = m_running.erase(it);
    }
}
