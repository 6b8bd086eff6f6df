// The in-memory dataset: fields, cursor, edit states, indexes, searching,
// filters, change log, clones, calculated and lookup fields.

#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/KeyPolicy.h"

#include <gtest/gtest.h>

#include "Printers.h"

using namespace orb;
using namespace orb::ds;

namespace {

// A small table of accounts: CODIGO, NOME, VALOR, DATA.
class Contas : public ::testing::Test {
protected:
    // The rows go in as 3, 1, 2, 5, which is neither code nor name order, so a test can tell
    // natural order from an indexed one. Many expected lists depend on exactly these rows;
    // changing one means tracing the filter, index and locate tables again.
    void SetUp() override
    {
        cds.setName(QStringLiteral("cdsX"));
        // The last argument makes the field required: a post that leaves CODIGO null fails with
        // "must have a value".
        cds.fieldDefs().add(QStringLiteral("CODIGO"), FieldType::Integer, 0, true);
        cds.fieldDefs().add(QStringLiteral("NOME"), FieldType::String, 20);
        // For a BCD field the size is the number of decimals kept, so 1234,567 is stored as
        // 1234.57.
        cds.fieldDefs().add(QStringLiteral("VALOR"), FieldType::BCD, 2);
        cds.fieldDefs().add(QStringLiteral("DATA"), FieldType::Date);
        cds.createDataSet();
        add(3, "Caixa", "10.50", QDate(2025, 1, 31));
        add(1, "banco", "200.00", QDate(2025, 2, 1));
        // An invalid QDate is stored as null. This is the one row without a date, and the null
        // tests look for it.
        add(2, "Aplicação", "0.01", QDate());
        add(5, "O'Brien", "-3.00", QDate(2025, 3, 1));
        // Takes the four rows in as the baseline. Without this they would still count as inserted
        // rows, and the tests that expect a change count starting from 0 would fail.
        cds.mergeChangeLog();
    }
    void add(int codigo, const char *nome, const char *valor, QDate data)
    {
        cds.appendRecord({codigo, nome, Decimal::fromString(QString::fromLatin1(valor)), data});
    }
    // Collects CODIGO in the order and through the filter now active. It moves the real cursor and
    // leaves it at the end, so a test that needs a particular row must position itself again
    // afterwards.
    QList<int> codes()
    {
        QList<int> out;
        for (cds.first(); !cds.eof(); cds.next())
            out << cds.fieldByName(QStringLiteral("CODIGO")).asInteger();
        return out;
    }
    ClientDataSet cds;
};

TEST_F(Contas, CursorWalksTheRowsInNaturalOrderAndKeepsBookmarks)
{
    EXPECT_EQ(cds.recordCount(), 4);
    EXPECT_EQ(codes(), (QList<int>{3, 1, 2, 5}));
    // The walk in codes() ended by stepping past the last row, which is what sets eof here.
    EXPECT_TRUE(cds.eof());
    cds.first();
    EXPECT_TRUE(cds.bof());
    cds.next();
    EXPECT_EQ(cds.recNo(), 2);
    // Taken on the second row, CODIGO 1, and used after last() has moved away.
    const Bookmark b = cds.bookmark();
    cds.last();
    // last() reports eof at once, yet the last row stays current and readable, as the next check
    // shows.
    EXPECT_TRUE(cds.eof());
    EXPECT_EQ(cds.fieldByName(QStringLiteral("NOME")).asString(), QStringLiteral("O'Brien"));
    cds.gotoBookmark(b);
    EXPECT_EQ(cds.fieldByName(QStringLiteral("CODIGO")).asInteger(), 1);
    // The first call goes from row 2 to row 1. The second finds no earlier row, so it sets bof and
    // stays on row 1.
    cds.prior();
    cds.prior();
    EXPECT_TRUE(cds.bof());
    EXPECT_EQ(cds.recNo(), 1);
}

TEST_F(Contas, ValuesKeepTheirTypesAndNullsReadAsEmpty)
{
    cds.locate(QStringLiteral("CODIGO"), Value(2));
    // Decimal takes the unscaled digits and then the scale, so (1, 2) is 0.01.
    EXPECT_EQ(cds.fieldByName(QStringLiteral("VALOR")).asDecimal(), Decimal(1, 2));
    EXPECT_TRUE(cds.fieldByName(QStringLiteral("DATA")).isNull());
    EXPECT_EQ(cds.fieldByName(QStringLiteral("DATA")).asString(), QString());
    EXPECT_EQ(cds.fieldByName(QStringLiteral("NOME")).asString(), QStringLiteral("Aplicação"));
    cds.edit();
    // Text assigned to a field uses the comma as decimal separator, unlike the fixture's
    // Decimal::fromString, which is given a point.
    cds.fieldByName(QStringLiteral("VALOR")).setAsString(QStringLiteral("1234,567"));
    cds.fieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("um nome longo demais para o campo"));
    cds.post();
    // Decimals round to the field's scale; texts are cut to the field's size.
    EXPECT_EQ(cds.fieldByName(QStringLiteral("VALOR")).asDecimal(), Decimal(123457, 2));
    // The text has 33 characters; the first 20 are "um nome longo demais".
    EXPECT_EQ(cds.fieldByName(QStringLiteral("NOME")).asString().size(), 20);
    EXPECT_EQ(cds.fieldByName(QStringLiteral("VALOR")).displayText(), QStringLiteral("1234,57"));
    // The pattern is written with a comma for grouping and a point for decimals, but the output
    // uses the local separators. Three fixed decimals pad the stored 1234.57 to 1.234,570.
    cds.fieldByName(QStringLiteral("VALOR")).setDisplayFormat(QStringLiteral("#,0.000"));
    EXPECT_EQ(cds.fieldByName(QStringLiteral("VALOR")).displayText(), QStringLiteral("1.234,570"));
}

