// The annexes over the accounting data printed through the annex frame:
// each by its module name, its rows and totals on the page and in the
// portal PDF, and the parameter windows of the reconciliation, the stores
// flow and the FUNDEF court orders.

#include "AnexoFixture.h"
#include "AnexosDadosFixture.h"

#include "core/Formularios.h"
#include "reports/AnexosContabeis.h"
#include "reports/forms/FrmAnexosContabeis.h"
#include "reports/forms/FrmCaixa.h"
#include "reports/forms/RegistroAnexos.h"

#include "DemoData.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <tuple>

using orb::Decimal;
using orb::Value;

namespace {

using orb::anexos::dados::test::dinheiro;

// Prints the annexes through the same calls the application makes and reads the result back as
// text, from the PDF or from the previewed page. The helpers fall into three groups: inserting
// rows, printing, and finding lines or amounts in the printed text.
class AnexosContabeisModulo : public AnexoFixture {
protected:
    void SetUp() override
    {
        AnexoFixture::SetUp();
        // The annexes and their windows are looked up by class name, so they have to be registered
        // before any test asks for one.
        RegistraAnexosContabeis();
    }

    void linha(const char *tabela, std::initializer_list<orb::anexos::dados::test::Coluna> colunas)
    {
        orb::anexos::dados::test::Insere(conn(), tabela, colunas);
    }

    // March 2025 for entity "01". Tag 0 stands for the annex list and 1 for the ordinance list,
    // which changes the caption and the signature code. The month and entity also form the PDF's
    // name, as in "ORBQZ_ANX12_03_ENT01.PDF".
    ParametrosAnexo marco(int tag = 0)
    {
        ParametrosAnexo p;
        p.cbmes = QStringLiteral("03 - Março");
        p.codemp = QStringLiteral("01");
        p.cboent = QStringLiteral("01 - PREFEITURA MUNICIPAL");
        p.dtIni = QDate(2025, 3, 1);
        p.dtFim = QDate(2025, 3, 31);
        p.tag = tag;
        return p;
    }

    // As a selection form does: the module by name, the signatory check,
    // the print.
    std::unique_ptr<TModuloAnexo> imprime(const QString &modulo, const ParametrosAnexo &p)
    {
        // An unknown name is recorded as a failure and the empty pointer returned, so callers that
        // use the result must expect it.
        std::unique_ptr<TModuloAnexo> m = CriaAnexo(modulo);
        EXPECT_NE(m, nullptr) << modulo.toStdString();
        if (!m)
            return m;
        // The parameters go in before the signature check because CodigoAssinatura depends on the
        // tag: "TAnexoXII" answers "XI" for tag 0 and "MOD XXV" for tag 1. When the check refuses,
        // nothing is printed but the module is still returned.
        m->DefineParametros(p);
        if (geral->VerificaAssinatura(p.codemp, m->CodigoAssinatura()))
            m->Imprime();
        return m;
    }

    static QString pdf(const QString &arquivo)
    {
        // Needs the pdftotext program on the machine. The -layout option keeps a table row on one
        // line of text, which linhaDe relies on. If the program does not start or the PDF does not
        // exist, the result is an empty string.
        QProcess texto;
        texto.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), arquivo, QStringLiteral("-")});
        texto.waitForFinished(30000);
        return QString::fromUtf8(texto.readAllStandardOutput());
    }
    // The PDF's line holding the label, its runs of spaces made one.
    static QString linhaDe(const QString &texto, const QString &rotulo)
    {
        // The first line with the label wins, so the label has to be one that does not appear
        // earlier, for instance in the heading. Without a match the result is empty and the
        // caller's comparison fails.
        for (const QString &l : texto.split(u'\n'))
            if (l.contains(rotulo))
                return l.simplified();
        return {};
    }
    static QString portal(const char *arquivo)
    {
        // The folder is fixed to the year 2025 and client 1, the ones these tests print for.
        return RetornaCaminho(QStringLiteral("AP")) + QStringLiteral("PORTAL/2025/CLIENTE_1/")
               + QString::fromLatin1(arquivo);
    }
    // The amounts printed right after the label, page after page.
    static std::vector<Decimal> valoresApos(const QString &texto, const QString &rotulo)
    {
        std::vector<Decimal> v;
        // The label is escaped so that its characters are taken literally. The space allowed
        // before the amount includes line breaks, and the amount must have two decimals, as in
        // "1.250,00" or "-50,00".
        const QRegularExpression re(QRegularExpression::escape(rotulo) + QStringLiteral("\\s*(-?[0-9.]+,[0-9]{2})"));
        for (auto it = re.globalMatch(texto); it.hasNext();) {
            QString n = it.next().captured(1);
            // The thousands dots have to go before the comma becomes a dot: "1.250,00" turns into
            // "1250,00" and then "1250.00". In the other order the decimal point would be removed
            // too.
            v.push_back(Decimal::fromString(n.remove(u'.').replace(u',', u'.')));
        }
        return v;
    }

    // What the cash account demonstrative (ANEXO VI, from its window) and
    // the bank reconciliation (MODELO XVII, from its window, every account)
    // of one month print: ANEXO VI's opening and closing balance, and the
    // sums of MODELO XVII's accounts' opening and closing book balances.
    struct SaldosImpressos {
        Decimal anteriorCaixa, finalCaixa, inicialContas, finalContas;
        // How many accounts the reconciliation printed. Two sums over no accounts would also
        // agree, so the tests check this count as well.
        std::size_t contas = 0;
    };
    // An amount as a readable text for the comparisons.
    static std::string t(const Decimal &v) { return v.rescaled(2).toString().toStdString(); }
    // The window's print of the month (tag 0 from the annex list, 1 from an
    // ordinance list), as the text of the PDF it leaves in the portal folder.
    template <class Janela> QString imprimePela(ParametrosAnexo p, int tag, const char *numero)
    {
        // The parameters are a copy, so the same ones can be used for the next window with another
        // tag.
        p.tag = tag;
        {
            // The window lives only in this block: it has printed and been destroyed before the
            // PDF is read.
            Janela f;
            f.DefineParametros(p);
            f.show();
            f.btnImprimir->click();
        }
        // The name is built from the annex number, the month and the entity:
        // "ORBQZ_ANX07_03_ENT01.PDF" for entity "01", and without the entity part,
        // "ORBQZ_ANX07_03.PDF", for the consolidated "00".
        return pdf(RetornaCaminho(QStringLiteral("AP")) + QStringLiteral("PORTAL/2025/CLIENTE_1/ORBQZ_ANX")
                   + QString::fromLatin1(numero) + u'_' + p.cbmes.left(2)
                   + (p.codemp == QStringLiteral("00") ? QString() : QStringLiteral("_ENT") + p.codemp)
                   + QStringLiteral(".PDF"));
    }
    // An empty list adds up to zero, so a label that was not found has to be noticed by the size
    // of the list, not by the sum.
    static Decimal soma(const std::vector<Decimal> &v)
    {
        Decimal total(0, 2);
        for (const Decimal &x : v)
            total = total + x;
        return total;
    }
    // Prints both annexes for the same month and entity. The window TFAnexoVII is printed with tag
    // 0 and file number 07, TFAnexoI with tag 1 and file number 01.
    SaldosImpressos imprimeCaixaEConciliacao(const ParametrosAnexo &p)
    {
        SaldosImpressos s;
        const QString caixa = imprimePela<orb::anexos::TFAnexoVII>(p, 0, "07");
        const std::vector<Decimal> anterior = valoresApos(caixa, QStringLiteral("Saldo Anterior"));
        const std::vector<Decimal> final_ = valoresApos(caixa, QStringLiteral("Saldo Final"));
        // The cash annex has a single opening and a single closing balance for the whole entity,
        // while the reconciliation prints one pair per account, whose sums are compared with them.
        EXPECT_EQ(anterior.size(), 1u) << caixa.toStdString();
        EXPECT_EQ(final_.size(), 1u) << caixa.toStdString();
        s.anteriorCaixa = soma(anterior);
        s.finalCaixa = soma(final_);
        const QString contas = imprimePela<orb::anexos::TFAnexoI>(p, 1, "01");
        const std::vector<Decimal> iniciais = valoresApos(contas, QStringLiteral("SALDO INICIAL:"));
        const std::vector<Decimal> finais = valoresApos(contas, QStringLiteral("SALDO FINAL:"));
        // Each account prints both its opening and its closing balance. Different counts would
        // mean that the two sums do not cover the same accounts.
        EXPECT_EQ(iniciais.size(), finais.size()) << contas.toStdString();
        s.contas = finais.size();
        s.inicialContas = soma(iniciais);
        s.finalContas = soma(finais);
        return s;
    }
    static ParametrosAnexo mes(int m, const char *codemp)
    {
        // Only these three months have a name here, so m must be from 1 to 3.
        static const char *const nomes[] = {"Janeiro", "Fevereiro", "Março"};
        ParametrosAnexo p;
        p.cbmes = QStringLiteral("%1 - %2").arg(m, 2, 10, QLatin1Char('0')).arg(QString::fromUtf8(nomes[m - 1]));
        p.codemp = QString::fromLatin1(codemp);
        p.cboent = p.codemp + QStringLiteral(" - ENTIDADE");
        // The lists give January from its second day.
        p.dtIni = QDate(2025, m, m == 1 ? 2 : 1);
        // Worked out from day 1 and not from dtIni, which is day 2 in January. For February: 1
        // March less one day, 28 February 2025.
        p.dtFim = QDate(2025, m, 1).addMonths(1).addDays(-1);
        return p;
    }
};

