/*
 * Checks the scope objects that wrap a connection's transactions: who starts one, who may end it,
 * and what remains when a scope is confirmed, undone or left by an exception. Each test runs per
 * Mode on its own database with a small table T. Scopes act on the connection they are given, so a
 * test opens one in an inner block, works through conn(), and looks at inTransaction() and the
 * remaining rows after the block has ended. Where locks or visibility matter, a second connection
 * called outra plays the other program.
 */
#include "TestDatabase.h"

#include "platform/db/Transacoes.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <set>
#include <stdexcept>

using namespace orb;
using namespace orb::db;
using orb::test::TestDatabase;
using orb::test::TestServer;

namespace {

enum class Mode { Embedded, Server };

// How the scope's work ends.
enum class Fim { Confirma, SemConfirmar, Excecao };

// Rows are recognised by ID alone: a test writes them with insere() and compares the whole table
// through ids(). NOME stays null unless a test updates it, so a null NOME means the row was not
// touched.
class TransacoesTest : public ::testing::TestWithParam<Mode> {
protected:
    void SetUp() override
    {
        if (GetParam() == Mode::Embedded) {
            db = std::make_unique<TestDatabase>();
        } else {
            const TestServer server = TestServer::fromEnvironment();
            // Returns before db is created; googletest does not run the body after a skip in
            // SetUp, so the null pointer is not used.
            if (!server.available())
                GTEST_SKIP() << "Firebird server not available (ORB_TEST_FB_SERVER unset)";
            db = std::make_unique<TestDatabase>(server);
        }
        conn().execute(QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(20))"));
    }
    Connection &conn() { return db->conn(); }
    // Joins whatever transaction is open on the connection; with none open the row is committed at
    // once.
    void insere(int id)
    {
        conn().execute(QStringLiteral("INSERT INTO T (ID) VALUES (:ID)"), {{QStringLiteral("ID"), id}});
    }
    // Reads through the same connection that writes, so rows of its open transaction are included
    // even before they are committed.
    std::set<int> ids()
    {
        std::set<int> r;
        for (const auto &linha : conn().query(QStringLiteral("SELECT ID FROM T")).rows)
            r.insert(linha[0].toInt());
        return r;
    }
    std::unique_ptr<TestDatabase> db;
};

// One way of opening and ending a write scope. Row 1 belongs to the caller and row 2 to the scope,
// so the two sets tell whose work survived.
struct CasoEscrita {
    const char *nome;
    bool aberta; // the caller has a transaction open, with row 1 written in it
    SeAberta seAberta;
    Fim fim;
    bool abertaDepois;      // the caller's transaction still open after the scope
    std::set<int> vistas;   // rows the connection sees right after the scope
    std::set<int> gravadas; // rows kept once the caller commits what is still open
};

// Take SavepointSemConfirmarVoltaAoPonto: the caller opens a transaction and writes row 1, the
// scope writes row 2 and ends without Confirma, so only row 2 is undone. The transaction is still
// open with {1}, and the caller's commit keeps {1}.
const CasoEscrita kCasosEscrita[] = {
    // No transaction open: the scope's own, whatever it does with an open one.
    {"PropriaConfirmada", false, SeAberta::Salva, Fim::Confirma, false, {2}, {2}},
    {"PropriaSemConfirmarDesfeita", false, SeAberta::Salva, Fim::SemConfirmar, false, {}, {}},
    {"PropriaComExcecaoDesfeita", false, SeAberta::Salva, Fim::Excecao, false, {}, {}},
    {"PropriaDeixaConfirmada", false, SeAberta::Deixa, Fim::Confirma, false, {2}, {2}},
    {"PropriaDeixaComExcecaoDesfeita", false, SeAberta::Deixa, Fim::Excecao, false, {}, {}},
    {"PropriaConcluiConfirmada", false, SeAberta::Conclui, Fim::Confirma, false, {2}, {2}},
    {"PropriaConcluiSemConfirmarDesfeita", false, SeAberta::Conclui, Fim::SemConfirmar, false, {}, {}},
    // A savepoint of the open one: released or rolled back to; the outer
    // transaction stays open with its earlier row.
    {"SavepointLiberado", true, SeAberta::Salva, Fim::Confirma, true, {1, 2}, {1, 2}},
    {"SavepointSemConfirmarVoltaAoPonto", true, SeAberta::Salva, Fim::SemConfirmar, true, {1}, {1}},
    {"SavepointComExcecaoVoltaAoPonto", true, SeAberta::Salva, Fim::Excecao, true, {1}, {1}},
    // Left to its owner: neither committed nor undone by the scope.
    {"AbertaDeixadaAoDonoConfirmada", true, SeAberta::Deixa, Fim::Confirma, true, {1, 2}, {1, 2}},
    {"AbertaDeixadaAoDonoComExcecao", true, SeAberta::Deixa, Fim::Excecao, true, {1, 2}, {1, 2}},
    // Taken over: the earlier row goes with the scope's.
    {"AbertaConcluidaConfirmada", true, SeAberta::Conclui, Fim::Confirma, false, {1, 2}, {1, 2}},
    {"AbertaConcluidaComExcecaoDesfeita", true, SeAberta::Conclui, Fim::Excecao, false, {}, {}},
};

} // namespace

