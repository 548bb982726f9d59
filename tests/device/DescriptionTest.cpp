// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "logger/Description.h"

namespace {

// Checks how a text is stored in a LoggerConfigRecord and how it is read back for display. Each
// row starts from a record filled with one non-zero byte, so a unit left unwritten or read too far
// shows up in the comparison. The expected and the prepared texts both go through Padded, which
// gives them the field's full length.
std::vector<uint16_t> Units(const LoggerConfigRecord &config) {
    return {std::begin(config.description), std::end(config.description)};
}

// The resize pads or cuts to 18 units: "Lab 3" gains 13 zeros.
std::vector<uint16_t> Padded(std::u16string text) {
    text.resize(18, u'\0');
    return {text.begin(), text.end()};
}

LoggerConfigRecord Filled(uint8_t byte) {
    LoggerConfigRecord config;
    // Every byte is set, any padding included, so two records filled alike can be compared with
    // memcmp.
    std::memset(&config, byte, sizeof config);
    return config;
}

TEST(StoreDescription, SetsMarkerAndAtMost18UnitsOverwritingOnlyTheFirst40Bytes) {
    const struct {
        QString text;
        std::vector<uint16_t> stored;
    } cases[] = {
        {QString(), Padded(u"")},
        {QStringLiteral("Lab 3"), Padded(u"Lab 3")},
        {QStringLiteral("Cellar \u20AC\u00E9"), Padded(u"Cellar \u20AC\u00E9")},
        {QStringLiteral("Greenhouse north 2"), Padded(u"Greenhouse north 2")},  // 18: no terminator
        {QStringLiteral("abcdefghijklmnopqrstuvwxyz"), Padded(u"abcdefghijklmnopqr")},
        // A character of two units that the cut would split is left out whole.
        {QString::fromUtf16(u"abcdefghijklmnopq\U0001F600"), Padded(u"abcdefghijklmnopq")},
        {QString::fromUtf16(u"abcdefghijklmnop\U0001F600z"), Padded(u"abcdefghijklmnop\U0001F600")},
    };
    // With 17 letters before a two-unit character, units 18 and 19 would hold its halves, so only
    // the letters stay. With 16 letters the pair fills units 17 and 18, and just the "z" is
    // dropped.
    for (const auto &c : cases) {
        LoggerConfigRecord config = Filled(0xA5);
        StoreDescription(config, c.text);
        EXPECT_EQ(config.descriptionMarker[0], u'Y');
        EXPECT_EQ(config.descriptionMarker[1], u'T');
        EXPECT_EQ(Units(config), c.stored) << c.text.toStdString();
        const LoggerConfigRecord untouched = Filled(0xA5);
        // The two marker units and 18 text units take 4 + 36 = 40 bytes; from there on the record
        // must still hold its fill.
        EXPECT_EQ(std::memcmp(reinterpret_cast<const uint8_t *>(&config) + 40,
                              reinterpret_cast<const uint8_t *>(&untouched) + 40, sizeof config - 40),
                  0);
    }
}

TEST(ShownDescription, NeedsTheMarkerAndStopsAtZeroOr18Units) {
    const struct {
        uint16_t marker[2];
        std::u16string units;  // then zero units
        std::u16string shown;
    } cases[] = {
        {{u'Y', u'T'}, u"Lab 3", u"Lab 3"},
        {{u'Y', u'T'}, u"", u""},
        {{u'Y', u'T'}, u"Greenhouse north 2", u"Greenhouse north 2"},
        {{u'Y', u'T'}, std::u16string(u"ab\0cd", 5), u"ab"},
        {{u'y', u't'}, u"Lab 3", u""},
        {{u'T', u'Y'}, u"Lab 3", u""},
        {{0, 0}, u"Lab 3", u""},
    };
    for (const auto &c : cases) {
        LoggerConfigRecord config = Filled(0x41);  // the clock after an 18-unit text is not part of it
        config.descriptionMarker[0] = c.marker[0];
        config.descriptionMarker[1] = c.marker[1];
        // An 18-unit text leaves no zero in the field, so the field's length alone must end it.
        const std::vector<uint16_t> units = Padded(c.units);
        std::copy(units.begin(), units.end(), config.description);
        EXPECT_EQ(ShownDescription(config), QString::fromStdU16String(c.shown)) << QString::fromStdU16String(c.units).toStdString();
    }
}

}  // namespace
