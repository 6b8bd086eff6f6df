// Sending references: the bank-account and supplier lists, one register
// row's reference and the look-up statement.

#include "CorrecaoFixture.h"
#include "DigitaCelula.h"

#include "components/widgets/TEvDateEdit.h"
#include "platform/dataset/DataSetTableModel.h"
#include "registers/CorrecaoComum.h"
#include "registers/CorrecaoEnvio.h"
#include "registers/forms/FrmCorrecaoEnvio.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using orb::Value;
using namespace orb::registros;
using orb::registros::test::CorrecaoFixture;

namespace {

// Covers the dates and references that mark what is to be sent: the list of bank accounts, the
// list of suppliers, the adjustment of one register row and its look-up. Both lists work alike:
// Abre or Filtra loads rows, edits and AlteraTodas change them in memory, and Salva writes them to
// the database, where the tests read them back. The windows are then driven with keys and clicks
// over the same data. The seeds repeat codes under other entities and clients, so that an update
// with part of its key missing would show.
class ContasCorrentes : public CorrecaoFixture {
protected:
    void SetUp() override
    {
        CorrecaoFixture::SetUp();
        // Entity 123 has three digits and begins with 12, which is no entity. Client 2 has an
        // entity 1 of its own.
        for (const auto &[db, emp, nome] : {std::tuple{1, 1, "PREFEITURA"}, std::tuple{1, 2, "CAMARA"},
                                            std::tuple{1, 123, "FUNDO"}, std::tuple{2, 1, "OUTRO CLIENTE"}})
            insere("TABEMPRESA", {{"DB", Value(db)}, {"EMPRESA", Value(emp)}, {"NOME", Value(nome)}});
        // Account 12345-6 exists three times: under entities 1 and 2 of client 1 and under entity
        // 1 of client 2.
        for (const auto &[db, emp, conta] :
             {std::tuple{1, 1, "12345-6"}, std::tuple{1, 2, "12345-6"}, std::tuple{1, 1, "99999-0"},
              std::tuple{1, 123, "55555-5"}, std::tuple{2, 1, "12345-6"}})
            insere("DESCON", {{"DB", Value(db)},
                              {"EMPRESA", Value(emp)},
                              {"CONTA", Value(conta)},
                              {"BANCO", Value("001")},
                              {"AGENCIA", Value("1234-5")}});
    }
    // "DB/EMPRESA/CONTA=date" of the accounts that have a sending date.
    QStringList datas()
    {
        // Rows without a date are left out, since text joined to a null gives null. A dated one
        // reads "1/1/12345-6=2025-03-01".
        return coluna(QStringLiteral("SELECT DB || '/' || EMPRESA || '/' || CONTA || '=' || DT_INSERIR_CORVALIA FROM "
                                     "DESCON WHERE DT_INSERIR_CORVALIA IS NOT NULL ORDER BY DB, EMPRESA, CONTA"));
    }
    // The listed accounts as "EMPRESA/CONTA" in the order of the list; the cursor ends past the
    // last row.
    QStringList contas(orb::TClientDataSet &c)
    {
        QStringList r;
        for (c.first(); !c.eof(); c.next())
            r << c.fieldByName(QStringLiteral("EMPRESA")).asString() + u'/'
                     + c.fieldByName(QStringLiteral("CONTA")).asString();
        return r;
    }
};

TEST_F(ContasCorrentes, OFiltroListaAsContasDoClienteEDaEntidadeMesmoComTresDigitos)
{
    ListaContasCorrentes l(ano(), cli());
    l.Abre();
    // Ordered by account number and then by entity. Client 2's account is not listed.
    EXPECT_EQ(contas(l.cds()), (QStringList{"1/12345-6", "2/12345-6", "123/55555-5", "1/99999-0"}));
    // An empty text and entity 0 mean no filter. "345" is found inside 12345-6, and entity 12
    // lists nothing: it must not be taken for the beginning of 123.
    const struct {
        QString conta;
        int empresa;
        QStringList lista;
    } casos[] = {
        {QString(), 0, {"1/12345-6", "2/12345-6", "123/55555-5", "1/99999-0"}},
        {QStringLiteral("345"), 0, {"1/12345-6", "2/12345-6"}},
        {QStringLiteral("345"), 2, {"2/12345-6"}},
        {QString(), 123, {"123/55555-5"}},
        {QString(), 12, {}},
    };
    for (const auto &c : casos) {
        // The same list is filtered over and over, so each filter has to replace the one before,
        // not narrow it further.
        l.Filtra(c.conta, c.empresa);
        EXPECT_EQ(contas(l.cds()), c.lista) << c.conta.toStdString() << ' ' << c.empresa;
    }
}

// The check letter of an account is found in either case.
TEST_F(ContasCorrentes, OFiltroDaContaIgnoraACaixaDasLetras)
{
    insere("DESCON", {{"DB", Value(1)},
                      {"EMPRESA", Value(1)},
                      {"CONTA", Value("23456-X")},
                      {"BANCO", Value("001")},
                      {"AGENCIA", Value("1234-5")}});
    ListaContasCorrentes l(ano(), cli());
    l.Abre();
    // "6-x" also shows that the dash is compared as it stands in the account.
    for (const char *filtro : {"x", "X", "6-x"}) {
        l.Filtra(QString::fromLatin1(filtro), 0);
        EXPECT_EQ(contas(l.cds()), QStringList{"1/23456-X"}) << filtro;
    }
}

TEST_F(ContasCorrentes, AlterarTodasDepoisDoFiltroGravaSoAsListadasNaColunaQueAExportacaoLe)
{
    ListaContasCorrentes l(ano(), cli());
    // Filtering loads the list by itself; Abre was not called.
    l.Filtra(QStringLiteral("12345"), 1);
    l.AlteraTodas(Value(QDate(2025, 3, 1)));
    EXPECT_TRUE(datas().isEmpty()) << "nothing is written before saving";
    EXPECT_TRUE(l.Salva());
    EXPECT_EQ(scripted.last().text, QStringLiteral("Informações Salvas Com Sucesso!"));
    EXPECT_EQ(scripted.last().caption, QStringLiteral("Atenção"));
    // The same number of the other entity and of the other client stay apart.
    EXPECT_EQ(datas(), QStringList{"1/1/12345-6=2025-03-01"});
    // DT_INSERIR is another date column of the same table and must stay empty; the date belongs in
    // DT_INSERIR_CORVALIA.
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM DESCON WHERE DT_INSERIR IS NOT NULL")).toInt(), 0);
}

TEST_F(ContasCorrentes, SalvarSemPendenciasConfirmaEUmaRecusaNaoGravaNada)
{
    ListaContasCorrentes l(ano(), cli());
    l.Abre();
    // Saving with nothing pending counts as a success and says so.
    EXPECT_TRUE(l.Salva());
    EXPECT_EQ(scripted.last().text, QStringLiteral("Informações Salvas Com Sucesso!"));

    // Marks the four accounts of client 1 as changed, still in memory only.
    l.AlteraTodas(Value(QDate(2025, 5, 1)));
    // One listed account disappears before the save: all or nothing.
    conn().execute(QStringLiteral("DELETE FROM DESCON WHERE CONTA = '99999-0'"));
    // The update of the deleted account finds no row, and that one failure must refuse the whole
    // save.
    EXPECT_FALSE(l.Salva());
    EXPECT_NE(scripted.last().text, QStringLiteral("Informações Salvas Com Sucesso!"));
    // The three accounts that still exist have no date either, so nothing of the failed save was
    // kept.
    EXPECT_TRUE(datas().isEmpty());
    EXPECT_EQ(l.cds().changeCount(), 4) << "the changes stay pending";
    // The failed save must also close its transaction, not leave it open on the connection.
    EXPECT_FALSE(ano().inTransaction());
}

// Whatever reaches the list, a save never moves an account to another
// client: the change is refused and said, and nothing is written.
TEST_F(ContasCorrentes, UmaGravacaoNuncaMudaOClienteDaConta)
{
    ListaContasCorrentes l(ano(), cli());
    l.Abre();
    orb::TClientDataSet &c = l.cds();
    ASSERT_TRUE(c.locate(QStringLiteral("CONTA"), Value("99999-0")));
    c.edit();
    c.fieldByName(QStringLiteral("DB")).setAsInteger(2);
    // A valid date goes along with the changed client, so a save that wrote just part of the row
    // would show in datas().
    c.fieldByName(QLatin1String(kColunaEnvioConta)).setValue(Value(QDate(2025, 5, 1)));
    c.post();
    EXPECT_FALSE(l.Salva());
    EXPECT_NE(scripted.last().text, QStringLiteral("Informações Salvas Com Sucesso!"));
    // The message names the field that may not change.
    EXPECT_TRUE(scripted.last().text.contains(QStringLiteral("'DB'"))) << scripted.last().text.toStdString();
    EXPECT_EQ(coluna(QStringLiteral("SELECT DB FROM DESCON WHERE CONTA = '99999-0'")), QStringList{"1"});
    EXPECT_TRUE(datas().isEmpty());
    EXPECT_FALSE(ano().inTransaction());
}

namespace {

// Finds a grid's column by field name, or gives -1. The cast is unchecked, so the grid must be
// showing a DataSetTableModel.
int ColunaDe(QTableView *g, const char *campo)
{
    auto *m = static_cast<orb::ds::DataSetTableModel *>(g->model());
    for (int c = 0; c < m->columnCount(); ++c)
        if (m->fieldAt(c)->fieldName() == QLatin1String(campo))
            return c;
    return -1;
}

} // namespace

// In the window's grid: an "EP" that is no entity of the client is refused
// by name and the account keeps its entity (it would leave the list for
// good); an entity of the client brings its name; the "Data" cell takes the
// digits typed.
TEST_F(ContasCorrentes, NaGradeUmaEntidadeInexistenteERecusadaEADataDigitadaFica)
{
    // Fixes the day the date editors take as today. It is static and outlives the window, which is
    // why it is reset at the end.
    orb::TEvCustomDateEdit::SetToday(QDate(2025, 3, 14));
    TfrmContaCorrenteQZ f;
    f.show();
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    QTableView *g = f.Grade;
    const int ep = ColunaDe(g, "EMPRESA"), nome = ColunaDe(g, "NOME"), data = ColunaDe(g, kColunaEnvioConta);
    ASSERT_GE(ep, 0);
    ASSERT_GE(data, 0);
    const int linha = 3; // 99999-0, of entity 1
    // The row number rests on the order of the list, so this makes sure that row 3 is the account
    // meant.
    ASSERT_EQ(g->model()->index(linha, ColunaDe(g, "CONTA")).data().toString(), QStringLiteral("99999-0"));
    // 99 is no entity at all, while 12 is the beginning of 123: a look-up by prefix would let it
    // through.
    for (const char *inexistente : {"99", "12"}) {
        scripted.clear();
        DigitaNaCelula(g, linha, ep, QString::fromLatin1(inexistente));
        EXPECT_EQ(scripted.texts(), QStringList{QStringLiteral("Entidade %1 não Encontrada! Informe no Campo EP uma "
                                                               "Entidade Cadastrada.")
                                                    .arg(QString::fromLatin1(inexistente))});
        // After the refusal the cell shows the account's own entity again.
        EXPECT_EQ(g->model()->index(linha, ep).data().toString(), QStringLiteral("1"));
    }
    scripted.clear();
    DigitaNaCelula(g, linha, ep, QStringLiteral("123"));
    EXPECT_TRUE(scripted.messages().empty()) << scripted.texts().join(u'|').toStdString();
    // The name beside the code follows the new entity without a reload.
    EXPECT_EQ(g->model()->index(linha, nome).data().toString(), QStringLiteral("FUNDO"));
    // The digits are day, month and year: 10032025 is shown as 10/03/2025 and stored as
    // 2025-03-10.
    DigitaNaCelula(g, linha, data, QStringLiteral("10032025"));
    EXPECT_EQ(g->model()->index(linha, data).data().toString(), QStringLiteral("10/03/2025"));
    QTest::mouseClick(f.findChild<QPushButton *>(QStringLiteral("BTNOK")), Qt::LeftButton);
    EXPECT_EQ(scripted.last().text, QStringLiteral("Informações Salvas Com Sucesso!"));
    // The new entity and the date are written by the same save.
    EXPECT_EQ(
        coluna(QStringLiteral("SELECT EMPRESA || '=' || DT_INSERIR_CORVALIA FROM DESCON WHERE CONTA = '99999-0'")),
        QStringList{"123=2025-03-10"});
    // Gives up the fixed day so that later tests don't inherit it.
    orb::TEvCustomDateEdit::SetToday({});
}

// Leaving ("&Voltar", Esc) or reloading ("Filtrar", Enter in a filter box)
// with a date typed and not saved asks first: Sim saves it, Não drops it,
// Cancelar stays with the date typed and the list as it was; with nothing
// typed the window closes at once.
TEST_F(ContasCorrentes, VoltarEFiltrarComUmaDataNaoSalvaPerguntamAntes)
{
    enum class Acao { Voltar, Esc, Filtrar };
    // Each case names how the window is left or reloaded, whether a date was typed, the answer,
    // and what must remain: the window open or closed, the dates in the table, the typed date in
    // its cell and the number of rows.
    const struct {
        const char *nome;
        Acao acao;
        bool digita;
        MsgButton resposta;
        bool aberta;
        QStringList gravadas;
        bool mantida; // the typed date still in its cell
        int linhas;   // rows of the list afterwards; -1 closed
    } casos[] = {
        {"Voltar, Sim", Acao::Voltar, true, mbYes, false, {"1/1/99999-0=2025-02-15"}, false, -1},
        {"Esc, Não", Acao::Esc, true, mbNo, false, {}, false, -1},
        {"Voltar, Cancelar", Acao::Voltar, true, mbCancel, true, {}, true, 4},
        {"Voltar, nada digitado", Acao::Voltar, false, mbNone, false, {}, false, -1},
        {"Filtrar, Sim", Acao::Filtrar, true, mbYes, true, {"1/1/99999-0=2025-02-15"}, false, 1},
        {"Filtrar, Não", Acao::Filtrar, true, mbNo, true, {}, false, 1},
        {"Filtrar, Cancelar", Acao::Filtrar, true, mbCancel, true, {}, true, 4},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        scripted.clear();
        // A new window for each case, so no pending change is carried from one to the next.
        TfrmContaCorrenteQZ f;
        f.show();
        f.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        QTableView *g = f.Grade;
        const int data = ColunaDe(g, kColunaEnvioConta);
        const int linha = 3; // 99999-0
        ASSERT_EQ(g->model()->index(linha, ColunaDe(g, "CONTA")).data().toString(), QStringLiteral("99999-0"));
        if (c.digita)
            DigitaNaCelula(g, linha, data, QStringLiteral("15022025"));
        // Queued before the action, because the question comes up while the click or key is being
        // handled.
        scripted.answer(c.resposta);
        switch (c.acao) {
        case Acao::Voltar:
            QTest::mouseClick(f.findChild<QPushButton *>(QStringLiteral("BTNCANCEL")), Qt::LeftButton);
            break;
        case Acao::Esc: QTest::keyClick(g, Qt::Key_Escape); break;
        case Acao::Filtrar:
            f.edConta->setFocus();
            // "9999" matches just 99999-0, so a reload that went through leaves one row and a
            // cancelled one leaves the four.
            QTest::keyClicks(f.edConta, QStringLiteral("9999"));
            QTest::keyClick(f.edConta, Qt::Key_Return);
            break;
        }
        EXPECT_EQ(f.isVisible(), c.aberta);
        if (c.digita) {
            // The next lines read the first message, so there must be one.
            ASSERT_FALSE(scripted.messages().empty());
            EXPECT_EQ(scripted.messages()[0].text, QStringLiteral("Deseja salvar as alterações?"));
            EXPECT_EQ(scripted.messages()[0].buttons, mbYesNoCancel);
        } else {
            EXPECT_TRUE(scripted.messages().empty()) << scripted.texts().join(u'|').toStdString();
        }
        // A case that closes the window has -1 here and its rows are not looked at.
        if (c.linhas >= 0) {
            EXPECT_EQ(g->model()->rowCount(), c.linhas);
        }
        if (c.mantida) {
            EXPECT_EQ(g->model()->index(linha, data).data().toString(), QStringLiteral("15/02/2025"));
        }
        EXPECT_EQ(datas(), c.gravadas);
        // The cases share one table; without this a date saved by one would show up in the next
        // one's datas().
        conn().execute(QStringLiteral("UPDATE DESCON SET DT_INSERIR_CORVALIA = NULL"));
    }
}

TEST_F(ContasCorrentes, EntidadesGuardamOCodigoForaDoTexto)
{
    orb::TClientDataSet ent;
    ent.addField(QStringLiteral("EMPRESA"), orb::ds::FieldType::Integer);
    ent.addField(QStringLiteral("NOME"), orb::ds::FieldType::String, 40);
    ent.createDataSet();
    ent.appendRecord({Value(1), Value("PREFEITURA")});
    ent.appendRecord({Value(123), Value("FUNDO")});
    // Two entities give three items: the consolidated one, with code 0, is put in front.
    const QList<ItemEmpresa> itens = ItensEmpresas(ent);
    ASSERT_EQ(itens.size(), 3);
    EXPECT_EQ(itens[0].texto, QStringLiteral("00 - CONSOLIDADO"));
    EXPECT_EQ(itens[0].codigo, 0);
    // Codes are padded to two digits in the text, and 123 keeps its three. Cutting the first two
    // characters back out of the text would give 12 for it, so the code is carried apart in
    // codigo.
    EXPECT_EQ(itens[1].texto, QStringLiteral("01 - PREFEITURA"));
    EXPECT_EQ(itens[2].texto, QStringLiteral("123 - FUNDO"));
    EXPECT_EQ(itens[2].codigo, 123);
}

TEST(ContaSemDigito, ODigitoEAContaSemEle)
{
    // Points are dropped and so is what follows the dash, a letter included: "12.345-x" gives
    // 12345. Without a dash there is no digit to take off, and the result is empty.
    const struct {
        const char *conta, *semDigito;
    } casos[] = {{"12345-6", "12345"}, {"12.345-x", "12345"}, {"123 ", ""}, {"", ""}, {"7", ""}};
    for (const auto &c : casos)
        EXPECT_EQ(RetornaDazarUemDigito(QString::fromUtf8(c.conta)), QString::fromUtf8(c.semDigito)) << c.conta;
}

// A date no calendar has is refused where it is typed, and said; a partial
// one is still completed (a lone day takes today's month and year).
TEST_F(ContasCorrentes, UmaDataImpossivelNaGradeERecusadaEDita)
{
    // Today is fixed because the lone "5" in the cases takes its month and year from it and
    // becomes 05/03/2025.
    orb::TEvCustomDateEdit::SetToday(QDate(2025, 3, 14));
    TfrmContaCorrenteQZ f;
    f.show();
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    QTableView *g = f.Grade;
    const int data = ColunaDe(g, kColunaEnvioConta);
    // The cases run in this order on one cell. The refused dates come first, while the cell is
    // still empty, which is why they expect to find nothing in it; the accepted ones then replace
    // each other.
    const struct {
        const char *digitado, *mostrado, *aviso;
    } casos[] = {
        {"31022025", "", "Data Inválida: 31/02/2025!\rA data da célula não foi alterada."},
        {"31132025", "", "Data Inválida: 31/13/2025!\rA data da célula não foi alterada."},
        // A real date, of another year than the database's: refused too.
        {"29022024", "", "Data 29/02/2024 Inválida! Informe uma Data de 01/01/2025 a 31/12/2025."},
        {"28022025", "28/02/2025", ""},
        {"5", "05/03/2025", ""},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.digitado);
        scripted.clear();
        DigitaNaCelula(g, 3, data, QString::fromLatin1(c.digitado));
        // An empty aviso stands for no message at all.
        EXPECT_EQ(scripted.texts(), *c.aviso ? QStringList{QString::fromUtf8(c.aviso)} : QStringList());
        EXPECT_EQ(g->model()->index(3, data).data().toString(), QString::fromLatin1(c.mostrado));
    }
    orb::TEvCustomDateEdit::SetToday({});
}

