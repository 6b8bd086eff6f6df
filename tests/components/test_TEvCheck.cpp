/*
 * Tests the CPF and CNPJ checkers with tables of numbers, with direct computation of CNPJ check
 * digits, and with a CPF checker bound to a line edit in a real window. The two differ on empty
 * input, which passes as a CPF and fails as a CNPJ. In the bound tests a focus change triggers the
 * check: a bad number keeps the focus and emits OnError, while a good one lets the box's other
 * focus-out handling run.
 */
#include "components/TEvCheckCNPJ.h"
#include "components/TEvCheckCPF.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

using orb::TEvCheckCNPJ;
using orb::TEvCheckCPF;

namespace {

struct Case {
    const char *text;
    bool valid;
};

class CpfCases : public ::testing::TestWithParam<Case> {};

TEST_P(CpfCases, IsValid)
{
    TEvCheckCPF check;
    const QString s = QString::fromUtf8(GetParam().text);
    EXPECT_EQ(check.IsValid(s), GetParam().valid) << GetParam().text;
    check.setCPF(s);
    EXPECT_EQ(check.Valid(), GetParam().valid) << GetParam().text;
}

// For 529.982.247-25, weights 10 down to 2 give 295, 295 % 11 = 9 and 11 - 9 = 2; weights 11 down
// to 2 then give 347, remainder 6, digit 5. For 123.456.789-09 the first sum is 210, remainder 1,
// and 11 - 1 = 10 is written as 0.
INSTANTIATE_TEST_SUITE_P(Table, CpfCases,
                         ::testing::Values(
                             // empty and unfilled masks count as valid
                             Case{"", true}, Case{"   .   .   -  ", true}, Case{"___.___.___-__", true},
                             // eleven equal digits
                             Case{"111.111.111-11", false}, Case{"00000000000", false}, Case{"999 999 999 99", false},
                             // good numbers in every accepted punctuation
                             Case{"529.982.247-25", true}, Case{"52998224725", true}, Case{"529 982 247 25", true},
                             Case{"529/982/247_25", true}, Case{"111.444.777-35", true},
                             // check digits that come out of a remainder of 10 or 11
                             Case{"123.456.789-09", true}, Case{"987.654.321-00", true}, Case{"100.000.001-08", true},
                             // a wrong check digit
                             Case{"529.982.247-24", false}, Case{"529.982.247-15", false},
                             Case{"987.654.321-01", false},
                             // characters that are not accepted, even around good digits
                             Case{"529,982,247-25", false}, Case{"529.982.247-2A", false}, Case{"\t52998224725", false},
                             // digit count
                             Case{"5299822472", false}, Case{"529982247250", false}));

class CnpjCases : public ::testing::TestWithParam<Case> {};

TEST_P(CnpjCases, IsValidNeverRaises)
{
    TEvCheckCNPJ check;
    const QString s = QString::fromUtf8(GetParam().text);
    // Starts as the opposite of the expected answer, so if IsValid throws and never assigns, the
    // comparison below fails too.
    bool valid = !GetParam().valid;
    EXPECT_NO_THROW(valid = check.IsValid(s)) << GetParam().text;
    EXPECT_EQ(valid, GetParam().valid) << GetParam().text;
    EXPECT_NO_THROW(check.setCNPJ(s));
    EXPECT_EQ(check.Valid(), GetParam().valid) << GetParam().text;
}

// Blanks and tabs at the ends are dropped here, whereas the CPF table rejects a leading tab. Extra
// characters are cut before the check: 1122233300018199 is judged as 11222333000181.
INSTANTIATE_TEST_SUITE_P(Table, CnpjCases,
                         ::testing::Values(Case{"", false}, Case{"00000000000000", false},
                                           Case{"00.000.000/0000-00", false}, Case{"11.222.333/0001-81", true},
                                           Case{"11222333000181", true}, Case{" 11.222.333/0001-81\t", true},
                                           Case{"11.222.333/0001-80", false},
                                           // alphanumeric form: upper case only
                                           Case{"12.ABC.345/01DE-35", true}, Case{"12ABC34501DE35", true},
                                           Case{"12.abc.345/01de-35", false}, Case{"ABCDEFGHIJKL80", true},
                                           Case{"12ABC34501DE3A", false},
                                           // only the first fourteen cleaned characters count
                                           Case{"11.222.333/0001-81XYZ", true}, Case{"1122233300018199", true},
                                           // the pattern further in: no base at the start
                                           Case{"a11222333000181", false}, Case{"x.12ABC34501DE35", false},
                                           // inner blanks stay and break the number
                                           Case{"11 222 333 0001 81", false}));

TEST(TEvCheckCNPJ, CalculaDVIgnoresSeparators)
{
    TEvCheckCNPJ check;
    // Weights run from 2 to 9 starting at the right: the sum is 102, 102 % 11 = 3, so the first
    // digit is 8. With that 8 appended the sum is 120, remainder 10, and the second digit is 1.
    EXPECT_EQ(check.CalculaDV("112223330001"), "81");
    EXPECT_EQ(check.CalculaDV("11.222.333/0001"), "81");
    // A letter counts as its character code minus 48, so A is 17; the sums 459 and 424 leave 8 and
    // 6, giving 3 and 5.
    EXPECT_EQ(check.CalculaDV("12.ABC.345/01DE"), "35");
    EXPECT_EQ(check.CalculaDV(" 12ABC34501DE "), "35");
    // a longer base keeps the weights 2..9 going round
    EXPECT_EQ(check.CalculaDV("11222333000181"), "80");
}

TEST(TEvCheckCNPJ, CalculaDVRaisesForBasesItCannotTake)
{
    TEvCheckCNPJ check;
    // Twelve zeros are refused with or without punctuation, as are an empty base, lower case
    // letters and a base one character short.
    const struct {
        const char *base;
    } cases[] = {{"000000000000"}, {"000.000.000/000"}, {""}, {"12abc34501de"}, {"11222333000"}};
    for (const auto &c : cases) {
        try {
            check.CalculaDV(QString::fromUtf8(c.base));
            ADD_FAILURE() << "no error for " << c.base;
        } catch (const orb::TEvCheckError &e) {
            // The message quotes the base exactly as passed, separators included.
            EXPECT_EQ(QString::fromUtf8(e.what()),
                      QStringLiteral("CNPJ %1 não é válido para o cálculo do DV").arg(c.base));
        }
    }
}

TEST(TEvCheck, ValidFollowsTheNumberWhateverIsWritten)
{
    TEvCheckCPF cpf;
    EXPECT_TRUE(cpf.Valid()); // empty CPF
    cpf.setValid(false);
    EXPECT_TRUE(cpf.Valid());
    cpf.setCPF("529.982.247-24");
    EXPECT_FALSE(cpf.Valid());
    cpf.setValid(true);
    EXPECT_FALSE(cpf.Valid());

    TEvCheckCNPJ cnpj;
    EXPECT_FALSE(cnpj.Valid()); // empty CNPJ
    cnpj.setCNPJ("11.222.333/0001-81");
    EXPECT_TRUE(cnpj.Valid());
    cnpj.setValid(false);
    EXPECT_TRUE(cnpj.Valid());
    EXPECT_EQ(cnpj.CNPJ(), "11.222.333/0001-81");
}

// The box's own exit handling: anything that reacts to its focus-out and was
// in place before the binding.
class ExitCounter : public QObject {
public:
    int exits = 0;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::FocusOut)
            ++exits;
        return false;
    }
};

