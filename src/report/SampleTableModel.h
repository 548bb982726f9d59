// SPDX-License-Identifier: MIT
// Every sample of the file as a table row: time, segment, temperature, humidity, alarm. Rows are
// made when the view asks for them, so a full memory scrolls as smoothly as a few samples.
#pragma once

#include <QAbstractTableModel>
#include <memory>

#include "datafile/DataFileReader.h"
#include "report/ValueText.h"

class SampleTableModel : public QAbstractTableModel {
public:
    enum Column { kTime, kSegment, kTemperature, kHumidity, kAlarm, kColumnCount };

    void SetContent(std::shared_ptr<const DataFileContent> content);
    void SetUnits(const DisplayUnits &units);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The segment of a sample, by its place in the file.
    std::size_t SegmentOf(std::size_t sample) const;

private:
    std::shared_ptr<const DataFileContent> m_content;
    DisplayUnits m_units;
};
