// A municipality's databases made by the definitions of an earlier version
// (kept under tests/data), opened by the program as its users start it.

#include "BaseDoPasso2.h"
#include "ClientesFixture.h"
#include "DatabaseMaker.h"
#include "DemoData.h"
#include "ProgramaTeste.h"
#include "TestDatabase.h"
#include "export/DemoFixture.h"

#include "app/Inicio.h"
#include "core/Aplicacao.h"
#include "core/AtualizacaoDefinicoes.h"
#include "core/AtualizacaoDefinicoesTeste.h"
#include "core/BaseDados.h"
#include "core/Caminhos.h"
#include "core/ScriptedDialogs.h"
#include "export/ExecucaoExportacao.h"
#include "export/SessaoExportacao.h"
#include "registers/CadastroAgentes.h"
#include "reports/ConciliacaoBancaria.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <memory>
#include <thread>

using orb::db::Connection;
using namespace orb::exporta;

namespace {

const QString kDefinicoesAntigas = QStringLiteral(ORB_SOURCE_DIR "/tests/data/definitions-68b25d0");

// The demo municipality made from the definitions of that folder.
struct Municipio {
    explicit Municipio(const QString &ddl)
    {
        lay.root = dir.path() + QStringLiteral("/NUVE_8");
        lay.year = 2025;
        auto nuve = [&] { return orb::dbtool::schemaScripts(ddl, QStringLiteral("nuve")); };
        auto ano = orb::dbtool::createDatabase(lay.yearDatabase(2025), nuve(), true);
        auto anterior = orb::dbtool::createDatabase(lay.yearDatabase(2024), nuve(), true);
        auto plano = orb::dbtool::createDatabase(lay.chartDatabase(),
                                                 orb::dbtool::schemaScripts(ddl, QStringLiteral("pcasp")), true);
        orb::demo::DemoOptions o;
        o.linesPerMonth = 300;
        o.courtTablesFolder = lay.tablesFolder();
        orb::demo::generateDemo(*ano, anterior.get(), *plano, o);
    }
    orb::db::ConnectParams banco(const QString &arquivo) const
    {
        orb::db::ConnectParams p;
        p.database = arquivo;
        return p;
    }
    orb::db::ConnectParams ano() const { return banco(lay.yearDatabase(2025)); }
    orb::db::ConnectParams plano() const { return banco(lay.chartDatabase()); }
    QTemporaryDir dir;
    orb::dbtool::Layout lay;
};

QStringList linhas(Connection &c, const QString &sql)
{
    QStringList out;
    for (const auto &l : c.query(sql).rows) {
        QStringList partes;
        for (const auto &v : l)
            partes << v.toString().trimmed();
        out << partes.join(u'|');
    }
    return out;
}

// Every object of the database as the catalogue holds it: tables' columns
// with their types, indexes with their columns, constraints, generators,
// procedures with parameters and bodies, triggers, views.
QStringList objetos(const orb::db::ConnectParams &p)
{
    Connection c(p);
    c.connect();
    QStringList o;
    o << linhas(c,
                QStringLiteral(
                    "SELECT 'coluna', R.RDB$RELATION_NAME, R.RDB$FIELD_NAME, R.RDB$FIELD_POSITION, F.RDB$FIELD_TYPE, "
                    "F.RDB$FIELD_SUB_TYPE, F.RDB$FIELD_LENGTH, F.RDB$FIELD_SCALE, F.RDB$CHARACTER_LENGTH, "
                    "R.RDB$NULL_FLAG, R.RDB$DEFAULT_SOURCE FROM RDB$RELATION_FIELDS R "
                    "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE "
                    "WHERE COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 2, 3"));
    // Indexes the engine names itself are told by their table and columns;
    // an index is active whether its flag is 0 or was never set.
    o << linhas(c, QStringLiteral(
                       "SELECT 'indice', IIF(I.RDB$INDEX_NAME STARTING WITH 'RDB$', '', I.RDB$INDEX_NAME), "
                       "I.RDB$RELATION_NAME, I.RDB$UNIQUE_FLAG, I.RDB$INDEX_TYPE, COALESCE(I.RDB$INDEX_INACTIVE, 0), "
                       "(SELECT LIST(TRIM(S.RDB$FIELD_NAME)) FROM (SELECT S.RDB$FIELD_NAME FROM RDB$INDEX_SEGMENTS S "
                       "WHERE S.RDB$INDEX_NAME = I.RDB$INDEX_NAME ORDER BY S.RDB$FIELD_POSITION) S) "
                       "FROM RDB$INDICES I WHERE COALESCE(I.RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 3, 2, 7"));
    o << linhas(c, QStringLiteral("SELECT 'restricao', IIF(RDB$CONSTRAINT_NAME STARTING WITH 'INTEG_', '', "
                                  "RDB$CONSTRAINT_NAME), RDB$RELATION_NAME, RDB$CONSTRAINT_TYPE FROM "
                                  "RDB$RELATION_CONSTRAINTS WHERE RDB$CONSTRAINT_TYPE <> 'NOT NULL' ORDER BY 3, 2"));
    o << linhas(c, QStringLiteral("SELECT 'gerador', RDB$GENERATOR_NAME FROM RDB$GENERATORS "
                                  "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 2"));
    o << linhas(c, QStringLiteral("SELECT 'procedimento', RDB$PROCEDURE_NAME, RDB$PROCEDURE_SOURCE FROM RDB$PROCEDURES "
                                  "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 2"));
    o << linhas(
        c, QStringLiteral("SELECT 'parametro', A.RDB$PROCEDURE_NAME, A.RDB$PARAMETER_TYPE, A.RDB$PARAMETER_NUMBER, "
                          "A.RDB$PARAMETER_NAME, F.RDB$FIELD_TYPE, F.RDB$FIELD_LENGTH, F.RDB$FIELD_SCALE "
                          "FROM RDB$PROCEDURE_PARAMETERS A JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = "
                          "A.RDB$FIELD_SOURCE WHERE COALESCE(A.RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 2, 3, 4"));
    o << linhas(c, QStringLiteral("SELECT 'gatilho', RDB$TRIGGER_NAME, RDB$RELATION_NAME, RDB$TRIGGER_TYPE, "
                                  "RDB$TRIGGER_SEQUENCE, RDB$TRIGGER_INACTIVE, RDB$TRIGGER_SOURCE FROM RDB$TRIGGERS "
                                  "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 2"));
    o << linhas(c, QStringLiteral("SELECT 'visao', RDB$RELATION_NAME, RDB$VIEW_SOURCE FROM RDB$RELATIONS "
                                  "WHERE RDB$VIEW_BLR IS NOT NULL AND COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 2"));
    c.disconnect();
    return o;
}

// What one list holds and the other lacks, both ways: empty when equal.
QString diferencas(const QStringList &a, const QStringList &b)
{
    const QSet<QString> sa(a.begin(), a.end()), sb(b.begin(), b.end());
    QStringList d;
    for (const QString &x : a)
        if (!sb.contains(x))
            d << QStringLiteral("- ") + x;
    for (const QString &x : b)
        if (!sa.contains(x))
            d << QStringLiteral("+ ") + x;
    if (d.isEmpty() && a != b)
        d << QStringLiteral("same objects in another order");
    return d.join(u'\n');
}

// The rows of every table. The session log and the steps table are the
// program's own record of the update and are left out.
QMap<QString, qint64> contagens(const orb::db::ConnectParams &p)
{
    Connection c(p);
    c.connect();
    QMap<QString, qint64> n;
    for (const QString &t : linhas(c, QStringLiteral("SELECT RDB$RELATION_NAME FROM RDB$RELATIONS WHERE "
                                                     "COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$VIEW_BLR IS NULL")))
        if (t != u"LOG_NUVE" && t != u"VIDUDE_DEFINICOES")
            n.insert(t, c.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + t).toInt64());
    c.disconnect();
    return n;
}

