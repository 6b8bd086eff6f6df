// The opening-journal fixes: what each analysis lists and what each
// correction rewrites or deletes.

#include "CorrecaoFixture.h"

#include "platform/base/Decimal.h"
#include "platform/dataset/DataSetTableModel.h"
#include "registers/CorrecaoAbertura.h"
#include "registers/forms/FrmCorrecaoAbertura.h"

#include <QPushButton>
#include <QTableView>
#include <QTest>

using orb::Decimal;
using orb::Value;
using namespace orb::registros;
using orb::registros::test::Col;
using orb::registros::test::CorrecaoFixture;

namespace {

// Runs the analyses and corrections of the opening journal against seeded tables and checks both
// ends: the list an analysis leaves in its data set, and the rows of CONDIA_ORB after the
// correction. The Abertura fixture writes the journal rows and Restos adds carried-over
// commitments to it. The tests queue their answers in scripted before the call or click that asks,
// because the question comes up inside that call. Analisa comes before Corrige, which works on
// what was listed. A few tests go through the windows instead, to check column widths as well.
QStringList linhas(orb::ds::ClientDataSet &c, const QStringList &campos)
{
    QStringList r;
    // Walking the rows leaves the data set's cursor at its end; an empty data set gives an empty
    // list.
    for (c.first(); !c.eof(); c.next()) {
        QStringList v;
        for (const QString &f : campos)
            v << c.fieldByName(f).asString();
        // One string per row, with the values in the order of campos: EMPRESA 1 and BANCO 001
        // become "1|001".
        r << v.join(u'|');
    }
    return r;
}

// Adds two seeders to the common fixture: one for a single journal row, one for the whole payroll
// deduction case that two tests share.
class Abertura : public CorrecaoFixture {
protected:
    // Inserts one journal row from the given columns plus three fixed ones. Columns that are not
    // given are left out of the INSERT, so a test can leave CONTA_TIPO or CODLO unset simply by
    // not naming it.
    void diario(std::initializer_list<Col> colunas)
    {
        // The caller must not pass DB, SEQUENCIA or DATAE again, since an INSERT can't name a
        // column twice. SEQUENCIA goes in as 0, yet the tests order by it and expect the order of
        // insertion, so they rely on the rows being numbered by the database.
        std::vector<Col> c{{"DB", Value(1)}, {"SEQUENCIA", Value(0)}, {"DATAE", Value(QDate(2025, 1, 1))}};
        c.insert(c.end(), colunas);
        QStringList nomes, marcas;
        orb::db::Params p;
        for (const Col &x : c) {
            nomes << QLatin1String(x.first);
            // The column's name serves as the parameter's name too: {"UG", 1} adds UG to the
            // columns, :UG to the values and a parameter UG holding 1.
            marcas << u':' + QLatin1String(x.first);
            p.push_back({QLatin1String(x.first), x.second});
        }
        conn().execute(
            QStringLiteral("INSERT INTO CONDIA_ORB (%1) VALUES (%2)").arg(nomes.join(u','), marcas.join(u',')), p);
    }
    // A payroll deduction whose opening journal names another creditor.
    void credorDiferente()
    {
        // The register's creditor is written with its marks, while the analysis is expected to
        // list and write it as digits only, 11222333000181.
        insere("TABEMPRESA", {{"DB", Value(1)}, {"EMPRESA", Value(1)}, {"NOME", Value("PREFEITURA")}});
        insere("DESFOR", {{"DB", Value(1)}, {"CODIF", Value(5)}, {"INSMF", Value("11.222.333/0001-81")}});
        // This row ties deduction 50 and its account 218810199 to creditor 5, which is how a
        // journal row that has only the account can be led to the right creditor.
        insere("EXTRA", {{"DB", Value(1)},
                         {"EMPRESA", Value(1)},
                         {"EXTRA", Value(50)},
                         {"BALCO_ORB", Value("218810199")},
                         {"CODIF", Value(5)}});
        // Two settlements of the same commitment, each with its open balance. Amounts are kept as
        // text until Decimal reads them, so the cents stay exact.
        for (const auto &[liq, saldo] : {std::pair{"1", "150.00"}, std::pair{"2", "80.00"}})
            insere("DESPES_RETENCAO_SALDO", {{"DB", Value(1)},
                                             {"EMPRESA", Value(1)},
                                             {"NEMPG", Value("10")},
                                             {"ANO_EMPENHO", Value(2024)},
                                             {"NUMLIQ", Value(liq)},
                                             {"FICHA_EXTRA", Value(50)},
                                             {"SALDO", Value(Decimal::fromString(QString::fromLatin1(saldo)))}});
        // Settlement 1 is credited with 150.00, just its balance, and settlement 2 with 80.01
        // against 80.00. The cent of difference must keep the second out of the list, although its
        // creditor differs as well.
        for (const auto &[liq, credito] : {std::pair{"1", "150.00"}, std::pair{"2", "80.01"}})
            diario({{"UG", Value(1)},
                    {"IE", Value(1)},
                    {"BALCO", Value("218810199")},
                    {"FORN_IDENT", Value("99999999000199")},
                    {"NDOC", Value("10")},
                    {"ANO_DOC", Value("2024")},
                    {"NUMLIQ", Value(liq)},
                    {"CREDI", Value(Decimal::fromString(QString::fromLatin1(credito)))},
                    {"DEBIT", Value(Decimal())}});
    }
};

// --- Bank-account types --------------------------------------------------------

TEST_F(Abertura, TipoDeContaVazioNoDiarioContaComo99EACorrecaoFicaNaEntidade)
{
    // The same account stands under two entities with different types, 5 and 99, so a match or an
    // update that left out the entity would take the wrong type.
    for (int emp : {1, 2})
        insere("DESCON", {{"DB", Value(1)},
                          {"EMPRESA", Value(emp)},
                          {"BANCO", Value("001")},
                          {"AGENCIA", Value("1234-5")},
                          {"CONTA", Value("12345-6")},
                          {"CLASSQZ", Value(emp == 1 ? "5" : "99")}});
    // An account whose number is written without a separate digit, for the journal row below that
    // carries a digit of its own.
    insere("DESCON", {{"DB", Value(1)},
                      {"EMPRESA", Value(1)},
                      {"BANCO", Value("104")},
                      {"AGENCIA", Value("0001")},
                      {"CONTA", Value("777")},
                      {"CLASSQZ", Value("1")}});
    // Writes one journal row of a bank account. The type is passed as a Value so that a null and
    // an empty string can both be tried, and CONTA is a fixed "x", so the number has to come from
    // CONTA_XML and DVCONTA_XML.
    const auto banco = [this](int ug, const char *balco, const char *banco, const char *agencia, const char *xml,
                              const char *dv, const Value &tipo, int ie) {
        diario({{"UG", Value(ug)},
                {"IE", Value(ie)},
                {"BALCO", Value(balco)},
                {"BANCO", Value(banco)},
                {"AGENCIA", Value(agencia)},
                {"CONTA", Value("x")},
                {"CONTA_XML", Value(xml)},
                {"DVCONTA_XML", Value(dv)},
                {"CONTA_TIPO", tipo}});
    };
    banco(1, "111110200", "001", "01234", "12345", "6", Value(), 1);   // empty type: "99" against "5"
    banco(2, "111110200", "001", "01234", "12345", "6", Value(""), 1); // "99" against "99"
    // The register's number is 777 and so is CONTA_XML, so the pair must meet without the digit 9;
    // joined to it, 7779 would match nothing.
    banco(1, "113510802", "104", "00001", "777", "9", Value("2"), 1);  // sent without the digit
    banco(1, "111110200", "001", "01234", "12345", "6", Value(), 5);   // not an opening entry
    CorrecaoTipoConta f(ano(), cli());
    f.Analisa();
    EXPECT_EQ(scripted.last().text, QStringLiteral("Analise Concluída com Sucesso, Veja as Diferênças!"));
    // Agencies are listed without their digit and filled to five places: 1234-5 becomes 01234 and
    // 0001 becomes 00001. The account 12345-6 becomes 123456, the same as 12345 joined to 6. The
    // null type of the first row is listed as 99.
    EXPECT_EQ(linhas(f.cdsContas, {"EMPRESA", "BANCO", "AGENCIA", "CONTA", "CONTA_XML", "TIPO", "TIPODIARIO"}),
              (QStringList{"1|001|01234|123456|123456|5|99", "1|104|00001|777|777|1|2"}));

    scripted.answer(mbYes);
    f.Corrige();
    EXPECT_EQ(scripted.last().text, QStringLiteral("Correção Executada Com Sucesso!"));
    // COALESCE turns a null into "-", which keeps it apart from the empty string. So "2/1/" is
    // entity 2's row with its empty type and "1/5/-" the row that is no opening entry, both
    // untouched.
    EXPECT_EQ(coluna(QStringLiteral("SELECT UG || '/' || IE || '/' || COALESCE(CONTA_TIPO, '-') FROM CONDIA_ORB "
                                    "ORDER BY SEQUENCIA")),
              (QStringList{"1/1/5", "2/1/", "1/1/1", "1/5/-"}));
}

// The journal's agency as the demo writes it ("1234-5") and reduced
// ("01234") both meet the register's; the correction asks, and each row it
// rewrites is in the session log with its old and new value.
TEST_F(Abertura, AgenciaEscritaDosDoisJeitosEACorrecaoPerguntaERegistra)
{
    // The register says 6 and the journal rows below say 5, so the two rows differ from it only in
    // the type.
    insere("DESCON", {{"DB", Value(1)},
                      {"EMPRESA", Value(1)},
                      {"BANCO", Value("001")},
                      {"AGENCIA", Value("1234-5")},
                      {"CONTA", Value("12345-6")},
                      {"CLASSQZ", Value("6")}});
    for (const char *agencia : {"1234-5", "01234"})
        diario({{"UG", Value(1)},
                {"IE", Value(1)},
                {"BALCO", Value("111110200")},
                {"BANCO", Value("001")},
                {"AGENCIA", Value(agencia)},
                {"CONTA", Value("12345-6")},
                {"CONTA_XML", Value("12345")},
                {"DVCONTA_XML", Value("6")},
                {"CONTA_TIPO", Value("5")}});
    CorrecaoTipoConta f(ano(), cli());
    f.Analisa();
    EXPECT_EQ(linhas(f.cdsContas, {"EMPRESA", "BANCO", "AGENCIA", "CONTA", "TIPO", "TIPODIARIO"}),
              (QStringList{"1|001|01234|123456|6|5", "1|001|01234|123456|6|5"}));
    // The agency is read along with the type to show that the correction leaves it as it was
    // written in either form.
    const QString tipos = QStringLiteral("SELECT AGENCIA || '=' || CONTA_TIPO FROM CONDIA_ORB ORDER BY SEQUENCIA");
    const QStringList antes{"1234-5=5", "01234=5"};
    // Fixes the starting state, so that comparing with antes after a refusal really shows that
    // nothing changed.
    ASSERT_EQ(coluna(tipos), antes);

    // Drops the analysis's own messages; the check of texts() below then sees just the
    // confirmation.
    scripted.clear();
    scripted.answer(mbNo);
    f.Corrige();
    EXPECT_EQ(scripted.texts(),
              QStringList{QStringLiteral("Serão alteradas 2 linhas do diário de abertura. Confirma?")});
    // No is the default button, so an Enter pressed without reading leaves the journal alone.
    EXPECT_EQ(scripted.last().defaultButton, mbNo);
    EXPECT_EQ(coluna(tipos), antes);
    // A refused correction must leave no trace in the log either.
    EXPECT_EQ(coluna(QStringLiteral("SELECT COUNT(*) FROM LOG_NUVE")), QStringList{"0"});

    // The list outlives the refusal: the second correction works without another analysis.
    scripted.answer(mbYes);
    f.Corrige();
    EXPECT_EQ(scripted.last().text, QStringLiteral("Correção Executada Com Sucesso!"));
    EXPECT_EQ(coluna(tipos), (QStringList{"1234-5=6", "01234=6"}));
    // The expected lines are built from the SEQUENCIA values read back, as the test doesn't choose
    // them.
    QStringList esperado;
    for (const QString &seq : coluna(QStringLiteral("SELECT SEQUENCIA FROM CONDIA_ORB ORDER BY SEQUENCIA")))
        esperado << QStringLiteral("ALTEROU|CONDIA_ORB|1|Correção da abertura do diário: CONDIA_ORB SEQUENCIA %1, "
                                   "CONTA_TIPO: \"5\" -> \"6\"")
                        .arg(seq);
    QStringList log = coluna(QStringLiteral("SELECT ACAO || '|' || TABELA || '|' || EMPRESA || '|' || TEXTO "
                                            "FROM LOG_NUVE"));
    // The log is read without an ORDER BY, so its lines are sorted before they are compared.
    log.sort();
    EXPECT_EQ(log, esperado) << log.join(u'\n').toStdString();
}

TEST_F(Abertura, SemContasListadasNadaACorrigir)
{
    // Neither a register account nor a journal row has been seeded, so the analysis has nothing to
    // compare.
    CorrecaoTipoConta f(ano(), cli());
    f.Analisa();
    EXPECT_EQ(scripted.last().text, QStringLiteral("Nenhuma Conta Bancária Listada para Correção!"));
    EXPECT_EQ(scripted.last().caption, QStringLiteral("Atenção"));
    // No answer is queued here: with nothing listed there is nothing to confirm.
    f.Corrige();
    EXPECT_EQ(scripted.last().text, QStringLiteral("Nenhuma Conta Bancária Listada para Correção!"));
}

// A second analysis rebuilds the list: its columns keep the widths they had
// (a column the user widened included).
TEST_F(Abertura, AListaGuardaAsLargurasDepoisDeOutraAnalise)
{
    // One account and one journal row of another type, so that the analysis lists exactly one line
    // both times.
    insere("DESCON", {{"DB", Value(1)},
                      {"EMPRESA", Value(1)},
                      {"BANCO", Value("001")},
                      {"AGENCIA", Value("1234-5")},
                      {"CONTA", Value("12345-6")},
                      {"CLASSQZ", Value("6")}});
    diario({{"UG", Value(1)},
            {"IE", Value(1)},
            {"BALCO", Value("111110200")},
            {"BANCO", Value("001")},
            {"AGENCIA", Value("1234-5")},
            {"CONTA", Value("12345-6")},
            {"CONTA_XML", Value("12345")},
            {"DVCONTA_XML", Value("6")},
            {"CONTA_TIPO", Value("5")}});
    TfrmAcertaContaBancariaTipo f;
    f.resize(1000, 500);
    f.show();
    // The window has to be on screen before its column widths are worth comparing.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    // The widgets are found by object name, so renaming them in the form makes these pointers
    // null.
    auto *analisar = f.findChild<QPushButton *>(QStringLiteral("btnAnalisar"));
    auto *grade = f.findChild<QTableView *>(QStringLiteral("Grade"));
    QTest::mouseClick(analisar, Qt::LeftButton);
    ASSERT_EQ(grade->model()->rowCount(), 1);
    // Stands for the user's drag. With 80 pixels added, a return to the initial width would show
    // up as a narrower column.
    grade->setColumnWidth(0, grade->columnWidth(0) + 80);
    // Read after the widening, so the 80 pixels are part of what the second analysis must keep.
    const QList<int> antes = LargurasLista(grade);
    QTest::mouseClick(analisar, Qt::LeftButton);
    ASSERT_EQ(grade->model()->rowCount(), 1);
    const QList<int> depois = LargurasLista(grade);
    // The loop below indexes both lists with the size of the first, so the sizes must agree before
    // it runs.
    ASSERT_EQ(depois.size(), antes.size());
    // A column may grow to fit new text but not shrink, hence "at least" rather than "equal".
    for (int c = 0; c + 1 < antes.size(); ++c) // the last one stretches
        EXPECT_GE(depois[c], antes[c]) << c;
}

// --- Units of the carried-over commitments ------------------------------------------

class Restos : public Abertura {
protected:
    // Seeds two commitments and eight journal rows that cover the outcomes of the analysis: right
    // unit, wrong unit, and commitment missing from the register with a zero or a nonzero net.
    void SetUp() override
    {
        Abertura::SetUp();
        // Commitment 100/2023 of entity 1 under unit 020100; entity 2 holds a
        // commitment of the same year and number under 030100.
        for (const auto &[ficha, emp, codlo] : {std::tuple{10, 1, "020100"}, std::tuple{20, 2, "030100"}}) {
            insere("DESDIS",
                   {{"DB", Value(1)}, {"FICHA", Value(ficha)}, {"EMPRESA", Value(emp)}, {"BALCO", Value("32110101")}});
            // No entity is given here; FICHA leads to the DESDIS row that has it. This is what
            // tells the two commitments 100/2023 apart.
            insere("DESPES", {{"DB", Value(1)},
                              {"PKEMP", Value(ficha)},
                              {"FICHA", Value(ficha)},
                              {"NEMPG", Value("100")},
                              {"ANO_RESTO", Value("2023")},
                              {"CODLO_ANT", Value(codlo)}});
        }
        // Writes one journal row of a commitment; ie and the account come before the two amounts,
        // debit first.
        const auto resto = [this](int ug, const char *codlo, const char *ndoc, const char *ano, int ie,
                                  const char *balco, const char *debito, const char *credito) {
            diario({{"UG", Value(ug)},
                    {"IE", Value(ie)},
                    {"BALCO", Value(balco)},
                    {"CODLO", Value(codlo)},
                    {"NDOC", Value(ndoc)},
                    {"ANO_DOC", Value(ano)},
                    {"DEBIT", Value(Decimal::fromString(QString::fromLatin1(debito)))},
                    {"CREDI", Value(Decimal::fromString(QString::fromLatin1(credito)))}});
        };
        resto(1, "020100", "100", "2023", 1, "631100000", "0", "50");
        resto(1, "030100", "100", "2023", 1, "631100000", "0", "20");  // a second unit
        resto(1, "040100", "100", "2023", 1, "531100000", "0", "30");  // and a third
        // Unit 030100 is wrong for entity 1's commitment 100 but right for entity 2's, so the
        // comparison has to include the entity.
        resto(2, "030100", "100", "2023", 1, "631100000", "0", "10");  // entity 2: its own unit
        resto(1, "020100", "200", "2022", 1, "631100000", "0", "100"); // missing, nets to zero
        resto(1, "020100", "200", "2022", 16, "631200000", "100", "0");
        resto(1, "020100", "300", "2022", 1, "631100000", "0", "100"); // missing, one cent off
        // The credit of 100 less this debit of 99.99 leaves 0.01, which is enough to keep the
        // commitment from being marked for deletion.
        resto(1, "020100", "300", "2022", 16, "631200000", "99.99", "0");
    }
    // The commitment rows in order of insertion as "UG/NDOC/IE/CODLO", for example
    // "1/100/1/020100".
    QStringList diarioRestos()
    {
        return coluna(QStringLiteral("SELECT UG || '/' || NDOC || '/' || IE || '/' || CODLO FROM CONDIA_ORB "
                                     "ORDER BY SEQUENCIA"));
    }
};

TEST_F(Restos, AnaliseListaCadaUnidadeDiferenteEOsEmpenhosQueFaltam)
{
    CorrecaoUnidadeRestos f(ano(), cli());
    EXPECT_TRUE(f.Analisa());
    // One line per differing unit: CODLO is the register's and CODLO_DIARIO the journal's. The row
    // already under 020100 and entity 2's row are not listed.
    EXPECT_EQ(linhas(f.cdsDiferenca, {"EMPRESA", "EMPENHO", "ANO", "CODLO", "CODLO_DIARIO"}),
              (QStringList{"1|100|2023|020100|030100", "1|100|2023|020100|040100"}));
    // The two journal rows of 200/2022 make a single line. Its 100 of credit and 100 of debit
    // cancel out, so EXCLUIR is SIM; 300/2022 keeps one cent and is left as ANALISAR.
    EXPECT_EQ(linhas(f.cdsNaoEncontrados, {"EMPRESA", "EMPENHO", "ANO", "CODLO", "EXCLUIR"}),
              (QStringList{"1|200|2022|020100|SIM", "1|300|2022|020100|ANALISAR"}));
    // Just the last two messages are compared, in the order differences first, missing commitments
    // second.
    EXPECT_EQ(scripted.texts().mid(scripted.texts().size() - 2),
              (QStringList{"Foram Encontrados Empenhos de RP com diferença de Unidade Orçamentária!",
                           "Foram Encontrados Empenhos de RP que não Constam na Execução, verifique a possibilidade "
                           "de Exclusão!"}));
}

TEST_F(Restos, CorrecaoDaUnidadeFicaNaEntidadeESoApagaOQueZera)
{
    CorrecaoUnidadeRestos f(ano(), cli());
    f.Analisa();
    scripted.answer(mbYes); // correct the units
    // Takes the success message that stands between the two questions; the answers are queued in
    // the order the boxes appear.
    scripted.answer(mbOK);
    scripted.answer(mbYes); // delete what nets to zero
    f.Corrige();
    // The three rows of entity 1's commitment 100 now share 020100, entity 2's keeps 030100, both
    // rows of 200 are gone and both rows of 300 remain.
    EXPECT_EQ(diarioRestos(), (QStringList{"1/100/1/020100", "1/100/1/020100", "1/100/1/020100", "2/100/1/030100",
                                           "1/300/1/020100", "1/300/16/020100"}));
    // One success message for the units and one for the deletion.
    EXPECT_EQ(scripted.texts().count(QStringLiteral("Correção Executada Com Sucesso!")), 2);
    // The analysis ran again: only the commitment to look into is left.
    EXPECT_TRUE(f.cdsDiferenca.isEmpty());
    EXPECT_EQ(linhas(f.cdsNaoEncontrados, {"EMPENHO", "EXCLUIR"}), QStringList{"300|ANALISAR"});
}

TEST_F(Restos, RespondendoNaoNadaMudaEAAnaliseRodaDeNovo)
{
    CorrecaoUnidadeRestos f(ano(), cli());
    f.Analisa();
    const QStringList antes = diarioRestos();
    // Without this, the message looked for below could be the one from the first analysis and
    // would prove nothing about a second run.
    scripted.clear();
    // One No for each of the two questions, the units and the deletion.
    scripted.answer(mbNo);
    scripted.answer(mbNo);
    f.Corrige();
    EXPECT_EQ(diarioRestos(), antes);
    EXPECT_TRUE(scripted.texts().contains(
        QStringLiteral("Foram Encontrados Empenhos de RP com diferença de Unidade Orçamentária!")));
    EXPECT_FALSE(scripted.texts().contains(QStringLiteral("Correção Executada Com Sucesso!")));
}

// --- Creditors of the payroll deductions ------------------------------------------

// After the analysis and after the correction, the journal's creditor
// reads whole in its column.
TEST_F(Abertura, OCredorDoDiarioCabeNaColunaDepoisDeAnalisarECorrigir)
{
    credorDiferente();
    TfrmAcertaCNPJConsignacao f;
    f.resize(1000, 500);
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    auto *grade = f.findChild<QTableView *>(QStringLiteral("Grade"));
    // The grid shows a data set through this model, which can tell the field behind a column; the
    // DIARIO column is then found by field name and not by position.
    auto *m = qobject_cast<orb::ds::DataSetTableModel *>(grade->model());
    int diario = -1;
    for (int c = 0; c < m->columnCount(); ++c)
        if (m->fieldAt(c) && m->fieldAt(c)->fieldName() == u"DIARIO")
            diario = c;
    ASSERT_GE(diario, 0);
    QTest::mouseClick(f.findChild<QPushButton *>(QStringLiteral("btnAnalisar")), Qt::LeftButton);
    // Room for the text and the cell's margins.
    const auto cabe = [&] {
        // Width and text are read at each call, so the same check serves before and after the
        // correction.
        return grade->columnWidth(diario)
               > grade->fontMetrics().horizontalAdvance(grade->model()->index(0, diario).data().toString()) + 6;
    };
    // The check reads row 0, so there must be one.
    ASSERT_EQ(grade->model()->rowCount(), 1);
    EXPECT_TRUE(cabe());
    scripted.answer(mbYes);
    QTest::mouseClick(f.findChild<QPushButton *>(QStringLiteral("btnCorrigir")), Qt::LeftButton);
    // The corrected line stays listed with its new creditor instead of leaving the list.
    ASSERT_EQ(grade->model()->rowCount(), 1);
    EXPECT_EQ(grade->model()->index(0, diario).data().toString(), QStringLiteral("11222333000181"));
    EXPECT_TRUE(cabe());
}

TEST_F(Abertura, CredorDaConsignacaoComparadoPeloSaldoExato)
{
    credorDiferente();
    CorrecaoCredorConsignacao f(ano(), cli());
    f.Analisa();
    // Just settlement 1 is listed, as its credit equals the balance of 150.00. DIARIO is the
    // creditor found in the journal and INSMF the register's, without its marks.
    EXPECT_EQ(linhas(f.cdsConsignacoes, {"UG", "BALCO", "DIARIO", "EXTRA", "INSMF"}),
              QStringList{"1|218810199|99999999000199|50|11222333000181"});
    scripted.clear();
    scripted.answer(mbYes);
    f.Corrige();
    // The confirmation is the first message since the clear; others may follow it.
    EXPECT_EQ(scripted.messages().front().text,
              QStringLiteral("Serão alteradas 1 linhas do diário de abertura. Confirma?"));
    // Settlement 2 keeps its old creditor, since 80.01 is not 80.00.
    EXPECT_EQ(coluna(QStringLiteral("SELECT NUMLIQ || '=' || FORN_IDENT FROM CONDIA_ORB ORDER BY NUMLIQ")),
              (QStringList{"1=11222333000181", "2=99999999000199"}));
    EXPECT_EQ(linhas(f.cdsConsignacoes, {"DIARIO"}), QStringList{"11222333000181"});
    // One row rewritten means one log text, with the old and the new creditor; its SEQUENCIA is
    // looked up through the settlement.
    EXPECT_EQ(
        coluna(QStringLiteral("SELECT TEXTO FROM LOG_NUVE")),
        QStringList{QStringLiteral("Correção da abertura do diário: CONDIA_ORB SEQUENCIA %1, FORN_IDENT: "
                                   "\"99999999000199\" -> \"11222333000181\"")
                        .arg(coluna(QStringLiteral("SELECT SEQUENCIA FROM CONDIA_ORB WHERE NUMLIQ = '1'")).value(0))});
}

} // namespace
