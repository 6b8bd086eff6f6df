/*
 * Runs the sections of the 2025 auxiliary registers against a test database and compares what they
 * leave behind with literals: XML elements, refusals in the error log, status lines and staging
 * tables. A test inserts rows, has secao() set the month and build a module with a fresh document,
 * calls a section, then reads the document with em() and the session with erros() and ultima().
 * The log, the status list, the month and the entity filter belong to the session and outlast a
 * module, so tests reset them between steps where earlier entries would spoil a comparison. The
 * tests at the end load demo data and open sessions of their own, to check complete files and to
 * check that two clients in one database stay apart.
 */
#include "export/ExportacaoFixture.h"

#include "platform/dataset/DataSetError.h"

#include "DemoData.h"
#include "TestDatabase.h"
#include "XmlLint.h"

#include <QLocale>
#include <clocale>

// Readable failures.
inline void PrintTo(const QString &t, std::ostream *os) { *os << '"' << t.toStdString() << '"'; }

using namespace orb::exporta;
using namespace orb::exporta::test;
using orb::Value;

namespace {

QString s(const char *utf8) { return QString::fromUtf8(utf8); }

// A module that lets a test run one register section on its own document.
class Modulo : public TdmGeral2025 {
public:
    using TdmGeral2025::TdmGeral2025;
    // Holds the root made by Prepara(), under which the sections write, so the results of a
    // section are read from here once it has run.
    orb::xml::Document doc;
    // Must run before a section is called: it starts the document and stores the root in
    // NodeCadastrosAuxiliares. secao() does this itself; a test that builds a Modulo by hand has
    // to call it, as the last test does.
    void Prepara()
    {
        NodeCadastrosAuxiliares = IniciaDocumento(doc, QStringLiteral("aux:CadastrosAuxiliares"), QStringLiteral("aux"),
                                                  NamespacesCadastros());
    }
    using TdmGeral2025::Acao;
    using TdmGeral2025::AgentePolitico;
    using TdmGeral2025::CadastroDazaru;
    using TdmGeral2025::ConciliacaoBancaria;
    using TdmGeral2025::Decretos;
    using TdmGeral2025::Fornecedores;
    using TdmGeral2025::Gestor;
    using TdmGeral2025::Metas;
    using TdmGeral2025::Orcamento;
    using TdmGeral2025::Ordenador;
    using TdmGeral2025::Programas;
    using TdmGeral2025::UnidadeOrcamentaria;
};

// Base of the section tests. The insert helpers fill in a plausible row, so a test states just the
// values it is about, and the readers turn results into string lists that can be compared with a
// literal in one step.
class Cadastros2025 : public BaseExportacao {
protected:
    // The month goes into the shared session and not into the module, so run a module's section
    // before calling secao() for another month. Each call gives a new document, so em() does not
    // see elements of an earlier run.
    std::unique_ptr<Modulo> secao(int mes = 2)
    {
        geral().DefineMes(mes, 2025);
        auto m = std::make_unique<Modulo>(sessao().contexto());
        m->Prepara();
        return m;
    }

    // The texts of the elements of that name under the module's document.
    static QStringList em(Modulo &m, const QString &nome)
    {
        // An absent element adds nothing to the list, while an element without text adds an empty
        // string. Tests rely on the difference: an action of kind 5 is expected as "" and a
        // section with nothing to send as an empty list.
        QList<orb::xml::Element> es;
        colhe(m.doc.documentElement(), nome, es);
        QStringList r;
        for (const auto &e : es)
            r << e.text();
        return r;
    }

    // A supplier of the register.
    void fornecedor(int codigo, const QString &nome, const QString &insmf, const QString &tipo = QStringLiteral("03"),
                    const QString &audesp = {})
    {
        // INSMF is stored with its punctuation, which the sections are expected to strip or
        // reformat. An empty audesp becomes null instead of an empty string, so a supplier without
        // that number cannot be matched by it.
        insere("DESFOR", {{"CODIF", Value(codigo)},
                          {"NOME", Value(nome)},
                          {"INSMF", Value(insmf)},
                          {"ENDER", Value("RUA DAS FLORES")},
                          {"CEP", Value("12.345-678")},
                          {"CEPCI", Value("CIDADE")},
                          {"UF", Value("QZ")},
                          {"CODTIP", Value(tipo)},
                          {"AUDESP_NUMERO", audesp.isEmpty() ? Value() : Value(audesp)}});
    }

    // A commitment of the supplier on a budget line of the entity.
    void empenho(int pkemp, int codif, const QDate &data, const QString &elemento = QStringLiteral("30"),
                 int empresa = 1)
    {
        // pkemp serves as key of the commitment, as its printed number and as number of its budget
        // line, so use a new value for each call within a test.
        insere("DESDIS", {{"FICHA", Value(pkemp)},
                          {"EMPRESA", Value(empresa)},
                          {"EXTRA", Value("N")},
                          {"CODLO", Value("020100")},
                          {"BALCO", Value("3211")}});
        // FICHA ties the commitment to the budget line inserted above. The entity is set on that
        // line alone, so it is through this tie that the empresa argument decides whose commitment
        // it is.
        insere("DESPES", {{"PKEMP", Value(pkemp)},
                          {"FICHA", Value(pkemp)},
                          {"NEMPG", Value(QString::number(pkemp))},
                          {"TPEM", Value("OR")},
                          {"DATAE", Value(data)},
                          {"VADEM", Value(orb::Decimal::fromString(u"100"))},
                          {"CODIF", Value(codif)},
                          {"CATEGORIA", Value("3")},
                          {"GRUPO", Value("3")},
                          {"ELEMENTO", Value(elemento)},
                          {"DESDOBRO", Value("00")}});
    }

    // Gives the staged suppliers of one entity as "REF|CPFCNPJ", sorted by document and not by
    // month: 03.2025|111444777-35 comes before 02.2025|114447770001-61. The staged document has
    // lost its dots and slash but keeps the dash.
    QStringList estagiados(int empresa = 1)
    {
        const orb::db::ResultSet r = ano().query(
            QStringLiteral("SELECT REF, CPFCNPJ FROM VIDUDE_FORNECEDOR WHERE EMPRESA = :E ORDER BY CPFCNPJ"),
            {{QStringLiteral("E"), Value(empresa)}});
        QStringList l;
        for (std::size_t i = 0; i < r.rows.size(); ++i)
            l << r.value(i, QStringLiteral("REF")).toString() + u'|' + r.value(i, QStringLiteral("CPFCNPJ")).toString();
        return l;
    }

    // Gives the status line of the section that ran last. A section must have run since the list
    // was last cleared, because constLast() may not be called on an empty list, and the reference
    // is good only until the list changes.
    const LinhaStatus &ultima() { return geral().lstStatus.constLast(); }
};

} // namespace

// --- Frame and protocol ------------------------------------------------------

TEST_F(Cadastros2025, SectionOrderAndStatesOfAnEmptyMonth)
{
    // Type "1" is what brings the fiscal targets as the last section. Under type "2", at the end
    // of this test, the list stops at Gestor.
    geral().TipoEntidade = QStringLiteral("1");
    modulo()->Gera_CadastrosAuxiliares();
    QStringList elementos;
    for (const LinhaStatus &l : geral().lstStatus) {
        elementos << l.elemento;
        // State 3 is what a section reports when it had nothing to write. The other tests expect 1
        // after rows written without a refusal and 0 when the section logged one, even if its rows
        // still went out.
        EXPECT_EQ(l.estado, 3) << l.elemento.toStdString();
    }
    EXPECT_EQ(elementos, (QStringList{"Orcamento", "UnidadeOrcamentaria", "Programas", "Acao", "CadastroContaBancaria",
                                      "Decreto", "ConciliacaoBancaria", "Fornecedor", "AgentePolitico", "Ordenador",
                                      "Gestor", "Metas Fiscais LDO"}));
    EXPECT_TRUE(orb::test::isWellFormedXml(arquivo("CadastrosAuxiliares.xml")));
    // No month has been set in this test yet, so "02" is the month the fixture starts with,
    // written with two digits.
    EXPECT_EQ(textos("aux:mesReferencia", "CadastrosAuxiliares.xml"), QStringList{"02"});

    // Closing months: the reconciliation alone; no fiscal targets for an
    // entity of another type.
    for (int mes : {13, 14}) {
        // Status lines pile up in the session from run to run; without clearing, the size check
        // below would count the twelve lines of February too.
        geral().lstStatus.clear();
        geral().DefineMes(mes, 2025);
        modulo()->Gera_CadastrosAuxiliares();
        ASSERT_EQ(geral().lstStatus.size(), 1);
        EXPECT_EQ(geral().lstStatus[0].elemento, "ConciliacaoBancaria");
    }
    geral().lstStatus.clear();
    geral().TipoEntidade = QStringLiteral("2");
    geral().DefineMes(2, 2025);
    modulo()->Gera_CadastrosAuxiliares();
    EXPECT_EQ(geral().lstStatus.constLast().elemento, "Gestor");
}

// --- Budget laws, decrees, targets ---------------------------------------------

