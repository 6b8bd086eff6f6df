/*
 * Installs a proxy style over Fusion that paints buttons, fields, tabs, grid headers and menus
 * with colours and bevels loaded from a JSON resource. TEvXPStyle holds the switch and marks forms
 * with the evXPStyled property; TEvXPPainters does the drawing. The three draw overrides first ask
 * Styled whether the widget belongs to a marked form and hand it to Fusion when it does not.
 * Colours are looked up by id at each draw in one static table, so ChangeColor shows at the next
 * repaint.
 */
#include "components/widgets/TEvXPStyle.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QHash>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QMenuBar>
#include <QMutex>
#include <QPainter>
#include <QPainterPath>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTableView>
#include <algorithm>

#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetTableModel.h"

// Stands outside the namespace because Q_INIT_RESOURCE declares a function that has to be found at
// global scope.
static void InitComponentsResources() { Q_INIT_RESOURCE(components); }

namespace orb {

namespace {

// ordem keeps the ids in the order of the JSON array, which the hash would lose.
struct Paleta {
    QHash<QString, QColor> cores;
    QStringList ordem;
    QHash<QString, QList<QColor>> bevels;
};

// A missing or non-numeric element reads as 0, so an empty array gives black and not an invalid
// colour.
QColor FromArray(const QJsonArray &a) { return QColor(a.at(0).toInt(), a.at(1).toInt(), a.at(2).toInt()); }

Paleta &ThePalette()
{
    // Filled once, at the first use. The function returns a reference so that ChangeColor can
    // alter the entries in place.
    static Paleta p = [] {
        InitComponentsResources();
        Paleta out;
        QFile f(QStringLiteral(":/components/data/xpstyle.json"));
        // Without the resource the table stays empty: colours come back invalid and DrawBevel
        // draws nothing.
        if (!f.open(QIODevice::ReadOnly))
            return out;
        const QJsonObject root = QJsonDocument::fromJson(f.readAll()).object();
        for (const QJsonValue &v : root.value(QStringLiteral("palette")).toArray()) {
            const QJsonObject o = v.toObject();
            const QString id = o.value(QStringLiteral("id")).toString();
            out.cores.insert(id, FromArray(o.value(QStringLiteral("rgb")).toArray()));
            out.ordem << id;
        }
        const QJsonObject b = root.value(QStringLiteral("bevels")).toObject();
        for (auto it = b.begin(); it != b.end(); ++it) {
            QList<QColor> cs;
            for (const QJsonValue &c : it.value().toArray())
                cs << FromArray(c.toArray());
            out.bevels.insert(it.key(), cs);
        }
        return out;
    }();
    return p;
}

// An unknown id gives an invalid QColor without any message, so a mistyped one shows just on the
// screen.
QColor C(const char *id) { return TEvXPStyle::PaletteColor(QString::fromLatin1(id)); }

// This is the palette's Base role, the background of fields and lists. Gradients that lighten
// towards it follow the application's palette.
QColor Window() { return QApplication::palette().color(QPalette::Base); }

// A one-pixel 3-D ring.
void Ring(QPainter *p, const QRect &r, const QColor &tl, const QColor &br)
{
    // The second pair of lines comes last, so the bottom-left and top-right pixels, which both
    // pairs touch, take br.
    p->setPen(tl);
    p->drawLine(r.topLeft(), r.topRight());
    p->drawLine(r.topLeft(), r.bottomLeft());
    p->setPen(br);
    p->drawLine(r.bottomLeft(), r.bottomRight());
    p->drawLine(r.topRight(), r.bottomRight());
}

void DrawBevel(QPainter *p, const QRect &r, const QString &name)
{
    const QList<QColor> b = TEvXPStyle::Bevel(name);
    // A bevel is two nested rings. The list holds both top-left colours, outer then inner,
    // followed by both bottom-right ones, which is why the rings take 0 with 2 and 1 with 3.
    if (b.size() != 4)
        return;
    Ring(p, r, b[0], b[2]);
    Ring(p, r.adjusted(1, 1, -1, -1), b[1], b[3]);
}

// 256 bands from one colour to the other, top to bottom or left to right.
void Gradient(QPainter *p, const QRect &r, bool vertical, const QColor &from, const QColor &to)
{
    const int size = vertical ? r.height() : r.width();
    for (int i = 0; i < 256; ++i) {
        // In a short area many bands have no height and are skipped. At 20 pixels band 12 runs
        // from 240 / 255 = 0 to 260 / 255 = 1 and paints the first row; bands 0 to 11 paint
        // nothing.
        const int a = size * i / 255, b = size * (i + 1) / 255;
        if (b <= a)
            continue;
        // Multiplying before dividing keeps the integer steps fine; band 0 is exactly from and
        // band 255 exactly to.
        const QColor c(from.red() + i * (to.red() - from.red()) / 255,
                       from.green() + i * (to.green() - from.green()) / 255,
                       from.blue() + i * (to.blue() - from.blue()) / 255);
        if (vertical)
            p->fillRect(r.left(), r.top() + a, r.width(), b - a, c);
        else
            p->fillRect(r.left() + a, r.top(), b - a, r.height(), c);
    }
}

void SoftCorners(QPainter *p, const QRect &r, const QColor &line, const QColor &back)
{
    p->setPen(Blend(line, back, 50));
    // The three pixels around each corner get a half mix of line and background, which imitates
    // smoothing on outlines drawn without it. The outermost corner pixel is left alone.
    const QPoint offs[] = {{0, 1}, {1, 0}, {1, 1}};
    for (const QPoint &o : offs) {
        p->drawPoint(r.left() + o.x(), r.top() + o.y());
        p->drawPoint(r.right() - o.x(), r.top() + o.y());
        p->drawPoint(r.left() + o.x(), r.bottom() - o.y());
        p->drawPoint(r.right() - o.x(), r.bottom() - o.y());
    }
}

void RoundRect(QPainter *p, const QRect &r, int corner, const QColor &pen, const QBrush &brush = Qt::NoBrush)
{
    p->save();
    p->setRenderHint(QPainter::Antialiasing, false);
    p->setPen(pen);
    p->setBrush(brush);
    // A one-pixel outline extends one pixel beyond the width and height it is given, so the
    // rectangle is reduced to keep the line inside r. corner acts as a diameter: 4 gives a radius
    // of 2.
    p->drawRoundedRect(r.adjusted(0, 0, -1, -1), corner / 2.0, corner / 2.0);
    p->restore();
}

enum class Seta { Up, Down, Left, Right };

void Arrow(QPainter *p, const QRect &r, Seta s, int size, const QColor &c)
{
    // The head is three nested V lines, each a pixel longer in both arms than the one before. For
    // size 1, b is 2, so the first down arrow starts 2 pixels left of the centre and the last one
    // 4.
    const int cx = r.center().x(), cy = r.center().y(), b = size + 1;
    p->setPen(c);
    for (int i = 0; i < 3; ++i) {
        QPolygon pl;
        switch (s) {
        case Seta::Down:
            pl << QPoint(cx - b - i, cy - 1) << QPoint(cx, cy + b + i - 1) << QPoint(cx + b + i + 1, cy - 2);
            break;
        case Seta::Up:
            pl << QPoint(cx - b - i, cy + 1) << QPoint(cx, cy - b - i + 1) << QPoint(cx + b + i + 1, cy + 2);
            break;
        case Seta::Right:
            pl << QPoint(cx - 1, cy - b - i) << QPoint(cx + b + i - 1, cy) << QPoint(cx - 2, cy + b + i + 1);
            break;
        case Seta::Left:
            pl << QPoint(cx + 1, cy - b - i) << QPoint(cx - b - i + 1, cy) << QPoint(cx + 2, cy + b + i + 1);
            break;
        }
        p->drawPolyline(pl);
    }
}

void ArrowButton(QPainter *p, const QRect &r, bool enabled, Seta s, int size, bool pressed, bool hot)
{
    // Disabled wins over pressed, and pressed over hot. The border below has no hot colour of its
    // own, so hovering changes just the face and the bevel.
    const QColor brush = !enabled  ? C("clArrowBtnFaceDisable")
                         : pressed ? C("clArrowBtnFaceShadow")
                         : hot     ? C("clArrowBtnFaceLight")
                                   : C("clArrowBtnFace");
    const QColor pen = !enabled  ? C("clArrowBtnBorderDisable")
                       : pressed ? C("clArrowBtnBorderShadow")
                                 : C("clArrowBtnBorder");
    RoundRect(p, r, 2, pen, brush);
    DrawBevel(p, r.adjusted(1, 1, -2, -2),
              !enabled  ? QStringLiteral("ArrowOffBevel")
              : pressed ? QStringLiteral("ArrowDownBevel")
              : hot     ? QStringLiteral("ArrowHotBevel")
                        : QStringLiteral("ArrowBevel"));
    Arrow(p, r, s, size, enabled ? C("clArrow") : C("clArrowDisable"));
}

void EditFrame(QPainter *p, const QRect &r, const QColor &own)
{
    p->save();
    p->setBrush(Qt::NoBrush);
    p->setPen(C("clEditBorder"));
    p->drawRect(r.adjusted(0, 0, -1, -1));
    // The inner line takes the field's own background, so a coloured field, such as one with a
    // focus highlight, has no foreign ring inside its border.
    p->setPen(own);
    p->drawRect(r.adjusted(1, 1, -2, -2));
    p->restore();
}

void CheckMark(QPainter *p, int left, int top, const QColor &c)
{
    p->setPen(c);
    // One line repeated a row lower each time gives a stroke three pixels thick. It covers 2 to 9
    // across and 1 to 8 down from the origin, which fits the 13-pixel check box.
    for (int i = 1; i <= 3; ++i)
        p->drawPolyline(
            QPolygon{QPoint(left + 2, top + i + 3), QPoint(left + 4, top + i + 5), QPoint(left + 9, top + i)});
}

QColor ParentColour(const QWidget *w)
{
    // Rounded shapes leave their corners uncovered; these are blended with what lies behind the
    // control, which is the parent's window colour.
    const QWidget *parent = w ? w->parentWidget() : nullptr;
    return (parent ? parent->palette() : QApplication::palette()).color(QPalette::Window);
}

// The diagonal kind of Gradient: 256 four-cornered bands from the top-left
// corner to the bottom-right one.
void DiagonalGradient(QPainter *p, const QRect &r, const QColor &from, const QColor &to)
{
    const int w = r.width(), h = r.height();
    if (w <= 0 || h <= 0)
        return;
    // Drawn in an image of the same size so that nothing spills outside r. The fill with the end
    // colour covers any pixel that the polygons leave out.
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(to);
    QPainter q(&img);
    q.setPen(Qt::NoPen);
    for (int i = 0; i < 256; ++i) {
        const QColor c(from.red() + i * (to.red() - from.red()) / 255,
                       from.green() + i * (to.green() - from.green()) / 255,
                       from.blue() + i * (to.blue() - from.blue()) / 255);
        QPolygon pl;
        // The first 128 bands join the left edge to the top one, the rest the bottom edge to the
        // right one. Band 127 ends on the line from (0, h) to (w, 0), where band 128 begins, so no
        // gap shows along the diagonal.
        if (i <= 127)
            pl << QPoint(0, h * i / 128) << QPoint(0, h * (i + 1) / 128) << QPoint(w * (i + 1) / 128, 0)
               << QPoint(w * i / 128, 0);
        else
            pl << QPoint(w * (i - 128) / 128, h) << QPoint(w * (i - 127) / 128, h) << QPoint(w, h * (i - 127) / 128)
               << QPoint(w, h * (i - 128) / 128);
        q.setBrush(c);
        q.drawPolygon(pl);
    }
    q.end();
    p->drawImage(r.topLeft(), img);
}

enum class Glifo { Nenhum, Esquerda, Direita };

// One header cell: gradient face, text and glyph, the three bottom lines
// and the separators, drawn one pixel wider and taller than the cell and
// cut to it.
void HeaderCell(QPainter *p, const QRect &rect, const QColor &face, bool selected, bool pressed, bool rightLine,
                bool leftLine, Qt::Alignment alignment, const QString &text, const QPixmap &glyph, Glifo posicao,
                const QFont &font, const QColor &textColour)
{
    // W and H exceed the cell by one, so a W or H of 1 means an empty cell. The clip below removes
    // the extra pixel.
    const int W = rect.width() + 1, H = rect.height() + 1;
    if (W <= 1 || H <= 1)
        return;
    const QColor border = C("clGridHeaderBorder");
    const QColor c = pressed ? Blend(face, border, 50) : face;
    p->save();
    p->setClipRect(rect);
    p->translate(rect.topLeft());
    Gradient(p, QRect(0, 0, W, H - 3), true, Blend(c, Window(), 40), c);

    const bool comGlifo = posicao != Glifo::Nenhum && !glyph.isNull();
    const int gw = comGlifo ? glyph.width() : 0, gh = comGlifo ? glyph.height() : 0;
    p->setFont(font);
    const int tw = p->fontMetrics().horizontalAdvance(text);
    int esquerda = 3, direita = W - 4;
    if (comGlifo && posicao == Glifo::Esquerda) {
        p->drawPixmap(3, (H - gh - 3) / 2, glyph);
        // Three pixels are kept on both sides of the glyph: with a 12-pixel sort mark the text
        // starts at 18.
        esquerda = gw + 6;
    } else if (comGlifo) {
        p->drawPixmap(W - gw - 3, (H - gh - 3) / 2, glyph);
        direita = W - gw - 6;
    }
    // The std::max calls keep a text that is too wide from starting under a left glyph or outside
    // the cell; it then begins at esquerda and is shortened with dots before direita.
    int x = esquerda;
    if (alignment & Qt::AlignHCenter)
        x = std::max(esquerda, (W - tw) / 2);
    else if (alignment & Qt::AlignRight)
        x = std::max(esquerda, direita - tw);
    if (!text.isEmpty() && direita > x) {
        const QRect area(x, 0, direita - x, H - 3);
        p->setPen(textColour);
        p->drawText(area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                    p->fontMetrics().elidedText(text, Qt::ElideRight, area.width()));
    }

    const QColor x3 = selected ? C("clGridHeaderSelected") : border;
    // Three rows darken downwards with 33, 66 and 99 per cent of x3. For a cell 20 pixels high H
    // is 21 and the rows are 17, 18 and 19, so the last one is the cell's bottom row.
    for (int i = 1; i <= 3; ++i) {
        p->setPen(Blend(c, x3, 33 * i));
        p->drawLine(0, H + i - 5, W - 1, H + i - 5);
    }
    if (leftLine) {
        p->setPen(Blend(border, Window(), 90));
        p->drawLine(0, 2, 0, H - 5);
    }
    if (rightLine) {
        // W - 2 is the last visible column of the cell. Together with the pale line at the left of
        // the next cell it forms an engraved separator.
        p->setPen(border);
        p->drawLine(W - 2, 2, W - 2, H - 5);
    }
    p->restore();
}

// The grid's sort mark of a column: 1 down (the dataset's index is that
// column's field), -1 up (that index descending), 0 none.
int SortMark(const QHeaderView *h, int section)
{
    // A mark needs a header inside a QTableView whose model is a DataSetTableModel; other headers
    // get 0.
    const auto *grade = h ? qobject_cast<const QTableView *>(h->parentWidget()) : nullptr;
    const auto *modelo = grade ? qobject_cast<const ds::DataSetTableModel *>(grade->model()) : nullptr;
    if (!modelo)
        return 0;
    // Only in-memory datasets carry the indexes a grid sorts by.
    auto *dados = dynamic_cast<ds::ClientDataSet *>(modelo->dataSet());
    const ds::Field *campo = modelo->fieldAt(section);
    if (!dados || !dados->active() || !campo)
        return 0;
    const QStringList campos = dados->indexFields();
    // An index over two or more fields marks no column, even one that it contains.
    if (campos.size() != 1 || campos.front().compare(campo->fieldName(), Qt::CaseInsensitive) != 0)
        return 0;
    if (!dados->indexName().isEmpty())
        if (const ds::IndexDef *d = dados->indexDefs().find(dados->indexName())) {
            // ixDescending with no descFields means that the whole index runs downwards. Otherwise
            // descFields is a list separated by semicolons, and this column has to be named in it.
            const bool todos = d->descFields.isEmpty() && (d->options & ds::ixDescending);
            if (todos || d->descFields.split(u';').contains(campo->fieldName(), Qt::CaseInsensitive))
                return -1;
        }
    // Also reached when the dataset is ordered by fields without a named index, which counts as
    // ascending.
    return 1;
}

// A 12-pixel triangle of rows 1, 3, 5 and 7 pixels.
QPixmap SortGlyph(int sentido)
{
    QPixmap pm(12, 4);
    pm.fill(Qt::transparent);
    QPainter q(&pm);
    q.setPen(QColor(100, 161, 201));
    for (int row = 0; row < 4; ++row) {
        // A positive sentido gives rows of 7, 5, 3 and 1 pixels, pointing down; a negative one
        // gives 1, 3, 5 and 7, pointing up.
        const int largura = sentido > 0 ? 7 - 2 * row : 1 + 2 * row;
        const int x = (12 - largura) / 2;
        q.drawLine(x, row, x + largura - 1, row);
    }
    return pm;
}

} // namespace

// Mixes p per cent of b into a: 0 gives a and 100 gives b. The division truncates, and the alpha
// of both colours is dropped.
QColor Blend(const QColor &a, const QColor &b, int p)
{
    return QColor(a.red() + (b.red() - a.red()) * p / 100, a.green() + (b.green() - a.green()) * p / 100,
                  a.blue() + (b.blue() - a.blue()) * p / 100);
}

// --- the component ---------------------------------------------------------------

TEvXPStyle::TEvXPStyle(QObject *owner) : QObject(owner)
{
    // Just the name is kept, because QApplication owns its style and may delete the replaced
    // object. The destructor creates a new style from this name.
    const QString base = QApplication::style() ? QApplication::style()->name() : QString();
    setProperty("oldStyle", base);
    FPainters = new TEvXPPainters(this);
    QApplication::setStyle(FPainters);
    // Forms already on the screen are styled now.
    if (FActive)
        for (QWidget *w : QApplication::topLevelWidgets())
            InitControls(w);
}

TEvXPStyle::~TEvXPStyle()
{
    // If another style has been set since, it is left in place. Otherwise the old style is created
    // again, with Fusion standing in when the name is empty or the factory does not know it.
    if (QApplication::style() == FPainters) {
        const QString old = property("oldStyle").toString();
        QStyle *s = old.isEmpty() ? nullptr : QStyleFactory::create(old);
        QApplication::setStyle(s ? s : QStyleFactory::create(QStringLiteral("Fusion")));
    }
}

void TEvXPStyle::setActive(bool v)
{
    if (v == FActive)
        return;
    // Switching off stops polish from marking further forms. Styled looks at the marks and not at
    // this flag, so forms marked earlier keep their look.
    FActive = v;
    if (v)
        for (QWidget *w : QApplication::topLevelWidgets())
            InitControls(w);
}

void TEvXPStyle::ChangeColor(const QString &id, const QColor &color)
{
    auto &cores = ThePalette().cores;
    auto it = cores.find(id);
    // An unknown id is ignored and not added, so PaletteIds and the colour table stay in step. No
    // repaint is requested here.
    if (it != cores.end())
        *it = color;
}

QColor TEvXPStyle::PaletteColor(const QString &id) { return ThePalette().cores.value(id); }

QStringList TEvXPStyle::PaletteIds() { return ThePalette().ordem; }

QList<QColor> TEvXPStyle::Bevel(const QString &name) { return ThePalette().bevels.value(name); }

void TEvXPStyle::InitControls(QWidget *w)
{
    if (!w)
        return;
    // The mark goes on the window that contains w, because that is where Styled reads it; calling
    // this for a single control therefore styles its whole form.
    w->window()->setProperty("evXPStyled", true);
    w->update();
    for (QWidget *c : w->findChildren<QWidget *>())
        c->update();
}

void TEvXPStyle::InitMenus(QWidget *form)
{
    InitControls(form);
    for (QMenu *m : form->findChildren<QMenu *>())
        m->setProperty("evXPStyled", true);
}

bool TEvXPStyle::Styled(const QWidget *w) const
{
    // Painting without a widget counts as styled.
    if (!w)
        return true;
    // Walks up to the window, so a matching Tag on a panel also excludes everything inside it. A
    // FSkipTag of 0 disables the test, because widgets without the property read as 0.
    for (const QWidget *x = w; x; x = x->parentWidget()) {
        if (FSkipTag != 0 && x->property("Tag").toInt() == FSkipTag)
            return false;
        if (x->isWindow()) {
            // Pop-up menus belong to the form that opened them.
            if (qobject_cast<const QMenu *>(x) && x->parentWidget())
                continue;
            // A window that was never marked has no such property and reads as false.
            return x->property("evXPStyled").toBool();
        }
    }
    return true;
}

// --- the painters ----------------------------------------------------------------

TEvXPPainters::TEvXPPainters(TEvXPStyle *owner)
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))), m_owner(owner)
{
}