TEST_P(TransacoesTest, EscopoDeEscritaPorCaso)
{
    for (const CasoEscrita &caso : kCasosEscrita) {
        SCOPED_TRACE(caso.nome);
        // Commits by itself, because each case ends with no transaction open; every case therefore
        // starts from an empty table.
        conn().execute(QStringLiteral("DELETE FROM T"));
        if (caso.aberta) {
            conn().startTransaction();
            insere(1);
        }
        try {
            // Declared inside the try so that its destructor has run, in the exception case during
            // unwinding, before the checks further down look at the connection.
            Transacao t(conn(), caso.seAberta);
            // The scope owns the transaction exactly when none was open before it.
            EXPECT_EQ(t.propria(), !caso.aberta);
            EXPECT_TRUE(conn().inTransaction());
            insere(2);
            if (caso.fim == Fim::Excecao)
                throw std::runtime_error("falha");
            if (caso.fim == Fim::Confirma)
                t.Confirma();
        } catch (const std::runtime_error &) {
            // Arriving here is right only in the cases that throw on purpose.
            EXPECT_EQ(caso.fim, Fim::Excecao);
        }
        EXPECT_EQ(conn().inTransaction(), caso.abertaDepois);
        EXPECT_EQ(ids(), caso.vistas);
        // Where the scope left the caller's transaction open, the caller ends it now. This
        // separates what the connection merely sees from what is really kept.
        if (conn().inTransaction())
            conn().commit();
        EXPECT_EQ(ids(), caso.gravadas);
    }
}

TEST_P(TransacoesTest, EscritaAtomicaDentroDeOutraDesfazSoASua)
{
    // No transaction is open yet, so this outermost scope starts the real one and the scopes
    // inside it work within it.
    EscritaAtomica externa(conn());
    insere(1);
    {
        EscritaAtomica interna(conn());
        insere(2);
        {
            EscritaAtomica maisInterna(conn());
            insere(3);
            // Confirming an inner scope only hands its work to the scope around it; row 3 still
            // depends on interna, which is not confirmed.
            maisInterna.Confirma();
        }
        // Not confirmed: row 2 and the confirmed row 3 inside it are undone.
    }
    // The transaction goes on after the inner undo, so row 4 is kept together with row 1.
    insere(4);
    externa.Confirma();
    EXPECT_FALSE(conn().inTransaction());
    EXPECT_EQ(ids(), (std::set<int>{1, 4}));
}

TEST_P(TransacoesTest, DesfazAntesDoFimNaoDesfazDeNovo)
{
    conn().startTransaction();
    insere(1);
    {
        Transacao t(conn());
        insere(2);
        // Goes back to where the scope began, which leaves the caller's row 1. The scope is
        // finished from here on: a second undo in its destructor would take row 3 away too.
        t.Desfaz();
        EXPECT_EQ(ids(), (std::set<int>{1}));
        // Work after the undo belongs to the caller's transaction alone.
        insere(3);
    }
    EXPECT_TRUE(conn().inTransaction());
    conn().commit();
    EXPECT_EQ(ids(), (std::set<int>{1, 3}));
}

TEST_P(TransacoesTest, PropriaSemEsperaFalhaNaLinhaPresa)
{
    // Committed at once, so the other connection can see the row and lock it.
    insere(1);
    Connection outra(db->params());
    outra.connect();
    outra.startTransaction();
    outra.execute(QStringLiteral("UPDATE T SET NOME = 'outra' WHERE ID = 1"));
    try {
        // With a wait of 0 the conflict is reported immediately; waiting would not help, since the
        // other transaction is committed only further down in this same thread.
        EscritaAtomica escrita(conn(), {.espera = 0});
        conn().execute(QStringLiteral("UPDATE T SET NOME = 'esta' WHERE ID = 1"));
        FAIL() << "no conflict";
    } catch (const FbError &e) {
        EXPECT_EQ(e.kind(), FbError::Kind::LockConflict);
    }
    // The exception left the scope unconfirmed, so the transaction it started is already rolled
    // back.
    EXPECT_FALSE(conn().inTransaction());
    outra.commit();
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT NOME FROM T WHERE ID = 1")).toString(), QStringLiteral("outra"));
}

