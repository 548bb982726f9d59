// SPDX-License-Identifier: MIT
#include "report/StatisticsModel.h"

#include "report/ReportTexts.h"

// Presents statistics as a table with one column per source, followed by one per segment of the
// chosen source. Figures are worked out on demand: data() asks Lines() for a column's text, which
// asks StatisticsOf() for its numbers, and each keeps its result. Reset() sizes both caches to the
// columns, so it must run whenever the sources or the chosen source change.
void StatisticsModel::SetContent(std::vector<ChartSource> sources, bool history) {
    beginResetModel();
    m_sources = std::move(sources);
    m_history = history;
    // Set before Reset(), which indexes the new sources with it.
    m_segmentsOf = 0;
    Reset();
    endResetModel();
}

void StatisticsModel::ShowSegmentsOf(std::size_t source) {
    // The range check keeps m_segmentsOf a valid index for Reset() and the headers.
    if (source == m_segmentsOf || source >= m_sources.size()) return;
    beginResetModel();
    m_segmentsOf = source;
    Reset();
    endResetModel();
}

void StatisticsModel::Reset() {
    m_statistics.clear();
    // Two sources, the chosen one with three segments, make five columns. The clear() before it
    // matters, since resize() alone would keep old figures.
    m_statistics.resize(m_sources.empty() ? 0 : m_sources.size() + m_sources[m_segmentsOf].content->segments.size());
    m_lines.clear();
    m_lines.resize(m_statistics.size());
}

void StatisticsModel::SetUnits(const DisplayUnits &units) {
    beginResetModel();
    m_units = units;
    // Only the text depends on the units; an emptied list makes Lines() build it again from the
    // kept statistics.
    for (QList<StatisticsLine> &lines : m_lines) lines.clear();
    endResetModel();
}

int StatisticsModel::rowCount(const QModelIndex &parent) const {
    // The labels alone: counting rows must not work out the statistics before they are shown.
    static const qsizetype lines = StatisticsLines(Statistics{}, {}).size();
    return parent.isValid() || m_sources.empty() ? 0 : static_cast<int>(lines);
}

int StatisticsModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_statistics.size());
}

const Statistics &StatisticsModel::StatisticsOf(int column) const {
    const std::size_t at = static_cast<std::size_t>(column);
    // With two sources, column 3 is the chosen source's segment at index 1.
    if (!m_statistics[at])
        m_statistics[at] = std::make_unique<Statistics>(
            at < FirstSegmentColumn() ? FileStatistics(*m_sources[at].content)
                                      : SegmentStatistics(*m_sources[m_segmentsOf].content, at - FirstSegmentColumn()));
    return *m_statistics[at];
}

const QList<StatisticsLine> &StatisticsModel::Lines(int column) const {
    const std::size_t at = static_cast<std::size_t>(column);
    // Empty means not built yet, which works because StatisticsLines never returns an empty list.
    if (m_lines[at].isEmpty()) m_lines[at] = StatisticsLines(StatisticsOf(column), m_units);
    return m_lines[at];
}

QVariant StatisticsModel::data(const QModelIndex &index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid()) return {};
    return Lines(index.column()).at(index.row()).value;
}

QVariant StatisticsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || m_sources.empty()) return {};
    // Labels come from empty statistics, so drawing the row headers works out no column.
    if (orientation == Qt::Vertical) return StatisticsLines(Statistics{}, m_units).at(section).label;
    const std::size_t at = static_cast<std::size_t>(section);
    // With one source the segments start at column 1, so the section is already the segment's
    // number counted from one.
    if (m_sources.size() == 1)
        return section > 0 ? Text(ReportText::kSegmentNumber).arg(section)
               : m_history ? Text(ReportText::kWholeHistory)
                           : Text(ReportText::kWholeFile);
    if (at < FirstSegmentColumn()) return m_sources[at].name;
    return Text(ReportText::kSeriesOfSource)
        .arg(m_sources[m_segmentsOf].name, Text(ReportText::kSegmentNumber).arg(at - FirstSegmentColumn() + 1));
}
