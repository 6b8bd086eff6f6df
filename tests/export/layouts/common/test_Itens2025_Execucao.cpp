/*
 * Feeds rows for current-account sections 11 to 20 into the accounting-entry export and checks the
 * items and error rows that come out. A test maps accounts to a section with conta(), may set a
 * number width for a year, records rows with linha() and then calls lancamentos(). The document
 * and the error rows are read back only after that call. Table-driven tests give each case its own
 * entry number in rising order, so item n of the result answers to case n. Error rows read
 * "section|key|message", and the key may be an entry, a commitment or an account.
 */
#include "export/ExportacaoFixture.h"

#include "XmlLint.h"

#include <QHash>

using namespace orb::exporta;
using namespace orb::exporta::test;
using orb::Value;

namespace {

// Goes through UTF-8 because the expected messages hold accented letters. t() wraps a string even
// for a null pointer, so tables with cells that may be null test for that first and pass Value()
// themselves.
QString s(const char *utf8) { return QString::fromUtf8(utf8); }
Value t(const char *utf8) { return Value(s(utf8)); }

// The items of one current-account element, each as its leaves by name
// (the children of "cc:fonteRecurso" and the like by their own names).
using Campos = QHash<QString, QString>;

// Descends until an element has no children, so an empty element counts as a leaf with empty text.
// Container names are dropped and insert() replaces an earlier value, so if two branches hold a
// leaf of the same name, the later one in document order wins.
void folhas(const orb::xml::Element &e, Campos &out)
{
    for (const orb::xml::Element &c : e.children()) {
        if (c.children().isEmpty())
            out.insert(c.name(), c.text());
        else
            folhas(c, out);
    }
}

// Adds the ways of reading a finished export that these tests share. The readers work on
// documento() and erros(), so they make sense only after lancamentos().
class ItensExecucao : public BaseExportacao {
protected:
    QList<Campos> itens(const QString &elemento)
    {
        QList<orb::xml::Element> es;
        colhe(documento().documentElement(), elemento, es);
        QList<Campos> r;
        // One flat map per element, in the order colhe() gathered them; the tests index this list
        // by case number.
        for (const auto &e : es) {
            Campos c;
            folhas(e, c);
            r << c;
        }
        return r;
    }
    // The children's names of the first element of that name.
    QStringList ordem(const QString &elemento)
    {
        // Looks at the direct children only, so a container such as "cc:fonteRecurso" shows up
        // under its own name and its leaves do not. No element of that name gives an empty list,
        // which fails the comparison instead of crashing on first().
        QList<orb::xml::Element> es;
        colhe(documento().documentElement(), elemento, es);
        QStringList r;
        if (!es.isEmpty())
            for (const auto &c : es.first().children())
                r << c.name();
        return r;
    }
    // The liquidation number's width chosen for a year.
    void larguraLiquidacao(int exercicio, int qnt)
    {
        // The year serves as the primary key too, so call this at most once per year in a test. A
        // year without a row here gets seven digits where the width is looked up, which several
        // tests below rely on.
        ano().execute(
            QStringLiteral("INSERT INTO ORBQZ_NUM_LIQUIDACAO (PK_ORBQZ_NUM_LIQUIDACAO, ANO, QNT) VALUES (:P, :A, :Q)"),
            {{QStringLiteral("P"), Value(exercicio)},
             {QStringLiteral("A"), Value(exercicio)},
             {QStringLiteral("Q"), Value(qnt)}});
    }
    // The error rows of one section, sorted.
    QStringList errosSecao(int secao)
    {
        QStringList e = erros();
        // The bar belongs to the prefix, so that section 1 would not also catch "11|...". The rows
        // are sorted afterwards as text, not by number: "20|113110100" comes before "20|4".
        // Expected lists must follow that order.
        const QString inicio = QString::number(secao) + u'|';
        e.removeIf([&](const QString &x) { return !x.startsWith(inicio); });
        e.sort();
        return e;
    }
};

} // namespace