TEST_F(Cadastros2025, BudgetLawOfJanuary)
{
    // The law number is filled to six digits and followed by the budget year: "12" in 2025 becomes
    // 0000122025.
    insere("PARAMORC", {{"LEI", Value("12")},
                        {"PERCE", Value(orb::Decimal::fromString(u"12.5"))},
                        {"DTPUBLICACAO", Value(QDate(2024, 12, 20))}});
    insere("PPA_CADASTRO", {{"CODLEI", Value(1)},
                            {"MODULO", Value("PPA")},
                            {"TIPO_LANC", Value("NV")},
                            {"LEI", Value("7")},
                            {"DTPUBL", Value(QDate(2021, 12, 1))},
                            {"ANOINI", Value(2022)}});
    // LEI is empty here, so the number falls back to CODLEI: 2 goes out as 000002.
    insere("PPA_CADASTRO", {{"CODLEI", Value(2)},
                            {"MODULO", Value("LDO")},
                            {"TIPO_LANC", Value("NV")},
                            {"LEI", Value("")},
                            {"DTPUBL", Value(QDate(2024, 7, 1))},
                            {"ANOINI", Value(2025)}});
    // The fixed expenditure is the sum over the budget lines: 1000.25 + 234.25 = 1234.50,
    // zero-filled to 16 characters with a point and two decimals.
    insere("DESDIS", {{"FICHA", Value(1)}, {"DOTAC", Value(orb::Decimal::fromString(u"1000.25"))}});
    insere("DESDIS", {{"FICHA", Value(2)}, {"DOTAC", Value(orb::Decimal::fromString(u"234.25"))}});

    // The same file whatever the process's locale.
    QStringList vistas;
    // Brazilian Portuguese writes a decimal comma. A number formatted through the C library or
    // through Qt's default locale would turn 12.5 into 12,5 in the second pass, and both settings
    // are switched because either could leak into the file.
    for (const char *local : {"C", "pt_BR.UTF-8"}) {
        std::setlocale(LC_ALL, local);
        // Cuts "pt_BR.UTF-8" to the "pt_BR" that QLocale takes; "C" is shorter than five
        // characters and stays whole.
        QLocale::setDefault(QLocale(QString::fromLatin1(local).left(5)));
        auto m = secao(1);
        m->Orcamento();
        // Keeps the complete document of each pass, so that the comparison after the loop also
        // covers elements that are not checked by name.
        vistas << QString::fromUtf8(m->doc.toByteArray());
        EXPECT_EQ(em(*m, "aux:numeroLoa"), QStringList{"0000122025"});
        EXPECT_EQ(em(*m, "aux:percentualAutoSuplLoa"), QStringList{"12.5"});
        EXPECT_EQ(em(*m, "aux:dataPublLoa"), QStringList{"2024-12-20"});
        EXPECT_EQ(em(*m, "gen:numero"), (QStringList{"000002", "000007"})); // LDO by its code, then PPA
        // The years come from ANOINI, 2025 and 2022, and not from the publication dates, which lie
        // in 2024 and 2021.
        EXPECT_EQ(em(*m, "gen:ano"), (QStringList{"2025", "2022"}));
        EXPECT_EQ(em(*m, "aux:valorDespFixada"), QStringList{"0000000001234.50"});
        // No revenue lines: refused and written as zero, the run goes on.
        EXPECT_EQ(em(*m, "aux:valorRecePrevista"), QStringList{"0000000000000.00"});
    }
    // Both settings hold for the whole process, so without this reset the tests that run later
    // would inherit the Brazilian ones.
    std::setlocale(LC_ALL, "C");
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(vistas[0], vistas[1]);
    // The section ran twice and was refused twice, yet one entry is expected: entries read as
    // code, key and message, and a second refusal under the same code and key is dropped.
    EXPECT_EQ(erros(), QStringList{s("1|RECEITA|VALOR DA RECEITA PREVISTA NÃO INFORMADO OU INVALIDO")});
    EXPECT_EQ(ultima().estado, 0);
    EXPECT_EQ(ultima().registros, "1");

    // In February nothing is read.
    auto fev = secao(2);
    // The budget law goes out in January. The rows it was built from are still in the database, so
    // the empty result comes from the month alone.
    fev->Orcamento();
    EXPECT_TRUE(em(*fev, "aux:Orcamento").isEmpty());
    EXPECT_EQ(ultima().estado, 3);
}

TEST_F(Cadastros2025, BudgetLawRefusalsShareOneKey)
{
    insere("PARAMORC", {{"LEI", Value("12")}});
    insere("PPA_CADASTRO", {{"CODLEI", Value(1)},
                            {"MODULO", Value("PPA")},
                            {"TIPO_LANC", Value("NV")},
                            {"LEI", Value("7")},
                            {"DTPUBL", Value(QDate(2021, 12, 1))},
                            {"ANOINI", Value(2022)}});
    // Expenditure and revenue both have an amount, so the refusal for missing revenue, which has a
    // key of its own, cannot add an entry to the log compared below.
    insere("DESDIS", {{"FICHA", Value(1)}, {"DOTAC", Value(orb::Decimal::fromString(u"1"))}});
    insere("RECDIS", {{"FICHA", Value(1)}, {"TOTOR", Value(orb::Decimal::fromString(u"1"))}});
    auto m = secao(1);
    m->Orcamento();
    // No publication date, no percentage, no LDO: only the first refusal.
    EXPECT_EQ(erros(), QStringList{s("1||DATA DA PUBLICAÇÃO DA LOA")});
    // A missing date does not leave its element out or empty: it goes out as 1899-12-30, and a
    // missing percentage as 0.
    EXPECT_EQ(em(*m, "aux:dataPublLoa"), QStringList{"1899-12-30"});
    EXPECT_EQ(em(*m, "aux:percentualAutoSuplLoa"), QStringList{"0"});

    // Without a PPA law: not found, and the targets' same refusal is dropped.
    ano().execute(QStringLiteral("DELETE FROM PPA_CADASTRO"));
    // Empties the log; otherwise the refusal of the first half of the test would still be in the
    // list compared below.
    geral().IniciaLogErros();
    auto n = secao(1);
    n->Orcamento();
    n->Metas();
    EXPECT_EQ(erros(), QStringList{s("1|0|CADASTRO NÃO ENCONTRADO")});
    // This is the state of Metas, which ran last, and not that of Orcamento.
    EXPECT_EQ(ultima().estado, 3);
}

TEST_F(Cadastros2025, DecreesAndTheirLawFallbacks)
{
    // The law number is looked for in three steps. The decree's own law wins, 33 giving 000033;
    // without it the budget law is used, 12 giving 000012; without either the decree still goes
    // out, with 000000 and a refusal under code 6 keyed by the decree number 5.
    struct Caso {
        const char *leiOrcamento; // PARAMORC.LEI, null when empty
        const char *leiDecreto;   // CADDECRETO.LEI, null when empty
        const char *esperado;
        bool recusa;
    } casos[] = {{"", "33", "000033", false}, {"12", "", "000012", false}, {"", "", "000000", true}};
    for (const Caso &c : casos) {
        ano().execute(QStringLiteral("DELETE FROM PARAMORC"));
        ano().execute(QStringLiteral("DELETE FROM CADDECRETO"));
        geral().IniciaLogErros();
        // Looks at the first character: for an empty string no row is inserted, so PARAMORC stays
        // without any row in that case.
        if (*c.leiOrcamento)
            insere("PARAMORC", {{"LEI", Value(c.leiOrcamento)}});
        insere("CADDECRETO", {{"DECRETONUM", Value(5)},
                              {"LEI", *c.leiDecreto ? Value(c.leiDecreto) : Value()},
                              {"DTLAN", Value(QDate(2025, 2, 3))},
                              {"DATAPUB", Value(QDate(2025, 2, 4))}});
        // Its DTLAN lies in March, so the February run must skip this decree even though it has a
        // law. If it came through, the lists below would gain its number and date.
        insere("CADDECRETO", {{"DECRETONUM", Value(6)}, {"LEI", Value("1")}, {"DTLAN", Value(QDate(2025, 3, 3))}});
        auto m = secao(2);
        m->Decretos();
        // gen:numero occurs twice for a decree, first with its own number and then with that of
        // the law, hence two values for one decree.
        EXPECT_EQ(em(*m, "gen:numero"), (QStringList{"000005", c.esperado})) << c.esperado;
        EXPECT_EQ(em(*m, "aux:dataDecreto"), QStringList{"2025-02-03"});
        EXPECT_EQ(em(*m, "aux:tipoPublicacao"), QStringList{"2"});
        // The log is restarted for each case, so an entry found here belongs to the case just run,
        // and the cases without a refusal must leave it empty.
        EXPECT_EQ(erros(), c.recusa ? QStringList{"6|5|NUMERO DA LEI INVALIDO"} : QStringList{}) << c.esperado;
    }
}

TEST_F(Cadastros2025, FiscalTargetsInTheirOrder)
{
    insere("PPA_CADASTRO", {{"CODLEI", Value(2)},
                            {"MODULO", Value("LDO")},
                            {"TIPO_LANC", Value("NV")},
                            {"LEI", Value("44")},
                            {"ANOINI", Value(2025)}});
    // COD decides the element an amount goes to: 1 the revenue, 3 the expenditure, 5 the primary
    // result, which is written first although it is inserted last. The -200 of code 3 is expected
    // as 200.00, without its sign.
    const char *valores[][2] = {{"1", "100.5"}, {"3", "-200"}, {"5", "7"}};
    for (const auto &v : valores)
        insere("LDO_META", {{"COD", Value(QString::fromLatin1(v[0]).toInt())},
                            {"VCRRA", Value(orb::Decimal::fromString(QString::fromLatin1(v[1])))},
                            {"ANO", Value(2025)}});
    auto m = secao(1);
    m->Metas();
    QList<orb::xml::Element> metas;
    // The double c is part of the element name as written. With another spelling colhe() would
    // find nothing and the size check would end the test.
    colhe(m->doc.documentElement(), QStringLiteral("aux:MetasFisccaisLDO"), metas);
    ASSERT_EQ(metas.size(), 1);
    QStringList nomes;
    // Turns the children into "name=value" in document order, so one comparison covers names,
    // values and sequence. A child with children of its own is the law and is given as
    // number/year, here 000044/2025.
    for (const auto &e : metas[0].children())
        nomes << e.name() + u'='
                     + (e.children().isEmpty() ? e.text()
                                               : e.childValue("gen:numero") + u'/' + e.childValue("gen:ano"));
    EXPECT_EQ(nomes,
              (QStringList{"aux:metaResuPrimEmValoCorrente=0000000000007.00", "aux:receitaValoCorrLdo=0000000000100.50",
                           "aux:despesaValoCorrLdo=0000000000200.00", "aux:numeroAnoLeiLdo=000044/2025"}));
}

// --- Units, programmes, actions ------------------------------------------------

