/*
 * Exercises the searches for bank accounts, application codes and destinations against a test
 * database. Conditions are built as SQL text with separate parameters, run through the connection,
 * and the rows found are compared as one comma-joined string. The account and application-code
 * windows are also opened, to check the row they start on and what a pick leaves in their fields.
 * The last account confirmed and the destination option outlive a single search, so the tests
 * depend on clearing or writing them in a set order.
 */
#include "core/BaseDadosFixture.h"
#include "core/IniFile.h"
#include "registers/PesquisasAnexos.h"
#include "registers/forms/LocalizaConta.h"
#include "registers/forms/LocalizaVinculo.h"

#include <QCheckBox>
#include <QTableView>
#include <QTreeWidget>

using orb::Value;

namespace {

class Pesquisas : public BaseDadosFixture {
protected:
    void SetUp() override
    {
        BaseDadosFixture::SetUp();
        // dm can be set only after the base SetUp has created d. TearDown goes the other way: dm
        // is cleared before the base lets go of d, so it does not point to a destroyed object.
        dm = d.get();
    }
    void TearDown() override
    {
        dm = nullptr;
        BaseDadosFixture::TearDown();
    }
    // Bank '001' and branch '111' are the same for all accounts, so a search for bank "002" finds
    // none and one for branch "11" finds each of them. Group and code default to 110 and 001.
    void conta(const char *conta, int empresa, const char *fundo, const char *recur, const char *tipo,
               const char *grupo = "110", const char *codigo = "001")
    {
        conn().execute(
            QStringLiteral("INSERT INTO DESCON (PK_DESCON, DB, CONTA, EMPRESA, FUNDO, RECUR, TIPO, BANCO, "
                           "BALCO, VINGRUPO, VINCODIGO) VALUES (-1, 1, :C, :E, :F, :R, :T, '001', '111', :G, :V)"),
            {{QStringLiteral("C"), Value(conta)},
             {QStringLiteral("E"), Value(empresa)},
             {QStringLiteral("F"), Value(fundo)},
             {QStringLiteral("R"), Value(recur)},
             {QStringLiteral("T"), Value(tipo)},
             {QStringLiteral("G"), Value(grupo)},
             {QStringLiteral("V"), Value(codigo)}});
    }
    // The accounts are sorted here as text, so the expected strings do not depend on the order of
    // the query: "1201" comes before "129", and "129" before "1299".
    QString contas(const CondicoesSQL &c)
    {
        const orb::db::ResultSet rs = conn().query(SqlContas(c), c.parametros);
        const int i = rs.columnIndex(QStringLiteral("CONTA"));
        QStringList r;
        for (const auto &row : rs.rows)
            r << row[i].toString();
        r.sort();
        return r.join(u',');
    }
};

} // namespace

TEST_F(Pesquisas, AccountSearchKeepsTheCallersEntityAndFund)
{
    // The accounts are chosen to be confused: 129 starts like 1299 but belongs to entity 123,
    // which starts like entity 1, and 3400 has a real "%" in its group.
    conta("1201", 1, "F1", "RECURSO LIVRE", "CC");
    conta("1299", 1, "F2", "SAUDE 15%", "AP");
    conta("3400", 2, "F1", "EDUCACAO", "CC", "1%0");
    conta("129", 123, "", "LIVRE", "CC");

    // Entity "00" sets no limit, so fund F1 brings accounts of entities 1 and 2. "01" means entity
    // 1 and does not reach 123.
    EXPECT_EQ(contas(CondicaoContaInicial(QStringLiteral("00"), QStringLiteral("F1"))), "1201,3400");
    EXPECT_EQ(contas(CondicaoContaInicial(QStringLiteral("01"), QString())), "1201,1299");
    EXPECT_EQ(contas(CondicaoContaInicial(QStringLiteral("123"), QString())), "129");
    EXPECT_EQ(LegendaPesquisaConta(QStringLiteral("00")), QStringLiteral("    Conta Bancária - (Consolidado)"));
    EXPECT_EQ(LegendaPesquisaConta(QStringLiteral("01")), QStringLiteral("    Conta Bancária - (Empresa: 01)"));

    // One typed filter: "conta", "recurso", "banco", "balco", "grupo" or "codigo".
    auto filtro = [](const char *campo, const char *texto) {
        FiltrosConta f;
        // The two arrays run in parallel, so a field and its name must keep the same position.
        // Filters not named stay empty and add no condition.
        QString *alvo[] = {&f.conta, &f.recurso, &f.banco, &f.balco, &f.grupo, &f.codigo};
        const char *nomes[] = {"conta", "recurso", "banco", "balco", "grupo", "codigo"};
        for (int i = 0; i < 6; ++i)
            if (qstrcmp(campo, nomes[i]) == 0)
                *alvo[i] = QString::fromUtf8(texto);
        return f;
    };
    struct Caso {
        const char *codemp, *fundo, *campo, *texto, *esperado;
    } casos[] = {
        {"00", "F1", "conta", "", "1201,3400"},           // the fund stays on a search
        {"01", "", "conta", "", "1201,1299"},             // entity 1 typed as "01"
        {"00", "", "conta", "12", "1201,129,1299"},       // at the start
        {"00", "", "conta", "12;9", "129,1299"},          // and the next term anywhere
        {"00", "", "recurso", "livre", "129"},            // at the start, upper and lower case alike
        {"00", "", "recurso", "'", ""},                   // a quote is a value
        {"00", "", "grupo", "1 0", "1201,129,1299,3400"}, // a blank: any one character
        {"00", "", "grupo", "1%", "3400"},                // the typed "%" is the character
        {"00", "", "banco", "002", ""},
        {"00", "", "balco", "11", "1201,129,1299,3400"},
        {"00", "", "codigo", "00", "1201,129,1299,3400"},
    };
    // In "12;9" the first term selects 1201, 129 and 1299 by their start, and the second drops
    // 1201, which has no 9. "livre" misses "RECURSO LIVRE" because it is not at the start. The
    // blank in "1 0" fits both 110 and 1%0.
    for (const Caso &c : casos)
        EXPECT_EQ(contas(CondicaoProcuraConta(QString::fromLatin1(c.codemp), QString::fromLatin1(c.fundo),
                                              filtro(c.campo, c.texto))),
                  QString::fromLatin1(c.esperado))
            << c.codemp << " " << c.fundo << " " << c.campo << "=" << c.texto;

    FiltrosConta tipos;
    // A type marked true is listed and one marked false is left out: 1299 is the one account of
    // type AP. The cases above give no types and get accounts of both.
    tipos.tipos = {{QStringLiteral("AP"), true}, {QStringLiteral("CC"), false}};
    EXPECT_EQ(contas(CondicaoProcuraConta(QStringLiteral("00"), QString(), tipos)), "1299");
}

