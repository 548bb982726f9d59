// SPDX-License-Identifier: MIT
// The site over real sockets: a header too large, logins, TLS; and the options and password file
// that decide who may connect.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpSocket>

#include "SiteFixture.h"
#include "web/PasswordFile.h"
#include "web/ServeOptions.h"
#include "web/WebServer.h"

namespace {

// Sends `request` whole and reads until the server closes or `Connection: close` answers are in;
// the event loop runs meanwhile, since the server lives on this thread.
QByteArray Exchange(QTcpSocket &socket, const QByteArray &request) {
    // This only queues the bytes; they go out as the loop below runs the event loop.
    socket.write(request);
    QByteArray reply;
    QElapsedTimer timer;
    timer.start();
    // Ten seconds bound the wait. On a timeout the caller gets whatever has arrived, so a check on
    // the reply fails instead of the test hanging.
    while (timer.elapsed() < 10000 && socket.state() != QAbstractSocket::UnconnectedState) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        reply += socket.readAll();
        const qsizetype headerEnd = reply.indexOf("\r\n\r\n");
        if (headerEnd >= 0) {
            const qsizetype length = reply.indexOf("Content-Length: ");
            // A length found beyond the blank line would be body text, so it doesn't count.
            // Without one in the header, reading goes on until the server closes.
            if (length >= 0 && length < headerEnd) {
                const qsizetype lineEnd = reply.indexOf("\r\n", length);
                // 16 is the length of "Content-Length: ". With the field at 50 and a value of 42,
                // the line ends at 68, and mid(66, 2) yields "42".
                const qsizetype body = reply.mid(length + 16, lineEnd - length - 16).toLongLong();
                // The 4 covers the blank line's "\r\n\r\n": a header ending at 120 with a body of
                // 42 is complete at 166 bytes.
                if (reply.size() >= headerEnd + 4 + body) break;
            }
        }
    }
    return reply + socket.readAll();
}

