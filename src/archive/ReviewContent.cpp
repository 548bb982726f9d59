// SPDX-License-Identifier: MIT
#include "archive/ReviewContent.h"

#include <array>
#include <span>

#include "datafile/IsoTime.h"

namespace {

// Writes the bytes that a review's signature hashes, and translates between excursion kinds and
// the limit names that comments store, both ways through one table. ReviewContent uses nothing but
// its arguments, so equal input gives equal bytes. A change to any byte it writes changes the
// SHA-256 that stored signatures are compared with.
constexpr std::size_t kLimitsAt = segment_header::kHighTemperatureLimitCAt;
constexpr std::size_t kLimitsSize = segment_header::kSegmentIndexAt - kLimitsAt;

// Comments store these names and are matched by them, so renaming one would part existing comments
// from their excursions.
const std::array<std::pair<ExcursionKind, const char *>, 4> kLimitNames{{
    {ExcursionKind::kAboveHighTemperature, "high-temperature"},
    {ExcursionKind::kBelowLowTemperature, "low-temperature"},
    {ExcursionKind::kAboveHighHumidity, "high-humidity"},
    {ExcursionKind::kBelowLowHumidity, "low-humidity"},
}};

QByteArray Time(int64_t time) { return QByteArray::fromStdString(IsoTime(time, true)); }

QByteArray Hex(std::span<const uint8_t> bytes) {
    return QByteArray(reinterpret_cast<const char *>(bytes.data()), static_cast<qsizetype>(bytes.size())).toHex();
}

// A text that may hold line feeds of its own, kept apart by its length.
void AddText(QByteArray &out, const char *name, const QString &text) {
    // The length counts encoded bytes, not characters: a reason of "é" is written under "reason
    // 2".
    const QByteArray bytes = text.toUtf8();
    out += name + (' ' + QByteArray::number(bytes.size())) + '\n' + bytes + '\n';
}

}  // namespace

ExcursionKey KeyOf(const Excursion &excursion) {
    for (const auto &[kind, name] : kLimitNames)
        if (kind == excursion.kind) return {QString::fromLatin1(name), excursion.firstTime};
    // A kind outside the table gives an empty limit and time 0.
    return {};
}

std::optional<ExcursionKind> ExcursionLimitNamed(const QString &limit) {
    for (const auto &[kind, name] : kLimitNames)
        if (limit == QLatin1String(name)) return kind;
    return std::nullopt;
}

QByteArray ReviewContent(const ReviewSubject &subject, const DataFileContent &samples,
                         const std::vector<ReviewComment> &comments) {
    QByteArray out = "qm471 review 1\nlogger " + QByteArray::number(subject.loggerId) + '\n';
    if (subject.downloadId)
        out += "download " + QByteArray::number(*subject.downloadId) + '\n';
    else
        out += "period " + Time(subject.from) + ' ' + Time(subject.to) + '\n';
    out += "samples " + QByteArray::number(static_cast<qulonglong>(samples.samples.size())) + '\n';
    // One sample line takes 46 bytes: 20 for the time, a space, 24 hex digits for 12 bytes and the
    // line feed.
    out.reserve(out.size() + static_cast<qsizetype>(samples.samples.size()) * 46);
    QByteArray limits;
    for (const DataSegment &segment : samples.segments) {
        std::array<uint8_t, kSegmentHeaderSize> header{};
        WriteSegmentHeader(header, segment.header);
        const QByteArray these = Hex(std::span(header).subspan(kLimitsAt, kLimitsSize));
        // It starts empty, so the first segment writes its limits; a later segment writes them
        // only when they differ from the segment just before.
        if (these != limits) out += "limits " + these + '\n';
        limits = these;
        for (std::size_t k = 0; k < segment.SampleCount(); ++k) {
            std::array<uint8_t, kSampleSize> bytes{};
            EncodeLoggerSample(bytes, samples.samples[segment.firstSample + k]);
            out += Time(segment.TimeOf(k)) + ' ' + Hex(bytes) + '\n';
        }
    }
    out += "comments " + QByteArray::number(static_cast<qulonglong>(comments.size())) + '\n';
    // The comments keep the order they come in, so the caller must pass them by row.
    for (const ReviewComment &comment : comments) {
        out += "comment " + QByteArray::number(comment.row) + ' ' + comment.provenance.osUser.toUtf8() + ' ' +
               Time(comment.provenance.time) + ' ' + comment.excursion.limit.toLatin1() + ' ' +
               Time(comment.excursion.start) + '\n';
        AddText(out, "reason", comment.reason);
        AddText(out, "action", comment.action);
    }
    return out;
}