class Fornecedores : public CorrecaoFixture {
protected:
    void SetUp() override
    {
        CorrecaoFixture::SetUp();
        // ANA's document is staged under entities 1 and 2 with the same reference, so only the
        // entity tells the two rows apart. CARLA has an empty reference.
        for (const auto &[emp, cpf, ref, nome] :
             {std::tuple{1, "11122233344", "01.2025", "ANA"}, std::tuple{2, "11122233344", "01.2025", "ANA"},
              std::tuple{1, "55566677788", "02.2025", "BETO"}, std::tuple{1, "99900011122", "", "CARLA"}})
            insere("VIDUDE_FORNECEDOR", {{"DB", Value(1)},
                                         {"EMPRESA", Value(emp)},
                                         {"CPFCNPJ", Value(cpf)},
                                         {"REF", Value(ref)},
                                         {"NOME", Value(nome)}});
    }
    // All the suppliers of the table as "EMPRESA/CPFCNPJ=REF", whether listed or not, so that
    // unwanted changes show too.
    QStringList refs()
    {
        return coluna(QStringLiteral("SELECT EMPRESA || '/' || CPFCNPJ || '=' || REF FROM VIDUDE_FORNECEDOR "
                                     "ORDER BY EMPRESA, CPFCNPJ"));
    }
};