// The number in the class name is not always the one of the signature set: "TAnexoX" signs with
// "IX" and "TAnexoXII" with "XI". An empty ordinance code in the table means that the module must
// answer with an empty code for tag 1.
TEST_F(AnexosContabeisModulo, EachAnnexOpensByItsModuleNameWithItsListsSignatureCode)
{
    struct Caso {
        const char *modulo, *assinatura, *assinaturaPortaria;
    } casos[] = {
        {"TAnexoI", "I", "MOD XVII"},  {"TAnexoII", "II", ""},         {"TFAnexoV", "IV", ""},
        {"TAnexoX", "IX", "MOD XXIV"}, {"TAnexoXII", "XI", "MOD XXV"}, {"TAnexoXIII", "XII", "MOD XXVI"},
        {"TAnexoIFUNDEF", "I", ""},
    };
    for (const Caso &c : casos)
        for (int tag : {0, 1}) {
            std::unique_ptr<TModuloAnexo> a = CriaAnexo(QString::fromLatin1(c.modulo));
            ASSERT_NE(a, nullptr) << c.modulo;
            a->DefineParametros(marco(tag));
            // The dates are checked along with the code, to see that DefineParametros keeps the
            // period it was given.
            EXPECT_EQ(a->CodigoAssinatura(), QString::fromLatin1(tag ? c.assinaturaPortaria : c.assinatura))
                << c.modulo;
            EXPECT_EQ(a->dtFim, QDate(2025, 3, 31));
        }
    // The annexes with a parameter window are opened by a form factory instead. The window has to
    // implement IParametrosAnexo as well as being a widget, and it keeps the entity and the tag it
    // received in the properties "lcodemp" and "ltag".
    for (const char *classe : {"TFAnexoI", "TFAnexoII", "TFAnexoIFundef"}) {
        const FabricaFormulario f = FabricaDe(QString::fromLatin1(classe));
        ASSERT_TRUE(f) << classe;
        std::unique_ptr<QWidget> w(f(nullptr));
        auto *par = dynamic_cast<IParametrosAnexo *>(w.get());
        ASSERT_NE(par, nullptr) << classe;
        par->DefineParametros(marco(1));
        EXPECT_EQ(w->property("lcodemp").toString(), "01") << classe;
        EXPECT_EQ(w->property("ltag").toInt(), 1) << classe;
    }
}

