// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "device/IntervalTable.h"
#include "logger/IntervalText.h"

namespace {

// Checks the conversion between interval texts and seconds in both directions. ParseInterval is
// tried on accepted and refused texts, where an empty optional stands for a refusal, and is then
// paired with FormatInterval over the fixed table and over other values.
TEST(ParseInterval, TakesTheListsFormsAndPlainSecondsWithinOneSecondToOneDay) {
    struct Case {
        const char16_t *text;
        std::optional<uint32_t> seconds;
    };
    // The upper limit holds after the unit is applied: 1440min is 1440 * 60 = 86400 and passes,
    // while 1441min gives 86460 and is refused.
    const Case cases[] = {
        {u"15min", 900},      {u"90sec", 90},       {u"3hours", 10800},  {u"1hour", 3600},
        {u"2heures", 7200},   {u"1heure", 3600},    {u"45", 45},         {u" 10 MIN ", 600},
        {u"3hour", 10800},    {u"1", 1},            {u"86400", 86400},   {u"24hours", 86400},
        {u"1440min", 86400},  {u"007sec", 7},
        // refused
        {u"", {}},            {u"0", {}},           {u"0min", {}},       {u"86401", {}},
        {u"25hours", {}},     {u"1441min", {}},     {u"-5", {}},         {u"+5", {}},
        {u"1.5min", {}},      {u"15 minutes", {}},  {u"min", {}},        {u"15m", {}},
        {u"5sec5", {}},       {u"9999999999", {}},  {u"4294967296", {}}, {u"\u0661\u0662", {}},  // Arabic digits
    };
    for (const Case &c : cases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(ParseInterval(text), c.seconds) << text.toStdString();
    }
}

TEST(ParseInterval, EveryEntryOfTheListReadsAsItsTableValue) {
    const char16_t *entries[] = {u"5sec", u"10sec", u"30sec", u"1min", u"5min", u"10min", u"30min", u"1hour", u"2hours"};
    // The loop runs by the table's size, so a new table value needs its text at the same position
    // in entries.
    for (std::size_t i = 0; i < intervalTable.size(); ++i) {
        EXPECT_EQ(ParseInterval(QString::fromUtf16(entries[i])), intervalTable[i]);
        EXPECT_EQ(FormatInterval(intervalTable[i]), QString::fromUtf16(entries[i]));
    }
}

TEST(FormatInterval, ReadsBackAsTheSameInterval) {
    // Only the value has to survive the round trip, including 3660, which is no whole number of
    // hours; the text in between is not checked.
    for (uint32_t seconds : {1u, 59u, 61u, 90u, 900u, 3660u, 10800u, 86400u})
        EXPECT_EQ(ParseInterval(FormatInterval(seconds)), seconds) << seconds;
}

}  // namespace