TEST_F(Fornecedores, OFiltroNuncaListaSemReferenciaEAlterarTodasSoMudaAsListadas)
{
    ListaFornecedores l(ano(), cli());
    l.Abre();
    EXPECT_EQ(l.cds().recordCount(), 4) << "the first list shows every staged supplier";
    l.Filtra(QString(), QString());
    // Even with both boxes empty, a filter leaves out CARLA, who has no reference; Abre listed
    // her.
    EXPECT_EQ(l.cds().recordCount(), 3);
    // A document box holding just a blank is no filter, so the name alone decides.
    l.Filtra(QStringLiteral("BET"), QStringLiteral(" "));
    ASSERT_EQ(l.cds().recordCount(), 1);
    l.AlteraTodas(Value(QStringLiteral("04.2025")));
    EXPECT_TRUE(l.Salva());
    // Just BETO's row, the one listed, has the new reference.
    EXPECT_EQ(refs(), (QStringList{"1/11122233344=01.2025", "1/55566677788=04.2025",
                                   "1/99900011122=", "2/11122233344=01.2025"}));
}

TEST_F(Fornecedores, OMesmoDocumentoDeOutraEntidadeFicaComoEstava)
{
    ListaFornecedores l(ano(), cli());
    l.Filtra(QStringLiteral("ANA"), QStringLiteral("111"));
    ASSERT_EQ(l.cds().recordCount(), 2);
    // Picks entity 2's row of the two; the document alone would not tell which one.
    ASSERT_TRUE(l.cds().locate(QStringLiteral("EMPRESA"), Value(2)));
    l.cds().edit();
    l.cds().fieldByName(QStringLiteral("REF")).setAsString(QStringLiteral("06.2025"));
    l.cds().post();
    EXPECT_TRUE(l.Salva());
    // Entity 1's row with the same document keeps 01.2025, so the save went by entity as well.
    EXPECT_EQ(refs(), (QStringList{"1/11122233344=01.2025", "1/55566677788=02.2025",
                                   "1/99900011122=", "2/11122233344=06.2025"}));
}