// Most messages are compared as whole strings, so rewording or repunctuating one in the dataset
// code breaks this test.
TEST_F(Contas, ErrorsCarryTheTextsTheTranslatorRecognises)
{
    try {
        cds.fieldByName(QStringLiteral("CODIGOX"));
        // FAIL() records the failure and returns from the test, so if the exception does not come,
        // none of the later steps run.
        FAIL();
    } catch (const DataSetError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("cdsX: Field 'CODIGOX' not found"));
    }
    cds.append();
    cds.fieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("sem código"));
    try {
        cds.post();
        FAIL();
    } catch (const DataSetError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Field 'CODIGO' must have a value"));
    }
    // A failed post leaves the new row pending. Cancelling drops it and returns to browsing, which
    // the next block needs to provoke its "not in edit" error.
    cds.cancel();
    try {
        cds.fieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("x"));
        FAIL();
    } catch (const DataSetError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Dataset not in edit or insert mode")));
    }
    Field &valor = cds.fieldByName(QStringLiteral("VALOR"));
    // The range is checked on assignment: the try block below fails in setAsInteger, without any
    // post.
    valor.setRange(Value(0), Value(100));
    cds.edit();
    try {
        valor.setAsInteger(500);
        FAIL();
    } catch (const DataSetError &e) {
        EXPECT_EQ(e.message(),
                  QStringLiteral("500 is not a valid value for field 'VALOR'. The allowed range is 0 to 100"));
    }
    cds.cancel();
    // Texts that are no value of the field's type, in the framework's words.
    cds.edit();
    // One text per field type. 31/02/2025 has the shape of a date but names no real day, and 1,2,3
    // has one comma too many for a number.
    struct Bad {
        const char *field, *text, *message;
    };
    for (const Bad &b : {Bad{"DATA", "31/02/2025", "'31/02/2025' is not a valid date"},
                         Bad{"CODIGO", "doze", "'doze' is not a valid integer value"},
                         Bad{"VALOR", "1,2,3", "'1,2,3' is not a valid floating point value"}}) {
        try {
            cds.fieldByName(QString::fromLatin1(b.field)).setAsString(QString::fromLatin1(b.text));
            FAIL() << b.field;
        } catch (const ConversionError &e) {
            // Conversion errors are read through what(), as UTF-8 text, whereas the dataset errors
            // above are read through message().
            EXPECT_EQ(QString::fromStdString(e.what()), QString::fromLatin1(b.message));
        }
    }
    cds.cancel();
}

