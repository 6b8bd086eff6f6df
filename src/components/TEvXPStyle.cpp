/*
 * Paints standard Qt controls in a fixed look by installing a proxy style over Fusion for the
 * whole application. The component notes the name of the style in use, installs its painters and
 * puts a style of that name back when it is destroyed. Each draw call first asks the component
 * whether the widget belongs to a marked window, and hands it to Fusion if not. Windows get the
 * mark from InitControls or when they are first polished. Colours and bevels come from one table,
 * read once from a JSON resource and shared by all instances, so a changed colour affects every
 * painter.
 */
#include "components/TEvXPStyle.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QHash>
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

// Q_INIT_RESOURCE declares the resource's initialiser function where it is expanded, so it has to
// stand outside any namespace; inside orb it would refer to a function that does not exist.
static void InitComponentsResources() { Q_INIT_RESOURCE(components); }

namespace orb {

namespace {

// A hash has no order of its own, so ordem keeps the ids as the JSON lists them. Each bevel is a
// list of colours in the order DrawBevel reads them.
struct Paleta {
    QHash<QString, QColor> cores;
    QStringList ordem;
    QHash<QString, QList<QColor>> bevels;
};

// A missing or non-numeric component counts as 0, so [255, 128] gives (255, 128, 0) and an absent
// array gives black rather than an error.
QColor FromArray(const QJsonArray &a) { return QColor(a.at(0).toInt(), a.at(1).toInt(), a.at(2).toInt()); }

Paleta &ThePalette()
{
    // Built on the first call and kept until the program ends, so later edits through the returned
    // reference last as long. If the resource cannot be opened the empty table is kept too:
    // colours then come out invalid and bevels are not drawn.
    static Paleta p = [] {
        InitComponentsResources();
        Paleta out;
        QFile f(QStringLiteral(":/components/data/xpstyle.json"));
        if (!f.open(QIODevice::ReadOnly))
            return out;
        const QJsonObject root = QJsonDocument::fromJson(f.readAll()).object();
        for (const QJsonValue &v : root.value(QStringLiteral("palette")).toArray()) {
            const QJsonObject o = v.toObject();
            const QString id = o.value(QStringLiteral("id")).toString();
            // A repeated id keeps the last colour read, but appears twice in ordem.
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

// Looked up at every use, never cached, so that a colour set through ChangeColor shows at the next
// repaint.
QColor C(const char *id) { return TEvXPStyle::PaletteColor(QString::fromLatin1(id)); }

// Despite its name, this is the application palette's Base role, the background of entry fields,
// and not QPalette::Window.
QColor Window() { return QApplication::palette().color(QPalette::Base); }

// A one-pixel 3-D ring.
void Ring(QPainter *p, const QRect &r, const QColor &tl, const QColor &br)
{
    p->setPen(tl);
    p->drawLine(r.topLeft(), r.topRight());
    p->drawLine(r.topLeft(), r.bottomLeft());
    // The second pair goes over the first, so the bottom-left and top-right pixels, which both
    // pairs share, end up in br.
    p->setPen(br);
    p->drawLine(r.bottomLeft(), r.bottomRight());
    p->drawLine(r.topRight(), r.bottomRight());
}

void DrawBevel(QPainter *p, const QRect &r, const QString &name)
{
    const QList<QColor> b = TEvXPStyle::Bevel(name);
    // The four colours are outer top-left, inner top-left, outer bottom-right and inner
    // bottom-right. An unknown name gives an empty list, and nothing is drawn instead of indexing
    // past its end.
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
        // One band's end is the next one's start, so rounding leaves no gaps. With size 10, band
        // 24 runs from 0 to 0 and is skipped, while band 25 runs from 250 / 255 = 0 to 260 / 255 =
        // 1 and fills the first row.
        const int a = size * i / 255, b = size * (i + 1) / 255;
        if (b <= a)
            continue;
        // Each channel moves in integer steps: red going from 255 to 0 is 255 - 51 = 204 at band
        // 51. Alpha is not carried over, so the bands are opaque.
        const QColor c(from.red() + i * (to.red() - from.red()) / 255, from.green() + i * (to.green() - from.green()) / 255,
                       from.blue() + i * (to.blue() - from.blue()) / 255);
        if (vertical)
            p->fillRect(r.left(), r.top() + a, r.width(), b - a, c);
        else
            p->fillRect(r.left() + a, r.top(), b - a, r.height(), c);
    }
}

// Smooths the corners of a frame already drawn, so it has to come after it. Around each corner
// three pixels take the colour halfway between line and back, while the corner pixel itself is
// left alone. In a 20 by 10 rectangle at the origin the bottom-right ones are (19, 8), (18, 9) and
// (18, 8).
void SoftCorners(QPainter *p, const QRect &r, const QColor &line, const QColor &back)
{
    p->setPen(Blend(line, back, 50));
    const QPoint offs[] = {{0, 1}, {1, 0}, {1, 1}};
    for (const QPoint &o : offs) {
        p->drawPoint(r.left() + o.x(), r.top() + o.y());
        p->drawPoint(r.right() - o.x(), r.top() + o.y());
        p->drawPoint(r.left() + o.x(), r.bottom() - o.y());
        p->drawPoint(r.right() - o.x(), r.bottom() - o.y());
    }
}

// The corner argument is a diameter: 4 gives a radius of 2. Painter state is saved and restored,
// so callers keep their own pen and brush. With the default brush only the outline is drawn and
// the face below stays visible.
void RoundRect(QPainter *p, const QRect &r, int corner, const QColor &pen, const QBrush &brush = Qt::NoBrush)
{
    p->save();
    p->setRenderHint(QPainter::Antialiasing, false);
    p->setPen(pen);
    p->setBrush(brush);
    // An outline drawn with a one-pixel pen covers one pixel more than the rectangle's width and
    // height, hence the -1 that keeps it inside r.
    p->drawRoundedRect(r.adjusted(0, 0, -1, -1), corner / 2.0, corner / 2.0);
    p->restore();
}

enum class Seta { Up, Down, Left, Right };

// Draws three open chevrons, each one pixel larger than the last, which together make a thick
// arrow head. For Down with size 1, b is 2 and the first runs from (cx - 2, cy - 1) through the
// tip (cx, cy + 1) to (cx + 3, cy - 2); the next has its tip at cy + 2.
void Arrow(QPainter *p, const QRect &r, Seta s, int size, const QColor &c)
{
    const int cx = r.center().x(), cy = r.center().y(), b = size + 1;
    p->setPen(c);
    for (int i = 0; i < 3; ++i) {
        QPolygon pl;
        switch (s) {
        case Seta::Down: pl << QPoint(cx - b - i, cy - 1) << QPoint(cx, cy + b + i - 1) << QPoint(cx + b + i + 1, cy - 2); break;
        case Seta::Up: pl << QPoint(cx - b - i, cy + 1) << QPoint(cx, cy - b - i + 1) << QPoint(cx + b + i + 1, cy + 2); break;
        case Seta::Right: pl << QPoint(cx - 1, cy - b - i) << QPoint(cx + b + i - 1, cy) << QPoint(cx - 2, cy + b + i + 1); break;
        case Seta::Left: pl << QPoint(cx + 1, cy - b - i) << QPoint(cx - b - i + 1, cy) << QPoint(cx + 2, cy + b + i + 1); break;
        }
        p->drawPolyline(pl);
    }
}

void ArrowButton(QPainter *p, const QRect &r, bool enabled, Seta s, int size, bool pressed, bool hot)
{
    // Disabled wins over pressed, and pressed over hot. The bevel below follows the same order and
    // must be kept in step; the border has no hot colour of its own.
    const QColor brush = !enabled ? C("clArrowBtnFaceDisable")
                         : pressed ? C("clArrowBtnFaceShadow")
                         : hot     ? C("clArrowBtnFaceLight")
                                   : C("clArrowBtnFace");
    const QColor pen = !enabled ? C("clArrowBtnBorderDisable") : pressed ? C("clArrowBtnBorderShadow") : C("clArrowBtnBorder");
    RoundRect(p, r, 2, pen, brush);
    DrawBevel(p, r.adjusted(1, 1, -2, -2),
              !enabled ? QStringLiteral("ArrowOffBevel")
              : pressed ? QStringLiteral("ArrowDownBevel")
              : hot     ? QStringLiteral("ArrowHotBevel")
                        : QStringLiteral("ArrowBevel"));
    Arrow(p, r, s, size, enabled ? C("clArrow") : C("clArrowDisable"));
}

// Draws two nested one-pixel frames: the border, and inside it one in the field's own colour,
// which covers whatever edge was there before.
void EditFrame(QPainter *p, const QRect &r, const QColor &own)
{
    p->save();
    // drawRect also fills with the painter's current brush, which would wipe out the field's
    // contents.
    p->setBrush(Qt::NoBrush);
    p->setPen(C("clEditBorder"));
    p->drawRect(r.adjusted(0, 0, -1, -1));
    p->setPen(own);
    p->drawRect(r.adjusted(1, 1, -2, -2));
    p->restore();
}

// Three copies of the same stroke, one pixel apart downwards, give the tick its thickness. It
// covers 2 to 9 pixels to the right of left and 1 to 8 below top, which fits the 13-pixel check
// box.
void CheckMark(QPainter *p, int left, int top, const QColor &c)
{
    p->setPen(c);
    for (int i = 1; i <= 3; ++i)
        p->drawPolyline(QPolygon{QPoint(left + 2, top + i + 3), QPoint(left + 4, top + i + 5), QPoint(left + 9, top + i)});
}

// Gives the colour assumed to lie behind a control, for blending its corners into. A top-level or
// missing widget falls back to the application's palette.
QColor ParentColour(const QWidget *w)
{
    const QWidget *parent = w ? w->parentWidget() : nullptr;
    return (parent ? parent->palette() : QApplication::palette()).color(QPalette::Window);
}

} // namespace

// Gives p percent of b over a: 0 is a, 100 is b, and black to white at 50 is 127, as the division
// truncates. p is not clamped, so callers must keep it from 0 to 100; the result is opaque.
QColor Blend(const QColor &a, const QColor &b, int p)
{
    return QColor(a.red() + (b.red() - a.red()) * p / 100, a.green() + (b.green() - a.green()) * p / 100,
                  a.blue() + (b.blue() - a.blue()) * p / 100);
}

// --- the component ---------------------------------------------------------------

TEvXPStyle::TEvXPStyle(QObject *owner) : QObject(owner)
{
    // Must be read before setStyle below. Only the name is kept, because the application deletes
    // the style it replaces and the destructor has to build a new one.
    const QString base = QApplication::style() ? QApplication::style()->name() : QString();
    setProperty("oldStyle", base);
    FPainters = new TEvXPPainters(this);
    // From here the application owns the painters, which is why the destructor replaces them
    // instead of deleting them.
    QApplication::setStyle(FPainters);
    // Forms already on the screen are styled now.
    if (FActive)
        for (QWidget *w : QApplication::topLevelWidgets())
            InitControls(w);
}

TEvXPStyle::~TEvXPStyle()
{
    // If another style has been installed in the meantime it stays, and the saved one is not
    // forced over it.
    if (QApplication::style() == FPainters) {
        const QString old = property("oldStyle").toString();
        QStyle *s = old.isEmpty() ? nullptr : QStyleFactory::create(old);
        // The saved name may be empty or unknown to the factory, which then returns null; Fusion
        // takes its place.
        QApplication::setStyle(s ? s : QStyleFactory::create(QStringLiteral("Fusion")));
    }
}

// polish marks new windows only while the style is active, so those opened while it was off are
// caught up here when it is turned on.
void TEvXPStyle::setActive(bool v)
{
    if (v == FActive)
        return;
    FActive = v;
    if (v)
        for (QWidget *w : QApplication::topLevelWidgets())
            InitControls(w);
}

// Replaces colours that exist and ignores an unknown id, which keeps the table in step with the
// list of ids. It asks for no repaint, so widgets change when they are next drawn.
void TEvXPStyle::ChangeColor(const QString &id, const QColor &color)
{
    auto &cores = ThePalette().cores;
    auto it = cores.find(id);
    if (it != cores.end())
        *it = color;
}

// An unknown id gives an invalid QColor, not an error.
QColor TEvXPStyle::PaletteColor(const QString &id) { return ThePalette().cores.value(id); }

QStringList TEvXPStyle::PaletteIds() { return ThePalette().ordem; }

QList<QColor> TEvXPStyle::Bevel(const QString &name) { return ThePalette().bevels.value(name); }

void TEvXPStyle::InitControls(QWidget *w)
{
    if (!w)
        return;
    // The mark goes on the window even when w is a child, so it takes in the whole form, but only
    // w and its descendants are asked to repaint.
    w->window()->setProperty("evXPStyled", true);
    w->update();
    for (QWidget *c : w->findChildren<QWidget *>())
        c->update();
}

// Needs a real form: unlike InitControls, it searches the pointer for menus without testing it.
void TEvXPStyle::InitMenus(QWidget *form)
{
    InitControls(form);
    for (QMenu *m : form->findChildren<QMenu *>())
        m->setProperty("evXPStyled", true);
}

// Climbs from the widget to its window, whose mark decides. A matching Tag on the widget or on any
// ancestor passed on the way excludes it, so tagging a panel excludes everything on it. Drawing
// without a widget counts as styled.
bool TEvXPStyle::Styled(const QWidget *w) const
{
    if (!w)
        return true;
    for (const QWidget *x = w; x; x = x->parentWidget()) {
        // Tested before the window check, so that a tag on the form itself counts too. A FSkipTag
        // of 0 turns the test off; otherwise every untagged widget, whose property also reads as
        // 0, would match.
        if (FSkipTag != 0 && x->property("Tag").toInt() == FSkipTag)
            return false;
        if (x->isWindow()) {
            // Pop-up menus belong to the form that opened them.
            if (qobject_cast<const QMenu *>(x) && x->parentWidget())
                continue;
            // A window that was never marked has no such property, which reads as false.
            return x->property("evXPStyled").toBool();
        }
    }
    return true;
}

// --- the painters ----------------------------------------------------------------

TEvXPPainters::TEvXPPainters(TEvXPStyle *owner) : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))), m_owner(owner)
{
}

