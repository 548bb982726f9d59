// SPDX-License-Identifier: MIT
#include "archive/SqlStatements.h"

#include "archive/StatementWatch.h"

#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlField>
#include <QVariant>

namespace {

// `sql` with each "?" replaced by its value as the driver writes a literal of it. PostgreSQL gets
// its statements so: a prepared one costs two more round trips, and one that fails in a transaction
// cannot be freed until the rollback, which Qt does not wait for.
QString WithValues(const QSqlDatabase &database, const QString &sql, const QVariantList &values) {
    QString text;
    qsizetype next = 0;
    for (const QChar c : sql) {
        if (c != u'?' || next == values.size()) {
            text += c;
            continue;
        }
        const QVariant &value = values[next++];
        QSqlField field(QString(), value.metaType());
        field.setValue(value);
        text += database.driver()->formatValue(field);
    }
    return text;
}

}  // namespace

QString SqlProblem(const QSqlError &error) {
    QString text = error.databaseText().isEmpty() ? error.driverText() : error.databaseText();
    // PostgreSQL's severity before the message, where in its own code it arose and its error code
    // after it say nothing to a user.
    static const QRegularExpression severity(QStringLiteral("^(ERROR|FATAL): "));
    static const QRegularExpression context(QStringLiteral("\\nCONTEXT:.*"),
                                            QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression code(QStringLiteral(" \\([0-9A-Z]{5}\\)$"));
    text = text.remove(context).simplified().remove(severity).remove(code);
    // A lost connection may come with no words at all; an empty reason must never read as success.
    if (text.isEmpty())
        return error.type() == QSqlError::ConnectionError
                   ? QStringLiteral("the connection to the archive was lost")
                   : QStringLiteral("the archive's engine failed without giving a reason");
    return text;
}

QSqlQuery RunSql(const QSqlDatabase &database, const QString &sql, const QVariantList &values) {
    QSqlQuery query(database);
    query.setForwardOnly(true);
    const StatementWatch watch(database);
    bool done = false;
    if (values.isEmpty()) {
        done = query.exec(sql);
    } else if (database.driverName() == u"QPSQL") {
        done = query.exec(WithValues(database, sql, values));
    } else if (query.prepare(sql)) {
        for (const QVariant &value : values) query.addBindValue(value);
        done = query.exec();
    }
    if (!done) throw ArchiveFailure{watch.Expired() ? watch.Reason() : SqlProblem(query.lastError())};
    return query;
}

QVariant SqlValue(const QSqlDatabase &database, const QString &sql, const QVariantList &values) {
    QSqlQuery query = RunSql(database, sql, values);
    return query.next() ? query.value(0) : QVariant();
}
