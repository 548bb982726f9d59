// SPDX-License-Identifier: MIT
// qm471-serve: the archive, read-only, in a browser. A program of its own, which never loads a
// device library: Qt HTTP Server is GPL-only, and so is the chart program it shares its drawing with.
#include <termios.h>
#include <unistd.h>

#include <QApplication>
#include <QFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <cstdio>
#include <iostream>
#include <string>

#include "archive/ArchiveChoice.h"
#include "commandline/ParseArguments.h"
#include "platform/ExeFolder.h"
#include "platform/PathBytes.h"
#include "platform/ToolkitLog.h"
#include "web/ArchiveSite.h"
#include "web/PasswordFile.h"
#include "web/ServeOptions.h"
#include "web/WebServer.h"

namespace {

const char *const kDetails =
    R"(Serves the archive that `qm471-cli archive use` chose, read-only, over HTTP: a page listing every
logger, a page per logger with its chart, statistics, excursions and audit trail over a chosen
period, and the samples as CSV and the report as PDF. Pages are in English or French, as the
browser asks. Each request is logged on one line on stderr.

On 127.0.0.1 (the default) only this computer can connect. Any other --listen address needs
--tls-cert and --tls-key (PEM files) and --passwords, a file of users made with --add-user:
  qm471-serve --passwords FILE --add-user NAME
reads NAME's password from the terminal (twice) or from one line of standard input.)";

// Hands `status` back, so that a caller can report a problem and leave with one return statement.
int Fail(int status, const QString &line) {
    std::fprintf(stderr, "qm471-serve: %s\n", qPrintable(line));
    return status;
}

// One line of standard input; on a terminal, asked without echo.
std::string ReadPassword(const char *prompt) {
    // Piped input gets no prompt and its terminal settings are not touched, so a script can feed
    // the password as a plain line.
    const bool terminal = ::isatty(STDIN_FILENO);
    termios saved{};
    if (terminal) {
        std::fprintf(stderr, "%s", prompt);
        ::tcgetattr(STDIN_FILENO, &saved);
        termios quiet = saved;
        // Only the echo is cleared, in a copy: the terminal still edits by line, and `saved` keeps
        // the settings to put back after the read.
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    std::string password;
    // The line comes without its newline; at end of input the password stays empty, which AddUser
    // refuses.
    std::getline(std::cin, password);
    if (terminal) {
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        // The Enter that ended the password was not echoed either, so the cursor is still on the
        // prompt's line.
        std::fprintf(stderr, "\n");
    }
    return password;
}

// Nothing is written until the password is known to be non-empty and, on a terminal, typed the
// same twice; SetUserPassword then changes the file, and its non-empty answer is the reason it
// failed.
int AddUser(const QString &file, const QString &user) {
    const std::string password = ReadPassword("Password: ");
    if (password.empty()) return Fail(1, QStringLiteral("no password given"));
    // The isatty test comes first, so piped input is read for one line only and never waits for a
    // second.
    if (::isatty(STDIN_FILENO) && ReadPassword("Again: ") != password)
        return Fail(1, QStringLiteral("the two passwords differ"));
    const QString problem = SetUserPassword(file, user, QByteArray::fromStdString(password));
    if (!problem.isEmpty()) return Fail(1, problem);
    std::fprintf(stderr, "qm471-serve: %s may read the archive\n", qPrintable(user));
    return 0;
}

// Has three outcomes: a configuration; nothing with `problem` empty, which means plain HTTP; and
// nothing with `problem` set, which means the files cannot be used. The caller must therefore look
// at `problem`, not at the result, to see a failure.
std::optional<QSslConfiguration> LoadTls(const ServeOptions &options, QString &problem) {
    if (options.tlsCertificate.isEmpty()) return std::nullopt;
    const QList<QSslCertificate> chain = QSslCertificate::fromPath(options.tlsCertificate, QSsl::Pem);
    if (chain.isEmpty()) {
        problem = options.tlsCertificate + QStringLiteral(": no PEM certificate in it");
        return std::nullopt;
    }
    QFile keyFile(options.tlsKey);
    if (!keyFile.open(QIODevice::ReadOnly)) {
        problem = options.tlsKey + QStringLiteral(": ") + keyFile.errorString();
        return std::nullopt;
    }
    const QByteArray pem = keyFile.readAll();
    QSslKey key;
    // QSslKey must be told the key's algorithm and is null when the PEM text does not fit it, so
    // each is tried until one does. An EC key, for example, fails as RSA and is taken on the
    // second pass.
    for (QSsl::KeyAlgorithm algorithm : {QSsl::Rsa, QSsl::Ec, QSsl::Opaque}) {
        key = QSslKey(pem, algorithm, QSsl::Pem);
        if (!key.isNull()) break;
    }
    if (key.isNull()) {
        problem = options.tlsKey + QStringLiteral(": no PEM private key in it (without a passphrase)");
        return std::nullopt;
    }
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificateChain(chain);
    configuration.setPrivateKey(key);
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);  // browsers bring no certificate
    return configuration;
}

// The options, TLS files, password file and archive are each checked before the server listens, so
// a wrong setup ends with a message and no port opened.
int Serve(const ServeOptions &options) {
    const ServeAddress address = CheckServeOptions(options);
    if (!address.address) return Fail(kUsageExitStatus, address.refusal);
    QString problem;
    const std::optional<QSslConfiguration> tls = LoadTls(options, problem);
    if (!problem.isEmpty()) return Fail(1, problem);
    std::optional<PasswordTable> users;
    if (!options.passwords.isEmpty()) {
        users = ReadPasswordFile(options.passwords);
        if (!users->problem.isEmpty()) return Fail(1, users->problem);
        // A password table without users would turn every request away, so the start is refused
        // instead.
        if (users->hashes.empty())
            return Fail(1, options.passwords +
                               QStringLiteral(": no user in it (qm471-serve --passwords FILE --add-user NAME)"));
    }
    // The archive choice is looked up by the program's own folder, not by the current directory.
    const std::string folder = PathToBytes(ExeFolder());
    const StoredArchiveChoice choice = ReadArchiveChoice(folder);
    if (!choice.choice) return Fail(1, choice.problem);
    // Must be declared before the server, which keeps a reference to it: locals are destroyed in
    // reverse order, so the site outlives the server.
    ArchiveSite site(choice.choice->location, folder);
    problem = site.Open();
    if (!problem.isEmpty()) return Fail(1, problem);
    WebServer server(site, users);
    problem = server.Listen(*address.address, options.port, tls);
    if (!problem.isEmpty())
        return Fail(
            1, QStringLiteral("cannot listen on %1 port %2: %3").arg(options.listen).arg(options.port).arg(problem));
    std::fprintf(stderr, "qm471-serve: serving %s on %s://%s:%u/\n",
                 qPrintable(ArchiveLocationText(choice.choice->location)), tls ? "https" : "http",
                 qPrintable(address.address->protocol() == QAbstractSocket::IPv6Protocol
                                ? QLatin1Char('[') + address.address->toString() + QLatin1Char(']')
                                : address.address->toString()),
                 server.Port());
    return QCoreApplication::exec();
}

}  // namespace