TEST_F(Cadastros2025, UnitsOfThePeriodAndUnknownCodes)
{
    insere("TABUNIDADE", {{"CODLO", Value("020100")},
                          {"NOME", Value("SECRETARIA DE OBRAS")},
                          {"CODORB", Value("1")},
                          {"DT_INSERIR", Value(QDate(2025, 1, 2))}});
    // Dated 10 March, so this is the one unit a March run finds by its registration date. January
    // must list it all the same, because a budget line below uses it.
    insere("TABUNIDADE", {{"CODLO", Value("020200")},
                          {"NOME", Value("SECRETARIA DE SAUDE")},
                          {"CODORB", Value("2")},
                          {"DT_INSERIR", Value(QDate(2025, 3, 10))}});
    // Court type 6: left out of the first January run though its date fits, and listed once the
    // module is set to a single entity.
    insere("TABUNIDADE", {{"CODLO", Value("090000")},
                          {"NOME", Value("FUNDO")},
                          {"CODORB", Value("6")},
                          {"DT_INSERIR", Value(QDate(2025, 1, 2))}});
    insere("DESDIS", {{"FICHA", Value(1)}, {"EMPRESA", Value(1)}, {"EXTRA", Value("N")}, {"CODLO", Value("020200")}});
    // A commitment still payable whose unit is not in this year's register,
    // with a quote in its code.
    insere("DESDIS", {{"FICHA", Value(2)}, {"EMPRESA", Value(1)}, {"EXTRA", Value("S")}, {"BALCO", Value("3211")}});
    // The quote must not upset the statements that carry this code. It is dropped for the XML,
    // where 99'01 becomes 9901 and then 009901, while the log keeps the code as stored. The
    // commitment counts as payable because its amount is 50 and no payment is inserted.
    insere("DESPES", {{"PKEMP", Value(9)},
                      {"FICHA", Value(2)},
                      {"TPEM", Value("RP")},
                      {"DATAE", Value(QDate(2024, 5, 1))},
                      {"VADEM", Value(orb::Decimal::fromString(u"50"))},
                      {"CODLO_ANT", Value("99'01")}});

    auto mar = secao(3);
    mar->UnidadeOrcamentaria();
    EXPECT_EQ(em(*mar, "aux:codigoUnidOrcamentaria"), QStringList{"020200"});
    EXPECT_EQ(em(*mar, "aux:tipoUnidOrcamentaria"), QStringList{"2"});

    // January goes by use and not by registration date: it lists 020200, dated March, and leaves
    // out 090000, dated January.
    auto jan = secao(1);
    jan->UnidadeOrcamentaria();
    QStringList unidades = em(*jan, "aux:codigoUnidOrcamentaria");
    // Sorted so that the comparison depends on which units are listed and not on their sequence.
    unidades.sort();
    // Budget lines, the payable commitment, the entity's own unit.
    EXPECT_EQ(unidades, (QStringList{"009901", "020100", "020200"}));
    EXPECT_EQ(erros(), QStringList{s("2|99'01|CÓDIGO DA UNIDADE ORÇAMENTÁRIA INEXISTENTE NO EXERCÍCIO ATUAL")});
    // All three units were written, yet the refusal for the unknown code is enough for state 0.
    EXPECT_EQ(ultima().estado, 0);

    // One entity of another type: the units of court type 6 too.
    auto so = secao(1);
    so->DefineEntidade(1, false, false);
    so->UnidadeOrcamentaria();
    unidades = em(*so, "aux:codigoUnidOrcamentaria");
    unidades.sort();
    EXPECT_EQ(unidades, (QStringList{"009901", "020100", "020200", "090000"}));
}

// However many units the carried commitments still to pay have, each is
// listed once: a few are read once for the run, many as the engine joins them.
TEST_F(Cadastros2025, EveryUnitOfTheCarriedCommitmentsIsListed)
{
    insere("DESDIS", {{"FICHA", Value(2)}, {"EMPRESA", Value(1)}, {"EXTRA", Value("S")}, {"BALCO", Value("3211")}});
    // Both sizes must give the same kind of list. The expected codes are built in the same loop as
    // the rows, so a unit lost or repeated by either way of reading shows up by its code.
    for (const int quantas : {200, 201}) {
        SCOPED_TRACE(quantas);
        // The same PKEMP values are used for both sizes, so the rows of the first round have to go
        // before the second is inserted.
        ano().execute(QStringLiteral("DELETE FROM DESPES"));
        QStringList esperadas;
        for (int i = 0; i < quantas; ++i) {
            // Five digits, such as 80007 for i = 7. The section is expected to fill the code to
            // six, which is why a zero is put in front in the expected list.
            const QString codigo = QStringLiteral("8%1").arg(i, 4, 10, QChar(u'0'));
            insere("DESPES", {{"PKEMP", Value(1000 + i)},
                              {"FICHA", Value(2)},
                              {"TPEM", Value("RP")},
                              {"DATAE", Value(QDate(2024, 5, 1))},
                              {"VADEM", Value(orb::Decimal::fromString(u"50"))},
                              {"CODLO_ANT", Value(codigo)}});
            esperadas << u'0' + codigo;
        }
        // Paid in full before the year: nothing to pay, not listed.
        insere("DESPES", {{"PKEMP", Value(5000)},
                          {"FICHA", Value(2)},
                          {"TPEM", Value("RP")},
                          {"DATAE", Value(QDate(2024, 5, 1))},
                          {"VADEM", Value(orb::Decimal::fromString(u"0"))},
                          {"CODLO_ANT", Value("79999")}});
        for (const int mes : {1, 3}) {
            SCOPED_TRACE(mes);
            auto m = secao(mes);
            m->UnidadeOrcamentaria();
            const QStringList unidades = em(*m, "aux:codigoUnidOrcamentaria");
            if (mes == 1) {
                // Counts instead of just looking for the code, so that a unit listed twice fails
                // as well as a missing one.
                for (const QString &u : esperadas)
                    EXPECT_EQ(unidades.count(u), 1) << u.toStdString();
                EXPECT_FALSE(unidades.contains(QStringLiteral("079999")));
            } else {
                // Later months list only units registered in the month.
                EXPECT_TRUE(unidades.isEmpty()) << unidades.join(u' ').toStdString();
            }
            // The expenditure authorizers read the same units: their statement runs both ways.
            m->Ordenador();
        }
    }
}

TEST_F(Cadastros2025, ProgrammesTextsAmountsAndAllocations)
{
    // Both texts are longer than the room they get: of 80 characters of the name 69 are kept, of
    // 200 of the objectives 149.
    const QString longo = QString(80, u'A');
    const QString objetivos = QString(200, u'B');
    struct Programa {
        int pk;
        const char *codigo;
        QString nome;
        const char *classif;
        QString objetivos;
    } programas[] = {{1, "1", longo, "1", objetivos}, {2, "2", "GESTAO", "3", {}}};
    for (const Programa &p : programas) {
        insere("TABPROGRAMA", {{"PK_TABPROGRAMA", Value(p.pk)},
                               {"PROGRAMA", Value(p.codigo)},
                               {"NOME", Value(p.nome)},
                               {"CLASSIF", Value(p.classif)},
                               {"DT_INSERIR", Value(QDate(2025, 1, 5))}});
        // Programme 2 gets no row with objectives, which the consolidated run has to turn into
        // NADA INFORMADO.
        if (!p.objetivos.isEmpty())
            insere("PPATABPROGRAMAS", {{"PROGRAMA", Value(p.codigo)}, {"OBJETIVOS", Value(p.objetivos)}});
        // Ties the programme to plan law 1, inserted after the loop. The law number and year
        // written for the programme are reached through this row.
        insere("PPA_PROGRAMA", {{"CODPROG", Value(p.pk)}, {"PROGRAMA", Value(p.codigo)}, {"CODLEI", Value(1)}});
    }
    insere("PPA_CADASTRO", {{"CODLEI", Value(1)},
                            {"MODULO", Value("PPA")},
                            {"TIPO_LANC", Value("NV")},
                            {"LEI", Value("7")},
                            {"DTLEI", Value(QDate(2021, 11, 1))}});
    // Programme 1: one current action of 4 x 100 and one capital action, and
    // three allocations of the entity.
    for (int cat : {3, 4})
        insere("PPA_ACOES", {{"CODPROG", Value(1)},
                             {"CATEGORIA", Value(cat)},
                             {"ANO1", Value(orb::Decimal::fromString(u"100"))},
                             {"ANO2", Value(orb::Decimal::fromString(u"100"))},
                             {"ANO3", Value(orb::Decimal::fromString(u"100"))},
                             {"ANO4", Value(orb::Decimal::fromString(cat == 3 ? u"100" : u"0.5"))}});
    // Three allocations of one programme must multiply neither the programme nor its amounts: code
    // 0001 is expected once, with 400.00 and not 1200.00.
    for (int i = 0; i < 3; ++i)
        insere("DESORC", {{"FK_TABPROGRAMA", Value(1)}, {"EMPRESA", Value(1)}, {"PROJATIV", Value("2001")}});
    // Programme 2 is allocated to entity 2 alone, so the run for entity 1 leaves it out and the
    // consolidated one brings it in.
    insere("DESORC", {{"FK_TABPROGRAMA", Value(2)}, {"EMPRESA", Value(2)}, {"PROJATIV", Value("2002")}});

    auto m = secao(1);
    m->DefineEntidade(1, false, false);
    m->Programas();
    EXPECT_EQ(em(*m, "aux:codigoPrograma"), QStringList{"0001"});
    EXPECT_EQ(em(*m, "aux:denominacaoPrograma"), QStringList{QString(69, u'A')});
    EXPECT_EQ(em(*m, "aux:descricaoObjePrograma"), QStringList{QString(149, u'B')});
    // The four years of category 3 make the current amount, 4 x 100 = 400.00. Those of category 4
    // make the capital amount, 3 x 100 + 0.5 = 300.50.
    EXPECT_EQ(em(*m, "aux:valorPrevDespCorrPpa"), QStringList{"0000000000400.00"});
    EXPECT_EQ(em(*m, "aux:valorPrevDespCapiPpa"), QStringList{"0000000000300.50"});
    EXPECT_EQ(em(*m, "gen:numero"), QStringList{"000007"});
    // The plan law has DTLEI and no DTPUBL, and its year is taken from there.
    EXPECT_EQ(em(*m, "gen:ano"), QStringList{"2021"});

    // Consolidated: every programme; an alteration law stands for all.
    insere("PPA_CADASTRO", {{"CODLEI", Value(3)},
                            {"MODULO", Value("ALT")},
                            {"TIPO_LANC", Value("AL")},
                            {"LEI", Value("90")},
                            {"DTPUBL", Value(QDate(2024, 6, 1))}});
    auto c = secao(1);
    c->DefineEntidade(1, true, true);
    c->Programas();
    EXPECT_EQ(em(*c, "aux:codigoPrograma"), (QStringList{"0001", "0002"}));
    EXPECT_EQ(em(*c, "aux:descricaoObjePrograma")[1], "NADA INFORMADO");
    // CLASSIF is translated and not copied: "1" goes out as 1, but "3" goes out as 2.
    EXPECT_EQ(em(*c, "aux:tipoPrograma"), (QStringList{"1", "2"}));
    // Law 90 takes the place of law 7 for both programmes, though neither is tied to it in
    // PPA_PROGRAMA. Its year comes from DTPUBL, as the row has no DTLEI.
    EXPECT_EQ(em(*c, "gen:numero"), (QStringList{"000090", "000090"}));
    EXPECT_EQ(em(*c, "gen:ano"), (QStringList{"2024", "2024"}));

    // In March only what was inserted in March.
    auto mar = secao(3);
    // Set to consolidated as before, so the empty result is due to the insertion dates in January
    // and not to the entity.
    mar->DefineEntidade(1, true, true);
    mar->Programas();
    EXPECT_TRUE(em(*mar, "aux:codigoPrograma").isEmpty());
    EXPECT_EQ(ultima().estado, 3);
}

