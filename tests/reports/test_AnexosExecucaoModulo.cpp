/*
 * Checks the execution annexes at three depths: creation by module name, the parameter windows,
 * and a full run from a click in the selection list to the PDF on disk. The first two tests fill a
 * ParametrosAnexo by hand and read back what DefineParametros left in each object. The third
 * leaves that to TSelecaoAnexos, so it inserts an agreement and its signatories beforehand and
 * then inspects the preview text and the file. All of them run on a fixture that registers the
 * forms before each test body.
 */
#include "AnexoFixture.h"
#include "JanelaAnexosTeste.h"

#include "core/Formularios.h"
#include "reports/SelecaoAnexos.h"
#include "reports/forms/FrmCaixa.h"
#include "reports/forms/FrmModelosManuais.h"
#include "reports/forms/RegistroAnexos.h"

#include <QFile>
#include <QProcess>

using orb::Value;

namespace {

class AnexosExecucaoModulo : public AnexoFixture {
protected:
    // GoogleTest builds a new fixture object for each test, so the registration is repeated when
    // several tests share a process and must tolerate that.
    void SetUp() override
    {
        AnexoFixture::SetUp();
        RegistraFormulariosAnexosExecucao();
    }
};

// The selection, a form or the form's print button create each annex by
// its module name; the annex then carries the selection's values and the
// signature code of its list (none for the ordinance list where the annex
// is of the resolution list only).
TEST_F(AnexosExecucaoModulo, EveryAnnexOpensByItsModuleName)
{
    // The numeral in a module name is no guide to its signature code: TAnexoXV expects XIII, for
    // example. An empty string means that CodigoAssinatura must return empty text.
    struct Caso {
        const char *modulo, *assinatura, *assinaturaPortaria;
    } casos[] = {
        {"TFAnexoVI", "V", "MOD XXI"},
        {"TAnexoVII", "VI", ""},
        {"TdmModeloXVIII", "MOD XVIII", "MOD XVIII"},
        {"TAnexoXV", "XIII", ""},
        {"TAnexoXVI", "", ""},
        {"TdmAnexoUnico", "UNICO", ""},
        {"TanexoXIX", "XVIII", ""},
        {"TanexoXXI", "XXI", ""},
        {"TAnexoXXXV", "MOD XXXV", "MOD XXXV"},
        {"TdmModelo29_D277", "ATIVO", ""},
        {"TdmModeloXXVIII", "MOD XXVIII", "MOD XXVIII"},
        {"TdmModeloX", "MOD X", "MOD X"},
    };
    ParametrosAnexo p;
    // The month travels as display text, and its leading number is what counts: "04 - Abril" must
    // give NumeroMes 4 below.
    p.cbmes = QStringLiteral("04 - Abril");
    p.codemp = QStringLiteral("01");
    p.cboent = QStringLiteral("01 - PREFEITURA");
    p.vGrupo = QStringLiteral("110");
    p.dtIni = QDate(2025, 4, 1);
    p.dtFim = QDate(2025, 4, 30);
    for (const Caso &c : casos) {
        const QString modulo = QString::fromLatin1(c.modulo);
        // Tag 0 stands for the resolution list and 1 for the ordinance list, so TFAnexoVI must
        // answer V and then MOD XXI. A fresh annex per tag keeps the first pass from influencing
        // the second.
        for (int tag : {0, 1}) {
            std::unique_ptr<TModuloAnexo> a = CriaAnexo(modulo);
            // Fatal on purpose, since the next lines dereference the annex; the modules after a
            // failing one are then not checked.
            ASSERT_NE(a, nullptr) << c.modulo;
            p.tag = tag;
            a->DefineParametros(p);
            EXPECT_EQ(a->Modulo(), modulo);
            EXPECT_EQ(a->CodigoAssinatura(), QString::fromLatin1(tag ? c.assinaturaPortaria : c.assinatura))
                << c.modulo;
            EXPECT_EQ(a->NumeroMes(), 4);
            EXPECT_EQ(a->vGrupo, "110");
            EXPECT_EQ(a->dtFim, QDate(2025, 4, 30));
        }
    }
}

// The four windows of these annexes take the selection's values through
// the parameter interface.
TEST_F(AnexosExecucaoModulo, WindowsTakeTheSelectionsValues)
{
    ParametrosAnexo p;
    p.cbmes = QStringLiteral("08 - Agosto");
    p.codemp = QStringLiteral("02");
    p.vFundo = QStringLiteral("F1");
    p.tag = 1;
    for (const char *classe : {"TFAnexoVII", "TfrmModeloXVIII", "TfrmModeloXXVIII", "TfrmModeloX"}) {
        const FabricaFormulario f = FabricaDe(QString::fromLatin1(classe));
        ASSERT_TRUE(f) << classe;
        // The factory receives no parent, so the unique_ptr is the sole owner and destroys the
        // window at the end of each pass.
        std::unique_ptr<QWidget> w(f(nullptr));
        auto *par = dynamic_cast<IParametrosAnexo *>(w.get());
        ASSERT_NE(par, nullptr) << classe;
        par->DefineParametros(p);
        // Values are read as Qt properties by name. A property the window lacks would come back as
        // empty text and fail here.
        EXPECT_EQ(w->property("lcbmes").toString(), "08 - Agosto") << classe;
        EXPECT_EQ(w->property("lcodemp").toString(), "02") << classe;
    }
    // The month number and the fund are read as members of the concrete classes, so these two
    // windows are built directly instead of through the factory.
    orb::anexos::TfrmModeloX x;
    x.DefineParametros(p);
    EXPECT_EQ(x.lmes, 8);
    orb::anexos::TfrmModeloXVIII m;
    m.DefineParametros(p);
    EXPECT_EQ(m.lvFundo, "F1");
}

// A click on "ANEXO XIII" of the resolution list: the signatory check with
// the entity, then the frame's header, the agreement's row and the chosen
// signatures, in the preview and in the portal PDF under the annex's prefix.
TEST_F(AnexosExecucaoModulo, AgreementsAnnexPrintsThroughTheFrame)
{
    insere(QStringLiteral("DESFOR"), {{"CODIF", Value(7)}, {"NOME", Value("ASSOCIACAO BETA")}});
    insere(QStringLiteral("CADCONV"), {{"CONVENIO", Value(321)},
                                       {"ANO", Value(2025)},
                                       {"EMPRESA", Value(1)},
                                       {"CODIF_CONC", Value(7)},
                                       {"ESPECIF", Value("REFORMA DA ESCOLA")},
                                       {"VALOR", Value(orb::Decimal::fromString(u"1500.25"))},
                                       {"VALORCONTRAPARTIDA", Value(orb::Decimal::fromString(u"99.75"))}});
    // Annulled before the month's end: left out.
    insere(QStringLiteral("CADCONV"), {{"CONVENIO", Value(322)},
                                       {"ANO", Value(2025)},
                                       {"EMPRESA", Value(1)},
                                       {"CODIF_CONC", Value(7)},
                                       {"ESPECIF", Value("ANULADO")},
                                       {"DATA_ANU", Value(QDate(2023, 2, 10))}});
    // The page assertions show what the three flags choose: left and right signatories are
    // printed, the centre one is not.
    assinaturas(QStringLiteral("1"), QStringLiteral("XIII"), true, false, true);

    TSelecaoAnexos s(TSelecaoAnexos::Lista::Resolucao, 2023);
    s.Mostra();
    s.DefineMes(2);
    s.DefineEmpresa(1, QStringLiteral("01 - PREFEITURA MUNICIPAL"));
    // The entry is found by its caption, so the test does not depend on its position in the list.
    // Without a match the index stays -1 and the assertion stops the test before the click.
    int indice = -1;
    for (int i = 0; i < s.entradas.size(); ++i)
        if (s.entradas[i].anexo == u"ANEXO XIII")
            indice = i;
    ASSERT_GE(indice, 0);
    JanelaAnexosTeste janela;
    // Emptied just before the click, so that any message found afterwards comes from the click
    // itself.
    scripted.clear();
    s.Clique(indice, janela);
    EXPECT_TRUE(scripted.messages().empty()); // signatories set: no question
    ASSERT_EQ(previas, 1);
    for (const char *t : {"ANEXO XIII", "RELAÇÃO DE CONVÊNIOS FIRMADOS", "Entidade: PREFEITURA MUNICIPAL",
                          "REFORMA DA ESCOLA", "ASSOCIACAO BETA", "1.500,25", "99,75", "NOME ESQUERDA", "NOME DIREITA"})
        EXPECT_TRUE(pagina.contains(QString::fromUtf8(t))) << t;
    EXPECT_FALSE(pagina.contains(QStringLiteral("ANULADO")));
    EXPECT_FALSE(pagina.contains(QStringLiteral("NOME CENTRO")));

    // The path carries client 1, month 02 and entity 01. The number in the file prefix is 15
    // although the caption says XIII.
    const QString pdf =
        RetornaCaminho(QStringLiteral("AP")) + QStringLiteral("PORTAL/2025/CLIENTE_1/ORBQZ_ANX15_02_ENT01.PDF");
    ASSERT_TRUE(QFile::exists(pdf)) << pdf.toStdString();
    QProcess texto;
    // The final "-" sends the extracted text to standard output, and "-layout" keeps the printed
    // arrangement of the columns.
    texto.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(texto.waitForFinished(30000));
    const QString t = QString::fromUtf8(texto.readAllStandardOutput());
    for (const char *e :
         {"PREFEITURA DE UM", "ANEXO XIII", "RELAÇÃO DE CONVÊNIOS FIRMADOS", "Referência : Fevereiro de 2025",
          "Entidade: PREFEITURA MUNICIPAL", "321", "REFORMA DA ESCOLA", "1.500,25", "NOME ESQUERDA"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(e))) << e << "\n" << t.toStdString();
}

} // namespace
