// SPDX-License-Identifier: MIT
#include "report/SampleTableModel.h"

#include <algorithm>

#include "datafile/LoggerSample.h"
#include "report/ReportTexts.h"

// Serves one table row per sample, building each cell's text on request from the shared content
// and the display units. SetContent swaps the content inside a model reset because the number of
// rows may change, while SetUnits keeps the rows and only announces new texts. For a cell, data()
// first finds the owning segment through SegmentOf, then takes the time from that segment and the
// readings from the sample.
void SampleTableModel::SetContent(std::shared_ptr<const DataFileContent> content) {
    beginResetModel();
    m_content = std::move(content);
    endResetModel();
}

void SampleTableModel::SetUnits(const DisplayUnits &units) {
    m_units = units;
    // Without rows the last index would be row -1, so the cells are announced only when there are
    // some.
    if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, kColumnCount - 1));
    emit headerDataChanged(Qt::Horizontal, kTemperature, kTemperature);
}

// The table is flat: a valid parent is a cell, and cells have no children.
int SampleTableModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() || !m_content ? 0 : static_cast<int>(m_content->samples.size());
}

int SampleTableModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : kColumnCount; }

std::size_t SampleTableModel::SegmentOf(std::size_t sample) const {
    const auto &segments = m_content->segments;
    // Finds the first segment that starts after the sample; the one before it is the owner. With
    // segments starting at 0, 100 and 250, sample 100 gives index 2, so the result is 1. The
    // segments must be sorted by firstSample and the first must start no later than the sample, or
    // the subtraction wraps below zero.
    const auto after =
        std::upper_bound(segments.begin(), segments.end(), sample,
                         [](std::size_t s, const DataSegment &segment) { return s < segment.firstSample; });
    return static_cast<std::size_t>(after - segments.begin()) - 1;
}

QVariant SampleTableModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || !m_content) return {};
    if (role == Qt::TextAlignmentRole)
        return index.column() == kTime || index.column() == kAlarm ? QVariant()
                                                                   : QVariant(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole) return {};
    const std::size_t row = static_cast<std::size_t>(index.row());
    const std::size_t segment = SegmentOf(row);
    const DataSegment &owner = m_content->segments[segment];
    const LoggerSample &sample = m_content->samples[row];
    switch (index.column()) {
        case kTime:
            // The time is asked for by the place within the segment: sample 130 of a segment
            // starting at 100 is its number 30.
            return TimeText(owner.TimeOf(row - owner.firstSample), m_units);
        case kSegment:
            return QString::number(segment + 1);
        case kTemperature:
            // A reading that fails the validity check leaves its cell empty rather than showing a
            // number.
            return IsValidTemperature(sample.temperatureC) ? TemperatureText(sample.temperatureC, m_units) : QString();
        case kHumidity:
            return IsValidHumidity(sample.humidity) ? HumidityText(sample.humidity) : QString();
        case kAlarm: {
            const bool temperature = sample.flags & kTemperatureAlarmFlag;
            const bool humidity = sample.flags & kHumidityAlarmFlag;
            if (temperature && humidity) return Text(ReportText::kBothAlarms);
            if (temperature) return Text(ReportText::kTemperature);
            if (humidity) return Text(ReportText::kHumidity);
            return QString();
        }
    }
    return {};
}

QVariant SampleTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Vertical) return section + 1;
    switch (section) {
        case kTime:
            return Text(ReportText::kTimeAxis).arg(m_units.utc ? Text(ReportText::kUtc) : Text(ReportText::kLocalTime));
        case kSegment:
            return Text(ReportText::kSegment);
        case kTemperature:
            return Text(ReportText::kTemperatureAxis).arg(TemperatureUnitText(m_units));
        case kHumidity:
            return Text(ReportText::kHumidityAxis);
        case kAlarm:
            return Text(ReportText::kAlarm);
    }
    return {};
}