QStringList comoLinhas(const QMap<QString, qint64> &m)
{
    QStringList l;
    for (auto it = m.begin(); it != m.end(); ++it)
        l << it.key() + u'=' + QString::number(it.value());
    return l;
}

// MODELO XVII of March: each account's lines and their figures.
QStringList modeloXVII(const orb::db::ConnectParams &p)
{
    Connection c(p);
    c.connect();
    ConciliacaoBancaria a;
    a.p.tag = 1;
    a.p.dtIni = QDate(2025, 3, 1);
    a.p.dtFim = QDate(2025, 3, 31);
    a.Abre(c, QString());
    QStringList r;
    for (const auto &l : a.linhas)
        r << QStringLiteral("%1 %2 %3 %4 %5 %6")
                 .arg(l.CONTA, QString::number(l.GRUPO), l.NOME, l.SALDOINICIAL.normalized().toString(),
                      ConciliacaoBancaria::ValorGrupo(l).normalized().toString(), l.SALDO.normalized().toString());
    c.disconnect();
    return r;
}

// March's three files of the demo's prefeitura, by name.
QMap<QString, QByteArray> arquivosDeMarco(const Municipio &m, const QString &pasta)
{
    Connection ano(m.ano()), plano(m.plano());
    ano.connect();
    plano.connect();
    QMap<QString, QByteArray> out;
    {
        SessaoExportacao sessao(ano, plano, 1);
        sessao.geral().setArquivoLogErros(pasta + QStringLiteral("/LOG_ERROS.XML"));
        ExecucaoExportacao x(sessao.contexto());
        x.PastaTabelas = m.lay.tablesFolder() + u'/';
        x.ArquivoParametros = pasta + QStringLiteral("/ORBQZPARAM.ini");
        x.MostraRelatorio = [](const RelatorioVerificacao &) {};
        ScriptedDialogs dialogos;
        ScopedDialogs escopo(dialogos);
        const QString saida = pasta + QStringLiteral("/saida/");
        QDir().mkpath(saida);
        EXPECT_EQ(x.Executa(orb::exporta::test::EscolhasDemo(saida)), FimExecucao::Sucesso)
            << dialogos.texts().join(" / ").toStdString();
        for (const QString &a : ExecucaoExportacao::ArquivosDoMes()) {
            QFile f(ExecucaoExportacao::PastaDoMes(saida, 3) + a);
            EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << a.toStdString();
            out.insert(a, f.readAll());
        }
    }
    ano.disconnect();
    plano.disconnect();
    return out;
}

// The settings of a program that opens the databases of that folder.
QString ini(const QString &raiz)
{
    return QStringLiteral("[NUVE]\r\nAno=2025\r\nCaminho_Base_Dados=%1/\r\nSO_Servidor=LINUX\r\n").arg(raiz);
}

class BaseAntiga : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_antigo = new Municipio(kDefinicoesAntigas);
        s_atual = new Municipio(QStringLiteral(ORB_DB_DIR));
        s_contagensAntes = contagens(s_antigo->ano());
        s_modeloAntes = modeloXVII(s_antigo->ano());
    }
    static void TearDownTestSuite()
    {
        delete s_antigo;
        delete s_atual;
        s_antigo = s_atual = nullptr;
    }
    void SetUp() override
    {
        programa = pastas.path() + QStringLiteral("/prog/");
        ambiente = std::make_unique<orb::test::ProgramaTeste>(programa, ini(s_antigo->lay.root));
        dialogos = std::make_unique<ScopedDialogs>(scripted);
        CancelaTermino();
        qputenv("ORBQZ_DB", "1");
    }
    void TearDown() override
    {
        modulos.reset();
        CancelaTermino();
        qunsetenv("ORBQZ_DB");
    }
    // The program's start-up, as a user starts it, then its end.
    bool abreEFecha()
    {
        scripted.clear();
        modulos = std::make_unique<ModulosGlobais>();
        const bool ok = CriaModulos(*modulos, {QStringLiteral("orbqz")});
        modulos.reset();
        return ok;
    }

    static Municipio *s_antigo, *s_atual;
    static QMap<QString, qint64> s_contagensAntes;
    static QStringList s_modeloAntes;
    QTemporaryDir pastas;
    QString programa;
    std::unique_ptr<orb::test::ProgramaTeste> ambiente;
    ScriptedDialogs scripted;
    std::unique_ptr<ScopedDialogs> dialogos;
    std::unique_ptr<ModulosGlobais> modulos;
};

Municipio *BaseAntiga::s_antigo = nullptr;
Municipio *BaseAntiga::s_atual = nullptr;
QMap<QString, qint64> BaseAntiga::s_contagensAntes;
QStringList BaseAntiga::s_modeloAntes;

} // namespace

// A database left at each earlier step (made by the definitions kept as
// that step was released) is brought up to the program's last step and
// then holds the objects of a new database, procedures' bodies included: a
// step 4 database gets the session-client procedure of the step after it.
TEST(BaseDeCadaPasso, AnUpdateFromEveryEarlierStepEndsEqualToANewDatabase)
{
    namespace def = orb::definicoes;
    const def::Definicoes programa = def::Definicoes::doPrograma(QStringLiteral("nuve"));
    QTemporaryDir dir;
    auto cria = [&](const QString &ddl, const QString &nome) {
        orb::db::ConnectParams p;
        p.database = dir.filePath(nome);
        orb::dbtool::createDatabase(p.database, orb::dbtool::schemaScripts(ddl, QStringLiteral("nuve")), true)
            ->disconnect();
        return p;
    };
    const QStringList nova = objetos(cria(QStringLiteral(ORB_DB_DIR), QStringLiteral("NOVA.FDB")));
    const struct {
        const char *pasta;
        int passo;
        const char *feito; // one line of what was done that shows the step's case
    } casos[] = {
        {"definitions-c494754", 0, "- tabela VIDUDE_DEFINICOES criada (os passos das definições)"},
        {"definitions-67746bd", 2, "- coluna DB incluída na tabela VIDUDE_CONCILIA"},
        {"definitions-bee58cf", 3, "- restrição UNQ1_META_ODS da tabela META_ODS refeita com as colunas DB, METAODS"},
        {"definitions-0c04e06", 4, "- procedimentos substituídos pelo corpo atual: CLIENTE_SESSAO"},
    };
    for (const auto &k : casos) {
        SCOPED_TRACE(k.pasta);
        const orb::db::ConnectParams p = cria(QStringLiteral(ORB_SOURCE_DIR "/tests/data/") + QLatin1String(k.pasta),
                                              QLatin1String(k.pasta) + ".FDB");
        ASSERT_NE(diferencas(objetos(p), nova).toStdString(), "");
        const def::Resultado r = def::AtualizaBanco(p, programa);
        EXPECT_EQ(r.situacao, def::Situacao::Atualizado);
        EXPECT_EQ(r.passoBanco, k.passo);
        QList<int> aplicados, esperados;
        for (const def::Passo &a : r.passosAplicados)
            aplicados << a.numero;
        for (const def::Passo &a : programa.passos)
            if (a.numero > k.passo)
                esperados << a.numero;
        EXPECT_EQ(aplicados, esperados);
        const QString texto = def::TextoAtualizacao(QStringLiteral("NUVE2025.FDB"), r);
        EXPECT_TRUE(texto.contains(QString::fromUtf8(k.feito))) << texto.toStdString();
        EXPECT_EQ(diferencas(objetos(p), nova).toStdString(), "");
        EXPECT_EQ(def::AtualizaBanco(p, programa).situacao, def::Situacao::EmDia);
    }
}

