// Query, provider and in-memory dataset against a real database: loading,
// packets on demand, applying the change log, the wrappers' keys.

#include "platform/dataset/DataSetProvider.h"
#include "platform/dataset/InterceptClientDataSet.h"
#include "platform/dataset/InterceptFireDAC.h"
#include "platform/dataset/KeyPolicy.h"

#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include "Printers.h"

using namespace orb;
using namespace orb::ds;

namespace {

const char kSchema[] = R"(
CREATE TABLE CONTA (CODIGO INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(40) NOT NULL,
  VALOR NUMERIC(15,2), DATA DATE, OBS BLOB SUB_TYPE TEXT);
CREATE TABLE XMLFORFILES (PK_XMLFORFILES INTEGER NOT NULL, DB INTEGER NOT NULL,
  NOME VARCHAR(60) NOT NULL, PK_ORIGEM INTEGER, CONSTRAINT PK_XMLFORFILES PRIMARY KEY (PK_XMLFORFILES));
CREATE GENERATOR GEN_XMLFORFILES_ID;
SET TERM ^ ;
CREATE TRIGGER XMLFORFILES_BI FOR XMLFORFILES ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  IF (NEW.PK_XMLFORFILES IS NULL OR NEW.PK_XMLFORFILES < 0) THEN
    NEW.PK_XMLFORFILES = GEN_ID(GEN_XMLFORFILES_ID, 1);
END^
SET TERM ; ^
COMMIT;
INSERT INTO CONTA VALUES (1, 'Caixa', 10.50, '2025-01-31', 'obs um');
INSERT INTO CONTA VALUES (2, 'Banco', 200.00, NULL, NULL);
INSERT INTO CONTA VALUES (3, 'Aplicação', 0.01, '2025-03-01', NULL);
COMMIT;
)";

// A conflict handler that counts its questions and stops at each.
ConflictHandler ContaPerguntas(int &perguntas)
{
    return [&perguntas](const RowConflict &) {
        ++perguntas;
        return ConflictAnswer::Stop;
    };
}

class Provider : public ::testing::Test {
protected:
    Provider() : db(QString())
    {
        db.conn().executeScript(QString::fromUtf8(kSchema));
        KeyPolicy::setSwitches(false, false);
        InterceptSettings::clientNumber = [] { return 5; };
        query.setConnection(&db.conn());
        query.setSQL(QStringLiteral("SELECT * FROM CONTA ORDER BY CODIGO"));
        dsp.setDataSet(&query);
        dsp.setUpdateMode(UpdateMode::WhereKeyOnly);
        cds.setProvider(&dsp);
    }
    ~Provider() override
    {
        KeyPolicy::setSwitches(false, false);
        InterceptSettings::clientNumber = nullptr;
    }
    QStringList dbRows(const QString &sql = QStringLiteral("SELECT CODIGO, NOME, VALOR FROM CONTA ORDER BY CODIGO"))
    {
        QStringList out;
        for (const auto &row : db.conn().query(sql).rows) {
            QStringList cells;
            for (const Value &v : row)
                cells << v.toString();
            out << cells.join(u'|');
        }
        return out;
    }
    test::TestDatabase db;
    TFDQuery query{QStringLiteral("sqlConta")};
    DataSetProvider dsp{QStringLiteral("dspConta")};
    ClientDataSet cds{QStringLiteral("cdsConta")};
};

