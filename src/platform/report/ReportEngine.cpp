#include "platform/report/ReportEngine.h"

#include "platform/report/DisplayFormat.h"
#include "platform/report/ReportProgress.h"
#include "platform/report/TextMeasure.h"

#include <QAbstractTextDocumentLayout>
#include <QDateTime>
#include <QFontMetricsF>
#include <QHash>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <memory>

namespace orb::report {

class Engine;

struct RunState {
    Report *report = nullptr;
    ReportPipeline *pipe = nullptr;
    const RunState *master = nullptr;
    const Engine *engine = nullptr;
    std::vector<Value> last; // the last row read, for footers and the summary
    bool useLast = false;
    int line = 0;
    int recordNo = 0;
    bool continued = false; // a group header repeated on a new page
    double x = 0;           // units, left edge of the run's bands on the page
    double width = 0;       // units, the run's width (no-data text)
    std::vector<Total *> totals;
    ReportContext ctx{this};
};

namespace {

constexpr double kEpsilon = 0.5;    // units
constexpr double kMinPointSize = 6; // no text shrinks below it to fit
constexpr double kStampHeight = 5 * kUnitsPerMm;
constexpr double kStampPoints = 7;

double mm(double v) { return v * kUnitsPerMm; }

QRectF mmRect(const QRectF &r) { return QRectF(mm(r.x()), mm(r.y()), mm(r.width()), mm(r.height())); }

bool showsOnLine(const Element &e, int line)
{
    switch (e.lines) {
    case Lines::All: return true;
    case Lines::Odd: return line % 2 == 1;
    case Lines::Even: return line % 2 == 0;
    }
    return true;
}

// One element placed in a band, in units from the band's top left.
struct Placed {
    Element *element = nullptr;
    QRectF rect;                     // designed
    double growth = 0;               // how much taller than designed
    double shift = 0;                // pushed down by stretching elements above
    DrawItem item;                   // what to draw, rect band-relative
    std::vector<double> lineBottoms; // rich text: where it may be split
    double top() const { return rect.top() + shift; }
    double bottom() const { return rect.bottom() + shift + growth; }
    bool splittable() const { return item.kind == DrawItem::Kind::RichText; }
};

struct PlacedSub {
    SubReport *sub;
    QRectF rect; // units, band-relative
    double shift = 0;
};

struct FontKey {
    QString family;
    double pointSize;
    int style;
    bool operator==(const FontKey &o) const
    {
        return pointSize == o.pointSize && style == o.style && family == o.family;
    }
};

size_t qHash(const FontKey &k, size_t seed = 0) { return qHashMulti(seed, k.family, k.pointSize, k.style); }

QFont qtFont(const Font &f)
{
    QFont q;
    // Arial is what the layouts were drawn for; fontconfig maps it to its
    // metric twin where installed, and DejaVu carries every accent.
    q.setFamilies({f.family, QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    q.setPixelSize(std::max(1, qRound(f.pointSize * kUnitsPerPoint)));
    q.setBold(f.bold);
    q.setItalic(f.italic);
    q.setUnderline(f.underline);
    q.setHintingPreference(QFont::PreferNoHinting);
    return q;
}

} // namespace

class Engine {
public:
    explicit Engine(Report &root) : m_root(root)
    {
        m_doc.layoutDevice = std::make_shared<QImage>(1, 1, QImage::Format_RGB32);
        // 2540 dots per inch: one dot per layout unit, for rich text sizes in points.
        const int dpm = qRound(kUnitsPerMm * 1000);
        m_doc.layoutDevice->setDotsPerMeterX(dpm);
        m_doc.layoutDevice->setDotsPerMeterY(dpm);
        m_now = QDateTime::currentDateTime();
    }

    Document run()
    {
        m_doc.orientation = m_root.orientation;
        m_pageHeight = mm(m_root.pageHeightMm());
        m_pageWidth = mm(m_root.pageWidthMm());
        RunState run;
        run.report = &m_root;
        run.engine = this;
        run.x = mm(m_root.margins.left());
        run.width = m_pageWidth - run.x - mm(m_root.margins.right());
        m_rootRun = &run;
        // The page header of the first page already shows the first row.
        run.pipe = m_root.pipeline;
        if (run.pipe)
            run.pipe->first();
        startPage();
        runReport(run);
        finishPage();
        m_rootRun = nullptr;
        return std::move(m_doc);
    }

    int pageNumber() const { return m_page + 1; }

private:
    // --- pages -----------------------------------------------------------

    double footerTop() const
    {
        return m_pageHeight - mm(m_root.margins.bottom()) - mm(m_root.pageFooter.height)
               - (m_root.stampPages ? kStampHeight : 0);
    }

    void startPage()
    {
        // A page takes about as many items as the one before: growing the
        // items one reallocation at a time was much of a long month's layout.
        const std::size_t antes = m_doc.pages.empty() ? 0 : m_doc.pages.back().items.size();
        m_doc.pages.emplace_back();
        m_doc.pages.back().items.reserve(antes + antes / 8);
        ++m_page;
        m_y = mm(m_root.margins.top());
        m_bottom = footerTop();
        printFixedBand(m_root.pageHeader, *m_rootRun);
        // A page of repeated headings alone still counts as empty.
        m_rootRun->continued = true;
        for (Group *g : m_continuing)
            if (g->reprintHeader || g == m_closing)
                printFixedBand(g->header, *m_rootRun);
        m_rootRun->continued = false;
        m_top = m_y;
    }

    void finishPage()
    {
        m_y = footerTop();
        printFixedBand(m_root.pageFooter, *m_rootRun);
        if (m_root.stampPages)
            stampPage();
    }

    void stampPage()
    {
        Font f;
        f.pointSize = kStampPoints;
        const double left = mm(m_root.margins.left());
        const double width = m_pageWidth - left - mm(m_root.margins.right());
        const QRectF r(left, m_pageHeight - mm(m_root.margins.bottom()) - kStampHeight, width, kStampHeight);
        DrawItem rule;
        rule.kind = DrawItem::Kind::Line;
        rule.color = Qt::black;
        rule.penWidth = 0.5 * kUnitsPerPoint;
        rule.rect = QRectF(r.topLeft() + QPointF(0, mm(0.8)), r.topRight() + QPointF(0, mm(0.8)));
        DrawItem date;
        date.kind = DrawItem::Kind::Text;
        date.font = fontIndex(f);
        date.color = Qt::black;
        date.flags = Qt::AlignLeft | Qt::AlignBottom;
        date.rect = r;
        date.text = QStringLiteral("Impresso em ") + formatDateTime(u"dd/mm/yyyy hh:nn:ss", m_now);
        DrawItem page = date;
        page.kind = DrawItem::Kind::PageText;
        page.flags = Qt::AlignRight | Qt::AlignBottom;
        page.text = QStringLiteral("Página %1 de %2");
        auto &items = m_doc.pages.back().items;
        items.push_back(std::move(rule));
        items.push_back(std::move(date));
        items.push_back(std::move(page));
    }

    void newPage()
    {
        finishPage();
        startPage();
    }

    bool pageIsEmpty() const { return m_y <= m_top + kEpsilon; }
    double available() const { return m_bottom - m_y; }

    // --- runs ------------------------------------------------------------

    static void collectTotals(Container &c, std::vector<Total *> &out)
    {
        for (const auto &e : c.elements()) {
            if (auto *t = dynamic_cast<Total *>(e.get()))
                out.push_back(t);
            else if (auto *r = dynamic_cast<Region *>(e.get()))
                collectTotals(*r, out);
        }
    }

    void snapshot(RunState &run)
    {
        const int n = run.pipe->fieldCount();
        run.last.resize(std::size_t(n));
        for (int i = 0; i < n; ++i)
            run.last[std::size_t(i)] = run.pipe->value(i);
    }

    Value groupKey(const Group &g, RunState &run)
    {
        if (g.expression)
            return g.expression(run.ctx);
        return run.pipe->value(g.field);
    }

    void accumulate(RunState &run)
    {
        for (Total *t : run.totals) {
            if (!t->field.isEmpty())
                t->add(run.pipe->value(t->field));
            else if (t->expression)
                t->add(t->expression(run.ctx));
            else
                t->add(Value());
        }
    }

    void resetTotals(RunState &run, const Group *group)
    {
        for (Total *t : run.totals)
            if (t->resetGroup == group)
                t->reset();
    }

    void runReport(RunState &run)
    {
        Report &r = *run.report;
        run.pipe = r.pipeline;
        run.totals.clear();
        for (Band *b : r.bands())
            collectTotals(*b, run.totals);
        for (Total *t : run.totals)
            t->reset();

        if (run.pipe)
            run.pipe->first();
        const bool empty = run.pipe && run.pipe->eof();
        printBand(r.title, run);
        if (empty) {
            if (!r.noDataText.isEmpty())
                printNoData(run);
            if (r.summaryWhenEmpty)
                printBand(r.summary, run);
            return;
        }
        if (!run.pipe) {
            ++run.recordNo;
            accumulate(run);
            printBand(r.detail, run, Papel::Linha);
            printBand(r.summary, run, Papel::Total);
            return;
        }

        const auto &groups = r.groups();
        const std::size_t n = groups.size();
        std::vector<Value> keys(n), previous(n);
        bool firstRow = true;
        // The report's own rows tell the watcher how far the layout is.
        const int rows = run.master ? 0 : run.pipe->recordCount();
        while (!run.pipe->eof()) {
            ++run.recordNo;
            if (!run.master)
                reportStep(run.recordNo, rows);
            for (std::size_t g = 0; g < n; ++g)
                keys[g] = groupKey(*groups[g], run);
            std::size_t level = firstRow ? 0 : n;
            if (!firstRow)
                for (std::size_t g = 0; g < n; ++g)
                    if (!(keys[g] == previous[g])) {
                        level = g;
                        break;
                    }
            if (!firstRow && level < n) {
                run.useLast = true;
                for (std::size_t g = n; g-- > level;)
                    printFooter(*groups[g], run, g);
                run.useLast = false;
            }
            for (std::size_t g = level; g < n; ++g) {
                resetTotals(run, groups[g].get());
                if (groups[g]->newPage && !firstRow && !pageIsEmpty())
                    newPage();
                printBand(groups[g]->header, run);
                if (!run.master) {
                    closeGroup(run, g);
                    m_continuing.push_back(groups[g].get());
                }
            }
            accumulate(run);
            printBand(r.detail, run, Papel::Linha);
            snapshot(run);
            previous.swap(keys);
            firstRow = false;
            run.pipe->next();
        }
        run.useLast = true;
        for (std::size_t g = n; g-- > 0;)
            printFooter(*groups[g], run, g);
        printBand(r.summary, run, Papel::Total);
    }

    // A footer that starts a page carries its group's header there.
    void printFooter(Group &group, RunState &run, std::size_t g)
    {
        if (!run.master)
            m_closing = &group;
        printBand(group.footer, run, Papel::Total);
        m_closing = nullptr;
        closeGroup(run, g);
    }

    // The main report's groups from level g on have ended: no more repeated headers.
    void closeGroup(const RunState &run, std::size_t g)
    {
        if (!run.master && m_continuing.size() > g)
            m_continuing.resize(g);
    }

    void printNoData(RunState &run)
    {
        Report &r = *run.report;
        DrawItem item;
        item.kind = DrawItem::Kind::Text;
        item.font = fontIndex(r.noDataFont);
        item.color = r.noDataFont.color;
        item.flags = Qt::AlignHCenter | Qt::AlignVCenter;
        item.text = r.noDataText;
        const double h = QFontMetricsF(m_doc.fonts[std::size_t(item.font)]).height() + mm(4);
        if (h > available() && !pageIsEmpty())
            newPage();
        item.rect = QRectF(run.x, m_y, run.width, h);
        m_doc.pages.back().items.push_back(std::move(item));
        m_y += h;
    }

    // --- bands -----------------------------------------------------------

    // Page header and footer: where they stand, no breaking.
    void printFixedBand(Band &band, RunState &run)
    {
        std::vector<Placed> placed;
        std::vector<PlacedSub> subs;
        double height = 0;
        if (!measureBand(band, run, placed, subs, height))
            return;
        for (Placed &p : placed)
            place(p, m_y, 0, height + 1e9, true);
        m_y += height;
    }

    // What a band is to the rows above it: a detail row, a total of rows
    // (a group footer, the summary), or neither.
    enum class Papel { Outra, Linha, Total };

    void printBand(Band &band, RunState &run, Papel papel = Papel::Outra)
    {
        const bool isDetail = papel == Papel::Linha;
        if (isDetail)
            ++run.line; // the line being printed, for the hook and alternate shading
        std::vector<Placed> placed;
        std::vector<PlacedSub> subs;
        double height = 0;
        if (!measureBand(band, run, placed, subs, height)) {
            if (isDetail)
                --run.line;
            return;
        }
        // The rows a sub-report prints are the last rows of the report that
        // holds it too: a total after them keeps them (a model whose blocks
        // are sub-reports ends as a list does). What a sub-report prints
        // besides its rows, its title say, travels with them.
        if (!run.master && papel != Papel::Total)
            m_ultimaLinha.page = -1;
        if (subs.empty()) {
            flow(placed, height, papel);
            return;
        }
        // The band's own elements first, then each child report from where it
        // stands; space designed below the last one stays below its output.
        std::sort(subs.begin(), subs.end(), [](const PlacedSub &a, const PlacedSub &b) {
            return a.rect.top() + a.shift < b.rect.top() + b.shift;
        });
        double fixed = subs.front().rect.top() + subs.front().shift;
        for (const Placed &p : placed)
            fixed = std::max(fixed, p.bottom());
        double subsBottom = 0;
        for (const PlacedSub &s : subs)
            subsBottom = std::max(subsBottom, s.rect.bottom() + s.shift);
        const double bandTop = flow(placed, fixed, papel) - fixed;
        const int bandPage = m_page;
        for (const PlacedSub &s : subs) {
            const double want = bandTop + s.rect.top() + s.shift;
            if (m_page == bandPage && m_y < want)
                m_y = want;
            runChild(*s.sub, run, run.x + s.rect.left(), s.rect.width());
        }
        const double below = height - std::max(subsBottom, fixed);
        if (below > kEpsilon)
            flowSpace(below);
    }

    void runChild(SubReport &sub, RunState &master, double x, double width)
    {
        Report &child = sub.report();
        if (sub.beforeRun)
            sub.beforeRun(child, master.ctx);
        RunState run;
        run.report = &child;
        run.master = &master;
        run.engine = this;
        run.x = x;
        run.width = width;
        runReport(run);
    }

    void flowSpace(double h)
    {
        if (h > available())
            newPage();
        else
            m_y += h;
    }

    // A total that must start a page takes the last row it sums along (and
    // the totals printed after that row), so it never stands alone there.
    void levaUltimaLinha()
    {
        const UltimaLinha u = m_ultimaLinha;
        if (u.page != int(m_doc.pages.size()) - 1 || u.top <= m_top + kEpsilon)
            return newPage();
        auto &antes = m_doc.pages.back().items;
        std::vector<DrawItem> bloco(std::make_move_iterator(antes.begin() + std::ptrdiff_t(u.item)),
                                    std::make_move_iterator(antes.end()));
        antes.erase(antes.begin() + std::ptrdiff_t(u.item), antes.end());
        const double altura = m_y - u.top;
        m_y = u.top;
        newPage();
        auto &depois = m_doc.pages.back().items;
        m_ultimaLinha = {int(m_doc.pages.size()) - 1, depois.size(), m_y};
        const double desce = m_y - u.top;
        for (DrawItem &i : bloco) {
            i.rect.translate(0, desce);
            depois.push_back(std::move(i));
        }
        m_y += altura;
    }

    // Places a band's elements in the page flow, over as many pages as it
    // takes; answers the bottom of the band on its last page.
    double flow(std::vector<Placed> &placed, double height, Papel papel = Papel::Outra)
    {
        if (height > available() + kEpsilon && !pageIsEmpty()) {
            if (papel == Papel::Total)
                levaUltimaLinha();
            else
                newPage();
        }
        if (height <= available() + kEpsilon) {
            if (papel == Papel::Linha)
                m_ultimaLinha = {int(m_doc.pages.size()) - 1, m_doc.pages.back().items.size(), m_y};
            for (Placed &p : placed)
                place(p, m_y, 0, height + 1e9, true);
            m_y += height;
            return m_y;
        }
        if (papel != Papel::Outra)
            m_ultimaLinha.page = -1; // split over pages: nothing to move
        // Taller than a page: cut between lines, never through a text line.
        double offset = 0;
        for (;;) {
            const double avail = available();
            if (height - offset <= avail + kEpsilon) {
                for (Placed &p : placed)
                    place(p, m_y - offset, offset, height + 1e9);
                m_y += height - offset;
                return m_y;
            }
            double cut = offset + avail;
            for (Placed &p : placed) {
                if (p.top() >= cut || p.bottom() <= cut)
                    continue;
                if (p.splittable()) {
                    double best = p.top();
                    for (double lb : p.lineBottoms)
                        if (p.top() + lb <= cut)
                            best = p.top() + lb;
                    if (best > offset + kEpsilon)
                        cut = std::min(cut, best);
                } else if (p.top() > offset + kEpsilon) { // starts on this slice: to the next
                    cut = std::min(cut, p.top());
                }
            }
            if (cut <= offset + kEpsilon)
                cut = offset + avail; // one item taller than a page: it is clipped
            for (Placed &p : placed)
                place(p, m_y - offset, offset, cut);
            newPage();
            offset = cut;
        }
    }

    // Draws the part of p that falls in [from, to) of the band, with the
    // band's top at pageY on the page.
    // A band placed whole gives its items away; a split one copies them to
    // each page it is cut over.
    void place(Placed &p, double pageY, double from, double to, bool once = false)
    {
        DrawItem item = once ? std::move(p.item) : p.item;
        const double top = p.top();
        const double bottom = p.bottom();
        if (p.splittable()) {
            if (bottom <= from + kEpsilon || top >= to - kEpsilon)
                return;
            const double a = std::max(top, from);
            const double b = std::min(bottom, to);
            item.docTop = a - top;
            item.rect = QRectF(item.rect.left(), pageY + a, item.rect.width(), b - a);
        } else {
            if (top < from - kEpsilon || top >= to - kEpsilon)
                return;
            item.rect.translate(0, pageY + p.shift);
        }
        m_doc.pages.back().items.push_back(std::move(item));
    }

    // Evaluates the band's hook and elements; false when nothing prints.
    bool measureBand(Band &band, RunState &run, std::vector<Placed> &placed, std::vector<PlacedSub> &subs,
                     double &height)
    {
        if (band.beforePrint)
            band.beforePrint(band, run.ctx);
        if (!band.visible)
            return false;
        if (band.elements().empty() && band.height <= 0)
            return false;
        collect(band, QPointF(run.x, 0), run, placed, subs);

        height = mm(band.height);
        bool grew = false;
        for (const Placed &p : placed)
            grew = grew || p.growth > kEpsilon;
        if (grew) {
            // Whatever starts below a stretching element moves down with it.
            std::vector<Placed *> order;
            for (Placed &p : placed)
                order.push_back(&p);
            std::stable_sort(order.begin(), order.end(),
                             [](Placed *a, Placed *b) { return a->rect.top() < b->rect.top(); });
            double maxPush = 0;
            for (Placed *p : order) {
                for (Placed *q : order) {
                    if (q == p || q->rect.bottom() > p->rect.top() + kEpsilon)
                        continue;
                    p->shift = std::max(p->shift, q->shift + q->growth);
                }
                maxPush = std::max(maxPush, p->shift + p->growth);
            }
            for (PlacedSub &s : subs)
                for (Placed *q : order)
                    if (q->rect.bottom() <= s.rect.top() + kEpsilon)
                        s.shift = std::max(s.shift, q->shift + q->growth);
            height += maxPush;
            for (const Placed &p : placed)
                height = std::max(height, p.bottom());
        }
        return true;
    }

    void collect(Container &c, QPointF origin, RunState &run, std::vector<Placed> &placed, std::vector<PlacedSub> &subs)
    {
        for (const auto &ptr : c.elements()) {
            Element &e = *ptr;
            if (!e.visible || !showsOnLine(e, run.line))
                continue;
            QRectF r = mmRect(e.rect).translated(origin);
            if (e.kind() == Element::Kind::Region) {
                auto &region = static_cast<Region &>(e);
                if (region.border.isValid()) {
                    Placed p;
                    p.element = &e;
                    p.rect = r;
                    p.item.kind = DrawItem::Kind::Rect;
                    p.item.rect = r;
                    p.item.color = region.border;
                    p.item.penWidth = 0.75 * kUnitsPerPoint;
                    placed.push_back(std::move(p));
                }
                collect(region, r.topLeft(), run, placed, subs);
                continue;
            }
            if (e.kind() == Element::Kind::SubReport) {
                PlacedSub s;
                s.sub = &static_cast<SubReport &>(e);
                s.rect = r.translated(-run.x, 0);
                subs.push_back(s);
                continue;
            }
            Placed p;
            p.element = &e;
            p.rect = r;
            p.item.rect = r;
            build(e, run, p);
            // Shifts apply to band-relative tops; x is already on the page.
            placed.push_back(std::move(p));
        }
    }

    Value fieldValue(FieldText &f, RunState &run)
    {
        ReportPipeline *pipe = f.pipeline ? f.pipeline : run.pipe;
        if (!pipe)
            throw ReportError(QStringLiteral("Campo '%1' sem fonte de dados").arg(f.field));
        if (f.m_cachedFor != pipe) {
            f.m_cachedIndex = pipe->indexOf(f.field);
            f.m_cachedFor = pipe;
        }
        if (f.m_cachedIndex < 0)
            throw ReportError(QStringLiteral("Campo '%1' não encontrado").arg(f.field));
        if (pipe == run.pipe && run.useLast && std::size_t(f.m_cachedIndex) < run.last.size())
            return run.last[std::size_t(f.m_cachedIndex)];
        return pipe->value(f.m_cachedIndex);
    }

    Value boundValue(const QString &field, ReportPipeline *own, RunState &run)
    {
        ReportPipeline *pipe = own ? own : run.pipe;
        if (!pipe)
            throw ReportError(QStringLiteral("Campo '%1' sem fonte de dados").arg(field));
        if (pipe == run.pipe)
            return run.ctx.value(field);
        return pipe->value(field);
    }

    TextMeasure &measure(int font)
    {
        while (m_measures.size() <= std::size_t(font))
            m_measures.push_back(std::make_unique<TextMeasure>(m_doc.fonts[m_measures.size()]));
        return *m_measures[std::size_t(font)];
    }

    bool fits(int font, const QRectF &rect, int flags, const QString &text)
    {
        TextMeasure &m = measure(font);
        if (!(flags & Qt::TextWordWrap) && !text.contains(u'\n'))
            return m.fitsOneLine(text, rect.width());
        const QSizeF b = m.wrapped(text, rect.width(), flags);
        return b.width() <= rect.width() + kEpsilon && b.height() <= rect.height() + kEpsilon;
    }

    // A text wider (or, wrapped, taller) than its box prints smaller rather
    // than cut: an amount never loses a digit to the border.
    int fittingFont(const Font &font, const QRectF &rect, int flags, const QString &text)
    {
        int index = fontIndex(font);
        if (text.isEmpty() || rect.width() <= 0 || rect.height() <= 0 || fits(index, rect, flags, text))
            return index;
        Font f = font;
        if (!(flags & Qt::TextWordWrap) && !text.contains(u'\n')) {
            const double advance = measure(index).metrics().horizontalAdvance(text);
            f.pointSize = std::floor(font.pointSize * rect.width() / advance * 10) / 10;
        }
        for (int i = 0; i < 40 && f.pointSize > 1; ++i) {
            index = fontIndex(f);
            if (fits(index, rect, flags, text))
                return index;
            f.pointSize = std::floor(f.pointSize * 9.5) / 10;
        }
        return index;
    }

    void buildText(TextElement &t, const QString &text, Placed &p)
    {
        p.item.kind = DrawItem::Kind::Text;
        p.item.text = text;
        p.item.color = t.font.color;
        p.item.fill = t.background;
        p.item.flags = int(t.alignment) | (t.wordWrap ? Qt::TextWordWrap : 0);
        if (t.stretch && t.wordWrap && !text.isEmpty()) {
            // It grows downwards; only a word wider than the box prints smaller.
            growWrapped(t.font, text, p);
            return;
        }
        p.item.font = fittingFont(t.font, p.rect, p.item.flags, text);
        // Below the floor a text cannot be read: one of several words wraps at
        // the floor in a taller row instead (a text designed smaller keeps its
        // own size; a single word, an amount, still prints smaller, whole).
        const double floor = std::min(kMinPointSize, t.font.pointSize);
        if (m_doc.fonts[std::size_t(p.item.font)].pixelSize() < qRound(floor * kUnitsPerPoint)
            && (text.trimmed().contains(u' ') || text.contains(u'\n'))) {
            Font f = t.font;
            f.pointSize = floor;
            p.item.flags |= Qt::TextWordWrap;
            growWrapped(f, text, p);
        }
    }

    // Wrapped in its width, as tall as it needs; only a word wider than the
    // box prints smaller.
    void growWrapped(const Font &font, const QString &text, Placed &p)
    {
        p.item.font = fittingFont(font, QRectF(p.rect.topLeft(), QSizeF(p.rect.width(), 1e9)), p.item.flags, text);
        const double h = measure(p.item.font).wrapped(text, p.rect.width(), p.item.flags).height();
        if (h > p.rect.height()) {
            p.growth = h - p.rect.height();
            p.item.rect.setHeight(h);
        }
    }

    void build(Element &e, RunState &run, Placed &p)
    {
        switch (e.kind()) {
        case Element::Kind::Label: {
            auto &t = static_cast<Label &>(e);
            buildText(t, t.text, p);
            break;
        }
        case Element::Kind::Field: {
            auto &t = static_cast<FieldText &>(e);
            const Value v = fieldValue(t, run);
            const QString format = t.displayFormat.isEmpty() && t.m_cachedFor
                                       ? t.m_cachedFor->displayFormat(t.m_cachedIndex)
                                       : t.displayFormat;
            buildText(t, formatValue(v, format), p);
            break;
        }
        case Element::Kind::Calc: {
            auto &t = static_cast<CalcText &>(e);
            buildText(t, t.calc ? formatValue(t.calc(run.ctx), t.displayFormat) : QString(), p);
            break;
        }
        case Element::Kind::Total: {
            auto &t = static_cast<Total &>(e);
            buildText(t, formatValue(t.result(), t.displayFormat), p);
            break;
        }
        case Element::Kind::System: {
            auto &t = static_cast<SystemText &>(e);
            QString text;
            bool page = false;
            switch (t.what) {
            case SystemKind::PageNumber:
                text = t.format.isEmpty() ? QStringLiteral("%1") : t.format;
                page = true;
                break;
            case SystemKind::PageCount:
                text = t.format.isEmpty() ? QStringLiteral("%2") : t.format;
                page = true;
                break;
            case SystemKind::PageNofM:
                text = t.format.isEmpty() ? QStringLiteral("Página %1 de %2") : t.format;
                page = true;
                break;
            case SystemKind::PrintDate:
                text = formatDateTime(t.format.isEmpty() ? u"dd/mm/yyyy" : QStringView(t.format), m_now);
                break;
            case SystemKind::PrintTime:
                text = formatDateTime(t.format.isEmpty() ? u"hh:nn:ss" : QStringView(t.format), m_now);
                break;
            case SystemKind::PrintDateTime:
                text = formatDateTime(t.format.isEmpty() ? u"dd/mm/yyyy hh:nn:ss" : QStringView(t.format), m_now);
                break;
            }
            buildText(t, text, p);
            if (page)
                p.item.kind = DrawItem::Kind::PageText;
            break;
        }
        case Element::Kind::RichText: buildRich(static_cast<RichText &>(e), run, p); break;
        case Element::Kind::Line: {
            auto &l = static_cast<Line &>(e);
            const QRectF r = p.rect;
            p.item.kind = DrawItem::Kind::Line;
            p.item.color = l.color;
            p.item.penStyle = l.style;
            p.item.penWidth = l.weight * kUnitsPerPoint;
            const double half = p.item.penWidth / 2;
            switch (l.position) {
            case Line::Position::Top:
                p.item.rect = QRectF(QPointF(r.left(), r.top() + half), QPointF(r.right(), r.top() + half));
                break;
            case Line::Position::Bottom:
                p.item.rect = QRectF(QPointF(r.left(), r.bottom() - half), QPointF(r.right(), r.bottom() - half));
                break;
            case Line::Position::Left:
                p.item.rect = QRectF(QPointF(r.left() + half, r.top()), QPointF(r.left() + half, r.bottom()));
                break;
            case Line::Position::Right:
                p.item.rect = QRectF(QPointF(r.right() - half, r.top()), QPointF(r.right() - half, r.bottom()));
                break;
            }
            break;
        }
        case Element::Kind::Box: {
            auto &b = static_cast<Box &>(e);
            p.item.kind = b.shape == Box::Shape::Rectangle   ? DrawItem::Kind::Rect
                          : b.shape == Box::Shape::RoundRect ? DrawItem::Kind::RoundRect
                                                             : DrawItem::Kind::Ellipse;
            p.item.color = b.penColor;
            p.item.penWidth = b.weight * kUnitsPerPoint;
            p.item.fill = b.fill;
            break;
        }
        case Element::Kind::Image: buildImage(static_cast<Image &>(e), run, p); break;
        case Element::Kind::Region:
        case Element::Kind::SubReport: break;
        }
    }

    void buildImage(Image &img, RunState &run, Placed &p)
    {
        QImage picture = img.image;
        if (!img.field.isEmpty()) {
            const QByteArray bytes = boundValue(img.field, img.pipeline, run).toBytes();
            // The same logo on every page: decode once, so the PDF holds it once.
            if (bytes != img.m_lastBytes) {
                img.m_lastBytes = bytes;
                img.m_lastImage = QImage::fromData(bytes);
            }
            picture = img.m_lastImage;
        }
        p.item.kind = DrawItem::Kind::Image;
        if (picture.isNull()) {
            p.item.kind = DrawItem::Kind::Rect; // nothing to show: an empty, borderless box
            p.item.penWidth = 0;
            return;
        }
        p.item.image = picture;
        if (img.keepAspect) {
            const QSizeF s = QSizeF(picture.size()).scaled(p.rect.size(), Qt::KeepAspectRatio);
            p.item.rect = QRectF(p.rect.left() + (p.rect.width() - s.width()) / 2,
                                 p.rect.top() + (p.rect.height() - s.height()) / 2, s.width(), s.height());
        }
    }

    void buildRich(RichText &rt, RunState &run, Placed &p)
    {
        const QString text = rt.field.isEmpty() ? rt.text : boundValue(rt.field, rt.pipeline, run).toString();
        auto doc = std::make_shared<QTextDocument>();
        doc->documentLayout()->setPaintDevice(m_doc.layoutDevice.get());
        doc->setDocumentMargin(0);
        doc->setDefaultFont(m_doc.fonts[std::size_t(fontIndex(rt.font))]);
        QTextOption option(rt.alignment);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        doc->setDefaultTextOption(option);
        doc->setTextWidth(p.rect.width());
        const bool html =
            rt.format == RichText::Format::Html || (rt.format == RichText::Format::Auto && Qt::mightBeRichText(text));
        if (html)
            doc->setHtml(text);
        else
            doc->setPlainText(text);
        if (rt.font.color != QColor(Qt::black)) {
            QTextCursor cursor(doc.get());
            cursor.select(QTextCursor::Document);
            QTextCharFormat f;
            f.setForeground(rt.font.color);
            cursor.mergeCharFormat(f);
        }
        const double h = doc->size().height();
        p.item.kind = DrawItem::Kind::RichText;
        if (rt.stretch && h > p.rect.height()) {
            p.growth = h - p.rect.height();
            p.item.rect.setHeight(h);
        }
        for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
            const QTextLayout *layout = b.layout();
            for (int i = 0; i < layout->lineCount(); ++i) {
                const QTextLine line = layout->lineAt(i);
                p.lineBottoms.push_back(layout->position().y() + line.y() + line.height());
            }
        }
        p.item.doc = std::move(doc);
    }

    int fontIndex(const Font &f)
    {
        const FontKey key{f.family, f.pointSize, (f.bold ? 1 : 0) + (f.italic ? 2 : 0) + (f.underline ? 4 : 0)};
        auto it = m_fonts.constFind(key);
        if (it != m_fonts.constEnd())
            return *it;
        m_doc.fonts.push_back(qtFont(f));
        const int index = int(m_doc.fonts.size()) - 1;
        m_fonts.insert(key, index);
        return index;
    }

    Report &m_root;
    Document m_doc;
    RunState *m_rootRun = nullptr;
    QDateTime m_now;
    QHash<FontKey, int> m_fonts;
    std::vector<std::unique_ptr<TextMeasure>> m_measures; // by font index
    int m_page = -1;
    // The main report's groups under way, outermost first: the headers a
    // new page repeats.
    std::vector<Group *> m_continuing;
    const Group *m_closing = nullptr; // whose footer is being printed
    // Where the last row began (the main report's or a sub-report's), with
    // what was printed after it on its page (page -1: none to keep, e.g. a row split over pages).
    struct UltimaLinha {
        int page = -1;
        std::size_t item = 0;
        double top = 0;
    } m_ultimaLinha;
    double m_pageHeight = 0;
    double m_pageWidth = 0;
    double m_y = 0;      // where the next band goes
    double m_top = 0;    // below the page header
    double m_bottom = 0; // above the page footer
};

// --- ReportContext -----------------------------------------------------------

const Report &ReportContext::report() const { return *m_run->report; }

Value ReportContext::value(const QString &field) const
{
    const ReportPipeline *pipe = m_run->pipe;
    if (!pipe)
        throw ReportError(QStringLiteral("Campo '%1' sem fonte de dados").arg(field));
    if (m_run->useLast) {
        const int i = pipe->indexOf(field);
        if (i < 0)
            throw ReportError(QStringLiteral("Campo '%1' não encontrado").arg(field));
        if (std::size_t(i) < m_run->last.size())
            return m_run->last[std::size_t(i)];
    }
    return pipe->value(field);
}

int ReportContext::pageNumber() const { return m_run->engine->pageNumber(); }

int ReportContext::line() const { return m_run->line; }

int ReportContext::recordNo() const { return m_run->recordNo; }

bool ReportContext::continued() const { return m_run->continued; }

const ReportContext *ReportContext::master() const { return m_run->master ? &m_run->master->ctx : nullptr; }

Document layoutReport(Report &report)
{
    Engine engine(report);
    return engine.run();
}

QString widestAmount(const QString &format)
{
    return formatValue(Value(Decimal::fromString(u"-999999999999.99")), format);
}

double amountWidthMm(const Font &font, const QString &format)
{
    TextMeasure m(qtFont(font));
    // Rounded up to a hundredth of a millimetre.
    return std::ceil(m.metrics().horizontalAdvance(widestAmount(format)) / kUnitsPerMm * 100) / 100;
}

} // namespace orb::report
