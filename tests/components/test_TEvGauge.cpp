/*
 * Checks a progress gauge by what it stores and by the pixels it draws, in its box, bar and image
 * styles. The drawing tests set limits and progress, render the widget into an image and compare
 * pixels inside the two-pixel inset with the share that should be filled. Order matters
 * throughout: a limit is checked against the other limit at the moment it is written, and progress
 * is clamped only when it is written itself. The last tests count paint events to see which
 * changes are drawn at once and which wait for the event loop.
 */
#include "components/widgets/TEvGauge.h"

#include <QElapsedTimer>
#include <QFontMetrics>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using orb::TEvGauge;

namespace {

const QRgb kNavy = qRgb(0, 0, 128);

// The RGB32 format has an opaque alpha, so its pixels compare equal to qRgb values.
QImage shot(TEvGauge &g) { return g.grab().toImage().convertToFormat(QImage::Format_RGB32); }

// Runs of box-coloured pixels along the middle row of the strip.
int filledRuns(const QImage &img, QRgb box)
{
    int runs = 0;
    bool in = false;
    const int y = img.height() / 2;
    for (int x = 0; x < img.width(); ++x) {
        const bool on = img.pixel(x, y) == box;
        // Only the step from another colour into the box colour counts, so a box of any width is
        // one run and the spacing between two boxes separates them.
        if (on && !in)
            ++runs;
        in = on;
    }
    return runs;
}

// A bar gauge 200 x 18: inset 2, strip 196 x 14.
class BarGauge : public ::testing::Test {
protected:
    void SetUp() override
    {
        g.setGaugeStyle(TEvGauge::gsBar);
        g.resize(200, 18);
        // The minimum goes first and is accepted because 50 lies below the default maximum of 100.
        // Progress comes last, as it is clamped to the limits in force.
        g.setMinValue(50);
        g.setMaxValue(150);
        g.setProgress(100);
    }
    TEvGauge g;
};

TEST_F(BarGauge, MidwayBetweenLimitsIsHalfFilled)
{
    EXPECT_FLOAT_EQ(g.Fraction(), 0.5f);
    const QImage img = shot(g);
    const QRgb face = g.Color().rgb();
    const int y = 9;
    // Half of 196 columns is 98, so the bar covers columns 2 to 99 and the background starts at
    // column 100.
    EXPECT_EQ(img.pixel(2, y), kNavy);
    EXPECT_EQ(img.pixel(2 + 97, y), kNavy);
    EXPECT_EQ(img.pixel(2 + 98, y), face);
    EXPECT_EQ(img.pixel(2 + 195, y), face);
}

TEST_F(BarGauge, PercentageIsCentredInTheStrip)
{
    const QImage plain = shot(g);
    g.setShowPercent(true);
    const QImage withText = shot(g);

    // Expected: the plain strip with "50%" in the gauge's font, centred by
    // integer division: white over the bar, black over the light grey rest.
    const QRect strip(2, 2, 196, 14);
    QImage expected = plain.copy(strip);
    {
        QPainter p(&expected);
        p.setFont(g.font());
        const QFontMetrics fm(g.font());
        const QString text = "50%";
        const QPoint at((196 - fm.horizontalAdvance(text)) / 2, (14 - fm.height()) / 2 + fm.ascent());
        // The text is drawn twice at the same place, each time clipped to one half, so a character
        // lying across column 98 changes colour there.
        p.setClipRect(0, 0, 98, 14);
        p.setPen(Qt::white);
        p.drawText(at, text);
        p.setClipRect(98, 0, 98, 14);
        p.setPen(Qt::black);
        p.drawText(at, text);
    }
    // Without this check a font that draws nothing would let the comparison below pass.
    EXPECT_NE(withText.copy(strip), plain.copy(strip));
    EXPECT_EQ(withText.copy(strip), expected);
}

// An idle gauge writes its "0%" in a colour that stands out from the strip;
// a font colour that already does is kept.
TEST(TEvGauge, TheIdlePercentageStandsOutFromTheStrip)
{
    struct Caso {
        QColor fundo, fonte, esperada;
    } casos[] = {
        {QColor(240, 240, 240), Qt::white, Qt::black},
        {QColor(40, 40, 40), Qt::black, Qt::white},
        {QColor(240, 240, 240), QColor(0, 0, 128), QColor(0, 0, 128)},
    };
    for (const Caso &c : casos) {
        TEvGauge g;
        g.setGaugeStyle(TEvGauge::gsBar);
        g.resize(200, 18);
        g.setColor(c.fundo);
        g.setFontColor(c.fonte);
        // At zero there is no bar, so any pixel that differs clearly from the background belongs
        // to the text.
        g.setProgress(0);
        g.setShowPercent(true);
        EXPECT_EQ(g.CorSobreFundo(), c.esperada) << c.fundo.name().toStdString();
        // Legible: the text's pixels stand well apart from the strip's.
        const QImage img = shot(g);
        // Weighted brightness from 0 to 255: the light grey gives 240 and the dark blue 114 * 128
        // / 1000 = 14, far more than 80 apart.
        auto luz = [](QRgb p) { return (299 * qRed(p) + 587 * qGreen(p) + 114 * qBlue(p)) / 1000; };
        int texto = 0;
        for (int y = 2; y < 16; ++y)
            for (int x = 2; x < 198; ++x)
                texto += std::abs(luz(img.pixel(x, y)) - luz(c.fundo.rgb())) > 80;
        EXPECT_GT(texto, 10) << c.fundo.name().toStdString();
    }
}

TEST(TEvGauge, BoxesShowTheRoundedShare)
{
    TEvGauge g;
    g.setMinValue(50);
    g.setMaxValue(150);
    // (100 - 50) / (150 - 50) is one half, hence 10 of the default 20 boxes.
    g.setProgress(100);
    EXPECT_EQ(filledRuns(shot(g), kNavy), 10);
    g.setProgress(150);
    EXPECT_EQ(filledRuns(shot(g), kNavy), 20);
    // Halves go to the even neighbour: 1/8 of 20 boxes is 2.5, 3/8 is 7.5.
    g.setMinValue(0);
    // The minimum had to drop first: a maximum of 8 would be ignored while the minimum was still
    // 50.
    g.setMaxValue(8);
    g.setProgress(1);
    EXPECT_EQ(filledRuns(shot(g), kNavy), 2);
    g.setProgress(3);
    EXPECT_EQ(filledRuns(shot(g), kNavy), 8);
    g.setProgress(5); // 12.5
    EXPECT_EQ(filledRuns(shot(g), kNavy), 12);
    g.setProgress(7); // 17.5
    EXPECT_EQ(filledRuns(shot(g), kNavy), 18);
}

TEST(TEvGauge, ProgressIsClampedToTheLimits)
{
    TEvGauge g;
    const struct {
        int min, max, written, stored;
    } cases[] = {{0, 100, -5, 0},   {0, 100, 150, 100},  {0, 100, 42, 42},
                 {50, 150, 10, 50}, {50, 150, 200, 150}, {-10, 10, -11, -10}};
    for (const auto &c : cases) {
        // The wide range makes each case independent of the one before: any minimum in the table
        // is below 1000, and each maximum is then above its minimum.
        g.setMinValue(-1000);
        g.setMaxValue(1000);
        g.setMinValue(c.min);
        g.setMaxValue(c.max);
        g.setProgress(c.written);
        EXPECT_EQ(g.Progress(), c.stored) << c.min << ".." << c.max << " <- " << c.written;
    }
    // The last case left limits of -10 and 10 and a progress of -10, so the sum of 990 is clamped
    // to 10; the step back gives -990 and stops at -10.
    g.Add(1000);
    EXPECT_EQ(g.Progress(), 10);
    g.Add(-1000);
    EXPECT_EQ(g.Progress(), -10);
}

TEST(TEvGauge, MovingALimitDoesNotClampAgain)
{
    TEvGauge g;
    g.setProgress(80);
    g.setMaxValue(50);
    // The stored progress may therefore lie above the maximum until it is written again.
    EXPECT_EQ(g.Progress(), 80);
    g.setMaxValue(0); // not above the minimum: ignored
    EXPECT_EQ(g.MaxValue(), 50);
    g.setMinValue(50); // not below the maximum: ignored
    EXPECT_EQ(g.MinValue(), 0);
}

TEST(TEvGauge, OutOfRangeWritesAreIgnored)
{
    const struct {
        void (TEvGauge::*set)(int);
        int (TEvGauge::*get)() const;
        int written, stored;
    } cases[] = {
        {&TEvGauge::setBoxNumber, &TEvGauge::BoxNumber, 1, 20},
        {&TEvGauge::setBoxNumber, &TEvGauge::BoxNumber, 101, 20},
        {&TEvGauge::setBoxNumber, &TEvGauge::BoxNumber, 2, 2},
        {&TEvGauge::setBoxNumber, &TEvGauge::BoxNumber, 100, 100},
        {&TEvGauge::setBoxSpace, &TEvGauge::BoxSpace, 0, 1},
        {&TEvGauge::setBoxSpace, &TEvGauge::BoxSpace, 11, 1},
        {&TEvGauge::setBoxSpace, &TEvGauge::BoxSpace, 10, 10},
        {&TEvGauge::setMargin, &TEvGauge::Margin, 10, 1},
        {&TEvGauge::setMargin, &TEvGauge::Margin, 9, 9},
        {&TEvGauge::setMargin, &TEvGauge::Margin, 0, 0},
    };
    for (const auto &c : cases) {
        // A fresh gauge for each case, so an ignored write shows the default. Automatic sizing is
        // on by default, which lets a box number stand whatever the width.
        TEvGauge g;
        (g.*c.set)(c.written);
        EXPECT_EQ((g.*c.get)(), c.stored) << c.written;
    }
}

TEST(TEvGauge, InitializeSetsTheLimitsInOrder)
{
    const struct {
        int min, max;
        // The expected progress is 0 brought within the resulting limits: 10 for 10..50, 0 for
        // -5..5 and 5 for 5..100.
        int wantMin, wantMax, wantProgress;
    } cases[] = {
        {10, 50, 10, 50, 10},
        {-5, 5, -5, 5, 0},
        // the minimum is written first, against the old maximum 100
        {200, 300, 0, 300, 0},
        {100, 100, 0, 100, 0},
        {5, 5, 5, 100, 5},
    };
    for (const auto &c : cases) {
        TEvGauge g;
        g.Initialize(c.min, c.max);
        EXPECT_EQ(g.MinValue(), c.wantMin) << c.min << ", " << c.max;
        EXPECT_EQ(g.MaxValue(), c.wantMax) << c.min << ", " << c.max;
        EXPECT_EQ(g.Progress(), c.wantProgress) << c.min << ", " << c.max;
    }
}

TEST(TEvGauge, AutoSizeKeepsWholeBoxesUnlessAlignedAcross)
{
    // 20 boxes, spacing 1, inset 2: a width of 210 gives boxes of
    // ceil((210 - 4 - 19) / 20) = 10 pixels, so 200 + 4 + 19.
    const struct {
        TEvGauge::TAlign align;
        int width;
    } cases[] = {{TEvGauge::alNone, 223}, {TEvGauge::alLeft, 223},   {TEvGauge::alRight, 223},
                 {TEvGauge::alTop, 210},  {TEvGauge::alBottom, 210}, {TEvGauge::alClient, 210}};
    for (const auto &c : cases) {
        TEvGauge g;
        g.setAlign(c.align);
        g.resize(210, 18);
        // Qt holds back the resize event of a hidden widget until it is shown, so the width is
        // read only after this.
        g.show();
        EXPECT_EQ(g.width(), c.width) << c.align;
    }
}

TEST(TEvGauge, AutoSizeFitsTheImage)
{
    TEvGauge g;
    QImage img(50, 10, QImage::Format_RGB32);
    img.fill(Qt::red);
    g.setGaugeStyle(TEvGauge::gsImage);
    g.setImage(img);
    // The image's 50 x 10 pixels plus the inset of 2 on each side.
    EXPECT_EQ(g.size(), QSize(54, 14));

    g.setMinValue(50);
    g.setMaxValue(150);
    g.setProgress(100);
    const QImage s = shot(g);
    EXPECT_EQ(s.pixel(2, 7), qRgb(255, 0, 0));
    // Half of the image's 50 columns is 25, so it shows in columns 2 to 26 and the background
    // begins at column 27.
    EXPECT_EQ(s.pixel(2 + 24, 7), qRgb(255, 0, 0));
    EXPECT_EQ(s.pixel(2 + 25, 7), g.Color().rgb());
}

TEST(TEvGauge, ImageStyleWithoutImageDrawsOnlyTheBackground)
{
    TEvGauge g;
    g.setGaugeStyle(TEvGauge::gsImage);
    // The percentage would put pixels of its own on the strip.
    g.setShowPercent(false);
    g.setProgress(100);
    const QImage s = shot(g);
    const QRgb face = g.Color().rgb();
    for (int y = 2; y < s.height() - 2; ++y)
        for (int x = 2; x < s.width() - 2; ++x)
            ASSERT_EQ(s.pixel(x, y), face) << x << "," << y;
}

TEST(TEvGauge, WithoutAutoSizeTheBoxNumberFollowsTheWidth)
{
    const struct {
        int width, written, stored;
    } cases[] = {
        // boxes of ceil((196 - 29) / 30) = 6, so 196 / 7 = 28 of them
        {200, 30, 28},
        // ceil((196 - 9) / 10) = 19; 196 / 20 = 9.8, rounded up
        {200, 10, 10},
        // too narrow for any box: kept at the lowest number the property takes
        {4, 50, 2},
    };
    for (const auto &c : cases) {
        TEvGauge g;
        // Switched off before the width and the number are set, so the number adapts to the width
        // instead of the width to the boxes.
        g.setAutoSize(false);
        g.resize(c.width, 18);
        g.setBoxNumber(c.written);
        EXPECT_EQ(g.BoxNumber(), c.stored) << c.width << ", " << c.written;
        // The gauge is drawn too, because at a width of 4 the inset leaves a strip of 4 - 2 * 2 =
        // 0 pixels.
        EXPECT_NO_FATAL_FAILURE(shot(g));
    }
}

// Counts each paint event before the gauge handles it. Rendering into an image also raises one, so
// the tests take their pictures only after the last count is checked.
class CountingGauge : public TEvGauge {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *e) override
    {
        ++paints;
        TEvGauge::paintEvent(e);
    }
};

