/*
 * Checks a highlighter that gives the control with the focus another colour or font and puts the
 * previous control back as it was. Most tests pass the control straight to ActiveControlChange, so
 * they need no active window; the last one lets the application's own focus changes drive it. Each
 * call first restores the control highlighted before, then decides by tag, kind and handler
 * whether the new one is changed. The highlighted control is kept in static state, which must be
 * cleared when that control is destroyed.
 */
#include "components/widgets/TEvDateEdit.h"
#include "components/widgets/TEvFocusColor.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace orb;

namespace {

const QColor kMoneyGreen(192, 220, 192);

class FocusColor : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto *l = new QVBoxLayout(&form);
        // Adding the widgets to the layout makes them children of the form, which then deletes
        // them.
        for (QWidget *w : std::initializer_list<QWidget *>{a, b, date, combo, check, skipped})
            l->addWidget(w);
        skipped->setProperty("Tag", 99);
        // With the font left alone, the tests see the colour change only; the font test switches
        // it on again.
        fc.setChangeFont(false);
        fc.setColor(kMoneyGreen);
        fc.setSkipTag(99);
    }
    static QColor base(QWidget *w) { return w->palette().color(QPalette::Base); }

    QWidget form;
    QLineEdit *a = new QLineEdit;
    QLineEdit *b = new QLineEdit;
    TEvDateEdit *date = new TEvDateEdit;
    QComboBox *combo = new QComboBox;
    QCheckBox *check = new QCheckBox;
    QLineEdit *skipped = new QLineEdit;
    // Declared last so that it is built after the form it watches and destroyed before it.
    TEvFocusColor fc{&form};
};

TEST_F(FocusColor, MovingTheFocusRestoresThePreviousControlFirst)
{
    QPalette own = b->palette();
    own.setColor(QPalette::Base, Qt::yellow);
    b->setPalette(own);
    // Read before the first highlight, as the colour that a must return to.
    const QColor plain = base(a);

    fc.ActiveControlChange(a);
    EXPECT_EQ(base(a), kMoneyGreen);
    fc.ActiveControlChange(b);
    EXPECT_EQ(base(a), plain);
    // The attribute marks a widget with a palette of its own. Here a had none, so restoring must
    // take the palette away rather than set the old colours explicitly.
    EXPECT_FALSE(a->testAttribute(Qt::WA_SetPalette));
    EXPECT_EQ(base(b), kMoneyGreen);
    fc.ActiveControlChange(date);
    EXPECT_EQ(base(b), QColor(Qt::yellow)); // its own colour, as it was
    EXPECT_EQ(base(date), kMoneyGreen);
}

TEST_F(FocusColor, KindsTagAndHandler)
{
    struct Case {
        QWidget *control;
        bool coloured;
    };
    int offered = 0;
    fc.OnChangeControl = [&](TEvFocusColor *, QWidget *, bool &) { ++offered; };
    for (const Case &c : {Case{combo, true}, Case{check, false}, Case{skipped, false}}) {
        // The handler's count is compared step by step, so each control is judged alone; the check
        // box is not offered either, as its kind is ruled out first.
        const int before = offered;
        fc.ActiveControlChange(c.control);
        EXPECT_EQ(base(c.control) == kMoneyGreen, c.coloured) << c.control->metaObject()->className();
        // A control skipped by its tag is not offered to the handler.
        EXPECT_EQ(offered - before, c.control == combo ? 1 : 0);
    }
    // Class names listed here add kinds to those coloured by default, and upper and lower case are
    // not told apart.
    fc.setSpecialControls({QStringLiteral("qcheckbox")});
    fc.ActiveControlChange(check);
    EXPECT_EQ(base(check), kMoneyGreen);

    // The handler may refuse.
    fc.OnChangeControl = [](TEvFocusColor *, QWidget *, bool &change) { change = false; };
    // The refusal covers only the new control: the check box highlighted before is restored all
    // the same.
    fc.ActiveControlChange(a);
    EXPECT_NE(base(a), kMoneyGreen);
    EXPECT_NE(base(check), kMoneyGreen);
}

TEST_F(FocusColor, NothingToChangeStillRestores)
{
    fc.ActiveControlChange(a);
    // The font change is off as well, so nothing is left to apply; a is still restored, and b is
    // then not recorded as highlighted.
    fc.setChangeColor(false); // reapplies on the focused control (none here)
    EXPECT_NE(base(a), kMoneyGreen);
    fc.ActiveControlChange(b);
    EXPECT_NE(base(b), kMoneyGreen);
    EXPECT_EQ(TEvFocusColor::Highlighted(), nullptr);
}

TEST_F(FocusColor, DestroyedControlIsForgottenAndFontFollows)
{
    fc.setChangeFont(true);
    QFont big = form.font();
    // Six points larger than the form's font, so an inherited font cannot pass for the highlight.
    big.setPointSize(big.pointSize() + 6);
    fc.setFont(big);
    auto *temp = new QLineEdit(&form);
    fc.ActiveControlChange(temp);
    EXPECT_EQ(temp->font().pointSize(), big.pointSize());
    EXPECT_EQ(TEvFocusColor::Highlighted(), temp);
    // The control dies while highlighted. A pointer kept to it would make the next focus change
    // restore a deleted widget.
    delete temp;
    EXPECT_EQ(TEvFocusColor::Highlighted(), nullptr);
    fc.ActiveControlChange(a); // nothing left to restore
    EXPECT_EQ(a->font().pointSize(), big.pointSize());
}

TEST_F(FocusColor, FollowsTheApplicationsFocus)
{
    form.show();
    form.activateWindow();
    if (!QTest::qWaitForWindowActive(&form))
        GTEST_SKIP() << "no active window on this platform";
    a->setFocus();
    // Gives a reaction that waits in the event queue the chance to run before the colours are
    // read.
    QApplication::processEvents();
    EXPECT_EQ(base(a), kMoneyGreen);
    b->setFocus();
    QApplication::processEvents();
    EXPECT_NE(base(a), kMoneyGreen);
    EXPECT_EQ(base(b), kMoneyGreen);
}

} // namespace