TEST_F(Contas, PersistentFieldOfAnotherTypeIsRefusedAtOpen)
{
    ClientDataSet other(QStringLiteral("cdsY"));
    // A field added before opening is fixed by the program; the arriving data holds CODIGO as an
    // integer, so the two disagree.
    other.addField(QStringLiteral("CODIGO"), FieldType::String, 10);
    try {
        other.setData(cds.data());
        FAIL();
    } catch (const DataSetError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("cdsY: Field 'CODIGO' is not of the expected type"));
    }
    // The refused open must not leave the dataset half open.
    EXPECT_FALSE(other.active());
}

TEST_F(Contas, EventsRunInTheFrameworkOrder)
{
    // All the handlers append to this one list, so it records the order across the different kinds
    // of event.
    QStringList log;
    cds.beforeInsert = [&](DataSet &) { log << "beforeInsert"; };
    // Setting CODIGO here also satisfies the required field, so the later post succeeds with 9
    // although the test itself never assigns it.
    cds.onNewRecord = [&](DataSet &d) {
        log << "onNewRecord";
        d.fieldByName(QStringLiteral("CODIGO")).setAsInteger(9);
    };
    cds.afterInsert = [&](DataSet &) { log << "afterInsert"; };
    cds.beforePost = [&](DataSet &) { log << "beforePost"; };
    cds.afterPost = [&](DataSet &) { log << "afterPost"; };
    cds.beforeScroll = [&](DataSet &) { log << "beforeScroll"; };
    cds.afterScroll = [&](DataSet &) { log << "afterScroll"; };
    cds.beforeDelete = [&](DataSet &) { log << "beforeDelete"; };
    cds.afterDelete = [&](DataSet &) { log << "afterDelete"; };
    cds.append();
    // The new-record defaults alone do not count as a change: moving away cancels.
    EXPECT_FALSE(cds.modified());
    cds.fieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("nova"));
    cds.post();
    EXPECT_EQ(cds.fieldByName(QStringLiteral("CODIGO")).asInteger(), 9);
    // This move gives the single beforeScroll and afterScroll pair in the list. Append, post and
    // delete are expected to add no scroll entries of their own.
    cds.first();
    cds.deleteRecord();
    EXPECT_EQ(log, (QStringList{"beforeInsert", "onNewRecord", "afterInsert", "beforePost", "afterPost", "beforeScroll",
                                "afterScroll", "beforeDelete", "afterDelete"}));
}

TEST_F(Contas, PostErrorHandlerCanAbortSilently)
{
    // The handler answers through the action parameter. Abort replaces the DataSetError, here for
    // the missing CODIGO, with EAbort.
    cds.onPostError = [](DataSet &, DataSetError &, DataAction &a) { a = DataAction::Abort; };
    cds.append();
    EXPECT_THROW(cds.post(), EAbort);
    // Aborting does not discard the row: it stays in insert state until the cancel below, after
    // which the count is back to 4.
    EXPECT_EQ(cds.state(), DataSetState::Insert);
    cds.cancel();
    EXPECT_EQ(cds.recordCount(), 4);
}

TEST_F(Contas, IndexFieldNamesOrdersAndFindKeyFindsAndMisses)
{
    // The trailing semicolon is accepted and adds no further field.
    cds.setIndexFieldNames(QStringLiteral("CODIGO;"));
    EXPECT_EQ(codes(), (QList<int>{1, 2, 3, 5}));
    EXPECT_TRUE(cds.findKey({Value(3)}));
    EXPECT_EQ(cds.fieldByName(QStringLiteral("NOME")).asString(), QStringLiteral("Caixa"));
    EXPECT_FALSE(cds.findKey({Value(4)}));
    // A miss leaves the cursor where it was.
    EXPECT_EQ(cds.fieldByName(QStringLiteral("CODIGO")).asInteger(), 3);
    // There is no 4 yet, so the cursor goes to the next higher key, 5. findKey with the same value
    // just failed and did not move.
    cds.findNearest({Value(4)});
    EXPECT_EQ(cds.fieldByName(QStringLiteral("CODIGO")).asInteger(), 5);
    // A row posted later takes its place in the index.
    cds.appendRecord({4, "Quatro", Decimal(), QDate()});
    EXPECT_EQ(codes(), (QList<int>{1, 2, 3, 4, 5}));
}

