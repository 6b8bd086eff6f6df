// Two users of one year's database on a Firebird server: an annex printed
// from the lists while a colleague saves is the books at one moment, and a
// print's publication that meets a row the colleague holds waits a bounded
// time, says what is held, and writes nothing.

#include "AnexoFixture.h"
#include "JanelaAnexosTeste.h"

#include "core/uAppException.h"
#include "platform/db/ConexaoTeste.h"
#include "reports/SelecaoAnexos.h"
#include "reports/forms/RegistroAnexos.h"

#include "DemoData.h"

#include <QElapsedTimer>

namespace {

// The scripted answers, each message with whether the print's connection
// had a transaction open when it was shown.
class DialogosVigiados : public ScriptedDialogs {
public:
    explicit DialogosVigiados(orb::db::Connection &c) : m_c(c) {}
    MsgButton show(const DialogMessage &m) override
    {
        emTransacao << m_c.inTransaction();
        if (aoMostrar)
            aoMostrar();
        return ScriptedDialogs::show(m);
    }
    QList<bool> emTransacao;
    std::function<void()> aoMostrar;

private:
    orb::db::Connection &m_c;
};

class ImpressaoServidor : public AnexoFixture {
protected:
    ImpressaoServidor() : AnexoFixture(true) {}
    void SetUp() override
    {
        if (!Servidor())
            GTEST_SKIP() << "Firebird server not available (ORB_TEST_FB_SERVER unset)";
        AnexoFixture::SetUp();
        // The modules only: the lists' windows stay the test's.
        RegistraAnexosDoGrupo(GrupoAnexos::Listas);
        RegistraAnexosDoGrupo(GrupoAnexos::Execucao);
        assinaturas(QStringLiteral("0"), QString(), true, true, true); // no question
    }
    void preencheBanco() override
    {
        orb::demo::DemoOptions o;
        o.year = 2025;
        o.linesPerMonth = 200;
        orb::demo::generateDemo(conn(), nullptr, plano.conn(), o);
    }

    // A click on the entry of the list for March; the first page's texts.
    QString imprime(TSelecaoAnexos::Lista lista, int indice)
    {
        TSelecaoAnexos s(lista, 2025);
        s.Mostra();
        s.DefineMes(3);
        pagina.clear();
        previas = 0;
        s.Clique(indice, janela);
        EXPECT_EQ(previas, 1) << scripted.texts().join(u'/').toStdString();
        return pagina.join(u'|');
    }