// Three commitments of two funding sources, one partly paid: each source
// with its subtotal, then the grand total, in the ordinance list's caption.
// "Valor Empenhado" is what was committed, "Valor a Pagar" what is unpaid.
TEST_F(AnexosContabeisModulo, RemaindersPrintBySourceWithSubtotalsAndTheGrandTotal)
{
    linha("DESFOR", {{"CODIF", 1}, {"NOME", "FORNECEDOR A"}});
    linha("DESFOR", {{"CODIF", 2}, {"NOME", "FORNECEDOR B"}});
    // The funding source printed in the caption is put together from three of these columns: "1",
    // "500" and "0000" make "1.500.0000". Fichas 1 and 2 share a source, so their commitments fall
    // under one subtotal.
    const auto ficha = [&](int f, const char *grupo) {
        linha("DESDIS", {{"FICHA", f},
                         {"EXTRA", "N"},
                         {"FONINDUSO", "1"},
                         {"FONGRUPO", grupo},
                         {"FONRO", "0000"},
                         {"VINGRUPO", "001"},
                         {"EMPRESA", 1},
                         {"CODLO", "02.01"}});
    };
    ficha(1, "500");
    ficha(2, "500");
    ficha(3, "540");
    const auto empenho = [&](int pk, int f, const char *nempg, const char *valor, int codif) {
        linha("DESPES", {{"PKEMP", pk},
                         {"FICHA", f},
                         {"NEMPG", nempg},
                         {"TPEM", "OR"},
                         {"DATAE", QDate(2025, 1, 10)},
                         {"VADEM", dinheiro(valor)},
                         {"CODIF", codif},
                         {"VINGRUPO", "001"},
                         {"DB", 1}});
    };
    empenho(1, 1, "1/2025", "1000.10", 1);
    empenho(2, 2, "2/2025", "250.25", 2);
    empenho(3, 3, "3/2025", "99.99", 1);
    // The only payment: 400 of the 1000.10 of the first commitment, made in February and so before
    // the end of the month. It leaves 600.10 to pay.
    linha("DESSUB",
          {{"PKEMP", 1}, {"NUMSUB", 1}, {"DTPAG", QDate(2025, 2, 15)}, {"VAPAG", dinheiro("400")}, {"DB", 1}});
    // The code must be the one the module answers for tag 1. The flags choose the left, centre and
    // right signatories, so the right one must be missing from the page.
    assinaturas(QStringLiteral("1"), QStringLiteral("MOD XXV"), true, true, false);

    // The question comes up while printing, so its answer has to be queued beforehand.
    scripted.answer(mbNo); // only this year's budget commitments
    imprime(QStringLiteral("TAnexoXII"), marco(1));
    ASSERT_EQ(previas, 1);
    EXPECT_EQ(scripted.messages().front().text,
              QStringLiteral("Deseja Relacionar Todos os Empenhos Independente do Exercício ?"));
    const QString t = pdf(portal("ORBQZ_ANX12_03_ENT01.PDF"));
    ASSERT_FALSE(t.isEmpty());
    for (const char *e :
         {"MODELO XXV", "RELAÇÃO DOS RESTOS A PAGAR", "Referência : Março de 2025", "Entidade: PREFEITURA MUNICIPAL",
          "Fonte de Recurso 1.500.0000", "Fonte de Recurso 1.540.0000", "FORNECEDOR B", "NOME ESQUERDA", "NOME CENTRO"})
        EXPECT_TRUE(t.simplified().contains(QString::fromUtf8(e))) << e << "\n" << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("NOME DIREITA")));
    // Committed 1000,10 + 250,25, unpaid 600,10 + 250,25; then 99,99 both.
    const QStringList subtotais = t.split(u'\n').filter(QStringLiteral("Sub Total Geral"));
    ASSERT_EQ(subtotais.size(), 2) << t.toStdString();
    EXPECT_TRUE(subtotais[0].simplified().endsWith(QStringLiteral("1.250,35 850,35"))) << subtotais[0].toStdString();
    EXPECT_TRUE(subtotais[1].simplified().endsWith(QStringLiteral("99,99 99,99"))) << subtotais[1].toStdString();
    QString total;
    // "Sub Total Geral" also contains "Total Geral", so the subtotals have to be left out. The
    // grand total is 1.250,35 + 99,99 = 1.350,34 committed and 850,35 + 99,99 = 950,34 unpaid.
    for (const QString &l : t.split(u'\n'))
        if (l.contains(QStringLiteral("Total Geral")) && !l.contains(QStringLiteral("Sub Total")))
            total = l.simplified();
    EXPECT_TRUE(total.endsWith(QStringLiteral("1.350,34 950,34"))) << total.toStdString();
}

// A source that runs on to another page is named again at its top, as
// continued, so that neither its lines nor its subtotal read as the next
// source's.
TEST_F(AnexosContabeisModulo, RemaindersOfASourceOnTheNextPageCarryItsCaptionContinued)
{
    linha("DESFOR", {{"CODIF", 1}, {"NOME", "FORNECEDOR A"}});
    for (const auto &[f, grupo] : {std::pair{1, "600"}, std::pair{2, "700"}})
        linha("DESDIS", {{"FICHA", f},
                         {"EXTRA", "N"},
                         {"FONINDUSO", "1"},
                         {"FONGRUPO", grupo},
                         {"FONRO", "0000"},
                         {"VINGRUPO", "001"},
                         {"EMPRESA", 1},
                         {"CODLO", "02.01"}});
    // Commitments 1 to 70 belong to source "600" and number 71 alone to source "700". The first
    // source must spill over to the second page and end there, followed by the other one.
    const int primeira = 70; // more than a page of lines
    for (int pk = 1; pk <= primeira + 1; ++pk)
        linha("DESPES", {{"PKEMP", pk},
                         {"FICHA", pk > primeira ? 2 : 1},
                         {"NEMPG", QStringLiteral("%1/2025").arg(pk)},
                         {"TPEM", "OR"},
                         {"DATAE", QDate(2025, 1, 10)},
                         {"VADEM", dinheiro("10.00")},
                         {"CODIF", 1},
                         {"VINGRUPO", "001"},
                         {"DB", 1}});
    std::vector<QStringList> paginas;
    // Replaces the preview so that the test can read the texts of each page in order, which a
    // PDF's text does not give as plainly. It holds this test's variables by reference and must
    // not be called after the test ends.
    TModuloAnexo::Visualizador = [&](orb::report::Report &r) {
        ++previas;
        // The report's own hook runs before the layout, so that what it changes in the report is
        // already in the pages. It still counts the preview, as the other tests expect.
        if (r.onPreviewFormCreate)
            r.onPreviewFormCreate();
        const orb::report::Document doc = orb::report::layoutReport(r);
        for (int i = 0; i < doc.pageCount(); ++i)
            paginas.push_back(doc.pageTexts(i));
    };
    scripted.answer(mbNo);
    imprime(QStringLiteral("TAnexoXII"), marco());
    ASSERT_GE(paginas.size(), 2u);
    const QStringList &segunda = paginas[1];
    const auto fonte = segunda.indexOf(QStringLiteral("1.600.0000 (continuação)"));
    // Must be at least 1, not just found: the next line reads the text just before it, which has
    // to be the caption's label.
    ASSERT_GE(fonte, 1) << segunda.join(u'|').toStdString();
    EXPECT_EQ(segunda[fonte - 1], QStringLiteral("Fonte de Recurso"));
    // Before any line of the page, and the source's subtotal before the next source.
    EXPECT_LT(fonte, segunda.indexOf(QStringLiteral("%1/2025").arg(primeira)));
    // indexOf gives -1 for a text that is not on the page, so the comparisons here fail both for a
    // wrong order and for a missing text.
    const auto sub = segunda.indexOf(QStringLiteral("Sub Total Geral"));
    EXPECT_LT(fonte, sub);
    EXPECT_LT(sub, segunda.indexOf(QStringLiteral("1.700.0000")));
    // The first page starts the source, so its caption there must not say that it is continued.
    EXPECT_FALSE(paginas[0].contains(QStringLiteral("1.600.0000 (continuação)")));
}

