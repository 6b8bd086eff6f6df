// Several clients in one database: the program started for one client (its
// modules made and registered as the start-up makes them) exports, stages
// and prints that client's rows alone. Each client's results on a database
// that also holds the other equal those on a database holding it alone.

#include "export/DemoFixture.h"

#include "app/Inicio.h"
#include "core/Aplicacao.h"
#include "core/BaseDados.h"
#include "core/Caminhos.h"
#include "core/ScriptedDialogs.h"
#include "core/uAppException.h"
#include "export/ExecucaoExportacao.h"
#include "export/RelatoriosExportacao.h"
#include "export/forms/FrmGeraArquivoXML.h"
#include "export/layouts/common/ModuloAnual.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <map>
#include <tuple>
#include <gtest/gtest.h>

using namespace orb;
using orb::exporta::ContextoExportacao;
using orb::exporta::EscolhasExportacao;
using orb::exporta::ExecucaoExportacao;
using orb::exporta::FimExecucao;

namespace {

// A local installation whose year's database holds the demo's clients.
struct Instalacao {
    Instalacao(int ano, const std::vector<int> &clientes, int linhas = 150)
    {
        raiz = dir.path() + QStringLiteral("/NUVE/");
        programa = dir.path() + QStringLiteral("/prog/");
        QDir().mkpath(programa);
        QFile ini(programa + QStringLiteral("NUVE.INI"));
        if (ini.open(QIODevice::WriteOnly))
            ini.write(QStringLiteral("[NUVE]\r\nAno=%1\r\nCaminho_Base_Dados=%2\r\nSO_Servidor=LINUX\r\n")
                          .arg(ano)
                          .arg(raiz)
                          .toUtf8());
        ini.close();
        const dbtool::Layout lay{raiz, ano};
        const QString ddl = QStringLiteral(ORB_DB_DIR);
        auto atual = dbtool::createDatabase(lay.yearDatabase(ano), dbtool::schemaScripts(ddl, QStringLiteral("nuve")), true);
        auto anterior =
            dbtool::createDatabase(lay.yearDatabase(ano - 1), dbtool::schemaScripts(ddl, QStringLiteral("nuve")), true);
        auto plano = dbtool::createDatabase(lay.chartDatabase(), dbtool::schemaScripts(ddl, QStringLiteral("pcasp")), true);
        for (size_t i = 0; i < clientes.size(); ++i) {
            demo::DemoOptions o;
            o.year = ano;
            o.linesPerMonth = linhas;
            o.client = clientes[i];
            o.sharedDatabases = i == 0;
            o.courtTablesFolder = lay.tablesFolder();
            demo::generateDemo(*atual, anterior.get(), *plano, o);
        }
        anoBase = ano;
    }
    QString banco() const { return raiz + QStringLiteral("ARQ%1/NUVE%1.FDB").arg(anoBase); }

    QTemporaryDir dir;
    QString raiz, programa;
    int anoBase = 0;
};

// The program started on an installation for a client, as the family's main
// module starts it; its modules live until the object goes.
class Programa {
public:
    Programa(const Instalacao &inst, int cliente)
    {
        AmbientePrograma a;
        a.pastaPrograma = inst.programa;
        a.arquivoPrograma = QStringLiteral("orbqz");
        a.variavel = [](const QString &) { return QString(); };
        m_ambiente = std::make_unique<AmbienteEscopo>(a);
        m_escopo = std::make_unique<ScopedDialogs>(dialogos);
        CancelaTermino();
        qputenv("ORBQZ_DB", QByteArray::number(cliente));
        m_modulos = std::make_unique<ModulosGlobais>();
        iniciado = CriaModulos(*m_modulos, {QStringLiteral("orbqz"), QString(), QStringLiteral("123"),
                                            QStringLiteral("Fulano de Tal")});
    }
    ~Programa()
    {
        m_modulos.reset();
        CancelaTermino();
        qunsetenv("ORBQZ_DB");
    }

