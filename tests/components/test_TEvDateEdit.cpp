#include "components/widgets/TEvDBDateEdit.h"
#include "components/widgets/TEvDateEdit.h"

#include <QApplication>
#include <QDialog>
#include <QFocusEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace orb;
using namespace orb::evdate;

namespace {

const QDate k14Mar2025(2025, 3, 14);

void Enter(QWidget *w)
{
    QFocusEvent e(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(w, &e);
}

void Leave(QWidget *w)
{
    QFocusEvent e(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(w, &e);
}

// Every box of a test sees the same "today".
class FixedToday : public ::testing::Test {
protected:
    void SetUp() override { TEvCustomDateEdit::SetToday(k14Mar2025); }
    void TearDown() override { TEvCustomDateEdit::SetToday({}); }
};

// --- the text rules ------------------------------------------------------------

struct Completion {
    const char *typed;
    int overCentury;
    QDate today;
    const char *expected; // "" = stays empty
};

class DateTextRules : public ::testing::TestWithParam<Completion> {};

TEST_P(DateTextRules, TypedTextLeavesTheBoxAsTheCompletedDate)
{
    const Completion c = GetParam();
    DateRules r;
    r.today = c.today;
    r.overCentury = c.overCentury;
    const QString t = r.NormalizeText(QString::fromUtf8(c.typed));
    const QString out = IsEmptyText(t) ? QString() : r.CompleteText(t);
    EXPECT_EQ(out, QString::fromUtf8(c.expected)) << c.typed;
}

INSTANTIATE_TEST_SUITE_P(
    Table, DateTextRules,
    ::testing::Values(
        // A lone day takes today's month and year.
        Completion{"5_/__/____", 0, k14Mar2025, "05/03/2025"},
        // A day past the month's end becomes its last day; February of a leap year has 29.
        Completion{"31/02/2025", 0, k14Mar2025, "28/02/2025"}, Completion{"31/02/2024", 0, k14Mar2025, "29/02/2024"},
        // Month 13 becomes December.
        Completion{"10/13/2025", 0, k14Mar2025, "10/12/2025"},
        // Short years: today's century, or the window's.
        Completion{"01/01/75__", 0, k14Mar2025, "01/01/2075"}, Completion{"01/01/51", 50, k14Mar2025, "01/01/1951"},
        Completion{"01/01/50", 50, k14Mar2025, "01/01/2050"}, Completion{"01/01/5", 0, k14Mar2025, "01/01/2025"},
        Completion{"01/01/123", 0, k14Mar2025, "01/01/2123"},
        // On the 31st, a month of 30 days with no day gives the 30th.
        Completion{"__/04/2025", 0, QDate(2025, 5, 31), "30/04/2025"},
        // Anything but digits and separators is dropped; the parts still count.
        Completion{"a7/8/2024", 0, k14Mar2025, "07/08/2024"},
        // Nothing typed, or all zeros: no date.
        Completion{"__/__/____", 0, k14Mar2025, ""}, Completion{"00/00/0000", 0, k14Mar2025, ""},
        Completion{"", 0, k14Mar2025, ""}));

TEST(DateText, EmptyDateAndFormats)
{
    EXPECT_EQ(FormatDate(EmptyDate, true), QStringLiteral("00/00/0000"));
    EXPECT_EQ(FormatDate(EmptyDate, false), QStringLiteral("00/00/00"));
    EXPECT_EQ(FormatDate(DateToDays(QDate(2025, 3, 5)), false), QStringLiteral("05/03/25"));
    // Day 0 is 30/12/1899; the empty date is one day before 01/01/0001.
    EXPECT_EQ(DateToDays(QDate(1899, 12, 30)), 0.0);
    EXPECT_EQ(DateToDays(QDate(1, 1, 1)) - 1, EmptyDate);
    EXPECT_EQ(DaysOfMonth(2, 1900), 28);
    EXPECT_EQ(DaysOfMonth(2, 2000), 29);
    EXPECT_EQ(DaysOfMonth(4, 2025), 30);
}

TEST(DateText, CalendarOpensBelowOrAboveAndRightAligned)
{
    const QSize box(100, 21), cal(179, 131), desktop(1024, 768);
    EXPECT_EQ(CalendarPosition({10, 10}, box, cal, desktop), QPoint(8, 28));
    // Near the right edge: right edges aligned; near the bottom: above the box.
    EXPECT_EQ(CalendarPosition({900, 700}, box, cal, desktop), QPoint(900 + 100 - 179 - 2, 700 - 131 - 2));
}

TEST(DateText, CalendarArrowsAndSixWeeksFromSunday)
{
    EXPECT_EQ(MoveMonth(QDate(2025, 1, 31), +1, false, false), QDate(2025, 2, 28));
    EXPECT_EQ(MoveMonth(QDate(2025, 12, 15), +1, false, false), QDate(2026, 1, 15));
    EXPECT_EQ(MoveMonth(QDate(2025, 1, 15), -1, false, false), QDate(2024, 12, 15));
    EXPECT_EQ(MoveMonth(QDate(2024, 2, 29), +1, true, false), QDate(2025, 2, 28));
    EXPECT_EQ(MoveMonth(QDate(2025, 3, 14), -1, false, true), QDate(2015, 3, 14));
    // March 2025 starts on a Saturday: the grid starts on Sunday 23 February.
    EXPECT_EQ(CalendarStart(QDate(2025, 3, 14)), QDate(2025, 2, 23));
    // June 2025 starts on a Sunday: the grid starts on that day.
    EXPECT_EQ(CalendarStart(QDate(2025, 6, 20)), QDate(2025, 6, 1));
    EXPECT_EQ(CalendarCaption(QDate(2025, 3, 14)), QStringLiteral("Março/2025"));
}

// --- the box -------------------------------------------------------------------

using DateEdit = FixedToday;

TEST_F(DateEdit, TypingAndLeavingCompletesTheDate)
{
    TEvDateEdit e;
    QSignalSpy exits(&e, &TEvDateEdit::exited);
    Enter(&e);
    QTest::keyClicks(&e, QStringLiteral("5"));
    Leave(&e);
    EXPECT_EQ(e.DateText(), QStringLiteral("05/03/2025"));
    EXPECT_EQ(e.DateValue(), DateToDays(QDate(2025, 3, 5)));
    EXPECT_EQ(exits.count(), 1);
}

TEST_F(DateEdit, DotMovesToTheNextPart)
{
    TEvDateEdit e;
    Enter(&e);
    QTest::keyClicks(&e, QStringLiteral("7.8.24"));
    Leave(&e);
    EXPECT_EQ(e.DateText(), QStringLiteral("07/08/2024"));
}

TEST_F(DateEdit, EmptyBoxStaysEmpty)
{
    TEvDateEdit e;
    e.setDateValue(DateToDays(QDate(2025, 1, 2)));
    Enter(&e);
    QTest::keyClick(&e, Qt::Key_Delete); // the whole text is selected on entry
    Leave(&e);
    EXPECT_TRUE(e.DateEmpty());
    EXPECT_EQ(e.DateText(), QStringLiteral("00/00/0000"));
    EXPECT_TRUE(e.text().isEmpty());
    e.setCentury(false);
    EXPECT_EQ(e.DateText(), QStringLiteral("00/00/00"));
}

// A click in the box once it has the focus: to the right of the mask, or
// anywhere in an empty date, the typing starts at the first blank position;
// a click in a part of a date begun keeps its place.
TEST_F(DateEdit, AClickPastTheBlanksTypesFromTheFirstBlank)
{
    const struct {
        const char *caso, *antes;
        bool direita; // clicked at the right end, else over the year
        const char *digitado, *esperado;
    } casos[] = {
        {"vazia, à direita", "", true, "01022025", "01/02/2025"},
        {"vazia, no ano", "", false, "01022025", "01/02/2025"},
        {"dia digitado, à direita", "12", true, "032025", "12/03/2025"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        QDialog janela;
        auto *e = new TEvDateEdit(&janela);
        e->setMinimumWidth(200);
        janela.show();
        janela.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&janela));
        e->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(e->hasFocus());
        QTest::keyClick(e, Qt::Key_Home);
        QTest::keyClicks(e, QString::fromLatin1(c.antes));
        const int x = c.direita ? e->width() - (e->Button() && e->Button()->isVisible() ? e->Button()->width() : 0) - 4
                                : e->fontMetrics().horizontalAdvance(QStringLiteral("00/00/00"));
        QTest::mouseClick(e, Qt::LeftButton, {}, QPoint(x, e->height() / 2));
        QTest::keyClicks(e, QString::fromLatin1(c.digitado));
        EXPECT_EQ(e->displayText(), QString::fromLatin1(c.esperado));
    }
}

TEST_F(DateEdit, InvalidDateWithoutDefaultIsRefusedAndKeepsTheFocus)
{
    for (bool assume : {true, false}) {
        TEvDateEdit e;
        e.setAssumeDefault(assume);
        int errors = 0;
        e.OnDateError = [&](QObject *sender) {
            EXPECT_EQ(sender, &e);
            ++errors;
        };
        QSignalSpy exits(&e, &TEvDateEdit::exited);
        Enter(&e);
        QTest::keyClicks(&e, QStringLiteral("31022025"));
        Leave(&e);
        if (assume) {
            EXPECT_EQ(e.DateText(), QStringLiteral("28/02/2025"));
            EXPECT_EQ(errors, 0);
            EXPECT_EQ(exits.count(), 1);
        } else {
            EXPECT_EQ(errors, 1);
            EXPECT_EQ(exits.count(), 0);
            EXPECT_TRUE(e.DateEmpty());
            EXPECT_EQ(e.displayText(), QStringLiteral("31/02/2025")); // left for the user to mend
        }
    }
}

TEST_F(DateEdit, EnterAndEscapeGoToTheFormsButtons)
{
    QDialog form;
    auto *e = new TEvDateEdit(&form);
    auto *ok = new QPushButton(QStringLiteral("OK"), &form);
    ok->setDefault(true);
    int clicks = 0;
    QObject::connect(ok, &QPushButton::clicked, [&] { ++clicks; });
    form.show();
    Enter(e);
    QTest::keyClicks(e, QStringLiteral("1"));
    QTest::keyClick(e, Qt::Key_Return);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(e->displayText(), QStringLiteral("1_/__/____")); // not typed
    QTest::keyClick(e, Qt::Key_Escape);
    EXPECT_EQ(form.result(), QDialog::Rejected);
    EXPECT_FALSE(form.isVisible());
}

TEST_F(DateEdit, LetterCOpensTheCalendarOrTheReplacement)
{
    TEvDateEdit e;
    int clicks = 0;
    e.OnBtnClick = [&](QObject *) { ++clicks; };
    Enter(&e);
    QTest::keyClicks(&e, QStringLiteral("c1C"));
    EXPECT_EQ(clicks, 2); // even with the button hidden
    e.setEnabledBtn(false);
    QTest::keyClicks(&e, QStringLiteral("c"));
    EXPECT_EQ(clicks, 2);
}

TEST_F(DateEdit, CalendarPicksIntoTheBox)
{
    TEvDateEdit e;
    e.setDateText(QStringLiteral("31/01/2025"));
    TFrmDateEdCal *cal = e.PrepareCalendar();
    EXPECT_EQ(cal->ActiveDate(), QDate(2025, 1, 31));
    cal->StepMonth(+1, Qt::NoModifier);
    EXPECT_EQ(cal->ActiveDate(), QDate(2025, 2, 28));
    // February 2025 starts on a Saturday: row 1, column 6 is the 1st.
    EXPECT_EQ(cal->CellDate(1, 6), QDate(2025, 2, 1));
    cal->ClickCell(2, 3); // Wednesday 5 February
    cal->PickDate();
    EXPECT_EQ(e.DateText(), QStringLiteral("05/02/2025"));

    // An empty box opens the calendar on today.
    TEvDateEdit empty;
    EXPECT_EQ(empty.PrepareCalendar()->ActiveDate(), k14Mar2025);
}

// --- the data-aware box ----------------------------------------------------------

class DBDateEdit : public FixedToday {
protected:
    void SetUp() override
    {
        FixedToday::SetUp();
        ds.fieldDefs().add(QStringLiteral("DATA"), ds::FieldType::Date);
        ds.createDataSet();
        ds.appendRecord({Value(QDate(2025, 3, 10))});
        ds.first();
    }
    ds::DataSet ds;
};

TEST_F(DBDateEdit, ShowsTheFieldAndEmptyingWritesNull)
{
    TEvDBDateEdit e;
    e.setDataSource(&ds);
    e.setDataField(QStringLiteral("DATA"));
    EXPECT_EQ(e.text(), QStringLiteral("10/03/2025"));
    EXPECT_TRUE(e.isReadOnly()); // browsing
    Enter(&e);
    QTest::keyClick(&e, Qt::Key_Delete);
    EXPECT_EQ(ds.state(), ds::DataSetState::Edit);
    Leave(&e);
    ds.post();
    EXPECT_TRUE(ds.fieldByName(QStringLiteral("DATA")).isNull());
}

TEST_F(DBDateEdit, TakesTheFieldsAlignment)
{
    ds::Field &f = ds.fieldByName(QStringLiteral("DATA"));
    TEvDBDateEdit solto;
    EXPECT_EQ(solto.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft); // no field: left
    f.setAlignment(Qt::AlignRight);
    TEvDBDateEdit e;
    e.setDataSource(&ds);
    e.setDataField(QStringLiteral("DATA"));
    EXPECT_EQ(e.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_EQ(e.text(), QStringLiteral("10/03/2025"));
    // Taken again when the box shows the field anew.
    f.setAlignment(Qt::AlignHCenter);
    ds.appendRecord({Value(QDate(2025, 4, 1))});
    EXPECT_EQ(e.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_EQ(e.text(), QStringLiteral("01/04/2025"));
}

TEST_F(DBDateEdit, LeavingWritesTheCompletedDate)
{
    TEvDBDateEdit e;
    e.setDataSource(&ds);
    e.setDataField(QStringLiteral("DATA"));
    Enter(&e);
    QTest::keyClicks(&e, QStringLiteral("31/02"));
    Leave(&e);
    ds.post();
    EXPECT_EQ(ds.fieldByName(QStringLiteral("DATA")).asDate(), QDate(2025, 2, 28));
}

// Esc hands the form what the box shows: the typed date goes into the
// record, completed, and the key goes on to the form's cancel; a date that
// cannot be is refused there and the form never hears the key.
TEST_F(DBDateEdit, EscapeTakesWhatTheBoxShowsIntoTheRecordFirst)
{
    const struct {
        const char *digitado;
        bool completa; // AssumeDefault
        QDate gravada;
        bool formaOuve;
        int recusas;
    } casos[] = {
        {"28022025", true, QDate(2025, 2, 28), true, 0},
        {"01", true, QDate(2025, 3, 1), true, 0}, // a partial date completed as on leaving
        {"31022025", false, QDate(2025, 3, 10), false, 1},
        {"", true, QDate(2025, 3, 10), true, 0}, // nothing typed: the record as it was
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.digitado);
        ds.cancel();
        QDialog form;
        auto *e = new TEvDBDateEdit(&form);
        e->setDataSource(&ds);
        e->setDataField(QStringLiteral("DATA"));
        e->setAssumeDefault(c.completa);
        int recusas = 0;
        e->OnDateError = [&](QObject *) { ++recusas; };
        form.show();
        e->setFocus();
        Enter(e);
        if (*c.digitado) {
            e->selectAll();
            QTest::keyClicks(e, QString::fromLatin1(c.digitado));
        }
        QTest::keyClick(e, Qt::Key_Escape);
        EXPECT_EQ(recusas, c.recusas);
        EXPECT_EQ(form.isVisible(), !c.formaOuve);
        EXPECT_EQ(ds.fieldByName(QStringLiteral("DATA")).asDate(), c.gravada);
        if (!c.formaOuve) {
            EXPECT_EQ(e->displayText(), QStringLiteral("31/02/2025")); // left to be mended
        }
    }
}

TEST_F(DBDateEdit, ReadOnlyWhenTheSourceCannotEdit)
{
    struct Case {
        bool datasetReadOnly, autoEdit;
    };
    for (const Case c : {Case{true, true}, Case{false, false}}) {
        ds.setReadOnly(c.datasetReadOnly);
        TEvDBDateEdit e;
        e.setDataSource(&ds, c.autoEdit);
        e.setDataField(QStringLiteral("DATA"));
        Enter(&e);
        QTest::keyClicks(&e, QStringLiteral("01"));
        EXPECT_EQ(ds.state(), ds::DataSetState::Browse);
        EXPECT_TRUE(e.isReadOnly());
        EXPECT_EQ(e.DateValue(), DateToDays(QDate(2025, 3, 10)));
        if (!c.autoEdit) {
            e.ShowCalendar();
            EXPECT_FALSE(TFrmDBDateEdCal::Instance()->isVisible());
        }
        Leave(&e);
    }
}

TEST_F(DBDateEdit, InvalidDateOnPostAbortsSilently)
{
    TEvDBDateEdit e;
    e.setAssumeDefault(false);
    int errors = 0;
    e.OnDateError = [&](QObject *) { ++errors; };
    e.setDataSource(&ds);
    e.setDataField(QStringLiteral("DATA"));
    Enter(&e);
    QTest::keyClicks(&e, QStringLiteral("310225"));
    EXPECT_THROW(ds.post(), ds::EAbort);
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(ds.state(), ds::DataSetState::Edit);
    EXPECT_EQ(ds.fieldByName(QStringLiteral("DATA")).asDate(), QDate(2025, 3, 10));
}

} // namespace