// An entity without rows gets the annex's heading and "Nenhum dado
// encontrado" above the signatures, never an empty page.
TEST_F(AnexosContabeisModulo, AnEntityWithoutRowsPrintsTheHeadingAndNoDataText)
{
    // "TFAnexoVI" is not among the annexes registered in SetUp and needs this registration of its
    // own.
    RegistraFormulariosAnexosExecucao();
    // The file's number follows the module and not the heading: "TFAnexoVI" writes file number 06
    // under the heading "ANEXO V". The second case has tag 1, to cover the ordinance's caption
    // too.
    const struct {
        const char *modulo;
        int tag;
        const char *pdf, *legenda, *titulo, *assinatura;
    } casos[] = {
        {"TFAnexoVI", 0, "ORBQZ_ANX06_03_ENT02.PDF", "ANEXO V", "DEMONSTRATIVO DA EXECUÇÃO DA DESPESA ORÇAMENTÁRIA",
         "V"},
        {"TAnexoI", 1, "ORBQZ_ANX01_03_ENT02.PDF", "MODELO XVII", "DEMONSTRATIVO DA CONCILIAÇÃO BANCÁRIA", "MOD XVII"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.modulo);
        // The signatories are entered for entity 2, the one printed here, under the code that the
        // module asks for with this tag.
        assinaturas(QStringLiteral("2"), QString::fromLatin1(c.assinatura), true, false, false);
        ParametrosAnexo p = marco(c.tag);
        p.codemp = QStringLiteral("02");
        p.cboent = QStringLiteral("02 - CAMARA MUNICIPAL");
        // Reset for each case, so that the count below speaks of this print alone.
        previas = 0;
        imprime(QString::fromLatin1(c.modulo), p);
        ASSERT_EQ(previas, 1);
        const QString t = pdf(portal(c.pdf));
        ASSERT_FALSE(t.isEmpty());
        for (const char *e : {c.legenda, c.titulo, "Referência : Março de 2025", "Entidade: CAMARA MUNICIPAL",
                              "Nenhum dado encontrado", "NOME ESQUERDA"})
            EXPECT_TRUE(t.simplified().contains(QString::fromUtf8(e))) << e << "\n" << t.toStdString();
        EXPECT_EQ(t.count(u'\f'), 1) << "one page"; // pdftotext ends each page with a form feed
    }
}

TEST_F(AnexosContabeisModulo, CreditsAnnexPrintsEachDecreeByFundingAndTheThreeSummaryLines)
{
    // Without a budget law: the message and nothing printed.
    std::unique_ptr<TModuloAnexo> sem = imprime(QStringLiteral("TAnexoX"), marco());
    // With no PARAMORC row yet, the annex must stop before the preview and leave no PDF name
    // behind.
    EXPECT_EQ(previas, 0);
    EXPECT_TRUE(sem->ArquivoPDF().isEmpty());
    ASSERT_FALSE(scripted.messages().empty());
    EXPECT_TRUE(scripted.messages().back().text.startsWith(QStringLiteral("Lei não cadastrada ou inválido.")));

    // The law authorises 20% of the forecast revenue: 20% of 10.000,00 is 2.000,00. The 5000
    // appropriated are the base of the percentages at the foot of the page.
    linha("PARAMORC", {{"LEI", "123"}, {"DTLEI", QDate(2024, 12, 10)}, {"PERCE", dinheiro("20")}});
    linha("RECDIS", {{"FICHA", 1}, {"EMPRESA", 1}, {"TOTOR", dinheiro("10000")}});
    linha("DESDIS", {{"FICHA", 10}, {"EMPRESA", 1}, {"DOTAC", dinheiro("5000")}, {"CREDITO", "OR"}});
    // DECRETO is the key that the alterations refer to and DECRETONUM the decree's own number, so
    // key 1 is decree 10 and key 2 is decree 11.
    const auto decreto = [&](int chave, int numero, const QDate &data) {
        linha("CADDECRETO", {{"DECRETO", chave},
                             {"DECRETONUM", numero},
                             {"LEI", "123"},
                             {"DTLEI", QDateTime(QDate(2024, 12, 10), QTime(0, 0))},
                             {"DTLAN", data}});
    };
    // IE chooses the column: 1 cancellation, 2 the next one, 3 and 5 together the surplus, 4 the
    // last. EXCECAO is "N" throughout, so the line of exceptions must stay at zero.
    const auto alteracao = [&](int d, const QDate &data, const char *valor, int ie) {
        linha(
            "DESALD",
            {{"FICHA", 10}, {"DECRETO", d}, {"DTLAN", data}, {"VALOR", dinheiro(valor)}, {"IE", ie}, {"EXCECAO", "N"}});
    };
    decreto(1, 10, QDate(2025, 2, 1));
    decreto(2, 11, QDate(2025, 3, 5));
    alteracao(1, QDate(2025, 2, 1), "100", 3);
    alteracao(1, QDate(2025, 2, 1), "50.50", 5); // 3 and 5: both surplus
    alteracao(2, QDate(2025, 3, 5), "200", 2);
    alteracao(2, QDate(2025, 3, 5), "30", 1);
    alteracao(2, QDate(2025, 3, 5), "-20", 1); // a negative cancellation counts nowhere
    alteracao(2, QDate(2025, 3, 5), "10", 4);
    assinaturas(QStringLiteral("1"), QStringLiteral("IX"), false, false, true);
    // Drops the message left by the first attempt, so that the second print starts with none.
    scripted.clear();

    std::unique_ptr<TModuloAnexo> m = imprime(QStringLiteral("TAnexoX"), marco());
    // Still 1 after two attempts, since the first one never reached the preview.
    ASSERT_EQ(previas, 1);
    const QString t = pdf(portal("ORBQZ_ANX10_03_ENT01.PDF"));
    for (const char *e : {"ANEXO IX", "DEMOSNTRATIVO DOS CRÉDITOS ADICIONAIS", "RECEITA PREVISTA: R$10.000,00",
                          "SUPLEMENTAÇÃO AUTORIZADA: 20% ( 2.000,00 )", "NOME DIREITA"})
        EXPECT_TRUE(t.simplified().contains(QString::fromUtf8(e))) << e << "\n" << t.toStdString();
    // Decree 10: 150,50 of surplus; decree 11: 30 + 200 + 10.
    EXPECT_TRUE(linhaDe(t, QStringLiteral("01/02/2025")).endsWith(QStringLiteral("150,50 150,50")))
        << linhaDe(t, QStringLiteral("01/02/2025")).toStdString();
    // The line begins with the total, 30 + 200 + 10 = 240, and then gives its parts. The
    // cancellation of -20 is taken neither from the total nor from its column. An empty column
    // prints nothing, which is why decree 10 ends in just its total and its surplus.
    EXPECT_TRUE(linhaDe(t, QStringLiteral("05/03/2025")).endsWith(QStringLiteral("240,00 30,00 200,00 10,00")))
        << linhaDe(t, QStringLiteral("05/03/2025")).toStdString();
    EXPECT_TRUE(linhaDe(t, QStringLiteral("TOTAIS")).endsWith(QStringLiteral("390,50 30,00 200,00 150,50 10,00")))
        << linhaDe(t, QStringLiteral("TOTAIS")).toStdString();
    // 390,50 of 5.000,00 appropriated.
    EXPECT_EQ(linhaDe(t, QStringLiteral("TOTAL SUPLEMENTADO")),
              QStringLiteral("TOTAL SUPLEMENTADO SOBRE A LEI ORÇAMENTÁRIA: 390,50 ( 7,81% )"));
    EXPECT_EQ(linhaDe(t, QStringLiteral("EXCEÇÕES")).toStdString(),
              "EXCEÇÕES SUPLEMENTADO SOBRE A LEI ORÇAMENTÁRIA: 0,00 ( 0,00% )");
    // With no exceptions, the amount considered against the law is the whole 390,50.
    EXPECT_EQ(linhaDe(t, QStringLiteral("TOTAL CONSIDERADO")),
              QStringLiteral("TOTAL CONSIDERADO SOBRE A LEI ORÇAMENTÁRIA: 390,50 ( 7,81% )"));
}

