// The printed works annex: its filters, lines, element groups and totals,
// and its print from the annex selection through the annex frame.

#include "reports/uDM_ANEXO_OBRAS.h"

#include "AnexoFixture.h"
#include "JanelaAnexosTeste.h"
#include "PdfTools.h"
#include "reports/SelecaoAnexos.h"
#include "reports/forms/RegistroDemonstrativosCSV.h"

#include <QFile>
#include <QTemporaryDir>

using orb::Value;

namespace {

// Every test starts from the same four commitments. They are chosen so that each filter selects a
// different subset and each column total can be worked out by hand. Tests that call AbreAnalitico
// look at the dataset or the laid-out report directly, while the others click entry 29 of the
// selection and inspect the files, messages and rows it leaves. Changing an amount, entity or link
// here alters the expected totals in several tests.
class ObrasAnexoTest : public AnexoFixture {
protected:
    void SetUp() override
    {
        AnexoFixture::SetUp();
        // The element names end up in the group headings, such as "Elemento: 51 OBRAS E
        // INSTALACOES". The print test also relies on how many words they have when it skips to
        // the amounts.
        insere(QStringLiteral("TABELEMENTO"),
               {{"DB", Value(1)}, {"ELEMENTO", Value("51")}, {"NOME", Value("OBRAS E INSTALACOES")}});
        insere(QStringLiteral("TABELEMENTO"),
               {{"DB", Value(1)}, {"ELEMENTO", Value("52")}, {"NOME", Value("EQUIPAMENTOS")}});
        // Entity 1: a work of 1000 and equipment of 300 (120 of it paid) and
        // 0; entity 2: equipment of 50 in another link.
        investimento(1, 1, "51", 1000, "100", "0001");
        investimento(2, 1, "52", 300, "100", "0001");
        investimento(3, 1, "52", 0, "100", "0001");
        investimento(4, 2, "52", 50, "200", "0002");
        // This payment belongs to commitment 2 through PKEMP and leaves 300 - 120 = 180 to pay. It
        // is dated before May, so the May print already counts it.
        insere(QStringLiteral("DESSUB"), {{"DB", Value(1)},
                                          {"PKEMP", Value(2)},
                                          {"NUMSUB", Value(1)},
                                          {"DTPAG", Value(QDate(2021, 4, 1))},
                                          {"VAPAG", Value(120)}});
    }
    // Adds a budget line and the commitment that points to it through FICHA. The same n serves as
    // FICHA, PKEMP and NEMPG, so a test can name a commitment by one number. The element goes into
    // both ELEMENTO and CATEC: "51" gives 4.4.90.51.00, which the print test uses to find lines.
    void investimento(int n, int empresa, const char *elemento, int valor, const char *vingrupo, const char *vincodigo)
    {
        insere(QStringLiteral("DESDIS"), {{"DB", Value(1)},
                                          {"FICHA", Value(n)},
                                          {"EMPRESA", Value(empresa)},
                                          {"CFPRO", Value("15.451.0001.1001")},
                                          {"CODLO", Value("020100")}});
        insere(QStringLiteral("DESPES"),
               {{"DB", Value(1)},
                {"PKEMP", Value(n)},
                {"FICHA", Value(n)},
                {"NEMPG", Value(QString::number(n))},
                {"CATEGORIA", Value("4")},
                {"GRUPO", Value("4")},
                {"ELEMENTO", Value(elemento)},
                {"CATEC", Value(QStringLiteral("4.4.90.%1.00").arg(QString::fromLatin1(elemento)))},
                {"DATAE", Value(QDate(2021, 3, 10))},
                {"VADEM", Value(valor)},
                {"VINGRUPO", Value(vingrupo)},
                {"VINCODIGO", Value(vincodigo)},
                {"PRODU", Value(QStringLiteral("OBJETO %1").arg(n))}});
    }
    // Lays the report out in memory, with no PDF, and joins the texts of all pages into one list.
    // A contains() on the result compares whole printed items, not parts of them.
    QStringList paginas(TDM_ANEXO_OBRAS &o)
    {
        const orb::report::Document doc = orb::report::layoutReport(o.relatorio);
        QStringList t;
        for (int i = 0; i < doc.pageCount(); ++i)
            t << doc.pageTexts(i);
        return t;
    }
    // Walks the open dataset from its first row and leaves it at the end. The numbers come in
    // dataset order, so a caller that does not care about order has to sort them.
    QStringList empenhos(TDM_ANEXO_OBRAS &o)
    {
        QStringList l;
        auto &c = o.cdsAnalitico.cds;
        for (c.first(); !c.eof(); c.next())
            l << c.fieldByName(QStringLiteral("NEMPG")).asString();
        return l;
    }
};

// The annex selection window (entry 29: "OBRAS" up to 2021, the works
// spreadsheet from 2022 on).
using Janela = JanelaAnexosTeste;

// The words of the PDF line that starts with the text (empty: no such line).
QStringList linhaPDF(const QString &pagina, const QString &inicio)
{
    for (const QString &l : pagina.split(u'\n')) {
        // Runs of spaces collapse to one, so column gaps in the PDF do not create empty words and
        // an amount can be picked by its position. The first matching line wins.
        const QString t = l.simplified();
        if (t.startsWith(inicio))
            return t.split(u' ');
    }
    return {};
}

} // namespace