int main(int argc, char *argv[]) {
    // The PDF report is drawn with the chart program's widgets, on no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt chooses its platform plugin while this object is built, so the variable above has to be
    // set by then. It also takes Qt's own options out of argc and argv, which leaves the parser
    // below the rest.
    QApplication application(argc, argv);
    SendToolkitMessagesToLog("qm471-serve");
    CLI::App program("the logger archive, read-only, in a browser", "qm471-serve");
    DefineProgram(program, QM471_VERSION, kDetails);
    ServeOptions options;
    // The parser fills standard strings, which are copied into `options` once parsing has
    // succeeded. `listen` starts with the default address, so leaving the option out keeps it.
    std::string listen = options.listen.toStdString(), certificate, key, passwords, user;
    program.add_option("--listen", listen, "the address to listen on (127.0.0.1)")->type_name("ADDRESS");
    program.add_option("--port", options.port, "the port (8471; 0 for any free one)")
        ->type_name("PORT")
        ->check(CLI::Range(0, 65535).description(""));
    program.add_option("--tls-cert", certificate, "the site's certificate chain, PEM")->type_name("FILE");
    program.add_option("--tls-key", key, "its private key, PEM")->type_name("FILE");
    program.add_option("--passwords", passwords, "the users who may read, made with --add-user")->type_name("FILE");
    program.add_option("--add-user", user, "add NAME to the --passwords file, or give them a new password, and stop")
        ->type_name("NAME");
    const ParsedArguments parsed = ParseArguments(program, std::vector<std::string>(argv + 1, argv + argc));
    // An answer means the parser has settled the run itself: its text goes to the two streams and
    // its exit code is returned, with nothing served.
    if (parsed.answer) {
        std::fputs(parsed.answer->out.c_str(), stdout);
        std::fputs(parsed.answer->err.c_str(), stderr);
        return parsed.answer->exitCode;
    }
    options.listen = QString::fromStdString(listen);
    options.tlsCertificate = QString::fromStdString(certificate);
    options.tlsKey = QString::fromStdString(key);
    options.passwords = QString::fromStdString(passwords);
    // Adding a user ends the program before Serve, so the listening address and the TLS files are
    // not checked on this path.
    if (!user.empty()) {
        if (options.passwords.isEmpty())
            return Fail(kUsageExitStatus, QStringLiteral("--add-user needs --passwords FILE"));
        return AddUser(options.passwords, QString::fromStdString(user));
    }
    return Serve(options);
}
