// SPDX-License-Identifier: MIT
// An SQLite archive of one logger whose description is markup, holding samples inside and outside
// its limits, and the site over it.
#pragma once

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <memory>
#include <vector>

#include "archive/Archive.h"
#include "archive/ArchiveDownload.h"
#include "datafile/DataFileFixture.h"
#include "web/ArchiveSite.h"

// 2026-06-01 10:00:00 UTC, a Monday.
constexpr uint32_t k1000 = 1780308000;
// Every character an HTML or SVG page must escape, and one XML cannot carry.
inline const char16_t kMarkupDescription[] = u"<b>&\"O'N\x1b\"</b>";

// Within FixtureHeader's limits (21-25 °C, 45-55 %RH) and outside them.
constexpr LoggerSample kInside{23, 50, 0};
constexpr LoggerSample kHot{29.3f, 50, kTemperatureAlarmFlag};
constexpr LoggerSample kCold{17.7f, 50, kTemperatureAlarmFlag};
constexpr LoggerSample kDamp{23, 67.3f, kHumidityAlarmFlag};

// Two segments a day apart: the first (10:00 on 1 June, every 10 min) with two hot samples, a cold
// and a damp one; the second (10:00 on 2 June) with one damp sample.
inline std::vector<FixtureSegment> MarkedSegments() {
    return {{k1000, 600, {kInside, kHot, kInside, kCold, kInside, kDamp, kHot, kInside}},
            {k1000 + 86400, 600, {kInside, kInside, kDamp, kInside}}};
}

class SiteTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_folder.isValid());
        m_location.path = m_folder.filePath(QStringLiteral("archive.sqlite"));
        {
            const OpenedArchive opened = OpenArchive(m_location);
            ASSERT_TRUE(opened.archive) << opened.problem.toStdString();
            SegmentHeader header = FixtureHeader();
            header.description = {};
            for (std::size_t i = 0; i + 1 < std::size(kMarkupDescription); ++i)
                header.description[i] = kMarkupDescription[i];
            const std::vector<uint8_t> file = FixtureFile(MarkedSegments(), header);
            DownloadToArchive download;
            download.kind = DownloadKind::kImport;
            download.fileBytes = file;
            download.fileName = QStringLiteral("/data/<fridge>.dat");
            download.provenance = {k1000 + 2 * 86400, QStringLiteral("o'neil"), QStringLiteral("pc<1>")};
            const ArchivedDownload archived = ArchiveDownload(*opened.archive, download);
            ASSERT_TRUE(archived.problem.isEmpty()) << archived.problem.toStdString();
        }
        m_site = std::make_unique<ArchiveSite>(m_location, m_folder.filePath(QStringLiteral("program/")).toStdString());
        ASSERT_EQ(m_site->Open(), QString());
        m_site->SetClock([] { return int64_t{k1000} + 5 * 86400; });
    }

    WebResponse Get(const QByteArray &path, const QByteArray &query = {}, const QByteArray &language = "en") {
        return m_site->Answer("GET", path, query, language);
    }

    QTemporaryDir m_folder;
    ArchiveLocation m_location;
    std::unique_ptr<ArchiveSite> m_site;
};
