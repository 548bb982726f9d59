// SPDX-License-Identifier: MIT
// A PostgreSQL statement's rows in libpq's binary form, on the archive's own connection: bytea
// columns arrive as their bytes rather than as hex text twice their size, which is what reading
// megabytes of them costs through Qt.
#pragma once

#include <QByteArrayView>
#include <QSqlDatabase>
#include <cstdint>
#include <string>
#include <vector>

struct pg_result;

class PostgresBinaryRows {
public:
    // `parameters` as text, $1 on; watched as every statement of the archive is. Throws
    // ArchiveFailure.
    PostgresBinaryRows(const QSqlDatabase &database, const std::string &sql,
                       const std::vector<std::string> &parameters);
    PostgresBinaryRows(const PostgresBinaryRows &) = delete;
    PostgresBinaryRows &operator=(const PostgresBinaryRows &) = delete;
    ~PostgresBinaryRows();

    int Count() const;
    bool IsNull(int row, int column) const;
    // A bigint column's value; throws ArchiveFailure for a column of another size.
    int64_t Integer(int row, int column) const;
    QByteArrayView Bytes(int row, int column) const;

private:
    pg_result *m_result = nullptr;
};
