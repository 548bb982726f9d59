// SPDX-License-Identifier: MIT
#include "archive/PostgresBinaryRows.h"

#include <libpq-fe.h>

#include "archive/EngineConnection.h"
#include "archive/SqlStatements.h"
#include "archive/StatementWatch.h"

// Runs one statement through libpq on the archive's connection and serves its cells from the
// result, which the object owns until it is destroyed. The constructor either ends with a set of
// rows or throws, so the accessors do not check the status again. Bytes returns a view into that
// result, which must not outlive the object.
PostgresBinaryRows::PostgresBinaryRows(const QSqlDatabase &database, const std::string &sql,
                                       const std::vector<std::string> &parameters) {
    PGconn *connection = PostgresConnection(database);
    std::vector<const char *> values;
    for (const std::string &parameter : parameters) values.push_back(parameter.c_str());
    const StatementWatch watch(database);
    // Without types the server infers them, without formats the parameters go as text, and the
    // final 1 asks for binary results.
    m_result = PQexecParams(connection, sql.c_str(), static_cast<int>(values.size()), nullptr, values.data(), nullptr,
                            nullptr, 1);
    if (PQresultStatus(m_result) == PGRES_TUPLES_OK) return;
    const char *message = m_result ? PQresultErrorField(m_result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    const QString problem = watch.Expired()
                                ? watch.Reason()
                                : QString::fromUtf8(message ? message : PQerrorMessage(connection)).simplified();
    // A constructor that throws gets no destructor call, so the result is freed here, after its
    // message was copied.
    PQclear(m_result);
    throw ArchiveFailure{problem};
}

PostgresBinaryRows::~PostgresBinaryRows() { PQclear(m_result); }

int PostgresBinaryRows::Count() const { return PQntuples(m_result); }

bool PostgresBinaryRows::IsNull(int row, int column) const { return PQgetisnull(m_result, row, column) != 0; }

int64_t PostgresBinaryRows::Integer(int row, int column) const {
    // A NULL has length 0 and so throws here too; ask IsNull first.
    if (PQgetlength(m_result, row, column) != 8)
        throw ArchiveFailure{QStringLiteral("a number the archive cannot read")};
    const auto *bytes = reinterpret_cast<const unsigned char *>(PQgetvalue(m_result, row, column));
    uint64_t value = 0;
    for (int i = 0; i < 8; ++i) value = (value << 8) | bytes[i];  // network order
    return static_cast<int64_t>(value);
}

QByteArrayView PostgresBinaryRows::Bytes(int row, int column) const {
    return {PQgetvalue(m_result, row, column), PQgetlength(m_result, row, column)};
}