// Polls the state while running the event loop, for the same reason as Exchange. A refused
// connection also uses up the five seconds before false comes back.
bool Connect(QTcpSocket &socket, quint16 port) {
    socket.connectToHost(QHostAddress::LocalHost, port);
    QElapsedTimer timer;
    timer.start();
    while (socket.state() != QAbstractSocket::ConnectedState && timer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return socket.state() == QAbstractSocket::ConnectedState;
}

// Opens a new connection for each call. `headers` is either empty or whole lines, each ending in
// "\r\n", because only the closing blank line is added here. A failed connection gives an empty
// reply, which no expected status line matches.
QByteArray HttpGet(quint16 port, const QByteArray &headers) {
    QTcpSocket socket;
    if (!Connect(socket, port)) return {};
    return Exchange(socket, "GET / HTTP/1.1\r\nHost: localhost\r\n" + headers + "\r\n");
}

class ServerTest : public SiteTest {};

TEST_F(ServerTest, RefusesAHeaderOfAMegabyteAndAnswersHead) {
    WebServer server(*m_site, std::nullopt);
    // Port 0 lets the system pick a free port, which Port() then reports. Listen returns an empty
    // string on success.
    ASSERT_EQ(server.Listen(QHostAddress::LocalHost, 0, std::nullopt), QString());
    const QByteArray reply = HttpGet(server.Port(), "X-Padding: " + QByteArray(1 << 20, 'x') + "\r\n");
    EXPECT_TRUE(reply.startsWith("HTTP/1.1 431 ")) << reply.left(200).toStdString();
    // The closing sentence shows that the answer arrived to its end, not just its status line.
    EXPECT_TRUE(reply.endsWith("The request's header fields are too large.\n"));
    // A header of an ordinary size still gets its page, also on the same server afterwards.
    EXPECT_TRUE(HttpGet(server.Port(), "X-Padding: " + QByteArray(8000, 'x') + "\r\n").startsWith("HTTP/1.1 200 "));
    // HEAD: the page's headers, its length included, and no body; the connection closed as asked.
    QTcpSocket socket;
    ASSERT_TRUE(Connect(socket, server.Port()));
    // An answer to HEAD states a length but sends no body, so Exchange would wait in vain for
    // those bytes. Asking for the connection to be closed is what ends its loop early.
    const QByteArray head = Exchange(socket, "HEAD /logger/1 HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\n\r\n");
    EXPECT_TRUE(head.startsWith("HTTP/1.1 200 ")) << head.toStdString();
    EXPECT_TRUE(head.endsWith("\r\n\r\n")) << head.toStdString();
    EXPECT_GT(head.mid(head.indexOf("Content-Length: ") + 16).split('\r').front().toLongLong(), 10000);
    // Tells a close by the server from Exchange running into its time limit, which would leave the
    // socket connected.
    EXPECT_EQ(socket.state(), QAbstractSocket::UnconnectedState);
}

TEST_F(ServerTest, AsksForALoginAndChecksIt) {
    const QString file = m_folder.filePath(QStringLiteral("passwords"));
    ASSERT_EQ(SetUserPassword(file, QStringLiteral("qa"), "correct horse"), QString());
    // The table is read before the server is built and handed to it, so the user has to be in the
    // file by now.
    const PasswordTable users = ReadPasswordFile(file);
    ASSERT_EQ(users.problem, QString());
    WebServer server(*m_site, users);
    ASSERT_EQ(server.Listen(QHostAddress::LocalHost, 0, std::nullopt), QString());
    struct Case {
        QByteArray credentials;  // user:password, none for no Authorization header
        const char *status;
    };
    // Besides a wrong password, these cover a name differing only in case, an unknown name with a
    // valid password, and credentials with no colon.
    const Case cases[] = {
        {{}, "401"},   {"qa:wrong", "401"},         {"QA:correct horse", "401"}, {"nobody:correct horse", "401"},
        {"qa", "401"}, {"qa:correct horse", "200"}, {"qa:correct horse", "200"},  // the second time from what was
                                                                                  // checked
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.credentials.toStdString());
        // Null, not merely empty, stands for sending no header. Otherwise the pair is encoded as
        // Basic authentication requires: "qa:wrong" becomes "cWE6d3Jvbmc=".
        const QByteArray header =
            c.credentials.isNull() ? QByteArray() : "Authorization: Basic " + c.credentials.toBase64() + "\r\n";
        // Every case has its own connection, so an earlier login can't carry over through an open
        // socket.
        const QByteArray reply = HttpGet(server.Port(), header);
        EXPECT_TRUE(reply.startsWith(QByteArray("HTTP/1.1 ") + c.status)) << reply.left(120).toStdString();
        // A 401 has to name the scheme and realm, or a browser wouldn't ask for a login; a 200 has
        // to bring the real page.
        if (QByteArray(c.status) == "401")
            EXPECT_TRUE(reply.contains("WWW-Authenticate: Basic realm=\"QM471 archive\""));
        else
            EXPECT_TRUE(reply.contains("<table id=\"loggers\">"));
    }
}

