// SPDX-License-Identifier: MIT
// The library status in the C form the wine bridge hands over: every kind and its details come back
// as they went, a text too long for its field is cut and still ended, and a kind this program does
// not know (a bridge of another version) is said as a bridge it cannot use.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "device/BridgeStatusCopy.h"

namespace {

LibraryStatus ThroughTheBridge(const LibraryStatus &status) {
    logger_abi::BridgeStatus record;
    std::memset(&record, 'x', sizeof record);  // what the caller's buffer held before
    ToBridgeStatus(status, record);
    return FromBridgeStatus(record, "/usr/lib/qm471/libRH_Temp_wine.so");
}

TEST(BridgeStatus, EveryKindComesBackWithItsDetails) {
    for (int32_t kind = 0; kind <= kLastLibraryProblem; ++kind) {
        LibraryStatus status(static_cast<LibraryProblem>(kind), "/home/ann/qm471-dll/RH_Temp.dll", "Windows error 126",
                             0xC0000005 + kind, "/run/user/1000/qm471/wine.log");
        status.operation = "LoggerReadRecords";
        EXPECT_EQ(ThroughTheBridge(status), status) << LibraryProblemName(status.problem);
    }
    EXPECT_TRUE(ThroughTheBridge({}).Usable());
}

TEST(BridgeStatus, ATextLongerThanItsFieldIsCut) {
    LibraryStatus status(LibraryProblem::kCannotLoad, "/" + std::string(5000, 'a'), std::string(600, 'b'));
    const LibraryStatus back = ThroughTheBridge(status);
    EXPECT_EQ(back.file, status.file.substr(0, sizeof logger_abi::BridgeStatus::file - 1));
    EXPECT_EQ(back.detail, status.detail.substr(0, sizeof logger_abi::BridgeStatus::detail - 1));
}

TEST(BridgeStatus, AKindThisProgramDoesNotKnowIsABridgeItCannotUse) {
    for (const int32_t number : {kLastLibraryProblem + 1, -1}) {
        logger_abi::BridgeStatus record{};
        record.problem = number;
        const LibraryStatus status = FromBridgeStatus(record, "/usr/lib/qm471/libRH_Temp_wine.so");
        EXPECT_EQ(status.problem, LibraryProblem::kBridgeUnusable);
        EXPECT_EQ(status.file, "/usr/lib/qm471/libRH_Temp_wine.so");
        EXPECT_NE(status.detail.find(std::to_string(number)), std::string::npos) << status.detail;
    }
}

}  // namespace