TEST_F(Contas, IndexDefsWithDescendingAndCaseInsensitiveFields)
{
    cds.addIndex(QStringLiteral("idxNome"), QStringLiteral("NOME"), ixCaseInsensitive);
    cds.setIndexName(QStringLiteral("idxNome"));
    EXPECT_EQ(codes(), (QList<int>{2, 1, 3, 5})); // Aplicação, banco, Caixa, O'Brien
    cds.addIndex(QStringLiteral("idxValorDesc"), QStringLiteral("VALOR"), ixDescending);
    cds.setIndexName(QStringLiteral("idxValorDesc"));
    // The values run 200.00, 10.50, 0.01, -3.00.
    EXPECT_EQ(codes(), (QList<int>{1, 3, 2, 5}));
    cds.addIndex(QStringLiteral("idxMix"), QStringLiteral("DATA;CODIGO"), 0, QStringLiteral("CODIGO"));
    cds.setIndexName(QStringLiteral("idxMix"));
    // The three dates differ and one is null, so DATA alone settles the order and CODIGO never has
    // to break a tie.
    EXPECT_EQ(codes(), (QList<int>{2, 3, 1, 5})); // null date first
    // An unknown name throws before the current index is given up, so idxMix stays in force.
    EXPECT_THROW(cds.setIndexName(QStringLiteral("nenhum")), DataSetError);
    EXPECT_EQ(cds.indexName(), QStringLiteral("idxMix"));
}

TEST_F(Contas, UniqueIndexRefusesADuplicateKey)
{
    // The index is only defined, never selected with setIndexName, and still its uniqueness is
    // enforced on post.
    cds.addIndex(QStringLiteral("idxCodigo"), QStringLiteral("CODIGO"), ixUnique);
    cds.append();
    cds.fieldByName(QStringLiteral("CODIGO")).setAsInteger(3);
    try {
        cds.post();
        FAIL();
    } catch (const DataSetError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Key violation."));
    }
    // The failed post kept the row in insert state, so its key can be corrected and posted again
    // without a new append.
    cds.fieldByName(QStringLiteral("CODIGO")).setAsInteger(30);
    cds.post();
    // Editing a row without touching its key is no violation.
    cds.edit();
    cds.fieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("trinta"));
    // The row's own entry, key 30, is already in the index and must not be taken for a duplicate
    // of itself.
    EXPECT_NO_THROW(cds.post());
}

TEST_F(Contas, LocateMatchesExactlyUnlessAskedAndLeavesTheCursorOnAMiss)
{
    struct Case {
        const char *field;
        Value value;
        LocateOptions options;
        int expected; // CODIGO found, 0 for a miss
    };
    // Covers case, partial keys, conversion of the searched value to the field's type, and nulls.
    // "Apl" misses without loPartialKey because a text must match in full by default.
    const Case cases[] = {
        {"NOME", "Caixa", 0, 3},
        {"NOME", "caixa", 0, 0},
        {"NOME", "caixa", loCaseInsensitive, 3},
        {"NOME", "Apl", 0, 0},
        {"NOME", "apl", loPartialKey | loCaseInsensitive, 2},
        {"CODIGO", "5", 0, 5}, // text against an integer field
        {"CODIGO", 7, 0, 0},
        {"VALOR", Decimal(-300, 2), 0, 5},
        {"DATA", QDate(2025, 2, 1), 0, 1},
        {"DATA", Value(), 0, 2}, // null finds the null
    };
    for (const Case &c : cases) {
        // Every case starts from the first row, CODIGO 3, so a miss can be recognised by the
        // cursor still being there.
        cds.first();
        const bool found = cds.locate(QString::fromLatin1(c.field), c.value, c.options);
        // Checked apart from the cursor, since a hit on row 3 and a miss both end on CODIGO 3.
        EXPECT_EQ(found, c.expected != 0) << c.field << " " << c.value.toString().toStdString();
        EXPECT_EQ(cds.fieldByName(QStringLiteral("CODIGO")).asInteger(), found ? c.expected : 3);
    }
}

