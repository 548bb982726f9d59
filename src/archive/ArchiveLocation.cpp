// SPDX-License-Identifier: MIT
#include "archive/ArchiveLocation.h"

#include <QUrl>
#include <QUrlQuery>

namespace {

// Turns the text that names an archive into an ArchiveLocation and back. The prefix here decides
// the engine; any other text must parse as a PostgreSQL URL or gives nothing. Parsing does not
// look for the database, and it leaves the limits at their defaults.
const QString kSqlitePrefix = QStringLiteral("sqlite:");

std::optional<ArchiveLocation> ParsePostgresql(const QString &text) {
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != u"postgresql" && url.scheme() != u"postgres")) return std::nullopt;
    ArchiveLocation location;
    location.engine = ArchiveEngine::kPostgresql;
    // The path keeps its leading slash, so "/log" becomes "log". It is decoded before the check
    // below, so a %2F in the name is refused like a plain slash.
    location.database = url.path(QUrl::FullyDecoded).mid(1);
    if (location.database.isEmpty() || location.database.contains(u'/')) return std::nullopt;
    location.host = url.host(QUrl::FullyDecoded);
    if (url.port() != -1) location.port = url.port();
    location.user = url.userName(QUrl::FullyDecoded);
    location.password = url.password(QUrl::FullyDecoded);
    const QUrlQuery query(url);
    for (const auto &[key, value] : query.queryItems(QUrl::FullyDecoded)) {
        if (key != u"host") return std::nullopt;  // an option we would silently ignore
        location.host = value;
    }
    return location;
}

}  // namespace

std::optional<ArchiveLocation> ParseArchiveLocation(const QString &text) {
    if (text.startsWith(kSqlitePrefix)) {
        ArchiveLocation location;
        location.path = text.mid(kSqlitePrefix.size());
        if (location.path.isEmpty()) return std::nullopt;
        return location;
    }
    return ParsePostgresql(text);
}

QString ArchiveLocationText(const ArchiveLocation &location) {
    if (location.engine == ArchiveEngine::kSqlite) return kSqlitePrefix + location.path;
    // Each part is encoded by itself, so a user "a@b" becomes "a%40b" and its "@" is not taken for
    // the separator.
    const auto encoded = [](const QString &part) { return QString::fromLatin1(QUrl::toPercentEncoding(part)); };
    const bool socket = location.host.startsWith(u'/');
    QString text = QStringLiteral("postgresql://");
    if (!location.user.isEmpty()) text += encoded(location.user) + u'@';
    if (!socket) text += encoded(location.host);
    if (location.port) text += u':' + QString::number(*location.port);
    text += u'/' + encoded(location.database);
    if (socket) text += QStringLiteral("?host=") + encoded(location.host);
    return text;
}
