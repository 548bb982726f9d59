// SPDX-License-Identifier: MIT
// Running SQL on an archive's connection. A failure travels as ArchiveFailure up to the operation
// the caller called, which rolls its transaction back and answers with the reason.
#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

struct ArchiveFailure {
    QString reason;  // one line a user can read
};

// The engine's own words for what went wrong, on one line; never empty.
QString SqlProblem(const QSqlError &error);

// Runs `sql` with `values` bound to its "?" in order, forward only; throws ArchiveFailure.
QSqlQuery RunSql(const QSqlDatabase &database, const QString &sql, const QVariantList &values = {});

// The first column of the first row of `sql`, or a null QVariant when it gives no row.
QVariant SqlValue(const QSqlDatabase &database, const QString &sql, const QVariantList &values = {});
