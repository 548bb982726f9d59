// SPDX-License-Identifier: MIT
#include "core/ConfigText.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// How many continuation bytes follow a UTF-8 lead byte; -1 when it cannot lead.
int ContinuationCount(unsigned char lead) {
    if (lead < 0x80) return 0;
    if ((lead & 0xE0) == 0xC0) return 1;
    if ((lead & 0xF0) == 0xE0) return 2;
    if ((lead & 0xF8) == 0xF0) return 3;
    return -1;
}

// UTF-8 to UTF-16; nullopt on a malformed or overlong sequence, a surrogate or a value past U+10FFFF.
std::optional<std::u16string> Utf8ToUtf16(std::string_view text) {
    std::u16string units;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const int extra = ContinuationCount(lead);
        // A lead that needs two more bytes with only two bytes left in all is refused (2 <= 2), so
        // the reads at i + k below stay inside the text.
        if (extra < 0 || text.size() - i <= static_cast<std::size_t>(extra)) return std::nullopt;
        // The shifted mask keeps the lead's payload bits: 0x1F, 0x0F or 0x07 for one, two or three
        // continuation bytes.
        char32_t code = extra == 0 ? lead : lead & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return std::nullopt;
            code = code << 6 | (next & 0x3F);
        }
        // Indexed by `extra`: the smallest code that needs that many continuation bytes. C0 80
        // decodes to 0, below 0x80, and is refused as overlong.
        constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
        if (code < kSmallest[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return std::nullopt;
        if (code >= 0x10000) {
            // U+1F600 less 0x10000 is 0xF600; its upper bits 0x3D give 0xD83D and its low ten bits
            // 0x200 give 0xDE00.
            units.push_back(static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF)));
        } else {
            units.push_back(static_cast<char16_t>(code));
        }
        i += static_cast<std::size_t>(extra) + 1;
    }
    return units;
}

// Picks the shortest form, so U+00E9 becomes C3 A9, but checks nothing: the caller must have
// joined or replaced surrogates first, as DescriptionText does.
void AppendUtf8(std::string &out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | code >> 6);
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | code >> 12);
        out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | code >> 18);
        out += static_cast<char>(0x80 | (code >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

std::string DescriptionText(const LoggerConfigRecord &config) {
    std::vector<char16_t> units;
    // The count is tested before the unit is read, because a description that fills the field has
    // no zero after it.
    for (int i = 0; i < kDescriptionUnits && config.description[i] != 0; ++i)
        units.push_back(static_cast<char16_t>(config.description[i]));
    std::string text;
    for (std::size_t i = 0; i < units.size(); ++i) {
        if (IsHighSurrogate(units[i]) && i + 1 < units.size() && IsLowSurrogate(units[i + 1])) {
            AppendUtf8(text, 0x10000 + ((char32_t{units[i]} - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            // The low half was used up with the high one; without this step it would come round
            // again as a lone surrogate.
            ++i;
        } else if (IsHighSurrogate(units[i]) || IsLowSurrogate(units[i])) {
            AppendUtf8(text, 0xFFFD);  // a lone surrogate has no UTF-8 form
        } else {
            // Control characters would break the one-line-per-field status.
            AppendUtf8(text, units[i] < 0x20 || units[i] == 0x7F ? u'?' : units[i]);
        }
    }
    return text;
}

bool SetDescriptionText(LoggerConfigRecord &config, std::string_view utf8) {
    const auto units = Utf8ToUtf16(utf8);
    // The limit counts UTF-16 units, so a character past U+FFFF takes two of them. Refusing before
    // the first write leaves the old description intact.
    if (!units || units->size() > static_cast<std::size_t>(kDescriptionUnits)) return false;
    // Clearing the whole field first keeps the tail of a longer old description from showing after
    // a shorter new one.
    std::fill(std::begin(config.description), std::end(config.description), uint16_t{0});
    std::copy(units->begin(), units->end(), config.description);
    return true;
}

bool HasDescriptionMarker(const LoggerConfigRecord &config) {
    return config.descriptionMarker[0] == u'Y' && config.descriptionMarker[1] == u'T';
}

void SetDescriptionMarker(LoggerConfigRecord &config, bool present) {
    config.descriptionMarker[0] = present ? u'Y' : 0;
    config.descriptionMarker[1] = present ? u'T' : 0;
}

std::string ModelText(const LoggerConfigRecord &config) {
    // A five-character code such as "QM471" fills the field and leaves no terminator, hence the
    // bounded length.
    const std::size_t length = strnlen(config.modelCode, sizeof config.modelCode);
    return std::string(config.modelCode, length);
}

bool SetModelText(LoggerConfigRecord &config, std::string_view text) {
    if (text.size() > sizeof config.modelCode) return false;
    // Bytes from 0x80 up fail whether char is signed (negative, below the space) or unsigned
    // (above the tilde).
    if (!std::all_of(text.begin(), text.end(), [](char c) { return c >= ' ' && c <= '~'; })) return false;
    std::memset(config.modelCode, 0, sizeof config.modelCode);
    std::memcpy(config.modelCode, text.data(), text.size());
    return true;
}