// The first start-up brings the year's and the chart database to the
// current definitions before the main window, says so once and logs it; the
// databases then hold the objects of databases made by the current
// definitions and the rows they held. The next start-up applies nothing.
TEST_F(BaseAntiga, TheFirstOpeningBringsItUpToDateOnceChangingNoRow)
{
    ASSERT_NE(objetos(s_antigo->ano()), objetos(s_atual->ano())); // the case: the old objects differ
    ASSERT_TRUE(abreEFecha()) << scripted.texts().join(u'\n').toStdString();
    ASSERT_EQ(scripted.messages().size(), 1u) << scripted.texts().join(u'\n').toStdString();
    // A short summary, what was done under it.
    const QString resumo = scripted.last().text, texto = scripted.last().details;
    EXPECT_EQ(scripted.last().caption, QStringLiteral("Atualização da Base de Dados"));
    EXPECT_LE(resumo.count(u'\r'), 12) << resumo.toStdString();
    for (const char *linha : {"A Base de Dados NUVE2025.FDB foi atualizada para as definições desta versão do sistema "
                              "(passo 0 para o passo 6).",
                              "A Base de Dados ORB_PCASP.FDB foi atualizada para as definições desta versão do sistema "
                              "(passo 0 para o passo 1).",
                              "Nenhum registro dos dados foi alterado."})
        EXPECT_TRUE(resumo.contains(QString::fromUtf8(linha))) << linha << "\n" << resumo.toStdString();
    EXPECT_TRUE(texto.startsWith(QStringLiteral("A Base de Dados NUVE2025.FDB foi atualizada para as definições desta "
                                                "versão do sistema (passo 0 para o passo 6).")))
        << texto.toStdString();
    for (const char *feito :
         {"- tabela VIDUDE_EXPORTACAO criada", "- índice IX_ORDCAI_DTLAN criado", "- índice IX_DESDIS_CLASSE criado",
          "- procedimentos criados: CONCILIA_ITENS",
          "- procedimentos substituídos pelo corpo atual: CALCULA_APAGAR, CALCULA_SITUACAO, CLIENTE_SESSAO, CONCILIA, "
          "CONCILIACAO, "
          "PPA_LISTA_ACOES, PPA_LISTA_METAS, RECEITA_NIVEL, SALDO_CONTA, SUMARIO_INVESTIMENTOS",
          "- restrição PK_VIDUDE_CONCILIA da tabela VIDUDE_CONCILIA refeita com as colunas DB, ID",
          "- índice IX_VIDUDE_FORNECEDOR_REF refeito com as colunas REF, EMPRESA, DB",
          "- restrição UNQ1_META_ODS da tabela META_ODS refeita com as colunas DB, METAODS",
          "A Base de Dados ORB_PCASP.FDB foi atualizada para as definições desta versão do sistema "
          "(passo 0 para o passo 1).",
          "Nenhum registro dos dados foi alterado."})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(feito))) << feito << "\n" << texto.toStdString();

    EXPECT_EQ(diferencas(objetos(s_antigo->ano()), objetos(s_atual->ano())).toStdString(), "");
    EXPECT_EQ(diferencas(objetos(s_antigo->plano()), objetos(s_atual->plano())).toStdString(), "");
    // The tables that were there keep their rows; the ones made are empty.
    const QMap<QString, qint64> depois = contagens(s_antigo->ano());
    for (auto it = depois.begin(); it != depois.end(); ++it)
        EXPECT_EQ(it.value(), s_contagensAntes.value(it.key(), 0)) << it.key().toStdString();
    EXPECT_EQ(diferencas(comoLinhas(contagens(s_antigo->ano())), comoLinhas(contagens(s_atual->ano()))).toStdString(),
              "");
    {
        Connection c(s_antigo->ano());
        c.connect();
        // The whole account, its lines broken as this system's files are.
        const QString linhas = QString(texto).replace(u'\r', u'\n');
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM LOG_NUVE WHERE ACAO = 'DUREDE' AND TEXTO = :T"),
                           {{QStringLiteral("T"), orb::Value(linhas)}})
                      .toInt64(),
                  1);
        EXPECT_EQ(
            c.scalar(QStringLiteral("SELECT COUNT(*) FROM LOG_NUVE WHERE TEXTO CONTAINING ASCII_CHAR(13)")).toInt64(),
            0);
        EXPECT_EQ(orb::definicoes::PassoDoBanco(c), 6);
    }

    ASSERT_TRUE(abreEFecha()) << scripted.texts().join(u'\n').toStdString();
    EXPECT_TRUE(scripted.messages().empty()) << scripted.texts().join(u'\n').toStdString();
}

// Brought up to date, the old database gives what a current one gives:
// March's three files byte for byte, and MODELO XVII's figures, which the
// old procedures got wrong.
TEST_F(BaseAntiga, AfterItMarchsFilesAndModeloXVIIAreTheCurrentDatabases)
{
    const QStringList atual = modeloXVII(s_atual->ano());
    ASSERT_FALSE(atual.isEmpty());
    EXPECT_NE(s_modeloAntes, atual); // the old bodies' bank balances
    ASSERT_TRUE(abreEFecha()) << scripted.texts().join(u'\n').toStdString();
    EXPECT_EQ(modeloXVII(s_antigo->ano()), atual);
    QTemporaryDir a, b;
    const QMap<QString, QByteArray> antigos = arquivosDeMarco(*s_antigo, a.path());
    const QMap<QString, QByteArray> atuais = arquivosDeMarco(*s_atual, b.path());
    ASSERT_EQ(antigos.keys(), atuais.keys());
    for (const QString &k : atuais.keys()) {
        EXPECT_FALSE(atuais[k].isEmpty()) << k.toStdString();
        EXPECT_TRUE(antigos[k] == atuais[k]) << k.toStdString() << " differs";
    }
}

// A database made by a later version is opened after the user is told,
// and nothing of it is changed.
TEST_F(BaseAntiga, ANewerDatabaseIsOpenedAfterTellingTheUserAndKeptAsItIs)
{
    ASSERT_TRUE(abreEFecha());
    {
        Connection c(s_antigo->ano());
        c.connect();
        c.execute(
            QStringLiteral("INSERT INTO VIDUDE_DEFINICOES (PASSO, DESCRICAO) VALUES (99, 'de uma versão futura')"));
        c.disconnect();
    }
    const QStringList antes = objetos(s_antigo->ano());
    modulos = std::make_unique<ModulosGlobais>();
    scripted.clear();
    EXPECT_TRUE(CriaModulos(*modulos, {QStringLiteral("orbqz")}));
    EXPECT_NE(modulos->FrmPrincipalQZ, nullptr);
    ASSERT_EQ(scripted.messages().size(), 1u) << scripted.texts().join(u'\n').toStdString();
    EXPECT_TRUE(scripted.last().text.startsWith(
        QStringLiteral("A Base de Dados NUVE2025.FDB foi atualizada por uma versão mais nova do sistema (passo 99 das "
                       "definições; esta versão conhece até o passo 6).")))
        << scripted.last().text.toStdString();
    modulos.reset();
    EXPECT_EQ(objetos(s_antigo->ano()), antes);
    Connection c(s_antigo->ano());
    c.connect();
    c.execute(QStringLiteral("DELETE FROM VIDUDE_DEFINICOES WHERE PASSO = 99"));
    c.disconnect();
}

