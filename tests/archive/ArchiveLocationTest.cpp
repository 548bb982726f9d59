// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "archive/ArchiveLocation.h"

namespace {

TEST(ArchiveLocation, ReadsBothEnginesAndWritesThemBackWithoutThePassword) {
    struct Case {
        const char *text;
        ArchiveEngine engine;
        const char *path, *host, *database, *user, *password;
        std::optional<int> port;
        const char *written;
    };
    const Case cases[] = {
        {"sqlite:/home/ann/.local/share/qm471/archive.sqlite", ArchiveEngine::kSqlite,
         "/home/ann/.local/share/qm471/archive.sqlite", "", "", "", "", std::nullopt,
         "sqlite:/home/ann/.local/share/qm471/archive.sqlite"},
        {"sqlite:relative dir/a:b.sqlite", ArchiveEngine::kSqlite, "relative dir/a:b.sqlite", "", "", "", "",
         std::nullopt, "sqlite:relative dir/a:b.sqlite"},
        {"postgresql://lab:s%40cret@db.example.org:5433/cold_chain", ArchiveEngine::kPostgresql, "", "db.example.org",
         "cold_chain", "lab", "s@cret", 5433, "postgresql://lab@db.example.org:5433/cold_chain"},
        {"postgres://archive-host/qm471", ArchiveEngine::kPostgresql, "", "archive-host", "qm471", "", "", std::nullopt,
         "postgresql://archive-host/qm471"},
        {"postgresql:///qm471?host=/run/postgresql", ArchiveEngine::kPostgresql, "", "/run/postgresql", "qm471", "", "",
         std::nullopt, "postgresql:///qm471?host=%2Frun%2Fpostgresql"},
        {"postgresql://qm471@/archive?host=%2Ftmp%2Fserver", ArchiveEngine::kPostgresql, "", "/tmp/server", "archive",
         "qm471", "", std::nullopt, "postgresql://qm471@/archive?host=%2Ftmp%2Fserver"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const auto location = ParseArchiveLocation(QString::fromUtf8(c.text));
        ASSERT_TRUE(location);
        EXPECT_EQ(location->engine, c.engine);
        EXPECT_EQ(location->path, c.path);
        EXPECT_EQ(location->host, c.host);
        EXPECT_EQ(location->database, c.database);
        EXPECT_EQ(location->user, c.user);
        EXPECT_EQ(location->password, c.password);
        EXPECT_EQ(location->port, c.port);
        EXPECT_EQ(ArchiveLocationText(*location), c.written);
        EXPECT_EQ(ParseArchiveLocation(ArchiveLocationText(*location))->host, location->host);
    }
}

TEST(ArchiveLocation, RefusesWhatIsNeitherEngine) {
    for (const char *text : {"", "sqlite:", "/home/ann/archive.sqlite", "mysql://host/db", "postgresql://host",
                             "postgresql://host/", "postgresql://host/a/b", "postgresql://host/db?sslmode=require"}) {
        EXPECT_FALSE(ParseArchiveLocation(QString::fromUtf8(text))) << text;
    }
}

}  // namespace