// Without a component to ask, everything falls back to Fusion.
bool TEvXPPainters::styled(const QWidget *w) const { return m_owner && m_owner->Styled(w); }

void TEvXPPainters::polish(QWidget *widget)
{
    QProxyStyle::polish(widget);
    // A form is taken when it is first polished while the style is on.
    if (m_owner && m_owner->Active() && widget->isWindow() && !widget->property("evXPStyled").isValid())
        widget->setProperty("evXPStyled", true);
}

void TEvXPPainters::drawPrimitive(PrimitiveElement pe, const QStyleOption *opt, QPainter *p, const QWidget *w) const
{
    if (!styled(w))
        return QProxyStyle::drawPrimitive(pe, opt, p, w);
    const bool enabled = opt->state & State_Enabled;
    const bool hot = opt->state & State_MouseOver;
    // A checked button counts as down even when the mouse is not pressing it.
    const bool down = opt->state & (State_Sunken | State_On);
    switch (pe) {
    case PE_FrameLineEdit: EditFrame(p, opt->rect, opt->palette.color(QPalette::Base)); return;
    case PE_PanelLineEdit:
        p->fillRect(opt->rect.adjusted(1, 1, -1, -1), opt->palette.brush(QPalette::Base));
        // A field without a frame has a line width of 0 and gets just its background, so an editor
        // inside another control does not draw a second border.
        if (const auto *f = qstyleoption_cast<const QStyleOptionFrame *>(opt); f && f->lineWidth > 0)
            EditFrame(p, opt->rect, opt->palette.color(QPalette::Base));
        return;
    case PE_PanelButtonCommand: {
        const QRect r = opt->rect;
        const bool pressed = (opt->state & State_Sunken) && hot;
        const bool held = opt->state & State_Sunken;
        // This ring in the parent's colour shows at the corners, which the rounded border drawn
        // later does not cover.
        p->setPen(ParentColour(w));
        p->drawRect(r.adjusted(0, 0, -1, -1));
        if (pressed || held) {
            p->fillRect(r.adjusted(1, 1, -1, -1), C("clBtnFaceSilver"));
            Gradient(p, r.adjusted(1, r.height() / 4, -1, -1), true, C("clBtnFaceSilver"), Qt::white);
        } else {
            p->fillRect(r.adjusted(1, 1, -1, -1), Qt::white);
            // The gradient starts a quarter of the way down, or halfway when hot, and the part
            // above stays white. For a 24-pixel button that is row 6 or row 12. A held button runs
            // the other way, from silver to white.
            Gradient(p, r.adjusted(1, hot ? r.height() / 2 : r.height() / 4, -1, -1), true, C("clBtnFaceLight"),
                     C("clBtnFaceSilver"));
        }
        RoundRect(p, r, 4, C("clBtnBorder"));
        const auto *b = qstyleoption_cast<const QStyleOptionButton *>(opt);
        const bool isDefault = b && (b->features & QStyleOptionButton::DefaultButton);
        if (!(pressed || held)) {
            // Hot takes precedence over focus and default, and a held button shows no bevel.
            if (hot)
                DrawBevel(p, r.adjusted(1, 1, -2, -2), QStringLiteral("HotBevel"));
            else if ((opt->state & State_HasFocus) || isDefault)
                DrawBevel(p, r.adjusted(1, 1, -2, -2), QStringLiteral("FocusBevel"));
        }
        // Comes last, since the fill, the border and the bevel would paint over these pixels.
        SoftCorners(p, r, C("clBtnBorder"), ParentColour(w));
        return;
    }
    case PE_PanelButtonTool: {
        const bool autoRaise = opt->state & State_AutoRaise;
        // A flat tool button stays invisible until the mouse is over it or it is down or checked.
        if (autoRaise && !hot && !down)
            return;
        const QColor brush = down ? C("clBtnFaceShadow") : C("clBtnFaceLight");
        // The grey border can appear only on a flat button that is down or checked without the
        // mouse over it; other flat ones have already returned.
        const QColor pen = autoRaise && !hot ? C("clBtnGrayText") : C("clBtnBorder");
        RoundRect(p, opt->rect, 4, pen, brush);
        if (enabled && !down)
            DrawBevel(p, opt->rect.adjusted(1, 1, -2, -2),
                      hot && !autoRaise ? QStringLiteral("HotBevel") : QStringLiteral("FaceBevel"));
        SoftCorners(p, opt->rect, pen, ParentColour(w));
        return;
    }
    case PE_IndicatorCheckBox: {
        // The box is 13 pixels at the left, centred on the row: in a rectangle of rows 0 to 19 the
        // centre is 9 and the box takes rows 3 to 15.
        const QRect box(opt->rect.left(), opt->rect.center().y() - 6, 13, 13);
        p->fillRect(box, !enabled                      ? Window()
                         : (opt->state & State_Sunken) ? C("clBtnFaceShadow")
                                                       : C("clBtnFaceLight"));
        p->setPen(enabled ? C("clCheckBorder") : opt->palette.color(QPalette::Dark));
        p->drawRect(box.adjusted(0, 0, -1, -1));
        if (enabled) {
            if (hot)
                DrawBevel(p, box.adjusted(1, 1, -2, -2), QStringLiteral("HotBevel"));
            else if (!(opt->state & State_Sunken))
                DrawBevel(p, box.adjusted(1, 1, -2, -2), QStringLiteral("BoxBevel"));
        }
        // The undecided state is tested before the checked one and fills a 7-pixel square in the
        // middle instead of drawing a mark.
        if (opt->state & State_NoChange)
            p->fillRect(box.adjusted(3, 3, -3, -3), hot ? C("clCheckMark") : C("clCheckMarkGrayed"));
        else if (opt->state & State_On)
            CheckMark(p, box.left(), box.top(), enabled ? QColor(33, 161, 33) : opt->palette.color(QPalette::Dark));
        return;
    }
    case PE_IndicatorRadioButton: {
        // The four looks (normal, checked, hot, hot and checked) drawn directly.
        const QRect box(opt->rect.left(), opt->rect.center().y() - 7, 14, 14);
        p->save();
        p->setRenderHint(QPainter::Antialiasing, true);
        p->setPen(enabled ? QColor(33, 84, 129) : opt->palette.color(QPalette::Dark));
        p->setBrush(hot ? C("clBtnFaceLight") : Window());
        // The half-pixel inset puts the one-pixel line on pixel centres, so that smoothing does
        // not spread it over two.
        p->drawEllipse(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5));
        if (hot) {
            // value(2) returns an invalid colour when the bevel is missing, where an index would
            // be out of range.
            p->setPen(TEvXPStyle::Bevel(QStringLiteral("HotBevel")).value(2));
            p->setBrush(Qt::NoBrush);
            p->drawEllipse(QRectF(box).adjusted(1.5, 1.5, -1.5, -1.5));
        }
        if (opt->state & State_On) {
            p->setPen(Qt::NoPen);
            p->setBrush(QColor(33, 161, 33));
            p->drawEllipse(QRectF(box).adjusted(4, 4, -4, -4));
        }
        p->restore();
        return;
    }
    case PE_PanelScrollAreaCorner:
        if (qobject_cast<const QTableView *>(w)) {
            p->fillRect(opt->rect, C("clGridHeaderFace"));
            return;
        }
        return QProxyStyle::drawPrimitive(pe, opt, p, w);
    case PE_FrameGroupBox: RoundRect(p, opt->rect.adjusted(1, 1, -1, -1), 6, C("clGroupBoxBorder")); return;
    case PE_FrameTabWidget:
        p->fillRect(opt->rect, C("clPageControlFace"));
        p->setPen(C("clPageControlBorder"));
        p->drawRect(opt->rect.adjusted(0, 0, -1, -1));
        return;
    case PE_PanelStatusBar: {
        const QColor bar = opt->palette.color(QPalette::Window);
        p->fillRect(opt->rect, bar);
        for (int i = 0; i < 3; ++i) {
            // The lines fade into the bar from the top: the first is the plain border colour, the
            // next ones are 38 and 76 per cent bar.
            p->setPen(Blend(C("clStatusBarBorder"), bar, 38 * i));
            p->drawLine(opt->rect.left(), opt->rect.top() + i, opt->rect.right(), opt->rect.top() + i);
        }
        return;
    }
    default: return QProxyStyle::drawPrimitive(pe, opt, p, w);
    }
}

