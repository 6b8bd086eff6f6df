// Several clients in one database: the program started for one client (its
// modules made and registered as the start-up makes them) exports, stages
// and prints that client's rows alone. Each client's results on a database
// that also holds the other equal those on a database holding it alone.

#include "export/DemoFixture.h"

#include "app/Inicio.h"
#include "core/Aplicacao.h"
#include "core/BaseDados.h"
#include "core/Formularios.h"
#include "core/Caminhos.h"
#include "core/ScriptedDialogs.h"
#include "core/uAppException.h"
#include "export/ExecucaoExportacao.h"
#include "export/RelatoriosExportacao.h"
#include "export/forms/FrmGeraArquivoXML.h"
#include "export/layouts/common/ModuloAnual.h"
#include "platform/report/ReportEngine.h"
#include "reports/ModuloAnexo.h"
#include "components/TEvDBDateEdit.h"
#include "registers/forms/UAgPolitico.h"
#include "reports/forms/UAnexosORB.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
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

namespace {

// The annexes a user prints from the two annex lists, month and entity
// chosen in the list window, each parameter window answered by its print
// button; every page's texts of each print, by entry.
class Anexos {
public:
    Anexos()
    {
        TModuloAnexo::Visualizador = [this](orb::report::Report &r) {
            if (r.onPreviewFormCreate)
                r.onPreviewFormCreate();
            const orb::report::Document doc = orb::report::layoutReport(r);
            for (int i = 0; i < doc.pageCount(); ++i)
                for (const QString &t : doc.pageTexts(i))
                    if (!t.startsWith(QStringLiteral("Impresso em "))) // the one text a reprint changes
                        m_paginas << t;
        };
    }
    ~Anexos() { TModuloAnexo::Visualizador = {}; }

    // The entry of the list, for the month and the entity's position in
    // the entity box (0: consolidated).
    QStringList imprime(TfrmListaAnexos &lista, const QString &anexo, int mes, int entidade)
    {
        m_paginas.clear();
        lista.CBMES->setCurrentIndex(mes - 1);
        emit lista.CBMES->activated(mes - 1);
        lista.cboEnt->setCurrentIndex(entidade);
        emit lista.cboEnt->activated(entidade);
        int indice = -1;
        for (int i = 0; i < lista.selecao.entradas.size(); ++i)
            if (lista.selecao.entradas[i].anexo == anexo)
                indice = i;
        EXPECT_GE(indice, 0) << anexo.toStdString();
        // The revenue annex's layout question and each parameter window.
        QTimer t;
        QObject::connect(&t, &QTimer::timeout, [] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (!w->isVisible())
                    continue;
                if (auto *m = qobject_cast<QMessageBox *>(w)) {
                    for (QAbstractButton *b : m->buttons())
                        if (b->text() == QStringLiteral("- ORB-QZ (Oficial)"))
                            b->click();
                    continue;
                }
                auto *d = qobject_cast<QDialog *>(w);
                if (!d)
                    continue;
                for (QPushButton *b : d->findChildren<QPushButton *>())
                    if (b->text() == QStringLiteral("&Imprimir") || b->text() == QStringLiteral("&OK")) {
                        b->click();
                        if (d->isVisible())
                            d->reject();
                        return;
                    }
            }
        });
        t.start(20);
        lista.lstMunicipaisClick(indice);
        t.stop();
        return m_paginas;
    }

private:
    QStringList m_paginas;
};

class AnexosDosClientes : public ::testing::Test {};

// The texts equal, the first that differs named.
void MesmasLinhas(const QStringList &obtido, const QStringList &esperado)
{
    EXPECT_EQ(obtido.size(), esperado.size());
    for (qsizetype i = 0; i < std::min(obtido.size(), esperado.size()); ++i)
        if (obtido[i] != esperado[i]) {
            ADD_FAILURE() << "text " << i << ": " << obtido[i].toStdString() << " instead of " << esperado[i].toStdString();
            return;
        }
}

} // namespace