// "CPF/CNPJ (só os números)": the typed digits find the staged numbers
// whatever marks they were staged with, and a typed number with its marks
// finds them too.
TEST_F(Fornecedores, OFiltroDoDocumentoComparaDigitosComDigitos)
{
    // The marks are odd on purpose: the first number has a dash but no points or slash, the others
    // are fully written out.
    for (const auto &[cpf, nome] : {std::pair{"516218700001-19", "DIAS"}, std::pair{"12.345.678/0001-90", "EVA"},
                                    std::pair{"111.444.777-35", "FABIO"}})
        insere("VIDUDE_FORNECEDOR", {{"DB", Value(1)},
                                     {"EMPRESA", Value(1)},
                                     {"CPFCNPJ", Value(cpf)},
                                     {"REF", Value("03.2025")},
                                     {"NOME", Value(nome)}});
    // Both sides are reduced to digits: "777-35" becomes 77735 and is found in 11144477735.
    // CARLA's 99900011122 contains 0001 too, but without a reference she is not listed.
    const struct {
        const char *digitado;
        QStringList nomes;
    } casos[] = {
        {"51621870000119", {"DIAS"}},
        {"12345678000190", {"EVA"}},
        {"12.345.678/0001-90", {"EVA"}},
        {"11144477735", {"FABIO"}},
        {"0001", {"DIAS", "EVA"}},
        {"777-35", {"FABIO"}},
        {"99999", {}},
    };
    ListaFornecedores l(ano(), cli());
    for (const auto &c : casos) {
        SCOPED_TRACE(c.digitado);
        l.Filtra(QString(), QString::fromLatin1(c.digitado));
        QStringList nomes;
        for (l.cds().first(); !l.cds().eof(); l.cds().next())
            nomes << l.cds().fieldByName(QStringLiteral("NOME")).asString();
        // The order of the list is not what is tested here, so the names are sorted.
        nomes.sort();
        EXPECT_EQ(nomes, c.nomes);
    }
}