TEST_F(ObrasAnexoTest, EntityAndLinkFilters)
{
    // Entity "00" and an empty entity both mean all entities, and an empty link code or group does
    // not filter. Group "200" leaves only commitment 4, the one of entity 2.
    const struct {
        const char *vinc, *ving, *ent;
        QStringList esperados;
    } casos[] = {
        {"", "", "00", {"1", "2", "3", "4"}},   {"", "", "", {"1", "2", "3", "4"}},
        {"", "", "01", {"1", "2", "3"}},        {"", "200", "00", {"4"}},
        {"0001", "100", "00", {"1", "2", "3"}},
    };
    for (const auto &k : casos) {
        SCOPED_TRACE(k.ent);
        // Each case gets its own module, so no filter or open dataset carries over from the case
        // before.
        TDM_ANEXO_OBRAS o(*d);
        o.AbreAnalitico(QStringLiteral("'31.12.2021'"), QString::fromLatin1(k.vinc), QString::fromLatin1(k.ving),
                        QString::fromLatin1(k.ent));
        QStringList obtidos = empenhos(o);
        obtidos.sort();
        EXPECT_EQ(obtidos, k.esperados);
    }
    // The entity has to convert to a number; text that does not makes AbreAnalitico throw.
    TDM_ANEXO_OBRAS o(*d);
    EXPECT_THROW(o.AbreAnalitico(QStringLiteral("'31.12.2021'"), {}, {}, QStringLiteral("1' OR '1'='1")),
                 orb::ConversionError);
}

TEST_F(ObrasAnexoTest, GroupsByElementWithTotalsAndHidesEmptyLines)
{
    TDM_ANEXO_OBRAS o(*d);
    // Link group "100" leaves out commitment 4, so the grand total is 1000 + 300 + 0 = 1.300,00
    // rather than the 1.350,00 of the unfiltered print.
    o.AbreAnalitico(QStringLiteral("'31.12.2021'"), {}, QStringLiteral("100"), QStringLiteral("00"));
    const QStringList t = paginas(o);
    EXPECT_TRUE(t.contains(QStringLiteral("ANEXO OBRAS")));
    EXPECT_TRUE(t.contains(QStringLiteral("PREFEITURA DE UM")));
    EXPECT_TRUE(t.contains(QStringLiteral("Elemento: 51 OBRAS E INSTALACOES")));
    EXPECT_TRUE(t.contains(QStringLiteral("Elemento: 52 EQUIPAMENTOS")));
    EXPECT_TRUE(t.contains(QStringLiteral("TOTAIS")));
    EXPECT_TRUE(t.contains(QStringLiteral("1.300,00"))); // committed, all elements
    EXPECT_TRUE(t.contains(QStringLiteral("1.000,00")));
    // Commitment 3 holds only zeros: its line is not printed.
    EXPECT_TRUE(t.contains(QStringLiteral("2")));
    // This works because contains() matches whole items: the 3 inside "1.300,00" does not count,
    // only a commitment number printed alone would.
    EXPECT_FALSE(t.contains(QStringLiteral("3")));
    EXPECT_FALSE(t.contains(QStringLiteral("Sem Movimento no Período")));
}

TEST_F(ObrasAnexoTest, NoInvestmentsPrintsNoMovement)
{
    TDM_ANEXO_OBRAS o(*d);
    // The entity text printed on the page is taken from cboent, set here by hand because no
    // selection window is involved.
    o.cboent = QStringLiteral("01 - PREFEITURA");
    // No commitment has link group "999", so the dataset opens empty. The report must still come
    // out, with the no-movement text and the totals band.
    o.AbreAnalitico(QStringLiteral("31.12.2021"), {}, QStringLiteral("999"), QStringLiteral("00"));
    const QStringList t = paginas(o);
    EXPECT_TRUE(t.contains(QStringLiteral("Sem Movimento no Período")));
    EXPECT_TRUE(t.contains(QStringLiteral("TOTAIS")));
    EXPECT_TRUE(t.contains(QStringLiteral("01 - PREFEITURA")));
}