// The official and the landscape layout print the same lines, each with
// its own signature set; the totals come from their own statement.
TEST_F(AnexosContabeisModulo, RevenueAnnexPrintsInEitherLayout)
{
    // The heading "1" has no receipts of its own. It is printed above "1.1", where the budget's
    // revenue is.
    linha("RECTAB", {{"CODRE", "1"}, {"NOMRE", "RECEITAS CORRENTES"}, {"DB", 1}});
    linha("RECTAB", {{"CODRE", "1.1"}, {"NOMRE", "IMPOSTOS"}, {"DB", 1}});
    linha("RECDIS", {{"FICHA", 1}, {"CODRE", "1.1"}, {"EMPRESA", 1}, {"TOTOR", dinheiro("1000")}, {"DB", 1}});
    linha("RECEIT", {{"FICHA", 1}, {"DTLAN", QDate(2025, 1, 15)}, {"VAREC", dinheiro("100")}, {"DB", 1}});
    linha("RECEIT", {{"FICHA", 1}, {"DTLAN", QDate(2025, 3, 10)}, {"VAREC", dinheiro("150.25")}, {"DB", 1}});
    // A withholding received in March: extra-budget, no revenue of the budget.
    linha("RECTAB", {{"CODRE", "2"}, {"NOMRE", "RECEITAS DE CAPITAL"}, {"DB", 1}});
    // Its own heading "2" and its 431,90 must both stay off the page. Had the extra-budget receipt
    // been counted, March would read 582,15 instead of 150,25.
    linha("RECDIS", {{"FICHA", 9001},
                     {"CODRE", "2.1.8.8.1.01.1"},
                     {"EMPRESA", 1},
                     {"EXTRA", "S"},
                     {"TOTOR", dinheiro("0")},
                     {"DB", 1}});
    linha("RECEIT", {{"FICHA", 9001}, {"DTLAN", QDate(2025, 3, 12)}, {"VAREC", dinheiro("431.90")}, {"DB", 1}});
    assinaturas(QStringLiteral("1"), QStringLiteral("IV"), true, false, false);
    // The signatories are entered once for both passes, because the layout changes where they are
    // drawn and not their code.
    for (int layout : {0, 1}) {
        SCOPED_TRACE(layout);
        std::unique_ptr<TModuloAnexo> m = CriaAnexo(QStringLiteral("TFAnexoV"));
        ParametrosAnexo p = marco();
        // Chooses the layout: 0 is portrait and 1 is landscape. It has to be set before
        // DefineParametros hands the parameters over.
        p.TagRelatorio = layout;
        m->DefineParametros(p);
        ASSERT_TRUE(geral->VerificaAssinatura(p.codemp, m->CodigoAssinatura()));
        m->Imprime();
        EXPECT_EQ(m->relatorio.orientation, layout ? QPageLayout::Landscape : QPageLayout::Portrait);
        const QString sufixo = layout ? QStringLiteral("1") : QString();
        // The landscape signature region has the same name with a "1" at the end. Checking its
        // visibility shows that the matching set was used.
        const auto *regiao = m->relatorio.find<orb::report::Region>(QStringLiteral("ppRegionESQ") + sufixo);
        ASSERT_NE(regiao, nullptr);
        EXPECT_TRUE(regiao->visible);
        // Both layouts write the same file name, so the PDF must be read inside the loop, before
        // the next pass replaces it.
        const QString t = pdf(portal("ORBQZ_ANX05_03_ENT01.PDF"));
        for (const char *e : {"ANEXO IV", "DEMONSTRATIVO DA EXECUÇÃO DA RECEITA ORÇAMENTÁRIA", "RECEITAS CORRENTES",
                              "IMPOSTOS", "NOME ESQUERDA"})
            EXPECT_TRUE(t.contains(QString::fromUtf8(e))) << e << "\n" << t.toStdString();
        // Forecast 1.000,00; 150,25 in March, 250,25 up to it, 749,75 below.
        EXPECT_TRUE(linhaDe(t, QStringLiteral("Totais")).endsWith(QStringLiteral("1.000,00 150,25 250,25 0,00 749,75")))
            << linhaDe(t, QStringLiteral("Totais")).toStdString();
        EXPECT_FALSE(t.contains(QStringLiteral("RECEITAS DE CAPITAL")));
        EXPECT_FALSE(t.contains(QStringLiteral("431,90")));
        EXPECT_TRUE(t.contains(QStringLiteral("Página 1 de 1")));
    }
}

TEST_F(AnexosContabeisModulo, ConsortiumAnnexPrintsEachMunicipalityInTheMonthAndUpToIt)
{
    linha("DESFOR", {{"CODIF", 10}, {"NOME", "MUNICIPIO ALFA"}});
    linha("DESFOR", {{"CODIF", 11}, {"NOME", "MUNICIPIO BETA"}});
    linha("RECDIS", {{"FICHA", 100}, {"CODRE", "1739.50.0.1"}, {"EMPRESA", 1}});
    // A receipt is tied to the municipality by CODIF, which gives the name in DESFOR. Both date
    // columns get the same day, so either one places it in the same month.
    const auto receita = [&](int codif, const QDate &data, const char *valor) {
        linha("RECEIT", {{"FICHA", 100},
                         {"CODIF", codif},
                         {"DTREC", QDateTime(data, QTime(10, 0))},
                         {"DTLAN", data},
                         {"VAREC", dinheiro(valor)}});
    };
    receita(10, QDate(2025, 3, 10), "1000");
    receita(10, QDate(2025, 2, 10), "500.50");
    receita(11, QDate(2025, 1, 20), "300"); // only before the month
    assinaturas(QStringLiteral("1"), QStringLiteral("MOD XXVI"), true, false, false);
    imprime(QStringLiteral("TAnexoXIII"), marco(1));
    // The first column is the month and the second everything up to its end: ALFA has 1.000,00 and
    // 1.000,00 + 500,50, while BETA received nothing in March and must still be listed with 0,00
    // and 300,00. The total is 1.000,00 and 1.800,50.
    ASSERT_EQ(previas, 1);
    const QString t = pdf(portal("ORBQZ_ANX13_03_ENT01.PDF"));
    for (const char *e : {"MODELO XXVI", "DEMONSTRATIVO DAS TRANSFERÊNCIAS RECEBIDAS DOS ENTES CONSORCIADOS",
                          "VALOR RECEBIDO - R$", "Nome do Município Participante"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(e))) << e << "\n" << t.toStdString();
    EXPECT_TRUE(linhaDe(t, QStringLiteral("MUNICIPIO ALFA")).endsWith(QStringLiteral("1.000,00 1.500,50")));
    EXPECT_TRUE(linhaDe(t, QStringLiteral("MUNICIPIO BETA")).endsWith(QStringLiteral("0,00 300,00")));
    EXPECT_TRUE(linhaDe(t, QStringLiteral("Total Geral")).endsWith(QStringLiteral("1.000,00 1.800,50")))
        << linhaDe(t, QStringLiteral("Total Geral")).toStdString();
}