// A reference typed into the list is one of the year's twelve: another is
// refused by name and the row keeps its own.
TEST_F(Fornecedores, UmaReferenciaForaDoAnoERecusadaPeloNome)
{
    ListaFornecedores l(ano(), cli());
    l.Abre();
    // An empty reference is accepted, as it clears the row's own. 05.2024 has a real month but of
    // another year than the database's.
    const struct {
        const char *digitada;
        bool aceita;
    } casos[] = {{"13.2025", false}, {"05.2024", false}, {"abc", false}, {"", true}, {"05.2025", true}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.digitada);
        scripted.clear();
        ASSERT_TRUE(l.cds().locate(QStringLiteral("NOME"), Value("BETO")));
        const QString antes = l.cds().fieldByName(QStringLiteral("REF")).asString();
        l.cds().edit();
        l.cds().fieldByName(QStringLiteral("REF")).setAsString(QString::fromLatin1(c.digitada));
        if (c.aceita) {
            l.cds().post();
            EXPECT_TRUE(scripted.messages().empty());
        } else {
            // The refusal is a message followed by EAbort, which stops the post and leaves the row
            // in editing.
            EXPECT_THROW(l.cds().post(), orb::ds::EAbort);
            // Ends the editing left open by the refused post and brings the old reference back.
            l.cds().cancel();
            EXPECT_EQ(scripted.texts(),
                      QStringList{QStringLiteral("Referência %1 Inválida! Informe uma Referência de 01.2025 "
                                                 "a 12.2025.")
                                      .arg(QString::fromLatin1(c.digitada))});
            EXPECT_EQ(l.cds().fieldByName(QStringLiteral("REF")).asString(), antes);
        }
    }
    // "Alterar Todas" with a reference of no month of the year changes nothing.
    scripted.clear();
    l.AlteraTodas(Value(QStringLiteral("13.2025")));
    // One message for the whole list, not one per row.
    EXPECT_EQ(scripted.messages().size(), 1u);
    // The save still has something to write: the 05.2025 accepted last for BETO in the loop. That
    // is the one change the table shows.
    EXPECT_TRUE(l.Salva());
    EXPECT_EQ(refs(), (QStringList{"1/11122233344=01.2025", "1/55566677788=05.2025",
                                   "1/99900011122=", "2/11122233344=01.2025"}));
}

TEST(Referencias, OsDozeMesesDoAnoESeuPrimeiroDia)
{
    const QStringList r = ReferenciasDoAno(QStringLiteral("2025"));
    ASSERT_EQ(r.size(), 12);
    EXPECT_EQ(r.first(), QStringLiteral("01.2025"));
    EXPECT_EQ(r.last(), QStringLiteral("12.2025"));
    // A reference stands for the first day of its month.
    EXPECT_EQ(DataDaReferencia(QStringLiteral("03.2025")), QDate(2025, 3, 1));
    EXPECT_FALSE(DataDaReferencia(QStringLiteral("13.2025")).isValid());
    // The month needs its two digits; "3.2025" gives an invalid date.
    EXPECT_FALSE(DataDaReferencia(QStringLiteral("3.2025")).isValid());
}

