/*
 * Keeps the progress strip in an off-screen image, which paintEvent copies inside the frame it
 * draws. A changed property marks that image stale through Invalidate, or through Changed when the
 * widget's size may follow from it, and the next paintEvent has DrawProgress rebuild it.
 * setProgress takes a shorter way that touches just the strip and may repaint at once.
 * FPaintPending records a redraw that is still waiting, so that FlushPainting can force it from
 * Add and Initialize.
 */
#include "components/widgets/TEvGauge.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <algorithm>
#include <cmath>

namespace orb {

namespace {

// Halves go to the even neighbour, as the strip was always drawn.
int toPixels(double v)
{
    // With the default rounding mode 2.5 gives 2 and 3.5 gives 4. The caps below keep the cast to
    // int within range.
    const double r = std::nearbyint(v);
    if (r > 1e6)
        return 1000000;
    if (r < -1e6)
        return -1000000;
    return int(r);
}

// Stores a value that differs from the field's; false when it is the same.
template <class T> bool store(T &field, const T &value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

} // namespace

TEvGauge::TEvGauge(QWidget *parent) : QWidget(parent)
{
    // Qt does not erase the background of an opaque widget, so paintEvent has to fill the whole
    // rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    SetPaletteColor(QPalette::Window, palette().color(QPalette::Button));
    SetPaletteColor(QPalette::WindowText, Qt::white);
    resize(200, 18);
    AdjustGaugeSize();
}

QColor TEvGauge::Color() const { return palette().color(QPalette::Window); }

QColor TEvGauge::FontColor() const { return palette().color(QPalette::WindowText); }

// The control's colour and its font colour live in the palette, so the
// usual palette and style-sheet settings reach them too.
void TEvGauge::SetPaletteColor(QPalette::ColorRole role, const QColor &value)
{
    QPalette pal = palette();
    pal.setColor(role, value);
    setPalette(pal);
    Invalidate();
}

void TEvGauge::setColor(const QColor &value) { SetPaletteColor(QPalette::Window, value); }

void TEvGauge::setFontColor(const QColor &value) { SetPaletteColor(QPalette::WindowText, value); }

int TEvGauge::Inset() const { return (FBevelStyle != bvNone ? 1 : 0) + (FBorderStyle == bsSingle ? 1 : 0) + FMargin; }

int TEvGauge::BoxWidthFor(int boxNumber) const
{
    // With the defaults the inset is 2, for bevel and margin. A width of 200 leaves 200 - 4 - 19 =
    // 177 pixels for 20 boxes, which is 8 with a remainder, so a box is 9 wide.
    const int free = width() - 2 * Inset() - FBoxSpace * (boxNumber - 1);
    return free / boxNumber + (free % boxNumber > 0 ? 1 : 0);
}

int TEvGauge::BoxWidth() const { return BoxWidthFor(FBoxNumber); }

float TEvGauge::Fraction() const
{
    // The 64-bit differences cannot overflow for limits at the ends of int, and the setters keep
    // the maximum above the minimum, so the divisor is positive. The result can leave 0..1 after a
    // limit has moved past the progress.
    return float(double(qint64(FProgress) - FMinValue) / double(qint64(FMaxValue) - FMinValue));
}

QRect TEvGauge::StripRect() const
{
    const int i = Inset();
    return QRect(i, i, width() - 2 * i, height() - 2 * i);
}

void TEvGauge::AdjustGaugeSize()
{
    if (!FAutoSize)
        return;
    const int i = Inset();
    if (FGaugeStyle == gsBoxes && (FAlign == alNone || FAlign == alLeft || FAlign == alRight)) {
        // Rounds the widget up to whole boxes: 9 * 20 + 4 + 19 = 203 for an initial width of 200.
        // Computing again from 203 gives 9 once more, so the resize that resizeEvent answers with
        // this method settles.
        resize(BoxWidth() * FBoxNumber + 2 * i + FBoxSpace * (FBoxNumber - 1), height());
    } else if (FGaugeStyle == gsImage && !FImage.isNull()) {
        resize(FImage.width() + 2 * i, FImage.height() + 2 * i);
    }
}

// Without AutoSize the number of boxes follows the width. A narrow gauge
// would give fewer than two boxes (or none, and then a division by zero), so
// the result stays within the range the property takes.
void TEvGauge::FitBoxNumber()
{
    // Starts from the box width that the current number gives, so the new number must be stored
    // first. At width 200, 100 boxes are 1 pixel wide with a step of 2, and 196 / 2 brings the
    // number down to 98.
    const int step = BoxWidth() + FBoxSpace;
    if (step <= 0)
        return;
    const double x = double(width() - 2 * Inset()) / step;
    int n = int(x);
    // Rounds a fractional count away from zero, so a last box that fits just in part is counted.
    if (x != n)
        n += x > 0 ? 1 : -1;
    FBoxNumber = qBound(2, n, 100);
}

void TEvGauge::Invalidate()
{
    FBmpStale = true;
    FPaintPending = true;
    update();
}

void TEvGauge::Changed()
{
    AdjustGaugeSize();
    Invalidate();
}

void TEvGauge::setAutoSize(bool value)
{
    if (store(FAutoSize, value) && value)
        AdjustGaugeSize();
}

void TEvGauge::setBevelStyle(TEvGaugeBevel value)
{
    if (store(FBevelStyle, value))
        Changed();
}

void TEvGauge::setBorderStyle(TBorderStyle value)
{
    if (store(FBorderStyle, value))
        Changed();
}

void TEvGauge::setBoxColor(const QColor &value)
{
    if (store(FBoxColor, value))
        Invalidate();
}

void TEvGauge::setBoxNumber(int value)
{
    // The range is tested before store, so a refused value leaves the field and the drawing as
    // they were.
    if (value < 2 || value > 100 || !store(FBoxNumber, value))
        return;
    if (!FAutoSize)
        FitBoxNumber();
    Changed();
}

void TEvGauge::setBoxSpace(int value)
{
    if (value >= 1 && value <= 10 && store(FBoxSpace, value))
        Changed();
}

void TEvGauge::setGaugeStyle(TEvGaugeStyle value)
{
    if (store(FGaugeStyle, value))
        Changed();
}

void TEvGauge::setImage(const QImage &value)
{
    FImage = value;
    Changed();
}

void TEvGauge::setMargin(int value)
{
    if (value >= 0 && value <= 9 && store(FMargin, value))
        Changed();
}

void TEvGauge::setMaxValue(int value)
{
    if (value > FMinValue && store(FMaxValue, value))
        Invalidate();
}

void TEvGauge::setMinValue(int value)
{
    if (value < FMaxValue && store(FMinValue, value))
        Invalidate();
}

void TEvGauge::setProgress(int value)
{
    if (!store(FProgress, qBound(FMinValue, value, FMaxValue)))
        return;
    // Only the strip; the frame is left alone. A loop that keeps the event
    // loop waiting still sees the strip move, drawn at most every 50 ms.
    FBmpStale = true;
    // The timer is invalid until the first direct draw, so the first change on a visible gauge
    // shows at once. It restarts just on this branch; a postponed change does not push the next
    // direct draw further away.
    if (isVisible() && (!FUltimoDesenho.isValid() || FUltimoDesenho.elapsed() >= kIntervaloDesenhoMs)) {
        FUltimoDesenho.start();
        repaint(StripRect());
    } else {
        FPaintPending = true;
        update(StripRect());
    }
}

void TEvGauge::setShowPercent(bool value)
{
    if (store(FShowPercent, value))
        Invalidate();
}

void TEvGauge::setAlign(TAlign value)
{
    if (store(FAlign, value))
        AdjustGaugeSize();
}

void TEvGauge::FlushPainting()
{
    if (FPaintPending && isVisible())
        repaint();
}

void TEvGauge::Add(int Value)
{
    // The sum is made in 64 bits so that a large step cannot wrap around. If setProgress postponed
    // the drawing, FlushPainting does it now, so a visible gauge is up to date when Add returns.
    setProgress(int(std::clamp<qint64>(qint64(FProgress) + Value, FMinValue, FMaxValue)));
    FlushPainting();
}

void TEvGauge::Initialize(int Min, int Max)
{
    setMinValue(Min);
    setMaxValue(Max);
    // The zero is clamped to the limits, so a range of 10..50 starts at 10.
    setProgress(0);
    FlushPainting();
}

void TEvGauge::DrawProgress()
{
    const QRect strip = StripRect();
    // Cleared before the early return as well; a strip without area leaves a null image, which
    // paintEvent does not draw.
    FBmpStale = false;
    if (strip.width() <= 0 || strip.height() <= 0) {
        FBmp = QImage();
        return;
    }
    if (FBmp.size() != strip.size())
        FBmp = QImage(strip.size(), QImage::Format_RGB32);
    FBmp.fill(Color());

    QPainter p(&FBmp);
    const int w = FBmp.width();
    const int h = FBmp.height();
    const double f = Fraction();
    int cheio = 0; // the filled part's width, from the left
    switch (FGaugeStyle) {
    case gsBoxes: {
        // With 20 boxes and a fraction of 0.2 four boxes are filled.
        const int n = toPixels(f * FBoxNumber);
        const int bw = BoxWidth();
        // Boxes past the strip (a limit moved after the progress) are not drawn.
        if (bw > 0)
            for (int i = 0, x = 0; i < n && x < w; ++i, x += bw + FBoxSpace) {
                p.fillRect(x, 0, bw, h, FBoxColor);
                cheio = qMin(x + bw, w);
            }
        break;
    }
    case gsBar: {
        const int fill = toPixels(w * f);
        if (fill > 0)
            p.fillRect(0, 0, qMin(fill, w), h, FBoxColor);
        cheio = qBound(0, fill, w);
        break;
    }
    case gsImage:
        if (!FImage.isNull()) {
            // The same fraction is taken of the picture and of the strip, so the visible part
            // keeps its scale when the strip is wider or narrower than the picture.
            const int src = toPixels(FImage.width() * f);
            const int dst = toPixels(w * f);
            if (src > 0 && dst > 0) {
                p.drawImage(QRect(0, 0, dst, h), FImage, QRect(0, 0, src, FImage.height()));
                cheio = qMin(dst, w);
            }
        }
        break;
    }
    if (FShowPercent) {
        const QString text = QString::number(toPixels(f * 100)) + QLatin1Char('%');
        p.setFont(font());
        const QFontMetrics fm(font());
        const int x = (w - fm.horizontalAdvance(text)) / 2;
        const int y = (h - fm.height()) / 2;
        // The font colour over the filled part; over the bare strip a colour
        // that stands out from it, so an idle "0%" stays legible.
        p.setClipRect(0, 0, cheio, h);
        p.setPen(FontColor());
        p.drawText(x, y + fm.ascent(), text);
        // The text is drawn twice at one position with clips that meet at cheio, so a digit
        // crossing the edge of the filled part changes colour there.
        p.setClipRect(cheio, 0, w - cheio, h);
        p.setPen(CorSobreFundo());
        p.drawText(x, y + fm.ascent(), text);
    }
}

QColor TEvGauge::CorSobreFundo() const
{
    // Weighted brightness from 0 to 1. White text on a light grey of 0.94 differs by 0.06, below
    // 0.4, so the percentage turns black.
    auto luz = [](const QColor &c) { return 0.299 * c.redF() + 0.587 * c.greenF() + 0.114 * c.blueF(); };
    const double fundo = luz(Color());
    if (std::abs(luz(FontColor()) - fundo) >= 0.4)
        return FontColor();
    return fundo > 0.5 ? QColor(Qt::black) : QColor(Qt::white);
}

void TEvGauge::paintEvent(QPaintEvent *)
{
    FPaintPending = false;
    QPainter p(this);
    QRect r = rect();
    p.fillRect(r, Color());
    const QPalette &pal = palette();
    // Each ring shrinks r by a pixel, so the bevel lands inside the border. Inset counts the same
    // pixels, and the strip starts where the rings end.
    auto ring = [&p, &r](const QColor &topLeft, const QColor &bottomRight) {
        p.fillRect(r.left(), r.top(), r.width() - 1, 1, topLeft);
        p.fillRect(r.left(), r.top(), 1, r.height() - 1, topLeft);
        p.fillRect(r.right(), r.top(), 1, r.height(), bottomRight);
        p.fillRect(r.left(), r.bottom(), r.width(), 1, bottomRight);
        r.adjust(1, 1, -1, -1);
    };
    if (FBorderStyle == bsSingle)
        ring(pal.color(QPalette::Shadow), pal.color(QPalette::Shadow));
    if (FBevelStyle == bvLowered)
        ring(pal.color(QPalette::Dark), pal.color(QPalette::Light));
    else if (FBevelStyle == bvRaised)
        ring(pal.color(QPalette::Light), pal.color(QPalette::Dark));

    // The size test also catches a strip whose size changed without the stale mark.
    if (FBmpStale || FBmp.size() != StripRect().size())
        DrawProgress();
    if (!FBmp.isNull())
        p.drawImage(Inset(), Inset(), FBmp);
}

void TEvGauge::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    FBmpStale = true;
    AdjustGaugeSize();
    emit OnResize(this);
}

void TEvGauge::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    emit OnMouseDown(this, event->button(), event->modifiers(), pos.x(), pos.y());
}

void TEvGauge::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    emit OnMouseMove(this, event->modifiers(), pos.x(), pos.y());
}

void TEvGauge::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    emit OnMouseUp(this, event->button(), event->modifiers(), pos.x(), pos.y());
    // A press that is dragged off the gauge before the release gives OnMouseUp but no OnClick.
    if (event->button() == Qt::LeftButton && rect().contains(pos))
        emit OnClick(this);
}

void TEvGauge::mouseDoubleClickEvent(QMouseEvent *event)
{
    QWidget::mouseDoubleClickEvent(event);
    emit OnDblClick(this);
}

} // namespace orb
