// The grid model and the field binder over a dataset.

#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetTableModel.h"
#include "platform/widgets/FieldBinder.h"

#include "Teclado.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

using namespace orb;
using namespace orb::ds;

namespace {

// Exercises the two ways a dataset reaches the screen: DataSetTableModel, which feeds a grid, and
// FieldBinder, which ties single widgets to the current row. Values flow from the dataset's rows
// to the widgets, and typed ones flow back through the Edit state and a post. The cursor is
// shared, so moving it in the dataset moves the grid's current row and the other way round. The
// fixture supplies three merged rows; the tests on key columns, control characters and lifetimes
// build datasets of their own. The lifetime tests destroy the dataset and its links in either
// order.
class Grid : public ::testing::Test {
protected:
    void SetUp() override
    {
        cds.fieldDefs().add(QStringLiteral("CODIGO"), FieldType::Integer);
        cds.fieldDefs().add(QStringLiteral("NOME"), FieldType::String, 20, true);
        cds.fieldDefs().add(QStringLiteral("VALOR"), FieldType::BCD, 2);
        cds.fieldDefs().add(QStringLiteral("ATIVO"), FieldType::Boolean);
        cds.createDataSet();
        // Decimal takes the digits and the scale: 123456 with scale 2 is 1234.56. The codes go in
        // as 3, 1, 2 so that sorting by CODIGO visibly changes the order.
        cds.appendRecord({3, "Caixa", Decimal(123456, 2), true});
        cds.appendRecord({1, "Banco", Decimal(5, 2), false});
        cds.appendRecord({2, "Aplicação", Value(), false});
        // Makes the three rows the starting state, so that changeCount() later counts just what a
        // test changed.
        cds.mergeChangeLog();
        cds.first();
    }
    QString cell(const QAbstractItemModel &m, int row, int col) { return m.data(m.index(row, col)).toString(); }
    ClientDataSet cds{QStringLiteral("cdsGrade")};
};

TEST_F(Grid, ShowsTheRowsInTheIndexOrderAndFollowsTheCursor)
{
    DataSetTableModel model(&cds);
    cds.fieldByName(QStringLiteral("VALOR")).setDisplayFormat(QStringLiteral("#,0.00"));
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.columnCount(), 4);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("NOME"));
    // No index is set yet, so row 0 is the first one appended, and the format gives a dot for
    // thousands and a comma for decimals.
    EXPECT_EQ(cell(model, 0, 2), QStringLiteral("1.234,56"));
    // The order becomes 1, 2, 3: Banco, Aplicação, Caixa.
    cds.setIndexFieldNames(QStringLiteral("CODIGO"));
    EXPECT_EQ(cell(model, 0, 1), QStringLiteral("Banco"));
    EXPECT_EQ(cell(model, 2, 1), QStringLiteral("Caixa"));
    cds.fieldByName(QStringLiteral("ATIVO")).setVisible(false);
    // Codes 2 and 3 remain, so Caixa, last by code, is now at row 1.
    cds.setFilter(QStringLiteral("CODIGO > 1"));
    cds.setFiltered(true);
    EXPECT_EQ(model.rowCount(), 2);

    QTableView view;
    view.setModel(&model);
    // QTableView makes a new selection model in setModel(), so this must come after that call.
    model.followSelection(view.selectionModel());
    view.setCurrentIndex(model.index(1, 0));
    EXPECT_EQ(cds.fieldByName(QStringLiteral("NOME")).asString(), QStringLiteral("Caixa"));
    // The other direction: the dataset's cursor moves and the view has to follow.
    cds.first();
    EXPECT_EQ(view.currentIndex().row(), 0);
}

TEST_F(Grid, EditsGoThroughEditAndPost)
{
    DataSetTableModel model(&cds);
    int posts = 0;
    cds.afterPost = [&](DataSet &) { ++posts; };
    // Column 2 is VALOR and row 1 is Banco. The comma is the decimal sign, and the field's scale
    // of 2 turns "7,5" into 7.50, that is Decimal(750, 2). One call makes the whole edit and its
    // single post.
    EXPECT_TRUE(model.setData(model.index(1, 2), QStringLiteral("7,5")));
    EXPECT_EQ(posts, 1);
    // Finds the row by its code, so the check does not depend on where the cursor was left.
    cds.locate(QStringLiteral("CODIGO"), Value(1));
    EXPECT_EQ(cds.fieldByName(QStringLiteral("VALOR")).asDecimal(), Decimal(750, 2));
    EXPECT_EQ(cds.changeCount(), 1);
    // A refused edit leaves the row as it was and tells why.
    EXPECT_FALSE(model.setData(model.index(1, 1), QVariant()));
    EXPECT_EQ(model.lastError(), QStringLiteral("Field 'NOME' must have a value"));
    EXPECT_EQ(cds.state(), DataSetState::Browse);
    EXPECT_EQ(cell(model, 1, 1), QStringLiteral("Banco"));
    EXPECT_TRUE(model.flags(model.index(0, 0)).testFlag(Qt::ItemIsEditable));
    // The flags are asked for again after this, since they follow the dataset's current setting.
    cds.setReadOnly(true);
    EXPECT_FALSE(model.flags(model.index(0, 0)).testFlag(Qt::ItemIsEditable));
}