// Two programs open the same old database at once: while the first brings
// it up to date, the second is told and ends without using it; started
// again, it finds the database up to date and opens it saying nothing.
TEST_F(BaseAntiga, WhileOneProgramUpdatesTheDatabaseASecondIsToldAndEnds)
{
    // Old databases of their own, made without the demo's rows.
    QTemporaryDir outra;
    orb::dbtool::Layout lay{outra.path() + QStringLiteral("/NUVE_8"), 2025};
    {
        auto ano = orb::dbtool::createDatabase(
            lay.yearDatabase(2025), orb::dbtool::schemaScripts(kDefinicoesAntigas, QStringLiteral("nuve")), true);
        ano->execute(QStringLiteral("INSERT INTO CADCLI (DB, CLNT1, MEXER, EST, CGC, PCASP) VALUES (1, 'PREFEITURA', "
                                    "'2025', 'QZ', '12.345.678/0001-95', 'S')"));
        ano->disconnect();
        orb::dbtool::createDatabase(lay.chartDatabase(),
                                    orb::dbtool::schemaScripts(kDefinicoesAntigas, QStringLiteral("pcasp")), true)
            ->disconnect();
    }
    ASSERT_TRUE(ambiente->escreveIni(ini(lay.root)));
    orb::db::ConnectParams p;
    p.database = lay.yearDatabase(2025);
    bool segundo = true;
    const auto r = orb::definicoes::AtualizaBanco(p, orb::definicoes::Definicoes::doPrograma(QStringLiteral("nuve")),
                                                  [&] { segundo = abreEFecha(); });
    EXPECT_FALSE(segundo);
    EXPECT_TRUE(TerminoSolicitado());
    ASSERT_EQ(scripted.messages().size(), 1u) << scripted.texts().join(u'\n').toStdString();
    EXPECT_EQ(
        scripted.last().text,
        QStringLiteral("A Base de Dados NUVE2025.FDB está sendo atualizada por outro usuário neste momento !!! O "
                       "Sistema será finalizado.\r\rAguarde o término da atualização e abra o sistema novamente.\r"
                       "Banco de dados: ")
            + lay.yearDatabase(2025));
    EXPECT_EQ(r.situacao, orb::definicoes::Situacao::Atualizado);
    // The first program tells its user.
    orb::definicoes::RelatoAtualizacoes contado;
    contado.Adiciona(r.arquivo, r);
    orb::definicoes::ConfirmaAvisos(contado);

    CancelaTermino();
    ASSERT_TRUE(abreEFecha()) << scripted.texts().join(u'\n').toStdString();
    // Only the chart database was left to bring up to date.
    ASSERT_EQ(scripted.messages().size(), 1u) << scripted.texts().join(u'\n').toStdString();
    EXPECT_TRUE(scripted.last().text.startsWith(QStringLiteral("A Base de Dados ORB_PCASP.FDB foi atualizada")))
        << scripted.last().text.toStdString();
}

// A database of step 2, whose client staged March before: its staging had
// no client column, and the program's step 3 added it. Opened, the staged
// rows are the client's and its keys those of a new database; March run
// again gives the file it gave, the reconciliation items under the numbers
// the court has (a number in use from before makes a staging done anew
// number them otherwise).
TEST_F(BaseAntiga, AStepTwoDatabaseKeepsItsStagingForItsClient)
{
    Municipio m(QStringLiteral(ORB_DB_DIR));
    {
        Connection c(m.ano());
        c.connect();
        c.execute(
            QStringLiteral("INSERT INTO VIDUDE_CONCILIA (DB, ID, EMPRESA, REF, BANCO, AGENCIA, CONTA, TIPOCONTA) "
                           "SELECT DB, 500, EMPRESA, '02.2025', '001', '000001', '000000000001', '1' FROM CADCLI"));
        c.disconnect();
    }
    QTemporaryDir a, b;
    const QMap<QString, QByteArray> antes = arquivosDeMarco(m, a.path());
    qint64 conciliacao = 0, fornecedores = 0;
    {
        Connection c(m.ano());
        c.connect();
        conciliacao = c.scalar(QStringLiteral("SELECT COUNT(*) FROM VIDUDE_CONCILIA WHERE DB = 1")).toInt64();
        fornecedores = c.scalar(QStringLiteral("SELECT COUNT(*) FROM VIDUDE_FORNECEDOR WHERE DB = 1")).toInt64();
        c.disconnect();
        // On an attachment that has used no statement on those tables.
        Connection ddl(m.ano());
        ddl.connect();
        orb::test::VoltaAoPasso2(ddl);
        ddl.disconnect();
    }
    ASSERT_GT(conciliacao, 1);
    ASSERT_GT(fornecedores, 0);
    // The items were numbered above the number in use; the fixture shows the case.
    {
        static const QRegularExpression numero(QStringLiteral("numeroSequencial>(\\d+)<"));
        int itens = 0;
        for (const auto &n :
             numero.globalMatch(QString::fromUtf8(antes.value(QStringLiteral("CadastrosAuxiliares.xml"))))) {
            EXPECT_GT(n.captured(1).toInt(), 500);
            ++itens;
        }
        ASSERT_GT(itens, 0);
    }
    ASSERT_TRUE(ambiente->escreveIni(ini(m.lay.root)));

    ASSERT_TRUE(abreEFecha()) << scripted.texts().join(u'\n').toStdString();
    ASSERT_EQ(scripted.messages().size(), 1u) << scripted.texts().join(u'\n').toStdString();
    const QString texto = scripted.last().details;
    EXPECT_TRUE(texto.startsWith(QStringLiteral("A Base de Dados NUVE2025.FDB foi atualizada para as definições desta "
                                                "versão do sistema (passo 2 para o passo 6).")))
        << texto.toStdString();
    for (const QString &feito :
         {QStringLiteral("- %1 registros preparados pelas exportações na tabela VIDUDE_CONCILIA: do cliente 1")
              .arg(conciliacao),
          QStringLiteral("pelas exportações na tabela VIDUDE_FORNECEDOR: do cliente 1"),
          QStringLiteral(
              "Nenhum registro dos dados foi alterado: só os registros preparados pelas exportações receberam o "
              "número do seu cliente.")})
        EXPECT_TRUE(texto.contains(feito)) << feito.toStdString() << "\n" << texto.toStdString();
    {
        Connection c(m.ano());
        c.connect();
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM VIDUDE_CONCILIA WHERE DB = 1")).toInt64(), conciliacao);
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM VIDUDE_FORNECEDOR WHERE DB = 1")).toInt64(),
                  fornecedores);
        c.disconnect();
    }
    EXPECT_EQ(diferencas(objetos(m.ano()), objetos(s_atual->ano())).toStdString(), "");

    const QMap<QString, QByteArray> depois = arquivosDeMarco(m, b.path());
    ASSERT_EQ(depois.keys(), antes.keys());
    for (const QString &k : antes.keys())
        EXPECT_TRUE(depois[k] == antes[k]) << k.toStdString() << " differs";
}