// A carriage return becomes a blank before the line feeds go and before the
// cut: the words of two lines stay apart, and the cut counts that blank.
TEST_F(Cadastros2025, ProgrammeAndActionTextsWithLineBreaks)
{
    // One character short of the cut, for the name and for the objectives below, so that the
    // carriage return falls on the last place kept and FIM is lost.
    const QString nome68 = QString(68, u'A');
    const QString obj148 = QString(148, u'B');
    struct Caso {
        const char *codigo;
        QString nome, objetivos, denominacao, descricao;
    } programas[] = {
        {"1", s("Saneamento municipal.\r\nAmpliar rede"), s("Objetivo:\r\nágua tratada"),
         "SANEAMENTO MUNICIPAL. AMPLIAR REDE", "OBJETIVO: AGUA TRATADA"},
        // CR at character 69 (149), LF at 70 (150): the blank is the last kept.
        {"2", nome68 + s("\r\nFIM"), obj148 + s("\r\nFIM"), nome68 + u' ', obj148 + u' '},
    };
    int pk = 0;
    for (const Caso &c : programas) {
        ++pk;
        insere("TABPROGRAMA", {{"PK_TABPROGRAMA", Value(pk)},
                               {"PROGRAMA", Value(c.codigo)},
                               {"NOME", Value(c.nome)},
                               {"CLASSIF", Value("1")},
                               {"DT_INSERIR", Value(QDate(2025, 1, 5))}});
        insere("PPATABPROGRAMAS", {{"PROGRAMA", Value(c.codigo)}, {"OBJETIVOS", Value(c.objetivos)}});
    }
    // In action 2002 the blank takes place 68 and D place 69, so E falls to the cut. In 2003 the
    // blank made from a final line break does not reach the element, unlike a blank that the cut
    // itself leaves at the end of a programme's text.
    const struct {
        const char *codigo;
        QString nome, denominacao;
    } acoes[] = {
        {"2001", s("Construção de escola\r\nmunicipal"), "CONSTRUCAO DE ESCOLA MUNICIPAL"},
        {"2002", QString(67, u'C') + s("\r\nDE"), QString(67, u'C') + QStringLiteral(" D")},
        {"2003", s("Manutenção\r\n"), "MANUTENCAO"},
    };
    for (const auto &a : acoes)
        insere("TABPROJATIV", {{"PROJATIV", Value(a.codigo)},
                               {"NOME", Value(a.nome)},
                               {"TIPO", Value("1")},
                               {"DT_INSERIR", Value(QDate(2025, 1, 5))}});

    auto m = secao(1);
    m->DefineEntidade(1, true, true);
    m->Programas();
    // Both sections write into the same document. Their texts can still be told apart, because the
    // element names for programmes and actions differ.
    m->Acao();
    QStringList denominacoes, descricoes, nomesAcoes;
    for (const Caso &c : programas) {
        denominacoes << c.denominacao;
        descricoes << c.descricao;
    }
    for (const auto &a : acoes)
        nomesAcoes << a.denominacao;
    EXPECT_EQ(em(*m, "aux:denominacaoPrograma"), denominacoes);
    EXPECT_EQ(em(*m, "aux:descricaoObjePrograma"), descricoes);
    EXPECT_EQ(em(*m, "aux:denominacaoAcao"), nomesAcoes);
}

TEST_F(Cadastros2025, ActionsKindsAndEntity)
{
    const char *tipos[][3] = {
        {"2001", "1", "1"}, {"2002", "2", "2"}, {"2003", "3", "0"}, {"2004", "4", "0"}, {"2005", "5", ""}};
    for (const auto &t : tipos) {
        insere("TABPROJATIV", {{"PROJATIV", Value(t[0])},
                               {"NOME", Value("ACAO")},
                               {"TIPO", Value(t[1])},
                               {"DT_INSERIR", Value(QDate(2025, 1, 5))}});
        // Action 2005 is allocated to entity 2, so the run for one entity leaves it out. The code
        // is wrapped in a QString because == between two char pointers would compare addresses and
        // not text.
        insere("DESORC", {{"EMPRESA", Value(QString::fromLatin1(t[0]) == "2005" ? 2 : 1)}, {"PROJATIV", Value(t[0])}});
    }
    auto c = secao(1);
    c->DefineEntidade(1, true, true);
    c->Acao();
    // Kinds 1 and 2 go out as stored and 3 and 4 both become 0. Kind 5 has no counterpart, but its
    // element is still written, without text.
    EXPECT_EQ(em(*c, "aux:tipoAcao"), (QStringList{"1", "2", "0", "0", ""}));
    auto e = secao(1);
    e->DefineEntidade(1, false, false);
    e->Acao();
    EXPECT_EQ(em(*e, "aux:codigoAcao"), (QStringList{"2001", "2002", "2003", "2004"}));
}

// --- Bank accounts and reconciliation ----------------------------------------

TEST_F(Cadastros2025, BankAccountsNumbersAndCheckDigits)
{
    // The check digit is what follows the dash in CONTAC, X for 12345-X. With nothing after the
    // dash it is the character before it, 5 for 12345-. Without CONTAC it is the last digit of
    // CONTA, 6 for 123456. The account number written is CONTA in each case.
    struct Conta {
        const char *conta, *contac, *agencia, *banco, *recur, *classe;
        int empresa;
    } contas[] = {
        {"123456", "", "1234-5", "001", "CONTA MOVIMENTO", "5", 1},
        {"123", "12345-X", "0001", "104", "CONTA DO FUNDEB", "6", 1},
        {"1234", "12345-", "0002", "237", "CONTA DA SAUDE", "1", 1},
        {"123", "999-9", "0009", "104", "OUTRA ENTIDADE", "1", 2}, // the same number in another entity
        {"77", "", "0003", "000", "APLICACAO", "1", 1},
    };
    for (const Conta &c : contas)
        insere("DESCON", {{"CONTA", Value(c.conta)},
                          {"CONTAC", *c.contac ? Value(c.contac) : Value()},
                          {"AGENCIA", Value(c.agencia)},
                          {"BANCO", Value(c.banco)},
                          {"RECUR", Value(c.recur)},
                          {"BALCO_ORB", Value("111111901")},
                          {"CLASSQZ", Value(c.classe)},
                          {"EMPRESA", Value(c.empresa)},
                          {"DT_INSERIR_CORVALIA", Value(QDate(2025, 1, 2))}});
    auto m = secao(1);
    m->CadastroDazaru();
    // The accounts in the order the register gives them, then the cash row.
    QStringList linhas;
    QList<orb::xml::Element> es;
    colhe(m->doc.documentElement(), QStringLiteral("aux:CadastroContaBancaria"), es);
    for (const auto &e : es) {
        // Joins the fields of an account in document order: bank, branch, number, type, name and
        // check digit. This way a value in the wrong field fails the comparison.
        QStringList campos;
        for (const auto &f : e.children())
            campos << f.text();
        linhas << campos.join(u'|');
    }
    linhas.sort();
    // CLASSQZ 6 goes out as type 2, while 5 and 1 go out as type 1. The branch loses its digit,
    // 1234-5 becoming 1234. Account 77, with bank 000, is named CONTA CAIXA in place of its own
    // RECUR. The account of entity 2 is absent, though it shares number 123 with one of entity 1.
    EXPECT_EQ(linhas, (QStringList{"000|0000|0000000000|0|CONTA CAIXA|0", "000|0003|0000000077|1|CONTA CAIXA|7",
                                   "001|1234|0000123456|1|CONTA MOVIMENTO|6", "104|0001|0000000123|2|CONTA DO FUNDEB|X",
                                   "237|0002|0000001234|1|CONTA DA SAUDE|5"}));
    // Bank "000" on a bank account reads as bank 0: refused, still written.
    EXPECT_EQ(erros(), QStringList{"5|77|NUMERO DO BANCO INVALIDO"});
    EXPECT_EQ(ultima().estado, 0);
    // Counts what was written: the four accounts of entity 1, the refused one among them, and the
    // cash row.
    EXPECT_EQ(ultima().registros, "5");

    // In February: only what got its export date in February; no cash row.
    ano().execute(QStringLiteral("UPDATE DESCON SET DT_INSERIR_CORVALIA = '2025-02-10' WHERE CONTA = '1234'"));
    // Account 1234 now has a February date and the others keep January's, so one number is
    // expected. The cash row would have shown as a second one.
    auto fev = secao(2);
    fev->CadastroDazaru();
    EXPECT_EQ(em(*fev, "aux:numeroContBancaria"), QStringList{"0000001234"});
}