    // March (or the month asked) through the run routine as the export form
    // calls it; the three files by name, empty when the run did not succeed.
    std::map<QString, QByteArray> exporta(int mes = 3)
    {
        std::map<QString, QByteArray> arquivos;
        const QString pasta = m_saida.path() + QStringLiteral("/saida/");
        QDir().mkpath(pasta);
        ExecucaoExportacao x(ContextoExportacao::Global());
        x.ArquivoParametros = m_saida.filePath(QStringLiteral("ORBQZPARAM.ini"));
        EscolhasExportacao e = exporta::test::EscolhasDemo(pasta, mes);
        e.nomeEntidade = dm->Cadcli->CLNT1();
        fim = x.Executa(e);
        if (fim != FimExecucao::Sucesso)
            return arquivos;
        for (const QString &nome : ExecucaoExportacao::ArquivosDoMes()) {
            QFile f(ExecucaoExportacao::PastaDoMes(pasta, mes) + nome);
            arquivos[nome] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }
        return arquivos;
    }

    ScriptedDialogs dialogos;
    bool iniciado = false;
    FimExecucao fim = FimExecucao::Falha;

private:
    std::unique_ptr<AmbienteEscopo> m_ambiente;
    std::unique_ptr<ScopedDialogs> m_escopo;
    std::unique_ptr<ModulosGlobais> m_modulos;
    QTemporaryDir m_saida;
};

// A staging table's rows of a client, without the client column, sorted.
QStringList estagio(const QString &banco, const QString &tabela, const QString &colunas, int cliente)
{
    db::ConnectParams p;
    p.database = banco;
    db::Connection c(p);
    c.connect();
    QStringList linhas;
    const QString onde = cliente < 0 ? QString() : QStringLiteral(" WHERE DB = %1").arg(cliente);
    for (const auto &l : c.query(QStringLiteral("SELECT %1 FROM %2%3").arg(colunas, tabela, onde)).rows) {
        QStringList campos;
        for (const Value &v : l)
            campos << v.toString();
        linhas << campos.join(u'|');
    }
    linhas.sort();
    return linhas;
}

const QString kFornecedores = QStringLiteral("EMPRESA, CPFCNPJ, REF, NOME, ENDERECO, NUMERO, BAIRRO, CEP, FONE, TIPO, UF, CIDADE");
const QString kConciliacao = QStringLiteral("EMPRESA, REF, BANCO, AGENCIA, CONTA, TIPOCONTA, TIPOCONCILIA, DESCRICAO, DATAFATO, "
                                            "CHEQUE, DOC, VALOR, SALDO, SALDOBAN, SALDOCON");

// (fiscal year, month): January sends the whole registers, March the new items.
class ClientesDoAno : public ::testing::TestWithParam<std::tuple<int, int>> {};

} // namespace

