// SPDX-License-Identifier: MIT
// What qm471-serve was asked to do, checked before anything is opened: a site reached by other
// computers needs TLS and a password file, or it is refused.
#pragma once

#include <QHostAddress>
#include <QString>
#include <optional>

// The port the site listens on unless told otherwise.
constexpr quint16 kDefaultPort = 8471;

struct ServeOptions {
    QString listen = QStringLiteral("127.0.0.1");
    quint16 port = kDefaultPort;
    QString tlsCertificate;
    QString tlsKey;
    QString passwords;
};

// The address to listen on, or why the options cannot be served (one line, for a usage error):
// an address that is not one, a certificate without its key or a key without its certificate, or
// an address other computers can reach without all of --tls-cert, --tls-key and --passwords.
struct ServeAddress {
    std::optional<QHostAddress> address;
    QString refusal;
};
ServeAddress CheckServeOptions(const ServeOptions &options);