TEST_F(Contas, LocateOnSeveralFieldsUsesAFittingIndexOrScans)
{
    // The same two-field search must give the same answers whichever order is active, including an
    // index that lists the two fields the other way round.
    for (const char *index : {"", "NOME;CODIGO", "CODIGO;NOME"}) {
        cds.setIndexFieldNames(QString::fromLatin1(index));
        EXPECT_TRUE(cds.locate(QStringLiteral("CODIGO;NOME"), {Value(1), Value("banco")})) << index;
        EXPECT_EQ(cds.fieldByName(QStringLiteral("VALOR")).asDecimal(), Decimal(20000, 2));
        // Only the capital B differs from the stored name, so the exact comparison must hold on
        // each of these routes.
        EXPECT_FALSE(cds.locate(QStringLiteral("CODIGO;NOME"), {Value(1), Value("Banco")})) << index;
    }
    // Defined but not selected: the active order is still the last one set in the loop.
    cds.addIndex(QStringLiteral("idxNome"), QStringLiteral("NOME"));
    EXPECT_TRUE(cds.locate(QStringLiteral("NOME"), Value("O'Brien")));
    EXPECT_EQ(cds.fieldByName(QStringLiteral("CODIGO")).asInteger(), 5);
    EXPECT_EQ(cds.lookup(QStringLiteral("CODIGO"), {Value(2)}, QStringLiteral("NOME")).toString(),
              QStringLiteral("Aplicação"));
    EXPECT_EQ(cds.fieldByName(QStringLiteral("CODIGO")).asInteger(), 5); // lookup does not move
}

TEST_F(Contas, FilterTexts)
{
    struct Case {
        const char *filter;
        QList<int> expected;
    };
    // Expected codes are listed in row order, not sorted, hence {3, 2}. Quoted numbers compare as
    // numbers, a doubled quote stands for one, and a trailing * matches any ending. Dates are read
    // day first: '01/02/2025' is 1 February, which leaves out row 3 of 31 January; the null date
    // is left out too. In the last case row 3 passes with 21 > 20, row 1 with 400 > 20 and row 5
    // with 5 - 1 = 4.
    const Case cases[] = {
        {" CODIGO = '3' ", {3}},
        {"CODIGO=3", {3}},
        {"NOME = 'O''Brien'", {5}},
        {"CODIGO >= 2 AND CODIGO < 5", {3, 2}},
        {"CODIGO = 1 OR (NOME = 'Caixa' AND VALOR > 10)", {3, 1}},
        {"NOT (CODIGO = 1)", {3, 2, 5}},
        {"DATA IS NULL", {2}},
        {"DATA IS NOT NULL AND VALOR < 0", {5}},
        {"DATA = NULL", {2}},
        {"(UPPER(NOME) = UPPER('BANCO')) OR (UPPER(NOME) = UPPER('caixa'))", {3, 1}},
        {"NOME = 'Ca*'", {3}},
        {"NOME LIKE '%a%'", {3, 1, 2}},
        {"CODIGO IN (1, 5)", {1, 5}},
        {"DATA >= '01/02/2025'", {1, 5}},
        {"VALOR = 0.01", {2}},
        {"codigo <> 3 and nome <> 'banco'", {2, 5}},
        {"VALOR * 2 > 20 OR CODIGO - 1 = 4", {3, 1, 5}},
    };
    for (const Case &c : cases) {
        cds.setFilter(QString::fromLatin1(c.filter));
        cds.setFiltered(true);
        EXPECT_EQ(codes(), c.expected) << c.filter;
        // Switched off again so that the next text is set on the unfiltered rows.
        cds.setFiltered(false);
    }
    // With this option the plain comparison below finds "Caixa" without the UPPER calls used in
    // the table.
    cds.setFilterOptions(foCaseInsensitive);
    cds.setFilter(QStringLiteral("NOME = 'CAIXA'"));
    cds.setFiltered(true);
    EXPECT_EQ(codes(), (QList<int>{3}));
}

TEST_F(Contas, BadFilterRaisesAndKeepsThePreviousOne)
{
    cds.setFilter(QStringLiteral("CODIGO = 1"));
    cds.setFiltered(true);
    // The three texts fail for different reasons: an unclosed quote, an unknown field and a
    // missing operand. Each must throw from setFilter itself, while filtering is on, and not later
    // when rows are read.
    EXPECT_THROW(cds.setFilter(QStringLiteral("CODIGO = 'abc")), DataSetError);
    EXPECT_THROW(cds.setFilter(QStringLiteral("NADA = 1")), DataSetError);
    EXPECT_THROW(cds.setFilter(QStringLiteral("CODIGO = 1 AND")), DataSetError);
    EXPECT_EQ(codes(), (QList<int>{1}));
}