TEST_F(Pesquisas, TheNextAccountSearchStartsOnTheAccountConfirmedLast)
{
    conta("1000", 1, "", "A", "CC");
    conta("2000", 1, "", "B", "CC");
    conta("3000", 1, "", "C", "CC");
    // The remembered account lives outside the dialogs, so it is cleared before the test and again
    // at its end. Otherwise the first window could open on an account left by another test.
    ContaLembrada().clear();
    {
        TFrmpesqconta f;
        f.show();
        EXPECT_EQ(f.ContaAtual(), "1000");
        // Moving the cursor is not enough to be remembered: Confirmar stores the account of the
        // current row and accepts the dialog.
        f.cdsContas.cds.locate(QStringLiteral("CONTA"), Value(QStringLiteral("2000")));
        f.Confirmar();
        EXPECT_EQ(f.result(), QDialog::Accepted);
    }
    TFrmpesqconta g;
    g.show();
    EXPECT_EQ(g.ContaAtual(), "2000");
    EXPECT_TRUE(g.windowTitle().endsWith(QStringLiteral("(Consolidado)")));
    ContaLembrada().clear();
}

TEST_F(Pesquisas, ApplicationCodeTreeAndItsPick)
{
    conn().execute(QStringLiteral(
        "INSERT INTO VINGRUPO (PK_VINGRUPO, DB, VINGRUPO, VINGRUPONOME) VALUES (-1, 1, '110', 'GERAL')"));
    // Each code has its role: 001 is plain, 100001 is longer than three characters, 200 has no
    // account using it, and group 999 has no row in VINGRUPO.
    const char *codigos[][3] = {{"110", "001", "LIVRE"},
                                {"110", "100001", "SAUDE LONGO"},
                                {"110", "200", "SEM USO"},
                                {"999", "001", "SEM GRUPO"}};
    for (const auto &c : codigos)
        conn().execute(QStringLiteral("INSERT INTO VINCODIGO (PK_VINCODIGO, DB, VINGRUPO, VINCODIGO, VINCODIGONOME) "
                                      "VALUES (-1, 1, :G, :C, :N)"),
                       {{QStringLiteral("G"), Value(c[0])},
                        {QStringLiteral("C"), Value(c[1])},
                        {QStringLiteral("N"), Value(c[2])}});
    conta("1", 1, "", "R", "CC", "110", "001");
    conta("2", 1, "", "R", "CC", "110", "100001");
    conta("3", 1, "", "R", "CC", "999", "001");

    TFrmPesquisaVinculo f;
    f.show();
    QTreeWidget *t = f.Arvore;
    ASSERT_EQ(t->topLevelItemCount(), 1); // used codes of existing groups only
    EXPECT_EQ(t->topLevelItem(0)->text(0), "110   GERAL");
    ASSERT_EQ(t->topLevelItem(0)->childCount(), 2);
    EXPECT_EQ(t->topLevelItem(0)->child(1)->text(0), "110 100001   SAUDE LONGO");
    // Before any pick, and with the group picked, the last code loaded.
    EXPECT_EQ(f.VINCODIGO, "100001");
    // Picking a group row leaves the code as it was. Only a code row changes it.
    t->setCurrentItem(t->topLevelItem(0));
    EXPECT_EQ(f.VINCODIGO, "100001");
    t->setCurrentItem(t->topLevelItem(0)->child(0));
    EXPECT_EQ(f.VINGRUPO + u'/' + f.VINCODIGO + u'/' + f.VINCODIGONOME, "110/001/LIVRE");
    t->setCurrentItem(t->topLevelItem(0)->child(1));
    EXPECT_EQ(f.VINCODIGO, "100001"); // the whole code, not three characters of the text

    // The click unticks the box and reloads the tree. Code 200, used by no account, joins group
    // 110 as its third child, and group 999 appears although it has no row of its own.
    f.chkSoUsados->click();
    ASSERT_EQ(t->topLevelItemCount(), 2);
    EXPECT_EQ(t->topLevelItem(0)->childCount(), 3);
    EXPECT_EQ(t->topLevelItem(1)->text(0), "999   "); // no group row: no name

    // Both checks compare beginnings: "11" fits group 110, and group "1" with code "10" fits
    // 110/100001. "2" fails because 200 is a code and not a group.
    EXPECT_TRUE(ExisteGrupoVinculo(d->Conexao, QStringLiteral("11")));
    EXPECT_FALSE(ExisteGrupoVinculo(d->Conexao, QStringLiteral("2")));
    EXPECT_TRUE(ExisteCodigoVinculo(d->Conexao, QStringLiteral("1"), QStringLiteral("10")));
    EXPECT_FALSE(ExisteCodigoVinculo(d->Conexao, QStringLiteral("110"), QStringLiteral("3")));
    EXPECT_EQ(MensagemCodigoInexistente(QStringLiteral("110"), QStringLiteral("3")),
              QStringLiteral("Não existem vinculos iniciando com grupo \"110\" and subgrupo iniciando com \"3\""));
}