TEST_F(ItensExecucao, CommitmentLiquidationSumsTheEntrysRowsPerGroup)
{
    // The number in brackets selects the section: rows on this account become cc:LiquidacaoEmpenho
    // elements and their error rows start with "11|".
    conta("631300000", "(11)");
    larguraLiquidacao(2025, 9);
    const std::vector<Coluna> liq = {{"CODLO", t("12")},  {"NDOC", t("123")},
                                     {"NUMLIQ", t("45")}, {"DATA_XML", Value(QDate(2025, 2, 10))},
                                     {"UO", t("1")},      {"GRUPO", t("3")}};
    // Appends the changed columns after the common ones, so a name such as NUMLIQ stands in the
    // list twice. The expectations hold only if the later value wins.
    auto com = [&](std::vector<Coluna> mais) {
        std::vector<Coluna> r = liq;
        for (auto &m : mais)
            r.push_back(m);
        return r;
    };
    // Three debits that agree on every column: one item; a credit apart.
    linha(1, "631300000", "10.10", "", liq);
    linha(1, "631300000", "20.20", "", liq);
    linha(1, "631300000", "0.01", "", liq);
    linha(1, "631300000", "", "5", liq);
    // A group that sums to less than a cent is skipped.
    linha(2, "631300000", "0.002", "", liq);
    // 0.002 + 0.002 = 0.004, which is below 0.01. The limit applies to the sum of the group, since
    // 0.01 as part of a larger group above does count.
    linha(2, "631300000", "0.002", "", liq);
    // No liquidation number: one error row per commitment; its year's width.
    linha(3, "631300000", "1", "", com({{"NUMLIQ", Value()}}));
    linha(3, "631300000", "2", "", com({{"NUMLIQ", t(" ")}, {"UO", t("2")}}));
    linha(4, "631300000", "3", "",
          com({{"NUMLIQ", Value()}, {"NDOC", t("124")}, {"DATA_XML", Value(QDate(2024, 12, 31))}}));
    lancamentos();

    EXPECT_EQ(textos("lan:tipoNatuLancamento"), (QStringList{"1", "2", "1", "1", "1"}));
    // 10.10 + 20.20 + 0.01 = 30.31 for the debits of entry 1, then its credit of 5.00. Entry 2
    // leaves nothing, and the two rows of entry 3 stay apart because their UO differs.
    EXPECT_EQ(textos("lan:valorLancado"), (QStringList{"0000000000030.31", "0000000000005.00", "0000000000001.00",
                                                       "0000000000002.00", "0000000000003.00"}));
    EXPECT_EQ(ordem("cc:LiquidacaoEmpenho"),
              (QStringList{"cc:codigoUnidOrcamentaria", "cc:numeroEmpenho", "cc:numeroDocuLiquidacao",
                           "cc:dataLiquidacao", "cc:tipoDocumento", "cc:numeroDocuHabil", "cc:codigoContContabil"}));
    const QList<Campos> i = itens("cc:LiquidacaoEmpenho");
    // ASSERT rather than EXPECT, because it leaves the test at once when the count is wrong; the
    // indexing below would otherwise run past the end of the list.
    ASSERT_EQ(i.size(), 5);
    // Looking up a leaf that is not there yields an empty string. A comparison with "" therefore
    // passes for a missing leaf as well as for an empty one; ordem() is what shows that a direct
    // child exists.
    EXPECT_EQ(i[0]["cc:codigoUnidOrcamentaria"], "000012");
    EXPECT_EQ(i[0]["cc:numeroEmpenho"], "0000123");
    EXPECT_EQ(i[0]["cc:numeroDocuLiquidacao"], "000000045");
    EXPECT_EQ(i[0]["cc:dataLiquidacao"], "2025-02-10");
    EXPECT_EQ(i[0]["cc:tipoDocumento"], "9");
    EXPECT_EQ(i[0]["cc:numeroDocuHabil"], "123");
    EXPECT_EQ(i[0]["cc:codigoContContabil"], "631300000");
    // A missing number is sent as zeros in the width of the row's own year: nine for 2025, which
    // was set above, and seven for the row dated 2024-12-31, whose year has no width.
    EXPECT_EQ(i[2]["cc:numeroDocuLiquidacao"], "000000000");
    EXPECT_EQ(i[4]["cc:numeroDocuLiquidacao"], "0000000");
    // The key is the commitment, so the null and the blank number of entry 3 share one row
    // although they are two items. The entry number stands at the end of the message.
    EXPECT_EQ(errosSecao(11), (QStringList{s("11|123|NÃO FOI PREENCHIDO O NRO DA LIQUIDAÇÃO, Nº VIDUDE = 3"),
                                           s("11|124|NÃO FOI PREENCHIDO O NRO DA LIQUIDAÇÃO, Nº VIDUDE = 4")}));
    EXPECT_EQ(geral().StatusArquivoXML, "0");
}

// The groups of an entry come in the order of their keys (nature first,
// then the grouped columns), not in the order their rows were recorded.
TEST_F(ItensExecucao, GroupedItemsComeInTheOrderOfTheirKeys)
{
    conta("631300000", "(11)");
    larguraLiquidacao(2025, 9);
    // Only UO varies, so nature and UO alone decide how these rows are grouped and sorted.
    auto liq = [](const char *uo) {
        return std::vector<Coluna>{{"CODLO", t("12")},  {"NDOC", t("123")},
                                   {"NUMLIQ", t("45")}, {"DATA_XML", Value(QDate(2025, 2, 10))},
                                   {"UO", t(uo)},       {"GRUPO", t("3")}};
    };
    linha(1, "631300000", "", "5", liq("1"));
    linha(1, "631300000", "7", "", liq("2"));
    linha(1, "631300000", "3", "", liq("1"));
    linha(1, "631300000", "", "4", liq("1"));
    lancamentos();

    // The credit of 5 is recorded first but comes last. Debits lead, UO 1 (3.00) before UO 2
    // (7.00), and the two credits of UO 1, recorded apart, join as 5 + 4 = 9.00.
    EXPECT_EQ(textos("lan:tipoNatuLancamento"), (QStringList{"1", "1", "2"}));
    EXPECT_EQ(textos("lan:valorLancado"), (QStringList{"0000000000003.00", "0000000000007.00", "0000000000009.00"}));
}

