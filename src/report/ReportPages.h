// SPDX-License-Identifier: MIT
// The report laid out as blocks flowing down the pages of a paint device: a block that does not fit
// in what is left of a page starts the next one. The pages are painted only once all are known, so
// each can say "Page N of M".
#pragma once

#include <QPagedPaintDevice>
#include <QPainter>
#include <functional>
#include <vector>

class ReportPages {
public:
    using Painting = std::function<void(QPainter &, const QRectF &)>;
    // Paints the footer of page `page` (from 1) of `pages` into `area`.
    using Footer = std::function<void(QPainter &, const QRectF &area, int page, int pages)>;

    // `footerHeight` is kept free at the bottom of every page.
    ReportPages(QPagedPaintDevice &device, double footerHeight);

    double Width() const { return m_width; }
    QPagedPaintDevice &Device() const { return m_device; }

    // A block `height` high. One that keeps with the next (a heading) moves to a new page with it.
    void Add(double height, Painting paint, bool keepWithNext = false);
    // A block painted again at the top of every page the blocks after it run onto, up to
    // EndRepeat: a table's header.
    void BeginRepeat(double height, Painting paint);
    void EndRepeat();

    // Lays the blocks out, then paints every page with its footer. The number of pages.
    int Paint(QPainter &painter, const Footer &footer);

private:
    struct Block {
        double height;
        Painting paint;
        bool keepWithNext;
        int repeat;  // the block painted first when this one opens a page, or -1
    };
    struct Placed {
        int block;
        double y;
    };

    std::vector<std::vector<Placed>> LayOut() const;

    QPagedPaintDevice &m_device;
    double m_width;
    double m_bodyHeight;
    double m_footerHeight;
    std::vector<Block> m_blocks;
    int m_repeat = -1;
};
