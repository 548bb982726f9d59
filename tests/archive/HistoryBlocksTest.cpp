// SPDX-License-Identifier: MIT
// The packed form of a history block: what goes in comes out, and bytes that are not a block are
// refused rather than read as samples.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "archive/HistoryBlocks.h"
#include "archive/SqlStatements.h"
#include "support/CaseName.h"

namespace {

constexpr int64_t kStart = 1797235200;

// Three runs: download 4 from its sample 10, a sample of download 9, then download 4 again after
// a skipped index; a NaN, an infinity and a late time among them.
std::vector<HistoryRow> Rows() {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    return {
        {kStart, {4.5f, 40, 0}, 4, 10},
        {kStart + 60, {nan, 41, 2}, 4, 11},
        {kStart + 120, {std::numeric_limits<float>::infinity(), nan, 1}, 4, 12},
        {kStart + 150, {-3.25f, 99.5f, 0xffffffffu}, 9, 0},
        {kStart + 180, {5, 42, 3}, 4, 14},
        {kStart + int64_t{std::numeric_limits<uint32_t>::max()}, {6, 43, 0}, 4, 15},
    };
}

bool SameBits(const HistoryRow &a, const HistoryRow &b) {
    return a.time == b.time &&
           std::bit_cast<uint32_t>(a.values.temperatureC) == std::bit_cast<uint32_t>(b.values.temperatureC) &&
           std::bit_cast<uint32_t>(a.values.humidity) == std::bit_cast<uint32_t>(b.values.humidity) &&
           a.values.flags == b.values.flags && a.downloadId == b.downloadId && a.sourceIndex == b.sourceIndex;
}

TEST(HistoryBlocks, GiveBackEveryRowBitForBitWithItsSource) {
    const std::vector<HistoryRow> rows = Rows();
    const QByteArray block = EncodeHistoryBlock(rows);
    EXPECT_EQ(block.size(), 16 + 3 * 16 + 6 * 16);
    const std::vector<HistoryRow> back = DecodeHistoryBlock(block);
    ASSERT_EQ(back.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_TRUE(SameBits(back[i], rows[i])) << "row " << i;
}

struct Damage {
    const char *name;
    std::function<void(QByteArray &)> edit;
};

const Damage kDamages[] = {
    {"cut short", [](QByteArray &b) { b.chop(1); }},
    {"a head only", [](QByteArray &b) { b.truncate(16); }},
    {"no head", [](QByteArray &b) { b.truncate(7); }},
    {"one row more than it holds", [](QByteArray &b) { b[12] = static_cast<char>(b[12] + 1); }},
    {"no runs", [](QByteArray &b) { b[8] = 0; }},
    {"a first run after the first row", [](QByteArray &b) { b[16] = 1; }},
    {"runs out of order", [](QByteArray &b) { b[16 + 2 * 16] = 2; }},
    {"a time before the one above it", [](QByteArray &b) { b[16 + 3 * 16 + 2 * 16] = 0; }},
};

class DamagedHistoryBlock : public testing::TestWithParam<Damage> {};

TEST_P(DamagedHistoryBlock, IsRefused) {
    QByteArray block = EncodeHistoryBlock(Rows());
    GetParam().edit(block);
    EXPECT_THROW(DecodeHistoryBlock(block), ArchiveFailure);
}

INSTANTIATE_TEST_SUITE_P(Edits, DamagedHistoryBlock, testing::ValuesIn(kDamages),
                         [](const auto &info) { return CaseName(info.param.name); });

}  // namespace