TEST_F(ItensExecucao, CommitmentPaymentBlock)
{
    conta("632200000", "(12)");
    // The first line of members holds the columns fed in, the second, with the prefix e, the texts
    // expected for them. The source FONRO has no expected twin because it must come out unchanged,
    // even when empty.
    struct Caso {
        const char *banco, *agencia, *conta, *dv, *contaTipo, *induso, *grupo, *fonro, *forn;
        const char *eBanco, *eAgencia, *eConta, *eTipo, *eIoc, *eGrupo, *eCpf;
    } casos[] = {
        {"1", "12345", "9876", "5", "5", "0", "500", "1500", "111.444.777-35", "001", "2345", "0000098765", "1", "1",
         "500", "11144477735"},
        {"237", "12", "9876", "X", "6", "", "501", "1501", "11.222.333/0001-81", "237", "0012", "0000009876", "2", "1",
         "501", "11222333000181"},
        {"", "1", "55", "", "5", "2", "502", "", "111.444.777-00", "000", "0001", "0000000055", "0", "2", "502",
         "00000000000000"},
        {"0", "1", "55", "", "3", "3", nullptr, "", "", "000", "0001", "0000000055", "0", "3", "000", "00000000000000"},
        {"104", "1", "55", "", "3", "3", "500", "", "", "104", "0001", "0000000055", "3", "3", "500", "00000000000000"},
    };
    // Cases become entries 1 to 5, and the error rows for section 12 quote these numbers.
    // Inserting a case in the middle shifts them.
    int seq = 1;
    for (const Caso &c : casos)
        linha(seq++, "632200000", "", "7",
              {{"CODLO", t("020100")},
               {"NDOC", t("77")},
               {"NUMLIQ", t("8")},
               {"ORDPGSEQ", t("31")},
               {"VINGRUPO", t("110")},
               {"DATA_XML", Value(QDate(2025, 2, 11))},
               {"BANCO", t(c.banco)},
               {"AGENCIA", t(c.agencia)},
               {"CONTA_XML", t(c.conta)},
               {"DVCONTA_XML", t(c.dv)},
               {"CONTA_TIPO", t(c.contaTipo)},
               {"FONINDUSO", t(c.induso)},
               {"FONGRUPO", c.grupo ? t(c.grupo) : Value()},
               {"FONRO", t(c.fonro)},
               {"FORN_IDENT", t(c.forn)}});
    // Two payments alike in an entry are one item with their sum.
    linha(1, "632200000", "", "3",
          {{"CODLO", t("020100")},
           {"NDOC", t("77")},
           {"NUMLIQ", t("8")},
           {"ORDPGSEQ", t("31")},
           {"VINGRUPO", t("110")},
           {"DATA_XML", Value(QDate(2025, 2, 11))},
           {"BANCO", t("1")},
           {"AGENCIA", t("12345")},
           {"CONTA_XML", t("9876")},
           {"DVCONTA_XML", t("5")},
           {"CONTA_TIPO", t("5")},
           {"FONINDUSO", t("0")},
           {"FONGRUPO", t("500")},
           {"FONRO", t("1500")},
           {"FORN_IDENT", t("111.444.777-35")}});
    lancamentos();

    EXPECT_EQ(ordem("cc:PagamentoEmpenho"),
              (QStringList{"cc:codigoUnidOrcamentaria", "cc:numeroEmpenho", "cc:numeroDocuLiquidacao",
                           "cc:numeroDocuPagamento", "cc:fonteRecurso", "cc:codigoAplicacao", "cc:dataPagamento",
                           "cc:codigoBanco", "cc:codigoAgencia", "cc:numeroContBancaria", "cc:tipoContBancaria",
                           "cc:dadosPagamento", "cc:codigoContContabil"}));
    const QList<Campos> i = itens("cc:PagamentoEmpenho");
    // Six rows were recorded for five cases. The count holds only because the extra payment in
    // entry 1 matches the first case on every column and is merged: 7 + 3 = 10.00 in the next
    // check.
    ASSERT_EQ(i.size(), int(std::size(casos)));
    EXPECT_EQ(textos("lan:valorLancado").first(), "0000000000010.00");
    for (int n = 0; n < i.size(); ++n) {
        const Caso &c = casos[n];
        EXPECT_EQ(i[n]["cc:codigoBanco"], c.eBanco) << n;
        // Four digits exactly: a longer agency keeps its last four ("12345" gives "2345"), a
        // shorter one is filled with zeros ("12" gives "0012").
        EXPECT_EQ(i[n]["cc:codigoAgencia"], c.eAgencia) << n;
        // The check digit is joined to the account before filling to ten: "9876" and "5" give
        // "0000098765". A check digit that is a letter is left out, so "9876" and "X" give
        // "0000009876".
        EXPECT_EQ(i[n]["cc:numeroContBancaria"], c.eConta) << n;
        // Type 5 becomes 1, 6 becomes 2 and 3 stays 3, but only with a bank. An empty bank or "0"
        // forces type 0, as the third and fourth cases show with types 5 and 3.
        EXPECT_EQ(i[n]["cc:tipoContBancaria"], c.eTipo) << n;
        // Both "0" and an empty value are sent as 1; 2 and 3 pass through.
        EXPECT_EQ(i[n]["gen:ioc"], c.eIoc) << n;
        EXPECT_EQ(i[n]["gen:tipoFontRecurso"], c.eGrupo) << n;
        EXPECT_EQ(i[n]["gen:tipoCompFontRecurso"], c.fonro) << n;
        // Punctuation is stripped and the check digits are tested. A document that fails, and an
        // empty one, both become fourteen zeros, but only the failing one earns an error row.
        EXPECT_EQ(i[n]["gen:numeroCpf"], c.eCpf) << n;
        EXPECT_EQ(i[n]["cc:numeroEmpenho"], "0000077") << n;
        EXPECT_EQ(i[n]["cc:numeroDocuLiquidacao"], "0000008") << n;
        EXPECT_EQ(i[n]["cc:numeroDocuPagamento"], "000031") << n;
        EXPECT_EQ(i[n]["cc:codigoAplicacao"], "110") << n;
        EXPECT_EQ(i[n]["cc:dataPagamento"], "2025-02-11") << n;
    }
    // The missing group reads as 0, which the court does not accept; the
    // CPF whose digits fail goes as zeros and says so.
    EXPECT_EQ(errosSecao(12),
              (QStringList{s("12|3|CPF/CNPJ \"111.444.777-00\" INVÁLIDO, ENVIADO COMO ZEROS, Nº VIDUDE = 3"),
                           s("12|4|FONTE DE RECURSO INVÁLIDO")}));
}