TEST_F(Cadastros2025, BankAccountRefusalsAndTheCashQuestion)
{
    insere("DESCON", {{"CONTA", Value("55")},
                      {"AGENCIA", Value("")},
                      {"BANCO", Value("0")},
                      {"RECUR", Value("ABC")},
                      {"BALCO_ORB", Value("111111901")},
                      {"EMPRESA", Value(1)}});
    insere("DESCON",
           {{"CONTA", Value("CX")}, {"BALCO_ORB", Value("111110100")}, {"CLASSQZ", Value("5")}, {"EMPRESA", Value(1)}});
    QStringList perguntas;
    // Answering false lets the section carry on; true, further down, makes it throw. perguntas is
    // a local captured by reference, so this handler must not be called once the test has
    // returned. The second handler captures nothing.
    geral().OnPergunta = [&](const QString &p, const QString &) {
        perguntas << p;
        return false;
    };
    auto m = secao(1);
    m->CadastroDazaru();
    // Two accounts are refused but one question is asked, so not every refusal stops to ask.
    EXPECT_EQ(perguntas.size(), 1);
    // The bank error alone for account 55 (one key); the cash error keyed by
    // its account with the entity in brackets.
    EXPECT_EQ(erros(), (QStringList{s("5|55|NUMERO DO BANCO INVALIDO"),
                                    s("5|CX|CLASSIF. QZ INVÁLIDA PARA CONTA CAIXA, ENTIDADE [1]")}));
    EXPECT_EQ(ultima().estado, 0);

    // Yes stops the run.
    geral().OnPergunta = [](const QString &, const QString &) { return true; };
    auto n = secao(1);
    // The answer true has to surface as EAbort, which leaves the section midway instead of ending
    // in a state.
    EXPECT_THROW(n->CadastroDazaru(), orb::ds::EAbort);
}

// Adds bank accounts with an opening balance and a count of staged reconciliation rows to the
// section tests.
class ConciliacaoBancaria2025 : public Cadastros2025 {
protected:
    void contaBancaria(const char *conta, int empresa, const char *saldo)
    {
        // The opening balance is needed in two places, in SALDOINICIAL and through abertura().
        // Both are read from the same string so that they agree.
        insere("DESCON", {{"CONTA", Value(conta)},
                          {"AGENCIA", Value("1234-5")},
                          {"BANCO", Value("1")},
                          {"BALCO", Value("1112")},
                          {"BALCO_ORB", Value("111111901")},
                          {"CLASSQZ", Value("5")},
                          {"EMPRESA", Value(empresa)},
                          {"SALDOINICIAL", Value(orb::Decimal::fromString(QString::fromLatin1(saldo)))},
                          {"DT_INSERIR_CORVALIA", Value(QDate(2025, 1, 1))}});
        abertura(conta, orb::Decimal::fromString(QString::fromLatin1(saldo)));
    }
    // ref is the month as staged, "02.2025". Counting in the table shows what a run stored,
    // whether or not it reached the XML.
    int estagiadas(const char *ref, int empresa)
    {
        return ano()
            .scalar(QStringLiteral("SELECT COUNT(*) FROM VIDUDE_CONCILIA WHERE REF = :R AND EMPRESA = :E"),
                    {{QStringLiteral("R"), Value(ref)}, {QStringLiteral("E"), Value(empresa)}})
            .toInt();
    }
};

TEST_F(ConciliacaoBancaria2025, StagedAndWrittenPerEntityAndMonth)
{
    // The cheque below takes 34.50 from these 1234.50, which leaves the book balance of 1200.00
    // expected in both rows.
    contaBancaria("4567-8", 1, "1234.5");
    // A cheque of the month's last days, not yet debited.
    insere("ORDCAI", {{"CONTA", Value("4567-8")},
                      {"DTLAN", Value(QDate(2025, 2, 27))},
                      {"CHEQN", Value("981")},
                      {"NOME", Value("PAGAMENTO/FORNECEDOR")},
                      {"DEBIT", Value(orb::Decimal::fromString(u"34.5"))}});
    auto m = secao(2);
    m->ConciliacaoBancaria();
    EXPECT_EQ(estagiadas("01.2025", 1), 1); // January staged first
    // One row for the cheque and one for the balance.
    EXPECT_EQ(estagiadas("02.2025", 1), 2);
    EXPECT_EQ(em(*m, "aux:tipoConcBancaria"), (QStringList{"2", "1"})); // cheque (group 1) before the balance
    EXPECT_EQ(em(*m, "aux:codigoBanco"), (QStringList{"001", "001"}));
    EXPECT_EQ(em(*m, "aux:codigoAgencia"), (QStringList{"1234", "1234"}));
    // The dash is dropped and the rest filled to ten digits: 4567-8 becomes 0000045678.
    EXPECT_EQ(em(*m, "aux:numeroContBancaria"), (QStringList{"0000045678", "0000045678"}));
    EXPECT_EQ(em(*m, "aux:tipoContBancaria"), (QStringList{"1", "1"}));
    // Filled to six digits for the cheque; the balance has no document and gets zeros.
    EXPECT_EQ(em(*m, "aux:numeroChequeDocumento"), (QStringList{"000981", "000000"}));
    EXPECT_EQ(em(*m, "aux:numeroDocDebiAutomatico"), (QStringList{"00000000000", "00000000000"}));
    // The cheque's own date, 27 February, is not what goes out: its row bears the first day of the
    // month and the balance the last.
    EXPECT_EQ(em(*m, "aux:dataFatoConciliado"), (QStringList{"2025-02-01", "2025-02-28"}));
    // The slash becomes a blank, then a filler text is appended and the result cut to 50
    // characters. That is why the two filler texts end at different places, CO and COMPLEME.
    EXPECT_EQ(em(*m, "aux:descricaoSobrValoConciliado"),
              (QStringList{"PAGAMENTO FORNECEDOR COMPLEMENTO DE HISTORICO - CO",
                           "SALDO CONTABIL COMPLEMENTO DE HISTORICO - COMPLEME"}));
    EXPECT_EQ(em(*m, "aux:valorConciliado"), (QStringList{"0000000000034.50", "0000000001200.00"}));
    EXPECT_EQ(em(*m, "aux:saldoContNoUltiDiaMes"), (QStringList{"0000000001200.00", "0000000001200.00"}));
    const QStringList numeros = em(*m, "aux:numeroSequencial");
    ASSERT_EQ(numeros.size(), 2);
    // The sequence numbers come from a generator, so their values are not fixed here, just their
    // width of eight digits and that they are above zero.
    for (const QString &n : numeros) {
        EXPECT_EQ(n.size(), 8);
        EXPECT_GT(n.toInt(), 0);
    }
    EXPECT_EQ(ultima().estado, 1);

    // Another entity's export of the same month leaves these rows alone;
    // exporting February again replaces only February.
    contaBancaria("9999", 2, "10");
    // The filter stays in the session until it is set again, so it has to go back to 1 before
    // February of entity 1 is exported once more.
    geral().DefineFiltroEmpresa(2);
    secao(2)->ConciliacaoBancaria();
    EXPECT_EQ(estagiadas("02.2025", 1), 2);
    EXPECT_EQ(estagiadas("02.2025", 2), 1);
    geral().DefineFiltroEmpresa(1);
    secao(2)->ConciliacaoBancaria();
    // Still two and not four: the rows of the month are replaced and not added to.
    EXPECT_EQ(estagiadas("02.2025", 1), 2);
    EXPECT_EQ(estagiadas("01.2025", 1), 1);

    // Month 13: December again, group 0 only.
    secao(13)->ConciliacaoBancaria();
    EXPECT_EQ(estagiadas("12.2025", 1), 1);
}

TEST_F(ConciliacaoBancaria2025, GeneratorBehindTheTableIsMovedOn)
{
    contaBancaria("4567", 1, "1");
    // Takes ID 500 by hand without drawing it from the generator. A generator left behind would in
    // time hand out a number already taken. Entity 3 keeps this row out of the query below.
    ano().execute(QStringLiteral("INSERT INTO VIDUDE_CONCILIA (ID, EMPRESA, REF, BANCO, AGENCIA, CONTA, TIPOCONTA) "
                                 "VALUES (500, 3, '01.2025', '001', '1', '1', '1')"));
    secao(2)->ConciliacaoBancaria();
    const orb::db::ResultSet r = ano().query(QStringLiteral("SELECT ID FROM VIDUDE_CONCILIA WHERE EMPRESA = 1"));
    // One balance for January, which is staged first, and one for February.
    ASSERT_EQ(r.rows.size(), 2u);
    for (const auto &l : r.rows)
        EXPECT_GT(l[0].toInt(), 500);
}

TEST_F(ConciliacaoBancaria2025, AFailedStagingKeepsTheEarlierRowsAndSaysSo)
{
    contaBancaria("4567", 1, "1");
    secao(2)->ConciliacaoBancaria();
    ASSERT_EQ(estagiadas("02.2025", 1), 1);
    // The database now refuses the month's rows.
    ano().execute(QStringLiteral("ALTER TABLE VIDUDE_CONCILIA ADD CONSTRAINT CK_TESTE CHECK (VALOR < 0)"));
    // A new module with its own document, so the element counted below comes from the run that
    // failed and not from the successful one before.
    auto m = secao(2);
    m->ConciliacaoBancaria();
    EXPECT_EQ(estagiadas("02.2025", 1), 1); // the delete was undone with the inserts
    // The XML is written from the staging table, so the row of the earlier run still goes out
    // although this run could not stage its own.
    EXPECT_EQ(em(*m, "aux:ConciliacaoBancaria").size(), 1);
    ASSERT_EQ(erros().size(), 1);
    // The reason in Portuguese first, the engine's words after it.
    EXPECT_TRUE(
        erros()[0].startsWith(s("7|02.2025|FALHA AO GRAVAR A CONCILIAÇÃO BANCARIA DA REFERÊNCIA 02.2025: O BANCO "
                                "DE DADOS RECUSOU UM DOS VALORES (DETALHE: ")))
        << erros()[0].toStdString();
    EXPECT_EQ(ultima().estado, 0);
}