// ANEXO IV, V and VI of the resolution list and Modelo XVII, XXII and XXIII
// of the ordinance list (and the other annexes with rows on the demo: the
// remainders, the single annex, the additional credits and the
// supplementary-credits limit), consolidated and for the prefeitura, print for each
// client of a database of two clients what they print on the database of
// that client alone. The second client's amounts being the first's doubled
// and its names other, any row of the other client changes the texts.
TEST_F(AnexosDosClientes, EachClientsAnnexesAreThoseOfItsOwnDatabase)
{
    struct Entrada {
        TSelecaoAnexos::Lista lista;
        const char *anexo;
    } entradas[] = {
        {TSelecaoAnexos::Lista::Resolucao, "ANEXO IV"},   {TSelecaoAnexos::Lista::Resolucao, "ANEXO V"},
        {TSelecaoAnexos::Lista::Resolucao, "ANEXO VI"},   {TSelecaoAnexos::Lista::Portaria, "Modelo XVII"},
        {TSelecaoAnexos::Lista::Portaria, "Modelo XXII"}, {TSelecaoAnexos::Lista::Portaria, "Modelo XXIII"},
        // The other annexes that print rows of the demo.
        {TSelecaoAnexos::Lista::Resolucao, "ANEXO XI"},   {TSelecaoAnexos::Lista::Resolucao, "ANEXO ÚNICO"},
        {TSelecaoAnexos::Lista::Portaria, "Modelo XXIV"}, {TSelecaoAnexos::Lista::Portaria, "Modelo XXXV"},
    };
    // (client, entry, entity) -> the pages printed.
    using Chave = std::tuple<int, QString, int>;
    const auto imprimeTodos = [&](const Instalacao &inst, int cliente) {
        std::map<Chave, QStringList> r;
        Programa p(inst, cliente);
        EXPECT_TRUE(p.iniciado) << p.dialogos.texts().join(u'\n').toStdString();
        Anexos a;
        for (const Entrada &e : entradas) {
            std::unique_ptr<TfrmListaAnexos> lista;
            if (e.lista == TSelecaoAnexos::Lista::Resolucao)
                lista = std::make_unique<TfrmAnexosORB>();
            else
                lista = std::make_unique<TfrmAnexosORB2024>();
            lista->FormShow();
            for (int entidade : {0, 1})
                r[{cliente, QString::fromUtf8(e.anexo), entidade}] =
                    a.imprime(*lista, QString::fromUtf8(e.anexo), 3, entidade);
        }
        return r;
    };
    Instalacao dois(2025, {1, 2});
    for (int cliente : {1, 2}) {
        SCOPED_TRACE(cliente);
        Instalacao so(2025, {cliente});
        const std::map<Chave, QStringList> esperado = imprimeTodos(so, cliente);
        const std::map<Chave, QStringList> obtido = imprimeTodos(dois, cliente);
        for (const auto &[chave, paginas] : esperado) {
            SCOPED_TRACE(std::get<1>(chave).toStdString() + " entity " + std::to_string(std::get<2>(chave)));
            // A print with its rows: more than the heading and the signatures.
            EXPECT_GT(paginas.size(), 20);
            EXPECT_FALSE(paginas.contains(QStringLiteral("Nenhum dado encontrado")));
            MesmasLinhas(obtido.at(chave), paginas);
        }
    }
}

namespace {

// What a window shows in its grids and trees, grid after grid, row after row.
QStringList Conteudo(QWidget *janela)
{
    QStringList t;
    for (QAbstractItemView *v : janela->findChildren<QAbstractItemView *>()) {
        const QAbstractItemModel *m = v->model();
        if (!m)
            continue;
        t << QStringLiteral("[%1]").arg(v->objectName());
        const std::function<void(const QModelIndex &)> linhas = [&](const QModelIndex &pai) {
            for (int r = 0; r < m->rowCount(pai); ++r) {
                QStringList l;
                for (int c = 0; c < m->columnCount(pai); ++c)
                    l << m->index(r, c, pai).data().toString();
                t << l.join(u'|');
                linhas(m->index(r, 0, pai));
            }
        };
        linhas({});
    }
    return t;
}

// A window of the main window's commands as the program opens it, shown;
// a message box or window it opens on its own is closed.
std::unique_ptr<QWidget> AbreJanela(const QString &formulario)
{
    const FabricaFormulario f = FabricaDe(formulario);
    EXPECT_TRUE(f) << formulario.toStdString();
    if (!f)
        return nullptr;
    std::unique_ptr<QWidget> w(f(nullptr));
    QTimer t;
    QObject::connect(&t, &QTimer::timeout, [&w] {
        for (QWidget *o : QApplication::topLevelWidgets())
            if (o != w.get() && o->isVisible())
                if (auto *d = qobject_cast<QDialog *>(o))
                    d->reject();
    });
    t.start(20);
    w->show();
    QTest::qWait(50);
    t.stop();
    return w;
}

const char *const kJanelasCadastro[] = {
    "TFrmAgPolitico",       "TFrmAgPoliticoGestorUnidade", "TFrmAgPoliticoOrdenador", "TfrmContaCorrenteQZ",
    "TfrmAcertaFornecedorQZ", "TfrmAcerto",                "TfrmAcertaContaBancariaTipo", "TfrmAcertaCODLO_RP",
    "TfrmAcertaCNPJConsignacao", "TFConfereSaldo",         "TFM9",                    "TFVelmaEntidade",
    "TFVidudeUnidade",      "TFrmRelacionarFonte",         "TfrmParamFonte",          "TFrmRelacionarCATEC",
};

} // namespace