TEST_F(ItensExecucao, UnpaidInscriptionAndCancellationKindAndLiquidationNumber)
{
    // Only 2020 gets a width of its own, so the 2024 cases show the seven digits used without one.
    larguraLiquidacao(2020, 8);
    for (const char *b : {"532100000", "632100000", "631200000", "631100000", "631300000"})
        conta(s(b), "(13)");
    // NDOC_TIPO decides the kind when it is filled: "3" on 631100000 gives 3. When it is empty the
    // account decides: 532100000 and 632100000 give 1, 631200000 gives 3, 631100000 and 631300000
    // give 2.
    struct Caso {
        const char *balco, *tipo, *anoDoc;
        const char *eTipo, *eLiquidacao;
    } casos[] = {
        {"532100000", "", "2014", "1", "1"},        {"632100000", "", "2015", "1", "0000321"},
        {"532100000", "", "2016", "1", "000045"},   {"532100000", "", "2020", "1", "00000045"},
        {"532100000", "", "2024", "1", "0000045"},  {"631200000", "", "2024", "3", "0000000"},
        {"631100000", "", "2024", "2", "0000000"},  {"631300000", "", "2024", "2", "0000000"},
        {"631100000", "3", "2024", "3", "0000000"}, {"631100000", "1", "2016", "1", "000045"},
        {"532100000", "", nullptr, "1", "1"},       {"532100000", "", "20X4", "1", "1"},
    };
    int seq = 1;
    for (const Caso &c : casos) {
        const std::vector<Coluna> col = {{"CODLO", t("5")},
                                         {"NDOC", t("321")},
                                         {"ANO_DOC", c.anoDoc ? t(c.anoDoc) : Value()},
                                         {"NDOC_TIPO", t(c.tipo)},
                                         {"NUMLIQ", t("45")},
                                         {"DTREF", Value(QDate(2025, 1, 15))},
                                         {"DATA_XML", Value(QDate(2025, 2, 12))}};
        linha(seq++, s(c.balco), "1", "", col);
    }
    lancamentos();

    EXPECT_EQ(ordem("cc:InscricaoRP"),
              (QStringList{"cc:anoEmisEmpenho", "cc:codigoUnidOrcamentaria", "cc:numeroEmpenho", "cc:tipoRestPagar",
                           "cc:dataInscricao", "cc:numeroDocuLiquidacao", "cc:codigoContContabil"}));
    const QList<Campos> i = itens("cc:InscricaoRP");
    ASSERT_EQ(i.size(), int(std::size(casos)));
    for (int n = 0; n < i.size(); ++n) {
        EXPECT_EQ(i[n]["cc:tipoRestPagar"], casos[n].eTipo) << n;
        // Kinds 2 and 3 send seven zeros. For kind 1 the issue year picks the form: 2014 gives
        // "1", 2015 the commitment number (321 as "0000321"), 2016 the liquidation number in six
        // digits, 2020 and 2024 the width of the year. A year that is null or unreadable is
        // treated like 2014.
        EXPECT_EQ(i[n]["cc:numeroDocuLiquidacao"], casos[n].eLiquidacao) << n;
        // The year is written as recorded, even "20X4"; a null one leaves the leaf empty and,
        // unlike "20X4", causes no error row.
        EXPECT_EQ(i[n]["cc:anoEmisEmpenho"], casos[n].anoDoc ? casos[n].anoDoc : "") << n;
        // DTREF supplies this date; DATA_XML, set to 2025-02-12 in the same rows, must not show up
        // here.
        EXPECT_EQ(i[n]["cc:dataInscricao"], "2025-01-15") << n;
    }
    // An issue year that is not a number: one error row, the export goes on.
    EXPECT_EQ(errosSecao(13), QStringList{s("13|321|ANO DE EMISSÃO DO EMPENHO INVÁLIDO (20X4), Nº VIDUDE = 12")});
}