TEST_F(Grid, BinderShowsTheCurrentRowAndWritesBeforeThePost)
{
    QLineEdit nome, valor;
    QCheckBox ativo;
    FieldBinder binder(&cds);
    binder.bind(&nome, QStringLiteral("NOME"));
    binder.bind(&valor, QStringLiteral("VALOR"));
    binder.bind(&ativo, QStringLiteral("ATIVO"));
    // Binding alone fills the widget; the cursor has not moved since.
    EXPECT_EQ(nome.text(), QStringLiteral("Caixa"));
    EXPECT_TRUE(ativo.isChecked());
    cds.next();
    EXPECT_EQ(nome.text(), QStringLiteral("Banco"));
    EXPECT_FALSE(ativo.isChecked());

    // With everything selected, the first key replaces the old text. That key also puts the
    // dataset in Edit, and this change of state must not write the old value back over what is
    // being typed.
    nome.selectAll();
    QTest::keyClicks(&nome, QStringLiteral("Banco Central"));
    EXPECT_EQ(cds.state(), DataSetState::Edit);
    EXPECT_EQ(nome.text(), QStringLiteral("Banco Central"));
    valor.selectAll();
    QTest::keyClicks(&valor, QStringLiteral("10,25"));
    ativo.click();
    // No widget was told to store its text, so the post itself has to collect the values from the
    // bound widgets before it writes the row.
    cds.post();
    EXPECT_EQ(cds.fieldByName(QStringLiteral("NOME")).asString(), QStringLiteral("Banco Central"));
    EXPECT_EQ(cds.fieldByName(QStringLiteral("VALOR")).asDecimal(), Decimal(1025, 2));
    EXPECT_TRUE(cds.fieldByName(QStringLiteral("ATIVO")).asBoolean());

    // Cancel puts the row's values back in the widgets.
    nome.selectAll();
    QTest::keyClicks(&nome, QStringLiteral("outro"));
    cds.cancel();
    EXPECT_EQ(nome.text(), QStringLiteral("Banco Central"));
}

} // namespace

// Surrogate keys and the client column stay the program's: no column of a
// grid shows or edits them.
TEST(GridKeys, KeysAndTheClientColumnAreNoColumnsOfTheGrid)
{
    ClientDataSet d{QStringLiteral("cdsConta")};
    d.fieldDefs().add(QStringLiteral("PK_DESCON"), FieldType::Integer);
    d.fieldDefs().add(QStringLiteral("DB"), FieldType::Integer);
    d.fieldDefs().add(QStringLiteral("CONTA"), FieldType::String, 20);
    d.fieldDefs().add(QStringLiteral("FK_BANCO"), FieldType::Integer);
    d.createDataSet();
    d.appendRecord({7, 1, "12345-6", 3});
    DataSetTableModel model(&d);
    // Of the four fields, PK_DESCON and DB are left out. FK_BANCO stays, because a reference to
    // another table is not the row's own key. The count is asserted because fieldAt() is
    // dereferenced next.
    ASSERT_EQ(model.columnCount(), 2);
    EXPECT_EQ(model.fieldAt(0)->fieldName(), QStringLiteral("CONTA"));
    EXPECT_EQ(model.fieldAt(1)->fieldName(), QStringLiteral("FK_BANCO"));
}

