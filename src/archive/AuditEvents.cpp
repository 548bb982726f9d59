// SPDX-License-Identifier: MIT
#include "archive/AuditEvents.h"

#include <QJsonArray>

#include "archive/AuditTrail.h"
#include "archive/LoggerIdentity.h"
#include "archive/SqlStatements.h"
#include "archive/WriteTransaction.h"
#include "datafile/IsoTime.h"
#include "device/TemperatureUnit.h"

namespace {

// Turns an erase or a configuration write into one row of the audit trail. Both recorders go
// through Append, which opens a write transaction, finds the logger from its configuration record,
// lets the caller add facts read in that transaction, then appends the row and commits. What
// changed in a configuration comes from ConfigurationChanges, which only builds the JSON and
// writes nothing. An ArchiveFailure thrown on the way becomes the returned text instead of leaving
// these functions.
QJsonValue Unit(int32_t unit) { return IsFahrenheit(unit) ? "F" : "C"; }

// 0 On, 1 Off; any other value as it is.
QJsonValue Alarm(int32_t state) {
    if (state == 0) return "on";
    if (state == 1) return "off";
    return state;
}

// `details` may add what the archive holds of the logger, read in the same transaction.
QString Append(const Archive &archive, const LoggerConfigRecord &logger, const QString &action, QJsonObject details,
               const Provenance &provenance, void (*addHeld)(const QSqlDatabase &, int64_t, QJsonObject &) = nullptr) {
    try {
        // Opened before the logger is looked up, so that the lookup, the facts read by `addHeld`
        // and the new row belong to one commit.
        WriteTransaction transaction(archive);
        AuditEntry entry;
        entry.provenance = provenance;
        entry.action = action;
        entry.loggerId = LoggerFor(archive.Database(), IdentityOfConfiguration(logger));
        // Runs once the logger's id is known and before DetailsText: the text made there is what
        // gets hashed and stored, so a field added later would be missing from the row.
        if (addHeld) addHeld(archive.Database(), *entry.loggerId, details);
        entry.details = DetailsText(details);
        AppendAudit(archive.Database(), entry);
        transaction.Commit();
        return {};
    } catch (const ArchiveFailure &failure) {
        return failure.reason;
    }
}

}  // namespace

QJsonObject ConfigurationChanges(const LoggerConfigRecord &before, const LoggerConfigRecord &after) {
    QJsonObject changes;
    // Compares the JSON forms, so values that read alike count as unchanged. An interval going
    // from 10 to 60 gives "interval_seconds": [10, 60]; equal values add no field.
    const auto compare = [&changes](const char *field, const QJsonValue &old, const QJsonValue &now) {
        if (old != now) changes[field] = QJsonArray{old, now};
    };
    compare("description", DescriptionText(before.description), DescriptionText(after.description));
    compare("clock", QString::fromStdString(IsoTime(before.clock, true)),
            QString::fromStdString(IsoTime(after.clock, true)));
    compare("interval_seconds", static_cast<qint64>(before.intervalSeconds),
            static_cast<qint64>(after.intervalSeconds));
    compare("temperature_unit", Unit(before.temperatureUnit), Unit(after.temperatureUnit));
    compare("high_temperature_limit", before.highTemperatureLimit, after.highTemperatureLimit);
    compare("low_temperature_limit", before.lowTemperatureLimit, after.lowTemperatureLimit);
    compare("high_humidity_limit", before.highHumidityLimit, after.highHumidityLimit);
    compare("low_humidity_limit", before.lowHumidityLimit, after.lowHumidityLimit);
    compare("alarm", Alarm(before.alarmState), Alarm(after.alarmState));
    return changes;
}

QString RecordErase(const Archive &archive, const LoggerConfigRecord &config, std::optional<uint32_t> recordsHeld,
                    const Provenance &provenance) {
    // A count that was not asked for becomes JSON null, which keeps it apart from a logger that
    // held 0 records.
    const QJsonObject details{{"records", recordsHeld ? QJsonValue(static_cast<qint64>(*recordsHeld)) : QJsonValue()}};
    return Append(archive, config, QStringLiteral("erase"), details, provenance,
                  [](const QSqlDatabase &database, int64_t loggerId, QJsonObject &held) {
                      // MAX over no rows is NULL, so a logger without history blocks takes the
                      // null branch below.
                      const QVariant newest = SqlValue(
                          database, QStringLiteral("SELECT MAX(last_time) FROM history_blocks WHERE logger_id = ?"),
                          {static_cast<qlonglong>(loggerId)});
                      held["newest_archived_sample"] =
                          newest.isNull() ? QJsonValue()
                                          : QJsonValue(QString::fromStdString(IsoTime(newest.toLongLong(), true)));
                  });
}

QString RecordConfigurationWrite(const Archive &archive, const LoggerConfigRecord &before,
                                 const LoggerConfigRecord &after, const Provenance &provenance) {
    // A write that changes none of the compared fields is still recorded, with {} as its details.
    return Append(archive, before, QStringLiteral("configuration"), ConfigurationChanges(before, after), provenance);
}