// The reference chosen for a row in "Referência da linha" stays with that
// row when another row is picked, and the save writes it; the grid's
// titles are captions; the name filter ignores letter case and accents.
TEST_F(Fornecedores, AReferenciaDaLinhaFicaComALinhaEOFiltroIgnoraCaixaEAcentos)
{
    // An accented name for the filter at the end of the test.
    insere("VIDUDE_FORNECEDOR", {{"DB", Value(1)},
                                 {"EMPRESA", Value(1)},
                                 {"CPFCNPJ", Value("12312312312")},
                                 {"REF", Value("03.2025")},
                                 {"NOME", Value(QStringLiteral("JOSÉ BARBOSA"))}});
    TfrmAcertaFornecedorQZ f;
    f.show();
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    QTableView *g = f.Grade;
    QStringList titulos;
    for (int c = 0; c < g->model()->columnCount(); ++c)
        if (!g->isColumnHidden(c))
            titulos << g->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titulos, (QStringList{"Referência", "CPF/CNPJ", "Nome", "Cidade"}));

    const int cpf = ColunaDe(g, "CPFCNPJ");
    int linha = -1;
    // The row is searched by document, so the test doesn't depend on the order of the list.
    for (int r = 0; r < g->model()->rowCount(); ++r)
        if (g->model()->index(r, cpf).data().toString() == u"55566677788")
            linha = r;
    ASSERT_GE(linha, 0);
    // Making the row current moves the data set with it, and the drop-down then shows that row's
    // reference.
    g->setCurrentIndex(g->model()->index(linha, cpf));
    ASSERT_EQ(f.cboREF->currentText(), QStringLiteral("02.2025"));
    f.cboREF->setFocus();
    QTest::keyClick(f.cboREF, Qt::Key_Down); // 03.2025
    // Some other row to click on: the first one, or the second when BETO is the first.
    const int outra = linha == 0 ? 1 : 0;
    // The grid takes its clicks in the viewport, and the cell's rectangle is given in the
    // viewport's coordinates.
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(outra, cpf)).center());
    // Lets what the click may have queued run before the cell is read.
    QCoreApplication::processEvents();
    // The choice must have reached its own row before the current row moved, or it would be lost
    // or end up in the other one.
    EXPECT_EQ(g->model()->index(linha, ColunaDe(g, "REF")).data().toString(), QStringLiteral("03.2025"));
    QTest::mouseClick(f.findChild<QPushButton *>(QStringLiteral("BTNOK")), Qt::LeftButton);
    EXPECT_EQ(scripted.last().text, QStringLiteral("Informações Salvas Com Sucesso!"));
    EXPECT_EQ(coluna(QStringLiteral("SELECT REF FROM VIDUDE_FORNECEDOR WHERE CPFCNPJ = '55566677788'")),
              QStringList{"03.2025"});

    // Lower case, without the accent, and with it in capitals: the three must find JOSÉ BARBOSA
    // and nobody else.
    for (const char *nome : {"barbosa", "Jose Barbosa", "JOSÉ"}) {
        SCOPED_TRACE(nome);
        f.edNome->setFocus();
        f.edNome->selectAll();
        QTest::keyClicks(f.edNome, QString::fromUtf8(nome));
        QTest::keyClick(f.edNome, Qt::Key_Return);
        ASSERT_EQ(g->model()->rowCount(), 1);
        EXPECT_EQ(g->model()->index(0, cpf).data().toString(), QStringLiteral("12312312312"));
    }
}

// A name filter lists the client's own suppliers that contain it; with no
// line listed there is no line reference to choose, so no row of nobody
// is made, nor an engine's message shown.
TEST_F(Fornecedores, OFiltroPorNomeListaOsDoClienteESemLinhaNaoHaReferenciaDaLinha)
{
    // The one supplier of client 2, which client 1's filters must not show.
    insere("VIDUDE_FORNECEDOR", {{"DB", Value(2)},
                                 {"EMPRESA", Value(1)},
                                 {"CPFCNPJ", Value("12345678000190")},
                                 {"REF", Value("01.2025")},
                                 {"NOME", Value(QStringLiteral("SILVA MEDICAMENTOS LTDA"))}});
    // For client 1, "A" finds the two ANA rows; CARLA contains it too but has no reference. For
    // client 2, both "S" and "a" find SILVA.
    for (const auto &[cliente, filtro, linhas] :
         {std::tuple{1, "A", 2}, std::tuple{2, "S", 1}, std::tuple{2, "a", 1}, std::tuple{1, "ZZZ", 0}}) {
        SCOPED_TRACE(std::to_string(cliente) + " " + filtro);
        // Needs this-> because the loop variable hides the fixture's method of the same name. The
        // client is set before the window is built, so that the window opens on it.
        this->cliente(cliente);
        TfrmAcertaFornecedorQZ f;
        f.show();
        f.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        f.edNome->setFocus();
        QTest::keyClicks(f.edNome, QString::fromLatin1(filtro));
        QTest::keyClick(f.edNome, Qt::Key_Return);
        EXPECT_EQ(f.Grade->model()->rowCount(), linhas);
        // The drop-down can be used only while some line is listed.
        EXPECT_EQ(f.cboREF->isEnabled(), linhas > 0);
        if (linhas == 0) {
            f.cboREF->setFocus();
            // The key that changed a row's reference in the earlier test must not add a row to an
            // empty list.
            QTest::keyClick(f.cboREF, Qt::Key_Down);
            EXPECT_EQ(f.Grade->model()->rowCount(), 0);
            scripted.clear();
            QTest::mouseClick(f.findChild<QPushButton *>(QStringLiteral("BTNOK")), Qt::LeftButton);
            EXPECT_FALSE(scripted.texts().join(u'|').contains(QStringLiteral("validation error")))
                << scripted.texts().join(u'|').toStdString();
        }
        // Should closing ask about saving, the answer is No, so the window goes away and nothing
        // is written.
        scripted.answer(mbNo);
        f.close();
    }
    // Back to the fixture's usual client before the table is counted.
    this->cliente(1);
    // Four suppliers from the set-up and the one added here: none of the windows inserted a row.
    EXPECT_EQ(coluna(QStringLiteral("SELECT COUNT(*) FROM VIDUDE_FORNECEDOR")), QStringList{"5"});
}

class Acerto : public CorrecaoFixture {
protected:
    void SetUp() override
    {
        CorrecaoFixture::SetUp();
        // Both clients have the same codes, so an update without the client would date two rows
        // instead of one.
        for (int db : {1, 2}) {
            insere("TABPROGRAMA", {{"DB", Value(db)}, {"PROGRAMA", Value("0012")}});
            insere("TABPROJATIV", {{"DB", Value(db)}, {"PROJATIV", Value("2001")}});
            insere("TABUNIDADE", {{"DB", Value(db)}, {"CODLO", Value("020100")}});
            insere("DESDIS",
                   {{"DB", Value(db)}, {"FICHA", Value(7)}, {"EXTRA", Value("N")}, {"CATEC", Value("33903900")}});
        }
        // 1200 and 0034 are there for the look-up: one contains 12 as 0012 does, the other
        // doesn't.
        insere("TABPROGRAMA", {{"DB", Value(1)}, {"PROGRAMA", Value("1200")}});
        insere("TABPROGRAMA", {{"DB", Value(1)}, {"PROGRAMA", Value("0034")}});
    }
    // The rows of one table that have a date, as "DB=date". The table's name is put into the text
    // because a name can't be bound as a parameter.
    QStringList datas(const char *tabela)
    {
        return coluna(QStringLiteral("SELECT DB || '=' || DT_INSERIR FROM %1 WHERE DT_INSERIR IS NOT NULL ORDER BY DB")
                          .arg(QLatin1String(tabela)));
    }
};

