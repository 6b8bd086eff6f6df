/*
 * Checks the models whose figures are typed by the user and kept as XML in the database. A model
 * object is given its month, CARREGAR_XML loads the stored blocks or proposes fresh ones, the test
 * edits rows, and Grava stores them. A second object on the same data module then shows what was
 * really kept, and Exclui goes back to the proposal. The month has to be set before loading,
 * because it is part of the file names. The printing tests read the texts of the report that
 * Imprime builds, or lay it out into pages to see where lines fall.
 */
#include "reports/ModelosManuais.h"
#include "reports/RelModelosManuais.h"

#include "AnexoFixture.h"

#include "AnexosFixture.h"
#include "core/Caminhos.h"

#include <algorithm>

using namespace orb::anexos;
using orb::Value;
using orb::anexos::test::Textos;
using orb::ds::ClientDataSet;

namespace {

class ModelosManuais : public AnexoFixture {
protected:
    // N serves as both key and entity number, so each call in a test needs a new n. The type
    // decides the indirect block: types 5 and 6 get an AUTARQUIA or FUNDAÇÃO group there, type 1
    // gets none.
    void entidade(int n, const char *nome, int tipo)
    {
        conn().execute(QStringLiteral("INSERT INTO TABEMPRESA (PK_TABEMPRESA, DB, EMPRESA, NOME, TIPO) "
                                      "VALUES (:N, 1, :N, :NOME, :T)"),
                       {{QStringLiteral("N"), Value(n)},
                        {QStringLiteral("NOME"), Value(nome)},
                        {QStringLiteral("T"), Value(tipo)}});
    }
    bool guardado(const QString &arquivo) { return d->XML_DB_EXISTE(arquivo); }
    static std::vector<std::string> linhas(ClientDataSet &t, const QStringList &campos)
    {
        std::vector<std::string> out;
        for (t.first(); !t.eof(); t.next()) {
            QStringList l;
            for (const QString &c : campos)
                l << t.fieldByName(c).asString();
            out.push_back(l.join(u'|').toStdString());
        }
        t.first();
        return out;
    }
    // A null c or r leaves that column as it was. The post is what brings the group line up to
    // date. A failed ASSERT here ends only this helper, not the test that called it.
    static void digita(ClientDataSet &t, int id, const char *c, const char *r)
    {
        ASSERT_TRUE(t.locate(QStringLiteral("ID"), Value(id)));
        t.edit();
        if (c)
            t.fieldByName(QStringLiteral("valor_c")).setAsString(QString::fromLatin1(c));
        if (r)
            t.fieldByName(QStringLiteral("valor_r")).setAsString(QString::fromLatin1(r));
        t.post();
    }
    static std::string grupo(ClientDataSet &t, int id)
    {
        // EXPECT and not ASSERT, because ASSERT returns without a value and does not compile in a
        // function that must return one.
        EXPECT_TRUE(t.locate(QStringLiteral("ID"), Value(id)));
        // Two empty fields give "/", which keeps a group with nothing typed apart from one whose
        // sum is zero, such as the second half of "100,5/0".
        return (t.fieldByName(QStringLiteral("valor_c")).asString() + u'/'
                + t.fieldByName(QStringLiteral("valor_r")).asString())
            .toStdString();
    }
};

} // namespace

