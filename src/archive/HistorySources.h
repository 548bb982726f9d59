// SPDX-License-Identifier: MIT
// The segment headers of the files a logger's history was archived from, to find the one each of
// its samples came from.
#pragma once

#include <QSqlDatabase>
#include <cstdint>
#include <map>
#include <vector>

#include "datafile/SegmentHeader.h"

class HistorySources {
public:
    // Reads the headers of every download whose samples this logger's history holds (a logger
    // linked into it included); throws ArchiveFailure.
    HistorySources(const QSqlDatabase &database, int64_t loggerId);
    HistorySources(const HistorySources &) = delete;
    HistorySources &operator=(const HistorySources &) = delete;

    // The segment of download `downloadId`'s file that holds its sample `sourceIndex`: its header,
    // and the indexes in the file of its first sample and of the one after its last. Throws
    // ArchiveFailure when there is none. A history's samples mostly come one segment after
    // another, so the last one found is tried first.
    struct Found {
        const SegmentHeader *header = nullptr;
        int64_t first = 0;
        int64_t end = 0;
    };
    Found Find(int64_t downloadId, int64_t sourceIndex);
    const SegmentHeader &Header(int64_t downloadId, int64_t sourceIndex) {
        return *Find(downloadId, sourceIndex).header;
    }

private:
    struct Segment {
        int64_t firstSample = 0;
        SegmentHeader header;
    };

    static std::map<int64_t, std::vector<Segment>> ReadSegments(const QSqlDatabase &database, int64_t loggerId);

    const std::map<int64_t, std::vector<Segment>> m_segments;  // by download, in file order
    Found m_last;
    int64_t m_lastDownload = 0;
};