TEST_F(Provider, LoadsRowsTypesAndFieldAttributes)
{
    cds.open();
    EXPECT_EQ(cds.recordCount(), 3);
    EXPECT_EQ(cds.fieldByName(QStringLiteral("CODIGO")).dataType(), FieldType::Integer);
    EXPECT_EQ(cds.fieldByName(QStringLiteral("NOME")).dataType(), FieldType::String);
    EXPECT_EQ(cds.fieldByName(QStringLiteral("NOME")).size(), 40);
    EXPECT_EQ(cds.fieldByName(QStringLiteral("VALOR")).dataType(), FieldType::FMTBcd);
    EXPECT_EQ(cds.fieldByName(QStringLiteral("OBS")).dataType(), FieldType::Memo);
    EXPECT_TRUE(cds.fieldByName(QStringLiteral("NOME")).required());
    EXPECT_FALSE(cds.fieldByName(QStringLiteral("VALOR")).required());
    EXPECT_TRUE(cds.fieldByName(QStringLiteral("CODIGO")).providerFlags() & pfInKey);
    EXPECT_FALSE(cds.fieldByName(QStringLiteral("NOME")).providerFlags() & pfInKey);
    cds.locate(QStringLiteral("CODIGO"), Value(3));
    EXPECT_EQ(cds.fieldByName(QStringLiteral("NOME")).asString(), QStringLiteral("Aplicação"));
    EXPECT_EQ(cds.fieldByName(QStringLiteral("VALOR")).asDecimal(), Decimal(1, 2));
    EXPECT_EQ(cds.fieldByName(QStringLiteral("DATA")).asDate(), QDate(2025, 3, 1));
}

TEST_F(Provider, InsertEditDeleteAreAppliedInOneGoByKey)
{
    cds.open();
    cds.appendRecord({4, "Nova", Decimal(500, 2)});
    cds.locate(QStringLiteral("CODIGO"), Value(1));
    cds.edit();
    cds.fieldByName(QStringLiteral("VALOR")).setAsString(QStringLiteral("11,25"));
    cds.post();
    cds.locate(QStringLiteral("CODIGO"), Value(2));
    cds.deleteRecord();
    // Someone else changes a column of row 1 meanwhile: the key-only WHERE
    // still finds the row and only the changed column is written.
    db.conn().execute(QStringLiteral("UPDATE CONTA SET NOME = 'Caixa Geral' WHERE CODIGO = 1"));
    EXPECT_EQ(cds.applyUpdates(0), 0);
    EXPECT_EQ(cds.changeCount(), 0);
    cds.mergeChangeLog();
    EXPECT_EQ(dbRows(), (QStringList{"1|Caixa Geral|11,25", "3|Aplicação|0,01", "4|Nova|5"}));
    EXPECT_EQ(cds.recordCount(), 3);
}

