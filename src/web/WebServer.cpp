// SPDX-License-Identifier: MIT
#include "web/WebServer.h"

#include <sodium.h>

#include <QDateTime>
#include <QElapsedTimer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QMetaEnum>
#include <QPointer>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTimer>
#include <cstdio>

#include "platform/TerminalText.h"

namespace {

// How long a refused connection is drained before it is cut, so that its sender reads the refusal
// instead of a reset.
constexpr int kDrainMilliseconds = 5000;

// Runs the web pages' HTTP side on Qt's server classes. Listen opens a plain or TLS server and
// sees that each connection gets a HeaderGuard, which counts header bytes before Qt parses them.
// Requests that Qt has read arrive in handleRequest, which checks the login through Authorized,
// has the site answer, writes the response and logs one line to stderr. An oversized header is
// answered and logged by the guard itself and does not get that far.
QByteArray StatusText(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 400:
            return "Bad Request";
        case 401:
            return "Unauthorized";
        case 404:
            return "Not Found";
        case 405:
            return "Method Not Allowed";
        case 431:
            return "Request Header Fields Too Large";
        case 500:
            return "Internal Server Error";
        case 503:
            return "Service Unavailable";
    }
    return "Error";
}

// Counts the bytes of each request's header as they arrive, ahead of Qt's own reading; past the
// limit it answers 431 itself and drains the connection until its sender is done or the time is up.
class HeaderGuard : public QObject {
public:
    // The guard is a child of its socket and goes when the socket goes, so no one else has to
    // delete it. It must be created before Qt's HTTP reader connects to readyRead, because slots
    // run in the order they were connected.
    explicit HeaderGuard(QTcpSocket *socket) : QObject(socket), m_socket(socket) {
        connect(socket, &QTcpSocket::readyRead, this, &HeaderGuard::Look);
    }

private:
    void Look() {
        // After the refusal, whatever still arrives is thrown away, so that Qt's reader finds
        // nothing to parse.
        if (m_refused) {
            m_socket->readAll();
            return;
        }
        // Qt's reader, connected after this slot, takes everything that arrived: each peek is new bytes.
        const QByteArray arrived = m_socket->peek(m_socket->bytesAvailable());
        // The last four bytes are kept across calls, so the blank line that ends a header is found
        // even when CR LF comes in one read and CR LF in the next. The count starts again at zero
        // there, for the next request on the same connection.
        for (char c : arrived) {
            m_tail = (m_tail << 8) | static_cast<unsigned char>(c);
            ++m_headerBytes;
            if ((m_tail & 0xFFFFFFFF) == 0x0D0A0D0A) m_headerBytes = 0;  // one header ended
        }
        // A count equal to the limit still passes.
        if (m_headerBytes <= kMaxHeaderBytes) return;
        m_refused = true;
        // Takes the refused bytes out of the buffer before Qt's reader gets its turn; otherwise it
        // would parse them and could answer a second time.
        m_socket->readAll();
        const QByteArray body = "The request's header fields are too large.\n";
        m_socket->write("HTTP/1.1 431 " + StatusText(431) +
                        "\r\nContent-Type: text/plain; charset=utf-8\r\n"
                        "Content-Length: " +
                        QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        std::fprintf(stderr, "%s %s - - 431 header over %lld bytes\n",
                     qPrintable(QDateTime::currentDateTimeUtc().toString(Qt::ISODate)),
                     qPrintable(m_socket->peerAddress().toString()), static_cast<long long>(kMaxHeaderBytes));
        // The sender may close first and the socket be deleted before the time is up. As the
        // timer's context object it then cancels the call, and the QPointer reads as null.
        QPointer<QTcpSocket> socket = m_socket;
        QTimer::singleShot(kDrainMilliseconds, socket, [socket] {
            if (socket) socket->abort();
        });
    }

    QTcpSocket *m_socket;
    // Once set it stays set: a refused connection is not used for another request.
    bool m_refused = false;
    qint64 m_headerBytes = 0;
    quint32 m_tail = 0;
};

// Makes the sockets itself so that the guard is in place before the connection is handed out as
// pending, which is when the HTTP server starts listening to it.
class GuardedTcpServer : public QTcpServer {
protected:
    void incomingConnection(qintptr descriptor) override {
        auto *socket = new QTcpSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        new HeaderGuard(socket);
        // An override of incomingConnection has to do this itself, or the connection would not be
        // offered to the HTTP server.
        addPendingConnection(socket);
    }
};

// Qt's enum keys are written like "Get"; upper case gives the "GET" and "HEAD" that RouteOf
// compares with. A value without a key becomes "UNKNOWN", which RouteOf refuses.
QByteArray MethodName(QHttpServerRequest::Method method) {
    const char *key = QMetaEnum::fromType<QHttpServerRequest::Method>().valueToKey(static_cast<int>(method));
    return QByteArray(key ? key : "Unknown").toUpper();
}

}  // namespace

WebServer::WebServer(ArchiveSite &site, std::optional<PasswordTable> users) : m_site(site), m_users(std::move(users)) {
    // A negative result is a failure; 1 only means it was started before. The table set here
    // replaces even an absent one, so Authorized no longer lets requests through without
    // credentials.
    if (sodium_init() < 0) m_users = PasswordTable{QStringLiteral("libsodium cannot be started"), {}};
    // A random key for this run alone. It keys the digests in m_checked, so they mean nothing
    // outside this process.
    m_checkedKey.resize(crypto_generichash_KEYBYTES);
    randombytes_buf(m_checkedKey.data(), static_cast<std::size_t>(m_checkedKey.size()));
}