    orb::test::TestDatabase plano{QStringLiteral("pcasp"), QStringLiteral("ORB_PCASP.FDB")};
    JanelaAnexosTeste janela;
};

// The colleague's save lands while the print runs: just before the print's
// statement over the table the annex lists, after its first statements.
TEST_F(ImpressaoServidor, AColleaguesCommitDuringAPrintChangesNothingInItAndShowsInTheNext)
{
    using Lista = TSelecaoAnexos::Lista;
    struct Caso {
        const char *nome;
        Lista lista;
        int indice;
        const char *tabela; // the statement the save lands before
        const char *sql;
        const char *novo;
    } const casos[] = {
        {"ANEXO XIII of the resolution list", Lista::Resolucao, 12, "CADCONV",
         "UPDATE DESFOR SET NOME = 'CONVENENTE MUDADO' WHERE DB = 1", "CONVENENTE MUDADO"},
        {"MODELO XXII of the ordinance list", Lista::Portaria, 4, "DESPES",
         "UPDATE DESFOR SET NOME = 'CREDOR MUDADO' WHERE DB = 1", "CREDOR MUDADO"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const QString antes = imprime(c.lista, c.indice);
        ASSERT_FALSE(antes.isEmpty());
        ASSERT_FALSE(antes.contains(QString::fromLatin1(c.novo)));
        bool salvou = false;
        orb::db::teste::AntesDeCadaInstrucao([&](const QString &sql) {
            if (!salvou && sql.contains(QString::fromLatin1(c.tabela), Qt::CaseInsensitive)) {
                salvou = true;
                EXPECT_GT(conn().execute(QString::fromLatin1(c.sql)), 0); // committed at once
            }
        });
        const QString durante = imprime(c.lista, c.indice);
        orb::db::teste::AntesDeCadaInstrucao({});
        ASSERT_TRUE(salvou) << "the print never read " << c.tabela;
        EXPECT_EQ(durante, antes);
        EXPECT_TRUE(imprime(c.lista, c.indice).contains(QString::fromLatin1(c.novo)));
    }
}

// Every annex and model of the lists, printed as its module runs it: each
// question it asks while its moment is open finds nothing written in that
// transaction (no row of it held for the colleague to wait on), and the
// moment is over once the print is.
TEST_F(ImpressaoServidor, NoPrintAsksAQuestionWhileItHoldsAWrittenRow)
{
    RegistraAnexosDoGrupo(GrupoAnexos::Contabeis);
    RegistraAnexosDoGrupo(GrupoAnexos::Manuais);
    DialogosVigiados vigiados(d->Conexao);
    ScopedDialogs escopo(vigiados);
    // Rows the connection's open transaction has written so far.
    const auto escritasDaTransacao = [&] {
        return d->Conexao
            .scalar(QStringLiteral("SELECT COALESCE(SUM(R.MON$RECORD_INSERTS + R.MON$RECORD_UPDATES + "
                                   "R.MON$RECORD_DELETES), 0) FROM MON$TRANSACTIONS T JOIN MON$RECORD_STATS R "
                                   "ON R.MON$STAT_ID = T.MON$STAT_ID WHERE T.MON$TRANSACTION_ID = CURRENT_TRANSACTION"))
            .toInt64();
    };
    d->Conexao.startTransaction();
    d->Conexao.execute(QStringLiteral("UPDATE CADCLI SET CID = CID WHERE DB = 1"));
    ASSERT_GT(escritasDaTransacao(), 0); // what the check sees
    d->Conexao.rollback();
    QList<qint64> escritas;
    vigiados.aoMostrar = [&] {
        if (d->Conexao.inTransaction())
            escritas << escritasDaTransacao();
    };
    int perguntas = 0;
    for (const AnexoDasListas &a : AnexosDasListas()) {
        if (!a.modulo.cria)
            continue;
        SCOPED_TRACE(a.modulo.classe.toStdString());
        std::unique_ptr<TModuloAnexo> m = a.modulo.cria();
        ParametrosAnexo p;
        p.cbmes = QStringLiteral("04 - Abril");
        p.dtIni = QDate(2025, 4, 1);
        p.dtFim = QDate(2025, 4, 30);
        p.tag = *a.resolucao ? 0 : 1;
        m->DefineParametros(p);
        escritas.clear();
        vigiados.clear();
        m->Imprime();
        EXPECT_FALSE(d->Conexao.inTransaction());
        // Counted, not compared as lists: Qt compares two empty lists
        // through memcmp of null pointers, which the sanitizers refuse.
        EXPECT_EQ(escritas.count(0), escritas.size()) << vigiados.texts().join(u'/').toStdString();
        perguntas += int(escritas.size());
    }
    EXPECT_GT(perguntas, 0) << "no print asked inside its moment";
}

// A reprint publishes again over the month's portal row; the colleague is
// changing that row. The publication waits the lock timeout, then says what
// is held and what to do; the row keeps its document. The question was
// asked with nothing of the print held.
TEST_F(ImpressaoServidor, APortalRowAColleagueHoldsStopsThePublicationWithinTheWaitAndNamesIt)
{
    const int espera = orb::db::Connection::defaultLockTimeout();
    d->Conexao.setLockTimeout(1);
    struct Restaura {
        orb::db::Connection &c;
        int s;
        ~Restaura() { c.setLockTimeout(s); }
    } restaura{d->Conexao, espera};
    conn().execute(QStringLiteral("UPDATE CADCLI SET TRANSP_WEB = 'S' WHERE DB = 1"));
    usuario(QStringLiteral("34"), u'S');
    const auto documento = [&] {
        return conn()
            .scalar(QStringLiteral("SELECT PDF FROM TAB_TRANSP_WEB WHERE DB = 1 AND CODIGOREL = 'ANX15'"))
            .toBytes();
    };
    scripted.answer(mbYes);
    imprime(TSelecaoAnexos::Lista::Resolucao, 12);
    const QByteArray publicado = documento();
    ASSERT_FALSE(publicado.isEmpty()) << scripted.texts().join(u'/').toStdString();

    // A document of its own for the reprint.
    conn().execute(QStringLiteral("UPDATE DESFOR SET NOME = 'CONVENENTE MUDADO' WHERE DB = 1"));
    DialogosVigiados vigiados(d->Conexao);
    ScopedDialogs escopo(vigiados);
    vigiados.answer(mbYes);
    conn().startTransaction();
    ASSERT_EQ(conn().execute(QStringLiteral(
                  "UPDATE TAB_TRANSP_WEB SET RELATORIO = RELATORIO WHERE DB = 1 AND CODIGOREL = 'ANX15'")),
              1);
    QElapsedTimer relogio;
    relogio.start();
    imprime(TSelecaoAnexos::Lista::Resolucao, 12);
    const qint64 ms = relogio.elapsed();
    conn().rollback();
    EXPECT_LT(ms, 30000) << "the wait is bounded";
    const QStringList textos = vigiados.texts();
    ASSERT_EQ(textos.size(), 2) << textos.join(u'/').toStdString();
    EXPECT_EQ(textos[0], QStringLiteral("Deseja publicar ou republicar esse relatório no Portal da Transparência?"));
    EXPECT_TRUE(textos[1].contains(TextoRegistroPreso(QStringLiteral("TAB_TRANSP_WEB")))) << textos[1].toStdString();
    EXPECT_EQ(vigiados.emTransacao, (QList<bool>{false, false}));
    EXPECT_EQ(documento(), publicado);
}

} // namespace