TEST_P(TransacoesTest, UmMomentoNaoVeOQueOutroConfirmaDepois)
{
    insere(1);
    Connection outra(db->params());
    outra.connect();
    {
        LeituraDeUmMomento momento(conn());
        EXPECT_EQ(conn().isolamento(), Isolamento::Instantaneo);
        EXPECT_EQ(ids(), (std::set<int>{1}));
        // A colleague's save during the read: neither its new row nor its change is seen.
        outra.execute(QStringLiteral("INSERT INTO T (ID) VALUES (2)"));
        // The other connection has no explicit transaction, so both its statements are committed
        // while the snapshot is still open.
        outra.execute(QStringLiteral("UPDATE T SET NOME = 'outra' WHERE ID = 1"));
        EXPECT_EQ(ids(), (std::set<int>{1}));
        EXPECT_TRUE(conn().scalar(QStringLiteral("SELECT NOME FROM T WHERE ID = 1")).isNull());
        // Its own writes it sees.
        insere(3);
        EXPECT_EQ(ids(), (std::set<int>{1, 3}));
    }
    // Leaving the scope ends its transaction and keeps its writes without a Confirma: row 3 is
    // still in the set read next.
    EXPECT_FALSE(conn().inTransaction());
    // The next read takes the colleague's save.
    EXPECT_EQ(ids(), (std::set<int>{1, 2, 3}));
}

TEST_P(TransacoesTest, UmaLinhaPresaEEsperadaPorUmTempoENomeiaATabela)
{
    insere(1);
    Connection outra(db->params());
    outra.connect();
    outra.startTransaction();
    outra.execute(QStringLiteral("UPDATE T SET NOME = 'outra' WHERE ID = 1"));
    // The two limits bracket the time until the error. The case without a wait must end within 900
    // ms and the others must take at least that long, so one cannot pass for the other.
    struct Caso {
        const char *nome;
        OpcoesTransacao opcoes;
        QString sql;
        int minimoMs, maximoMs;
    };
    // The connection's own wait, in seconds, used by the cases whose options name none; the third
    // case replaces it with 3 for its transaction.
    conn().setLockTimeout(2);
    const Caso casos[] = {
        {"sem espera", {.espera = 0}, QStringLiteral("UPDATE T SET NOME = 'esta' WHERE ID = 1"), 0, 900},
        // The engine counts the wait in whole seconds of its own clock: n
        // seconds are more than n - 1.
        {"a da conexão", {}, QStringLiteral("DELETE FROM T WHERE ID = 1"), 900, 5000},
        {"a da transação", {.espera = 3}, QStringLiteral("update t set nome = 'x' where id = 1"), 1900, 6000},
        {"instantâneo",
         {.isolamento = Isolamento::Instantaneo},
         QStringLiteral("SELECT ID FROM T WHERE ID = 1 WITH LOCK"),
         900,
         5000},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        QElapsedTimer relogio;
        // Started before the scope opens, so the measured time includes starting the transaction
        // and rolling it back.
        relogio.start();
        try {
            EscritaAtomica escrita(conn(), c.opcoes);
            // SELECT ... WITH LOCK returns rows and goes through query(). The test is for a
            // capital S, and the lower-case update rightly goes to execute().
            if (c.sql.startsWith(u'S'))
                conn().query(c.sql);
            else
                conn().execute(c.sql);
            ADD_FAILURE() << "no conflict";
        } catch (const FbError &e) {
            EXPECT_EQ(e.kind(), FbError::Kind::LockConflict);
            // The table is named in upper case even where the statement says "update t".
            EXPECT_EQ(e.tabela(), QStringLiteral("T"));
        }
        EXPECT_GE(relogio.elapsed(), c.minimoMs);
        EXPECT_LE(relogio.elapsed(), c.maximoMs);
        EXPECT_FALSE(conn().inTransaction());
    }
    outra.rollback();
    // None of the attempts left its value in the row, and the other's update was rolled back as
    // well.
    EXPECT_TRUE(conn().scalar(QStringLiteral("SELECT NOME FROM T WHERE ID = 1")).isNull());
}

