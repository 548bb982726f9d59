// SPDX-License-Identifier: MIT
#include "platform/ProfileFile.h"

#include <errno.h>

#include <cstdio>
#include <mutex>
#include <set>
#include <span>

#include "files/AtomicFile.h"
#include "files/WholeFile.h"
#include "platform/PathBytes.h"

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeMark = "\xFF\xFE";

// The text of the file is handled in its own code units: bytes, or UTF-16 units for a UTF-16LE
// file. Only ASCII units have a meaning here; every other unit is carried along untouched.
template <typename Unit>
using View = std::basic_string_view<Unit>;
template <typename Unit>
using Text = std::basic_string<Unit>;

template <typename Unit>
bool IsBlank(Unit unit) {
    return unit == ' ' || unit == '\t' || unit == '\r' || unit == '\v' || unit == '\f';
}

template <typename Unit>
View<Unit> Trimmed(View<Unit> text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

template <typename Unit>
Unit FoldedAscii(Unit unit) {
    return unit >= 'A' && unit <= 'Z' ? static_cast<Unit>(unit - 'A' + 'a') : unit;
}

template <typename Unit>
bool SameName(View<Unit> a, View<Unit> b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (FoldedAscii(a[i]) != FoldedAscii(b[i])) return false;
    return true;
}

template <typename Unit>
Text<Unit> Encoded(const QString &text);
template <>
std::string Encoded<char>(const QString &text) {
    return text.toStdString();
}
template <>
std::u16string Encoded<char16_t>(const QString &text) {
    return text.toStdU16String();
}

QString Decoded(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }
QString Decoded(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// One line of the file. `raw` runs up to its "\n"; `text()` also leaves out a "\r" before it.
template <typename Unit>
struct Line {
    std::size_t begin = 0;
    View<Unit> raw;
    std::size_t next = 0;  // where the next line begins
    bool hasBreak = false;
    View<Unit> text() const { return !raw.empty() && raw.back() == '\r' ? raw.substr(0, raw.size() - 1) : raw; }
};

template <typename Unit>
Line<Unit> LineAt(View<Unit> body, std::size_t begin) {
    const std::size_t newline = body.find(Unit('\n'), begin);
    const bool hasBreak = newline != View<Unit>::npos;
    const std::size_t end = hasBreak ? newline : body.size();
    return {begin, body.substr(begin, end - begin), hasBreak ? end + 1 : end, hasBreak};
}

template <typename Unit>
std::optional<View<Unit>> SectionName(View<Unit> line) {
    View<Unit> text = Trimmed(line);
    if (text.empty() || text.front() != '[') return std::nullopt;
    text.remove_prefix(1);
    return Trimmed(text.substr(0, text.find(Unit(']'))));
}

// The value of a key line, when the line is the key's.
template <typename Unit>
std::optional<View<Unit>> ValueOf(View<Unit> line, View<Unit> key) {
    const std::size_t equals = line.find(Unit('='));
    if (equals == View<Unit>::npos || !SameName(Trimmed(line.substr(0, equals)), key)) return std::nullopt;
    return Trimmed(line.substr(equals + 1));
}

// Where a key is, or where it would go: after the last non-blank line of its section.
template <typename Unit>
struct Place {
    bool sectionFound = false;
    std::optional<Line<Unit>> keyLine;
    std::size_t insertAt = 0;
    bool insertNeedsBreak = false;  // the line before the insertion point ends the file unbroken
};

template <typename Unit>
Place<Unit> Find(View<Unit> body, View<Unit> section, View<Unit> key) {
    Place<Unit> place;
    for (std::size_t begin = 0; begin < body.size();) {
        const Line<Unit> line = LineAt(body, begin);
        begin = line.next;
        const std::optional<View<Unit>> name = SectionName(line.raw);
        if (!place.sectionFound) {
            place.sectionFound = name && SameName(*name, section);
        } else if (name) {
            break;
        } else if (ValueOf(line.raw, key)) {
            place.keyLine = line;
            break;
        } else if (Trimmed(line.raw).empty()) {
            continue;
        }
        if (place.sectionFound) {
            place.insertAt = line.next;
            place.insertNeedsBreak = !line.hasBreak;
        }
    }
    return place;
}

template <typename Unit>
Text<Unit> LineBreakOf(View<Unit> body) {
    static constexpr Unit kCrLf[] = {'\r', '\n'};
    const bool crlf = body.find(View<Unit>(kCrLf, 2)) != View<Unit>::npos || body.find(Unit('\n')) == View<Unit>::npos;
    return crlf ? Text<Unit>(kCrLf, 2) : Text<Unit>(1, Unit('\n'));
}

template <typename Unit>
std::optional<QString> Lookup(View<Unit> body, const QString &section, const QString &key) {
    const Text<Unit> sectionName = Encoded<Unit>(section);
    const Text<Unit> keyName = Encoded<Unit>(key);
    const Place<Unit> place = Find<Unit>(body, sectionName, keyName);
    if (!place.keyLine) return std::nullopt;
    return Decoded(*ValueOf<Unit>(place.keyLine->raw, keyName));
}

// `out` followed by the new body, or nothing when the body stays as it is.
template <typename Unit>
std::optional<Text<Unit>> Update(Text<Unit> out, View<Unit> body, const QString &section, const QString &key,
                                 const std::optional<QString> &value) {
    const Text<Unit> sectionName = Encoded<Unit>(section);
    const Text<Unit> keyName = Encoded<Unit>(key);
    const Place<Unit> place = Find<Unit>(body, sectionName, keyName);
    if (!value && !place.keyLine) return std::nullopt;

    const Text<Unit> lineBreak = LineBreakOf(body);
    const Text<Unit> keyLine = value ? keyName + Unit('=') + Encoded<Unit>(*value) : Text<Unit>();
    out.reserve(out.size() + body.size() + sectionName.size() + keyLine.size() + 3 * lineBreak.size() + 2);
    if (place.keyLine) {
        const Line<Unit> &line = *place.keyLine;
        out.append(body.substr(0, line.begin));
        if (value) {
            out.append(keyLine);
            out.append(body.substr(line.begin + line.text().size()));
        } else {
            out.append(body.substr(line.next));
        }
    } else if (place.sectionFound) {
        out.append(body.substr(0, place.insertAt));
        if (place.insertNeedsBreak) out.append(lineBreak);
        out.append(keyLine + lineBreak);
        out.append(body.substr(place.insertAt));
    } else {
        out.append(body);
        if (!body.empty() && body.back() != '\n') out.append(lineBreak);
        out.append(Unit('[') + sectionName + Unit(']') + lineBreak + keyLine + lineBreak);
    }
    return out;
}

bool IsUtf16Le(std::string_view content) { return content.starts_with(kUtf16LeMark) && content.size() % 2 == 0; }

std::u16string Utf16LeUnits(std::string_view bytes) {
    std::u16string units(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i)
        units[i] =
            static_cast<char16_t>(static_cast<uint8_t>(bytes[2 * i]) | static_cast<uint8_t>(bytes[2 * i + 1]) << 8);
    return units;
}

std::string Utf16LeBytes(std::string_view mark, std::u16string_view units) {
    std::string bytes(mark);
    bytes.resize(mark.size() + 2 * units.size());
    char *out = bytes.data() + mark.size();
    for (const char16_t unit : units) {
        *out++ = static_cast<char>(unit & 0xFF);
        *out++ = static_cast<char>(unit >> 8);
    }
    return bytes;
}

// The byte-order mark, kept out of the lines so the first line still reads as a section header.
std::string_view MarkOf(std::string_view content) {
    if (IsUtf16Le(content)) return kUtf16LeMark;
    return content.starts_with(kUtf8Mark) ? kUtf8Mark : std::string_view();
}

}  // namespace

std::optional<QString> ProfileLookup(std::string_view content, const QString &section, const QString &key) {
    const std::string_view body = content.substr(MarkOf(content).size());
    if (IsUtf16Le(content)) return Lookup<char16_t>(Utf16LeUnits(body), section, key);
    return Lookup<char>(body, section, key);
}

std::string ProfileUpdate(std::string_view content, const QString &section, const QString &key,
                          const std::optional<QString> &value) {
    // Built in place, each copy of the content freed as soon as it is used: a large file is held
    // at most three times over.
    const std::string_view mark = MarkOf(content);
    const std::string_view body = content.substr(mark.size());
    if (IsUtf16Le(content)) {
        std::optional<std::u16string> updated;
        {
            const std::u16string units = Utf16LeUnits(body);
            updated = Update<char16_t>({}, units, section, key, value);
        }
        return updated ? Utf16LeBytes(mark, *updated) : std::string(content);
    }
    std::optional<std::string> updated = Update<char>(std::string(mark), body, section, key, value);
    return updated ? std::move(*updated) : std::string(content);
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

// Setup.ini holds a few lines; a file far larger is not one to rewrite.
constexpr std::size_t kMaxProfileBytes = std::size_t{16} << 20;

struct FileContent {
    bool usable = false;  // missing, or a regular file that was read whole
    std::optional<std::string> bytes;
};

// A settings file that cannot be read is said once per program (its defaults are used and it is
// never rewritten), not taken silently for a missing one.
void ReportUnread(const std::string &path, const WholeFile &file) {
    static std::mutex reportedLock;
    static std::set<std::string> reported;
    const std::lock_guard lock(reportedLock);
    if (!reported.insert(path).second) return;
    const std::string why = file.outcome == WholeFile::Outcome::kTooLarge ? "larger than 16 MiB, not a settings file"
                                                                           : WholeFileProblem(file);
    std::fprintf(stderr, "%s: %s: not read (%s); the settings' defaults are used and it is left as it is\n",
                 program_invocation_short_name, path.c_str(), why.c_str());
}

FileContent ReadProfile(const std::string &path) {
    WholeFile file = ReadWholeFile(path, kMaxProfileBytes);
    if (file.outcome == WholeFile::Outcome::kMissing) return {true, std::nullopt};
    if (file.outcome != WholeFile::Outcome::kRead) {
        ReportUnread(path, file);
        return {};
    }
    return {true, std::move(file.bytes)};
}

}  // namespace

int GetPrivateProfileInt(const QString &section, const QString &key, int defaultValue, const QString &path) {
    const FileContent file = ReadProfile(PathToBytes(path));
    if (!file.bytes) return defaultValue;
    const std::optional<QString> value = ProfileLookup(*file.bytes, section, key);
    if (!value || value->isEmpty()) return defaultValue;
    return ProfileValueToInt(*value);
}

bool WritePrivateProfileString(const QString &section, const QString &key, const std::optional<QString> &value,
                               const QString &path) {
    const std::string nativePath = PathToBytes(path);
    const FileContent file = ReadProfile(nativePath);
    if (!file.usable) return false;
    const std::string_view before = file.bytes ? std::string_view(*file.bytes) : std::string_view();
    const std::string after = ProfileUpdate(before, section, key, value);
    if (after == before && (file.bytes || after.empty())) return true;  // unchanged, or nothing to create
    return WriteFileAtomically(nativePath, std::span(reinterpret_cast<const uint8_t *>(after.data()), after.size()));
}
