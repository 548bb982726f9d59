// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "archive/AuditTrail.h"

namespace {

AuditEntry SampleEntry() {
    AuditEntry entry;
    entry.seq = 7;
    entry.provenance = {1797235200, QStringLiteral("ann"), QStringLiteral("lab-pc")};
    entry.action = QStringLiteral("download");
    entry.loggerId = 2;
    entry.downloadId = 5;
    entry.details = QStringLiteral(R"({"sha256":"ab"})");
    return entry;
}

// The hash of a row as the trail's header describes it, worked out apart from the program: an
// archive written today must still verify after any later change to the code.
TEST(AuditTrail, HashesARowAsDocumented) {
    const QString previous = QString(64, u'a');
    EXPECT_EQ(AuditRowHash(previous, SampleEntry()),
              "0926641e0005559257a1728361f6926b696071a9a7c438054dfd7e87ba820875");
    AuditEntry noLogger = SampleEntry();
    noLogger.loggerId.reset();
    EXPECT_EQ(AuditRowHash(previous, noLogger), "e8a7259b04808186ed96c59f1eeb8002cd0464fdecf1fe0a5d733ba1f540841b");
}

// Any change to a row, also one that moves text from one field to the next or makes a number
// null, gives another hash; and so does another hash before it.
TEST(AuditTrail, EveryFieldAndThePreviousHashAreCoveredByTheRowsHash) {
    const QString previous = QString(64, u'a');
    const std::function<void(AuditEntry &)> changes[] = {
        [](AuditEntry &e) { e.seq = 8; },
        [](AuditEntry &e) { e.provenance.time += 1; },
        [](AuditEntry &e) { e.provenance.osUser = "bob"; },
        [](AuditEntry &e) { e.provenance.host = "lab-pc2"; },
        [](AuditEntry &e) { e.action = "import"; },
        [](AuditEntry &e) { e.loggerId = 3; },
        [](AuditEntry &e) { e.loggerId.reset(); },
        [](AuditEntry &e) { e.downloadId = 6; },
        [](AuditEntry &e) { e.downloadId.reset(); },
        [](AuditEntry &e) { e.details = R"({"sha256":"ac"})"; },
        // The same characters in the same order, split between two fields differently.
        [](AuditEntry &e) {
            e.provenance.osUser = "annl";
            e.provenance.host = "ab-pc";
        },
        [](AuditEntry &e) { e.provenance.host = ""; },
    };
    std::set<QString> hashes{AuditRowHash(previous, SampleEntry()), AuditRowHash(QString(64, u'b'), SampleEntry())};
    for (const auto &change : changes) {
        AuditEntry entry = SampleEntry();
        change(entry);
        hashes.insert(AuditRowHash(previous, entry));
    }
    EXPECT_EQ(hashes.size(), std::size(changes) + 2);
    // A row is hashed alone: its own stored hashes are not part of it.
    AuditEntry stored = SampleEntry();
    stored.previousHash = previous;
    stored.hash = AuditRowHash(previous, stored);
    EXPECT_EQ(AuditRowHash(previous, stored), AuditRowHash(previous, SampleEntry()));
}

}  // namespace