TEST_F(ItensExecucao, UnpaidInscriptionDateAndCancellation)
{
    conta("532100000", "(13)");
    conta("632100000", "(14)");
    conta("631200000", "(14)");
    // One date before 2025, one inside it and one missing. The first is moved up to 2025-01-01;
    // the missing one is sent as 2025-01-01 too, but also gives an error row.
    const QDate datas[] = {QDate(2024, 12, 31), QDate(2025, 1, 15), QDate()};
    int seq = 1;
    for (const QDate &d : datas)
        linha(seq++, "532100000", "1", "", {{"DTREF", Value(d)}, {"NDOC", t("9")}, {"ANO_DOC", t("2024")}});
    // A cancellation is judged on its own row, whatever was inscribed before.
    linha(seq++, "632100000", "", "1",
          {{"CODLO", t("3")},
           {"NDOC", t("9")},
           {"ANO_DOC", t("2024")},
           {"NUMLIQ", t("6")},
           {"DATA_XML", Value(QDate(2025, 2, 3))}});
    // Carries no DATA_XML, hence the error row for entry 5. The account makes it kind 3, so the
    // recorded number 6 is replaced by zeros, while the kind 1 cancellation before it keeps
    // "0000006".
    linha(seq++, "631200000", "", "1", {{"NDOC", t("9")}, {"ANO_DOC", t("2024")}, {"NUMLIQ", t("6")}});
    // The check at the end reads erros() whole and unsorted, so an extra error row from another
    // section, or a change of order, fails this test.
    lancamentos();
    EXPECT_EQ(textos("cc:dataInscricao"), (QStringList{"2025-01-01", "2025-01-15", "2025-01-01"}));
    EXPECT_EQ(ordem("cc:CancelamentoRP"),
              (QStringList{"cc:codigoUnidOrcamentaria", "cc:anoEmisEmpenho", "cc:numeroEmpenho", "cc:tipoRestPagar",
                           "cc:dataCancelamento", "cc:numeroDocuLiquidacao", "cc:codigoContContabil"}));
    const QList<Campos> c = itens("cc:CancelamentoRP");
    ASSERT_EQ(c.size(), 2);
    EXPECT_EQ(c[0]["cc:tipoRestPagar"], "1");
    EXPECT_EQ(c[0]["cc:numeroDocuLiquidacao"], "0000006");
    EXPECT_EQ(c[0]["cc:dataCancelamento"], "2025-02-03");
    EXPECT_EQ(c[0]["cc:codigoUnidOrcamentaria"], "000003");
    EXPECT_EQ(c[1]["cc:tipoRestPagar"], "3");
    EXPECT_EQ(c[1]["cc:numeroDocuLiquidacao"], "0000000");
    // The inscription and the cancellation without their dates, refused.
    EXPECT_EQ(erros(), (QStringList{s("13|3|DATA DA INSCRIÇÃO NÃO INFORMADA, Nº VIDUDE = 3"),
                                    s("14|5|DATA DO CANCELAMENTO NÃO INFORMADA, Nº VIDUDE = 5")}));
}

