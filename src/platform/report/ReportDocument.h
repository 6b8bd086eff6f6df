#pragma once
// A laid-out report: pages of drawing items in hundredths of a millimetre.
// Laying out once and painting after is what lets a page say how many pages
// there are, and lets the preview, the printer and the PDF show the same pages.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPageLayout>
#include <QRectF>
#include <QString>
#include <QTextDocument>
#include <memory>
#include <vector>

class QPainter;
class QPagedPaintDevice;

namespace orb::report {

// Layout units per millimetre.
constexpr double kUnitsPerMm = 100.0;
constexpr double kUnitsPerPoint = kUnitsPerMm * 25.4 / 72.0;

struct DrawItem {
    enum class Kind : std::uint8_t { Text, PageText, RichText, Line, Rect, RoundRect, Ellipse, Image };
    Kind kind = Kind::Text;
    Qt::PenStyle penStyle = Qt::SolidLine;
    int font = -1; // index into Document::fonts
    int flags = 0; // Qt alignment and word-wrap flags
    QRectF rect;   // units; for a line, its two ends are topLeft and bottomRight
    QString text;  // PageText: "%1" page number, "%2" page count
    QColor color;  // text or pen
    QColor fill;   // invalid: none
    double penWidth = 0;
    QImage image;
    std::shared_ptr<QTextDocument> doc;
    double docTop = 0; // the part of doc shown starts here (split rich text)
};

struct Page {
    std::vector<DrawItem> items;
};

class Document {
public:
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    std::vector<Page> pages;
    std::vector<QFont> fonts;
    // The device the rich texts were laid out for (one dot per unit); they
    // keep pointing at it, so it lives as long as the pages.
    std::shared_ptr<QImage> layoutDevice;

    int pageCount() const { return int(pages.size()); }
    QPageLayout pageLayout() const;
    // Every text of a page in drawing order, page numbers filled in (tests,
    // searches).
    QStringList pageTexts(int index) const;

    // Paints page index with the painter's origin at the paper's corner.
    void paintPage(QPainter &painter, int index) const;
    // Pages from..to (1-based, inclusive; 0 = all) on an open painter of a
    // paged device, a new page between them.
    void paint(QPainter &painter, QPagedPaintDevice &device, int from = 0, int to = 0) const;
};

} // namespace orb::report
