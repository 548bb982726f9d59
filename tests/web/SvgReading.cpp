// SPDX-License-Identifier: MIT
#include "SvgReading.h"

#include <QRegularExpression>
#include <QXmlStreamReader>

// Walks the first svg element in a page once and gathers ticks and marks by the class of the
// innermost open g element. A group whose class names an axis selects the tick list, and the tick
// groups after it fill that list. Without both svg tags only an error comes back; malformed XML
// also sets the error but keeps what was read before it.
SvgChartRead ReadSvgChart(const QString &page) {
    SvgChartRead read;
    const qsizetype start = page.indexOf(QStringLiteral("<svg"));
    const qsizetype end = page.indexOf(QStringLiteral("</svg>"));
    if (start < 0 || end < 0) {
        read.error = QStringLiteral("no svg element");
        return read;
    }
    // The 6 is the length of the closing tag: start 100 and end 500 cut out 406 characters.
    QXmlStreamReader xml(page.mid(start, end + 6 - start));
    QStringList groups;  // the classes of the open <g> elements
    std::vector<SvgTick> *ticks = nullptr;
    static const QRegularExpression translate(QStringLiteral("translate\\(([-0-9.]+) ([-0-9.]+)\\)"));
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement() && xml.name() == u"g") groups.removeLast();
        if (!xml.isStartElement()) continue;
        const QXmlStreamAttributes a = xml.attributes();
        if (xml.name() == u"g") {
            const QString kind = a.value(QStringLiteral("class")).toString();
            groups << kind;
            if (kind == u"time-ticks") ticks = &read.timeTicks;
            if (kind == u"temperature-ticks") ticks = &read.temperatureTicks;
            if (kind == u"humidity-ticks") ticks = &read.humidityTicks;
            // The entry must exist before the tick's line and text arrive, since they write to
            // back().
            if (kind == u"tick" && ticks) ticks->push_back({});
            continue;
        }
        const QString group = groups.isEmpty() ? QString() : groups.back();
        if (group == u"tick" && xml.name() == u"line") {
            // A vertical line has equal x ends, so its place is x; otherwise y1 counts.
            const bool vertical = a.value(QStringLiteral("x1")) == a.value(QStringLiteral("x2"));
            ticks->back().at = a.value(vertical ? QStringLiteral("x1") : QStringLiteral("y1")).toDouble();
        } else if (group == u"tick" && xml.name() == u"text" && ticks != &read.timeTicks) {
            const QString text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            ticks->back().label = QStringList{text};
        } else if (group == u"tick" && xml.name() == u"tspan") {
            ticks->back().label << xml.readElementText();
        } else if (group == u"temperature-marks" && xml.name() == u"circle") {
            read.temperatureMarks.emplace_back(a.value(QStringLiteral("cx")).toDouble(),
                                               a.value(QStringLiteral("cy")).toDouble());
        } else if (group == u"humidity-marks" && xml.name() == u"path") {
            // "translate(12.5 40)" gives (12.5, 40); without a match both captures are empty and
            // convert to 0.
            const QRegularExpressionMatch place = translate.match(a.value(QStringLiteral("transform")));
            read.humidityMarks.emplace_back(place.captured(1).toDouble(), place.captured(2).toDouble());
        }
    }
    if (xml.hasError()) read.error = xml.errorString();
    return read;
}
