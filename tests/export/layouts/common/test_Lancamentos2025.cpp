/*
 * Exports small sets of journal rows as the 2025 accounting entries file and checks the XML, the
 * error log and the status rows that come out. The tests share one path: they register accounts
 * with their item type, insert rows under entry numbers, run the export and read the texts of the
 * elements back in document order. Accounts, rows, period and entity filter all have to be in
 * place before the export runs, and a test that changes one of them runs it again. Log rows read
 * as section, key and message parted by bars. The last test needs no database and checks only how
 * an item type is read from its text.
 */
#include "export/ExportacaoFixture.h"

#include "core/Caminhos.h"
#include "export/layouts/common/ItensContaCorrente.h"
#include "platform/dataset/DataSetError.h"

#include "XmlLint.h"

using namespace orb::exporta;
using namespace orb::exporta::test;
using orb::Value;

namespace {

// Decodes as UTF-8, which the accented messages and histories below need in order to match
// character by character.
QString s(const char *utf8) { return QString::fromUtf8(utf8); }

// Adds nothing to the shared fixture; it gives these tests a suite name of their own.
class Lancamentos2025 : public BaseExportacao {};

} // namespace

TEST_F(Lancamentos2025, FileFrameHeaderAndLayout)
{
    conta("111110100", "(21)");
    linha(7, "111110100", "10", "");
    const QString texto = lancamentos();
    ASSERT_FALSE(texto.isEmpty());

    // The file is read as raw bytes because the byte order mark and the line ends are part of what
    // is checked.
    QFile f(arquivo("LancamentosContabeis.xml"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    const QString host = QStringLiteral("http://www.orb.qz.gov.br/vidude2025/xml/");
    // Everything after the XML declaration, as one text: comments, the five namespaces on the same
    // host, tabs, CRLF line ends, and no line end after the closing tag. The amount 10 appears as
    // thirteen digits, a dot and two decimals.
    const QString esperado =
        s("<!--VARENTIS SOC. CIVIL LTDA - SOFTWARE-->\r\n<!--ENVIADO POR: -->\r\n<!--VERSAO ORB-QZ: 1.2.3.4-->\r\n"
          "<!--VERSAO DAZIVU ZAVIV: -->\r\n<!--VERSAO EVENTOS: -->\r\n<lan:LancamentosContabeis xmlns:lan=\"")
        + host + QStringLiteral("LancamentosContabeis\" xmlns:cc=\"") + host
        + QStringLiteral("dazaruCorrentes\" xmlns:gen=\"") + host + QStringLiteral("genericos\" xmlns:tab=\"") + host
        + QStringLiteral("tabelasInternas\" xmlns:aux=\"") + host
        + QStringLiteral("cadastrosAuxiliares\">\r\n\t<lan:PrestacaoDazaru>\r\n"
                         "\t\t<aux:codigoUnidGestora>1001</aux:codigoUnidGestora>\r\n"
                         "\t\t<aux:nomeUnidGestora>PREFEITURA MUNICIPAL</aux:nomeUnidGestora>\r\n"
                         "\t\t<aux:cpfContador>11144477735</aux:cpfContador>\r\n"
                         "\t\t<aux:cpfGestor>52998224725</aux:cpfGestor>\r\n"
                         "\t\t<aux:cpfControlador>39053344705</aux:cpfControlador>\r\n"
                         "\t\t<aux:anoReferencia>2025</aux:anoReferencia>\r\n"
                         "\t\t<aux:mesReferencia>02</aux:mesReferencia>\r\n"
                         "\t\t<aux:versaoXml>0</aux:versaoXml>\r\n"
                         "\t\t<aux:diaInicPresDazaru>01</aux:diaInicPresDazaru>\r\n"
                         "\t\t<aux:diaFinaPresDazaru>28</aux:diaFinaPresDazaru>\r\n"
                         "\t</lan:PrestacaoDazaru>\r\n"
                         "\t<lan:LancamentoContabil>\r\n"
                         "\t\t<lan:numeroRegiOuLancamento>00000007</lan:numeroRegiOuLancamento>\r\n"
                         "\t\t<lan:dataRegiOuLancamento>2025-02-10</lan:dataRegiOuLancamento>\r\n"
                         "\t\t<lan:tipoLancContabil>1</lan:tipoLancContabil>\r\n"
                         "\t\t<lan:tipoMoviContabil>2</lan:tipoMoviContabil>\r\n"
                         "\t\t<lan:historicoRegiContabil>PAGAMENTO DE TESTE COMPLEMENTO DE HISTORICO - COMPLEMENTO "
                         "DE HISTORICO - COMPLEMENTO DE HISTORICO </lan:historicoRegiContabil>\r\n"
                         "\t\t<lan:codigoUnidOrcamentaria>020100</lan:codigoUnidOrcamentaria>\r\n"
                         "\t\t<lan:LancamentoContabilItem>\r\n"
                         "\t\t\t<lan:tipoNatuLancamento>1</lan:tipoNatuLancamento>\r\n"
                         "\t\t\t<lan:valorLancado>0000000000010.00</lan:valorLancado>\r\n"
                         "\t\t\t<lan:ContaCorrente>\r\n"
                         "\t\t\t\t<cc:ContaGenerica>\r\n"
                         "\t\t\t\t\t<cc:atributoSupeFinanceiro>F</cc:atributoSupeFinanceiro>\r\n"
                         "\t\t\t\t\t<cc:tipoIDCL>0</cc:tipoIDCL>\r\n"
                         "\t\t\t\t\t<cc:codigoContContabil>111110100</cc:codigoContContabil>\r\n"
                         "\t\t\t\t</cc:ContaGenerica>\r\n"
                         "\t\t\t</lan:ContaCorrente>\r\n"
                         "\t\t</lan:LancamentoContabilItem>\r\n"
                         "\t</lan:LancamentoContabil>\r\n"
                         "</lan:LancamentosContabeis>");
    // Skips the first line, the declaration already checked on the bytes. Were there no line end,
    // indexOf would give -1 and the whole text would be compared.
    EXPECT_EQ(texto.mid(1 + texto.indexOf(u'\n')).toStdString(), esperado.toStdString());
    EXPECT_TRUE(orb::test::isWellFormedXml(arquivo("LancamentosContabeis.xml")));
    // The flag is set when a file was written; the test of a month without entries expects it
    // false.
    EXPECT_TRUE(geral().ARQUIVOEXPORTAR);

    // Status rows: both count the entries written.
    ASSERT_EQ(geral().lstStatus.size(), 2);
    EXPECT_EQ(geral().lstStatus[0].elemento, "LancamentoContabil");
    EXPECT_EQ(geral().lstStatus[0].estado, 1);
    EXPECT_EQ(geral().lstStatus[0].registros, "1");
    EXPECT_EQ(geral().lstStatus[1].elemento, "LancamentoContabilItem");
    EXPECT_EQ(geral().lstStatus[1].estado, 1);
    EXPECT_EQ(geral().lstStatus[1].registros, "1");
    EXPECT_EQ(geral().lstStatus[1].arquivo, "LancamentosContabeis.xml");
}

// A run without the program around it takes the court's host from the
// settings, as the program does: key HOST_TRIBUNAL of section ORBQZ of NUVE.INI.
TEST_F(Lancamentos2025, TheSessionWritesTheConfiguredCourtHost)
{
    // Declared before the environment scope, so it is destroyed after it: the folder with NUVE.INI
    // lasts as long as the environment that points to it.
    QTemporaryDir programa;
    QFile ini(programa.path() + QStringLiteral("/NUVE.INI"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[NUVE]\r\nAno=2025\r\n[ORBQZ]\r\nHOST_TRIBUNAL=tce.exemplo.gov.br\r\n");
    ini.close();
    AmbientePrograma a = Ambiente();
    // Only the program folder changes in this copy of the environment. The slash is added because
    // the path of a temporary folder does not end in one.
    a.pastaPrograma = programa.path() + u'/';
    // Has to be a named object that lives to the end of the test, and has to exist before the
    // export asks for the host.
    const AmbienteEscopo escopo(a);

    conta("111110100", "(21)");
    linha(7, "111110100", "10", "");
    ASSERT_FALSE(lancamentos().isEmpty());
    const orb::xml::Element raiz = documento().documentElement();
    // The setting holds the bare host; the scheme and the vidude2025/xml/ path are put around it.
    const QString host = QStringLiteral("http://tce.exemplo.gov.br/vidude2025/xml/");
    EXPECT_EQ(raiz.attribute(QStringLiteral("xmlns:lan")), host + QStringLiteral("LancamentosContabeis"));
    EXPECT_EQ(raiz.attribute(QStringLiteral("xmlns:gen")), host + QStringLiteral("genericos"));
}

TEST_F(Lancamentos2025, AMonthWithoutEntriesLeavesNoFileNotEvenAnOldOne)
{
    // A file of the same name is already there, so the check below shows that a run without
    // entries removes it and does not merely write none.
    QFile velho(arquivo("LancamentosContabeis.xml"));
    ASSERT_TRUE(velho.open(QIODevice::WriteOnly));
    velho.write("<de um mes anterior/>");
    velho.close();
    conta("111110100", "(21)");
    linha(7, "111110100", "10", "", {{"DATAE", Value(QDate(2025, 3, 1))}}); // another month

    EXPECT_TRUE(lancamentos().isEmpty());
    EXPECT_FALSE(QFile::exists(arquivo("LancamentosContabeis.xml")));
    ASSERT_EQ(geral().lstStatus.size(), 2);
    // State 3 marks an element without entries, against 1 for one written cleanly and 0 for one
    // with refusals in the log.
    EXPECT_EQ(geral().lstStatus[1].estado, 3);
    EXPECT_FALSE(geral().ARQUIVOEXPORTAR);
}

TEST_F(Lancamentos2025, MovementKindsOfTheClosingMonths)
{
    conta("111110100", "(21)");
    // All three rows have the same date, so only the movement type IE can tell the closing months
    // apart.
    linha(1, "111110100", "1", "", {{"DATAE", Value(QDate(2025, 12, 31))}, {"IE", Value(33)}});
    linha(2, "111110100", "2", "", {{"DATAE", Value(QDate(2025, 12, 31))}, {"IE", Value(34)}});
    linha(3, "111110100", "3", "", {{"DATAE", Value(QDate(2025, 12, 31))}, {"IE", Value(20)}});
    // Month 14 takes the row of IE 34 alone and writes movement 4; IE 33 and the ordinary IE 20
    // stay out.
    geral().DefineMes(14, 2025);
    lancamentos();
    EXPECT_EQ(textos("lan:numeroRegiOuLancamento"), QStringList{"00000002"});
    EXPECT_EQ(textos("lan:tipoMoviContabil"), QStringList{"4"});
    EXPECT_EQ(textos("aux:mesReferencia"), QStringList{"14"});
    // The period of a closing month begins on the 31st, not on the 1st.
    EXPECT_EQ(textos("aux:diaInicPresDazaru"), QStringList{"31"});
    // The same rows under month 13 now give only the entry of IE 33, with movement 3.
    geral().DefineMes(13, 2025);
    lancamentos();
    EXPECT_EQ(textos("lan:numeroRegiOuLancamento"), QStringList{"00000001"});
    EXPECT_EQ(textos("lan:tipoMoviContabil"), QStringList{"3"});
}

// The reversal is the row's "S" alone; the movement follows the row's
// movement type at its bounds.
TEST_F(Lancamentos2025, ReversalAndMovementKindAtTheirBounds)
{
    conta("111110100", "(21)");
    // Movement is 1 up to IE 3, also for 0 and -1, and 2 for IE 4 and 31. A small "s", a blank, an
    // "N" and a null are all ordinary entries, type 1.
    const struct {
        Value estorno;
        int ie;
        const char *tipoLanc, *tipoMov;
    } casos[] = {{Value(QStringLiteral("S")), 3, "2", "1"},
                 {Value(QStringLiteral("s")), 4, "1", "2"},
                 {Value(QStringLiteral(" ")), 31, "1", "2"},
                 {Value(QStringLiteral("N")), -1, "1", "1"},
                 {Value(), 0, "1", "1"}};
    int seq = 1;
    for (const auto &c : casos)
        linha(seq++, "111110100", "1", "", {{"ESTORNO", c.estorno}, {"IE", Value(c.ie)}});
    lancamentos();
    const QStringList lanc = textos("lan:tipoLancContabil"), mov = textos("lan:tipoMoviContabil");
    // Both sizes are checked first because the loop indexes the two lists and the table with the
    // same number.
    ASSERT_EQ(lanc.size(), int(std::size(casos)));
    ASSERT_EQ(mov.size(), int(std::size(casos)));
    for (int i = 0; i < lanc.size(); ++i) {
        EXPECT_EQ(lanc[i], casos[i].tipoLanc) << i;
        EXPECT_EQ(mov[i], casos[i].tipoMov) << i;
    }
}

TEST_F(Lancamentos2025, EntryFieldsAndHistories)
{
    conta("111110100", "(21)");
    conta("522110000", "(21)");
    // A reversal with a long history holding quotes, accents and a break.
    const QString longo = s("ESTORNO \"DO\" PAGAMENTO Nº 1 \r\nÀ CONTA ") + QString(140, u'X');
    linha(5, "111110100", "", "4",
          {{"ESTORNO", Value(QStringLiteral("S"))}, {"DISCRI", Value(longo)}, {"IE", Value(2)}});
    // Budget accounts take the row's unit; no history.
    linha(6, "522110000", "4", "", {{"CODLO", Value(QStringLiteral("0301"))}, {"DISCRI", Value()}});
    // A history of blanks only is treated like the null one of entry 6.
    linha(8, "522110000", "4", "", {{"DISCRI", Value(QStringLiteral("   "))}});
    lancamentos();
    EXPECT_EQ(textos("lan:tipoLancContabil"), (QStringList{"2", "1", "1"}));
    EXPECT_EQ(textos("lan:tipoMoviContabil"), (QStringList{"1", "2", "2"}));
    // Entry 5 is on an account outside the budget and gets 020100. Entry 6 has the unit 0301 of
    // its row, filled to 000301. Entry 8 is on a budget account too, but sets no unit and falls
    // back to 020100.
    EXPECT_EQ(textos("lan:codigoUnidOrcamentaria"), (QStringList{"020100", "000301", "020100"}));
    const QStringList h = textos("lan:historicoRegiContabil");
    ASSERT_EQ(h.size(), 3);
    // The cut to 150 comes before the cleaning: 150 less the 38 characters of the raw prefix
    // leaves 112 X. The quotes and the line break then go, so the result has 146 characters. The À
    // loses its accent while the º stays.
    EXPECT_EQ(h[0], s("ESTORNO DO PAGAMENTO Nº 1 A CONTA ") + QString(150 - 38, u'X'));
    const QString semHistorico = s("HISTÓRICO NÃO INFORMADO COMPLEMENTO DE HISTORICO - COMPLEMENTO DE HISTORICO - "
                                   "COMPLEMENTO DE HISTORICO ");
    EXPECT_EQ(h[1], semHistorico);
    EXPECT_EQ(h[2], semHistorico);
}

// An entry's history is the least of its texts as the database orders them
// (its character set byte by byte, trailing blanks not counting), none when
// one of them is null; every row of the month counts, also one whose account
// is not in the chart (it writes no item).
TEST_F(Lancamentos2025, AnEntrysHistoryIsItsLeastTextInTheDatabasesOrderNoneWhenOneIsNull)
{
    conta("111110100", "(21)");
    // One entry with several rows, each with its own text. The least text is deliberately not
    // always the first one stored: in entry 1 it is the second of three.
    struct Caso {
        int seq;
        std::vector<Value> textos; // the rows' texts in the order they are kept
        const char *historico;     // how the history begins
    } casos[] = {
        {1, {Value(s("PAGAMENTO B")), Value(s("PAGAMENTO A")), Value(s("PAGAMENTO C"))}, "PAGAMENTO A"},
        // 0x80 before 0xC9 in the character set, though U+20AC comes after U+00C9.
        {2, {Value(s("AÉ SEGUNDO")), Value(s("A€ PRIMEIRO"))}, "A"},
        {3, {Value(s("PAGAMENTO B")), Value(), Value(s("PAGAMENTO A"))}, "HISTÓRICO NÃO INFORMADO"},
        {4, {Value(s("TARIFA  ")), Value(s("TARIFA"))}, "TARIFA"},
    };
    // Each text becomes a row of its own under the same entry number, ten rows in all. Entries 5
    // and 6 add one row each on a charted account, which makes the twelve items counted at the
    // end.
    for (const Caso &c : casos)
        for (const Value &t : c.textos)
            linha(c.seq, "111110100", "1", "", {{"DISCRI", t}});
    // Entry 5's lesser text and entry 6's null are on rows of an account the
    // chart lacks.
    linha(5, "111110100", "1", "", {{"DISCRI", Value(s("ZZZ DA CONTA"))}});
    // "AAA" is less than "ZZZ", so entry 5 takes its history from a row that writes no item.
    linha(5, "999999999", "1", "", {{"DISCRI", Value(s("AAA SEM CONTA"))}});
    linha(6, "111110100", "1", "", {{"DISCRI", Value(s("ZZZ DA CONTA"))}});
    // The null is on the uncharted account, and yet it takes the history away from entry 6 as a
    // whole.
    linha(6, "999999999", "1", "", {{"DISCRI", Value()}});
    lancamentos();
    EXPECT_EQ(textos("lan:numeroRegiOuLancamento"),
              (QStringList{"00000001", "00000002", "00000003", "00000004", "00000005", "00000006"}));
    const QStringList h = textos("lan:historicoRegiContabil");
    ASSERT_EQ(h.size(), 6);
    // The entries come out in number order from 1 to 6, so entry c.seq is found at c.seq - 1.
    for (const Caso &c : casos)
        EXPECT_TRUE(h[c.seq - 1].startsWith(s(c.historico))) << c.seq << ": " << h[c.seq - 1].toStdString();
    // Both texts of entry 2 begin with "A", so the check on the beginning cannot tell them apart;
    // the word PRIMEIRO does.
    EXPECT_TRUE(h[1].contains(s("PRIMEIRO"))) << h[1].toStdString();
    EXPECT_TRUE(h[4].startsWith(s("AAA SEM CONTA"))) << h[4].toStdString();
    EXPECT_TRUE(h[5].startsWith(s("HISTÓRICO NÃO INFORMADO"))) << h[5].toStdString();
    // Only the chart's account writes items.
    EXPECT_EQ(textos("cc:codigoContContabil"), QStringList(12, QStringLiteral("111110100")));
}

// Only the lines of the chosen entities that are registered are entries:
// one entity (with the "0" of every entity), a consolidated choice, a
// choice of nothing.
TEST_F(Lancamentos2025, TheEntitiesChosenAreTheEntriesWritten)
{
    // Entity 1 is not registered here, since the fixture provides it with unit 020100. Entity 2
    // gets a unit of its own so that the unit written shows whose entry it is.
    entidade(2, 1, QStringLiteral("030100"));
    conta("111110100", "(21)");
    linha(1, "111110100", "1", "");
    linha(2, "111110100", "2", "", {{"UG", Value(2)}});
    linha(3, "111110100", "3", "", {{"UG", Value(3)}}); // no such entity
    linha(4, "111110100", "4", "", {{"UG", Value()}});
    linha(5, "111110100", "5", "", {{"UG", Value(0)}}); // not registered either
    struct Caso {
        // Entity 3 appears in one choice though it is not registered; the choice of 2 and 3
        // therefore gives only entry 2.
        QList<int> consolidado; // empty: entity 1 alone
        bool sozinha;
        QStringList numeros, unidades;
    } casos[] = {
        {{}, true, {"00000001"}, {"020100"}},
        {{1, 2}, false, {"00000001", "00000002"}, {"020100", "030100"}},
        {{2, 3}, false, {"00000002"}, {"030100"}},
        {{}, false, {}, {}},
    };
    int n = 0;
    // The five rows stay the same in every pass; only the entity filter is set anew before each
    // export.
    for (const Caso &c : casos) {
        SCOPED_TRACE(::testing::Message() << "case " << n++);
        if (c.sozinha)
            geral().DefineFiltroEmpresa(1);
        else
            geral().DefineFiltroConsolidado(c.consolidado);
        const QString texto = lancamentos();
        // With nothing chosen the export returns an empty text and leaves no file to read elements
        // from, so the remaining checks are skipped.
        if (c.numeros.isEmpty()) {
            EXPECT_TRUE(texto.isEmpty());
            continue;
        }
        EXPECT_EQ(textos("lan:numeroRegiOuLancamento"), c.numeros);
        EXPECT_EQ(textos("lan:codigoUnidOrcamentaria"), c.unidades);
    }
}

TEST_F(Lancamentos2025, AnEntryWhoseRowsDisagreeIsWrittenOnce)
{
    conta("111110100", "(21)");
    conta("211110100", "(21)");
    linha(9, "111110100", "50", "");
    // The second row differs from the first only in its header, by the reversal mark; that is
    // enough to make the entry divergent.
    linha(9, "211110100", "", "50", {{"ESTORNO", Value(QStringLiteral("S"))}});
    lancamentos();
    EXPECT_EQ(textos("lan:numeroRegiOuLancamento"), QStringList{"00000009"});
    EXPECT_EQ(textos("cc:codigoContContabil"), (QStringList{"111110100", "211110100"}));
    EXPECT_EQ(erros().size(), 1);
    // The log row stands under section 0 with the entry number as key, since the refusal concerns
    // the entry and not an item type.
    EXPECT_TRUE(erros().value(0).startsWith("0|9|"));
    EXPECT_EQ(geral().lstStatus.last().estado, 0);
}

// The rows of an entry in the database's order are not its order: the entry
// takes the header that sorts first (here the earlier date of a later row),
// carries the items of every row's type, and is refused once in the log.
TEST_F(Lancamentos2025, ADivergentEntryTakesItsFirstHeaderAndTheTypesOfAllItsRows)
{
    conta("111110100", "(21)");
    // An account with an empty complement is of type (0), so entry 9 mixes two item types.
    conta("111110200", {});
    conta("211110100", "(21)");
    linha(9, "111110100", "50", "", {{"DATAE", Value(QDate(2025, 2, 20))}});
    linha(9, "111110200", "", "50", {{"DATAE", Value(QDate(2025, 2, 5))}});
    linha(9, "211110100", "", "7", {{"DATAE", Value(QDate(2025, 2, 20))}}); // the first row's header again
    // The third header of the entry: the same early date as the second row, but a reversal. It
    // sorts after the plain one, so entry 9 is still written with type 1.
    linha(9, "111110200", "3", "", {{"DATAE", Value(QDate(2025, 2, 5))}, {"ESTORNO", Value(QStringLiteral("S"))}});
    // A clean entry right after the divergent one shows that the latter's rows neither swallow nor
    // alter the next.
    linha(10, "111110100", "1", "");
    lancamentos();
    EXPECT_EQ(textos("lan:numeroRegiOuLancamento"), (QStringList{"00000009", "00000010"}));
    EXPECT_EQ(textos("lan:dataRegiOuLancamento"), (QStringList{"2025-02-05", "2025-02-10"}));
    EXPECT_EQ(textos("lan:tipoLancContabil"), (QStringList{"1", "1"}));
    // (0) before (21), each type's rows in the database's order.
    EXPECT_EQ(textos("cc:codigoContContabil"),
              (QStringList{"111110200", "111110200", "111110100", "211110100", "111110100"}));
    // Three distinct headers in entry 9; the log keeps one row per entry.
    const QStringList e = erros();
    ASSERT_EQ(e.size(), 1);
    EXPECT_TRUE(e[0].startsWith(s("0|9|LANÇAMENTO COM PARTIDAS DIVERGENTES"))) << e[0].toStdString();
    EXPECT_EQ(geral().lstStatus.last().estado, 0);
}

TEST_F(Lancamentos2025, ItemFrame)
{
    conta("111110100", "(21)");
    conta("111110200", {}, QStringLiteral("F"), true); // no complement: generic
    conta("111110300", {});                            // empty complement: generic too
    // Its only row below has no amount, so this account never appears in the expected lists.
    conta("211110100", "(21) TEXTO");
    linha(1, "111110100", "", "1234.5"); // credit: nature 2, amount from the credit
    // The debit is zero, so the credit decides: nature 2, with 7.10 written without its sign.
    linha(1, "111110200", "0", "-7.10"); // negative amount without sign
    linha(1, "111110300", "0.004", "");  // rounds to zero: skipped
    linha(1, "211110100", "", "");       // no amount at all: skipped
    linha(1, "111110300", "2", "");
    lancamentos();
    // The order is that of the items written: 111110200 with nature 2, 111110300 with its debit of
    // 2.00 as nature 1, then 111110100 with its credit as nature 2. Two of the five rows leave no
    // item.
    EXPECT_EQ(textos("lan:tipoNatuLancamento"), (QStringList{"2", "1", "2"}));
    EXPECT_EQ(textos("lan:valorLancado"), (QStringList{"0000000000007.10", "0000000000002.00", "0000000001234.50"}));
    // (0) before (21): the types of an entry in their text order.
    EXPECT_EQ(textos("cc:codigoContContabil"), (QStringList{"111110200", "111110300", "111110100"}));
}

TEST_F(Lancamentos2025, SurplusAttribute)
{
    // An unknown or empty attribute is written F and logged, but X on 211110101 is written F
    // without a message. S on 111110105 is kept as S and logged all the same. The flag says
    // whether the message is expected.
    struct Caso {
        const char *balco, *isf;
        const char *escrito;
        bool erro;
    } casos[] = {
        {"111110101", "X", "F", true}, {"211110101", "X", "F", false}, {"111110102", "P", "P", false},
        {"111110103", "", "F", true},  {"111110104", "F", "F", false}, {"111110105", "S", "S", true},
    };
    int seq = 1;
    for (const Caso &c : casos) {
        conta(c.balco, "(21)", s(c.isf));
        // The row's own attribute is null, so what is written has to come from the account.
        linha(seq++, c.balco, "1", "", {{"ISF", Value()}});
    }
    lancamentos();
    const QStringList a = textos("cc:atributoSupeFinanceiro");
    ASSERT_EQ(a.size(), 6);
    const QStringList e = erros();
    int i = 0;
    for (const Caso &c : casos) {
        // The increment matters to the next check: after it, i is the case's entry number counted
        // from 1, which the message ends with.
        EXPECT_EQ(a[i++], c.escrito) << c.balco;
        EXPECT_EQ(e.contains(QStringLiteral("21|%1|IDENTIFICADOR DE SUPERAVIT FINANCEIRO INEXISTENTE, Nº VIDUDE = %2")
                                 .arg(QString::fromLatin1(c.balco))
                                 .arg(i)),
                  c.erro)
            << c.balco;
    }
}

TEST_F(Lancamentos2025, FinancialAvailability)
{
    struct Caso {
        // Identifier 3 becomes 2 on 821110200 and 1 on 821110100, but stays 3 on 111110100. With a
        // blank source the complement is 9999 on the 821 accounts, 0000 on 111110100, 1111 for
        // group 410 and 2111 for group 420. Source 15001 is cut to 1500.
        const char *balco, *induso, *fonro;
        int grupo;
        const char *ioc, *tipo, *comp;
    } casos[] = {
        {"821110200", "3", "", 500, "2", "500", "9999"}, {"821110100", "3", "", 500, "1", "500", "9999"},
        {"111110100", "0", "", 500, "1", "500", "0000"}, {"111110100", "3", "15001", 500, "3", "500", "1500"},
        {"721110000", "", "", 410, "1", "410", "1111"},  {"721110000", "", "", 420, "1", "420", "2111"},
        {"821120000", "", "", 1, "1", "001", "9999"},    {"721110000", "", "1500", 500, "1", "500", "1500"},
    };
    // Accounts are registered apart from the cases because several cases share one account.
    for (const char *b : {"821110200", "821110100", "111110100", "721110000", "821120000"})
        conta(s(b), "(1)");
    int seq = 1;
    for (const Caso &c : casos)
        linha(seq++, s(c.balco), "1", "",
              {{"FONINDUSO", Value(s(c.induso))},
               {"FONRO", Value(s(c.fonro))},
               {"FONGRUPO", Value(QString::number(c.grupo))}});
    lancamentos();
    const QStringList ioc = textos("gen:ioc"), tipo = textos("gen:tipoFontRecurso"),
                      comp = textos("gen:tipoCompFontRecurso");
    ASSERT_EQ(ioc.size(), int(std::size(casos)));
    for (int i = 0; i < ioc.size(); ++i) {
        EXPECT_EQ(ioc[i], casos[i].ioc) << i;
        EXPECT_EQ(tipo[i], casos[i].tipo) << i;
        EXPECT_EQ(comp[i], casos[i].comp) << i;
    }
    // Groups 410, 420 and 1 are not the court's groups of 2025: one row per entry.
    QStringList e = erros();
    // Keeps only the messages of section 1. The bar in the prefix matters: without it sections 10
    // to 19 would pass as well.
    e.removeIf([](const QString &x) { return !x.startsWith("1|"); });
    EXPECT_EQ(e, (QStringList{"1|5|FONTE DE RECURSO INVÁLIDO", "1|6|FONTE DE RECURSO INVÁLIDO",
                              "1|7|FONTE DE RECURSO INVÁLIDO"}));
}

TEST_F(Lancamentos2025, ASourceGroupThatIsNotANumberIsRefusedNotFatal)
{
    conta("111110100", "(1)");
    // A null group gets the same treatment as letters: written as 000, logged, and the export goes
    // on.
    linha(1, "111110100", "1", "", {{"FONGRUPO", Value()}});
    linha(2, "111110100", "1", "", {{"FONGRUPO", Value(QStringLiteral("5A"))}});
    // A second bad group in the same entry writes its own item but adds no second row to the log,
    // which has one per entry.
    linha(2, "111110100", "2", "", {{"FONGRUPO", Value(QStringLiteral("5B"))}});
    lancamentos();
    // The group is read as 0 where it is not a number.
    EXPECT_EQ(textos("gen:tipoFontRecurso"), (QStringList{"000", "000", "000"}));
    EXPECT_EQ(erros(), (QStringList{"1|1|FONTE DE RECURSO INVÁLIDO", "1|2|FONTE DE RECURSO INVÁLIDO"}));
    EXPECT_EQ(geral().lstStatus.last().estado, 0);
}

// The group is the number its digits make once the blanks around it are off;
// anything else in it, or nothing, reads as 0.
TEST_F(Lancamentos2025, ASourceGroupIsTheNumberOfItsDigitsWithoutTheBlanksAround)
{
    conta("111110100", "(1)");
    // Leading zeros do not count, so "0500" is 500, and " 50 " is filled to 050. A blank inside, a
    // sign or the superscript two makes the whole text read as 0.
    const struct {
        const char *grupo, *tipo;
    } casos[] = {{"500", "500"}, {" 500", "500"}, {"500 ", "500"}, {"0500", "500"}, {" 50 ", "050"},
                 {"", "000"},    {"  ", "000"},   {"5 00", "000"}, {"-500", "000"}, {"\u00B2", "000"}};
    int seq = 1;
    for (const auto &c : casos)
        linha(seq++, "111110100", "1", "", {{"FONGRUPO", Value(s(c.grupo))}});
    lancamentos();
    const QStringList tipo = textos("gen:tipoFontRecurso");
    ASSERT_EQ(tipo.size(), int(std::size(casos)));
    const QStringList e = erros();
    for (int i = 0; i < tipo.size(); ++i) {
        EXPECT_EQ(tipo[i], casos[i].tipo) << i;
        // Each group written as 000 must also be logged under its entry, here the index plus one.
        if (tipo[i] == QLatin1String("000")) {
            EXPECT_TRUE(e.contains(QStringLiteral("1|%1|FONTE DE RECURSO INVÁLIDO").arg(i + 1))) << i;
        }
    }
}

TEST_F(Lancamentos2025, BankDomicile)
{
    conta("111110100", "(2)");
    conta("111110600", "(2)");
    conta("113510400", "(2)");
    struct Caso {
        // Column values as stored. The agency keeps its last four digits, 12345 giving 2345, and
        // is filled with zeros when shorter. A numeric check digit joins the account, 12345 and 7
        // giving 0000123457, while an X is dropped.
        const char *balco, *banco, *agencia, *conta, *dv, *tipo, *grupo, *fonro;
        int ie;
        // What is written. Kind 5 gives 1 and kind 6 gives 2, but a blank bank gives 0 whatever
        // the kind. IE 1 gives record type 1 and IE 2 gives 3. Groups 800 and 801 with a blank
        // source give complements 1111 and 2111.
        const char *eBanco, *eAgencia, *eConta, *eTipo, *eGrupo, *eComp, *eRegistro;
    } casos[] = {
        {"111110600", "1", "12345", "12345", "7", "5", "500", "1500", 2, "001", "2345", "0000123457", "1", "500",
         "1500", "3"},
        {"111110600", "237", "12", "12345", "X", "6", "500", "0", 1, "237", "0012", "0000012345", "2", "500", "9999",
         "1"},
        {"111110600", "", "12", "999", "", "5", "800", "", 2, "000", "0012", "0000000999", "0", "800", "1111", "3"},
        {"113510400", "1", "1", "54321", "", "1", "0", "1500", 2, "001", "0001", "0000054321", "1", "502", "9999", "3"},
        {"111110600", "1", "1", "555", "", "1", "801", "", 2, "001", "0001", "0000000555", "1", "801", "2111", "3"},
        {"111110100", "1", "1", "777", "", "1", "0", "", 2, "001", "0001", "0000000777", "1", "000", "9999", "3"},
    };
    int seq = 1;
    // Group 0 sends the export to other rows of the same bank account: 54321 finds 502 in entry
    // 50, while 777 finds none and is written 000.
    for (const Caso &c : casos)
        linha(seq++, s(c.balco), "1", "",
              {{"BANCO", Value(s(c.banco))},
               {"AGENCIA", Value(s(c.agencia))},
               {"CONTA_XML", Value(s(c.conta))},
               {"DVCONTA_XML", Value(s(c.dv))},
               {"CONTA_TIPO", Value(s(c.tipo))},
               {"FONGRUPO", Value(s(c.grupo))},
               {"FONRO", Value(s(c.fonro))},
               {"IE", Value(c.ie)},
               {"TIPO_MOV", Value(QStringLiteral("3"))}});
    // The group of account 54321 found on another row of the journal.
    linha(50, "111110600", "0", "",
          {{"CONTA_XML", Value(QStringLiteral("54321"))}, {"FONGRUPO", Value(QStringLiteral("502"))}});
    lancamentos();
    const QStringList banco = textos("cc:codigoBanco"), agencia = textos("cc:codigoAgencia"),
                      numero = textos("cc:numeroContBancaria"), tipo = textos("cc:tipoContBancaria"),
                      grupo = textos("gen:tipoFontRecurso"), comp = textos("gen:tipoCompFontRecurso"),
                      registro = textos("cc:tipoRegiDomiBancario");
    // Entry 50 has a debit of zero and so writes no item; the lists hold exactly one text per
    // case.
    ASSERT_EQ(banco.size(), int(std::size(casos)));
    for (int i = 0; i < banco.size(); ++i) {
        const Caso &c = casos[i];
        EXPECT_EQ(banco[i], c.eBanco) << i;
        EXPECT_EQ(agencia[i], c.eAgencia) << i;
        EXPECT_EQ(numero[i], c.eConta) << i;
        EXPECT_EQ(tipo[i], c.eTipo) << i;
        EXPECT_EQ(grupo[i], c.eGrupo) << i;
        EXPECT_EQ(comp[i], c.eComp) << i;
        EXPECT_EQ(registro[i], c.eRegistro) << i;
    }
    // The cash account with a bank kind other than "0" is reported by account.
    EXPECT_TRUE(erros().contains(s("2|777|CLASSIFICAÇÃO DA CONTA ORB-QZ INCORRETA, Nº VIDUDE = 6")));
}

// A bank account without its kind reaches the court as an empty kind: the
// item goes out, and the entry is refused in the log, for the domicile and
// the commitment's payment alike; the cash account's "0" is no refusal.
TEST_F(Lancamentos2025, AnAccountWithoutKindIsRefusedUnderItsEntry)
{
    conta("111110600", "(2)");
    conta("632200000", "(12)");
    // One set of columns serves both item types, with an empty kind throughout, so the bank number
    // is the only thing that varies between the rows.
    const auto banco = [](const char *b) {
        return std::vector<Coluna>{{"BANCO", Value(s(b))},
                                   {"AGENCIA", Value(QStringLiteral("1"))},
                                   {"CONTA_XML", Value(QStringLiteral("55"))},
                                   {"CONTA", Value(QStringLiteral("55"))},
                                   {"CONTA_TIPO", Value(QString())},
                                   {"FONGRUPO", Value(QStringLiteral("500"))},
                                   {"IE", Value(2)},
                                   {"TIPO_MOV", Value(QStringLiteral("3"))}};
    };
    linha(1, "111110600", "1", "", banco("1"));
    // A blank bank, or bank "0" in entry 4, means cash: the kind is written "0" and nothing is
    // logged.
    linha(2, "111110600", "1", "", banco(""));
    linha(3, "632200000", "", "7", banco("1"));
    linha(4, "632200000", "", "7", banco("0"));
    lancamentos();
    EXPECT_EQ(textos("cc:tipoContBancaria"), (QStringList{"", "0", "", "0"}));
    // The filter leaves only the messages on the account's kind, so others these rows may cause do
    // not disturb the comparison.
    EXPECT_EQ(erros().filter(s("CLASSIF. QZ")), (QStringList{s("2|1|CLASSIF. QZ NÃO INFORMADA, Nº VIDUDE = 1"),
                                                             s("12|3|CLASSIF. QZ NÃO INFORMADA, Nº VIDUDE = 3")}));
    // The export runs to its end, but the file's status shows the refusals.
    EXPECT_EQ(geral().StatusArquivoXML, "0");
}

TEST_F(Lancamentos2025, Creditor)
{
    conta("213110100", "(3)", QStringLiteral("P"));
    linha(1, "213110100", "", "1", {{"FORN_IDENT", Value(QStringLiteral("111.444.777-35"))}});
    linha(2, "213110100", "", "1", {{"FORN_IDENT", Value(QStringLiteral("11.222.333/0001-81"))}});
    // Ten digits are neither a CPF of eleven nor a CNPJ of fourteen, so zeros are sent and the
    // message quotes the text found.
    linha(3, "213110100", "", "1", {{"FORN_IDENT", Value(QStringLiteral("1234567890"))}});
    linha(4, "213110100", "", "1", {{"FORN_IDENT", Value()}});
    // Null and blank in the same entry write fourteen zeros each but share one row of the log.
    linha(4, "213110100", "", "2", {{"FORN_IDENT", Value(QStringLiteral(" "))}});
    lancamentos();
    EXPECT_EQ(textos("cc:cpfCnpjCredor"),
              (QStringList{"11144477735", "11222333000181", "00000000000000", "00000000000000", "00000000000000"}));
    // The items are of type (3), yet their messages stand under section 8.
    EXPECT_EQ(erros(), (QStringList{s("8|3|CPF/CNPJ \"1234567890\" INVÁLIDO, ENVIADO COMO ZEROS, Nº VIDUDE = 3"),
                                    s("8|4|CNPJ/CPF DO CREDOR/FORNECEDOR INVÁLIDO")}));
}

TEST_F(Lancamentos2025, AStopEndsTheRunAtTheEntryItCameInAndLeavesNoFile)
{
    conta("111110100", "(21)");
    linha(1, "111110100", "1", "");
    linha(2, "111110100", "1", "");
    int entradas = 0;
    // Counts only the calls with pInc set and asks for the stop on the first. The lambda holds
    // entradas by reference, so the count can be read after the export has thrown.
    geral().setOnProgresso1([&](void *, bool, bool pInc, int) {
        if (pInc && ++entradas == 1)
            geral()._Parar = true;
    });
    // Calls the export itself, since the stop leaves it as an exception and there is no text to
    // return.
    EXPECT_THROW(modulo()->Gera_LancamentosContabeis(), orb::ds::EAbort);
    // Had the stop been noticed later, the second entry would have raised the count to 2.
    EXPECT_EQ(entradas, 1);
    EXPECT_FALSE(QFile::exists(arquivo("LancamentosContabeis.xml")));
}

// A plain TEST without the fixture, since the function takes a text and returns a number.
TEST(ItensContaCorrente, TypeTexts)
{
    // Only the exact form counts: brackets, no blank, no leading zero, and a number no higher than
    // 21 among those tried. Everything else gives -1, so "(01)" is not taken for type 1.
    struct Caso {
        const char *texto;
        int numero;
    } casos[] = {{"(0)", 0},   {"(1)", 1}, {"(21)", 21}, {"(22)", -1}, {"(-1)", -1},
                 {"(01)", -1}, {"1", -1},  {"", -1},     {"( 1)", -1}};
    for (const Caso &c : casos)
        EXPECT_EQ(NumeroTipo(QString::fromLatin1(c.texto)), c.numero) << c.texto;
}