namespace {

// The session log's update rows of a database, oldest first.
QStringList linhasDoLog(const orb::db::ConnectParams &p)
{
    Connection c(p);
    c.connect();
    QStringList l;
    for (const auto &r :
         c.query(QStringLiteral("SELECT TEXTO FROM LOG_NUVE WHERE ACAO = 'DUREDE' ORDER BY PK_LOG_NUVE")).rows)
        l << r[0].toString();
    c.disconnect();
    return l;
}

// The client columns of those rows, "DB|EMPRESA" ("" for null).
QStringList clientesDoLog(const orb::db::ConnectParams &p)
{
    Connection c(p);
    c.connect();
    const QStringList l =
        linhas(c, QStringLiteral("SELECT DB, EMPRESA FROM LOG_NUVE WHERE ACAO = 'DUREDE' ORDER BY PK_LOG_NUVE"));
    c.disconnect();
    return l;
}

} // namespace

// The previous year's database, made by the same old definitions, is
// brought up to date the first time an import of a register opens it, once
// the user has answered its question "Sim" (a "Não" opens nothing): one
// message, the session's log, and the import goes on; a second import in the
// same session finds it up to date.
TEST_F(BaseAntiga, ThePreviousYearIsBroughtUpToDateWhenAnImportOpensIt)
{
    const orb::db::ConnectParams anterior = s_antigo->banco(s_antigo->lay.yearDatabase(2024));
    {
        Connection c(anterior);
        c.connect();
        ASSERT_EQ(orb::definicoes::PassoDoBanco(c), 0);
        c.disconnect();
    }
    // The previous year of a current municipality, made as this one was.
    const orb::db::ConnectParams atual = s_atual->banco(s_atual->lay.yearDatabase(2024));
    ASSERT_NE(diferencas(objetos(anterior), objetos(atual)).toStdString(), "");
    scripted.clear();
    modulos = std::make_unique<ModulosGlobais>();
    ASSERT_TRUE(CriaModulos(*modulos, {QStringLiteral("orbqz")})) << scripted.texts().join(u'\n').toStdString();
    const QString pergunta = QStringLiteral("Deseja realmente importar todos os agentes do exercicio anterior?");
    const struct {
        const char *nome;
        MsgButton resposta;
        bool atualiza; // the update's message follows the question
        int passo;     // the previous year's step afterwards
    } vezes[] = {{"Não: nothing opened", mbNo, false, 0},
                 {"Sim: brought up to date, then imported", mbYes, true, 6},
                 {"Sim again: up to date already", mbYes, false, 6}};
    for (const auto &v : vezes) {
        SCOPED_TRACE(v.nome);
        scripted.clear();
        scripted.answer(v.resposta);
        orb::cadastros::TCadastroAgentes agentes(&modulos->dm->Conexao, nullptr);
        const int importados = agentes.Importa();
        ASSERT_FALSE(scripted.messages().empty());
        EXPECT_EQ(scripted.messages().front().text, pergunta);
        const bool atualizou = scripted.messages().size() > 1
                               && scripted.messages()[1].caption == QStringLiteral("Atualização da Base de Dados");
        EXPECT_EQ(atualizou, v.atualiza) << scripted.texts().join(u'\n').toStdString();
        if (atualizou) {
            EXPECT_TRUE(scripted.messages()[1].text.startsWith(
                QStringLiteral("A Base de Dados NUVE2024.FDB foi atualizada para as definições desta versão do sistema "
                               "(passo 0 para o passo 6).")))
                << scripted.messages()[1].text.toStdString();
        }
        if (v.resposta == mbNo) {
            EXPECT_EQ(importados, -1);
            EXPECT_EQ(scripted.messages().size(), 1u) << scripted.texts().join(u'\n').toStdString();
        } else {
            EXPECT_GE(importados, 0) << scripted.texts().join(u'\n').toStdString();
        }
        modulos->dm->ConexaoAnt.disconnect();
        Connection c(anterior);
        c.connect();
        EXPECT_EQ(orb::definicoes::PassoDoBanco(c), v.passo);
        c.disconnect();
    }
    EXPECT_FALSE(TerminoSolicitado());
    modulos.reset();
    EXPECT_EQ(diferencas(objetos(anterior), objetos(atual)).toStdString(), "");
    // Logged in the year's database as the database tool logs it: of no client.
    const QStringList clientes = clientesDoLog(s_antigo->ano());
    EXPECT_FALSE(clientes.isEmpty());
    for (const QString &c : clientes)
        EXPECT_EQ(c, QStringLiteral("|-1"));
}

// A client that does not exist, handed over on databases of the old
// definitions: the start ends saying so before anything is written, the
// databases as they were and nothing logged. Started for the client, one
// message tells both updates and one row of the log holds them, of no
// client. An update that ran is told even when the start then ends: the
// chart database held by another update, the year's update is told and
// logged before the refusal.
TEST_F(BaseAntiga, AClientThatDoesNotExistEndsTheStartBeforeTheUpdate)
{
    QTemporaryDir outra;
    orb::dbtool::Layout lay{outra.path() + QStringLiteral("/NUVE_8"), 2025};
    auto cria = [&] {
        auto ano = orb::dbtool::createDatabase(
            lay.yearDatabase(2025), orb::dbtool::schemaScripts(kDefinicoesAntigas, QStringLiteral("nuve")), true);
        ano->execute(QStringLiteral("INSERT INTO CADCLI (DB, CLNT1, MEXER, EST, CGC, PCASP) VALUES (1, 'PREFEITURA', "
                                    "'2025', 'QZ', '12.345.678/0001-95', 'S')"));
        ano->disconnect();
        orb::dbtool::createDatabase(lay.chartDatabase(),
                                    orb::dbtool::schemaScripts(kDefinicoesAntigas, QStringLiteral("pcasp")), true)
            ->disconnect();
    };
    cria();
    ASSERT_TRUE(ambiente->escreveIni(ini(lay.root)));
    const orb::db::ConnectParams ano = s_antigo->banco(lay.yearDatabase(2025));
    const orb::db::ConnectParams plano = s_antigo->banco(lay.chartDatabase());
    const QStringList antesAno = objetos(ano), antesPlano = objetos(plano);

    qputenv("ORBQZ_DB", "99");
    EXPECT_FALSE(abreEFecha());
    EXPECT_TRUE(TerminoSolicitado());
    EXPECT_EQ(scripted.texts(),
              QStringList{QStringLiteral("O cliente 99 informado na variável ORBQZ_DB não existe na Base de "
                                         "Dados (tabela CADCLI). O Sistema será finalizado.")});
    EXPECT_EQ(diferencas(objetos(ano), antesAno).toStdString(), "");
    EXPECT_EQ(diferencas(objetos(plano), antesPlano).toStdString(), "");

    CancelaTermino();
    qputenv("ORBQZ_DB", "1");
    ASSERT_TRUE(abreEFecha()) << scripted.texts().join(u'\n').toStdString();
    ASSERT_EQ(scripted.messages().size(), 1u) << scripted.texts().join(u'\n').toStdString();
    for (const char *arquivo : {"NUVE2025.FDB", "ORB_PCASP.FDB"})
        EXPECT_TRUE(scripted.last().text.contains(
            QStringLiteral("A Base de Dados %1 foi atualizada").arg(QLatin1String(arquivo))))
            << scripted.last().text.toStdString();
    EXPECT_EQ(clientesDoLog(ano), QStringList{QStringLiteral("|-1")});
    ASSERT_EQ(linhasDoLog(ano).size(), 1);
    EXPECT_TRUE(linhasDoLog(ano)[0].contains(QStringLiteral("A Base de Dados ORB_PCASP.FDB foi atualizada")));

    // Again from the old definitions, the chart database held by another update.
    cria();
    bool abriu = true;
    const auto r = orb::definicoes::AtualizaBanco(
        plano, orb::definicoes::Definicoes::doPrograma(QStringLiteral("pcasp")), [&] { abriu = abreEFecha(); });
    EXPECT_EQ(r.situacao, orb::definicoes::Situacao::Atualizado);
    EXPECT_FALSE(abriu);
    ASSERT_EQ(scripted.messages().size(), 2u) << scripted.texts().join(u'\n').toStdString();
    EXPECT_TRUE(scripted.messages()[0].text.startsWith(QStringLiteral("A Base de Dados NUVE2025.FDB foi atualizada")))
        << scripted.messages()[0].text.toStdString();
    EXPECT_TRUE(
        scripted.messages()[1].text.startsWith(QStringLiteral("A Base de Dados ORB_PCASP.FDB está sendo atualizada por "
                                                              "outro usuário")))
        << scripted.messages()[1].text.toStdString();
    ASSERT_EQ(linhasDoLog(ano).size(), 1);
    EXPECT_TRUE(linhasDoLog(ano)[0].startsWith(QStringLiteral("A Base de Dados NUVE2025.FDB foi atualizada")));
    EXPECT_EQ(clientesDoLog(ano), QStringList{QStringLiteral("|-1")});
}

