// The one-transaction batches: the pending changes of several queries, or a
// list of SQL texts, kept whole or not at all.

#include "validation/NUVE.Commit.h"

#include "ValidacaoFixture.h"

using namespace orb::validation::test;

namespace {

// Both tables start each test empty, so the counts in the tests are absolute numbers of rows
// rather than differences.
class LoteUnico : public BasesValidacao {
protected:
    void SetUp() override
    {
        BasesValidacao::SetUp();
        nuve().execute(QStringLiteral("DELETE FROM FONGRUPO"));
        nuve().execute(QStringLiteral("DELETE FROM FONINDUSO"));
    }
    // The table name is joined into the statement as it stands, so pass only a literal table name,
    // never outside text.
    static int conta(const QString &tabela)
    {
        return nuve().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + tabela).toInt();
    }
    // An open cached-updates query over a table, with one new row pending.
    static void comLinhaPendente(orb::TFDQuery &q, const QString &tabela, const QString &coluna, const QString &valor,
                                 int chave = -1)
    {
        q.setConnection(&nuve());
        // Cached updates must be on before the row is posted: post() then only files the row as a
        // pending change, and the batch under test is what sends it to the database.
        q.setCachedUpdates(true);
        q.setSQL(QStringLiteral("SELECT * FROM ") + tabela);
        q.open();
        q.append();
        // The key column is found as PK_ plus the table name. The default key of -1 cannot collide
        // with the 900000 rows the tests insert directly.
        q.fieldByName(QStringLiteral("PK_") + tabela).setAsInteger(chave);
        q.fieldByName(coluna).setAsString(valor);
        q.post();
    }
};

TEST_F(LoteUnico, UmaConsultaQueFalhaDesfazTodas)
{
    // One committed row per table. The FONINDUSO row causes the key collision, and the FONGRUPO
    // row lets a count of 1 tell an undone insert from an emptied table.
    nuve().execute(QStringLiteral("INSERT INTO FONGRUPO (PK_FONGRUPO, FONGRUPO, DB) VALUES (900000, '001', 1)"));
    nuve().execute(QStringLiteral("INSERT INTO FONINDUSO (PK_FONINDUSO, FONINDUSO, DB) VALUES (900000, '1', 1)"));
    // Both error modes run over the same rows, because a failed batch has to leave the tables as
    // the pass found them.
    for (const bool silencioso : {true, false}) {
        SCOPED_TRACE(silencioso);
        orb::TFDQuery grupos(QStringLiteral("QRXGRUPOS")), usos(QStringLiteral("QRXGRAVA_TEMP"));
        // This query goes first in the list, so its valid insert comes before the failing one and
        // has to be taken back.
        comLinhaPendente(grupos, QStringLiteral("FONGRUPO"), QStringLiteral("FONGRUPO"), QStringLiteral("500"));
        // A key the table holds already: the second apply fails.
        comLinhaPendente(usos, QStringLiteral("FONINDUSO"), QStringLiteral("FONINDUSO"), QStringLiteral("2"), 900000);
        if (silencioso) {
            EXPECT_FALSE(TNUVECommit::New()->SalvarQuery({&grupos, &usos}, true));
        } else {
            try {
                TNUVECommit::New()->SalvarQuery({&grupos, &usos}, false);
                ADD_FAILURE() << "no error";
            } catch (const std::exception &e) {
                // The message has to start with the name of the query that failed, the second of
                // the list.
                EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(u"QRXGRAVA_TEMP(1) - ApplyUpdates: Erro: "))
                    << e.what();
            }
        }
        EXPECT_EQ(conta(QStringLiteral("FONGRUPO")), 1);
        EXPECT_EQ(conta(QStringLiteral("FONINDUSO")), 1);
        // Both queries show the database again, with nothing pending.
        EXPECT_EQ(grupos.recordCount(), 1);
        EXPECT_EQ(grupos.changeCount(), 0);
        EXPECT_EQ(usos.recordCount(), 1);
        EXPECT_EQ(usos.changeCount(), 0);
        EXPECT_FALSE(nuve().inTransaction());
    }
}

TEST_F(LoteUnico, ConsultasSemAlteracaoSaoPuladasEAsDemaisGravadas)
{
    // The closed query has no SQL and stands first, so the batch must pass over it and still reach
    // the pending row behind it.
    orb::TFDQuery fechada, grupos(QStringLiteral("QRXGRUPOS"));
    fechada.setConnection(&nuve());
    comLinhaPendente(grupos, QStringLiteral("FONGRUPO"), QStringLiteral("FONGRUPO"), QStringLiteral("500"));
    EXPECT_TRUE(TNUVECommit::New()->SalvarQuery({&fechada, &grupos}, false));
    EXPECT_EQ(conta(QStringLiteral("FONGRUPO")), 1);
    EXPECT_EQ(grupos.changeCount(), 0);
}

TEST_F(LoteUnico, ExecutarSqlDesfazOTextoBomAntesDoRuim)
{
    // A good insert, a blank text and a statement on a table that does not exist: the failure
    // comes last, when there is already work to undo.
    const QStringList textos{
        QStringLiteral("INSERT INTO FONINDUSO (PK_FONINDUSO, FONINDUSO, DB) VALUES (900000, '1', 1)"),
        QStringLiteral("   "), QStringLiteral("INSERT INTO TABELA_QUE_NAO_EXISTE VALUES (1)")};
    EXPECT_FALSE(TNUVECommit::New()->ExecutarSql(nuve(), textos, true));
    EXPECT_THROW(TNUVECommit::New()->ExecutarSql(nuve(), textos, false), std::exception);
    EXPECT_EQ(conta(QStringLiteral("FONINDUSO")), 0);
    // A list of nothing but blank and null texts counts as success, even with errors set to be
    // raised.
    EXPECT_TRUE(TNUVECommit::New()->ExecutarSql(nuve(), {QStringLiteral(" "), QString()}, false));
    // The good text alone is kept, so the count of 0 above came from undoing the batch and not
    // from a bad insert.
    EXPECT_TRUE(TNUVECommit::New()->ExecutarSql(nuve(), {textos.front()}, false));
    EXPECT_EQ(conta(QStringLiteral("FONINDUSO")), 1);
}

TEST(UnicaInstancia, NewDaSempreOMesmoObjetoEOConstrutorRecusa)
{
    // Both handles live until the comparison ends, so equal addresses mean one shared object and
    // not storage used twice.
    EXPECT_EQ(TNUVECommit::New().get(), TNUVECommit::New().get());
    try {
        TNUVECommit direto;
        ADD_FAILURE() << "built";
    } catch (const std::exception &e) {
        EXPECT_EQ(QString::fromUtf8(e.what()),
                  QString::fromUtf8("Não use o constructor da classe diretamente, recupere a instância ativa com "
                                    "TNUVECommit.New"));
    }
}

} // namespace