TEST_F(ItensExecucao, UnpaidLiquidationAndPayment)
{
    // Belongs to commitments of 2025. It reaches the liquidation below and the last payment case,
    // whose ANO_DOC is 2025, but not the cases of 2024.
    larguraLiquidacao(2025, 9);
    conta("631400000", "(15)");
    conta("632200000", "(16)");
    // Liquidation and payment of a commitment without its kind.
    linha(1, "631400000", "1", "",
          {{"CODLO", t("4")},
           {"NDOC", t("55")},
           {"ANO_DOC", t("2025")},
           {"NUMLIQ", t("8")},
           {"DATA_XML", Value(QDate(2025, 2, 4))}});
    // The date of the act, not the issue year, picks the form of the number: 2014 gives "1", 2015
    // the commitment number 55, 2017 six digits. From the 2019 cases on, the width is looked up by
    // ANO_DOC: seven digits for 2024, nine for 2025.
    struct Caso {
        QDate ato;
        const char *anoDoc, *eLiquidacao;
    } casos[] = {
        {QDate(), "2025", "0000008"}, // no act: the number as recorded, no width lookup
        {QDate(2014, 5, 1), "2024", "1"},
        {QDate(2015, 5, 1), "2024", "0000055"},
        {QDate(2017, 5, 1), "2024", "000008"},
        {QDate(2019, 5, 1), "2024", "0000008"},
        {QDate(2019, 5, 1), "2025", "000000008"}, // the width of the commitment's year
    };
    // Entry 1 is taken by the liquidation, so case 0 is entry 2.
    int seq = 2;
    for (const Caso &c : casos) {
        // Two cases also carry a gap: entry 2 (case 0) has no kind and entry 3 (case 1) no source
        // group. Both conditions go by entry number, so reordering the cases moves the gaps and
        // breaks the checks on p[1] and on section 16.
        const int n = seq++;
        linha(n, "632200000", "", "2",
              {{"CODLO", t("4")},
               {"NDOC", t("55")},
               {"ANO_DOC", t(c.anoDoc)},
               {"NUMLIQ", t("8")},
               {"ATO_DATA", Value(c.ato)},
               {"NDOC_TIPO", n == 2 ? Value() : t("1")},
               {"ORDPGSEQ", t("9")},
               {"FONGRUPO", n == 3 ? Value() : t("500")},
               {"FONRO", t("1500")},
               {"FONINDUSO", t("1")},
               {"BANCO", t("1")},
               {"AGENCIA", t("12345")},
               {"CONTA_XML", t("9876")},
               {"DVCONTA_XML", t("5")},
               {"CONTA_TIPO", t("6")},
               {"DATA_XML", Value(QDate(2025, 2, 5))},
               {"FORN_IDENT", t("11.222.333/0001-81")}});
    }
    lancamentos();

    EXPECT_EQ(ordem("cc:LiquidacaoRP"),
              (QStringList{"cc:codigoUnidOrcamentaria", "cc:anoEmisEmpenho", "cc:numeroEmpenho", "cc:tipoRestPagar",
                           "cc:numeroDocuLiquidacao", "cc:dataLiquidacao", "cc:tipoDocumento", "cc:numeroDocuHabil",
                           "cc:codigoContContabil"}));
    const QList<Campos> l = itens("cc:LiquidacaoRP");
    ASSERT_EQ(l.size(), 1);
    EXPECT_EQ(l[0]["cc:numeroDocuLiquidacao"], "000000008");
    EXPECT_EQ(l[0]["cc:tipoRestPagar"], "");
    EXPECT_EQ(l[0]["cc:dataLiquidacao"], "2025-02-04");
    EXPECT_EQ(l[0]["cc:numeroDocuHabil"], "55");

    // Not the order of cc:PagamentoEmpenho: here the payment date follows the bank, the account
    // precedes the agency, and there is no cc:codigoAplicacao. The two lists cannot be shared.
    EXPECT_EQ(ordem("cc:PagamentoRP"),
              (QStringList{"cc:codigoUnidOrcamentaria", "cc:anoEmisEmpenho", "cc:numeroEmpenho", "cc:tipoRestPagar",
                           "cc:numeroDocuLiquidacao", "cc:numeroDocuPagamento", "cc:fonteRecurso", "cc:codigoBanco",
                           "cc:dataPagamento", "cc:numeroContBancaria", "cc:codigoAgencia", "cc:tipoContBancaria",
                           "cc:dadosPagamento", "cc:codigoContContabil"}));
    const QList<Campos> p = itens("cc:PagamentoRP");
    ASSERT_EQ(p.size(), int(std::size(casos)));
    for (int n = 0; n < p.size(); ++n)
        EXPECT_EQ(p[n]["cc:numeroDocuLiquidacao"], casos[n].eLiquidacao) << n;
    EXPECT_EQ(p[0]["cc:numeroDocuPagamento"], "000009");
    EXPECT_EQ(p[0]["cc:codigoBanco"], "001");
    EXPECT_EQ(p[0]["cc:codigoAgencia"], "2345");
    EXPECT_EQ(p[0]["cc:numeroContBancaria"], "0000098765");
    EXPECT_EQ(p[0]["cc:tipoContBancaria"], "2");
    EXPECT_EQ(p[0]["gen:tipoFontRecurso"], "500");
    EXPECT_EQ(p[0]["gen:tipoCompFontRecurso"], "1500");
    EXPECT_EQ(p[0]["gen:numeroCpf"], "11222333000181");
    EXPECT_EQ(p[1]["gen:tipoFontRecurso"], "000");

    // One row for each section with the commitment as key; the refused
    // group by entry.
    EXPECT_EQ(errosSecao(15), QStringList{s("15|55|NÃO FOI PREENCHIDO O TIPO DE RP, Nº VIDUDE = 1")});
    // Sorted as text, "16|3" comes before "16|55". The first key is an entry, the second a
    // commitment, and the entry of the missing kind is named only in its message.
    EXPECT_EQ(errosSecao(16), (QStringList{s("16|3|FONTE DE RECURSO INVÁLIDO"),
                                           s("16|55|NÃO FOI PREENCHIDO O TIPO DE RP, Nº VIDUDE = 2")}));
}