// Typing and leaving the cell with Tab, Enter or an arrow keeps each value:
// the post under the editor does not take the grid's editors away.
TEST_F(Grid, TypedValuesSurviveTabEnterAndArrows)
{
    cds.fieldByName(QStringLiteral("ATIVO")).setVisible(false);
    DataSetTableModel model(&cds);
    QTableView view;
    view.setModel(&model);
    model.followSelection(view.selectionModel());
    view.setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed);
    view.show();
    view.activateWindow();
    // Keys go to the widget with the focus, and a window has to be active for that; without it the
    // rest would prove nothing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    int avisos = 0;
    // Qt takes a plain function pointer as its message handler, and a lambda with captures does
    // not convert to one. The counter is therefore reached through a static pointer.
    static int *contador = nullptr;
    // The counter is a local variable, so the pointer is set on each run and used until the
    // earlier handler is back.
    contador = &avisos;
    const QtMessageHandler anterior =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &m) {
            // Qt warns with this name when an editor that no longer belongs to the view hands in
            // its value, which is what happens if a post resets the grid under an open editor.
            if (m.contains(QLatin1String("commitData")))
                ++*contador;
        });
    const auto digita = orb::test::DigitaNoFoco;
    const auto tecla = orb::test::TeclaNoFoco;
    view.setFocus();
    view.setCurrentIndex(model.index(0, 1));
    // "Cofre" goes into NOME of row 0 and Tab moves to VALOR of the same row for 1,25. Return
    // stores it and stays on the row, so Down is pressed separately. In rows 1 and 2 the arrow
    // itself stores the value, 2,5 and then 3.
    digita(QStringLiteral("Cofre"));
    tecla(Qt::Key_Tab);
    digita(QStringLiteral("1,25"));
    tecla(Qt::Key_Return);
    tecla(Qt::Key_Down);
    digita(QStringLiteral("2,5"));
    tecla(Qt::Key_Down);
    digita(QStringLiteral("3"));
    tecla(Qt::Key_Up);
    // Restored before the checks, so that no later message reaches the counter after this test has
    // ended.
    qInstallMessageHandler(anterior);
    EXPECT_EQ(avisos, 0);
    EXPECT_EQ(cell(model, 0, 1), QStringLiteral("Cofre"));
    EXPECT_EQ(cds.state(), DataSetState::Browse);
    cds.first();
    EXPECT_EQ(cds.fieldByName(QStringLiteral("VALOR")).asDecimal(), Decimal(125, 2));
    cds.next();
    EXPECT_EQ(cds.fieldByName(QStringLiteral("VALOR")).asDecimal(), Decimal(250, 2));
    cds.next();
    EXPECT_EQ(cds.fieldByName(QStringLiteral("VALOR")).asDecimal(), Decimal(300, 2));
}

// Control characters typed or pasted into a text never reach the record;
// only a memo keeps its line breaks. The grid's cells take the same.
TEST(TextosColados, ControlCharactersAreDroppedOnEntry)
{
    ClientDataSet cds{QStringLiteral("cdsTextos")};
    cds.fieldDefs().add(QStringLiteral("NOME"), FieldType::String, 60);
    cds.fieldDefs().add(QStringLiteral("OBS"), FieldType::Memo);
    cds.fieldDefs().add(QStringLiteral("CODIGO"), FieldType::Integer);
    cds.createDataSet();
    cds.appendRecord({"", "", 1});
    cds.mergeChangeLog();
    cds.first();
    // Each case gives the pasted UTF-8 text, then what the one-line field keeps and what the memo
    // keeps. In the second case the tab goes too, even from the memo: "Rua\tA" becomes "RuaA". In
    // the third the memo alone keeps its line ends.
    const struct {
        const char *colado, *nome, *memo;
    } casos[] = {
        {"Rua A, 10", "Rua A, 10", "Rua A, 10"},
        {"Rua\tA\x01\x1b, 10\x7f", "RuaA, 10", "RuaA, 10"},
        {"linha 1\nlinha 2\n", "linha 1linha 2", "linha 1\nlinha 2\n"},
        {"S\xc3\xa3o Jos\xc3\xa9\xc2\x85", "São José", "São José"}, // a C1 control (U+0085) too
    };
    QLineEdit nome;
    QPlainTextEdit obs;
    FieldBinder binder(&cds);
    binder.bind(&nome, QStringLiteral("NOME"));
    binder.bind(&obs, QStringLiteral("OBS"));
    DataSetTableModel grade(&cds);
    for (const auto &k : casos) {
        const QString colado = QString::fromUtf8(k.colado);
        SCOPED_TRACE(k.colado);
        nome.selectAll();
        // Goes in as a paste would, through the widget's own editing. The text is checked in the
        // widget first and in the record after the post.
        nome.insert(colado);
        obs.selectAll();
        obs.insertPlainText(colado);
        EXPECT_EQ(nome.text(), QString::fromUtf8(k.nome));
        EXPECT_EQ(obs.toPlainText(), QString::fromUtf8(k.memo));
        cds.post();
        EXPECT_EQ(cds.fieldByName(QStringLiteral("NOME")).asString(), QString::fromUtf8(k.nome));
        EXPECT_EQ(cds.fieldByName(QStringLiteral("OBS")).asString(), QString::fromUtf8(k.memo));
        // The grid gets the raw text again, not the text the widgets have already filtered, so the
        // model has to drop the control characters itself.
        ASSERT_TRUE(grade.setData(grade.index(0, 0), colado, Qt::EditRole));
        ASSERT_TRUE(grade.setData(grade.index(0, 1), colado, Qt::EditRole));
        EXPECT_EQ(cds.fieldByName(QStringLiteral("NOME")).asString(), QString::fromUtf8(k.nome));
        EXPECT_EQ(cds.fieldByName(QStringLiteral("OBS")).asString(), QString::fromUtf8(k.memo));
    }
}

