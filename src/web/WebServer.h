// SPDX-License-Identifier: MIT
// The site over HTTP (Qt HTTP Server): each request answered by ArchiveSite and logged on one line;
// with a password table, HTTP basic authentication first; with a certificate and key, TLS only. A
// request whose header grows past a limit is refused with 431 before Qt's parser sees it (Qt would
// only close the connection).
#pragma once

#include <QAbstractHttpServer>
#include <QHostAddress>
#include <QSet>
#include <QSslConfiguration>
#include <optional>

#include "web/ArchiveSite.h"
#include "web/PasswordFile.h"

// Larger than any browser's header; a header that long is an attack or a mistake.
constexpr qint64 kMaxHeaderBytes = 64 * 1024;

class WebServer : public QAbstractHttpServer {
public:
    // `users`, when given, must hold every request's name and password.
    WebServer(ArchiveSite &site, std::optional<PasswordTable> users);

    // Listens on `address`:`port` (0: any free port), with TLS when `tls` is given; empty, or why not.
    QString Listen(const QHostAddress &address, quint16 port, const std::optional<QSslConfiguration> &tls);
    quint16 Port() const { return m_port; }

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    // The user the request names when its password is right; empty (and false) otherwise.
    bool Authorized(const QHttpServerRequest &request, QString &user);

    ArchiveSite &m_site;
    std::optional<PasswordTable> m_users;
    // Checked names and passwords, as keyed hashes, so Argon2 runs once per login, not per request.
    QSet<QByteArray> m_checked;
    QByteArray m_checkedKey;
    quint16 m_port = 0;
};