// With no owner everything is left to Fusion.
bool TEvXPPainters::styled(const QWidget *w) const { return m_owner && m_owner->Styled(w); }

// Tests whether the property exists, not its value: a form that carries evXPStyled as false before
// its first polish stays out until InitControls marks it.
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
    // A checked tool button counts as down just like one being pressed.
    const bool down = opt->state & (State_Sunken | State_On);
    switch (pe) {
    case PE_FrameLineEdit:
        EditFrame(p, opt->rect, opt->palette.color(QPalette::Base));
        return;
    case PE_PanelLineEdit:
        p->fillRect(opt->rect.adjusted(1, 1, -1, -1), opt->palette.brush(QPalette::Base));
        // A line width of 0 means an edit without a frame, such as one inside a spin box, where
        // the outer control draws the border.
        if (const auto *f = qstyleoption_cast<const QStyleOptionFrame *>(opt); f && f->lineWidth > 0)
            EditFrame(p, opt->rect, opt->palette.color(QPalette::Base));
        return;
    case PE_PanelButtonCommand: {
        const QRect r = opt->rect;
        const bool pressed = (opt->state & State_Sunken) && hot;
        const bool held = opt->state & State_Sunken;
        // The outline is first laid in the parent's colour, so that the corner pixels the rounded
        // border leaves uncovered match the background.
        p->setPen(ParentColour(w));
        p->drawRect(r.adjusted(0, 0, -1, -1));
        if (pressed || held) {
            p->fillRect(r.adjusted(1, 1, -1, -1), C("clBtnFaceSilver"));
            // The top quarter stays flat and the fade fills the rest: in a button 24 high it
            // covers rows 6 to 22. A held button runs from silver to white, so it looks sunken.
            Gradient(p, r.adjusted(1, r.height() / 4, -1, -1), true, C("clBtnFaceSilver"), Qt::white);
        } else {
            p->fillRect(r.adjusted(1, 1, -1, -1), Qt::white);
            // Hovering starts the fade at half the height, row 12 of 24, which leaves a larger
            // white area.
            Gradient(p, r.adjusted(1, hot ? r.height() / 2 : r.height() / 4, -1, -1), true, C("clBtnFaceLight"),
                     C("clBtnFaceSilver"));
        }
        RoundRect(p, r, 4, C("clBtnBorder"));
        const auto *b = qstyleoption_cast<const QStyleOptionButton *>(opt);
        const bool isDefault = b && (b->features & QStyleOptionButton::DefaultButton);
        // A held button has no bevel. Otherwise hover wins over focus, and the default button gets
        // the focus bevel even while another control has the focus.
        if (!(pressed || held)) {
            if (hot)
                DrawBevel(p, r.adjusted(1, 1, -2, -2), QStringLiteral("HotBevel"));
            else if ((opt->state & State_HasFocus) || isDefault)
                DrawBevel(p, r.adjusted(1, 1, -2, -2), QStringLiteral("FocusBevel"));
        }
        SoftCorners(p, r, C("clBtnBorder"), ParentColour(w));
        return;
    }
    case PE_PanelButtonTool: {
        // An auto-raise button stays flat, with nothing painted, until it is hovered, pressed or
        // checked.
        const bool autoRaise = opt->state & State_AutoRaise;
        if (autoRaise && !hot && !down)
            return;
        const QColor brush = down ? C("clBtnFaceShadow") : C("clBtnFaceLight");
        // After the return above, auto-raise without hover can only mean down, so grey is the
        // border of a checked button the mouse has left.
        const QColor pen = autoRaise && !hot ? C("clBtnGrayText") : C("clBtnBorder");
        RoundRect(p, opt->rect, 4, pen, brush);
        if (enabled && !down)
            DrawBevel(p, opt->rect.adjusted(1, 1, -2, -2), hot && !autoRaise ? QStringLiteral("HotBevel")
                                                                              : QStringLiteral("FaceBevel"));
        SoftCorners(p, opt->rect, pen, ParentColour(w));
        return;
    }
    case PE_IndicatorCheckBox: {
        // The box is always 13 pixels, centred vertically: in a rectangle 20 high from 0, the
        // centre is 9 and the box covers rows 3 to 15.
        const QRect box(opt->rect.left(), opt->rect.center().y() - 6, 13, 13);
        p->fillRect(box, !enabled ? Window() : (opt->state & State_Sunken) ? C("clBtnFaceShadow") : C("clBtnFaceLight"));
        p->setPen(enabled ? C("clCheckBorder") : opt->palette.color(QPalette::Dark));
        p->drawRect(box.adjusted(0, 0, -1, -1));
        if (enabled) {
            if (hot)
                DrawBevel(p, box.adjusted(1, 1, -2, -2), QStringLiteral("HotBevel"));
            else if (!(opt->state & State_Sunken))
                DrawBevel(p, box.adjusted(1, 1, -2, -2), QStringLiteral("BoxBevel"));
        }
        // Tested before State_On, so a partly checked box shows a 7-pixel square and not a tick.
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
        // With antialiasing a one-pixel pen is centred on the path, so the half-pixel inset makes
        // it cover whole pixels instead of blurring over two.
        p->drawEllipse(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5));
        if (hot) {
            // value(2) gives an invalid colour when the bevel is missing, where an index would run
            // past the end of an empty list.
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
    case PE_FrameGroupBox:
        RoundRect(p, opt->rect.adjusted(1, 1, -1, -1), 6, C("clGroupBoxBorder"));
        return;
    case PE_FrameTabWidget:
        p->fillRect(opt->rect, C("clPageControlFace"));
        p->setPen(C("clPageControlBorder"));
        p->drawRect(opt->rect.adjusted(0, 0, -1, -1));
        return;
    case PE_PanelStatusBar: {
        const QColor bar = opt->palette.color(QPalette::Window);
        p->fillRect(opt->rect, bar);
        for (int i = 0; i < 3; ++i) {
            // The three lines fade downwards into the bar, at 0, 38 and 76 percent of its own
            // colour.
            p->setPen(Blend(C("clStatusBarBorder"), bar, 38 * i));
            p->drawLine(opt->rect.left(), opt->rect.top() + i, opt->rect.right(), opt->rect.top() + i);
        }
        return;
    }
    default:
        return QProxyStyle::drawPrimitive(pe, opt, p, w);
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
            const int span = pb->maximum - pb->minimum;
            // A bar whose minimum equals its maximum, Qt's busy state, draws no contents; this
            // also avoids dividing by zero.
            if (span > 0) {
                const QRect in = opt->rect.adjusted(3, 3, -3, -3);
                // Widened to 64 bits because pixels times progress can overflow an int when the
                // range is large. With 194 pixels and progress 30 of 0 to 100, the bar is 58
                // pixels wide.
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
            // Unselected tabs start two pixels lower, so the selected one stands out above them.
            QRect r = tab->rect.adjusted(0, active ? 0 : 2, -1, 0);
            RoundRect(p, r, 4, C("clPageControlTabBorder"), active ? C("clPageControlFace") : C("clBtnFaceLight"));
            if (!active)
                DrawBevel(p, r.adjusted(1, 1, -2, -2), QStringLiteral("TabBevel"));
            // The selected tab and one under the mouse get a 3-pixel strip along the top. It
            // covers the frame's top line, so the corners are softened only after it.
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
    case CE_HeaderSection: {
        const QColor face = C("clGridHeaderFace");
        const bool pressed = opt->state & State_Sunken;
        const QColor c = pressed ? Blend(face, C("clGridHeaderBorder"), 50) : face;
        const QRect r = opt->rect;
        // Stops three rows short of the bottom, which the lines below then fill. They deepen from
        // 33 to 66 to 99 percent of the border colour, or of the selection colour for a selected
        // section.
        Gradient(p, r.adjusted(0, 0, 0, -3), true, Blend(c, Window(), 40), c);
        const bool selected = opt->state & State_On;
        for (int i = 1; i <= 3; ++i) {
            p->setPen(Blend(c, selected ? C("clGridHeaderSelected") : C("clGridHeaderBorder"), 33 * i));
            p->drawLine(r.left(), r.bottom() + i - 3, r.right(), r.bottom() + i - 3);
        }
        p->setPen(C("clGridHeaderBorder"));
        p->drawLine(r.right(), r.top() + 2, r.right(), r.bottom() - 4);
        return;
    }
    case CE_MenuItem:
        if (const auto *mi = qstyleoption_cast<const QStyleOptionMenuItem *>(opt)) {
            const QRect r = mi->rect;
            // Width of the shaded column for the icon or check mark; the text starts 6 pixels
            // after it.
            const int image = 24;
            const bool selected = mi->state & State_Selected;
            p->fillRect(r, Window());
            Gradient(p, QRect(r.left(), r.top(), image, r.height()), false, Window(), QColor(135, 173, 228));
            if (mi->menuItemType == QStyleOptionMenuItem::Separator) {
                p->setPen(QColor(106, 140, 203));
                p->drawLine(r.left() + image + 6, r.center().y(), r.right(), r.center().y());
                return;
            }
            // A disabled item gets no highlight even when it is the current one.
            if (selected && (mi->state & State_Enabled)) {
                p->fillRect(r.adjusted(0, 0, -1, -1), QColor(255, 238, 194));
                p->setPen(QColor(0, 0, 128));
                p->drawRect(r.adjusted(0, 0, -1, -1));
            }
            // A checked item shows its mark in place of its icon, never both.
            if (mi->checked) {
                const QRect col(r.left() + 3, r.top() + 3, image - 6, r.height() - 6);
                p->fillRect(col, selected ? QColor(254, 128, 62) : QColor(255, 192, 111));
                p->setPen(QColor(0, 0, 128));
                p->drawRect(col.adjusted(0, 0, -1, -1));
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
            // Qt passes the shortcut in the item's text after a tab: "&Save" tab "Ctrl+S" splits
            // into a left-aligned label and a right-aligned shortcut. Without a tab, the shortcut
            // stays empty and is not drawn.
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
    default:
        break;
    }
    // Reached by elements not drawn here, and by those above whose option is not of the expected
    // type.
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
            p->fillRect(opt->rect.adjusted(1, 1, -1, -1), opt->palette.brush(cb->editable ? QPalette::Base : QPalette::Base));
            EditFrame(p, opt->rect, opt->palette.color(QPalette::Base));
            const QRect arrow = subControlRect(cc, opt, SC_ComboBoxArrow, w).adjusted(0, 2, -2, -2);
            // Without an editable field a click anywhere opens the list, so hovering anywhere
            // lights the arrow; with one, only hovering the arrow does.
            const bool hot = (opt->state & State_MouseOver) && (opt->activeSubControls & SC_ComboBoxArrow || !cb->editable);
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
                // At the end of the range only the button that can go no further is greyed, while
                // the box itself stays enabled.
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
            // Clears the frame line running behind the title, so it must come after the frame and
            // before the text.
            p->fillRect(label, opt->palette.color(QPalette::Window));
            p->setPen(C("clGroupBoxTitle"));
            p->drawText(label, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, gb->text);
            if (gb->subControls & SC_GroupBoxCheckBox) {
                QStyleOptionButton box;
                // Copies just the common part of the option, with the group box's state and
                // palette, so the check box shows the group's checked and hover state. Its
                // rectangle is then set apart.
                box.QStyleOption::operator=(*opt);
                box.rect = subControlRect(cc, opt, SC_GroupBoxCheckBox, w);
                drawPrimitive(PE_IndicatorCheckBox, &box, p, w);
            }
            return;
        }
        break;
    default:
        break;
    }
    QProxyStyle::drawComplexControl(cc, opt, p, w);
}

QSize TEvXPPainters::sizeFromContents(ContentsType ct, const QStyleOption *opt, const QSize &size, const QWidget *w) const
{
    // The extra is added to Fusion's own size: an item of 100 by 20 becomes 174 by 25. A null
    // widget counts as styled and is enlarged too.
    QSize s = QProxyStyle::sizeFromContents(ct, opt, size, w);
    // Pop-up menu items are wider and taller; the menu bar's keep their size.
    if (ct == CT_MenuItem && styled(w) && !qobject_cast<const QMenuBar *>(w))
        s += QSize(74, 5);
    return s;
}

} // namespace orb