TEST_F(ModelosManuais, ContributionBasesProposedOnceThenKept)
{
    entidade(1, "PREFEITURA", 1);
    entidade(3, "INSTITUTO DE PREVIDENCIA", 5);
    entidade(4, "FUNDACAO CULTURAL", 6);
    TdmModeloXXVIII m(*d);
    m.cbmes = QStringLiteral("03 - Março");
    m.CARREGAR_XML();
    for (const QString &a : m.Arquivos())
        EXPECT_TRUE(guardado(a)) << a.toStdString();
    EXPECT_TRUE(m.Arquivos()[0].endsWith(QStringLiteral("ANEXOXXVIII_2024_ED_03.XML")));
    EXPECT_EQ(m.CdsBlocoED.recordCount(), 26);
    EXPECT_EQ(m.cdsBlocoL.recordCount(), 5);
    const QStringList campos = {QStringLiteral("ID"), QStringLiteral("grupo"), QStringLiteral("nivel"),
                                QStringLiteral("descricao")};
    // Each indirect entity brings a level 1 heading and three level 2 details, and the IDs run on
    // across entities: 1 to 4, then 5 to 8.
    EXPECT_EQ(linhas(m.cdsBlocoEI, campos),
              (std::vector<std::string>{"1|AUTARQUIA_3|1|INSTITUTO DE PREVIDENCIA",
                                        "2|AUTARQUIA_3|2|Adiantamento de 13º salário", "3|AUTARQUIA_3|2|Cedidos",
                                        "4|AUTARQUIA_3|2|Licenciados", "5|FUNDAÇÃO_4|1|FUNDACAO CULTURAL",
                                        "6|FUNDAÇÃO_4|2|Adiantamento de 13º salário", "7|FUNDAÇÃO_4|2|Cedidos",
                                        "8|FUNDAÇÃO_4|2|Licenciados"}));
    m.CdsBlocoED.first();
    EXPECT_EQ(linhas(m.CdsBlocoED, campos).front(), "1|EDUCAÇÃO|1|EDUCAÇÃO");
    EXPECT_EQ(linhas(m.CdsBlocoED, campos).back(), "26|SOCIAL|2|Licenciados");

    // A posted detail line updates its group line at once; the other groups
    // keep theirs.
    digita(m.CdsBlocoED, 2, "100,50", nullptr);
    EXPECT_EQ(grupo(m.CdsBlocoED, 1), "100,5/0");
    digita(m.CdsBlocoED, 3, "200", "10");
    EXPECT_EQ(grupo(m.CdsBlocoED, 1), "300,5/10");
    EXPECT_EQ(grupo(m.CdsBlocoED, 6), "/");
    digita(m.cdsBlocoEI, 7, "5", "1,25");
    digita(m.cdsBlocoL, 2, "40", "2");
    m.Grava();

    // A second opening loads what was stored.
    TdmModeloXXVIII outra(*d);
    outra.cbmes = QStringLiteral("03 - Março");
    outra.CARREGAR_XML();
    EXPECT_EQ(grupo(outra.CdsBlocoED, 1), "300,5/10");
    EXPECT_EQ(grupo(outra.cdsBlocoEI, 5), "5/1,25");
    const auto texto = [](const TdmModeloXXVIII::Totais &t) {
        return (t.capitalizacao.toString(u',', 2) + u'/' + t.reparticao.toString(u',', 2)).toStdString();
    };
    EXPECT_EQ(texto(TdmModeloXXVIII::TotalBloco(outra.CdsBlocoED)), "300,50/10,00");
    EXPECT_EQ(texto(TdmModeloXXVIII::TotalBloco(outra.cdsBlocoEI)), "5,00/1,25");
    // The three blocks give 300,50 + 5 + 40 = 345,50 and 10 + 1,25 + 2 = 13,25. Headings already
    // hold the sums of their details, so adding both would double the figures.
    EXPECT_EQ(texto(outra.TotalGeral()), "345,50/13,25");
    outra.Imprime();
    const QStringList impresso = Textos(outra.relatorio);
    for (const char *v : {"R$ 300,50", "R$ 10,00", "R$ 5,00", "R$ 1,25", "R$ 345,50", "R$ 13,25"})
        EXPECT_TRUE(impresso.contains(QString::fromUtf8(v))) << v;
    EXPECT_TRUE(impresso.contains(QStringLiteral("Referência : Março de 2025")));

    // "Excluir" gives freshly proposed, empty-valued blocks.
    outra.Exclui();
    EXPECT_EQ(grupo(outra.CdsBlocoED, 1), "/");
    EXPECT_EQ(outra.CdsBlocoED.recordCount(), 26);
    EXPECT_EQ(texto(outra.TotalGeral()), "0,00/0,00");
}

TEST_F(ModelosManuais, NoIndirectEntitiesGivesAnEmptyBlockProposedAgain)
{
    entidade(1, "PREFEITURA", 1);
    TdmModeloXXVIII m(*d);
    m.cbmes = QStringLiteral("05 - Maio");
    // The second round runs with the first block already stored. The empty block is stored in
    // neither round, so it is worked out again instead of being kept as empty.
    for (int vez = 0; vez < 2; ++vez) {
        m.CARREGAR_XML();
        EXPECT_EQ(m.cdsBlocoEI.recordCount(), 0);
        EXPECT_FALSE(guardado(m.Arquivos()[1]));
        EXPECT_TRUE(guardado(m.Arquivos()[0]));
    }
}

// Issue 108: the total used to print alone on page 2 though its last
// Legislative lines fitted page 1. However many lines the last block has,
// the page of TOTAL GERAL holds that block's last line too.
TEST_F(ModelosManuais, TheGrandTotalNeverPrintsAloneOnItsPage)
{
    entidade(1, "PREFEITURA", 1);
    int quebras = 0;
    // Growing the block one line at a time moves the page break gradually past the total, so no
    // awkward length in the range is skipped.
    for (int extras = 0; extras <= 60; ++extras) {
        TdmModeloXXVIII m(*d);
        m.cbmes = QStringLiteral("03 - Março");
        m.CARREGAR_XML();
        ClientDataSet &l = m.cdsBlocoL;
        // With no extra lines, the last proposed line is the one that must share the page with the
        // total, so ultima starts with its text.
        l.last();
        const QString grupo = l.fieldByName(QStringLiteral("grupo")).asString();
        QString ultima = l.fieldByName(QStringLiteral("descricao")).asString();
        for (int i = 1; i <= extras; ++i) {
            ultima = QStringLiteral("LINHA EXTRA %1").arg(i);
            l.append();
            l.fieldByName(QStringLiteral("ID")).setAsInteger(100 + i);
            l.fieldByName(QStringLiteral("grupo")).setAsString(grupo);
            l.fieldByName(QStringLiteral("nivel")).setAsInteger(2);
            l.fieldByName(QStringLiteral("descricao")).setAsString(ultima);
            l.post();
        }
        m.Imprime();
        const orb::report::Document doc = orb::report::layoutReport(m.relatorio);
        int paginaTotal = -1;
        for (int p = 0; p < doc.pageCount(); ++p)
            if (doc.pageTexts(p).contains(QStringLiteral("TOTAL GERAL")))
                paginaTotal = p;
        ASSERT_GE(paginaTotal, 0) << extras;
        // Keeps the furthest page the total reached, counted from zero. If it stayed on the first
        // page in every run, the check below would pass without any break having been tried.
        quebras = std::max(quebras, paginaTotal);
        EXPECT_TRUE(doc.pageTexts(paginaTotal).contains(ultima))
            << extras << " extra lines: TOTAL GERAL on page " << paginaTotal + 1 << " without " << ultima.toStdString();
    }
    EXPECT_GE(quebras, 1); // the lines did reach a second page
}

