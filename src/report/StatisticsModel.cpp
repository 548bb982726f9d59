// SPDX-License-Identifier: MIT
#include "report/StatisticsModel.h"

#include "report/ReportTexts.h"

void StatisticsModel::SetContent(std::shared_ptr<const DataFileContent> content, const QString &name,
                                 std::vector<ChartSource> overlays, bool history) {
    beginResetModel();
    m_content = std::move(content);
    m_name = name;
    m_history = history;
    m_overlays = m_content ? std::move(overlays) : std::vector<ChartSource>();
    m_statistics.clear();
    m_statistics.resize(m_content ? m_content->segments.size() + FirstSegmentColumn() : 0);
    m_lines.clear();
    m_lines.resize(m_statistics.size());
    endResetModel();
}

void StatisticsModel::SetUnits(const DisplayUnits &units) {
    beginResetModel();
    m_units = units;
    for (QList<StatisticsLine> &lines : m_lines) lines.clear();
    endResetModel();
}

int StatisticsModel::rowCount(const QModelIndex &parent) const {
    // The labels alone: counting rows must not work out the statistics before they are shown.
    static const qsizetype lines = StatisticsLines(Statistics{}, {}).size();
    return parent.isValid() || !m_content ? 0 : static_cast<int>(lines);
}

int StatisticsModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_statistics.size());
}

const Statistics &StatisticsModel::StatisticsOf(int column) const {
    const std::size_t at = static_cast<std::size_t>(column);
    if (!m_statistics[at])
        m_statistics[at] = std::make_unique<Statistics>(at == 0 ? FileStatistics(*m_content)
                                                        : at < FirstSegmentColumn()
                                                            ? FileStatistics(*m_overlays[at - 1].content)
                                                            : SegmentStatistics(*m_content, at - FirstSegmentColumn()));
    return *m_statistics[at];
}

const QList<StatisticsLine> &StatisticsModel::Lines(int column) const {
    const std::size_t at = static_cast<std::size_t>(column);
    if (m_lines[at].isEmpty()) m_lines[at] = StatisticsLines(StatisticsOf(column), m_units);
    return m_lines[at];
}

QVariant StatisticsModel::data(const QModelIndex &index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid()) return {};
    return Lines(index.column()).at(index.row()).value;
}

QVariant StatisticsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || !m_content) return {};
    if (orientation == Qt::Vertical) return StatisticsLines(Statistics{}, m_units).at(section).label;
    const std::size_t at = static_cast<std::size_t>(section);
    if (m_overlays.empty())
        return section > 0 ? Text(ReportText::kSegmentNumber).arg(section)
               : m_history ? Text(ReportText::kWholeHistory)
                           : Text(ReportText::kWholeFile);
    if (at == 0) return m_name;
    if (at < FirstSegmentColumn()) return m_overlays[at - 1].name;
    return Text(ReportText::kSeriesOfSource)
        .arg(m_name, Text(ReportText::kSegmentNumber).arg(at - FirstSegmentColumn() + 1));
}