TEST_F(Contas, FilterCallbackAndFilteredRowsWhileEditing)
{
    // No filter text is set here, so the callback alone decides. Decimal() is zero, which drops
    // row 5 with its -3.00.
    cds.onFilterRecord = [](DataSet &d, bool &accept) {
        accept = d.fieldByName(QStringLiteral("VALOR")).asDecimal() > Decimal();
    };
    cds.setFiltered(true);
    EXPECT_EQ(codes(), (QList<int>{3, 1, 2}));
    cds.first();
    cds.edit();
    // Row 3 goes from 10.50 to -1, so it stops passing the callback as soon as it is posted.
    cds.fieldByName(QStringLiteral("VALOR")).setAsInteger(-1);
    cds.post();
    // The edited row left the filter; the cursor is on the next one.
    EXPECT_EQ(codes(), (QList<int>{1, 2}));
}

TEST_F(Contas, ChangeLogCountsRowsAndMergesOrCancels)
{
    EXPECT_EQ(cds.changeCount(), 0);
    cds.first();
    cds.edit();
    cds.fieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("Caixa Geral"));
    cds.post();
    EXPECT_EQ(cds.updateStatus(), UpdateStatus::Modified);
    // The field still gives the value from before the change, although the new one is already
    // posted.
    EXPECT_EQ(cds.fieldByName(QStringLiteral("NOME")).oldValue().toString(), QStringLiteral("Caixa"));
    cds.edit();
    cds.fieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("Caixa 2"));
    cds.post();
    cds.appendRecord({8, "Oito", Decimal(), QDate()});
    // appendRecord leaves the cursor on the row it added, so this edits row 8.
    cds.edit();
    cds.fieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("Oito!"));
    cds.post();
    // An edit on a row that is itself new does not turn it into a modified one.
    EXPECT_EQ(cds.updateStatus(), UpdateStatus::Inserted);
    cds.locate(QStringLiteral("CODIGO"), Value(1));
    cds.deleteRecord();
    // One change per row: modified twice, inserted then edited, deleted.
    EXPECT_EQ(cds.changeCount(), 3);
    // Undoes all three kinds of change: row 3 gets its name back, row 8 disappears, and the
    // deleted row 1 returns to its old place between 3 and 2.
    cds.cancelUpdates();
    EXPECT_EQ(cds.changeCount(), 0);
    EXPECT_EQ(codes(), (QList<int>{3, 1, 2, 5}));
    cds.first();
    // Both edits are undone, back to "Caixa" and not to the intermediate "Caixa Geral".
    EXPECT_EQ(cds.fieldByName(QStringLiteral("NOME")).asString(), QStringLiteral("Caixa"));

    cds.first();
    cds.deleteRecord();
    cds.appendRecord({8, "Oito", Decimal(), QDate()});
    // Merging goes the other way from cancelling: the deletion of 3 and the insertion of 8 become
    // the new baseline.
    cds.mergeChangeLog();
    EXPECT_EQ(cds.changeCount(), 0);
    EXPECT_EQ(codes(), (QList<int>{1, 2, 5, 8}));
    cds.first();
    EXPECT_EQ(cds.updateStatus(), UpdateStatus::Unmodified);
}

TEST_F(Contas, InsertedAndDeletedRowLeavesNoChange)
{
    cds.appendRecord({8, "Oito", Decimal(), QDate()});
    // Removes the row just appended, which is still current. The insertion and the deletion cancel
    // out, so the count is 0 and not 2.
    cds.deleteRecord();
    EXPECT_EQ(cds.changeCount(), 0);
    cds.first();
    cds.edit();
    cds.fieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("outro"));
    cds.post();
    // Works on a change that is already posted, where cancel() would come too late.
    cds.revertRecord();
    EXPECT_EQ(cds.changeCount(), 0);
    EXPECT_EQ(cds.fieldByName(QStringLiteral("NOME")).asString(), QStringLiteral("Caixa"));
}