// With a conflict handler, a column about to be written that another user
// changed since the read is answered before anything is written: the
// handler sees what was read, what is stored and what is typed, and each
// answer leaves the database and the row as it says.
TEST_F(Provider, AnotherUsersChangeToAWrittenColumnIsAnsweredBeforeTheWrite)
{
    const struct {
        const char *caso;
        ConflictAnswer resposta;
        bool para;         // the apply raises EAbort, nothing written
        const char *banco; // row 1 in the database afterwards
        const char *nome;  // NOME in the dataset's row afterwards
        int pendentes;     // the change log afterwards
    } casos[] = {
        {"gravar por cima", ConflictAnswer::Overwrite, false, "1|Meu|11,25", "Meu", 0},
        {"manter o do outro", ConflictAnswer::KeepTheirs, false, "1|Do outro|11,25", "Do outro", 0},
        {"recarregar", ConflictAnswer::Reload, true, "1|Do outro|10,5", "Do outro", 0},
        {"cancelar", ConflictAnswer::Stop, true, "1|Do outro|10,5", "Meu", 1},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        db.conn().execute(QStringLiteral("UPDATE CONTA SET NOME = 'Caixa', VALOR = 10.50 WHERE CODIGO = 1"));
        cds.close();
        cds.open();
        ASSERT_TRUE(cds.locate(QStringLiteral("CODIGO"), Value(1)));
        cds.edit();
        cds.fieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("Meu"));
        cds.fieldByName(QStringLiteral("VALOR")).setAsString(QStringLiteral("11,25"));
        cds.post();
        // The other user: a column this save writes, and one it does not.
        db.conn().execute(QStringLiteral("UPDATE CONTA SET NOME = 'Do outro', DATA = '2025-12-31' WHERE CODIGO = 1"));
        std::vector<RowConflict> vistos;
        dsp.onConflict = [&](const RowConflict &r) {
            vistos.push_back(r);
            return c.resposta;
        };
        if (c.para) {
            EXPECT_THROW(cds.applyUpdates(-1), EAbort);
        } else {
            EXPECT_EQ(cds.applyUpdates(-1), 0);
        }
        ASSERT_EQ(vistos.size(), 1u);
        EXPECT_EQ(vistos[0].table, QStringLiteral("CONTA"));
        EXPECT_EQ(vistos[0].row, QStringLiteral("CODIGO 1"));
        ASSERT_EQ(vistos[0].columns.size(), 1u);
        const ColumnConflict &k = vistos[0].columns[0];
        EXPECT_EQ(k.column, QStringLiteral("NOME"));
        EXPECT_EQ(k.read, Value("Caixa"));
        EXPECT_EQ(k.stored, Value("Do outro"));
        EXPECT_EQ(k.typed, Value("Meu"));
        EXPECT_EQ(dbRows().first(), QString::fromUtf8(c.banco));
        EXPECT_EQ(cds.fieldByName(QStringLiteral("NOME")).asString(), QString::fromUtf8(c.nome));
        EXPECT_EQ(cds.changeCount(), c.pendentes);
        EXPECT_FALSE(db.conn().inTransaction());
    }

    // No question where the other stored what is typed, or changed only
    // columns this save does not write.
    cds.close();
    cds.open();
    cds.locate(QStringLiteral("CODIGO"), Value(2));
    cds.edit();
    cds.fieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("Banco Novo"));
    cds.post();
    db.conn().execute(QStringLiteral("UPDATE CONTA SET NOME = 'Banco Novo', DATA = '2025-01-01' WHERE CODIGO = 2"));
    int perguntas = 0;
    dsp.onConflict = ContaPerguntas(perguntas);
    EXPECT_EQ(cds.applyUpdates(-1), 0);
    EXPECT_EQ(perguntas, 0);

    // A row another user deleted fails as a row gone.
    cds.locate(QStringLiteral("CODIGO"), Value(3));
    cds.edit();
    cds.fieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("Sumiu"));
    cds.post();
    db.conn().execute(QStringLiteral("DELETE FROM CONTA WHERE CODIGO = 3"));
    EXPECT_EQ(cds.applyUpdates(-1), 1);
    EXPECT_EQ(cds.rowError(), msg::recordChanged());
    EXPECT_EQ(perguntas, 0);
}

// A row another user holds is no error of the row: even with no limit on
// errors, the apply waits the lock timeout, then stops whole with the
// engine's conflict naming the table, the database and the change log as
// they were.
TEST_F(Provider, ARowAnotherUserHoldsStopsTheWholeApplyAndNamesTheTable)
{
    db.conn().setLockTimeout(1);
    cds.open();
    for (int codigo : {1, 2}) {
        cds.locate(QStringLiteral("CODIGO"), Value(codigo));
        cds.edit();
        cds.fieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("Alterado"));
        cds.post();
    }
    const QStringList before = dbRows();
    db::Connection outra(db.conn().params());
    outra.connect();
    outra.startTransaction();
    outra.execute(QStringLiteral("UPDATE CONTA SET VALOR = VALOR WHERE CODIGO = 2"));
    int reconciliadas = 0;
    cds.onReconcileError = [&](ClientDataSet &, DataSetError &, UpdateKind, ReconcileAction &) { ++reconciliadas; };
    try {
        cds.applyUpdates(-1);
        ADD_FAILURE() << "no conflict";
    } catch (const db::FbError &e) {
        EXPECT_EQ(e.kind(), db::FbError::Kind::LockConflict);
        EXPECT_EQ(e.tabela(), QStringLiteral("CONTA"));
    }
    outra.rollback();
    EXPECT_EQ(dbRows(), before);
    EXPECT_EQ(cds.changeCount(), 2);
    EXPECT_EQ(reconciliadas, 0);
    EXPECT_FALSE(db.conn().inTransaction());
}