TEST(TEvGauge, ProgressIsDrawnAtOnce)
{
    CountingGauge g;
    g.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
    // Uses up the paint events caused by showing the window, so the count starts from a gauge at
    // rest.
    QCoreApplication::processEvents();

    g.paints = 0;
    g.setProgress(60);
    // No events are processed in between, so the paint must have happened inside setProgress.
    EXPECT_EQ(g.paints, 1);
    g.setProgress(60); // no change, no drawing
    EXPECT_EQ(g.paints, 1);

    // A colour change waits for the event loop; Add paints what is pending.
    g.setBoxColor(Qt::red);
    EXPECT_EQ(g.paints, 1);
    // Adding 0 leaves the progress at 60, yet the pending colour change is painted; 60% of 20
    // boxes then gives 12 red runs.
    g.Add(0);
    EXPECT_EQ(g.paints, 2);
    EXPECT_EQ(filledRuns(shot(g), qRgb(255, 0, 0)), 12);
}

TEST(TEvGauge, ALongLoopIsDrawnAtAPaceNotAtEveryStep)
{
    CountingGauge g;
    g.setMaxValue(100000);
    g.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
    QCoreApplication::processEvents();
    g.paints = 0;
    QElapsedTimer t;
    t.start();
    for (int i = 1; i <= 100000; ++i)
        g.setProgress(i);
    const qint64 ms = t.elapsed();
    EXPECT_GE(g.paints, 1); // the first step is drawn at once
    // One paint for the first step and at most one for each full interval that passed. A loop
    // shorter than one interval may paint just once, however many steps it makes.
    EXPECT_LE(g.paints, ms / TEvGauge::kIntervaloDesenhoMs + 1);
    // What was left for the event loop reaches the screen there.
    QCoreApplication::processEvents();
    EXPECT_EQ(filledRuns(shot(g), g.BoxColor().rgb()), g.BoxNumber());
}

TEST(TEvGauge, ClickIsReported)
{
    TEvGauge g;
    g.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
    QSignalSpy clicks(&g, &TEvGauge::OnClick);
    // Sends a press and a release, which together must raise the signal once.
    QTest::mouseClick(&g, Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 1);
}

} // namespace