TEST_F(Pesquisas, DestinationOptionsAndTheRememberedChoice)
{
    conn().execute(
        QStringLiteral("INSERT INTO TABEMPRESA (PK_TABEMPRESA, DB, EMPRESA, NOME) VALUES (-1, 1, 1, 'PREFEITURA')"));
    const char *destinos[][2] = {
        {"000000123", "Secretaria de Saude"}, {"000001234", "ALMOXARIFADO CENTRAL"}, {"000000456", "Escola Municipal"}};
    for (const auto &d : destinos)
        conn().execute(
            QStringLiteral("INSERT INTO DESTINO (PK_DESTINO, DB, COD, DESTI, EMPRESA) VALUES (-1, 1, :C, :D, 1)"),
            {{QStringLiteral("C"), Value(d[0])}, {QStringLiteral("D"), Value(d[1])}});
    // A destination with a null code, there to show that the search by code leaves it out even
    // when the typed text is empty.
    conn().execute(QStringLiteral(
        "INSERT INTO DESTINO (PK_DESTINO, DB, COD, DESTI, EMPRESA) VALUES (-1, 1, NULL, 'SEM CODIGO', 1)"));
    // The result is not sorted here, unlike the accounts, so the expected strings also check the
    // order given by the query.
    auto busca = [this](int opcao, const char *texto, QString *escrito = nullptr) {
        const CondicoesSQL c = CondicaoDestino(opcao, QString::fromUtf8(texto), escrito);
        QStringList r;
        for (const auto &row : conn().query(SqlDestinos(c), c.parametros).rows)
            r << row[0].toString();
        return r.join(u',');
    };
    QString escrito;
    // The typed code is filled with zeros to nine digits, "123" becoming "000000123", and escrito
    // receives that form. So 000001234, which also contains 123, is not found.
    EXPECT_EQ(busca(PorCodigo, "123", &escrito), "000000123");
    EXPECT_EQ(escrito, "000000123");
    EXPECT_EQ(busca(PorCodigo, ""), "000000123,000000456,000001234"); // rows without a code never
    EXPECT_EQ(busca(ComecaCom, "secretaria"), "000000123");
    EXPECT_EQ(busca(ComecaCom, "saude"), "");
    EXPECT_EQ(busca(Contem, "saude"), "000000123");
    // The terms may come in any order: "central" stands after "almox" in the description and the
    // row is still found.
    EXPECT_EQ(busca(Contem, "central;almox"), "000001234");

    // Nothing has been saved yet, so the option falls to ComecaCom. This must be read before
    // GravaOpcaoDestino writes another.
    EXPECT_EQ(LeOpcaoDestino(), ComecaCom);
    GravaOpcaoDestino(Contem);
    EXPECT_EQ(LeOpcaoDestino(), Contem);
    // Writes a value that is no option straight into the file. Reading must then fall back to
    // ComecaCom instead of keeping the Contem saved before.
    IniFile(ArquivoOpcoesDestino())
        .writeString(QStringLiteral("FrmPesqDestino"), QStringLiteral("OPC"), QStringLiteral("x"));
    EXPECT_EQ(LeOpcaoDestino(), ComecaCom);
}