TEST_F(ModelosManuais, PublicationsEveryTwoMonthsAndFiscalReportEveryFour)
{
    struct Caso {
        int mes;
        // Rows expected in the fiscal report: five in months 4 and 12, which end a four-month
        // period, and none in months 2 and 6. With no rows, its file is not stored either.
        int rgf;
    } casos[] = {{2, 0}, {4, 5}, {6, 0}, {12, 5}};
    for (const Caso &c : casos) {
        TdmModeloX m(*d);
        m.mes = c.mes;
        m.CARREGAR_XML();
        EXPECT_EQ(m.CdsRREO.recordCount(), 11) << c.mes;
        EXPECT_EQ(m.cdsRGF.recordCount(), c.rgf) << c.mes;
        EXPECT_EQ(guardado(m.ArquivoRGF()), c.rgf > 0) << c.mes;
        // The month goes in without a leading zero, so February gives ANEXOX_2025_2_RREO.XML,
        // unlike the 03 in the other model's name.
        EXPECT_TRUE(m.ArquivoRREO().endsWith(QStringLiteral("ANEXOX_2025_%1_RREO.XML").arg(c.mes)));
    }
    TdmModeloX m(*d);
    m.mes = 2;
    m.CARREGAR_XML();
    std::vector<std::string> anexos;
    for (m.CdsRREO.first(); !m.CdsRREO.eof(); m.CdsRREO.next())
        anexos.push_back(m.CdsRREO.fieldByName(QStringLiteral("ANEXO")).asString().toStdString());
    // The numbering has gaps: 05 and 10 are absent here. That is why "Anexo 05" can serve as the
    // mark of the fiscal report in the printing test.
    EXPECT_EQ(anexos, (std::vector<std::string>{"Anexo 01", "Anexo 02", "Anexo 03", "Anexo 04", "Anexo 06", "Anexo 07",
                                                "Anexo 08", "Anexo 09", "Anexo 11", "Anexo 12", "Anexo 13"}));

    // The date is kept as typed, separators and all, without a check.
    m.CdsRREO.first();
    m.CdsRREO.edit();
    m.CdsRREO.fieldByName(QStringLiteral("LOCAL")).setAsString(QStringLiteral("DIÁRIO OFICIAL"));
    m.CdsRREO.fieldByName(QStringLiteral("DATA")).setAsString(QStringLiteral("31/02/2025"));
    m.Grava();
    TdmModeloX outra(*d);
    outra.mes = 2;
    outra.CARREGAR_XML();
    outra.CdsRREO.first();
    EXPECT_EQ(outra.CdsRREO.fieldByName(QStringLiteral("DATA")).asString(), "31/02/2025");
    EXPECT_EQ(outra.CdsRREO.fieldByName(QStringLiteral("LOCAL")).asString(), "DIÁRIO OFICIAL");
    outra.Exclui();
    outra.CdsRREO.first();
    EXPECT_EQ(outra.CdsRREO.fieldByName(QStringLiteral("LOCAL")).asString(), "");
    EXPECT_EQ(outra.CdsRREO.recordCount(), 11);
}

TEST_F(ModelosManuais, PrintedFiscalReportOnlyEveryFourMonths)
{
    for (const char *mes : {"02 - Fevereiro", "04 - Abril"}) {
        TdmModeloX m(*d);
        m.cbmes = QString::fromUtf8(mes);
        // The list text and the month number are separate fields; taking the number from the first
        // two characters, "04" giving 4, keeps them in step.
        m.mes = m.cbmes.left(2).toInt();
        m.CARREGAR_XML();
        m.Imprime();
        const QStringList t = Textos(m.relatorio);
        EXPECT_TRUE(t.contains(QStringLiteral("RREO - RELATÓRIO RESUMIDO DA EXECUÇÃO ORÇAMENTÁRIA"))) << mes;
        EXPECT_EQ(t.contains(QStringLiteral("RGF - RELATÓRIO DE GESTÃO FISCAL")), m.mes == 4) << mes;
        EXPECT_EQ(t.count(QStringLiteral("Anexo 05")), m.mes == 4 ? 1 : 0) << mes;
    }
}