// The month of each client, on the database of both, is the month of the
// database that holds that client alone; the staging then holds each
// client's rows once, the rows of its own run.
TEST_P(ClientesDoAno, EachClientsMonthIsTheMonthOfItsOwnDatabase)
{
    const auto [ano, mes] = GetParam();
    Instalacao dois(ano, {1, 2});
    std::map<std::pair<int, QString>, QStringList> estagiados; // each client's staging alone
    for (int cliente : {1, 2}) {
        SCOPED_TRACE(cliente);
        Instalacao so(ano, {cliente});
        std::map<QString, QByteArray> esperado, obtido;
        {
            Programa p(so, cliente);
            ASSERT_TRUE(p.iniciado) << p.dialogos.texts().join(u'\n').toStdString();
            esperado = p.exporta(mes);
            ASSERT_EQ(p.fim, FimExecucao::Sucesso) << p.dialogos.texts().join(u'\n').toStdString();
        }
        {
            Programa p(dois, cliente);
            ASSERT_TRUE(p.iniciado) << p.dialogos.texts().join(u'\n').toStdString();
            obtido = p.exporta(mes);
            ASSERT_EQ(p.fim, FimExecucao::Sucesso) << p.dialogos.texts().join(u'\n').toStdString();
        }
        ASSERT_EQ(obtido.size(), 3u);
        for (const auto &[nome, bytes] : esperado) {
            SCOPED_TRACE(nome.toStdString());
            EXPECT_FALSE(bytes.isEmpty());
            const auto diferenca =
                std::mismatch(bytes.begin(), bytes.end(), obtido[nome].begin(), obtido[nome].end()).first - bytes.begin();
            EXPECT_TRUE(obtido[nome] == bytes) << "first difference at byte " << diferenca << ": "
                                               << bytes.mid(std::max<qsizetype>(0, diferenca - 80), 200).toStdString();
        }
        for (const QString &tabela : {QStringLiteral("VIDUDE_FORNECEDOR"), QStringLiteral("VIDUDE_CONCILIA")})
            estagiados[{cliente, tabela}] =
                estagio(so.banco(), tabela, tabela == u"VIDUDE_FORNECEDOR" ? kFornecedores : kConciliacao, -1);
    }
    // After both runs the staging holds each client's rows once: those of
    // its run on its own database; and no row without a client.
    for (const auto &[chave, linhas] : estagiados) {
        SCOPED_TRACE(chave.second.toStdString() + " " + std::to_string(chave.first));
        EXPECT_FALSE(linhas.isEmpty());
        EXPECT_EQ(estagio(dois.banco(), chave.second, chave.second == u"VIDUDE_FORNECEDOR" ? kFornecedores : kConciliacao,
                          chave.first),
                  linhas);
        const qsizetype ambos = estagiados[{1, chave.second}].size() + estagiados[{2, chave.second}].size();
        EXPECT_EQ(estagio(dois.banco(), chave.second, QStringLiteral("DB"), -1).size(), ambos);
    }
}

INSTANTIATE_TEST_SUITE_P(Anos, ClientesDoAno,
                         ::testing::Combine(::testing::Values(2020, 2021, 2022, 2023, 2024, 2025), ::testing::Values(1, 3)));

// The export window of a client, started through the program's wiring:
// the entity typed in brings that client's entity (name, managing unit,
// CPFs) and the reports' heading is that client's, as on a database that
// holds the client alone.
TEST(Clientes, TheExportWindowShowsTheClientsOwnEntityAndHeading)
{
    const int ano = 2025;
    Instalacao dois(ano, {1, 2}, 20);
    const auto janela = [](const Instalacao &inst, int cliente) {
        Programa p(inst, cliente);
        EXPECT_TRUE(p.iniciado) << p.dialogos.texts().join(u'\n').toStdString();
        ScopedDialogs escopo(p.dialogos);
        exporta::TfrmGeraArquivoXML f(ContextoExportacao::Global());
        f.show();
        f.edEmpresa->setText(QStringLiteral("1"));
        emit f.edEmpresa->editingFinished();
        const ContextoExportacao ctx = ContextoExportacao::Global();
        const exporta::CabecalhoCliente c = exporta::CabecalhoDoCliente(*ctx.conexao, ctx.exercicio, ctx.cliente);
        return QStringList{f.lblNome->text(), f.edUnidade->text(), f.edContador->text(), f.edGestor->text(),
                           c.nome,           c.endereco,         c.cnpj};
    };
    const QStringList primeiro = janela(dois, 1), segundo = janela(dois, 2);
    Instalacao so(ano, {2}, 20);
    EXPECT_EQ(segundo, janela(so, 2));
    ASSERT_FALSE(segundo.value(0).isEmpty());
    // The two clients' entities and headings differ, so the window shows whose it is.
    EXPECT_NE(primeiro.value(0), segundo.value(0));
    EXPECT_NE(primeiro.value(4), segundo.value(4));
}