// --- Suppliers -------------------------------------------------------------------

TEST_F(Cadastros2025, SuppliersStagedOncePerEntityAndYear)
{
    ano().execute(QStringLiteral("UPDATE CADCLI SET CID = 'CIDADE', EST = 'QZ'"));
    ano().execute(QStringLiteral("UPDATE TABEMPRESA SET CGC = '11.111.111/0001-11'"));
    // The entity itself is in the register under its own CGC. Without this row the section would
    // log it as not registered, as the next test shows, and the state would be 0.
    fornecedor(1, "ENTIDADE MUNICIPAL", "11.111.111/0001-11");
    fornecedor(2, "CONSTRUTORA BOA OBRA", "11.444.777/0001-61", "03", "J1");
    fornecedor(3, "MARIA DA SILVA PEREIRA", "111.444.777-35");
    empenho(10, 2, QDate(2025, 2, 5));
    linha(1, "111110100", "10", "", {{"FORN_IDENT", Value("J1")}});

    auto fev = secao(2);
    fev->Fornecedores();
    // Named by a commitment and by the journal: staged once. January was
    // never staged, so it is first.
    EXPECT_EQ(estagiados(), (QStringList{"01.2025|000000000000-00", "02.2025|114447770001-61"}));
    // The XML takes the bare digits, while the staging table keeps the dash before the last two.
    EXPECT_EQ(em(*fev, "aux:cpfCnpjCredor"), QStringList{"11444777000161"});
    // The kind follows the document: 2 for a CNPJ, 1 for a CPF, and 3 for a row that goes out with
    // zeros, such as the payroll's.
    EXPECT_EQ(em(*fev, "aux:tipoCredor"), QStringList{"2"});
    EXPECT_EQ(em(*fev, "gen:numeroCep"), QStringList{"12345678"});
    EXPECT_EQ(em(*fev, "gen:telefoneFixo"), em(*fev, "gen:telefoneCelular"));
    EXPECT_EQ(em(*fev, "gen:telefoneFixo"), QStringList{"NAO INFORMADO"});
    EXPECT_EQ(em(*fev, "aux:identificadorFornEstrangeiro"), QStringList{QString(44, u'0')});
    EXPECT_EQ(ultima().estado, 1);

    // March: a new supplier and the old one; only the new one is sent.
    empenho(11, 3, QDate(2025, 3, 5));
    // Supplier 2 was staged in February under its own reference, and that earlier row is what
    // keeps it out of March.
    auto mar = secao(3);
    mar->Fornecedores();
    EXPECT_EQ(em(*mar, "aux:cpfCnpjCredor"), QStringList{"11144477735"});
    EXPECT_EQ(em(*mar, "aux:tipoCredor"), QStringList{"1"});
    // February again: its own reference restaged, March's kept.
    secao(2)->Fornecedores();
    EXPECT_EQ(estagiados(),
              (QStringList{"01.2025|000000000000-00", "03.2025|111444777-35", "02.2025|114447770001-61"}));

    // Another entity stages the same supplier under its own rows.
    entidade(2, 2, QStringLiteral("030100"));
    // Entity 2 commits to supplier 3, which entity 1 has already staged in March; that must not
    // count as sent for entity 2.
    empenho(12, 3, QDate(2025, 3, 6), QStringLiteral("30"), 2);
    geral().DefineFiltroEmpresa(2);
    auto outra = secao(3);
    outra->Fornecedores();
    EXPECT_EQ(em(*outra, "aux:cpfCnpjCredor"), QStringList{"11144477735"});
    // The run for entity 2 added nothing to the rows of entity 1 and took none away.
    EXPECT_EQ(estagiados(1).size(), 3);

    // January restages its own reference and the payroll row, and drops the
    // rows of another year (a database carried over); the months already
    // sent stay, or the next month would send their suppliers again.
    ano().execute(QStringLiteral("INSERT INTO VIDUDE_FORNECEDOR (EMPRESA, CPFCNPJ, REF) VALUES (1, '999', '12.2024')"));
    geral().DefineFiltroEmpresa(1);
    auto jan = secao(1);
    jan->Fornecedores();
    EXPECT_EQ(estagiados(),
              (QStringList{"01.2025|000000000000-00", "03.2025|111444777-35", "02.2025|114447770001-61"}));
    // The payroll row is staged under January's reference, so it goes out in January and is absent
    // from February and March.
    EXPECT_EQ(em(*jan, "aux:nomeDenoOuRazaJuridica"), QStringList{"FOLHA DE PAGAMENTO"});
    EXPECT_EQ(em(*jan, "aux:tipoCredor"), QStringList{"3"});
    // Entity 2 keeps its two rows: the January payroll row and supplier 3.
    EXPECT_EQ(estagiados(2).size(), 2);
}

TEST_F(Cadastros2025, SupplierChecksAndThePayrollTest)
{
    ano().execute(QStringLiteral("UPDATE CADCLI SET CID = 'CIDADE', EST = 'QZ'"));
    // This CGC is in no supplier row, which brings the entry for an unregistered supplier with the
    // entity's name in brackets.
    ano().execute(QStringLiteral("UPDATE TABEMPRESA SET CGC = '22.222.222/0001-22', NOME = 'CAMARA'"));
    fornecedor(2, "FORNECEDOR COMUM LTDA", "11.444.777/0001-61");
    fornecedor(3, "SERVIDOR DA FOLHA", "529.982.247-25");       // payroll commitments of its own
    fornecedor(4, "AUTONOMO DA FOLHA", "390.533.447-05", "01"); // the same, but of kind 01
    fornecedor(5, "CPF ERRADO DA SILVA", "111.444.777-00");     // check digits fail
    fornecedor(6, "CURTO", "");                                 // no document, short name
    empenho(20, 2, QDate(2025, 2, 1));
    // Element 46 in place of the default 30 is what makes this commitment and the next one
    // payroll. Supplier 3 and supplier 4 then differ in CODTIP, which decides who stays.
    empenho(21, 3, QDate(2025, 2, 1), QStringLiteral("46"));
    empenho(22, 4, QDate(2025, 2, 1), QStringLiteral("46"));
    empenho(23, 5, QDate(2025, 2, 1));
    empenho(24, 6, QDate(2025, 2, 1));
    // A supplier named twice in the register.
    fornecedor(7, "DUPLICADO UM", "11.444.777/0001-61");

    auto m = secao(2);
    m->Fornecedores();
    QStringList docs = em(*m, "aux:cpfCnpjCredor");
    QStringList tipos = em(*m, "aux:tipoCredor");
    QStringList pares;
    // Pairs the two lists by position, which works because both elements are written for each
    // supplier. Sorting the pairs afterwards keeps a document together with its kind.
    for (int i = 0; i < docs.size(); ++i)
        pares << docs[i] + u'|' + tipos[i];
    pares.sort();
    // Supplier 3 is left out as the payroll's; the wrong CPF and the
    // supplier without a document go out as zeros of kind 3.
    EXPECT_EQ(pares, (QStringList{"00000000000000|3", "00000000000000|3", "11444777000161|2", "39053344705|1"}));
    // The key depends on the refusal: the document as stored for a duplicate or an unregistered
    // entity, the supplier's code for an invalid document. Suppliers 5 and 6 therefore get an
    // entry each, although they go out with the same zeros.
    QStringList log = erros();
    log.sort();
    EXPECT_EQ(log, (QStringList{s("10|11.444.777/0001-61|FORNECEDOR EM DUPLICIDADE"),
                                s("10|22.222.222/0001-22|FORNECEDOR NÃO CADASTRADO [CAMARA]"),
                                s("10|5|CPF/CNPJ DO FORNECEDOR INVALIDO"), s("10|6|CPF/CNPJ DO FORNECEDOR INVALIDO")}));
    EXPECT_EQ(ultima().estado, 0);
    EXPECT_EQ(ultima().registros, "4");
}

TEST_F(Cadastros2025, AFailedSupplierStagingChangesNothing)
{
    fornecedor(2, "FORNECEDOR COMUM LTDA", "11.444.777/0001-61");
    empenho(20, 2, QDate(2025, 2, 1));
    secao(2)->Fornecedores();
    // The January payroll row and supplier 2. The rest of the test needs this state, so it stops
    // here if the first run failed.
    ASSERT_EQ(estagiados().size(), 2);
    fornecedor(3, "RECUSADO PELO BANCO", "111.444.777-35");
    empenho(21, 3, QDate(2025, 2, 2));
    // The constraint refuses supplier 3 by name and would accept supplier 2, so a run that kept
    // the rows inserted before the failure would be noticed.
    ano().execute(
        QStringLiteral("ALTER TABLE VIDUDE_FORNECEDOR ADD CONSTRAINT CK_TESTE CHECK (NOME <> 'RECUSADO PELO BANCO')"));
    geral().IniciaLogErros();
    auto m = secao(2);
    m->Fornecedores();
    EXPECT_EQ(estagiados(), (QStringList{"01.2025|000000000000-00", "02.2025|114447770001-61"}));
    // The file is still written from the rows staged earlier, so the refused supplier is missing
    // from it.
    EXPECT_EQ(em(*m, "aux:cpfCnpjCredor"), QStringList{"11444777000161"});
    ASSERT_FALSE(erros().isEmpty());
    // The last entry alone is looked at, so other refusals logged earlier in the same run do not
    // matter.
    EXPECT_TRUE(erros().constLast().startsWith(s("10|02.2025|FALHA AO GRAVAR OS FORNECEDORES DA REFERÊNCIA 02.2025")));
    EXPECT_EQ(ultima().estado, 0);
}