// Entry "OBRAS" of 2021, May: the module by its name, the check of the
// "OBRAS" signatories, the preview, the portal PDF and the offer to publish.
TEST_F(ObrasAnexoTest, PrintedFromTheSelectionThroughTheAnnexFrame)
{
    RegistraFormulariosDemonstrativosCSV();
    // The click can only reach the module if its class name is registered, so the test stops here
    // when it is not.
    ASSERT_TRUE(AnexoRegistrado(QStringLiteral("TDM_ANEXO_OBRAS")));
    // The three flags switch the left, centre and right signatories. With the centre one off, its
    // name must be missing from the page, as checked further down.
    assinaturas(QStringLiteral("0"), QStringLiteral("OBRAS"), true, false, true);
    usuario(QStringLiteral("34"), u'S');
    // The CGC is stored as bare digits; the heading is expected to print it punctuated, as
    // 12.345.678/0001-99.
    conn().execute(
        QStringLiteral("UPDATE CADCLI SET ENDERE = 'RUA DAS OBRAS, 10', CGC = '12345678000199' WHERE DB = 1"));
    // The answer has to be queued before the click, since the question is asked while the click is
    // still running.
    scripted.answer(mbYes); // publish
    TSelecaoAnexos s(TSelecaoAnexos::Lista::Resolucao, 2021);
    s.Mostra();
    // The entry is clicked by its index, so this guards against a reordered list printing some
    // other annex.
    ASSERT_EQ(s.entradas[29].anexo, "OBRAS");
    s.DefineMes(5);
    Janela janela;
    s.Clique(29, janela);

    EXPECT_EQ(previas, 1);
    // The month chosen above gives the _05 suffix. The folder year is 2025 although the annex is
    // of 2021, so it does not come from the year of the selection.
    const QString pdf =
        RetornaCaminho(QStringLiteral("AP")) + QStringLiteral("PORTAL/2025/CLIENTE_1/ORBQZ_ANX42_05.PDF");
    ASSERT_TRUE(QFile::exists(pdf));
    const QStringList paginas = orb::test::pdfPages(pdf);
    ASSERT_EQ(paginas.size(), 1);
    const QString &p = paginas[0];
    for (const char *linha :
         {"ANEXO OBRAS", "Relação Discriminada, com localização, das obras realizadas no exercício e da aquisição",
          "de equipamentos, veículos, máquinas, motores e do material permanente, com respectivos valores",
          "Resolução nº 1.605/2007", "00 - CONSOLIDADO", "Funcional Progrática", "De Uso Comun"})
        EXPECT_TRUE(p.contains(QString::fromUtf8(linha))) << linha;
    EXPECT_TRUE(p.simplified().contains(QStringLiteral("RUA DAS OBRAS, 10 - CNPJ: 12.345.678/0001-99")));
    // Committed, to pay, incorporable, common use: the works of element 51
    // are of common use, the rest incorporable; 120 of commitment 2 paid.
    EXPECT_EQ(linhaPDF(p, QStringLiteral("15.451.0001.1001 020100 4.4.90.51.00 1 ")).mid(5, 4),
              (QStringList{"1.000,00", "1.000,00", "0,00", "1.000,00"}));
    // The first four words are the ones searched for and the fifth is skipped, which leaves the
    // four amounts. Commitment 2 gives 300 committed, 300 - 120 = 180 to pay, 300 incorporable and
    // nothing of common use.
    EXPECT_EQ(linhaPDF(p, QStringLiteral("15.451.0001.1001 020100 4.4.90.52.00 2 ")).mid(5, 4),
              (QStringList{"300,00", "180,00", "300,00", "0,00"}));
    // The space after the 3 ends the commitment number, so a longer number starting with 3 could
    // not match.
    EXPECT_TRUE(linhaPDF(p, QStringLiteral("15.451.0001.1001 020100 4.4.90.52.00 3 ")).isEmpty());
    // The heading "Elemento: 51 OBRAS E INSTALACOES" takes five words before the amounts; that of
    // element 52 takes only three.
    EXPECT_EQ(linhaPDF(p, QStringLiteral("Elemento: 51")).mid(5),
              (QStringList{"1.000,00", "1.000,00", "0,00", "1.000,00"}));
    // Entity "00" brings in commitment 4 as well: 300 + 0 + 50 = 350 committed and 180 + 50 = 230
    // to pay.
    EXPECT_EQ(linhaPDF(p, QStringLiteral("Elemento: 52")).mid(3), (QStringList{"350,00", "230,00", "350,00", "0,00"}));
    // Sums of the two groups: 1000 + 350 committed and 1000 + 230 to pay. The whole line is
    // compared, so an extra column would also fail.
    EXPECT_EQ(linhaPDF(p, QStringLiteral("TOTAIS")),
              (QStringList{"TOTAIS", "1.350,00", "1.230,00", "350,00", "1.000,00"}));
    // The signatories the "OBRAS" record shows.
    EXPECT_TRUE(p.contains(QStringLiteral("NOME ESQUERDA")));
    EXPECT_TRUE(p.contains(QStringLiteral("NOME DIREITA")));
    EXPECT_FALSE(p.contains(QStringLiteral("NOME CENTRO")));

    // One message in all means the signatory check passed without asking anything.
    ASSERT_EQ(scripted.messages().size(), 1u);
    EXPECT_EQ(scripted.messages().front().caption, QStringLiteral("PUBLICAR WEB ?"));
    QStringList publicados;
    for (const auto &row : conn().query(QStringLiteral("SELECT SUBGRUPO, CODIGOREL, PERIODO FROM TAB_TRANSP_WEB")).rows)
        publicados << QStringList{row[0].toString(), row[1].toString(), row[2].toString()}.join(u'|');
    // Comparing the full list also proves that a single row was published, with the month written
    // as number and name.
    EXPECT_EQ(publicados, QStringList{QStringLiteral("RELPRESTACAO|ANX42|05 - Maio")});
}

