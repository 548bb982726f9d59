// SPDX-License-Identifier: MIT
#include "web/ServeOptions.h"

ServeAddress CheckServeOptions(const ServeOptions &options) {
    QHostAddress address;
    if (options.listen == u"localhost")
        address = QHostAddress(QHostAddress::LocalHost);
    else if (!address.setAddress(options.listen))
        return {std::nullopt, QStringLiteral("--listen: %1 is not an IP address").arg(options.listen)};
    // Both or neither: on a loopback address half a pair is refused as well.
    if (options.tlsCertificate.isEmpty() != options.tlsKey.isEmpty())
        return {std::nullopt, QStringLiteral("--tls-cert and --tls-key go together")};
    if (!address.isLoopback() &&
        (options.tlsCertificate.isEmpty() || options.tlsKey.isEmpty() || options.passwords.isEmpty()))
        return {std::nullopt,
                QStringLiteral("--listen %1 lets other computers in: it needs --tls-cert, --tls-key and --passwords")
                    .arg(options.listen)};
    return {address, {}};
}