// --- Agents, authorizers, managers -----------------------------------------------

class Responsaveis2025 : public Cadastros2025 {
protected:
    void SetUp() override
    {
        // An override takes the place of the base's SetUp, so it has to be called here, and before
        // the inserts that build on it.
        Cadastros2025::SetUp();
        // 020100 is the unit of the entity under test; 030100 exists in the register but belongs
        // to none of the entity's units.
        insere("TABUNIDADE", {{"CODLO", Value("020100")}, {"NOME", Value("GABINETE")}});
        insere("TABUNIDADE", {{"CODLO", Value("030100")}, {"NOME", Value("OUTRA")}});
    }
    void agente(int codigo, const char *cpf, const char *tipo, const QDate &data, const char *email = "joao@mail.qz",
                const char *rg = "12345")
    {
        // codigo is both key and CODIGO, and it is the number by which the terms of authorizers
        // and managers name an agent. The default e-mail and RG raise no refusal, so a test
        // overrides them just to provoke one.
        insere("ORBQZ_AGENTEPOLITICO", {{"PK_ORBQZ_AGENTEPOLITICO", Value(codigo)},
                                        {"CODIGO", Value(codigo)},
                                        {"CPF", Value(cpf)},
                                        {"RG", Value(rg)},
                                        {"ORGAO", Value("SSP")},
                                        {"NOME", Value("JOAO")},
                                        {"EMAIL", Value(email)},
                                        {"TIPO", Value(tipo)},
                                        {"DATA", Value(data)}});
    }
};

TEST_F(Responsaveis2025, AgentsByRegistrationDate)
{
    // January lists who is registered up to then, here an agent dated March of the year before.
    // February lists just the agent dated that month.
    agente(1, "111.444.777-35", "1", QDate(2024, 3, 15), "joao@mail.qz");
    agente(2, "111.444.777-00", "6", QDate(2025, 2, 10), "maria@mail.qz", "");
    auto jan = secao(1);
    jan->DefineEntidade(1, true, true);
    jan->AgentePolitico();
    EXPECT_EQ(em(*jan, "aux:cpfAgenPolitico"), QStringList{"11144477735"});
    // The e-mail is written in capitals, and the RG below is filled with zeros to eleven
    // characters.
    EXPECT_EQ(em(*jan, "aux:email"), QStringList{"JOAO@MAIL.QZ"});
    EXPECT_EQ(em(*jan, "aux:numeroRgAgenPolitico"), QStringList{"00000012345"});

    auto fev = secao(2);
    fev->DefineEntidade(1, true, true);
    fev->AgentePolitico();
    EXPECT_EQ(em(*fev, "aux:tipoAgenPolitico"), QStringList{"6"});
    // Kind 6 first; the wrong CPF and the missing RG share its key.
    EXPECT_EQ(erros(), QStringList{s("11|111.444.777-00|TIPO INVÁLIDO OU NÃO INFORMADO")});

    // January with nobody registered yet.
    ano().execute(QStringLiteral("DELETE FROM ORBQZ_AGENTEPOLITICO"));
    geral().IniciaLogErros();
    auto vazio = secao(1);
    vazio->DefineEntidade(1, true, true);
    vazio->AgentePolitico();
    EXPECT_EQ(erros(), QStringList{s("11||NENHUM AGENTE POLITICO CADASTRADO OU DATA NÃO INFORMADA!")});
    geral().IniciaLogErros();
    // The same empty register that is an error in January is none in February.
    secao(2)->AgentePolitico();
    EXPECT_TRUE(erros().isEmpty());
}

// A name typed or stored across lines goes out on one line.
TEST_F(Responsaveis2025, AnAgentsNameWithLineBreaksGoesOutOnOneLine)
{
    // A carriage return with its line feed leaves one blank and not two, a line feed on its own
    // leaves one as well, and a break at the end leaves none.
    const struct {
        const char *nome, *escrito;
    } casos[] = {{"Maria\r\nda Silva", "MARIA DA SILVA"}, {"José\nSantos", "JOSE SANTOS"}, {"Ana\r\n", "ANA"}};
    int codigo = 0;
    for (const auto &c : casos) {
        ++codigo;
        // The three agents share a CPF and are still expected as three entries.
        insere("ORBQZ_AGENTEPOLITICO", {{"PK_ORBQZ_AGENTEPOLITICO", Value(codigo)},
                                        {"CODIGO", Value(codigo)},
                                        {"CPF", Value("111.444.777-35")},
                                        {"RG", Value("12345")},
                                        {"ORGAO", Value("SSP")},
                                        {"NOME", Value(s(c.nome))},
                                        {"EMAIL", Value("a@mail.qz")},
                                        {"TIPO", Value("1")},
                                        {"DATA", Value(QDate(2024, 3, 15))}});
    }
    auto jan = secao(1);
    jan->DefineEntidade(1, true, true);
    jan->AgentePolitico();
    QStringList esperado, nomes = em(*jan, "aux:nome");
    for (const auto &c : casos)
        esperado << s(c.escrito);
    nomes.sort();
    esperado.sort();
    EXPECT_EQ(nomes, esperado);
}

TEST_F(Responsaveis2025, AuthorizersAndManagersByTheirTermsInThePeriod)
{
    agente(1, "111.444.777-35", "1", QDate(2024, 1, 1));
    agente(2, "529.982.247-25", "2", QDate(2024, 1, 1));
    // This term starts and ends within March, so it goes out twice: with 5 March as type 1, the
    // start, and with 20 March as type 2, the end.
    termo("ORBQZ_ORDENADOR", 1, "020100", QDate(2025, 3, 5), QDate(2025, 3, 20));
    termo("ORBQZ_ORDENADOR", 2, "030100", QDate(2025, 3, 1), QDate(2025, 12, 31)); // not a unit of the entity
    termo("ORBQZ_GESTOR", 1, "020100", QDate(2024, 3, 10), QDate(2026, 1, 1));     // started in March of 2024
    // The term lies wholly inside that of manager 1, which makes the overlap expected in the log.
    termo("ORBQZ_GESTOR", 2, "020100", QDate(2025, 3, 2), QDate(2025, 3, 30));

    auto m = secao(3);
    m->Ordenador();
    EXPECT_EQ(em(*m, "aux:dataInicOuFimVigencia"), (QStringList{"2025-03-05", "2025-03-20"}));
    EXPECT_EQ(em(*m, "aux:tipoDataVigencia"), (QStringList{"1", "2"}));
    EXPECT_EQ(em(*m, "aux:codigoUnidOrcamentaria"), (QStringList{"020100", "020100"}));
    EXPECT_EQ(em(*m, "gen:numero"), (QStringList{"000001", "000001"}));
    EXPECT_EQ(em(*m, "gen:ano"), (QStringList{"2025", "2025"}));
    EXPECT_EQ(ultima().estado, 1);
    EXPECT_TRUE(erros().isEmpty());

    m->Gestor();
    QList<orb::xml::Element> gestores;
    // The document already holds the elements of Ordenador, which use the same child names. The
    // values are therefore read from within the Gestor elements and not with em() over the whole
    // document.
    colhe(m->doc.documentElement(), QStringLiteral("aux:Gestor"), gestores);
    QStringList g;
    for (const auto &e : gestores)
        g << e.childValue("cpfAgenPolitico") + u'|' + e.childValue("tipoDataVigencia") + u'|'
                 + e.childValue("dataInicOuFimVigencia");
    // Manager 1 sends nothing, because his term neither starts nor ends in March 2025; the month
    // and the year both count. His term is still weighed for the overlap.
    EXPECT_EQ(g, (QStringList{"52998224725|1|2025-03-02", "52998224725|2|2025-03-30"}));
    // The two managers' terms overlap: logged under the unit.
    EXPECT_EQ(erros(), QStringList{s("13|020100|GESTORES COM VIGÊNCIAS SOBREPOSTAS NA UNIDADE 020100")});
    EXPECT_EQ(ultima().estado, 0);

    // A second authorizer whose term overlaps the first one's.
    termo("ORBQZ_ORDENADOR", 2, "020100", QDate(2025, 3, 10), QDate(2025, 4, 30));
    auto sobreposto = secao(3);
    sobreposto->Ordenador();
    // The dates of both authorizers are merged in date order, with the second's start between the
    // first's start and end. His end, 30 April, lies outside the month and is not sent.
    EXPECT_EQ(em(*sobreposto, "aux:dataInicOuFimVigencia"), (QStringList{"2025-03-05", "2025-03-10", "2025-03-20"}));
    // Searched for and not compared with the full list, because the log still holds the managers'
    // overlap from before.
    EXPECT_TRUE(erros().contains(s("12|020100|ORDENADORES COM VIGÊNCIAS SOBREPOSTAS NA UNIDADE 020100")));

    // No unit at all: nothing to send, and no error.
    ano().execute(QStringLiteral("UPDATE TABEMPRESA SET CODLO_ORB = NULL"));
    auto vazio = secao(3);
    vazio->Ordenador();
    EXPECT_TRUE(em(*vazio, "aux:Ordenador").isEmpty());
    EXPECT_EQ(ultima().estado, 3);
}

// --- A demo month ------------------------------------------------------------------

namespace {

// The demo's prefeitura, its log and its files in the folder.
void preparaDemo(TudmGeral &g, const QString &pasta)
{
    // The path is set before the log is started, so that it starts in the test's own folder.
    g.setArquivoLogErros(pasta + QStringLiteral("/LOG_ERROS.XML"));
    g.IniciaLogErros();
    g.DefineFiltroEmpresa(1);
    g.TipoEntidade = QStringLiteral("1");
    // The file name is appended directly to this path, so it has to end in a slash.
    g.CaminhoTXT = pasta + u'/';
}

} // namespace

