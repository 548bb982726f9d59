// SPDX-License-Identifier: MIT
// What a review signature signs, byte for byte as the manual defines it, so that anyone can rebuild
// it from the archive without this program.
#include <gtest/gtest.h>

#include <QStringList>

#include "archive/ReviewContent.h"
#include "datafile/DataFileFixture.h"
#include "support/CaseName.h"

namespace {

// Checks that ReviewContent turns a subject, a parsed data file and its comments into one exact
// text, and that an excursion's key names the limit crossed. Each text case builds a data file
// segment by segment, parses it with ReadDataFile and compares the result with a literal. A
// review's SHA-256 is taken over this text, so a change to the format that alters an expected
// string also stops signatures already archived from matching.
constexpr uint32_t kStart = 1797235200;  // 2026-12-14 08:00:00 UTC

struct ContentCase {
    const char *name;
    ReviewSubject subject;
    std::vector<FixtureSegment> segments;
    // Indexed by segment number in the test body, so it needs at least as many entries as
    // segments.
    std::vector<float> highLimits;  // each segment's high temperature limit, °C
    std::vector<ReviewComment> comments;
    const char *expected;
};

// Hex values are low byte first: 0000c841 is the float 25 (0x41C80000), 0000a841 is 21, and
// 37000000 is the integer 55. A sample line holds temperature, humidity and flags. The number
// after "reason" or "action" counts UTF-8 bytes, not characters: "fermée" has 6 characters but 7
// bytes. That length also tells a reader where a reason holding a line feed ends.
const ContentCase kCases[] = {
    {"a history with a comment whose reason is not ASCII and holds a line feed",
     {1, std::nullopt, kStart, kStart + 60},
     {{kStart, 60, {{23.0f, 50.0f, 0}, {27.0f, 50.0f, 1}}}},
     {25},
     {{4, {kStart + 3600, QStringLiteral("ann"), QStringLiteral("bench")},
       {QStringLiteral("high-temperature"), kStart + 60}, QStringLiteral("porte ouverte, été\n2"),
       QStringLiteral("fermée")}},
     "qm471 review 1\nlogger 1\nperiod 2026-12-14T08:00:00Z 2026-12-14T08:01:00Z\nsamples 2\n"
     "limits 0000c8410000a841370000002d00000001000000\n"
     "2026-12-14T08:00:00Z 0000b8410000484200000000\n2026-12-14T08:01:00Z 0000d8410000484201000000\n"
     "comments 1\ncomment 4 ann 2026-12-14T09:00:00Z high-temperature 2026-12-14T08:01:00Z\n"
     "reason 22\nporte ouverte, été\n2\naction 7\nfermée\n"},
    // The limits are written again only where they change: not at a second segment of the same
    // limits, at a third of others.
    {"a file whose limits change",
     {2, 9, 0, 0},
     {{kStart, 60, {{23.0f, 50.0f, 0}}}, {kStart + 120, 60, {{23.0f, 50.0f, 0}}}, {kStart + 300, 60, {{27.0f, 50.0f, 1}}}},
     {25, 25, 30},
     {},
     "qm471 review 1\nlogger 2\ndownload 9\nsamples 3\n"
     "limits 0000c8410000a841370000002d00000001000000\n"
     "2026-12-14T08:00:00Z 0000b8410000484200000000\n2026-12-14T08:02:00Z 0000b8410000484200000000\n"
     "limits 0000f0410000a841370000002d00000001000000\n"
     "2026-12-14T08:05:00Z 0000d8410000484201000000\ncomments 0\n"},
};

class ReviewContentIs : public testing::TestWithParam<ContentCase> {};

TEST_P(ReviewContentIs, TheDocumentedText) {
    const ContentCase &c = GetParam();
    std::vector<uint8_t> file(kDataFileHeader.begin(), kDataFileHeader.end());
    for (std::size_t i = 0; i < c.segments.size(); ++i) {
        SegmentHeader header = FixtureHeader();
        // Overrides one limit and keeps the fixture's others, so 25, 25, 30 gives two "limits"
        // lines for three segments.
        header.highTemperatureLimitC = c.highLimits[i];
        AppendSegment(file, c.segments[i], static_cast<uint32_t>(i), header);
    }
    const DataFileContent content = ReadDataFile(file);
    // Stops here on a file that does not parse, since comparing its text would only hide the
    // cause.
    ASSERT_EQ(content.problem, ReadProblem::kNone);
    EXPECT_EQ(ReviewContent(c.subject, content, c.comments).toStdString(), std::string(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, ReviewContentIs, testing::ValuesIn(kCases),
                         [](const auto &info) { return CaseName(info.param.name); });

TEST(ExcursionKeys, NameTheLimitCrossedAndReadBack) {
    // The second sample is above both high limits and the third below both low ones, so two
    // samples give four excursions.
    const DataFileContent content = ReadDataFile(FixtureFile({{kStart, 60,
        {{23.0f, 50.0f, 0}, {27.0f, 56.0f, 3}, {20.0f, 44.0f, 3}, {23.0f, 50.0f, 0}}}}));
    QStringList names;
    for (const Excursion &excursion : FindExcursions(content)) {
        const ExcursionKey key = KeyOf(excursion);
        names << QStringLiteral("%1@%2").arg(key.limit).arg(key.start - kStart);
        // The name must lead back to the same kind, because comments store the limit by name.
        EXPECT_EQ(ExcursionLimitNamed(key.limit), excursion.kind);
    }
    EXPECT_EQ(names.join(u' ').toStdString(),
              "high-temperature@60 high-humidity@60 low-temperature@120 low-humidity@120");
    // Part of a name does not match; the result is empty, not the nearest limit.
    EXPECT_EQ(ExcursionLimitNamed(QStringLiteral("high")), std::nullopt);
}

}  // namespace