// A form's dataset members are destroyed before its child widgets: the grid,
// its header and the bound edits outlive the dataset and must reach into
// nothing of it (the sanitizers' build shows any read of the freed dataset).
TEST(LigacoesDoDataSet, WidgetsOutliveTheirDataSetAndShowNothingOfIt)
{
    QWidget janela;
    // Held by pointer so that it can be destroyed while the window and its children live on.
    auto cds = std::make_unique<ClientDataSet>(QStringLiteral("cdsMembro"));
    cds->fieldDefs().add(QStringLiteral("CODIGO"), FieldType::Integer);
    cds->fieldDefs().add(QStringLiteral("NOME"), FieldType::String, 20);
    cds->createDataSet();
    cds->appendRecord({1, "Caixa"});
    cds->appendRecord({2, "Banco"});
    cds->first();

    auto *grade = new QTableView(&janela);
    // The grid owns its model and the window owns the grid, the edit and the binder, so they are
    // freed when the window goes.
    auto *modelo = new DataSetTableModel(cds.get(), grade);
    grade->setModel(modelo);
    modelo->followSelection(grade->selectionModel());
    auto *nome = new QLineEdit(&janela);
    auto *binder = new FieldBinder(cds.get(), &janela);
    binder->bind(nome, QStringLiteral("NOME"));
    janela.show();
    ASSERT_EQ(grade->model()->rowCount(), 2);
    ASSERT_EQ(nome->text(), QStringLiteral("Caixa"));
    EXPECT_EQ(modelo->linkedDataSet(), cds.get());

    // The dataset's destructor has to detach the model and the binder here, as both hold its
    // address.
    cds.reset();

    EXPECT_EQ(modelo->dataSet(), nullptr);
    EXPECT_EQ(modelo->linkedDataSet(), nullptr);
    EXPECT_EQ(binder->linkedDataSet(), nullptr);
    EXPECT_EQ(modelo->rowCount(), 0);
    EXPECT_EQ(modelo->columnCount(), 0);
    EXPECT_FALSE(modelo->headerData(0, Qt::Horizontal).isValid());
    EXPECT_EQ(modelo->currentRow(), -1);
    // With no rows index(0, 0) is invalid, and the edit has to be refused rather than passed on to
    // a dataset.
    EXPECT_FALSE(modelo->setData(modelo->index(0, 0), 3, Qt::EditRole));
    // The edit still takes keys, and they edit nothing.
    QTest::keyClicks(nome, QStringLiteral("x"));
    binder->updateRecord();
    // repaint() draws at once, where update() would wait for the event loop, so a read of the
    // dataset would happen inside this test.
    grade->viewport()->repaint();
    grade->horizontalHeader()->repaint();
    // ~QWidget now frees the grid, its model and the binder.
}

TEST(LigacoesDoDataSet, ALinkDestroyedFirstIsNoLongerToldAndALinkFollowsOneDataSet)
{
    ClientDataSet a(QStringLiteral("cdsA")), b(QStringLiteral("cdsB"));
    for (auto *c : {&a, &b}) {
        c->fieldDefs().add(QStringLiteral("CODIGO"), FieldType::Integer);
        c->createDataSet();
        c->appendRecord({1});
    }
    {
        // Both links die at the end of this block while the dataset lives on, so their destructors
        // have to take them off its list.
        DataSetTableModel modelo(&a);
        FieldBinder binder(&a);
    }
    // Nothing of the links is left in the dataset: this reaches no dead link.
    a.appendRecord({2});
    a.first();

    struct Contador : DataLink {
        int mudancas = 0;
        void dataSetChanged() override { ++mudancas; }
    } l;
    a.addDataLink(&l);
    b.addDataLink(&l); // a link listens to one dataset at a time
    EXPECT_EQ(l.linkedDataSet(), &b);
    // Adding the link to b took it off a, so this append must not reach it. The count of zero also
    // shows that attaching alone reports no change.
    a.appendRecord({3});
    EXPECT_EQ(l.mudancas, 0);
    b.appendRecord({2});
    // At least one notice is required; how many an append sends is not fixed here.
    EXPECT_GT(l.mudancas, 0);
    b.removeDataLink(&l);
    EXPECT_EQ(l.linkedDataSet(), nullptr);
}
