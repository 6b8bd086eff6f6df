/*
 * Builds the tree a report is made of and does the arithmetic of its running totals. Bands and
 * regions own their elements; the add methods create one in place and return a reference, so the
 * caller can go on setting it. The layout engine walks the tree, resets the totals at the start of
 * a run and at group breaks, feeds them one value per row and reads the result when a band prints.
 */
#include "platform/report/Report.h"

#include <QPageSize>

namespace orb::report {

// --- Total ---------------------------------------------------------------

void Total::reset()
{
    m_sum = Decimal();
    m_doubleSum = 0;
    m_anyDouble = false;
    m_count = 0;
    m_min = Value();
    m_max = Value();
}

void Total::add(const Value &v)
{
    // Counted before the null test, so Count is a number of rows and Average divides by rows with
    // nulls too: 10, null and 20 average 10, not 15.
    ++m_count;
    if (v.isNull())
        return;
    // Doubles gather apart from the exact numbers, which therefore carry no binary rounding.
    // Values of other types add nothing to the sum but still take part in the minimum and maximum.
    switch (v.type()) {
    case Value::Type::Double:
        m_doubleSum += v.toDouble();
        m_anyDouble = true;
        break;
    case Value::Type::Int:
    case Value::Type::Decimal: m_sum += v.toDecimal(); break;
    default: break;
    }
    // A null minimum means no value has come yet, so the first non-null one is taken without
    // comparing.
    if (m_min.isNull() || Value::compare(v, m_min) < 0)
        m_min = v;
    if (m_max.isNull() || Value::compare(v, m_max) > 0)
        m_max = v;
}

Value Total::result() const
{
    switch (total) {
    case TotalKind::Count: return Value(m_count);
    case TotalKind::Min: return m_min;
    case TotalKind::Max: return m_max;
    case TotalKind::Sum:
        // A single double since the last reset turns the whole sum into a double.
        if (m_anyDouble)
            return Value(m_sum.toDouble() + m_doubleSum);
        return Value(m_sum);
    case TotalKind::Average:
        if (m_count == 0)
            return Value();
        if (m_anyDouble)
            return Value((m_sum.toDouble() + m_doubleSum) / double(m_count));
        // Asks for at least two decimals: a sum of scale 0 is divided to 2 places, one of scale 3
        // to 3.
        return Value(m_sum.divided(Decimal::fromInt(m_count), std::max(m_sum.scale(), 2)));
    }
    return Value();
}

// --- Image ---------------------------------------------------------------

bool Image::setData(const QByteArray &bytes)
{
    // Bytes that cannot be decoded leave a null image, so a failed load also drops the picture
    // held before.
    image = QImage::fromData(bytes);
    return !image.isNull();
}

// --- Container -------------------------------------------------------------

Label &Container::addLabel(const QRectF &mm, const QString &text)
{
    Label &e = add<Label>(mm);
    e.text = text;
    return e;
}

FieldText &Container::addField(const QRectF &mm, const QString &field, const QString &format, ReportPipeline *pipeline)
{
    FieldText &e = add<FieldText>(mm);
    e.field = field;
    e.displayFormat = format;
    e.pipeline = pipeline;
    return e;
}

CalcText &Container::addCalc(const QRectF &mm, Expression calc, const QString &format)
{
    CalcText &e = add<CalcText>(mm);
    e.calc = std::move(calc);
    e.displayFormat = format;
    return e;
}

Total &Container::addTotal(const QRectF &mm, const QString &field, const QString &format, const Group *resetGroup,
                           TotalKind kind)
{
    Total &e = add<Total>(mm);
    e.field = field;
    e.displayFormat = format;
    // Kept as a bare pointer and compared by address when totals reset, so it must be a group of
    // the same report. With null, the total restarts only when a run starts.
    e.resetGroup = resetGroup;
    e.total = kind;
    return e;
}

SystemText &Container::addSystem(const QRectF &mm, SystemKind what, const QString &format)
{
    SystemText &e = add<SystemText>(mm);
    e.what = what;
    e.format = format;
    return e;
}

RichText &Container::addRichText(const QRectF &mm, const QString &text, RichText::Format format)
{
    RichText &e = add<RichText>(mm);
    e.text = text;
    e.format = format;
    return e;
}

Line &Container::addLine(const QRectF &mm, Line::Position position)
{
    Line &e = add<Line>(mm);
    e.position = position;
    return e;
}

Box &Container::addBox(const QRectF &mm) { return add<Box>(mm); }

Image &Container::addImage(const QRectF &mm) { return add<Image>(mm); }

Region &Container::addRegion(const QRectF &mm, const QString &name)
{
    Region &e = add<Region>(mm);
    e.name = name;
    return e;
}

SubReport &Container::addSubReport(const QRectF &mm) { return add<SubReport>(mm); }

// Depth first, ignoring case, the first match wins; a region's own name is tried before its
// contents. An empty name matches the first unnamed element.
Element *Container::find(const QString &name) const
{
    for (const auto &e : m_elements) {
        if (e->name.compare(name, Qt::CaseInsensitive) == 0)
            return e.get();
        if (auto *region = dynamic_cast<Region *>(e.get()))
            if (Element *inner = region->find(name))
                return inner;
    }
    return nullptr;
}

// --- SubReport -------------------------------------------------------------

SubReport::SubReport() : Element(Kind::SubReport), m_report(std::make_unique<Report>()) {}
// Defined here, where Report is a complete type, because the unique_ptr has to delete it.
SubReport::~SubReport() = default;

// --- Report ----------------------------------------------------------------

Report::Report() = default;
Report::~Report() = default;

Group &Report::addGroup(const QString &field)
{
    // The order of the calls is the nesting, outermost group first. Each group is allocated on its
    // own, so references and reset pointers to it survive later additions.
    m_groups.push_back(std::make_unique<Group>());
    m_groups.back()->field = field;
    m_groups.back()->name = field;
    return *m_groups.back();
}

Group &Report::addGroup(Expression expression)
{
    m_groups.push_back(std::make_unique<Group>());
    m_groups.back()->expression = std::move(expression);
    return *m_groups.back();
}

// Headers run from the outer group to the inner and footers back out: groups A and B give A
// header, B header, detail, B footer, A footer. The order also decides which element find returns
// when names repeat.
std::vector<Band *> Report::bands()
{
    std::vector<Band *> out{&title, &pageHeader, &pageFooter};
    for (auto &g : m_groups)
        out.push_back(&g->header);
    out.push_back(&detail);
    for (auto it = m_groups.rbegin(); it != m_groups.rend(); ++it)
        out.push_back(&(*it)->footer);
    out.push_back(&summary);
    return out;
}

Element *Report::find(const QString &name) const
{
    // The cast is needed only because bands hands out mutable pointers; the search changes
    // nothing.
    for (Band *b : const_cast<Report *>(this)->bands())
        if (Element *e = b->find(name))
            return e;
    return nullptr;
}

double Report::pageWidthMm() const
{
    // The A4 size comes upright, 210 by 297, so landscape swaps the two sides.
    const QSizeF s = QPageSize(QPageSize::A4).size(QPageSize::Millimeter);
    return orientation == QPageLayout::Portrait ? s.width() : s.height();
}

double Report::pageHeightMm() const
{
    const QSizeF s = QPageSize(QPageSize::A4).size(QPageSize::Millimeter);
    return orientation == QPageLayout::Portrait ? s.height() : s.width();
}

} // namespace orb::report
