// A date cell of a grid is typed as the program's date boxes are: the mask,
// digits with or without the slashes, the date completed on leaving.

#include "components/widgets/TEvGridDateEdit.h"
#include "platform/dataset/DataSetTableModel.h"

#include <QApplication>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace orb;

namespace {

class GridDateCell : public ::testing::Test {
protected:
    void SetUp() override
    {
        TEvCustomDateEdit::SetToday(QDate(2025, 3, 14));
        ds.fieldDefs().add(QStringLiteral("DATA"), ds::FieldType::Date);
        ds.createDataSet();
        ds.appendRecord({Value()});
        ds.appendRecord({Value(QDate(2025, 1, 1))});
        ds.first();
        modelo = new ds::DataSetTableModel(&ds, &grade);
        grade.setModel(modelo);
        modelo->followSelection(grade.selectionModel());
        UseGridDateEdit(&grade);
        grade.show();
        grade.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&grade));
    }
    void TearDown() override { TEvCustomDateEdit::SetToday({}); }

    // The keys as the user types them: the first opens the cell, the rest go
    // where the focus is.
    void digita(int linha, const QString &texto)
    {
        grade.setCurrentIndex(modelo->index(linha, 0));
        grade.setFocus();
        for (QChar c : texto)
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCoreApplication::processEvents(); // the cell is committed after the key
    }
    QVariant data(int linha) { return modelo->index(linha, 0).data(Qt::EditRole); }
    QString mostrado(int linha) { return modelo->index(linha, 0).data(Qt::DisplayRole).toString(); }

    ds::DataSet ds;
    QTableView grade;
    ds::DataSetTableModel *modelo = nullptr;
};

TEST_F(GridDateCell, TypedDigitsWithOrWithoutSlashesBecomeTheDate)
{
    const struct {
        const char *digitado;
        QDate esperado;
    } casos[] = {
        {"10032025", QDate(2025, 3, 10)}, {"10/03/2025", QDate(2025, 3, 10)},
        {"1/3/2025", QDate(2025, 3, 1)},  {"100325", QDate(2025, 3, 10)}, // a short year takes today's century
        {"5", QDate(2025, 3, 5)},                                         // a lone day: today's month and year
        {"31022025", QDate(2025, 2, 28)},                                 // past the month's end: its last day
    };
    for (const auto &c : casos)
        for (int linha : {0, 1}) { // an empty cell and one with a date
            SCOPED_TRACE(std::string(c.digitado) + (linha ? " over a date" : " in an empty cell"));
            digita(linha, QString::fromLatin1(c.digitado));
            EXPECT_EQ(data(linha).toDate(), c.esperado);
            EXPECT_EQ(mostrado(linha), c.esperado.toString(QStringLiteral("dd/MM/yyyy")));
        }
}

TEST_F(GridDateCell, TheCellOpensInTheProgramsFormatAndEmptiesOrCancels)
{
    grade.setCurrentIndex(modelo->index(1, 0));
    grade.setFocus();
    QTest::keyClick(&grade, Qt::Key_F2);
    auto *e = qobject_cast<TEvGridDateEdit *>(QApplication::focusWidget());
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->displayText(), QStringLiteral("01/01/2025"));
    // Esc leaves the date as it was.
    QTest::keyClicks(e, QStringLiteral("0202"));
    QTest::keyClick(e, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_EQ(data(1).toDate(), QDate(2025, 1, 1));
    // The letter C opens no calendar over the cell.
    QTest::keyClick(&grade, Qt::Key_F2);
    e = qobject_cast<TEvGridDateEdit *>(QApplication::focusWidget());
    ASSERT_NE(e, nullptr);
    QTest::keyClick(e, Qt::Key_C);
    EXPECT_EQ(QApplication::focusWidget(), e);
    // Emptied, the cell holds no date.
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    QTest::keyClick(e, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_TRUE(ds.fieldByName(QStringLiteral("DATA")).isNull());
    EXPECT_TRUE(mostrado(1).isEmpty());
}

} // namespace
