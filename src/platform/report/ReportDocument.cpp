/*
 * Turns laid-out pages into painter calls, or into plain strings for searching. Positions and line
 * breaks are already fixed in the items; what is filled in here is the page number and count,
 * known once every page exists. Painting a range goes page by page through paintPage, which scales
 * layout units to the device and draws the items in stored order, so later ones cover earlier
 * ones.
 */
#include "platform/report/ReportDocument.h"

#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>

namespace orb::report {
namespace {

QString pageText(const DrawItem &item, int page, int count)
{
    // Works on a copy, so the stored markers serve every repaint: "Página %1 de %2" on page 2 of 5
    // reads "Página 2 de 5".
    QString t = item.text;
    t.replace(QLatin1String("%1"), QString::number(page));
    t.replace(QLatin1String("%2"), QString::number(count));
    return t;
}

} // namespace

QPageLayout Document::pageLayout() const
{
    // No margins here, because item positions are measured from the paper's corner and already
    // include the report's own.
    return QPageLayout(QPageSize(QPageSize::A4), orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

QStringList Document::pageTexts(int index) const
{
    QStringList out;
    for (const DrawItem &item : pages.at(std::size_t(index)).items) {
        if (item.kind == DrawItem::Kind::Text)
            out << item.text;
        else if (item.kind == DrawItem::Kind::PageText)
            out << pageText(item, index + 1, pageCount());
        else if (item.kind == DrawItem::Kind::RichText)
            out << item.doc->toPlainText();
    }
    return out;
}

void Document::paintPage(QPainter &painter, int index) const
{
    // The index is 0-based, and at throws when it is out of range.
    const Page &page = pages.at(std::size_t(index));
    painter.save();
    const double dpiX = painter.device()->logicalDpiX();
    const double dpiY = painter.device()->logicalDpiY();
    // An inch is 2540 units, so at 300 dpi the factor is 300/2540 and an A4 width of 21000 units
    // covers about 2480 dots.
    painter.scale(dpiX / (25.4 * kUnitsPerMm), dpiY / (25.4 * kUnitsPerMm));
    painter.setRenderHint(QPainter::Antialiasing, true);

    // Font and pen are remembered to skip needless painter changes. A branch that alters the pen
    // must clear currentPen, or the next text could keep the wrong one.
    int currentFont = -1;
    QColor currentPen;
    for (const DrawItem &item : page.items) {
        switch (item.kind) {
        case DrawItem::Kind::Text:
        case DrawItem::Kind::PageText: {
            if (item.fill.isValid())
                painter.fillRect(item.rect, item.fill);
            if (item.font != currentFont) {
                painter.setFont(fonts[std::size_t(item.font)]);
                currentFont = item.font;
            }
            if (item.color != currentPen || painter.pen().style() != Qt::SolidLine) {
                painter.setPen(item.color);
                currentPen = item.color;
            }
            const QString text = item.kind == DrawItem::Kind::Text ? item.text : pageText(item, index + 1, pageCount());
            painter.drawText(item.rect, item.flags, text);
            break;
        }
        case DrawItem::Kind::RichText: {
            painter.save();
            // Moves the document so that docTop lands on the item's top: with docTop 5000 and a
            // top of 1000 its origin goes to -4000.
            painter.translate(item.rect.left(), item.rect.top() - item.docTop);
            // Lines only touching the part shown stay out: a split never
            // prints a line on both pages.
            item.doc->drawContents(&painter, QRectF(0, item.docTop + 1, item.rect.width(), item.rect.height() - 2));
            painter.restore();
            currentFont = -1;
            currentPen = QColor();
            break;
        }
        case DrawItem::Kind::Line: {
            // Flat caps end the stroke exactly at its two points, with no overhang.
            QPen pen(item.color, item.penWidth, item.penStyle, Qt::FlatCap);
            painter.setPen(pen);
            painter.drawLine(item.rect.topLeft(), item.rect.bottomRight());
            currentPen = QColor();
            break;
        }
        case DrawItem::Kind::Rect:
        case DrawItem::Kind::RoundRect:
        case DrawItem::Kind::Ellipse: {
            // Qt draws a pen of width 0 as a hairline, so no border needs NoPen.
            if (item.penWidth > 0)
                painter.setPen(QPen(item.color, item.penWidth));
            else
                painter.setPen(Qt::NoPen);
            painter.setBrush(item.fill.isValid() ? QBrush(item.fill) : QBrush(Qt::NoBrush));
            if (item.kind == DrawItem::Kind::Rect)
                painter.drawRect(item.rect);
            else if (item.kind == DrawItem::Kind::Ellipse)
                painter.drawEllipse(item.rect);
            else
                painter.drawRoundedRect(item.rect, 15, 15, Qt::RelativeSize);
            painter.setBrush(Qt::NoBrush);
            currentPen = QColor();
            break;
        }
        // The picture is stretched to the rectangle; any fitting to its proportions was done at
        // layout.
        case DrawItem::Kind::Image: painter.drawImage(item.rect, item.image); break;
        }
    }
    painter.restore();
}

void Document::paint(QPainter &painter, QPagedPaintDevice &device, int from, int to) const
{
    if (from <= 0)
        from = 1;
    if (to <= 0 || to > pageCount())
        to = pageCount();
    for (int i = from; i <= to; ++i) {
        // The device already stands on its first page, so a new one is started only between pages.
        // Of 3 pages, from 2 and to 0 paints 2 and 3 with one break; a start past the end paints
        // nothing.
        if (i > from)
            device.newPage();
        paintPage(painter, i - 1);
    }
}

} // namespace orb::report