// From the ordinance list: "MODELO XVII" with the signatories of "MOD XVII";
// an account that is not registered is cleared and the search opens.
TEST_F(AnexosContabeisModulo, ReconciliationWindowPrintsTheAccountFromTheOrdinanceList)
{
    linha("BANCOS", {{"BANCO", "001"}, {"NOME", "BANCO UM"}, {"DB", 1}});
    linha("DESCON", {{"CONTA", "1111"},
                     {"EMPRESA", 1},
                     {"BANCO", "001"},
                     {"SALDOINICIAL", dinheiro("1000")},
                     {"VINGRUPO", "001"},
                     {"VINCODIGO", "100"},
                     {"FUNDO", "01"},
                     {"DB", 1}});
    // Repeats the register's opening balance of 1000 as an entry, as the treasury has it. With the
    // 250 of February the account opens March at 1.250,00.
    orb::anexos::dados::test::Abertura(conn(), "1111", "1000", 1);
    // Money enters as CREDI and leaves as DEBIT.
    const auto caixa = [&](const QDate &data, const char *entrada, const char *saida, const char *cheque) {
        linha("ORDCAI", {{"CONTA", "1111"},
                         {"DTLAN", data},
                         {"CREDI", entrada ? dinheiro(entrada) : Value()},
                         {"DEBIT", saida ? dinheiro(saida) : Value()},
                         {"CHEQN", cheque ? Value(QString::fromLatin1(cheque)) : Value()},
                         {"NOME", "MOVIMENTO"},
                         {"DB", 1}});
    };
    caixa(QDate(2025, 2, 10), "250", nullptr, nullptr);
    caixa(QDate(2025, 3, 15), "100", nullptr, nullptr);
    caixa(QDate(2025, 3, 30), nullptr, "50", "000123"); // issued, not yet debited
    assinaturas(QStringLiteral("1"), QStringLiteral("MOD XVII"), true, false, false);

    orb::anexos::TFAnexoI f;
    // Tag 1 makes the window print as "MODELO XVII", so the signatories above are entered under
    // "MOD XVII".
    f.DefineParametros(marco(1));
    // The window is really shown, otherwise the check further down that it is no longer visible
    // would prove nothing.
    f.show();
    EXPECT_EQ(f.windowTitle(), QStringLiteral(" Conciliação Bancária - (Empresa: 01)"));
    QStringList pesquisas;
    // Stands in for the search dialog: it notes the entity and fund it was asked for and returns
    // the account chosen.
    f.PesquisaConta = [&](const QString &empresa, const QString &fundo) {
        pesquisas << empresa + u'/' + fundo;
        return QStringLiteral("1111");
    };
    f.edConta->setText(QStringLiteral("9999' OR '1'='1"));
    // Called directly, as when the focus leaves the field. The number typed is not registered, so
    // the search runs for entity "01" with no fund and its answer replaces the text.
    f.edContaExit();
    EXPECT_EQ(pesquisas, QStringList{QStringLiteral("01/")});
    EXPECT_EQ(f.edConta->text(), QStringLiteral("1111"));
    f.edContaExit(); // registered: no search
    EXPECT_EQ(pesquisas.size(), 1);

    f.btnImprimir->click();
    ASSERT_EQ(previas, 1);
    // Printed: the window goes, as every annex's window does (no second print by accident).
    EXPECT_EQ(f.result(), int(QDialog::Accepted));
    EXPECT_FALSE(f.isVisible());
    const QString t = pdf(portal("ORBQZ_ANX01_03_ENT01.PDF"));
    // Runs of spaces and line breaks become one space, so that a label and its amount match even
    // when they are set apart on the page.
    const QString s = t.simplified();
    for (const char *e :
         {"MODELO XVII", "DEMONSTRATIVO DA CONCILIAÇÃO BANCÁRIA", "Nº DA CONTA / BANCO: 1111 / BANCO UM",
          "SALDO INICIAL: 1.250,00", "Cheques Emitidos e ainda não debitados pelo Banco", "000123", "Contabilidade",
          "SALDO FINAL: 1.300,00", "NOME ESQUERDA"})
        EXPECT_TRUE(s.contains(QString::fromUtf8(e))) << e << "\n" << t.toStdString();
    // The cheque is still pending, so it is listed with its number and 50,00, and the book balance
    // is 1.250,00 + 100,00 - 50,00 = 1.300,00.
    EXPECT_TRUE(linhaDe(t, QStringLiteral("000123")).endsWith(QStringLiteral("50,00")));
}

