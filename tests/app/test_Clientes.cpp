// Several clients in one database: the program started for one client (its
// modules made and registered as the start-up makes them) exports, stages
// and prints that client's rows alone. Each client's results on a database
// that also holds the other equal those on a database holding it alone.

#include "ClientesFixture.h"

#include <gtest/gtest.h>

using namespace orb;
using orb::exporta::ContextoExportacao;
using orb::exporta::EscolhasExportacao;
using orb::exporta::ExecucaoExportacao;
using orb::exporta::FimExecucao;

using namespace orb::test::clientes;

namespace {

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
                std::mismatch(bytes.begin(), bytes.end(), obtido[nome].begin(), obtido[nome].end()).first
                - bytes.begin();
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
        EXPECT_EQ(estagio(dois.banco(), chave.second,
                          chave.second == u"VIDUDE_FORNECEDOR" ? kFornecedores : kConciliacao, chave.first),
                  linhas);
        const qsizetype ambos = estagiados[{1, chave.second}].size() + estagiados[{2, chave.second}].size();
        EXPECT_EQ(estagio(dois.banco(), chave.second, QStringLiteral("DB"), -1).size(), ambos);
    }
}

INSTANTIATE_TEST_SUITE_P(Anos, ClientesDoAno,
                         ::testing::Combine(::testing::Values(2020, 2021, 2022, 2023, 2024, 2025),
                                            ::testing::Values(1, 3)));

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
        return QStringList{f.lblNome->text(),
                           f.edUnidade->text(),
                           f.edContador->text(),
                           f.edGestor->text(),
                           c.nome,
                           c.endereco,
                           c.cnpj};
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

class AnexosDosClientes : public ::testing::Test {};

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
        {TSelecaoAnexos::Lista::Resolucao, "ANEXO IV"},
        {TSelecaoAnexos::Lista::Resolucao, "ANEXO V"},
        {TSelecaoAnexos::Lista::Resolucao, "ANEXO VI"},
        {TSelecaoAnexos::Lista::Portaria, "Modelo XVII"},
        {TSelecaoAnexos::Lista::Portaria, "Modelo XXII"},
        {TSelecaoAnexos::Lista::Portaria, "Modelo XXIII"},
        // The other annexes that print rows of the demo.
        {TSelecaoAnexos::Lista::Resolucao, "ANEXO XI"},
        {TSelecaoAnexos::Lista::Resolucao, "ANEXO ÚNICO"},
        {TSelecaoAnexos::Lista::Portaria, "Modelo XXIV"},
        {TSelecaoAnexos::Lista::Portaria, "Modelo XXXV"},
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

const char *const kJanelasCadastro[] = {
    "TFrmAgPolitico",
    "TFrmAgPoliticoGestorUnidade",
    "TFrmAgPoliticoOrdenador",
    "TfrmContaCorrenteQZ",
    "TfrmAcertaFornecedorQZ",
    "TfrmAcerto",
    "TfrmAcertaContaBancariaTipo",
    "TfrmAcertaCODLO_RP",
    "TfrmAcertaCNPJConsignacao",
    "TFConfereSaldo",
    "TFM9",
    "TFVelmaEntidade",
    "TFVidudeUnidade",
    "TFrmRelacionarFonte",
    "TfrmParamFonte",
    "TFrmRelacionarCATEC",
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

namespace {

// A prefeito typed into the agents' window and saved with Ok.
void digitaAgente(TFrmAgPolitico &f, const QString &nome)
{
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
}

} // namespace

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
        digitaAgente(f, nome);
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

// A database of one client started without ORBQZ_DB works for that row's
// number: an agent saved through the window is stored for it, and the
// program started later for that client by number lists it.
TEST(JanelasDosClientes, AOneClientStartWithoutItsNumberWritesAndReadsThatClientsRows)
{
    Instalacao um(2025, {3});
    const QString nome = QStringLiteral("AGENTE DO UNICO CLIENTE");
    {
        Programa p(um, -1);
        ASSERT_TRUE(p.iniciado) << p.dialogos.texts().join(u'\n').toStdString();
        EXPECT_EQ(dm->Cadcli->GetDB(), 3);
        EXPECT_EQ(dm->Conexao.client(), 3);
        TFrmAgPolitico f;
        digitaAgente(f, nome);
        EXPECT_TRUE(p.dialogos.texts().isEmpty()) << p.dialogos.texts().join(u'\n').toStdString();
    }
    EXPECT_EQ(estagio(um.banco(), QStringLiteral("ORBQZ_AGENTEPOLITICO WHERE NOME = '") + nome + u'\'',
                      QStringLiteral("DB, CPF"), -1),
              QStringList{QStringLiteral("3|123.456.789-09")});
    // No row of the client's tables is stored for no client.
    EXPECT_EQ(estagio(um.banco(), QStringLiteral("ORBQZ_AGENTEPOLITICO WHERE DB IS NULL OR DB < 0"),
                      QStringLiteral("CODIGO"), -1),
              QStringList{});
    Programa p(um, 3);
    std::unique_ptr<QWidget> w = AbreJanela(QStringLiteral("TFrmAgPolitico"));
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(Conteudo(w.get()).join(u'\n').contains(nome));
}
