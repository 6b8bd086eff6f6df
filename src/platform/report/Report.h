#pragma once
// Band reports built in code: a report has a title, a page header and footer,
// nested groups with header and footer, a detail band run once per row of its
// pipeline, and a summary. Bands hold elements placed in millimetres; regions
// group elements that are shown or hidden together; a sub-report is a child
// report run where its element stands (per row in a detail band). Layout and
// output live in ReportEngine/ReportOutput; the preview window apart.

#include "platform/report/ReportPipeline.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QMarginsF>
#include <QPageLayout>
#include <QRectF>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace orb::report {

class Band;
class Group;
class Report;
struct RunState;

struct Font {
    QString family = QStringLiteral("Arial");
    double pointSize = 10;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QColor color = Qt::black;
};

// Which detail lines an element prints on (1 = the first line of the run).
enum class Lines { All, Odd, Even };

// What hooks, expressions and sub-report set-up see of a running report.
class ReportContext {
public:
    explicit ReportContext(const RunState *run) : m_run(run) {}
    const Report &report() const;
    // A field of the report's pipeline on the current row; in group footers
    // and the summary, on the last row of what they close.
    Value value(const QString &field) const;
    int pageNumber() const; // 1-based, the page being filled
    int line() const;       // detail lines printed so far in this run
    int recordNo() const;   // rows read so far in this run
    // A group header printed again at the top of a page its group goes on
    // to ("... (continuação)").
    bool continued() const;
    // The running report of the band that holds this sub-report, if any.
    const ReportContext *master() const;

private:
    const RunState *m_run;
};

using Expression = std::function<Value(const ReportContext &)>;

class Element {
public:
    enum class Kind { Label, Field, Calc, Total, System, RichText, Line, Box, Image, Region, SubReport };
    explicit Element(Kind kind) : m_kind(kind) {}
    virtual ~Element() = default;
    Element(const Element &) = delete;
    Element &operator=(const Element &) = delete;

    Kind kind() const { return m_kind; }

    QString name; // the object name hooks and callers look it up by
    QRectF rect;  // millimetres from the band's (or region's) top left
    bool visible = true;
    Lines lines = Lines::All;

private:
    Kind m_kind;
};

class TextElement : public Element {
public:
    using Element::Element;
    Font font;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    bool wordWrap = false;
    // With word wrap: the element grows with its text and pushes what lies
    // below it (and the band) down.
    bool stretch = false;
    QColor background; // invalid: transparent
    QString displayFormat;
};

class Label : public TextElement {
public:
    Label() : TextElement(Kind::Label) {}
    QString text;
};

// A field of the report's pipeline, or of another pipeline at its current row.
class FieldText : public TextElement {
public:
    FieldText() : TextElement(Kind::Field) {}
    QString field;
    ReportPipeline *pipeline = nullptr; // null: the report's own

private:
    friend class Engine;
    const ReportPipeline *m_cachedFor = nullptr;
    int m_cachedIndex = -1;
};

class CalcText : public TextElement {
public:
    CalcText() : TextElement(Kind::Calc) {}
    Expression calc;
};

enum class TotalKind { Sum, Count, Min, Max, Average };

// A running total over the report's rows (of a field or an expression),
// restarted at each break of its reset group, or only at the report's start.
class Total : public TextElement {
public:
    Total() : TextElement(Kind::Total) {}
    TotalKind total = TotalKind::Sum;
    QString field;
    Expression expression; // used when no field is given
    const Group *resetGroup = nullptr;

    // The value so far: sums of exact decimals stay exact.
    Value result() const;

private:
    friend class Engine;
    void reset();
    void add(const Value &v);
    Decimal m_sum;
    double m_doubleSum = 0;
    bool m_anyDouble = false;
    std::int64_t m_count = 0;
    Value m_min, m_max;
};

enum class SystemKind { PageNumber, PageCount, PageNofM, PrintDate, PrintTime, PrintDateTime };

// Page numbers and the print date. The page texts take "%1" for the page
// number and "%2" for the page count: "Página %1 de %2".
class SystemText : public TextElement {
public:
    SystemText() : TextElement(Kind::System) {}
    SystemKind what = SystemKind::PageNofM;
    QString format; // empty: the kind's default
};

// Formatted text (HTML or plain) that wraps and, with stretch, grows.
class RichText : public Element {
public:
    enum class Format { Plain, Html, Auto };
    RichText() : Element(Kind::RichText) {}
    QString text;
    QString field;                      // when set, the text comes from this field
    ReportPipeline *pipeline = nullptr; // null: the report's own
    Format format = Format::Auto;
    Font font;
    Qt::Alignment alignment = Qt::AlignLeft;
    bool stretch = true;
};

class Line : public Element {
public:
    enum class Position { Top, Bottom, Left, Right };
    Line() : Element(Kind::Line) {}
    Position position = Position::Top;
    double weight = 0.75; // points
    QColor color = Qt::black;
    Qt::PenStyle style = Qt::SolidLine;
};

class Box : public Element {
public:
    enum class Shape { Rectangle, RoundRect, Ellipse };
    Box() : Element(Kind::Box) {}
    Shape shape = Shape::Rectangle;
    double weight = 0.75; // points; 0 draws no border
    QColor penColor = Qt::black;
    QColor fill; // invalid: not filled
};