// The question is asked with no transaction open (nothing of this save
// holds the row), and the comparison is made again once it is answered: a
// value the other stored while the user decided is asked about again; the
// answer given for a value that stayed is not.
TEST_F(Provider, TheQuestionHoldsNoRowAndAChangeWhileItIsOpenIsAskedAgain)
{
    cds.open();
    ASSERT_TRUE(cds.locate(QStringLiteral("CODIGO"), Value(1)));
    cds.edit();
    cds.fieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("Meu"));
    cds.post();
    db.conn().execute(QStringLiteral("UPDATE CONTA SET NOME = 'Do outro' WHERE CODIGO = 1"));
    QStringList vistos;
    dsp.onConflict = [&](const RowConflict &r) {
        EXPECT_FALSE(db.conn().inTransaction()) << "a transaction is open while the user decides";
        vistos << r.columns.at(0).stored.toString();
        // The other user saves again while the first question is open.
        if (vistos.size() == 1)
            db.conn().execute(QStringLiteral("UPDATE CONTA SET NOME = 'De novo' WHERE CODIGO = 1"));
        return ConflictAnswer::Overwrite;
    };
    EXPECT_EQ(cds.applyUpdates(-1), 0);
    EXPECT_EQ(vistos, (QStringList{QStringLiteral("Do outro"), QStringLiteral("De novo")}));
    EXPECT_EQ(dbRows().first(), QStringLiteral("1|Meu|10,5"));
}

// A delete compares like a save: a row another user changed since it was
// read is asked about, showing what changed; Stop deletes nothing, and the
// go-ahead deletes it. A row nobody changed is deleted with no question.
TEST_F(Provider, ADeleteOfARowAnotherUserChangedIsAskedAbout)
{
    const struct {
        ConflictAnswer resposta;
        const char *lido, *doOutro;
    } casos[] = {{ConflictAnswer::Stop, "200", "250"}, {ConflictAnswer::Overwrite, "250", "300"}};
    for (const auto &[resposta, lido, doOutro] : casos) {
        SCOPED_TRACE(resposta == ConflictAnswer::Stop ? "cancelar" : "excluir");
        cds.close();
        cds.open();
        ASSERT_TRUE(cds.locate(QStringLiteral("CODIGO"), Value(2)));
        cds.deleteRecord();
        db.conn().execute(QStringLiteral("UPDATE CONTA SET VALOR = %1 WHERE CODIGO = 2").arg(QLatin1String(doOutro)));
        std::vector<RowConflict> vistos;
        dsp.onConflict = [&](const RowConflict &r) {
            vistos.push_back(r);
            return resposta;
        };
        if (resposta == ConflictAnswer::Stop) {
            EXPECT_THROW(cds.applyUpdates(-1), EAbort);
        } else {
            EXPECT_EQ(cds.applyUpdates(-1), 0);
        }
        ASSERT_EQ(vistos.size(), 1u);
        EXPECT_EQ(vistos[0].kind, UpdateKind::Delete);
        ASSERT_EQ(vistos[0].columns.size(), 1u);
        EXPECT_EQ(vistos[0].columns[0].column, QStringLiteral("VALOR"));
        EXPECT_EQ(vistos[0].columns[0].read.toString(), QLatin1String(lido));
        EXPECT_EQ(vistos[0].columns[0].stored.toString(), QLatin1String(doOutro));
        EXPECT_EQ(dbRows().size(), resposta == ConflictAnswer::Stop ? 3 : 2);
    }
    cds.close();
    cds.open();
    ASSERT_TRUE(cds.locate(QStringLiteral("CODIGO"), Value(3)));
    cds.deleteRecord();
    int perguntas = 0;
    dsp.onConflict = ContaPerguntas(perguntas);
    EXPECT_EQ(cds.applyUpdates(-1), 0);
    EXPECT_EQ(perguntas, 0);
    EXPECT_EQ(dbRows(), QStringList{QStringLiteral("1|Caixa|10,5")});
}