TEST_F(Acerto, ExecutarPoeOPrimeiroDiaDoMesSoNoCodigoDoCliente)
{
    // Covers the five results. "7a" is no number and ends in Erro, while 8 is a number that no row
    // has and ends in NaoEncontrado. The refused Ficha cases come before the one that succeeds, so
    // they can expect the table without dates.
    const struct {
        GrupoAcerto grupo;
        const char *tabela, *codigo, *referencia;
        ResultadoAcerto resultado;
        const char *mensagem;
        QStringList datas;
    } casos[] = {
        {GrupoAcerto::Programa,
         "TABPROGRAMA",
         "0012",
         "",
         ResultadoAcerto::SemReferencia,
         "Selecione um Referência Antes de Executar ...",
         {}},
        {GrupoAcerto::Programa,
         "TABPROGRAMA",
         "",
         "03.2025",
         ResultadoAcerto::SemCodigo,
         "Digite um Programa Antes de Executar ...",
         {}},
        {GrupoAcerto::Ficha,
         "DESDIS",
         "",
         "03.2025",
         ResultadoAcerto::SemCodigo,
         "Digite uma Ficha Antes de Executar ...",
         {}},
        {GrupoAcerto::Ficha,
         "DESDIS",
         "7a",
         "03.2025",
         ResultadoAcerto::Erro,
         "Ocorreram Alguns Erros, Operação Cancelada",
         {}},
        {GrupoAcerto::Ficha,
         "DESDIS",
         "8",
         "03.2025",
         ResultadoAcerto::NaoEncontrado,
         "Ficha Não Encontrada, Verifique a Existencia dessa Ficha",
         {}},
        {GrupoAcerto::Acao,
         "TABPROJATIV",
         "2001",
         "11.2025",
         ResultadoAcerto::Feito,
         "Operação Efetuada Com Sucesso!",
         {"1=2025-11-01"}},
        {GrupoAcerto::Unidade,
         "TABUNIDADE",
         "020100",
         "03.2025",
         ResultadoAcerto::Feito,
         "Operação Efetuada Com Sucesso!",
         {"1=2025-03-01"}},
        {GrupoAcerto::Ficha,
         "DESDIS",
         "7",
         "12.2025",
         ResultadoAcerto::Feito,
         "Operação Efetuada Com Sucesso!",
         {"1=2025-12-01"}},
    };
    for (const auto &c : casos) {
        EXPECT_EQ(ExecutaAcerto(ano(), cli(), c.grupo, QString::fromUtf8(c.codigo), QString::fromUtf8(c.referencia)),
                  c.resultado)
            << c.tabela << ' ' << c.codigo;
        EXPECT_EQ(scripted.last().text, QString::fromUtf8(c.mensagem)) << c.tabela << ' ' << c.codigo;
        // A done case dates client 1's row with the first day of the month, 11.2025 giving
        // 2025-11-01; client 2's row with the same code stays undated.
        EXPECT_EQ(datas(c.tabela), c.datas) << c.tabela << ' ' << c.codigo;
    }
}

TEST_F(Acerto, TodasAsContasNaReferencia)
{
    // The same account number for both clients; only client 1's may be dated.
    insere("DESCON", {{"DB", Value(1)}, {"CONTA", Value("1")}});
    insere("DESCON", {{"DB", Value(2)}, {"CONTA", Value("1")}});
    insere("CONPLA", {{"DB", Value(1)}, {"BALCO", Value("111")}});
    EXPECT_EQ(AcertaTodasContas(ano(), cli(), QString()), ResultadoAcerto::SemReferencia);
    EXPECT_EQ(AcertaTodasContas(ano(), cli(), QStringLiteral("02.2025")), ResultadoAcerto::Feito);
    // One call dates two tables, each in its own column: DT_INSERIR_CORVALIA here and DT_INSERIR
    // in CONPLA below.
    EXPECT_EQ(coluna(QStringLiteral("SELECT DB || '=' || DT_INSERIR_CORVALIA FROM DESCON WHERE DT_INSERIR_CORVALIA "
                                    "IS NOT NULL")),
              QStringList{"1=2025-02-01"});
    EXPECT_EQ(datas("CONPLA"), QStringList{"1=2025-02-01"});
}

TEST_F(Acerto, AConsultaComTextoListaOsCodigosQueOContem)
{
    // Gives what the look-up of a group needs: the base statement, the field to search and the
    // title.
    const ConsultaAcerto p = ConsultaDoGrupo(GrupoAcerto::Programa, cli());
    const struct {
        const char *texto;
        QStringList codigos;
    } casos[] = {{"", {"0012", "0034", "1200"}}, {"12", {"0012", "1200"}}, {"x", {}}};
    for (const auto &c : casos) {
        // The statement comes with its parameters, and both have to go to the query together.
        const ComandoConsulta q = MontaConsulta(p.filtro, p.campo, QString::fromUtf8(c.texto));
        QStringList codigos;
        for (const auto &l : conn().query(q.sql, q.params).rows)
            codigos << l[0].toString();
        codigos.sort();
        EXPECT_EQ(codigos, c.codigos) << c.texto;
    }
    EXPECT_EQ(ConsultaDoGrupo(GrupoAcerto::Ficha, cli()).titulo, QStringLiteral("Consulta - CATEC"));
    const ConsultaAcerto f = ConsultaDoGrupo(GrupoAcerto::Ficha, cli());
    const ComandoConsulta q = MontaConsulta(f.filtro, f.campo, QStringLiteral("3390"));
    // The rows are found by CATEC, with 3390 inside 33903900. Client 2 has the same row, so a
    // single result shows that the client is part of the filter.
    EXPECT_EQ(conn().query(q.sql, q.params).rows.size(), 1u);
}

