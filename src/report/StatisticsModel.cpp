#include "StatisticsModel.h"

#include "ReportTexts.h"

void StatisticsModel::SetContent(std::shared_ptr<const DataFileContent> content) {
    beginResetModel();
    m_content = std::move(content);
    m_statistics.clear();
    m_statistics.resize(m_content ? m_content->segments.size() + 1 : 0);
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
    return parent.isValid() || !m_content ? 0 : static_cast<int>(Lines(0).size());
}

int StatisticsModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_statistics.size());
}

const QList<StatisticsLine> &StatisticsModel::Lines(int column) const {
    const std::size_t at = static_cast<std::size_t>(column);
    if (!m_statistics[at])
        m_statistics[at] =
            std::make_unique<Statistics>(at == 0 ? FileStatistics(*m_content) : SegmentStatistics(*m_content, at - 1));
    if (m_lines[at].isEmpty()) m_lines[at] = StatisticsLines(*m_statistics[at], m_units);
    return m_lines[at];
}

QVariant StatisticsModel::data(const QModelIndex &index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid()) return {};
    return Lines(index.column()).at(index.row()).value;
}

QVariant StatisticsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || !m_content) return {};
    if (orientation == Qt::Vertical) return Lines(0).at(section).label;
    return section == 0 ? Text(ReportText::kWholeFile) : Text(ReportText::kSegmentNumber).arg(section - 1);
}