namespace {

// The child's side of a killed update: brings the year's database named in
// the environment up to date and is killed (SIGKILL) at the point named,
// at once or some milliseconds after it (inside the commit that follows).
// Does nothing unless started by mataAtualizacao.
void atualizacaoMorta()
{
    const QString alvo = qEnvironmentVariable("ORB_TESTE_PONTO");
    if (alvo.isEmpty())
        return;
    const int atraso = qEnvironmentVariableIntValue("ORB_TESTE_ATRASO");
    // The point's time of passing (a second commit, ...); the first unless set.
    const int vez = std::max(1, qEnvironmentVariableIntValue("ORB_TESTE_VEZ"));
    orb::db::ConnectParams p;
    p.database = qEnvironmentVariable("ORB_TESTE_BANCO");
    auto passou = std::make_shared<int>(0);
    orb::definicoes::teste::PontosAtualizacao([alvo, atraso, p, vez, passou](const QString &ponto) {
        if (ponto != alvo || ++*passou < vez)
            return;
        if (atraso == 0)
            ::raise(SIGKILL);
        std::thread([atraso, p] {
            if (atraso > 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(atraso));
                ::raise(SIGKILL);
            }
            // Killed once the commit has made a new table's pages, before it ends.
            Connection outra(p);
            outra.connect();
            for (;;)
                if (outra
                        .scalar(QStringLiteral("SELECT COUNT(*) FROM RDB$PAGES P WHERE NOT EXISTS (SELECT 1 FROM "
                                               "RDB$RELATIONS R WHERE R.RDB$RELATION_ID = P.RDB$RELATION_ID)"))
                        .toInt64()
                    > 0)
                    ::raise(SIGKILL);
        }).detach();
    });
    orb::definicoes::AtualizaBanco(p, orb::definicoes::Definicoes::doPrograma(QStringLiteral("nuve")));
}

// True when the child was killed (it reached the point).
int s_filhos = 0;

bool mataAtualizacao(const QString &banco, const QString &ponto, int atraso, int vez = 1)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child's engine keeps its lock table apart: killed inside a commit,
    // it may die holding that table's mutex, which would then hang this
    // process's next attachment (a second program on the machine, not the
    // reopening this test is about). The child works alone on its copy.
    static QTemporaryDir travas;
    const QString trava = travas.path() + QStringLiteral("/") + QString::number(++s_filhos);
    QDir().mkpath(trava);
    env.insert(QStringLiteral("FIREBIRD_LOCK"), trava);
    env.insert(QStringLiteral("ORB_TESTE_PONTO"), ponto);
    env.insert(QStringLiteral("ORB_TESTE_VEZ"), QString::number(vez));
    env.insert(QStringLiteral("ORB_TESTE_ATRASO"), QString::number(atraso));
    env.insert(QStringLiteral("ORB_TESTE_BANCO"), banco);
    p.setProcessEnvironment(env);
    p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=AtualizacaoMorta.DISABLED_Filho"),
                                                      QStringLiteral("--gtest_also_run_disabled_tests")});
    if (!p.waitForFinished(120000))
        return false;
    return p.exitStatus() == QProcess::CrashExit;
}

// The kind of a point: its words but the objects' names.
QString especie(const QString &ponto)
{
    static const QRegularExpression nome(QStringLiteral("\\b[A-Z][A-Z0-9_$]+\\b,?"));
    return QString(ponto).remove(nome).simplified();
}

} // namespace

TEST(AtualizacaoMorta, DISABLED_Filho) { atualizacaoMorta(); }

// A program killed (SIGKILL, as kill -9 or a power cut stop it) at any point
// of the first opening's update of a year's database of the old
// definitions: after each kind of statement, before and after each commit,
// and some milliseconds into each commit, where the engine was creating the
// new tables. The next start of the program completes the update: the
// database holds the objects of a current one and the rows it held.
TEST_F(BaseAntiga, AnUpdateKilledAtAnyPointIsCompletedByTheNextOpening)
{
    Municipio antigo(QStringLiteral(ORB_SOURCE_DIR "/tests/data/definitions-c494754"));
    const QMap<QString, qint64> linhasAntes = contagens(antigo.ano());
    // A copy of the old databases for each case.
    auto copia = [&](const QString &raiz) {
        for (const QString &arquivo : antigo.lay.databases()) {
            const QString destino = raiz + arquivo.mid(antigo.lay.root.size());
            QDir().mkpath(QFileInfo(destino).absolutePath());
            EXPECT_TRUE(QFile::copy(arquivo, destino)) << destino.toStdString();
        }
        return orb::dbtool::Layout{raiz, 2025};
    };
    // The update's points, in order, from an update run here on a copy.
    QStringList pontos;
    {
        QTemporaryDir d;
        const orb::dbtool::Layout lay = copia(d.path() + QStringLiteral("/NUVE_8"));
        orb::definicoes::teste::PontosAtualizacao([&](const QString &p) { pontos << p; });
        orb::definicoes::AtualizaBanco(antigo.banco(lay.yearDatabase(2025)),
                                       orb::definicoes::Definicoes::doPrograma(QStringLiteral("nuve")));
        orb::definicoes::teste::PontosAtualizacao({});
    }
    struct Caso {
        QString ponto;
        int atraso;
    };
    QList<Caso> casos;
    QSet<QString> especies;
    for (const QString &p : pontos) {
        if (!especies.contains(especie(p)))
            casos << Caso{p, 0};
        especies.insert(especie(p));
    }
    // Killed as the commit makes the new tables, as the reported kill was.
    casos << Caso{QStringLiteral("gravação da atualização"), -1};
    for (const int atraso : {1, 5, 20, 60, 150})
        for (const QString &p :
             {QStringLiteral("criação da tabela VIDUDE_DEFINICOES"), QStringLiteral("gravação da atualização")})
            casos << Caso{p, atraso};
    ASSERT_GT(casos.size(), 12);
    const QStringList atuais = objetos(s_atual->ano());
    int mortos = 0, restos = 0;
    for (const Caso &c : casos) {
        SCOPED_TRACE(QStringLiteral("%1 +%2 ms").arg(c.ponto).arg(c.atraso).toStdString());
        QTemporaryDir d;
        const orb::dbtool::Layout lay = copia(d.path() + QStringLiteral("/NUVE_8"));
        mortos += mataAtualizacao(lay.yearDatabase(2025), c.ponto, c.atraso);
        ASSERT_TRUE(ambiente->escreveIni(ini(lay.root)));
        CancelaTermino();
        ASSERT_TRUE(abreEFecha()) << scripted.texts().join(u'\n').toStdString();
        ASSERT_FALSE(scripted.messages().empty());
        restos += scripted.last().details.contains(QStringLiteral("que uma atualização interrompida começou a criar"));
        const orb::db::ConnectParams ano = antigo.banco(lay.yearDatabase(2025));
        EXPECT_EQ(diferencas(objetos(ano), atuais).toStdString(), "");
        const QMap<QString, qint64> depois = contagens(ano);
        for (auto it = linhasAntes.begin(); it != linhasAntes.end(); ++it)
            EXPECT_EQ(depois.value(it.key()), it.value()) << it.key().toStdString();
        Connection conexao(ano);
        conexao.connect();
        EXPECT_EQ(orb::definicoes::PassoDoBanco(conexao), 6);
        conexao.disconnect();
    }
    EXPECT_GT(mortos, casos.size() / 2) << "most kills land inside the update";
    // Where a kill lands depends on the machine's load: a loaded one may
    // land none inside a table's creation, which is said, not failed.
    if (restos == 0)
        std::fprintf(stderr, "no kill landed in a commit that was creating a table\n");
}