// No signatories for the entity, and the user chooses to define them now:
// the signatories form opens and nothing is printed.
TEST_F(ObrasAnexoTest, RefusedSignatoryCheckStopsThePrint)
{
    RegistraFormulariosDemonstrativosCSV();
    int formulario = 0;
    // Replaces the opening of the signatories form with a counter, so the test can tell that it
    // was requested without showing a window.
    geral->AbreAssinaturas = [&] { ++formulario; };
    scripted.answer(mbYes);
    TSelecaoAnexos s(TSelecaoAnexos::Lista::Resolucao, 2021);
    s.Mostra();
    s.DefineMes(5);
    Janela janela;
    s.Clique(29, janela);
    EXPECT_EQ(formulario, 1);
    EXPECT_EQ(previas, 0);
    EXPECT_FALSE(QFile::exists(RetornaCaminho(QStringLiteral("AP"))
                               + QStringLiteral("PORTAL/2025/CLIENTE_1/ORBQZ_ANX42_05.PDF")));
    // Stops here if nothing was asked, because front() on an empty list is undefined.
    ASSERT_FALSE(scripted.messages().empty());
    EXPECT_EQ(scripted.messages().front().caption, QStringLiteral("Definir Assinaturas?"));
}

// From 2022 on entry 29 writes the year's works list under the name typed
// in the save dialog, with no signatory check.
TEST_F(ObrasAnexoTest, SpreadsheetFromTheSelectionUnderTheChosenName)
{
    RegistraFormulariosDemonstrativosCSV();
    insere(QStringLiteral("TABEMPRESA"), {{"DB", Value(1)}, {"EMPRESA", Value(1)}, {"NOME", Value("PREFEITURA")}});
    // Adds a work of entity 1 that differs only in number and start date, so the date alone
    // decides whether it is listed.
    const auto obra = [&](int seq, const QDate &inicio) {
        insere(QStringLiteral("CADOBRA"), {{"DB", Value(1)},
                                           {"SEQUENCIAL", Value(seq)},
                                           {"NUMERO", Value(QString::number(seq))},
                                           {"ANO", Value(2025)},
                                           {"EMPRESA", Value(1)},
                                           {"DESCRICAO", Value("PRACA")},
                                           {"DATAINI", Value(inicio)}});
    };
    obra(1, QDate(2025, 1, 1));
    obra(2, QDate(2024, 12, 31)); // outside the year
    QTemporaryDir pasta;
    Janela janela;
    // Stands for the name typed in the save dialog, so it must be set before the click.
    janela.arquivo = pasta.path() + QStringLiteral("/obras-do-ano.csv");
    TSelecaoAnexos s(TSelecaoAnexos::Lista::Resolucao, 2025);
    s.Mostra();
    s.DefineMes(5);
    s.Clique(29, janela);
    QFile f(janela.arquivo);
    // Opened without text mode, so the \r\n line ends are compared exactly as written.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file is the Latin-1 header plus one row: work 1 becomes 001/2025, and its entity name
    // comes from TABEMPRESA. Fields the work lacks stay empty or show a default such as NAO
    // INFORMADO. Comparing all bytes also proves that work 2 was left out.
    EXPECT_EQ(f.readAll(),
              TDM_ANEXO_OBRAS::Cabecalho().toLatin1()
                  + "\r\n001/2025;CW-000000/00;PREFEITURA;PRACA;EM ANDAMENTO;VERDADEIRO;;;;;NAO INFORMADO\r\n");
    ASSERT_EQ(scripted.messages().size(), 1u); // no signatory question
    // The message shows the file name without its folder.
    EXPECT_EQ(scripted.last().text, QStringLiteral("Arquivo obras-do-ano.csv exportado com sucesso!"));
}
