#pragma once
// The light, flat window style of the whole application: one style over
// the toolkit's own, with a palette of named colours (changeable by id) and
// the painters of each kind of control and of the menus. A control or
// container whose "Tag" property equals SkipTag keeps the native look, with
// everything inside it; forms first seen while the style is off stay native.

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QProxyStyle>

class QPainter;

namespace orb {

// Per channel A + (B - A) * p / 100, truncated toward zero.
QColor Blend(const QColor &a, const QColor &b, int p);

class TEvXPStyle;

// The painters (the toolkit's style with the program's own drawing on top).
class TEvXPPainters : public QProxyStyle {
    Q_OBJECT
public:
    explicit TEvXPPainters(TEvXPStyle *owner);

    void polish(QWidget *widget) override;
    void drawPrimitive(PrimitiveElement pe, const QStyleOption *opt, QPainter *p, const QWidget *w) const override;
    void drawControl(ControlElement ce, const QStyleOption *opt, QPainter *p, const QWidget *w) const override;
    void drawComplexControl(ComplexControl cc, const QStyleOptionComplex *opt, QPainter *p,
                            const QWidget *w) const override;
    QSize sizeFromContents(ContentsType ct, const QStyleOption *opt, const QSize &size,
                           const QWidget *w) const override;

private:
    bool styled(const QWidget *w) const;
    QPointer<TEvXPStyle> m_owner;
};

class TEvXPStyle : public QObject {
    Q_OBJECT
public:
    // Installs the style on the application; the previous one comes back
    // when the component goes.
    explicit TEvXPStyle(QObject *owner = nullptr);
    ~TEvXPStyle() override;

    bool Active() const { return FActive; }
    // Switching on styles every form now; switching off only stops taking new ones.
    void setActive(bool v);
    int SkipTag() const { return FSkipTag; }
    void setSkipTag(int v) { FSkipTag = v; }

    // The palette of named colours, shared by the whole application. An id
    // must match exactly (letter case included); another one is ignored.
    static void ChangeColor(const QString &id, const QColor &color);
    static QColor PaletteColor(const QString &id); // invalid for an unknown id
    static QStringList PaletteIds();
    // A bevel's four colours: outer top-left, inner top-left, outer
    // bottom-right, inner bottom-right.
    static QList<QColor> Bevel(const QString &name);

    // Styles the form (or container) of the widget and repaints it.
    void InitControls(QWidget *w);
    void InitMenus(QWidget *form);
    // Is the widget painted by the style?
    bool Styled(const QWidget *w) const;

private:
    bool FActive = true;
    int FSkipTag = 0;
    QPointer<QStyle> FOldStyle;
    TEvXPPainters *FPainters = nullptr;
};

} // namespace orb