TEST_F(Contas, CloneSharesRowsButKeepsItsOwnCursorIndexAndFilter)
{
    ClientDataSet clone(QStringLiteral("clone"));
    clone.cloneCursor(cds, true);
    clone.setIndexFieldNames(QStringLiteral("CODIGO"));
    clone.last();
    EXPECT_EQ(clone.fieldByName(QStringLiteral("CODIGO")).asInteger(), 5);
    // Added through the original while the clone is open; the clone must count the row and place
    // it in its own CODIGO index.
    cds.appendRecord({4, "Quatro", Decimal(), QDate()});
    EXPECT_EQ(clone.recordCount(), 5);
    EXPECT_TRUE(clone.findKey({Value(4)}));
    EXPECT_EQ(clone.fieldByName(QStringLiteral("NOME")).asString(), QStringLiteral("Quatro"));
    // Posting in the clone shows in the original; the original's order stays.
    clone.edit();
    clone.fieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("IV"));
    clone.post();
    EXPECT_EQ(codes(), (QList<int>{3, 1, 2, 5, 4}));
    // Row 4 was appended last, so it is the final row in the original's natural order, while the
    // clone's index puts it before 5.
    cds.last();
    EXPECT_EQ(cds.fieldByName(QStringLiteral("NOME")).asString(), QStringLiteral("IV"));
    // The original inserted the row and the clone edited it. Both write to one shared change log,
    // where this is a single change.
    EXPECT_EQ(cds.changeCount(), 1);
    // The clone outlives the original's close.
    cds.close();
    EXPECT_EQ(clone.recordCount(), 5);
}

TEST_F(Contas, CalculatedAndLookupFields)
{
    ClientDataSet mov(QStringLiteral("cdsMov"));
    mov.addField(QStringLiteral("CONTA"), FieldType::Integer);
    mov.addField(QStringLiteral("QTD"), FieldType::Integer);
    Field &nome = mov.addField(QStringLiteral("NOMECONTA"), FieldType::String, 20, FieldKind::Lookup);
    // For each row of mov, CONTA is searched in CODIGO of cds and NOME is the result. The lookup
    // is resolved after this call, so cds must stay alive and open while mov is in use.
    nome.setLookup(&cds, QStringLiteral("CONTA"), QStringLiteral("CODIGO"), QStringLiteral("NOME"));
    mov.addField(QStringLiteral("DOBRO"), FieldType::Integer, 0, FieldKind::Calculated);
    // The handler may assign DOBRO while mov is only being browsed, which an ordinary field would
    // refuse.
    mov.onCalcFields = [](DataSet &d) {
        d.fieldByName(QStringLiteral("DOBRO")).setAsInteger(d.fieldByName(QStringLiteral("QTD")).asInteger() * 2);
    };
    mov.createDataSet();
    // The values fill CONTA and QTD in order; the lookup and calculated fields take none.
    mov.appendRecord({5, 21});
    mov.appendRecord({9, 1});
    mov.first();
    EXPECT_EQ(mov.fieldByName(QStringLiteral("NOMECONTA")).asString(), QStringLiteral("O'Brien"));
    EXPECT_EQ(mov.fieldByName(QStringLiteral("DOBRO")).asInteger(), 42);
    mov.next();
    // There is no account 9, so the lookup gives null and raises no error.
    EXPECT_TRUE(mov.fieldByName(QStringLiteral("NOMECONTA")).isNull());
    EXPECT_EQ(mov.fieldByName(QStringLiteral("DOBRO")).asInteger(), 2);
    mov.edit();
    mov.fieldByName(QStringLiteral("QTD")).setAsInteger(4);
    // Calculated fields follow an assignment at once, before any post: 4 * 2 = 8.
    EXPECT_EQ(mov.fieldByName(QStringLiteral("DOBRO")).asInteger(), 8);
    mov.cancel();
    mov.setFilter(QStringLiteral("DOBRO > 10"));
    mov.setFiltered(true);
    // A filter can use a calculated field: 42 passes and 2 does not. recordCount counts the rows
    // that pass, not the stored ones.
    EXPECT_EQ(mov.recordCount(), 1);
}