// Returns an empty string on success, otherwise the socket's error text. The port is taken before
// requests can be handled.
QString WebServer::Listen(const QHostAddress &address, quint16 port, const std::optional<QSslConfiguration> &tls) {
    QTcpServer *server;
    if (tls) {
        auto *sslServer = new QSslServer(this);
        sslServer->setSslConfiguration(*tls);
        // The signal comes as the handshake starts, before the connection is passed on as ready,
        // so the guard's slot is connected ahead of Qt's reader.
        connect(sslServer, &QSslServer::startedEncryptionHandshake, this,
                [](QSslSocket *socket) { new HeaderGuard(socket); });
        server = sslServer;
    } else {
        server = new GuardedTcpServer;
        server->setParent(this);
    }
    if (!server->listen(address, port)) {
        const QString problem = server->errorString();
        delete server;
        return problem;
    }
    // Read back from the server because port 0 asks the system to choose one.
    m_port = server->serverPort();
    // The server must already be listening when it is bound.
    bind(server);
    return {};
}

// Sets user only when a name and password were accepted. Without a password table each request is
// let through and user stays empty, which the log shows as a dash.
bool WebServer::Authorized(const QHttpServerRequest &request, QString &user) {
    if (!m_users) return true;
    const QByteArray header = request.value("Authorization");
    if (!header.startsWith("Basic ")) return false;
    const QByteArray pair = QByteArray::fromBase64(header.mid(6).trimmed());
    // Split at the first colon: a name cannot contain one, but a password may.
    const qsizetype colon = pair.indexOf(':');
    if (colon < 0) return false;
    const QString name = QString::fromUtf8(pair.left(colon));
    // The digest covers name and password together, so a changed password does not match an
    // earlier entry. Only accepted pairs are stored, which spares PasswordMatches on later
    // requests and keeps the passwords themselves out of the set.
    QByteArray digest(crypto_generichash_BYTES, Qt::Uninitialized);
    crypto_generichash(reinterpret_cast<unsigned char *>(digest.data()), static_cast<std::size_t>(digest.size()),
                       reinterpret_cast<const unsigned char *>(pair.constData()), static_cast<std::size_t>(pair.size()),
                       reinterpret_cast<const unsigned char *>(m_checkedKey.constData()),
                       static_cast<std::size_t>(m_checkedKey.size()));
    if (!m_checked.contains(digest)) {
        if (!PasswordMatches(*m_users, name, pair.mid(colon + 1))) return false;
        m_checked.insert(digest);
    }
    user = name;
    return true;
}

bool WebServer::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) {
    QElapsedTimer timer;
    timer.start();
    const QByteArray method = MethodName(request.method());
    // Path and query stay percent-encoded because RouteOf splits them before it decodes.
    const QByteArray path = request.url().path(QUrl::FullyEncoded).toUtf8();
    const QByteArray query = request.url().query(QUrl::FullyEncoded).toUtf8();
    QString user;
    WebResponse response;
    // Checked before the site is asked, so a request without valid credentials learns nothing
    // about which pages or loggers exist.
    if (!Authorized(request, user)) {
        response = PlainResponse(401, Text(LanguageOf(request.value("Accept-Language")), WebText::kLogIn));
        // This header is what makes a browser ask for a name and password.
        response.headers.append(
            qMakePair(QByteArray("WWW-Authenticate"), QByteArray("Basic realm=\"QM471 archive\", charset=\"UTF-8\"")));
    } else {
        response = m_site.Answer(method, path, query, request.value("Accept-Language"));
    }
    QHttpServerResponder responder = makeResponder(request, socket);
    responder.writeStatusLine(static_cast<QHttpServerResponder::StatusCode>(response.status));
    responder.writeHeader("Content-Type", response.contentType);
    // Taken from the full body even for HEAD, which announces the length a GET would have and then
    // sends no body.
    responder.writeHeader("Content-Length", QByteArray::number(response.body.size()));
    // The pages run no script and load nothing from elsewhere; the archive is nobody else's to keep.
    responder.writeHeader("Content-Security-Policy",
                          "default-src 'none'; style-src 'self'; img-src 'self'; form-action 'self'; "
                          "frame-ancestors 'none'");
    responder.writeHeader("X-Content-Type-Options", "nosniff");
    responder.writeHeader("Referrer-Policy", "no-referrer");
    responder.writeHeader("Cache-Control", "no-store");
    for (const auto &[name, value] : response.headers) responder.writeHeader(name, value);
    // Qt keeps every connection open; a client that says it is done gets its connection closed.
    const bool close = request.value("Connection").toLower().contains("close");
    if (close) responder.writeHeader("Connection", "close");
    if (method == "HEAD")
        responder.writeBody(QByteArray());
    else
        responder.writeBody(response.body);
    // Comes after the body is written; disconnectFromHost waits until the pending bytes have gone
    // out.
    if (close) socket->disconnectFromHost();
    const QString line =
        QStringLiteral("%1 %2 %3 %4 %5%6 %7 %8 %9 ms")
            .arg(QDateTime::currentDateTimeUtc().toString(Qt::ISODate), request.remoteAddress().toString(),
                 user.isEmpty() ? QStringLiteral("-") : user, QString::fromLatin1(method), QString::fromUtf8(path),
                 query.isEmpty() ? QString() : QLatin1Char('?') + QString::fromUtf8(query))
            .arg(response.status)
            .arg(response.body.size())
            .arg(static_cast<double>(timer.nsecsElapsed()) / 1e6, 0, 'f', 1);
    std::fprintf(stderr, "%s\n", qPrintable(TerminalText(line)));
    // True tells Qt the request was dealt with. This holds for errors too, since every one gets
    // its response above, and so missingHandler has nothing to do.
    return true;
}

void WebServer::missingHandler(const QHttpServerRequest &, QTcpSocket *) {}