TEST_F(ItensExecucao, CreditsPayableAndTransferUnits)
{
    conta("531700000", "(17)");
    conta("351200000", "(18)");
    conta("451200000", "(19)");
    // Four outcomes: a valid CPF goes out as digits, six letters become zeros with an error row,
    // twelve letters leave the leaf empty without one, and null becomes zeros without one.
    struct Caso {
        const char *forn, *eCpf;
    } casos[] = {{"111.444.777-35", "11144477735"},
                 {"ABCDEF", "00000000000000"},
                 {"ABCDEFGHIJKL", ""},
                 {nullptr, "00000000000000"}};
    int seq = 1;
    for (const Caso &c : casos)
        linha(seq++, "531700000", "1", "",
              {{"CODLO", t("7")},
               {"NDOC", t("12")},
               {"DATAE", Value(QDate(2025, 2, 14))},
               {"FORN_IDENT", c.forn ? t(c.forn) : Value()}});
    linha(10, "351200000", "1", "", {{"ORGAORECEBEDOR", t("12")}});
    linha(11, "351200000", "1", "", {{"ORGAORECEBEDOR", t(" ")}});
    linha(12, "451200000", "1", "", {{"ORGAOCONCESSOR", Value()}});
    // A second row in the same entry, with an empty unit instead of a null one. The two stay
    // separate items, yet the check on section 19 expects a single error row, keyed by the entry.
    linha(12, "451200000", "2", "", {{"ORGAOCONCESSOR", t("")}});
    lancamentos();

    const QList<Campos> c = itens("cc:CreditosAPagar");
    ASSERT_EQ(c.size(), int(std::size(casos)));
    for (int n = 0; n < c.size(); ++n)
        EXPECT_EQ(c[n]["cc:cpfCnpjCredor"], casos[n].eCpf) << n;
    EXPECT_EQ(ordem("cc:CreditosAPagar"), (QStringList{"cc:codigoUnidOrcamentaria", "cc:numeroEmpenho",
                                                       "cc:dataCredito", "cc:cpfCnpjCredor", "cc:codigoContContabil"}));
    EXPECT_EQ(c[0]["cc:codigoUnidOrcamentaria"], "000007");
    EXPECT_EQ(c[0]["cc:numeroEmpenho"], "0000012");
    EXPECT_EQ(c[0]["cc:dataCredito"], "2025-02-14");

    EXPECT_EQ(textos("cc:codigoUnidOrcaRecebedora"), (QStringList{"000012", "000000"}));
    EXPECT_EQ(textos("cc:codigoUnidOrcaConcessora"), (QStringList{"000000", "000000"}));
    EXPECT_EQ(ordem("cc:UnidOrcamentariaConcesso"),
              (QStringList{"cc:codigoUnidOrcaConcessora", "cc:codigoContContabil"}));
    EXPECT_EQ(errosSecao(18), QStringList{s("18|11|UNIDADE ORÇAMENTÁRIA DO RECEBEDOR INVÁLIDA")});
    EXPECT_EQ(errosSecao(19), QStringList{s("19|12|UNIDADE ORÇAMENTÁRIA DO CONCESSOR INVÁLIDA")});
    // Six letters are no document: zeros, and refused (no document at all is
    // no refusal).
    EXPECT_EQ(errosSecao(17), QStringList{s("17|2|CPF/CNPJ \"ABCDEF\" INVÁLIDO, ENVIADO COMO ZEROS, Nº VIDUDE = 2")});
}

TEST_F(ItensExecucao, CompetenceMovementKind)
{
    for (const char *b : {"218810200", "228810200", "351100000"})
        conta(s(b), "(20)");
    // Account 351100000 gives 9 whatever the other columns say. On the others IE 1 gives 1; with
    // IE 5 a credit gives 2 and a debit 3, and ESTORNO "S" swaps the two. A null ESTORNO counts as
    // "N", so the last case, a credit, gives 2.
    struct Caso {
        const char *balco;
        int ie;
        const char *estorno;
        bool debito;
        const char *esperado;
    } casos[] = {
        {"218810200", 1, "N", true, "1"},  {"351100000", 1, "N", true, "9"},      {"218810200", 5, "N", false, "2"},
        {"228810200", 5, "S", false, "3"}, {"218810200", 5, "N", true, "3"},      {"218810200", 5, "S", true, "2"},
        {"351100000", 5, "N", false, "9"}, {"218810200", 5, nullptr, false, "2"},
    };
    int seq = 1;
    for (const Caso &c : casos)
        linha(seq++, s(c.balco), c.debito ? "1" : "", c.debito ? "" : "1",
              {{"IE", Value(c.ie)},
               {"ESTORNO", c.estorno ? t(c.estorno) : Value()},
               {"NDOC", t("1")},
               {"ANO_DOC", t("2025")}});
    lancamentos();
    const QStringList m = textos("cc:tipoRegiConsignacao");
    ASSERT_EQ(m.size(), int(std::size(casos)));
    for (int n = 0; n < m.size(); ++n)
        EXPECT_EQ(m[n], casos[n].esperado) << n;
}