// Read again after a save, the rows are the stored ones in the same fields:
// a field held meanwhile, its title and its marks are still the dataset's,
// and the cursor stays on its row.
TEST_F(Provider, RereadTakesTheStoredRowsIntoTheSameFields)
{
    cds.open();
    Field &nome = cds.fieldByName(QStringLiteral("NOME"));
    nome.setDisplayLabel(QStringLiteral("Nome"));
    nome.setReadOnly(true);
    ASSERT_TRUE(cds.locate(QStringLiteral("CODIGO"), Value(2)));
    db.conn().execute(QStringLiteral("UPDATE CONTA SET NOME = 'Banco Novo' WHERE CODIGO = 2"));
    db.conn().execute(QStringLiteral("INSERT INTO CONTA VALUES (4, 'Nova', 1, NULL, NULL)"));
    cds.reread();
    EXPECT_EQ(&cds.fieldByName(QStringLiteral("NOME")), &nome);
    EXPECT_EQ(nome.asString(), QStringLiteral("Banco Novo"));
    EXPECT_EQ(nome.displayLabel(), QStringLiteral("Nome"));
    EXPECT_TRUE(nome.readOnly());
    EXPECT_EQ(cds.recordCount(), 4);
    // Pending changes are applied first.
    cds.edit();
    cds.fieldByName(QStringLiteral("VALOR")).setAsString(QStringLiteral("3"));
    cds.post();
    EXPECT_THROW(cds.reread(), DataSetError);
}

TEST_F(Provider, FailingRowWithNoErrorAllowedLeavesDatabaseAndChangeLogAsTheyWere)
{
    cds.open();
    cds.locate(QStringLiteral("CODIGO"), Value(1));
    cds.edit();
    cds.fieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("Alterado"));
    cds.post();
    cds.appendRecord({2, "Duplicada"}); // the key exists
    const QStringList before = dbRows();
    EXPECT_THROW(cds.applyUpdates(0), DataSetError);
    EXPECT_EQ(dbRows(), before);
    EXPECT_EQ(cds.changeCount(), 2);
    EXPECT_FALSE(db.conn().inTransaction());

    // Without a limit the good row goes in, the bad one stays with its error.
    QStringList reconciled;
    cds.onReconcileError = [&](ClientDataSet &, DataSetError &e, UpdateKind k, ReconcileAction &a) {
        reconciled << e.message();
        EXPECT_EQ(k, UpdateKind::Insert);
        a = ReconcileAction::Skip;
    };
    EXPECT_EQ(cds.applyUpdates(-1), 1);
    EXPECT_EQ(cds.changeCount(), 1);
    EXPECT_EQ(reconciled.size(), 1);
    cds.locate(QStringLiteral("NOME"), Value("Duplicada"));
    EXPECT_FALSE(cds.rowError().isEmpty());
    EXPECT_EQ(dbRows().first(), QStringLiteral("1|Alterado|10,5"));
}

TEST_F(Provider, ApplyInsideTheCallersTransactionUndoesOnlyItsOwnWork)
{
    cds.open();
    db.conn().startTransaction();
    db.conn().execute(QStringLiteral("INSERT INTO CONTA (CODIGO, NOME) VALUES (9, 'Do chamador')"));
    cds.appendRecord({1, "Duplicada"});
    EXPECT_THROW(cds.applyUpdates(0), DataSetError);
    EXPECT_TRUE(db.conn().inTransaction());
    db.conn().commit();
    EXPECT_EQ(dbRows().last(), QStringLiteral("9|Do chamador|"));
    EXPECT_EQ(dbRows().size(), 4);
}

TEST_F(Provider, UpdateErrorEventCanIgnoreOrAbort)
{
    cds.open();
    cds.appendRecord({1, "Duplicada"});
    dsp.onUpdateError = [](DataSetError &, UpdateKind, ResolverResponse &r) { r = ResolverResponse::Ignore; };
    EXPECT_EQ(cds.applyUpdates(0), 0);
    EXPECT_EQ(cds.changeCount(), 0);
    cds.appendRecord({2, "Outra"});
    dsp.onUpdateError = [](DataSetError &, UpdateKind, ResolverResponse &r) { r = ResolverResponse::Abort; };
    EXPECT_THROW(cds.applyUpdates(-1), DataSetError);
    EXPECT_EQ(cds.changeCount(), 1);
}