TEST_F(ServerTest, ServesOverTlsOnly) {
    const QList<QSslCertificate> chain = QSslCertificate::fromPath(QM471_SOURCE_DIR "/tests/web/test-cert.pem");
    QFile keyFile(QM471_SOURCE_DIR "/tests/web/test-key.pem");
    ASSERT_TRUE(keyFile.open(QIODevice::ReadOnly));
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificateChain(chain);
    tls.setPrivateKey(QSslKey(keyFile.readAll(), QSsl::Rsa));
    WebServer server(*m_site, std::nullopt);
    ASSERT_EQ(server.Listen(QHostAddress::LocalHost, 0, tls), QString());

    QSslSocket secure;
    // The handshake must succeed whoever issued the test certificate. The comparison with the
    // chain's first certificate below checks the server's identity instead.
    secure.setPeerVerifyMode(QSslSocket::VerifyNone);
    // Returns before the handshake is done; the loop below runs the events that both ends need to
    // finish it.
    secure.connectToHostEncrypted(QStringLiteral("localhost"), server.Port());
    QElapsedTimer timer;
    timer.start();
    while (!secure.isEncrypted() && timer.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_TRUE(secure.isEncrypted()) << secure.errorString().toStdString();
    EXPECT_EQ(secure.peerCertificate(), chain.front());
    EXPECT_TRUE(Exchange(secure, "GET / HTTP/1.1\r\nHost: localhost\r\n\r\n").startsWith("HTTP/1.1 200 "));
    // Plain HTTP to the same port is no request at all.
    EXPECT_FALSE(HttpGet(server.Port(), {}).contains("HTTP/1.1 200"));
    // A huge header inside TLS is refused as it is in the clear.
    QSslSocket again;
    again.setPeerVerifyMode(QSslSocket::VerifyNone);
    again.connectToHostEncrypted(QStringLiteral("localhost"), server.Port());
    timer.restart();
    while (!again.isEncrypted() && timer.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_TRUE(again.isEncrypted());
    // QSslSocket is a QTcpSocket, so Exchange works unchanged here and sees the decrypted bytes.
    EXPECT_TRUE(Exchange(again, "GET / HTTP/1.1\r\nX-Padding: " + QByteArray(1 << 20, 'x') + "\r\n\r\n")
                    .startsWith("HTTP/1.1 431 "));
}

// A loopback address may be served with no further options, but half of a certificate and key pair
// is refused even there. Other addresses need certificate, key and passwords together. Of the host
// names tried, only localhost is accepted.
TEST(ServeOptions, RefusesOtherComputersWithoutTlsAndPasswords) {
    struct Case {
        const char *listen;
        bool certificate, key, passwords;
        bool served;
    };
    const Case cases[] = {
        {"127.0.0.1", false, false, false, true}, {"::1", false, false, false, true},
        {"localhost", false, false, false, true}, {"127.0.0.1", true, true, true, true},
        {"127.0.0.1", true, false, false, false},  // a certificate without its key
        {"0.0.0.0", false, false, false, false},  {"0.0.0.0", true, true, false, false},
        {"0.0.0.0", false, false, true, false},   {"192.168.1.20", true, false, true, false},
        {"::", true, true, true, true},           {"192.168.1.20", true, true, true, true},
        {"example.org", true, true, true, false},  // not an address
        {"", false, false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.listen);
        ServeOptions options;
        options.listen = QString::fromLatin1(c.listen);
        // These names only mark an option as given; the test creates none of the files.
        if (c.certificate) options.tlsCertificate = QStringLiteral("cert.pem");
        if (c.key) options.tlsKey = QStringLiteral("key.pem");
        if (c.passwords) options.passwords = QStringLiteral("passwords");
        const ServeAddress checked = CheckServeOptions(options);
        // Address and refusal exclude each other: a served case has an address and no refusal
        // text, a refused one the reverse.
        EXPECT_EQ(checked.address.has_value(), c.served) << checked.refusal.toStdString();
        EXPECT_EQ(checked.refusal.isEmpty(), c.served);
    }
}

TEST(PasswordFile, KeepsHashesOnlyAndRefusesAFileOthersMayRead) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("passwords"));
    ASSERT_EQ(SetUserPassword(path, QStringLiteral("anna"), "first"), QString());
    ASSERT_EQ(SetUserPassword(path, QStringLiteral("bo"), "second"), QString());
    // Setting a password for a known name replaces the entry, so the file still holds two users.
    ASSERT_EQ(SetUserPassword(path, QStringLiteral("anna"), "changed"), QString());
    // A name with a space is refused with a message, and the count below shows that it added no
    // entry.
    EXPECT_NE(SetUserPassword(path, QStringLiteral("two words"), "x"), QString());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_FALSE(text.contains("first") || text.contains("second") || text.contains("changed"));
    // Masks out the owner's bits; the remainder must be empty, so neither group nor others may
    // read or write.
    EXPECT_EQ(file.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions());
    const PasswordTable table = ReadPasswordFile(path);
    ASSERT_EQ(table.problem, QString());
    EXPECT_EQ(table.hashes.size(), 2u);
    EXPECT_TRUE(PasswordMatches(table, QStringLiteral("anna"), "changed"));
    EXPECT_FALSE(PasswordMatches(table, QStringLiteral("anna"), "first"));
    EXPECT_TRUE(PasswordMatches(table, QStringLiteral("bo"), "second"));
    // The password is valid for another user, so this shows that a match depends on the name too.
    EXPECT_FALSE(PasswordMatches(table, QStringLiteral("carl"), "second"));

    // One extra bit, reading by others, is enough for the whole file to be refused.
    ASSERT_TRUE(file.setPermissions(file.permissions() | QFile::ReadOther));
    EXPECT_TRUE(ReadPasswordFile(path).problem.contains(QStringLiteral("chmod 600")));
    // Back to owner only, so that the next refusal comes from the file's content and not its
    // permissions.
    ASSERT_TRUE(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
    QFile edit(path);
    ASSERT_TRUE(edit.open(QIODevice::Append));
    edit.write("mallory:plain-text-password\n");
    // Closing flushes the buffered line to disk before the file is read again.
    edit.close();
    EXPECT_TRUE(ReadPasswordFile(path).problem.contains(QStringLiteral("line 3")));
}

}  // namespace