// ANEXO VI and MODELO XVII agree on the balance of the same accounts: a
// month's "Saldo Anterior" and "Saldo Final" of the cash book are the sums of
// the accounts' "SALDO INICIAL" and "SALDO FINAL" of the reconciliation, the
// year's opening balances (the treasury's lines of 1 January, which the
// register's SALDOINICIAL repeats) counted once in both. A bank account
// opening at 1.000,00 (250,00 in on 10/02, 100,00 in on 15/03, a cheque of
// 50,00 on 30/03 not yet debited) and the cash opening at 200,00 (30,00 out on
// 12/03).
TEST_F(AnexosContabeisModulo, CashBookAndReconciliationAgreeOnTheAccountsBalances)
{
    linha("BANCOS", {{"BANCO", "000"}, {"NOME", "CAIXA"}, {"DB", 1}});
    linha("BANCOS", {{"BANCO", "001"}, {"NOME", "BANCO UM"}, {"DB", 1}});
    // The accounts differ in their bank: "001" is a real one and "000" is the cash. Both annexes
    // must take in the two of them.
    for (const auto &[conta, banco, abertura] : {std::tuple{"1111", "001", "1000"}, {"0001", "000", "200"}}) {
        linha("DESCON", {{"CONTA", conta},
                         {"EMPRESA", 1},
                         {"BANCO", banco},
                         {"SALDOINICIAL", dinheiro(abertura)},
                         {"VINGRUPO", "001"},
                         {"VINCODIGO", "100"},
                         {"DB", 1}});
        orb::anexos::dados::test::Abertura(conn(), conta, abertura, 1);
    }
    const auto caixa = [&](const char *conta, const QDate &data, const char *entrada, const char *saida,
                           const char *cheque) {
        linha("ORDCAI", {{"CONTA", conta},
                         {"DTLAN", data},
                         {"CREDI", entrada ? dinheiro(entrada) : Value()},
                         {"DEBIT", saida ? dinheiro(saida) : Value()},
                         {"CHEQN", cheque ? Value(QString::fromLatin1(cheque)) : Value()},
                         {"NOME", "MOVIMENTO"},
                         {"DB", 1}});
    };
    caixa("1111", QDate(2025, 2, 10), "250", nullptr, nullptr);
    caixa("1111", QDate(2025, 3, 15), "100", nullptr, nullptr);
    caixa("1111", QDate(2025, 3, 30), nullptr, "50", "000123");
    caixa("0001", QDate(2025, 3, 12), nullptr, "30", nullptr);
    // Entered once with an empty code, for both annexes and all three months.
    assinaturas(QStringLiteral("1"), QString(), true, false, false);
    struct Caso {
        int mes;
        const char *abertura, *fechamento;
    } casos[] = {{1, "1200.00", "1200.00"}, {2, "1200.00", "1450.00"}, {3, "1450.00", "1470.00"}};
    // Together the accounts open at 1000 + 200 = 1200 and January has no movement. February adds
    // 250 and closes at 1450. March adds 100 and takes 50 and 30, which gives 1470. Each month
    // opens where the one before closed.
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.mes);
        const SaldosImpressos s = imprimeCaixaEConciliacao(mes(c.mes, "01"));
        // Both accounts must be printed in every month, also in January, when neither of them
        // moved.
        EXPECT_EQ(s.contas, 2u);
        EXPECT_EQ(t(s.anteriorCaixa), c.abertura);
        EXPECT_EQ(t(s.inicialContas), c.abertura);
        EXPECT_EQ(t(s.finalCaixa), c.fechamento);
        EXPECT_EQ(t(s.finalContas), c.fechamento);
    }
}

// The same on the demo municipality, consolidated and for the prefeitura:
// January's cash book opens at the register's opening balances, and every
// month the two annexes print the same balances.
TEST_F(AnexosContabeisModulo, OnTheDemoCashBookAndReconciliationAgree)
{
    // The fixture's own row for client 1 goes before the demo data is generated, and cliente(1)
    // follows once that data is there.
    conn().execute(QStringLiteral("DELETE FROM CADCLI WHERE DB = 1"));
    orb::test::TestDatabase plano(QStringLiteral("pcasp"), QStringLiteral("ORB_PCASP.FDB"));
    orb::demo::DemoOptions o;
    o.year = 2025;
    o.linesPerMonth = 150;
    orb::demo::generateDemo(conn(), nullptr, plano.conn(), o);
    cliente(1);
    for (const char *codemp : {"00", "01"}) {
        SCOPED_TRACE(codemp);
        const QString entidade = QString::fromLatin1(codemp);
        // The signatories are kept under the entity's number without leading zeros: "00" becomes
        // "0" and "01" becomes "1".
        assinaturas(QString::number(entidade.toInt()), QString(), true, false, false);
        // The opening balances are taken straight from the register, as a figure that neither
        // annex has worked out: all accounts for "00" and those of the one entity otherwise.
        const Decimal aberturas =
            conn()
                .scalar(
                    QStringLiteral("SELECT SUM(SALDOINICIAL) FROM DESCON")
                    + (entidade == QStringLiteral("00") ? QString() : QStringLiteral(" WHERE EMPRESA = ") + entidade))
                .toDecimal();
        // A sum of zero would let January's comparison pass without showing anything.
        ASSERT_FALSE(aberturas.isZero());
        for (int m : {1, 3}) {
            SCOPED_TRACE(m);
            const SaldosImpressos s = imprimeCaixaEConciliacao(mes(m, codemp));
            EXPECT_GT(s.contas, 1u);
            // Only January opens at the register's balances; by March the movement of two months
            // has been added to them.
            if (m == 1) {
                EXPECT_EQ(t(s.anteriorCaixa), t(aberturas));
            }
            EXPECT_EQ(t(s.anteriorCaixa), t(s.inicialContas));
            EXPECT_EQ(t(s.finalCaixa), t(s.finalContas));
        }
    }
}

