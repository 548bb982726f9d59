// SPDX-License-Identifier: MIT
#include "platform/PathBytes.h"

namespace {

// Converts between path bytes and QString by copying valid UTF-8 in whole runs and handling each
// stray byte singly. PathFromBytes asks Utf8SequenceLength where a run breaks, and PathToBytes
// finds the same places again with IsEscapedByte. The round trip holds because UTF-8 encoded
// surrogates count as invalid, so a lone U+DC80..U+DCFF in a decoded path can only stand for an
// escaped byte.
constexpr char16_t kEscapeBase = 0xDC00;  // a byte b >= 0x80 that is not UTF-8 becomes U+DC00 + b

// The length of the well-formed UTF-8 sequence at `at`, or 0 when there is none.
std::size_t Utf8SequenceLength(std::string_view bytes, std::size_t at) {
    const auto lead = static_cast<unsigned char>(bytes[at]);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    // C0 and C1 could only begin overlong forms, and F5 upward would pass U+10FFFF, so none of
    // them counts as a lead byte.
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4;
    if (length == 0 || at + length > bytes.size()) return 0;
    // Keeps the payload bits of the lead: for length 3 the mask is 0x7F >> 3 = 0x0F, so E2 82 AC
    // starts at 2 and ends as 0x20AC.
    char32_t code = lead & (0x7Fu >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(bytes[at + i]);
        if ((next & 0xC0) != 0x80) return 0;
        code = code << 6 | (next & 0x3Fu);
    }
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    return overlong || surrogate || code > 0x10FFFF ? 0 : length;
}

bool IsEscapedByte(char16_t unit) { return unit >= kEscapeBase + 0x80 && unit <= kEscapeBase + 0xFF; }

}  // namespace

QString PathFromBytes(std::string_view bytes) {
    QString path;
    std::size_t runStart = 0;
    const auto flushRun = [&](std::size_t end) {
        path += QString::fromUtf8(bytes.data() + runStart, static_cast<qsizetype>(end - runStart));
    };
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t length = Utf8SequenceLength(bytes, at);
        if (length > 0) {
            at += length;
            continue;
        }
        flushRun(at);
        // A lone byte 0xE9 becomes U+DCE9.
        path += QChar(static_cast<char16_t>(kEscapeBase + static_cast<unsigned char>(bytes[at])));
        runStart = ++at;
    }
    flushRun(bytes.size());
    return path;
}

std::string PathToBytes(const QString &path) {
    std::string bytes;
    qsizetype runStart = 0;
    const auto flushRun = [&](qsizetype end) {
        bytes += QStringView(path).sliced(runStart, end - runStart).toUtf8().toStdString();
    };
    for (qsizetype i = 0; i < path.size(); ++i) {
        const char16_t unit = path[i].unicode();
        // U+1F480 is the pair D83D DC80, whose second unit alone would pass for the escaped byte
        // 0x80.
        if (QChar::isHighSurrogate(unit) && i + 1 < path.size() && QChar::isLowSurrogate(path[i + 1].unicode())) {
            ++i;  // a character beyond the 16-bit range, not an escaped byte
            continue;
        }
        if (!IsEscapedByte(unit)) continue;
        flushRun(i);
        bytes += static_cast<char>(unit - kEscapeBase);
        runStart = i + 1;
    }
    flushRun(path.size());
    return bytes;
}