TEST(Cadastros2025Demo, JanuaryAndMarchOfTheDemoAreWellFormed)
{
    orb::test::TestDatabase ano(QStringLiteral("nuve")), plano(QStringLiteral("pcasp"));
    orb::demo::DemoOptions o;
    o.linesPerMonth = 120;
    orb::demo::generateDemo(ano.conn(), nullptr, plano.conn(), o);
    QTemporaryDir dir;
    SessaoExportacao sessao(ano.conn(), plano.conn(), 1);
    TudmGeral &g = sessao.geral();
    preparaDemo(g, dir.path());
    for (int mes : {1, 3}) {
        g.DefineMes(mes, 2025);
        // Cleared for each month so that twelve lines below means twelve sections of this run.
        g.lstStatus.clear();
        TdmGeral2025 m(sessao.contexto());
        m.DefineEntidade(1, true, false);
        m.Gera_CadastrosAuxiliares();
        const QString arquivo = g.CaminhoTXT + QStringLiteral("CadastrosAuxiliares.xml");
        EXPECT_TRUE(orb::test::isWellFormedXml(arquivo)) << mes;
        ASSERT_EQ(g.lstStatus.size(), 12);
        int escritas = 0;
        // Counts the sections that did not report state 3, which means those that wrote or refused
        // something. A well-formed file alone would also be met by a month without data.
        for (const LinhaStatus &l : g.lstStatus)
            escritas += l.estado != 3 ? 1 : 0;
        // January carries the registers that go out once a year, so more than five sections must
        // have something. In March a single one is enough.
        EXPECT_GT(escritas, mes == 1 ? 5 : 0) << mes;
    }
}

// Two clients of one database, each exporting January through a session of
// its own: each stages its suppliers and reconciliation items under its own
// number, a client's run replaces its own staging alone, and its registers'
// file is the one a database holding that client alone gives.
TEST(Cadastros2025Demo, EachClientStagesAndReplacesItsOwnRowsAlone)
{
    const auto demo = [](orb::test::TestDatabase &ano, orb::test::TestDatabase &plano, int cliente, bool primeiro) {
        orb::demo::DemoOptions o;
        o.linesPerMonth = 60;
        o.client = cliente;
        // True for the client loaded first into a pair of databases and false for one that joins
        // it. It goes by the order of loading and not by the client number: client 2 gets true
        // when it is alone.
        o.sharedDatabases = primeiro;
        orb::demo::generateDemo(ano.conn(), nullptr, plano.conn(), o);
    };
    orb::test::TestDatabase ano(QStringLiteral("nuve")), plano(QStringLiteral("pcasp"));
    demo(ano, plano, 1, true);
    demo(ano, plano, 2, false);
    // A client's staging, read apart from the program's connection.
    const auto estagio = [&](const char *tabela, const char *colunas, int db) {
        // A connection of its own sees what the session has committed and nothing that is still
        // pending there. It does not go through the session, so the client has to be named in the
        // WHERE clause.
        orb::db::Connection leitura(ano.conn().params());
        leitura.connect();
        const orb::db::ResultSet r =
            leitura.query(QStringLiteral("SELECT %1 FROM %2 WHERE DB = %3 ORDER BY 1, 2").arg(colunas, tabela).arg(db));
        QStringList l;
        for (std::size_t i = 0; i < r.rows.size(); ++i) {
            QStringList c;
            for (std::size_t k = 0; k < r.rows[i].size(); ++k)
                c << r.rows[i][k].toString();
            l << c.join(u'|');
        }
        return l;
    };
    const char *fornecedores = "EMPRESA, CPFCNPJ, REF, NOME";
    // ID is among the compared columns, so the second run of client 1 must give its items the very
    // numbers of the first.
    const char *conciliacao = "EMPRESA, ID, REF, CONTA, TIPOCONCILIA, VALOR";
    // January's registers of the client; the file's bytes.
    const auto exporta = [&](int cliente, orb::test::TestDatabase *base = nullptr,
                             orb::test::TestDatabase *pcasp = nullptr) {
        // The folder is deleted when the lambda returns, so the file is read into memory before
        // that.
        QTemporaryDir dir;
        SessaoExportacao sessao(base ? base->conn() : ano.conn(), pcasp ? pcasp->conn() : plano.conn(), cliente);
        TudmGeral &g = sessao.geral();
        preparaDemo(g, dir.path());
        g.DefineMes(1, 2025);
        TdmGeral2025 m(sessao.contexto());
        m.DefineEntidade(1, true, false);
        m.Gera_CadastrosAuxiliares();
        QFile f(g.CaminhoTXT + QStringLiteral("CadastrosAuxiliares.xml"));
        // A file that cannot be opened gives an empty array. The check that sozinho is not empty
        // keeps two such failures from passing as equal files.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };

    exporta(1);
    const QStringList fornecedores1 = estagio("VIDUDE_FORNECEDOR", fornecedores, 1);
    const QStringList conciliacao1 = estagio("VIDUDE_CONCILIA", conciliacao, 1);
    // Comparing two empty lists further down would prove nothing, so the test stops here if client
    // 1 staged no rows.
    ASSERT_FALSE(fornecedores1.isEmpty());
    ASSERT_FALSE(conciliacao1.isEmpty());
    const QByteArray arquivo2 = exporta(2);
    const QStringList fornecedores2 = estagio("VIDUDE_FORNECEDOR", fornecedores, 2);
    EXPECT_FALSE(fornecedores2.isEmpty());
    EXPECT_FALSE(estagio("VIDUDE_CONCILIA", conciliacao, 2).isEmpty());
    // Read again after the run of client 2 and compared with the copy taken before it.
    EXPECT_EQ(estagio("VIDUDE_FORNECEDOR", fornecedores, 1), fornecedores1);
    EXPECT_EQ(estagio("VIDUDE_CONCILIA", conciliacao, 1), conciliacao1);
    // Client 1 again: its own rows once more, client 2's untouched.
    exporta(1);
    EXPECT_EQ(estagio("VIDUDE_FORNECEDOR", fornecedores, 1), fornecedores1);
    EXPECT_EQ(estagio("VIDUDE_CONCILIA", conciliacao, 1), conciliacao1);
    EXPECT_EQ(estagio("VIDUDE_FORNECEDOR", fornecedores, 2), fornecedores2);
    // -1 is the number of neither client, so a row found there would have been staged without its
    // client.
    EXPECT_TRUE(estagio("VIDUDE_FORNECEDOR", fornecedores, -1).isEmpty());
    EXPECT_TRUE(estagio("VIDUDE_CONCILIA", conciliacao, -1).isEmpty());

    orb::test::TestDatabase so(QStringLiteral("nuve")), planoSo(QStringLiteral("pcasp"));
    demo(so, planoSo, 2, true);
    const QByteArray sozinho = exporta(2, &so, &planoSo);
    EXPECT_FALSE(sozinho.isEmpty());
    // Compared as a plain condition, so that a difference does not print both files in full.
    EXPECT_TRUE(arquivo2 == sozinho);
}

// Two clients of one database with the same record and commitment numbers,
// each with a carried commitment still to pay under a unit of its own: each
// client's budget units of January list its own unit alone.
TEST(Cadastros2025Demo, EachClientListsTheUnitsOfItsOwnCarriedCommitments)
{
    orb::test::TestDatabase ano(QStringLiteral("nuve")), plano(QStringLiteral("pcasp"));
    for (const int cliente : {1, 2}) {
        orb::demo::DemoOptions o;
        o.linesPerMonth = 60;
        o.client = cliente;
        o.sharedDatabases = cliente == 1;
        orb::demo::generateDemo(ano.conn(), nullptr, plano.conn(), o);
    }
    // Indexed by client number, with an empty entry at 0. The other client's unit is then at 3 -
    // cliente: 2 for client 1 and 1 for client 2.
    const char *unidade[] = {"", "071100", "072200"};
    for (const int cliente : {1, 2}) {
        const orb::db::Params p = {{QStringLiteral("DB"), Value(cliente)},
                                   {QStringLiteral("U"), Value(QString::fromLatin1(unidade[cliente]))}};
        // Goes straight to the connection and not through a session, so DB is given by hand. p[0]
        // alone is passed because this statement has no :U. Both clients use FICHA 9100 and PKEMP
        // 99001, so DB is what tells their rows apart, and a join that left it out would mix their
        // units.
        ano.conn().execute(QStringLiteral("INSERT INTO DESDIS (DB, FICHA, EMPRESA, EXTRA, BALCO) "
                                          "VALUES (:DB, 9100, 1, 'S', '3211')"),
                           {p[0]});
        ano.conn().execute(QStringLiteral("INSERT INTO DESPES (DB, PKEMP, FICHA, TPEM, DATAE, VADEM, CODLO_ANT) "
                                          "VALUES (:DB, 99001, 9100, 'RP', '2024-05-01', 50, :U)"),
                           p);
    }
    for (const int cliente : {1, 2}) {
        SCOPED_TRACE(cliente);
        QTemporaryDir dir;
        SessaoExportacao sessao(ano.conn(), plano.conn(), cliente);
        TudmGeral &g = sessao.geral();
        preparaDemo(g, dir.path());
        g.DefineMes(1, 2025);
        // Built by hand because this test has no fixture, so neither secao() nor em() is at hand.
        // The month was already set on the session above.
        Modulo m(sessao.contexto());
        m.Prepara();
        m.DefineEntidade(1, true, false);
        m.UnidadeOrcamentaria();
        QStringList codigos;
        QList<orb::xml::Element> es;
        colhe(m.doc.documentElement(), QStringLiteral("aux:codigoUnidOrcamentaria"), es);
        for (const auto &e : es)
            codigos << e.text();
        EXPECT_TRUE(codigos.contains(QString::fromLatin1(unidade[cliente]))) << codigos.join(u' ').toStdString();
        // Finding its own unit is not enough: with rows mixed across clients both codes would be
        // listed, and the check before this one would still pass.
        EXPECT_FALSE(codigos.contains(QString::fromLatin1(unidade[3 - cliente]))) << codigos.join(u' ').toStdString();
    }
}