// A picture: fixed, or from a BLOB field (JPEG, PNG, BMP, GIF).
class Image : public Element {
public:
    Image() : Element(Kind::Image) {}
    QImage image;
    QString field;
    ReportPipeline *pipeline = nullptr;
    bool keepAspect = true; // fit inside the rectangle, centred
    // Loads the picture from file bytes; false when they hold no picture.
    bool setData(const QByteArray &bytes);

private:
    friend class Engine;
    QByteArray m_lastBytes;
    QImage m_lastImage;
};

// Elements owned by a band or a region.
class Container {
public:
    Container() = default;
    Container(const Container &) = delete;
    Container &operator=(const Container &) = delete;
    virtual ~Container() = default;

    template <class T> T &add(const QRectF &mm)
    {
        auto e = std::make_unique<T>();
        e->rect = mm;
        T &ref = *e;
        m_elements.push_back(std::move(e));
        return ref;
    }
    Label &addLabel(const QRectF &mm, const QString &text);
    FieldText &addField(const QRectF &mm, const QString &field, const QString &format = {},
                        ReportPipeline *pipeline = nullptr);
    CalcText &addCalc(const QRectF &mm, Expression calc, const QString &format = {});
    Total &addTotal(const QRectF &mm, const QString &field, const QString &format = {},
                    const Group *resetGroup = nullptr, TotalKind kind = TotalKind::Sum);
    SystemText &addSystem(const QRectF &mm, SystemKind what, const QString &format = {});
    RichText &addRichText(const QRectF &mm, const QString &text, RichText::Format format = RichText::Format::Auto);
    Line &addLine(const QRectF &mm, Line::Position position = Line::Position::Top);
    Box &addBox(const QRectF &mm);
    Image &addImage(const QRectF &mm);
    class Region &addRegion(const QRectF &mm, const QString &name);
    class SubReport &addSubReport(const QRectF &mm);

    const std::vector<std::unique_ptr<Element>> &elements() const { return m_elements; }
    // By object name, into regions too (not into sub-reports).
    Element *find(const QString &name) const;
    template <class T> T *find(const QString &name) const { return dynamic_cast<T *>(find(name)); }

private:
    std::vector<std::unique_ptr<Element>> m_elements;
};

// Elements that show and hide together; their rectangles are from the
// region's top left.
class Region : public Element, public Container {
public:
    Region() : Element(Kind::Region) {}
    QColor border; // invalid: none
};

// A child report printed where this element stands, across the element's
// width; what it prints pushes the rest of the report down.
class SubReport : public Element {
public:
    SubReport();
    ~SubReport() override;
    Report &report() { return *m_report; }
    // Runs before each print of the child: set its pipeline to the master's row.
    std::function<void(Report &child, const ReportContext &master)> beforeRun;

private:
    std::unique_ptr<Report> m_report;
};

class Band : public Container {
public:
    double height = 0; // millimetres; grows with stretching elements
    bool visible = true;
    // Runs before every print of the band; may change texts and visibility
    // (of the band too: a hidden band is left out that time).
    std::function<void(Band &, const ReportContext &)> beforePrint;
};

class Group {
public:
    QString name;
    QString field;         // breaks when this field's value changes
    Expression expression; // or when this value changes
    bool newPage = false;  // each group after the first starts a page
    // The header again at the top of every further page the group runs on
    // to (groups of the main report, not of a sub-report). A footer that
    // falls to the next page takes the header along whatever this says, so
    // that it never reads as the next group's.
    bool reprintHeader = false;
    Band header;
    Band footer;
};

class Report {
public:
    Report();
    ~Report();
    Report(const Report &) = delete;
    Report &operator=(const Report &) = delete;

    QString name;
    // A4; margins in millimetres.
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins{10, 10, 10, 10};
    ReportPipeline *pipeline = nullptr; // none: the detail band prints once

    Band title;
    Band pageHeader;
    Band pageFooter;
    Band detail;
    Band summary;

    Group &addGroup(const QString &field);
    Group &addGroup(Expression expression);
    const std::vector<std::unique_ptr<Group>> &groups() const { return m_groups; }

    // Every page's foot, below the page footer band: the date and time of
    // printing on the left, "Página n de N" on the right.
    bool stampPages = false;

    // Printed in place of the rows when the pipeline has none.
    QString noDataText;
    Font noDataFont;
    bool summaryWhenEmpty = false;

    // An element of any band by object name.
    Element *find(const QString &name) const;
    template <class T> T *find(const QString &name) const { return dynamic_cast<T *>(find(name)); }
    std::vector<Band *> bands();

    double pageWidthMm() const;
    double pageHeightMm() const;

    // Print settings of the producer: device "Screen" (preview, from which
    // the user prints), "Printer" or "PDF" (to textFileName).
    QString deviceType = QStringLiteral("Screen");
    // The title a user reads: the preview window's and the PDF document's.
    QString caption;
    bool showPrintDialog = true;
    bool allowPrintToFile = false;
    QString textFileName;
    struct PdfSettings {
        QString author;
        QString title;
        bool openPdfFile = false;
    } pdfSettings;
    // Runs when the preview window is created, before the pages are laid out.
    std::function<void()> onPreviewFormCreate;

    // Prints on the device of deviceType; engine errors raise ReportError.
    void print();

private:
    std::vector<std::unique_ptr<Group>> m_groups;
};

} // namespace orb::report
