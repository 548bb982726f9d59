// SPDX-License-Identifier: MIT
// The statistics panel: one row per figure, one column for the whole file and one per segment.
// A segment's figures are worked out when its column is first shown, so a file of thousands of
// segments opens as fast as a file of one.
#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <memory>
#include <vector>

#include "datafile/DataFileReader.h"
#include "report/StatisticsText.h"

class StatisticsModel : public QAbstractTableModel {
public:
    void SetContent(std::shared_ptr<const DataFileContent> content);
    void SetUnits(const DisplayUnits &units);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Column 0 is the whole file, column s + 1 segment s; each is worked out once per file.
    const QList<StatisticsLine> &Lines(int column) const;

private:
    const Statistics &StatisticsOf(int column) const;

    std::shared_ptr<const DataFileContent> m_content;
    DisplayUnits m_units;
    mutable std::vector<std::unique_ptr<Statistics>> m_statistics;
    mutable std::vector<QList<StatisticsLine>> m_lines;
};