TEST_P(TransacoesTest, ATransacaoParalelaSeguraSoASuaLinhaEOutrosAVeemJa)
{
    insere(1);
    insere(2);
    Connection outra(db->params());
    outra.connect();
    // Makes the other program's conflicts come at once, so the checks below do not wait on a held
    // row.
    outra.setLockTimeout(0);
    {
        // Works in a transaction of its own beside the connection's, so its lock on row 1 lasts
        // until this block ends, whatever the connection commits meanwhile.
        TransacaoParalela trava(conn(), {.espera = 0});
        EXPECT_EQ(
            trava.Executa(QStringLiteral("UPDATE T SET NOME = 'trava' WHERE ID = :ID"), {{QStringLiteral("ID"), 1}}),
            1);
        // The connection's own work goes on apart, in its own snapshot.
        EscritaAtomica trabalho(conn(), {.isolamento = Isolamento::Instantaneo});
        // The change made through trava is not committed, so the connection still reads the null
        // from the insert.
        EXPECT_TRUE(conn().scalar(QStringLiteral("SELECT NOME FROM T WHERE ID = 1")).isNull());
        conn().execute(QStringLiteral("UPDATE T SET NOME = 'trabalho' WHERE ID = 2"));
        // Another program meets the held row at once, and only that one.
        EXPECT_THROW(outra.execute(QStringLiteral("UPDATE T SET NOME = 'outra' WHERE ID = 1")), FbError);
        trabalho.Confirma();
        EXPECT_EQ(outra.scalar(QStringLiteral("SELECT NOME FROM T WHERE ID = 2")).toString(),
                  QStringLiteral("trabalho"));
        // Repeated after the commit on purpose: ending the connection's own work must not release
        // the row that trava holds.
        EXPECT_THROW(outra.execute(QStringLiteral("UPDATE T SET NOME = 'outra' WHERE ID = 1")), FbError);
    }
    // Undone when the scope ends unconfirmed: the row is free again.
    EXPECT_EQ(outra.execute(QStringLiteral("UPDATE T SET NOME = 'outra' WHERE ID = 1")), 1);
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT NOME FROM T WHERE ID = 1")).toString(), QStringLiteral("outra"));
}

TEST_P(TransacoesTest, LeituraDeixaATransacaoAbertaEmPaz)
{
    // Once with no transaction open and once inside the caller's, since the scope has to end only
    // a transaction it started itself.
    for (const bool aberta : {false, true}) {
        SCOPED_TRACE(aberta ? "aberta" : "nenhuma");
        conn().execute(QStringLiteral("DELETE FROM T"));
        if (aberta) {
            conn().startTransaction();
            insere(1);
        }
        {
            LeituraTransacao leitura(conn());
            EXPECT_TRUE(conn().inTransaction());
            EXPECT_EQ(ids(), aberta ? std::set<int>{1} : std::set<int>{});
        }
        // False after the first pass, true after the second: the state found is the state left
        // behind.
        EXPECT_EQ(conn().inTransaction(), aberta);
        if (aberta) {
            // Not committed by the read: the owner's rollback takes the row away.
            conn().rollback();
            EXPECT_EQ(ids(), std::set<int>{});
        }
    }
}

TEST_P(TransacoesTest, ConsultaLeColunasPeloNomeComNulosVazios)
{
    conn().execute(QStringLiteral("INSERT INTO T (ID, NOME) VALUES (1, 'um')"));
    conn().execute(QStringLiteral("INSERT INTO T (ID) VALUES (2)"));
    // The cast gives a date column that is null in each row, so reading a missing date can be
    // tested without storing one.
    const Consulta q(conn(),
                     QStringLiteral("SELECT ID, NOME, CAST(NULL AS DATE) AS DIA FROM T WHERE ID >= :DE ORDER BY ID"),
                     {{QStringLiteral("DE"), 1}});
    ASSERT_EQ(q.linhas(), 2);
    EXPECT_FALSE(q.vazia());
    EXPECT_EQ(q.texto(0, QStringLiteral("NOME")), QStringLiteral("um"));
    EXPECT_EQ(q.valor(1, QStringLiteral("ID")).toInt(), 2);
    // A null text is read as an empty string and a null date as an invalid QDate, so callers get
    // an empty value and need no null check first.
    EXPECT_EQ(q.texto(1, QStringLiteral("NOME")), QString());
    EXPECT_FALSE(q.data(0, QStringLiteral("DIA")).isValid());
    EXPECT_TRUE(Consulta(conn(), QStringLiteral("SELECT ID FROM T WHERE ID > 2")).vazia());
}

// Each test above runs once per Mode; without a server the second run is reported as skipped, not
// failed.
INSTANTIATE_TEST_SUITE_P(Engine, TransacoesTest, ::testing::Values(Mode::Embedded, Mode::Server),
                         [](const auto &info) { return info.param == Mode::Embedded ? "Embedded" : "Server"; });