// The definitions of an earlier version that lacked one of the journal's
// indexes: the demo is made from them, the program brings the databases up
// to date, and March comes out as a current database's, byte for byte. The
// database tool, on a copy made before, does the same update and writes the
// same row of the session log.
TEST_F(BaseAntiga, ADatabaseOfDefinitionsWithoutAJournalIndexIsBroughtUpToDateToo)
{
    Municipio m(QStringLiteral(ORB_SOURCE_DIR "/tests/data/definitions-c494754"));
    QTemporaryDir copia;
    const orb::dbtool::Layout lay{copia.path() + QStringLiteral("/NUVE_8"), 2025};
    for (const QString &arquivo : m.lay.databases()) {
        const QString destino = lay.root + arquivo.mid(m.lay.root.size());
        QDir().mkpath(QFileInfo(destino).absolutePath());
        ASSERT_TRUE(QFile::copy(arquivo, destino)) << destino.toStdString();
    }
    ASSERT_TRUE(ambiente->escreveIni(ini(m.lay.root)));
    ASSERT_TRUE(abreEFecha()) << scripted.texts().join(u'\n').toStdString();
    ASSERT_EQ(scripted.messages().size(), 1u) << scripted.texts().join(u'\n').toStdString();
    EXPECT_TRUE(scripted.last().details.contains(QStringLiteral("- índice IX_CONDIA_ORB_FORN criado")))
        << scripted.last().details.toStdString();
    EXPECT_EQ(diferencas(objetos(m.ano()), objetos(s_atual->ano())).toStdString(), "");

    QTemporaryDir a, b;
    const QMap<QString, QByteArray> antigos = arquivosDeMarco(m, a.path());
    const QMap<QString, QByteArray> atuais = arquivosDeMarco(*s_atual, b.path());
    ASSERT_EQ(antigos.keys(), atuais.keys());
    for (const QString &k : atuais.keys())
        EXPECT_TRUE(antigos[k] == atuais[k]) << k.toStdString() << " differs";

    QProcess ferramenta;
    ferramenta.setProcessChannelMode(QProcess::MergedChannels);
    ferramenta.start(QCoreApplication::applicationDirPath() + QStringLiteral("/orb-make-databases"),
                     {QStringLiteral("--upgrade"), QStringLiteral("--out"), lay.root, QStringLiteral("--year"),
                      QStringLiteral("2025")});
    ASSERT_TRUE(ferramenta.waitForFinished(120000));
    ASSERT_EQ(ferramenta.exitCode(), 0) << ferramenta.readAll().toStdString();
    const QStringList doPrograma = linhasDoLog(m.ano());
    const QStringList daFerramenta = linhasDoLog(m.banco(lay.yearDatabase(2025)));
    ASSERT_EQ(doPrograma.size(), 1);
    ASSERT_EQ(daFerramenta.size(), 2) << daFerramenta.join(u'\n').toStdString();
    EXPECT_EQ(daFerramenta[0].toStdString(), doPrograma[0].toStdString());
    EXPECT_TRUE(daFerramenta[1].startsWith(QStringLiteral("A Base de Dados NUVE2024.FDB foi atualizada")))
        << daFerramenta[1].toStdString();
    // Both write the update as the database's, of no client.
    EXPECT_EQ(clientesDoLog(m.ano()), QStringList{QStringLiteral("|-1")});
    EXPECT_EQ(clientesDoLog(m.banco(lay.yearDatabase(2025))),
              (QStringList{QStringLiteral("|-1"), QStringLiteral("|-1")}));
}

// Embedded, a second program finds the databases held by another program's
// engine (the first bringing them up to date, say): it is told, as the
// server mode tells it, that the database is in use by another program, not
// the engine's lock text, and ends without using it.
TEST_F(BaseAntiga, EmbeddedASecondProgramIsToldTheDatabaseIsInUseByAnother)
{
    const QString ano = s_atual->lay.yearDatabase(2025);
    ASSERT_TRUE(ambiente->escreveIni(ini(s_atual->lay.root)));
    QProcess outro; // another program with its own engine, holding the file
    outro.start(QStringLiteral("isql-fb"), {QStringLiteral("-user"), QStringLiteral("SYSDBA"), ano});
    if (!outro.waitForStarted(10000))
        GTEST_SKIP() << "isql-fb is not installed";
    bool aberto = false;
    for (int i = 0; i < 300 && !aberto; ++i) {
        for (const QFileInfo &fd : QDir(QStringLiteral("/proc/%1/fd").arg(outro.processId()))
                                       .entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot))
            aberto = aberto || fd.symLinkTarget() == QFileInfo(ano).canonicalFilePath();
        if (!aberto)
            QThread::msleep(20);
    }
    ASSERT_TRUE(aberto) << "the other program never opened the database";
    const bool abriu = abreEFecha();
    outro.write("QUIT;\n");
    outro.closeWriteChannel();
    if (!outro.waitForFinished(10000))
        outro.kill();
    outro.waitForFinished();
    EXPECT_FALSE(abriu);
    EXPECT_TRUE(TerminoSolicitado());
    ASSERT_EQ(scripted.messages().size(), 1u) << scripted.texts().join(u'\n').toStdString();
    const QString t = scripted.last().text;
    EXPECT_TRUE(t.startsWith(QStringLiteral("A Base de Dados do sistema está em uso por outro programa neste momento "
                                            "(sendo atualizada por ele, por exemplo) !!! O Sistema será finalizado.")))
        << t.toStdString();
    for (const char *motor : {"lock", "engine instance", "I/O error"})
        EXPECT_FALSE(t.contains(QLatin1String(motor))) << motor << ": " << t.toStdString();

    // The other gone, the program opens the database saying nothing.
    CancelaTermino();
    EXPECT_TRUE(abreEFecha()) << scripted.texts().join(u'\n').toStdString();
    EXPECT_TRUE(scripted.messages().empty()) << scripted.texts().join(u'\n').toStdString();
}