void TEvXPPainters::drawControl(ControlElement ce, const QStyleOption *opt, QPainter *p, const QWidget *w) const
{
    if (!styled(w))
        return QProxyStyle::drawControl(ce, opt, p, w);
    switch (ce) {
    case CE_ProgressBarGroove:
        p->fillRect(opt->rect, C("clProgressBackground"));
        RoundRect(p, opt->rect, 4, C("clProgressBorder"));
        DrawBevel(p, opt->rect.adjusted(1, 1, -2, -2), QStringLiteral("BoxBevel"));
        SoftCorners(p, opt->rect, C("clProgressBorder"), ParentColour(w));
        return;
    case CE_ProgressBarContents:
        if (const auto *pb = qstyleoption_cast<const QStyleOptionProgressBar *>(opt)) {
            // A bar with equal limits, Qt's busy indicator, has a span of 0 and shows just its
            // groove.
            const int span = pb->maximum - pb->minimum;
            if (span > 0) {
                const QRect in = opt->rect.adjusted(3, 3, -3, -3);
                // The product is made in 64 bits because large ranges would overflow int. An inner
                // width of 194 at 25 of 100 gives 48 pixels.
                const int width = int(qint64(in.width()) * (pb->progress - pb->minimum) / span);
                p->fillRect(QRect(in.left(), in.top(), width, in.height()), C("clProgressBar"));
            }
            return;
        }
        break;
    case CE_TabBarTabShape:
        if (const auto *tab = qstyleoption_cast<const QStyleOptionTab *>(opt)) {
            const bool active = tab->state & State_Selected;
            const bool hot = tab->state & State_MouseOver;
            // Inactive tabs start two pixels lower, so the selected one stands out above them.
            QRect r = tab->rect.adjusted(0, active ? 0 : 2, -1, 0);
            RoundRect(p, r, 4, C("clPageControlTabBorder"), active ? C("clPageControlFace") : C("clBtnFaceLight"));
            if (!active)
                DrawBevel(p, r.adjusted(1, 1, -2, -2), QStringLiteral("TabBevel"));
            // The selected tab and the one under the mouse get a three-pixel coloured strip on
            // top, and their corners are softened with that strip's colour instead of the
            // border's.
            if (active || hot) {
                const QRect strip(r.left() + 1, r.top(), r.width() - 2, 3);
                p->fillRect(strip, QColor(249, 183, 59));
                Ring(p, strip.adjusted(0, 0, -1, -1), QColor(229, 151, 0), QColor(253, 216, 137));
                SoftCorners(p, r, QColor(229, 151, 0), C("clPageControlFace"));
            } else {
                SoftCorners(p, r, C("clPageControlTabBorder"), ParentColour(w));
            }
            return;
        }
        break;
    case CE_Header:
        if (const auto *h = qstyleoption_cast<const QStyleOptionHeader *>(opt)) {
            const auto *header = qobject_cast<const QHeaderView *>(w);
            const auto *grade = qobject_cast<const QTableView *>(w ? w->parentWidget() : nullptr);
            const QColor face = C("clGridHeaderFace");
            if (header && grade && header->orientation() == Qt::Vertical) {
                // The grid's indicator column: the current row lighter, with its arrow.
                QItemSelectionModel *selecao = grade->selectionModel();
                // The property remembers which selection model is already connected, so repeated
                // painting does not add a connection each time. A grid that gets a new selection
                // model is connected again. The repaint is needed because both the old and the new
                // current row change their look.
                if (selecao && header->property("evXPSelecao").value<QObject *>() != selecao) {
                    auto *h2 = const_cast<QHeaderView *>(header);
                    h2->setProperty("evXPSelecao", QVariant::fromValue<QObject *>(selecao));
                    // h2 is the context object, so the connection ends with the header and the
                    // lambda cannot reach a deleted one.
                    QObject::connect(selecao, &QItemSelectionModel::currentChanged, h2,
                                     [h2] { h2->viewport()->update(); });
                }
                const bool atual = grade->currentIndex().isValid() && grade->currentIndex().row() == h->section;
                const QColor meio = Blend(face, Window(), 50);
                const QRect r = h->rect;
                // The current row runs from the light colour to the half tone, the others from the
                // half tone to the face.
                if (atual)
                    DiagonalGradient(p, r, Window(), meio);
                else
                    DiagonalGradient(p, r, meio, face);
                Ring(p, r, face, C("clGridHeaderBorder"));
                if (atual)
                    Arrow(p, r.translated(-1, 0), Seta::Right, 1, C("clArrow"));
                return;
            }
            // The first cell has no neighbour on its left, so it goes without the pale separator
            // line.
            const bool primeira =
                h->position == QStyleOptionHeader::Beginning || h->position == QStyleOptionHeader::OnlyOneSection;
            bool selecionada = false;
            QPixmap glifo;
            Glifo posicao = Glifo::Nenhum;
            if (header && grade) {
                // With whole-row selection no column is emphasised, as the current column means
                // nothing there.
                selecionada = grade->selectionBehavior() != QAbstractItemView::SelectRows
                              && grade->currentIndex().isValid() && grade->currentIndex().column() == h->section;
                if (const int marca = SortMark(header, h->section)) {
                    glifo = SortGlyph(marca);
                    // Right-aligned titles take the mark on the left, so that the text stays at
                    // the right edge above its values.
                    posicao = (h->textAlignment & Qt::AlignRight) ? Glifo::Esquerda : Glifo::Direita;
                }
            } else if (!h->icon.isNull()) {
                // Headers outside a table, such as those of a tree, show the section's own icon on
                // the left in place of a sort mark.
                const int lado = pixelMetric(PM_SmallIconSize, opt, w);
                glifo = h->icon.pixmap(lado, (h->state & State_Enabled) ? QIcon::Normal : QIcon::Disabled);
                posicao = Glifo::Esquerda;
            }
            HeaderCell(p, h->rect, face, selecionada, h->state & State_Sunken, true, !primeira, h->textAlignment,
                       h->text.left(127), glifo, posicao, w ? w->font() : QApplication::font(),
                       h->palette.color(QPalette::ButtonText));
            return;
        }
        break;
    case CE_HeaderEmptyArea: {
        const auto *header = qobject_cast<const QHeaderView *>(w);
        if (header && header->orientation() == Qt::Vertical) {
            // Below the last row the indicator column takes the grid's colour.
            p->fillRect(opt->rect, opt->palette.color(QPalette::Base));
            return;
        }
        // The space after the last column gets a face without text; its left line is drawn just
        // when there is a section for it to border on.
        HeaderCell(p, opt->rect, C("clGridHeaderFace"), false, false, false, header && header->count() > 0,
                   Qt::AlignLeft, QString(), QPixmap(), Glifo::Nenhum, QApplication::font(), Qt::black);
        return;
    }
    case CE_MenuBarItem:
        if (const auto *mi = qstyleoption_cast<const QStyleOptionMenuItem *>(opt)) {
            const QRect r = mi->rect;
            p->fillRect(r, Window());
            const bool enabled = mi->state & State_Enabled;
            // Sunken means that the item's menu is open. Hot excludes it, so an open item takes
            // the second colour even while it is also selected.
            const bool aberto = mi->state & State_Sunken;
            const bool hot = (mi->state & State_Selected) && !aberto;
            if (enabled && (hot || aberto)) {
                const QColor fim = hot ? QColor(255, 212, 151) : QColor(135, 173, 228);
                Gradient(p, r.adjusted(1, 1, -1, -1), true, Blend(Window(), fim, 25), fim);
                p->setPen(QColor(0, 0, 128));
                p->drawRect(r.adjusted(0, 0, -1, -1));
            }
            p->setFont(mi->font);
            p->setPen(enabled ? mi->palette.color(QPalette::WindowText)
                              : mi->palette.color(QPalette::Disabled, QPalette::WindowText));
            p->drawText(r, Qt::AlignCenter | Qt::TextShowMnemonic | Qt::TextSingleLine, mi->text);
            return;
        }
        break;
    case CE_MenuBarEmptyArea:
        // The bar beyond its last item.
        p->fillRect(opt->rect, Qt::white);
        return;
    case CE_MenuItem:
        if (const auto *mi = qstyleoption_cast<const QStyleOptionMenuItem *>(opt)) {
            const QRect r = mi->rect;
            const int image = 24;
            const bool selected = mi->state & State_Selected;
            p->fillRect(r, Window());
            // The 24-pixel column for icons and marks is painted before the separator test, so it
            // runs unbroken down the whole menu.
            Gradient(p, QRect(r.left(), r.top(), image, r.height()), false, Window(), QColor(135, 173, 228));
            if (mi->menuItemType == QStyleOptionMenuItem::Separator) {
                p->setPen(QColor(106, 140, 203));
                p->drawLine(r.left() + image + 6, r.center().y(), r.right(), r.center().y());
                return;
            }
            // A disabled item under the mouse gets no highlight.
            if (selected && (mi->state & State_Enabled)) {
                p->fillRect(r.adjusted(0, 0, -1, -1), QColor(255, 238, 194));
                p->setPen(QColor(0, 0, 128));
                p->drawRect(r.adjusted(0, 0, -1, -1));
            }
            // The check mark takes the icon's place: a checked item does not show its icon.
            if (mi->checked) {
                const QRect col(r.left() + 3, r.top() + 3, image - 6, r.height() - 6);
                p->fillRect(col, selected ? QColor(254, 128, 62) : QColor(255, 192, 111));
                p->setPen(QColor(0, 0, 128));
                p->drawRect(col.adjusted(0, 0, -1, -1));
                // The mark lies 2 to 9 pixels right of its origin, so moving the origin back by 5
                // brings it to the middle of the square.
                CheckMark(p, col.center().x() - 5, col.center().y() - 5, Qt::black);
            } else if (!mi->icon.isNull()) {
                const QPixmap pm = mi->icon.pixmap(16, (mi->state & State_Enabled) ? QIcon::Normal : QIcon::Disabled);
                p->drawPixmap(r.left() + (image - 16) / 2, r.top() + (r.height() - 16) / 2, pm);
            }
            QFont f = mi->font;
            if (mi->menuItemType == QStyleOptionMenuItem::DefaultItem)
                f.setBold(true);
            p->setFont(f);
            p->setPen(mi->state & State_Enabled ? mi->palette.color(QPalette::Text)
                                                : mi->palette.color(QPalette::Disabled, QPalette::Text));
            QString text = mi->text, shortcut;
            // Qt passes the label and the shortcut in one string with a tab between them: "Save",
            // a tab and "Ctrl+S" become a left and a right text in the same rectangle.
            if (const int tab = int(text.indexOf(u'\t')); tab >= 0) {
                shortcut = text.mid(tab + 1);
                text = text.left(tab);
            }
            const QRect textRect = r.adjusted(image + 6, 0, -6, 0);
            p->drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextShowMnemonic | Qt::TextSingleLine, text);
            if (!shortcut.isEmpty())
                p->drawText(textRect, Qt::AlignVCenter | Qt::AlignRight | Qt::TextSingleLine, shortcut);
            return;
        }
        break;
    default: break;
    }
    QProxyStyle::drawControl(ce, opt, p, w);
}