class BoundEdit : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto *layout = new QVBoxLayout(&window);
        edit = new QLineEdit(&window);
        other = new QLineEdit(&window);
        layout->addWidget(edit);
        layout->addWidget(other);
        // Must come before setAssociate: Qt calls the filter installed last first, so one added by
        // the binding sees the focus-out before this counter and can hold it back.
        edit->installEventFilter(&ownExit);
        check.setAssociate(edit);
        window.show();
        window.activateWindow();
        // Focus can only be observed in an active window; a fatal failure here also keeps the test
        // body from running.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        edit->setFocus(Qt::OtherFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), edit);
    }

    void leaveWith(const QString &text)
    {
        edit->setText(text);
        // setFocus delivers the focus-out before it returns, so callers can check focus and
        // counters right away.
        other->setFocus(Qt::TabFocusReason);
    }

    QWidget window;
    QLineEdit *edit = nullptr;
    QLineEdit *other = nullptr;
    ExitCounter ownExit;
    // Declared last and so destroyed first, while the window, its edits and the counter still
    // exist.
    TEvCheckCPF check;
};

TEST_F(BoundEdit, InvalidNumberKeepsTheFocusWithTheTextSelected)
{
    QSignalSpy errors(&check, &TEvCheckCPF::OnError);
    leaveWith("529.982.247-24");
    EXPECT_EQ(QApplication::focusWidget(), edit);
    EXPECT_EQ(edit->selectedText(), "529.982.247-24");
    EXPECT_EQ(ownExit.exits, 0);
    ASSERT_EQ(errors.count(), 1);
    EXPECT_EQ(errors.at(0).at(0).value<QObject *>(), edit);
    // the properties are not touched by the exit check
    EXPECT_TRUE(check.CPF().isEmpty());
}

TEST_F(BoundEdit, ValidNumberRunsTheOwnExitHandling)
{
    QSignalSpy errors(&check, &TEvCheckCPF::OnError);
    leaveWith("529.982.247-25");
    EXPECT_EQ(QApplication::focusWidget(), other);
    EXPECT_EQ(ownExit.exits, 1);
    EXPECT_EQ(errors.count(), 0);
}

TEST_F(BoundEdit, UnboundBoxIsLeftFreely)
{
    // Binding the second edit releases the first, so 123, too short for a CPF, no longer holds the
    // focus there.
    check.setAssociate(other);
    EXPECT_EQ(check.Associate(), other);
    leaveWith("123");
    EXPECT_EQ(QApplication::focusWidget(), other);
    EXPECT_EQ(ownExit.exits, 1);
}

TEST_F(BoundEdit, SwitchingWindowsIsNoExit)
{
    QSignalSpy errors(&check, &TEvCheckCPF::OnError);
    // This text would be refused on a move inside the window, but a focus-out caused by window
    // activation carries its own reason, ActiveWindowFocusReason, and must raise no error.
    edit->setText("123");
    QWidget second;
    // Declared after its parent, so it is destroyed first and leaves the parent's child list
    // before the parent deletes its children.
    QLineEdit elsewhere(&second);
    second.show();
    second.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&second));
    elsewhere.setFocus(Qt::OtherFocusReason);
    EXPECT_EQ(QApplication::focusWidget(), &elsewhere);
    EXPECT_EQ(errors.count(), 0);
}

TEST_F(BoundEdit, DestroyedBoxUnbindsItself)
{
    delete edit;
    edit = nullptr;
    EXPECT_EQ(check.Associate(), nullptr);
}

} // namespace
