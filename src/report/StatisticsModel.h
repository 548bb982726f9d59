// SPDX-License-Identifier: MIT
// The statistics panel: one row per figure, one column for each source shown, whole (a lone
// source's headed "Whole file" or "Whole history"), then one per segment of the source chosen.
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
    // With several sources the columns are headed by their names; a lone `history` from the archive
    // is headed as one rather than as a file. The segments shown are the first source's.
    void SetContent(std::vector<ChartSource> sources, bool history = false);
    void ShowSegmentsOf(std::size_t source);
    void SetUnits(const DisplayUnits &units);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Column k < the number of sources is source k whole, then segment s of the source chosen; each
    // is worked out once.
    const QList<StatisticsLine> &Lines(int column) const;

private:
    const Statistics &StatisticsOf(int column) const;
    void Reset();

    std::size_t FirstSegmentColumn() const { return m_sources.size(); }

    std::vector<ChartSource> m_sources;
    std::size_t m_segmentsOf = 0;
    bool m_history = false;
    DisplayUnits m_units;
    mutable std::vector<std::unique_ptr<Statistics>> m_statistics;
    mutable std::vector<QList<StatisticsLine>> m_lines;
};