TEST_F(ItensExecucao, CompetenceItem)
{
    // Makes the liquidation number 3 come out as "00000003" for the commitment year 2024.
    larguraLiquidacao(2024, 8);
    for (const char *b : {"218810100", "218810200", "113110100", "351100000"})
        conta(s(b), "(20)");
    // A row that passes every check on 218810100; each later entry changes the account or one or
    // two columns, so its error row can be traced to that change.
    const std::vector<Coluna> base = {{"CODLO", t("9")},
                                      {"NDOC", t("41")},
                                      {"ANO_DOC", t("2024")},
                                      {"NUMLIQ", t("3")},
                                      {"FORN_IDENT", t("11.222.333/0001-81")},
                                      {"TIPO_RECURSO", t("01")},
                                      {"ISF", t("P")}};
    auto com = [&](std::vector<Coluna> mais) {
        std::vector<Coluna> r = base;
        for (auto &x : mais)
            r.push_back(x);
        return r;
    };
    // 1: two debits alike are one item; the month from the export.
    linha(1, "218810100", "1.5", "", base);
    linha(1, "218810100", "2.5", "", base);
    // 2: its own date; 3: neither date nor year.
    linha(2, "351100000", "1", "", com({{"DATA_XML", Value(QDate(2025, 1, 20))}}));
    linha(3, "351100000", "1", "", com({{"ANO_DOC", Value()}}));
    // 4: a withholding without its kind, 5: with a short creditor document.
    linha(4, "218810100", "1", "", com({{"TIPO_RECURSO", t(" ")}}));
    linha(5, "218810100", "1", "", com({{"FORN_IDENT", t("1234567890")}, {"TIPO_RECURSO", t("1-2")}}));
    // 6: an opening balance without its commitment; 7: no surplus identifier.
    linha(6, "218810200", "1", "", com({{"NDOC", t("D123")}}));
    linha(7, "113110100", "1", "", com({{"ISF", t("X")}}));
    lancamentos();

    EXPECT_EQ(ordem("cc:Competencia"),
              (QStringList{"cc:codigoUnidOrcamentaria", "cc:anoEmisEmpenho", "cc:numeroEmpenho",
                           "cc:atributoSupeFinanceiro", "cc:tipoIDCL", "cc:competencia", "cc:tipoRegiConsignacao",
                           "cc:numeroDocuLiquidacao", "cc:tipoRetencao", "cc:cpfCnpjCredor", "cc:codigoContContabil"}));
    const QList<Campos> i = itens("cc:Competencia");
    ASSERT_EQ(i.size(), 7);
    EXPECT_EQ(textos("lan:valorLancado").first(), "0000000000004.00");
    // Without DATA_XML the period is ANO_DOC with month 02, and with it the date's own month. With
    // neither, it is 2024-12 and the issue year falls back to 2024. The retention kind is read
    // only on 218810100, keeping digits alone ("1-2" gives "12"); the other accounts send 99. A
    // surplus identifier of "X" goes out as "F".
    struct Esperado {
        const char *ano, *mes, *anoEmissao, *retencao, *cpf, *isf;
    } esperados[] = {
        {"2024", "02", "2024", "01", "11222333000181", "P"}, {"2025", "01", "2024", "99", "11222333000181", "P"},
        {"2024", "12", "2024", "99", "11222333000181", "P"}, {"2024", "02", "2024", "", "11222333000181", "P"},
        {"2024", "02", "2024", "12", "00000000000000", "P"}, {"2024", "02", "2024", "99", "11222333000181", "P"},
        {"2024", "02", "2024", "99", "11222333000181", "F"},
    };
    for (int n = 0; n < i.size(); ++n) {
        const Esperado &e = esperados[n];
        EXPECT_EQ(i[n]["gen:ano"], e.ano) << n;
        EXPECT_EQ(i[n]["gen:mes"], e.mes) << n;
        EXPECT_EQ(i[n]["cc:anoEmisEmpenho"], e.anoEmissao) << n;
        EXPECT_EQ(i[n]["cc:tipoRetencao"], e.retencao) << n;
        EXPECT_EQ(i[n]["cc:cpfCnpjCredor"], e.cpf) << n;
        EXPECT_EQ(i[n]["cc:atributoSupeFinanceiro"], e.isf) << n;
        EXPECT_EQ(i[n]["cc:tipoIDCL"], "0") << n;
    }
    EXPECT_EQ(i[0]["cc:codigoUnidOrcamentaria"], "000009");
    EXPECT_EQ(i[0]["cc:numeroEmpenho"], "0000041");
    EXPECT_EQ(i[0]["cc:numeroDocuLiquidacao"], "00000003");
    // Filled to seven places like a number although it holds a letter; the item is still written
    // next to its error row.
    EXPECT_EQ(i[5]["cc:numeroEmpenho"], "000D123");

    // Three kinds of key meet in one section: the account for the surplus identifier, the entry
    // for retention and creditor, the commitment for the opening balance. As text, digits sort
    // before letters, so "D123" comes last.
    EXPECT_EQ(
        errosSecao(20),
        (QStringList{s("20|113110100|IDENTIFICADOR DE SUPERAVIT FINANCEIRO INEXISTENTE, Nº VIDUDE = 7"),
                     s("20|4|LANÇAMENTO SEM TIPO DE RETENCAO VALIDO!"), s("20|5|LANÇAMENTO COM CPF/CNPJ INVALIDO!"),
                     s("20|D123|LANÇAMENTO DE ABERTURA SEM CORRELACIONAMENTO DE EMPENHO VÁLIDO!  Nº VIDUDE = 6")}));
    // Checks the written file as a whole, with the refused values in it, where the other checks
    // look at single elements.
    EXPECT_TRUE(orb::test::isWellFormedXml(arquivo("LancamentosContabeis.xml")));
}