void TEvXPPainters::drawComplexControl(ComplexControl cc, const QStyleOptionComplex *opt, QPainter *p,
                                       const QWidget *w) const
{
    if (!styled(w))
        return QProxyStyle::drawComplexControl(cc, opt, p, w);
    const bool enabled = opt->state & State_Enabled;
    switch (cc) {
    case CC_ComboBox:
        if (const auto *cb = qstyleoption_cast<const QStyleOptionComboBox *>(opt)) {
            p->fillRect(opt->rect.adjusted(1, 1, -1, -1),
                        opt->palette.brush(cb->editable ? QPalette::Base : QPalette::Base));
            EditFrame(p, opt->rect, opt->palette.color(QPalette::Base));
            // The arrow area comes from the base style and is trimmed by two pixels at the top,
            // right and bottom to stay clear of the two-line edit frame.
            const QRect arrow = subControlRect(cc, opt, SC_ComboBoxArrow, w).adjusted(0, 2, -2, -2);
            // A combo box that cannot be edited opens from anywhere, so it is hot as a whole; an
            // editable one is hot just over its arrow.
            const bool hot =
                (opt->state & State_MouseOver) && (opt->activeSubControls & SC_ComboBoxArrow || !cb->editable);
            ArrowButton(p, arrow, enabled, Seta::Down, 1, opt->state & State_Sunken, hot);
            return;
        }
        break;
    case CC_SpinBox:
        if (const auto *sb = qstyleoption_cast<const QStyleOptionSpinBox *>(opt)) {
            if (sb->frame)
                EditFrame(p, opt->rect, opt->palette.color(QPalette::Base));
            for (const auto sub : {SC_SpinBoxUp, SC_SpinBoxDown}) {
                const QRect r = subControlRect(cc, opt, sub, w);
                const bool hot = (opt->state & State_MouseOver) && (opt->activeSubControls & sub);
                const bool pressed = (opt->state & State_Sunken) && (opt->activeSubControls & sub);
                // The arrow of a direction in which no step is possible, such as up at the
                // maximum, is drawn disabled while the other one stays active.
                const bool can = sub == SC_SpinBoxUp ? (sb->stepEnabled & QAbstractSpinBox::StepUpEnabled)
                                                     : (sb->stepEnabled & QAbstractSpinBox::StepDownEnabled);
                ArrowButton(p, r, enabled && can, sub == SC_SpinBoxUp ? Seta::Up : Seta::Down, 0, pressed, hot);
            }
            return;
        }
        break;
    case CC_GroupBox:
        if (const auto *gb = qstyleoption_cast<const QStyleOptionGroupBox *>(opt)) {
            const QRect frame = subControlRect(cc, opt, SC_GroupBoxFrame, w);
            RoundRect(p, frame.adjusted(1, 1, -1, -1), 6, C("clGroupBoxBorder"));
            const QRect label = subControlRect(cc, opt, SC_GroupBoxLabel, w);
            // Erases the stretch of frame behind the title, so it has to come after the frame and
            // before the text.
            p->fillRect(label, opt->palette.color(QPalette::Window));
            p->setPen(C("clGroupBoxTitle"));
            p->drawText(label, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, gb->text);
            if (gb->subControls & SC_GroupBoxCheckBox) {
                QStyleOptionButton box;
                // Copies the common part of the option, so the box shows the group's state and
                // palette. Its rectangle is set afterwards, because the copy brings the group's.
                box.QStyleOption::operator=(*opt);
                box.rect = subControlRect(cc, opt, SC_GroupBoxCheckBox, w);
                // Goes through this class's own drawPrimitive, so the group's box looks like a
                // separate check box.
                drawPrimitive(PE_IndicatorCheckBox, &box, p, w);
            }
            return;
        }
        break;
    default: break;
    }
    // Reached by the kinds not handled above and by options of an unexpected type, which leave the
    // switch through break.
    QProxyStyle::drawComplexControl(cc, opt, p, w);
}

QSize TEvXPPainters::sizeFromContents(ContentsType ct, const QStyleOption *opt, const QSize &size,
                                      const QWidget *w) const
{
    // Fusion's size is the starting point: a pop-up item of 100 by 22 becomes 174 by 27. The extra
    // room serves the icon column and the margins that drawControl uses around the text.
    QSize s = QProxyStyle::sizeFromContents(ct, opt, size, w);
    // Pop-up menu items are wider and taller; the menu bar's keep their size.
    if (ct == CT_MenuItem && styled(w) && !qobject_cast<const QMenuBar *>(w))
        s += QSize(74, 5);
    return s;
}

} // namespace orb
