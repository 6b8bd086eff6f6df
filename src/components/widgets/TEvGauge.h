#pragma once
// Progress strip drawn by the program itself: boxes, a bar or part of a
// picture, with an optional percentage. A change of progress is drawn at once
// when the last one was drawn 50 ms ago or more, else at the next paint, so a
// long loop on the main thread still shows it moving without paying for a
// repaint at every step.

#include <QColor>
#include <QElapsedTimer>
#include <QImage>
#include <QPalette>
#include <QWidget>

namespace orb {

class TEvGauge : public QWidget {
    Q_OBJECT
public:
    enum TEvGaugeStyle { gsBoxes, gsBar, gsImage };
    Q_ENUM(TEvGaugeStyle)
    enum TEvGaugeBevel { bvLowered, bvNone, bvRaised };
    Q_ENUM(TEvGaugeBevel)
    enum TBorderStyle { bsNone, bsSingle };
    Q_ENUM(TBorderStyle)
    // How the parent places the gauge; with a top, bottom or client alignment
    // the width is the parent's, so the boxes style does not resize it.
    enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
    Q_ENUM(TAlign)

private:
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE setAutoSize)
    Q_PROPERTY(TEvGaugeBevel BevelStyle READ BevelStyle WRITE setBevelStyle)
    Q_PROPERTY(TBorderStyle BorderStyle READ BorderStyle WRITE setBorderStyle)
    Q_PROPERTY(QColor BoxColor READ BoxColor WRITE setBoxColor)
    Q_PROPERTY(int BoxNumber READ BoxNumber WRITE setBoxNumber)
    Q_PROPERTY(int BoxSpace READ BoxSpace WRITE setBoxSpace)
    Q_PROPERTY(TEvGaugeStyle GaugeStyle READ GaugeStyle WRITE setGaugeStyle)
    Q_PROPERTY(QImage Image READ Image WRITE setImage)
    Q_PROPERTY(int Margin READ Margin WRITE setMargin)
    Q_PROPERTY(int MaxValue READ MaxValue WRITE setMaxValue)
    Q_PROPERTY(int MinValue READ MinValue WRITE setMinValue)
    Q_PROPERTY(int Progress READ Progress WRITE setProgress)
    Q_PROPERTY(bool ShowPercent READ ShowPercent WRITE setShowPercent)
    Q_PROPERTY(QColor Color READ Color WRITE setColor)
    Q_PROPERTY(QColor FontColor READ FontColor WRITE setFontColor)
    Q_PROPERTY(TAlign Align READ Align WRITE setAlign)

public:
    explicit TEvGauge(QWidget *parent = nullptr);

    bool AutoSize() const { return FAutoSize; }
    TEvGaugeBevel BevelStyle() const { return FBevelStyle; }
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    QColor BoxColor() const { return FBoxColor; }
    int BoxNumber() const { return FBoxNumber; }
    int BoxSpace() const { return FBoxSpace; }
    TEvGaugeStyle GaugeStyle() const { return FGaugeStyle; }
    QImage Image() const { return FImage; }
    int Margin() const { return FMargin; }
    int MaxValue() const { return FMaxValue; }
    int MinValue() const { return FMinValue; }
    int Progress() const { return FProgress; }
    bool ShowPercent() const { return FShowPercent; }
    QColor Color() const;
    QColor FontColor() const;
    TAlign Align() const { return FAlign; }

    void setAutoSize(bool value);
    void setBevelStyle(TEvGaugeBevel value);
    void setBorderStyle(TBorderStyle value);
    void setBoxColor(const QColor &value);
    // 2..100; with AutoSize off the number is fitted to the width.
    void setBoxNumber(int value);
    void setBoxSpace(int value); // 1..10
    void setGaugeStyle(TEvGaugeStyle value);
    void setImage(const QImage &value);
    void setMargin(int value); // 0..9
    // Changing a limit does not clamp Progress again.
    void setMaxValue(int value);
    void setMinValue(int value);
    // Clamped to MinValue..MaxValue; a change is drawn at once, at most every
    // kIntervaloDesenhoMs (later changes wait for the event loop, or Add).
    void setProgress(int value);
    void setShowPercent(bool value);
    void setColor(const QColor &value);
    void setFontColor(const QColor &value);
    void setAlign(TAlign value);

    static constexpr int kIntervaloDesenhoMs = 50;

    void Add(int Value);
    void Initialize(int Min, int Max);

    int Inset() const;
    // The percentage's colour over the unfilled strip: the font colour when
    // it stands out from the control's colour, else black or white.
    QColor CorSobreFundo() const;
    int BoxWidth() const;
    float Fraction() const;

signals:
    void OnClick(QObject *Sender);
    void OnDblClick(QObject *Sender);
    void OnMouseDown(QObject *Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void OnMouseMove(QObject *Sender, Qt::KeyboardModifiers Shift, int X, int Y);
    void OnMouseUp(QObject *Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void OnResize(QObject *Sender);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    int BoxWidthFor(int boxNumber) const;
    void AdjustGaugeSize();
    void FitBoxNumber();
    void SetPaletteColor(QPalette::ColorRole role, const QColor &value);
    void Invalidate();
    void Changed();
    void DrawProgress();
    void FlushPainting();
    QRect StripRect() const;

    bool FAutoSize = true;
    TEvGaugeBevel FBevelStyle = bvLowered;
    TBorderStyle FBorderStyle = bsNone;
    QColor FBoxColor = QColor(0, 0, 128);
    int FBoxNumber = 20;
    int FBoxSpace = 1;
    TEvGaugeStyle FGaugeStyle = gsBoxes;
    QImage FImage;
    int FMargin = 1;
    int FMaxValue = 100;
    int FMinValue = 0;
    int FProgress = 20;
    bool FShowPercent = false;
    TAlign FAlign = alNone;
    QImage FBmp;
    bool FBmpStale = true;
    bool FPaintPending = false;
    QElapsedTimer FUltimoDesenho;
};

} // namespace orb
