// SPDX-License-Identifier: MIT
#include "archive/PostgresCopy.h"

#include <libpq-fe.h>

#include <QVariant>
#include <charconv>
#include <cmath>
#include <string>

#include "archive/EngineConnection.h"
#include "archive/SqlStatements.h"
#include "archive/StatementWatch.h"

namespace {

// Turns the sample rows into one COPY text in memory and sends it over the database's own libpq
// connection. CopySampleRows starts the COPY, hands over the text, ends it and then takes the
// results, in that order, since the connection is not free for another statement before that.
// Failures are thrown as ArchiveFailure, with the watch's reason instead of the server's message
// once the watch has expired.
QString ConnectionProblem(PGconn *connection) { return QString::fromUtf8(PQerrorMessage(connection)).simplified(); }

void AppendInteger(std::string &line, int64_t value) {
    // The longest value, -9223372036854775808, takes 20 characters, so the conversion always fits.
    char digits[24];
    line.append(digits, std::to_chars(std::begin(digits), std::end(digits), value).ptr);
}

// The shortest text that reads back as the same double; \N for NULL.
void AppendNumber(std::string &line, const std::optional<double> &value) {
    if (!value) {
        line += "\\N";
    } else if (std::isinf(*value)) {
        // to_chars would write "inf"; this is PostgreSQL's own spelling.
        line += *value > 0 ? "Infinity" : "-Infinity";
    } else {
        // The shortest form of a double needs at most 24 characters.
        char digits[32];
        line.append(digits, std::to_chars(std::begin(digits), std::end(digits), *value).ptr);
    }
}

// COPY's text format: one line per row, the columns separated by tabs.
std::string CopyText(int64_t loggerId, std::span<const SampleRow> rows) {
    std::string text;
    text.reserve(rows.size() * 64);
    for (const SampleRow &row : rows) {
        // The order of the fields must match the column list of the COPY statement in
        // CopySampleRows. Nothing needs escaping, as the fields are numbers or the NULL mark.
        AppendInteger(text, loggerId);
        text += '\t';
        AppendInteger(text, row.time);
        text += '\t';
        AppendInteger(text, row.variant);
        text += '\t';
        AppendNumber(text, row.values.temperatureC);
        text += '\t';
        AppendNumber(text, row.values.humidity);
        text += '\t';
        AppendInteger(text, row.values.flags);
        text += '\t';
        AppendInteger(text, row.downloadId);
        text += '\t';
        AppendInteger(text, row.sourceIndex);
        text += '\n';
    }
    return text;
}

// The server's own message, without where in the statement it arose.
QString Problem(const PGresult *result) {
    const char *message = PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY);
    return QString::fromUtf8(message ? message : PQresultErrorMessage(result)).simplified();
}

// The outcome of the statement that ran, its results all taken so the connection is free again.
QString Finish(PGconn *connection) {
    QString problem;
    // Reads until libpq returns null, even after an error, and keeps the first problem found.
    while (PGresult *result = PQgetResult(connection)) {
        if (PQresultStatus(result) != PGRES_COMMAND_OK && problem.isEmpty()) problem = Problem(result);
        PQclear(result);
    }
    return problem;
}

}  // namespace

void CopySampleRows(const QSqlDatabase &database, int64_t loggerId, std::span<const SampleRow> rows) {
    PGconn *connection = PostgresConnection(database);
    const std::string text = CopyText(loggerId, rows);
    const StatementWatch watch(database);
    const auto failure = [&watch](const QString &problem) {
        return ArchiveFailure{watch.Expired() ? watch.Reason() : problem};
    };
    PGresult *started = PQexec(connection,
                               "COPY samples (logger_id, sample_time, variant, temperature_c, humidity, flags, "
                               "download_id, source_index) FROM STDIN");
    const bool copying = PQresultStatus(started) == PGRES_COPY_IN;
    // Copied before PQclear, which frees the message with its result.
    const QString refused = Problem(started);
    PQclear(started);
    if (!copying) {
        Finish(connection);
        throw failure(refused);
    }
    // The null message ends the COPY normally; a text there would make the server fail it.
    const bool sent = PQputCopyData(connection, text.data(), static_cast<int>(text.size())) == 1 &&
                      PQputCopyEnd(connection, nullptr) == 1;
    if (!sent) throw failure(ConnectionProblem(connection));
    // A row the server refuses shows up only in this final result, not in the sending above.
    const QString problem = Finish(connection);
    if (!problem.isEmpty()) throw failure(problem);
}