// Every register, relationship and fix window, opened for each client of a
// database of two clients, lists what it lists on the database of that
// client alone.
TEST(JanelasDosClientes, EachClientsListsAreThoseOfItsOwnDatabase)
{
    const auto listas = [](const Instalacao &inst, int cliente) {
        std::map<QString, QStringList> r;
        Programa p(inst, cliente);
        EXPECT_TRUE(p.iniciado) << p.dialogos.texts().join(u'\n').toStdString();
        for (const char *janela : kJanelasCadastro) {
            std::unique_ptr<QWidget> w = AbreJanela(QString::fromLatin1(janela));
            if (w)
                r[QString::fromLatin1(janela)] = Conteudo(w.get());
        }
        return r;
    };
    for (int cliente : {1, 2}) {
        SCOPED_TRACE(cliente);
        // Fresh for each client: the first client to read the court's files
        // of the shared folder stores them as its own and sets them aside.
        Instalacao so(2025, {cliente}), dois(2025, {1, 2});
        const std::map<QString, QStringList> esperado = listas(so, cliente);
        const std::map<QString, QStringList> obtido = listas(dois, cliente);
        ASSERT_EQ(esperado.size(), std::size(kJanelasCadastro));
        for (const auto &[janela, linhas] : esperado) {
            SCOPED_TRACE(janela.toStdString());
            MesmasLinhas(obtido.at(janela), linhas);
        }
    }
}

// An agent typed into the agents' window of the second client is that
// client's: the first client's window does not list it, the second's does.
TEST(JanelasDosClientes, AnAgentSavedForTheSecondClientIsNotSeenByTheFirst)
{
    Instalacao dois(2025, {1, 2});
    const QString nome = QStringLiteral("JOANA DO SEGUNDO CLIENTE");
    {
        Programa p(dois, 2);
        ASSERT_TRUE(p.iniciado);
        TFrmAgPolitico f;
        f.show();
        const orb::cadastros::BarraCadastro &b = *f.Barra;
        QTest::mouseClick(b.btnInserir, Qt::LeftButton);
        const auto digita = [](QWidget *w, const QString &texto) {
            w->setFocus();
            if (auto *e = qobject_cast<QLineEdit *>(w))
                e->selectAll();
            QTest::keyClicks(w, texto);
        };
        digita(f.edDATA, QStringLiteral("01022025"));
        QTest::keyClick(f.edDATA, Qt::Key_Return);
        digita(f.edCPF, QStringLiteral("123.456.789-09"));
        QTest::keyClick(f.edCPF, Qt::Key_Return);
        digita(f.edNOME, nome);
        f.cbTIPO->setFocus();
        QTest::keyClicks(f.cbTIPO, QStringLiteral("P")); // "PREFEITO"
        QTest::mouseClick(b.BTNOK, Qt::LeftButton);
        EXPECT_TRUE(p.dialogos.texts().isEmpty()) << p.dialogos.texts().join(u'\n').toStdString();
        EXPECT_TRUE(Conteudo(&f).join(u'\n').contains(nome));
    }
    EXPECT_EQ(estagio(dois.banco(), QStringLiteral("ORBQZ_AGENTEPOLITICO WHERE NOME = '") + nome + u'\'',
                      QStringLiteral("DB, CPF"), -1),
              QStringList{QStringLiteral("2|123.456.789-09")});
    for (const char *janela : {"TFrmAgPolitico", "TFrmAgPoliticoGestorUnidade", "TFrmAgPoliticoOrdenador"}) {
        SCOPED_TRACE(janela);
        for (int cliente : {1, 2}) {
            Programa p(dois, cliente);
            std::unique_ptr<QWidget> w = AbreJanela(QString::fromLatin1(janela));
            ASSERT_NE(w, nullptr);
            const QString linhas = Conteudo(w.get()).join(u'\n');
            // The agents' list names it for its client; no list of the other
            // client does.
            EXPECT_EQ(linhas.contains(nome), cliente == 2 && QLatin1String(janela) == u"TFrmAgPolitico") << cliente;
            EXPECT_FALSE(linhas.isEmpty());
        }
    }
}