// The database tool makes a demo of three clients from the definitions of
// each earlier version. Their key of the goals' targets (UNQ1_META_ODS over
// METAODS alone) holds a target once in a database: a later client's
// targets that an earlier one holds are left out, and the tool says so once.
// The program's first opening brings the databases up to date, and each
// client's March comes out as a current demo's, byte for byte.
TEST(BaseAntigaDaFerramenta, ThreeClientsOfEachEarlierDefinitionsExportAsACurrentDemo)
{
    using orb::test::clientes::Instalacao;
    using orb::test::clientes::Programa;
    const int clientes = 3, linhas = 150;
    const QString aviso = QStringLiteral("these definitions hold each METAODS of META_ODS (key UNQ1_META_ODS) once in "
                                         "a database, not once per client: rows left out");
    const Instalacao atual(QStringLiteral(ORB_DB_DIR), 2025, clientes, linhas);
    ASSERT_EQ(atual.codigoFerramenta, 0) << atual.saidaFerramenta.toStdString();
    EXPECT_FALSE(atual.saidaFerramenta.contains(QStringLiteral("left out"))) << atual.saidaFerramenta.toStdString();
    std::map<int, std::map<QString, QByteArray>> esperados;
    for (int k = 1; k <= clientes; ++k) {
        Programa p(atual, k);
        ASSERT_TRUE(p.iniciado) << p.dialogos.texts().join(u'\n').toStdString();
        esperados[k] = p.exporta();
        ASSERT_EQ(p.fim, FimExecucao::Sucesso) << k << ": " << p.dialogos.texts().join(u'\n').toStdString();
        ASSERT_EQ(esperados[k].size(), ExecucaoExportacao::ArquivosDoMes().size());
    }
    // Client k has two targets for each of 2 + k goals, the same numbers for
    // every client: client 2 finds 6 of its 8 written by client 1, client 3
    // 8 of its 10 by clients 1 and 2.
    for (const char *versao : {"c494754", "68b25d0", "7b3c41b"}) {
        SCOPED_TRACE(versao);
        const Instalacao antiga(QStringLiteral(ORB_SOURCE_DIR "/tests/data/definitions-") + QLatin1String(versao), 2025,
                                clientes, linhas);
        ASSERT_EQ(antiga.codigoFerramenta, 0) << antiga.saidaFerramenta.toStdString();
        EXPECT_EQ(antiga.saidaFerramenta.count(QStringLiteral("left out")), 1) << antiga.saidaFerramenta.toStdString();
        EXPECT_TRUE(antiga.saidaFerramenta.contains(aviso + QStringLiteral(", 6 of client 2, 8 of client 3\n")))
            << antiga.saidaFerramenta.toStdString();
        for (int k = 1; k <= clientes; ++k) {
            Programa p(antiga, k);
            ASSERT_TRUE(p.iniciado) << p.dialogos.texts().join(u'\n').toStdString();
            if (k == 1) {
                EXPECT_TRUE(p.dialogos.texts().join(u'\n').contains(QStringLiteral(
                    "A Base de Dados NUVE2025.FDB foi atualizada para as definições desta versão do sistema")))
                    << p.dialogos.texts().join(u'\n').toStdString();
            }
            const std::map<QString, QByteArray> arquivos = p.exporta();
            ASSERT_EQ(p.fim, FimExecucao::Sucesso) << k << ": " << p.dialogos.texts().join(u'\n').toStdString();
            ASSERT_EQ(arquivos.size(), esperados[k].size()) << k;
            for (const auto &[nome, bytes] : esperados[k])
                EXPECT_TRUE(arquivos.at(nome) == bytes) << "client " << k << ": " << nome.toStdString() << " differs";
        }
    }
}

namespace {

int marcasDeAviso(const orb::db::ConnectParams &p)
{
    Connection c(p);
    c.connect();
    const int n = int(c.scalar(QStringLiteral("SELECT COUNT(*) FROM VIDUDE_DEFINICOES WHERE PASSO < 0")).toInt64());
    c.disconnect();
    return n;
}

} // namespace

// A database of step 2, its update killed right after its last commit (the
// one that records the steps): the update is logged already, with every
// applied step accounted for under what was done, and the next start-up
// tells it, as an earlier opening's, without logging it twice; the start-up
// after says nothing.
TEST_F(BaseAntiga, AnUpdateKilledRightAfterItsCommitIsToldAndLoggedByTheNextOpening)
{
    Municipio m(QStringLiteral(ORB_SOURCE_DIR "/tests/data/definitions-67746bd"));
    const int passo = orb::definicoes::Definicoes::doPrograma(QStringLiteral("nuve")).versao();
    // The structure's commit records no step of a step-2 database; the
    // rows' commit, the second, records them all.
    ASSERT_TRUE(mataAtualizacao(m.lay.yearDatabase(2025), QStringLiteral("atualização gravada"), 0, 2));
    const QString primeira = QStringLiteral("A Base de Dados NUVE2025.FDB foi atualizada para as definições desta "
                                            "versão do sistema (passo 2 para o passo %1).")
                                 .arg(passo);
    {
        Connection c(m.ano());
        c.connect();
        EXPECT_EQ(orb::definicoes::PassoDoBanco(c), passo);
        c.disconnect();
    }
    const QStringList log = linhasDoLog(m.ano());
    ASSERT_EQ(log.size(), 1) << "logged with the commit";
    EXPECT_TRUE(log[0].startsWith(primeira)) << log[0].toStdString();
    QStringList passos;
    for (int n = 3; n < passo; ++n)
        passos << QString::number(n);
    for (const QString &feito :
         {QStringLiteral("Passos aplicados:\n3. "),
          QStringLiteral("O que foi feito:\n- passos ") + passos.join(QStringLiteral(", ")) + QStringLiteral(" e ")
              + QString::number(passo) + QStringLiteral(": o que a base não tinha das definições foi criado"),
          // Step 3's rows: none was staged, and it says so.
          QStringLiteral("- nenhum registro preparado pelas exportações estava sem cliente")})
        EXPECT_TRUE(log[0].contains(feito)) << feito.toStdString() << "\n" << log[0].toStdString();
    EXPECT_EQ(marcasDeAviso(m.ano()), 1) << "not yet told";

    ASSERT_TRUE(ambiente->escreveIni(ini(m.lay.root)));
    ASSERT_TRUE(abreEFecha()) << scripted.texts().join(u'\n').toStdString();
    ASSERT_EQ(scripted.messages().size(), 1u) << scripted.texts().join(u'\n').toStdString();
    EXPECT_EQ(scripted.last().caption, QStringLiteral("Atualização da Base de Dados"));
    EXPECT_TRUE(scripted.last().text.startsWith(
        QStringLiteral(
            "Esta atualização foi feita numa abertura anterior do sistema, que terminou antes de avisá-la.\r")
        + primeira))
        << scripted.last().text.toStdString();
    EXPECT_TRUE(scripted.last().details.contains(QString(log[0]).replace(u'\n', u'\r')));
    EXPECT_EQ(linhasDoLog(m.ano()), log) << "not logged twice";
    EXPECT_EQ(marcasDeAviso(m.ano()), 0);

    ASSERT_TRUE(abreEFecha()) << scripted.texts().join(u'\n').toStdString();
    EXPECT_TRUE(scripted.messages().empty()) << scripted.texts().join(u'\n').toStdString();
}