// The month of the window, one item issued to two destinations (the second
// starting from the first one's closing stock), and the unit line.
TEST_F(AnexosContabeisModulo, StoresFlowWindowPrintsTheMonthItShows)
{
    linha("CADEST", {{"CADPRO", "P1"}, {"DISC1", "PAPEL A4"}, {"UNID1", "RESMA"}});
    linha("DESTINO", {{"COD", "000000001"}, {"DESTI", "SECRETARIA DE SAUDE"}, {"EMPRESA", 1}});
    linha("CENTROCUSTO", {{"CODCCUSTO", "CC1"}, {"DESCR", "SAUDE - ALMOX"}, {"DESTINO", "000000001"}});
    linha("CENTROCUSTO", {{"CODCCUSTO", "CC2"}, {"DESCR", "EDUCACAO - ALMOX"}, {"DESTINO", "000000001"}});
    // Inserts a requisition and its single item. As the name of a column, the type marks it as an
    // entry ("ENTR") or an exit ("SAID").
    const auto requisicao = [&](int r, const QDate &data, const char *tipo, const char *centro, const char *entrada,
                                const char *saida, const char *valor) {
        linha("REQUI", {{"REQUI", r}, {"DATAE", data}, {tipo, "S"}, {"CODCCUSTO", centro}});
        linha("ICADREQ", {{"REQUI", r},
                          {"CADPRO", "P1"},
                          {"QUAN1", dinheiro(entrada)},
                          {"QUAN2", dinheiro(saida)},
                          {"VATO1", dinheiro(valor)}});
    };
    requisicao(1, QDate(2025, 2, 10), "ENTR", "CC1", "100", "0", "200");
    requisicao(2, QDate(2025, 4, 5), "SAID", "CC1", "0", "30", "0");
    requisicao(3, QDate(2025, 4, 6), "SAID", "CC2", "0", "20", "0");
    requisicao(4, QDate(2025, 4, 7), "ENTR", "CC1", "40", "0", "100");
    // The window is opened from the annex list, tag 0, so the signature code is "II".
    assinaturas(QStringLiteral("1"), QStringLiteral("II"), false, true, false);

    orb::anexos::TFAnexoII f;
    f.DefineParametros(marco());
    f.show();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Almoxarifado (Empresa: 01)"));
    EXPECT_EQ(f.cbMes->currentText(), QStringLiteral("03 - Março"));
    int pesquisas = 0;
    // Stands in for the search: it fills in the code and the name and answers true for a choice
    // made. The number of calls shows that the search ran once for the unregistered code.
    f.PesquisaDestino = [&](QString &codigo, QString &descricao) {
        ++pesquisas;
        codigo = QStringLiteral("000000001");
        descricao = QStringLiteral("SECRETARIA DE SAUDE");
        return true;
    };
    f.EditCodDestino->setText(QStringLiteral("000000009")); // not registered: the search
    f.EditCodDestinoExit();
    EXPECT_EQ(pesquisas, 1);
    EXPECT_EQ(f.EditDestino->text(), QStringLiteral("SECRETARIA DE SAUDE"));
    // The unit box belongs to option 0, the print by destination. Going to option 1 must hide it
    // and coming back must show it again.
    f.RadioGroup->button(1)->setChecked(true);
    EXPECT_TRUE(f.gbUnidade->isHidden());
    f.RadioGroup->button(0)->setChecked(true);
    EXPECT_FALSE(f.gbUnidade->isHidden());

    // The window opened in March, but the month chosen in it is the one that counts: the file is
    // number 04 and the heading says "Abril de 2025".
    f.cbMes->setCurrentIndex(3); // April
    f.btnImprimir->click();
    ASSERT_EQ(previas, 1);
    EXPECT_EQ(f.result(), int(QDialog::Accepted));
    EXPECT_FALSE(f.isVisible());
    const QString t = pdf(portal("ORBQZ_ANX02_04_ENT01.PDF"));
    for (const char *e : {"ANEXO II", "DEMONSTRATIVO DO FLUXO DE ALMOXARIFADO", "Referência : Abril de 2025",
                          "UNIDADE/SETOR: SECRETARIA DE SAUDE", "Quantidade", "NOME CENTRO"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(e))) << e << "\n" << t.toStdString();
    // 100 in before April; 20 to education, then 40 in and 30 out to health
    // from the 80 left: average cost 100 / 40.
    EXPECT_TRUE(linhaDe(t, QStringLiteral("EDUCACAO")).contains(QStringLiteral("PAPEL A4 RESMA 100 0 20 80")))
        << t.toStdString();
    // The label is the cost centre's full name, because "SAUDE" alone would first find the unit
    // line with "SECRETARIA DE SAUDE".
    EXPECT_TRUE(
        linhaDe(t, QStringLiteral("SAUDE - ALMOX")).contains(QStringLiteral("PAPEL A4 RESMA 80 40 30 90 2,50 100,00")))
        << t.toStdString();
}

// Preview only; the source searches fill their edits.
TEST_F(AnexosContabeisModulo, FundefWindowPrintsTheAccountWithoutPdf)
{
    // The account's balance of 1000 and its receipt of 600 differ on purpose, so that each can be
    // told apart on the page.
    linha("DESCON",
          {{"CONTA", "7777"}, {"AGENCIA", "0001"}, {"SALDOINICIAL", dinheiro("0")}, {"SALDO", dinheiro("1000")}});
    linha("RECEIT",
          {{"CONTA", "7777"}, {"DTREC", QDateTime(QDate(2025, 3, 10), QTime(10, 0))}, {"VAREC", dinheiro("600")}});
    linha("DESFOR", {{"CODIF", 1}, {"NOME", "CONSTRUTORA X"}});
    linha("DESDIS", {{"FICHA", 1}, {"FONGRUPO", "54"}, {"FONCODIGO", "0001"}, {"CODLO", "02.01"}});
    linha("DESPES", {{"PKEMP", 1},
                     {"FICHA", 1},
                     {"NEMPG", "10"},
                     {"DATAE", QDate(2025, 3, 15)},
                     {"VADEM", dinheiro("300")},
                     {"CODIF", 1}});
    linha("SUBORD", {{"ORDPG", 100}, {"PKEMP", 1}, {"NUMSUB", 1}});
    linha("CHEQORD", {{"CHEQORD", 1}, {"ORDPG", 100}, {"CONTA", "7777"}});
    assinaturas(QStringLiteral("1"), QStringLiteral("I"), true, false, false);

    orb::anexos::TFAnexoIFundef f;
    f.DefineParametros(marco());
    QStringList pedidas;
    // The search below reads this variable when it is called, so changing it between the calls
    // changes the answer: first a choice, then an empty text for a cancelled search.
    QString resposta = QStringLiteral("54");
    f.Pesquisa = [&](const QString &titulo, const QString &tabela, const QString &, const QString &) {
        pedidas << titulo + u'/' + tabela;
        return resposta;
    };
    // True searches the source group for EdFRG and false the source code for EdFRC. The search is
    // told which table to use, and its answer goes into the edit even when empty.
    f.PesquisaFonte(true);
    EXPECT_EQ(f.EdFRG->text(), QStringLiteral("54"));
    resposta.clear(); // cancelled: the edit is cleared
    f.EdFRC->setText(QStringLiteral("9"));
    f.PesquisaFonte(false);
    EXPECT_TRUE(f.EdFRC->text().isEmpty());
    EXPECT_EQ(pedidas, (QStringList{QStringLiteral(" Localiza FONGRUPO/fongrupo"),
                                    QStringLiteral(" Localiza FONCODIGO/foncodigo")}));

    // The group "54" from the search stays in the window and the code is empty, so the commitment
    // of source "54"/"0001" is still found.
    f.edConta->setText(QStringLiteral("7777"));
    f.btnImprimir->click();
    ASSERT_EQ(previas, 1);
    EXPECT_EQ(f.result(), int(QDialog::Accepted));
    // Read from the preview, since this annex leaves no PDF. Each expected text must be a whole
    // item of the page, not a part of one.
    const QString s = pagina.join(u' ');
    for (const char *e : {"ANEXO I", "PRECATÓRIOS FUNDEF", "INSTRUÇÃO NORMATIVA Nº 03, DE 27 DE JUNHO 2019.", "7777",
                          "0001", "1.000,00", "600,00", "10/03/2025", "CONSTRUTORA X", "300,00", "NOME ESQUERDA"})
        EXPECT_TRUE(pagina.contains(QString::fromUtf8(e))) << e << "\n" << s.toStdString();
    // Either the year's folder was never made or it is empty; both mean that no file was written.
    EXPECT_FALSE(QDir(RetornaCaminho(QStringLiteral("AP")) + QStringLiteral("PORTAL/2025")).exists()
                 && !QDir(RetornaCaminho(QStringLiteral("AP")) + QStringLiteral("PORTAL/2025")).isEmpty());
}

} // namespace