TEST(DimensionaColunas, OEspacoQueSobraSegueOTamanhoDosCampos)
{
    // The spare width is shared in proportion to the field sizes, rounded down. In the second
    // case, without lines or indicator, 300 - 90 = 210 is left: 52 and 157 more give 92 and 207.
    // In the third, 400 - 60 = 340 is halved into 170 each.
    const struct {
        std::vector<ColunaGrade> colunas;
        int cliente, grade;
        bool linhas, indicador;
        std::vector<int> larguras;
    } casos[] = {
        // 40 + 50 + 2 lines + 11 = 103; 197 left: 197*10/40 = 49, 197*30/40 = 147.
        {{{40, 10}, {50, 30}}, 300, 310, true, true, {89, 197}},
        {{{40, 10}, {50, 30}}, 300, 310, false, false, {92, 207}},
        // No sizes: the grid's width less six letters, shared.
        {{{40, 0}, {50, 0}}, 300, 400, true, true, {170, 170}},
    };
    for (const auto &c : casos)
        EXPECT_EQ(DimensionaColunas(c.colunas, c.cliente, c.grade, 60, c.linhas, c.indicador), c.larguras);
}

// The look-up of a register row finds a code typed whole, longer than some
// columns it is compared with, and the action code typed longer than the
// column is simply not found; the dialog's titles are captions and its
// date column shows its dates whole.
TEST_F(Acerto, AConsultaEOExecutarAceitamOCodigoInteiro)
{
    // A second action that begins like 2001, so that a longer text has something to narrow down,
    // and with a date for the date column.
    insere("TABPROJATIV", {{"DB", Value(1)},
                           {"PROJATIV", Value("2005")},
                           {"NOME", Value("MANUTENCAO")},
                           {"DT_INSERIR", Value(QDate(2025, 1, 1))}});
    const ConsultaAcerto a = ConsultaDoGrupo(GrupoAcerto::Acao, cli());
    const struct {
        const char *texto;
        QStringList codigos;
    } casos[] = {{"20", {"2001", "2005"}}, {"200", {"2001", "2005"}}, {"2005", {"2005"}}, {"20055", {}}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.texto);
        TfrmCosulta d;
        // The dialog gets its statement and search field before it is shown and has no choice of
        // group of its own.
        d.filtro = a.filtro;
        d.campo = a.campo;
        d.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
        QTest::keyClicks(d.edPesquisa, QString::fromLatin1(c.texto));
        QTest::keyClick(d.edPesquisa, Qt::Key_Return);
        QStringList codigos;
        auto *m = static_cast<orb::ds::DataSetTableModel *>(d.Grade->model());
        for (int r = 0; r < m->rowCount(); ++r)
            codigos << m->index(r, 0).data().toString();
        codigos.sort();
        EXPECT_EQ(codigos, c.codigos);
        // A code longer than the column must simply find nothing; an engine error would appear
        // here as a message.
        EXPECT_TRUE(scripted.messages().empty()) << scripted.texts().join(u'|').toStdString();
        // Titles and width are checked for this one text, whose row is the one with a date.
        if (QString::fromLatin1(c.texto) == u"2005") {
            QStringList titulos;
            for (int col = 0; col < m->columnCount(); ++col)
                titulos << m->headerData(col, Qt::Horizontal).toString();
            EXPECT_EQ(titulos, (QStringList{"Ação", "Nome", "Data de Envio"}));
            const int data = ColunaDe(d.Grade, "DT_INSERIR");
            // Wider than the text of a full date, so the date is not cut off.
            EXPECT_GT(d.Grade->columnWidth(data),
                      d.Grade->fontMetrics().horizontalAdvance(QStringLiteral("01/01/2025")));
        }
    }
    // Executar treats the overlong code like any unknown one: not found, and not Erro.
    EXPECT_EQ(ExecutaAcerto(ano(), cli(), GrupoAcerto::Acao, QStringLiteral("20055"), QStringLiteral("02.2025")),
              ResultadoAcerto::NaoEncontrado);
    EXPECT_EQ(scripted.last().text, QStringLiteral("Ação Não Encontrada, Verifique a Existencia dessa Ação"));
}

} // namespace

// Tab walks each group as it reads, left to right: the code, its look-up,
// the reference drop-down, Executar; then the next group, and Voltar last.
TEST_F(Acerto, TabPercorreCadaGrupoNaOrdemEmQueSeLe)
{
    TfrmAcerto f;
    f.show();
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    QStringList esperado;
    // Builds the names group by group, edPrograma, btnConsultaPrograma, cboPrograma,
    // btnExecutarPrograma and so on: sixteen, and BTNCANCEL makes seventeen. The object names in
    // the form must follow this pattern.
    for (const char *g : {"Programa", "Acao", "Unidade", "Ficha"})
        for (const char *c : {"ed", "btnConsulta", "cbo", "btnExecutar"})
            esperado << QLatin1String(c) + QLatin1String(g);
    esperado << QStringLiteral("BTNCANCEL");
    auto *primeiro = f.findChild<QWidget *>(QStringLiteral("edPrograma"));
    ASSERT_TRUE(primeiro);
    // The walk starts from a focus set by hand, so it doesn't depend on which widget the window
    // focuses when it opens.
    primeiro->setFocus();
    QStringList visitados{primeiro->objectName()};
    // Starts at 1 because the first widget is already noted; one Tab is pressed for each remaining
    // name.
    for (qsizetype i = 1; i < esperado.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // If no widget has the focus, an empty name is noted and the comparison fails at that
        // place in the order.
        visitados << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString());
    }
    EXPECT_EQ(visitados, esperado);
}