TEST_F(Provider, PacketsAreFetchedOnDemandEvenAfterACommit)
{
    for (int i = 10; i < 20; ++i)
        db.conn().execute(QStringLiteral("INSERT INTO CONTA (CODIGO, NOME) VALUES (:C, 'n')"),
                          {{QStringLiteral("C"), i}});
    cds.setPacketRecords(4);
    cds.open();
    EXPECT_EQ(cds.recordCount(), 4);
    EXPECT_FALSE(cds.allFetched());
    db.conn().startTransaction();
    db.conn().commit(); // ends the provider's cursor
    QList<int> codes;
    for (cds.first(); !cds.eof(); cds.next())
        codes << cds.fieldByName(QStringLiteral("CODIGO")).asInteger();
    EXPECT_EQ(codes.size(), 13);
    EXPECT_EQ(codes.last(), 19);
    EXPECT_TRUE(cds.allFetched());
    // Locate fetches what is missing first.
    cds.close();
    cds.setPacketRecords(1);
    cds.open();
    EXPECT_TRUE(cds.locate(QStringLiteral("CODIGO"), Value(19)));
}

TEST_F(Provider, CommandTextAndParameters)
{
    cds.setCommandText(QStringLiteral("SELECT * FROM CONTA WHERE CODIGO >= :COD ORDER BY CODIGO"));
    cds.params().createParam(FieldType::Integer, QStringLiteral("COD")).setValue(2);
    EXPECT_THROW(cds.open(), DataSetError); // the provider does not allow it
    dsp.setOptions(poAllowCommandText);
    cds.open();
    EXPECT_EQ(cds.recordCount(), 2);
    EXPECT_EQ(GetCommandText(query), cds.commandText());
    cds.close();
    cds.setCommandText(QStringLiteral("UPDATE CONTA SET VALOR = 0 WHERE CODIGO = :COD"));
    EXPECT_EQ(cds.execute(), 1);
    EXPECT_EQ(dbRows()[1], QStringLiteral("2|Banco|0"));
}

TEST_F(Provider, QueryWithCachedAndLiveUpdates)
{
    TFDQuery q(QStringLiteral("QrxGrava"));
    q.setConnection(&db.conn());
    SetCommandText(q, QStringLiteral("SELECT CODIGO, NOME, VALOR FROM CONTA"));
    q.setCachedUpdates(true);
    q.open();
    q.setIndexFieldNames(QStringLiteral("CODIGO"));
    ASSERT_TRUE(q.locate(QStringLiteral("CODIGO"), Value(3)));
    q.edit();
    q.fieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("Três"));
    q.post();
    q.append();
    q.fieldByName(QStringLiteral("CODIGO")).setAsInteger(7);
    q.fieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("Sete"));
    q.post();
    EXPECT_EQ(q.changeCount(), 2);
    EXPECT_EQ(dbRows().size(), 3);
    EXPECT_EQ(q.applyUpdates(-1), 0);
    q.commitUpdates();
    EXPECT_EQ(dbRows(), (QStringList{"1|Caixa|10,5", "2|Banco|200", "3|Três|0,01", "7|Sete|"}));

    // Without cached updates each post goes to the database at once.
    q.setCachedUpdates(false);
    q.locate(QStringLiteral("CODIGO"), Value(7));
    q.deleteRecord();
    EXPECT_EQ(dbRows().size(), 3);
    q.first();
    q.edit();
    q.fieldByName(QStringLiteral("NOME")).clear();
    EXPECT_THROW(q.post(), DataSetError); // NOT NULL column: required
    q.cancel();
    q.fieldByName(QStringLiteral("NOME")).dataSet()->edit();
    q.fieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("Um"));
    q.post();
    EXPECT_EQ(dbRows().first(), QStringLiteral("1|Um|10,5"));
}

TEST_F(Provider, RepeatedColumnNamesAndExecSQL)
{
    Query q;
    q.setConnection(&db.conn());
    q.setSQL(QStringLiteral("SELECT CODIGO, NOME, CODIGO FROM CONTA WHERE CODIGO = :C"));
    q.paramByName(QStringLiteral("C")).setAsInteger(2);
    q.open();
    EXPECT_EQ(q.fieldNames(), (QStringList{"CODIGO", "NOME", "CODIGO_1"}));
    EXPECT_EQ(q.fieldByName(QStringLiteral("CODIGO_1")).asInteger(), 2);
    q.close();
    q.setSQL(QStringLiteral("DELETE FROM CONTA WHERE CODIGO > :C"));
    q.paramByName(QStringLiteral("C")).setAsInteger(1);
    EXPECT_EQ(q.execSQL(), 2);
}

