// SPDX-License-Identifier: MIT
#include "report/ReportPages.h"

// Collects blocks in the order they are added, shares them out over pages in LayOut, and only then
// paints them in Paint. Blocks refer to one another by index, which stays valid while the vector
// grows. All heights are in the device's own units, as the width and body height come from the
// device.
ReportPages::ReportPages(QPagedPaintDevice &device, double footerHeight)
    : m_device(device),
      m_width(device.width()),
      m_bodyHeight(device.height() - footerHeight),
      m_footerHeight(footerHeight) {}

void ReportPages::Add(double height, Painting paint, bool keepWithNext) {
    m_blocks.push_back({height, std::move(paint), keepWithNext, m_repeat});
}

void ReportPages::BeginRepeat(double height, Painting paint) {
    // The header itself carries -1: when it opens a page it must not be painted twice. Blocks
    // added after it take its index from m_repeat.
    m_blocks.push_back({height, std::move(paint), true, -1});
    m_repeat = static_cast<int>(m_blocks.size()) - 1;
}

void ReportPages::EndRepeat() { m_repeat = -1; }

std::vector<std::vector<ReportPages::Placed>> ReportPages::LayOut() const {
    std::vector<std::vector<Placed>> pages(1);
    double y = 0;
    for (int i = 0; i < static_cast<int>(m_blocks.size()); ++i) {
        // A heading and a table's header take along the block after them (the first row).
        double needed = m_blocks[i].height;
        // Follows the chain up to the first block that does not keep with the next. A heading of
        // 40, a table header of 20 and a row of 15 need 75 together, so with 60 left the heading
        // moves too.
        for (int j = i; j + 1 < static_cast<int>(m_blocks.size()) && m_blocks[j].keepWithNext; ++j)
            needed += m_blocks[j + 1].height;
        // Without y > 0, a block taller than the body would leave an empty page before it.
        if (y > 0 && y + needed > m_bodyHeight) {
            pages.emplace_back();
            y = 0;
            const int repeat = m_blocks[i].repeat;
            if (repeat >= 0) {
                pages.back().push_back({repeat, y});
                y += m_blocks[repeat].height;
            }
        }
        pages.back().push_back({i, y});
        y += m_blocks[i].height;
    }
    return pages;
}

int ReportPages::Paint(QPainter &painter, const Footer &footer) {
    const std::vector<std::vector<Placed>> pages = LayOut();
    const int count = static_cast<int>(pages.size());
    for (int p = 0; p < count; ++p) {
        // The device starts on its first page, so a new one is asked for only from the second on.
        if (p > 0) m_device.newPage();
        for (const Placed &placed : pages[p]) {
            const Block &block = m_blocks[placed.block];
            painter.save();
            block.paint(painter, QRectF(0, placed.y, m_width, block.height));
            painter.restore();
        }
        footer(painter, QRectF(0, m_bodyHeight, m_width, m_footerHeight), p + 1, count);
    }
    return count;
}
