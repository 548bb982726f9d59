#include "ProfileFile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>

namespace {

struct Line {
    QString raw;   // as in the file, without its line break
    QString text;  // trimmed, for matching
};

QList<Line> SplitLines(const QString &content) {
    QList<Line> lines;
    if (content.isEmpty()) return lines;
    QStringList parts = content.split(QLatin1Char('\n'));
    if (parts.last().isEmpty()) parts.removeLast();  // the break after the last line
    for (QString &part : parts) {
        if (part.endsWith(QLatin1Char('\r'))) part.chop(1);
        lines.append({part, part.trimmed()});
    }
    return lines;
}

bool IsSectionHeader(const Line &line) { return line.text.startsWith(QLatin1Char('[')); }

QString SectionName(const Line &line) {
    QString name = line.text.mid(1);
    const qsizetype close = name.indexOf(QLatin1Char(']'));
    if (close >= 0) name.truncate(close);
    return name.trimmed();
}

bool IsKey(const Line &line, const QString &key) {
    const qsizetype equals = line.raw.indexOf(QLatin1Char('='));
    return equals >= 0 && line.raw.left(equals).trimmed().compare(key, Qt::CaseInsensitive) == 0;
}

QString ValueOf(const Line &line) { return line.raw.mid(line.raw.indexOf(QLatin1Char('=')) + 1).trimmed(); }

// Index of the section's header line, or -1; `end` receives the index just past the section.
qsizetype FindSection(const QList<Line> &lines, const QString &section, qsizetype &end) {
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!IsSectionHeader(lines[i]) || SectionName(lines[i]).compare(section, Qt::CaseInsensitive) != 0)
            continue;
        end = i + 1;
        while (end < lines.size() && !IsSectionHeader(lines[end])) ++end;
        return i;
    }
    end = -1;
    return -1;
}

qsizetype FindKey(const QList<Line> &lines, qsizetype begin, qsizetype end, const QString &key) {
    for (qsizetype i = begin; i < end; ++i)
        if (IsKey(lines[i], key)) return i;
    return -1;
}

}  // namespace

std::optional<QString> ProfileLookup(const QString &content, const QString &section, const QString &key) {
    const QList<Line> lines = SplitLines(content);
    qsizetype end = -1;
    const qsizetype header = FindSection(lines, section, end);
    if (header < 0) return std::nullopt;
    const qsizetype at = FindKey(lines, header + 1, end, key);
    if (at < 0) return std::nullopt;
    return ValueOf(lines[at]);
}

QString ProfileUpdate(const QString &content, const QString &section, const QString &key,
                      const std::optional<QString> &value) {
    QList<Line> lines = SplitLines(content);
    const QString lineBreak = content.contains(QLatin1String("\r\n")) || !content.contains(QLatin1Char('\n'))
                                  ? QStringLiteral("\r\n")
                                  : QStringLiteral("\n");
    const QString keyLine = value ? key + QLatin1Char('=') + *value : QString();

    qsizetype end = -1;
    const qsizetype header = FindSection(lines, section, end);
    if (header < 0) {
        if (!value) return content;
        lines.append({QLatin1Char('[') + section + QLatin1Char(']'), {}});
        lines.append({keyLine, {}});
    } else {
        const qsizetype at = FindKey(lines, header + 1, end, key);
        if (at >= 0) {
            if (value)
                lines[at].raw = keyLine;
            else
                lines.removeAt(at);
        } else {
            if (!value) return content;
            qsizetype insertAt = end;  // after the section's last non-blank line
            while (insertAt > header + 1 && lines[insertAt - 1].text.isEmpty()) --insertAt;
            lines.insert(insertAt, {keyLine, {}});
        }
    }
    QString out;
    for (const Line &line : lines) out += line.raw + lineBreak;
    return out;
}

int ProfileValueToInt(const QString &value) {
    qsizetype i = 0;
    while (i < value.size() && value[i].isSpace()) ++i;
    bool negative = false;
    if (i < value.size() && (value[i] == QLatin1Char('-') || value[i] == QLatin1Char('+'))) {
        negative = value[i] == QLatin1Char('-');
        ++i;
    }
    uint32_t magnitude = 0;  // wraps like the 32-bit conversion it stands for
    for (; i < value.size() && value[i] >= QLatin1Char('0') && value[i] <= QLatin1Char('9'); ++i)
        magnitude = magnitude * 10u + static_cast<uint32_t>(value[i].unicode() - u'0');
    return static_cast<int>(negative ? 0u - magnitude : magnitude);
}

namespace {
QString ReadWholeFile(const QString &path, bool &exists) {
    QFile file(path);
    exists = file.open(QIODevice::ReadOnly);
    return exists ? QString::fromUtf8(file.readAll()) : QString();
}
}  // namespace

int GetPrivateProfileInt(const QString &section, const QString &key, int defaultValue, const QString &path) {
    bool exists = false;
    const std::optional<QString> value = ProfileLookup(ReadWholeFile(path, exists), section, key);
    if (!value || value->isEmpty()) return defaultValue;
    return ProfileValueToInt(*value);
}

bool WritePrivateProfileString(const QString &section, const QString &key, const std::optional<QString> &value,
                               const QString &path) {
    bool exists = false;
    const QString before = ReadWholeFile(path, exists);
    const QString after = ProfileUpdate(before, section, key, value);
    if (exists && after == before) return true;
    if (!exists && after.isEmpty()) return true;  // removing from a file that is not there
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.write(after.toUtf8());
    return file.commit();
}