class Wrappers : public Provider {
protected:
    Wrappers()
    {
        query.setSQL(QStringLiteral("SELECT * FROM XMLFORFILES WHERE DB = :DB"));
        tcds.setProvider(&dsp);
        tcds.params().createParam(FieldType::Unknown, QStringLiteral("DB"));
    }
    TClientDataSet tcds{QStringLiteral("cdsXML_DB")};
};

TEST_F(Wrappers, NewRowsProvisionalKeyIsReplacedByTheDatabasesKey)
{
    tcds.open();
    EXPECT_EQ(tcds.FPK(), QStringLiteral("PK_XMLFORFILES"));
    EXPECT_EQ(tcds.FDB(), QStringLiteral("DB"));
    EXPECT_FALSE(tcds.fieldByName(QStringLiteral("PK_XMLFORFILES")).required());
    EXPECT_FALSE(tcds.fieldByName(QStringLiteral("DB")).required());
    tcds.append();
    tcds.fieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("ASSINATURA_RELATORIO_ORBQZ.XML"));
    EXPECT_LT(tcds.fieldByName(QStringLiteral("PK_XMLFORFILES")).asInteger(), 0);
    tcds.post();
    EXPECT_EQ(tcds.applyUpdates(0), 0);
    // The row now holds the trigger's key.
    EXPECT_EQ(tcds.fieldByName(QStringLiteral("PK_XMLFORFILES")).asInteger(), 1);
    EXPECT_EQ(dbRows(QStringLiteral("SELECT PK_XMLFORFILES, DB, NOME FROM XMLFORFILES")),
              (QStringList{"1|5|ASSINATURA_RELATORIO_ORBQZ.XML"}));
    // Edited and deleted by that key.
    tcds.edit();
    tcds.fieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("OUTRO.XML"));
    tcds.post();
    EXPECT_EQ(tcds.applyUpdates(0), 0);
    EXPECT_EQ(dbRows(QStringLiteral("SELECT NOME FROM XMLFORFILES")), (QStringList{"OUTRO.XML"}));
    tcds.deleteRecord();
    EXPECT_EQ(tcds.applyUpdates(0), 0);
    EXPECT_TRUE(dbRows(QStringLiteral("SELECT NOME FROM XMLFORFILES")).isEmpty());
}

TEST_F(Wrappers, ClientParameterTakesTheClientNumber)
{
    db.conn().execute(QStringLiteral("INSERT INTO XMLFORFILES (DB, NOME) VALUES (-1, 'sem cliente')"));
    db.conn().execute(QStringLiteral("INSERT INTO XMLFORFILES (DB, NOME) VALUES (5, 'cliente 5')"));
    InterceptSettings::clientNumber = [] { return -1; };
    tcds.open();
    ASSERT_EQ(tcds.recordCount(), 1);
    EXPECT_EQ(tcds.fieldByName(QStringLiteral("NOME")).asString(), QStringLiteral("sem cliente"));
}

TEST_F(Wrappers, DesignModeMakesNonNullKeyColumnsRequiredUnlessIgnorapk)
{
    struct Case {
        bool design, ignorapk, required;
    };
    for (const Case c : {Case{false, false, false}, Case{true, false, true}, Case{true, true, false}}) {
        KeyPolicy::setSwitches(c.design, c.ignorapk);
        TFDQuery q;
        q.setConnection(&db.conn());
        q.setSQL(QStringLiteral("SELECT PK_XMLFORFILES, DB, NOME FROM XMLFORFILES"));
        q.open();
        EXPECT_EQ(q.fieldByName(QStringLiteral("PK_XMLFORFILES")).required(), c.required);
        EXPECT_EQ(q.fieldByName(QStringLiteral("DB")).required(), c.required);
        EXPECT_TRUE(q.fieldByName(QStringLiteral("NOME")).required());
        // The key policy takes the in-key mark from the surrogate key.
        EXPECT_EQ(bool(q.fieldByName(QStringLiteral("PK_XMLFORFILES")).providerFlags() & pfInKey), c.required);
    }
}

} // namespace