TEST(DataSetBasics, ClosedDataSetRefusesWorkAndEmptyDataSetHasNoRow)
{
    ClientDataSet cds(QStringLiteral("cdsV"));
    EXPECT_THROW(cds.first(), DataSetError);
    EXPECT_THROW(cds.open(), DataSetError); // no provider, no data
    cds.fieldDefs().add(QStringLiteral("A"), FieldType::String, 5);
    cds.createDataSet();
    EXPECT_TRUE(cds.isEmpty());
    // With no rows both ends are reported together, so a loop that tests eof first never runs its
    // body.
    EXPECT_TRUE(cds.bof() && cds.eof());
    EXPECT_THROW(cds.deleteRecord(), DataSetError);
    // Edit on an empty dataset inserts, as the framework does.
    cds.edit();
    EXPECT_EQ(cds.state(), DataSetState::Insert);
    cds.fieldByName(QStringLiteral("A")).setAsString(QStringLiteral("x"));
    cds.post();
    EXPECT_EQ(cds.recordCount(), 1);
    cds.setReadOnly(true);
    EXPECT_THROW(cds.edit(), DataSetError);
}

TEST(DataSetBasics, InsertPutsTheRowBeforeTheCurrentOne)
{
    ClientDataSet cds;
    cds.fieldDefs().add(QStringLiteral("N"), FieldType::Integer);
    cds.createDataSet();
    for (int i : {1, 2, 3})
        cds.appendRecord({i});
    // These two moves make 2 the current row, so the insert places 9 between 1 and 2, where an
    // append would have put it after 3.
    cds.first();
    cds.next();
    cds.insert();
    cds.fieldByName(QStringLiteral("N")).setAsInteger(9);
    cds.post();
    QList<int> order;
    for (cds.first(); !cds.eof(); cds.next())
        order << cds.fieldByName(QStringLiteral("N")).asInteger();
    EXPECT_EQ(order, (QList<int>{1, 9, 2, 3}));
}

} // namespace

// Wide records are kept in smaller blocks than narrow ones: across many
// blocks every row keeps its values, through deletions, a merged change log
// (which packs the rows anew) and a data packet.
TEST(DataSet, WideRowsKeepTheirValuesAcrossTheStoresBlocks)
{
    const int fields = 300, rows = 600;
    ClientDataSet cds;
    for (int f = 0; f < fields; ++f)
        cds.fieldDefs().add(QStringLiteral("C%1").arg(f), FieldType::String, 10);
    cds.createDataSet();
    for (int r = 0; r < rows; ++r) {
        std::vector<Value> v;
        // Each text names its own row and column, for example 7.299, so a value that ends up in
        // the wrong cell shows where it came from.
        for (int f = 0; f < fields; ++f)
            v.emplace_back(QStringLiteral("%1.%2").arg(r).arg(f));
        cds.appendRecord(v);
    }
    // There is no step in the loop header because a deletion already brings the following row
    // under the cursor; calling next() as well would skip one. The row number is the part of C0
    // before the point, and multiples of 5 are deleted.
    for (cds.first(); !cds.eof();)
        if (cds.fieldByName(QStringLiteral("C0")).asString().section(u'.', 0, 0).toInt() % 5 == 0)
            cds.deleteRecord();
        else
            cds.next();
    cds.mergeChangeLog();
    ClientDataSet back;
    // The second dataset defines no fields of its own, so both its structure and its rows come
    // from the XML.
    back.loadFromXml(cds.saveToXml());
    for (ClientDataSet *ds : {&cds, &back}) {
        // 600 rows less 120 deleted leaves 480.
        ASSERT_EQ(ds->recordCount(), rows - rows / 5);
        int r = 0;
        for (ds->first(); !ds->eof(); ds->next(), ++r) {
            // r follows the original row numbers, so it jumps over the deleted ones: 0 becomes 1,
            // and after 4 the 5 becomes 6. One extra step is enough because two multiples of 5 are
            // never neighbours.
            if (r % 5 == 0)
                ++r;
            // Samples columns 0, 1, 150 and 299, which covers both ends and the middle of the wide
            // row without comparing all 300.
            for (int f : {0, 1, fields / 2, fields - 1})
                ASSERT_EQ(ds->field(f).asString(), QStringLiteral("%1.%2").arg(r).arg(f));
        }
    }
}
