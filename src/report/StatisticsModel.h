// SPDX-License-Identifier: MIT
// The statistics panel: one row per figure, one column for the whole file, one for each overlay's
// whole file or history, and one per segment of the file.
// A segment's figures are worked out when its column is first shown, so a file of thousands of
// segments opens as fast as a file of one.
#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <memory>
#include <vector>

#include "datafile/DataFileReader.h"
#include "report/ChartSource.h"
#include "report/StatisticsText.h"

class StatisticsModel : public QAbstractTableModel {
public:
    // With overlays, the columns are headed by the sources' names; a `history` from the archive is
    // headed as one rather than as a file.
    void SetContent(std::shared_ptr<const DataFileContent> content, const QString &name = {},
                    std::vector<ChartSource> overlays = {}, bool history = false);
    void SetUnits(const DisplayUnits &units);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Column 0 is the whole file, column k + 1 overlay k, then segment s after the overlays; each is
    // worked out once per file.
    const QList<StatisticsLine> &Lines(int column) const;

private:
    const Statistics &StatisticsOf(int column) const;

    std::size_t FirstSegmentColumn() const { return m_overlays.size() + 1; }

    std::shared_ptr<const DataFileContent> m_content;
    QString m_name;
    std::vector<ChartSource> m_overlays;
    bool m_history = false;
    DisplayUnits m_units;
    mutable std::vector<std::unique_ptr<Statistics>> m_statistics;
    mutable std::vector<QList<StatisticsLine>> m_lines;
};
