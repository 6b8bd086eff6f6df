// Every annex and model of the two lists printed over the demo municipality
// reads whole: each heading fits its column at (nearly) its size, no text
// prints too small, spills out of its box or runs into a neighbour.

#include "AnexoFixture.h"
#include "Legibilidade.h"

#include "platform/report/ReportEngine.h"
#include "reports/AnexosContabeis.h"
#include "reports/ListasEmpenhos.h"
#include "reports/ModuloAnexo.h"
#include "reports/RelCaixa.h"
#include "reports/forms/RegistroAnexos.h"
#include "reports/forms/RegistroDemonstrativosCSV.h"

#include "DemoData.h"

using namespace orb::report;

// The checker itself: a heading squeezed into a narrow box, two texts that
// meet, and the same texts a little apart.
TEST(Legibilidade, FindsSqueezedAndTouchingTexts)
{
    struct Caso {
        const char *nome;
        double largura, x2; // the first label's width (it ends right-aligned), where the second starts (mm)
        const char *falta;  // in the one fault found; null: none
    } casos[] = {
        {"com folga", 20, 22, nullptr},
        {"apertado", 9, 22, "página 1, \"SUBFUNÇÃO\" em "},
        {"encostado", 20, 20, "página 1, \"SUBFUNÇÃO\" encosta em \"PROGRAMA\""},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        Report r;
        r.detail.height = 6;
        Label &a = r.detail.addLabel({0, 0, c.largura, 5}, QStringLiteral("SUBFUNÇÃO"));
        a.alignment = Qt::AlignRight | Qt::AlignVCenter;
        Label &b = r.detail.addLabel({c.x2, 0, 40, 5}, QStringLiteral("PROGRAMA"));
        for (Label *l : {&a, &b}) {
            l->font.pointSize = 7;
            l->font.bold = true;
        }
        const QStringList p = legibilidade::Problemas(r, layoutReport(r));
        if (!c.falta) {
            EXPECT_EQ(p, QStringList());
            continue;
        }
        ASSERT_EQ(p.size(), 1) << p.join(u'\n').toStdString();
        EXPECT_TRUE(p.front().startsWith(QString::fromUtf8(c.falta))) << p.front().toStdString();
    }
}

namespace {

// The central module over the demo's year (its client 1), with the annexes
// registered as the program does.
class PaginasAnexos : public AnexoFixture {
protected:
    void SetUp() override
    {
        AnexoFixture::SetUp();
        RegistraFormulariosAnexos();
        RegistraAnexosContabeis();
        RegistraFormulariosAnexosExecucao();
        RegistraFormulariosAnexosManuais();
        RegistraFormulariosDemonstrativosCSV();
    }
    void preencheBanco() override
    {
        orb::demo::DemoOptions o;
        o.year = 2025;
        o.linesPerMonth = 400;
        orb::demo::generateDemo(conn(), nullptr, plano.conn(), o);
    }
    orb::test::TestDatabase plano{QStringLiteral("pcasp"), QStringLiteral("ORB_PCASP.FDB")};
};

} // namespace

TEST_F(PaginasAnexos, EveryAnnexReadsWhole)
{
    struct Caso {
        const char *nome, *modulo;
        int tag, layout;
    } casos[] = {
        {"ANEXO I", "TAnexoI", 0, 0},
        {"ANEXO II", "TAnexoII", 0, 0},
        {"ANEXO III", "TDMAnexoIII", 0, 0},
        {"ANEXO IV oficial", "TFAnexoV", 0, 0},
        {"ANEXO IV paisagem", "TFAnexoV", 0, 1},
        {"ANEXO V", "TFAnexoVI", 0, 0},
        {"ANEXO VI", "TAnexoVII", 0, 0},
        {"MODELO XXII", "TAnexoVIII", 1, 0},
        {"MODELO XXIII", "TAnexoIX", 1, 0},
        {"ANEXO IX", "TAnexoX", 0, 0},
        {"ANEXO XI", "TAnexoXII", 0, 0},
        {"ANEXO XII", "TAnexoXIII", 0, 0},
        {"ANEXO XIII", "TAnexoXV", 0, 0},
        {"ANEXO XVIII", "TanexoXIX", 0, 0},
        {"ANEXO XXI", "TanexoXXI", 0, 0},
        {"ANEXO XXII", "TanexoXXII", 0, 0},
        {"ANEXO XXIII", "TanexoXXIII", 0, 0},
        {"ANEXO XXIV", "TAnexoXXIV", 0, 0},
        {"MODELO XXVII", "TdmModeloXXVII", 1, 0},
        {"MODELO XXVIII", "TdmModeloXXVIII", 1, 0},
        {"MODELO X", "TdmModeloX", 1, 0},
        {"MODELO XVIII", "TdmModeloXVIII", 1, 0},
        {"MODELO XXXV", "TAnexoXXXV", 1, 0},
        {"ANEXO ÚNICO", "TdmAnexoUnico", 0, 0},
        {"Metas e Prioridades", "TAnexoXVI", 0, 0},
        {"Ativo Imobilizado", "TdmModelo29_D277", 0, 0},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        std::unique_ptr<TModuloAnexo> m = CriaAnexo(QString::fromLatin1(c.modulo));
        ASSERT_NE(m, nullptr);
        ParametrosAnexo p;
        const bool bimestral = QLatin1String(c.modulo) == QLatin1String("TdmModeloX");
        p.cbmes = bimestral ? QStringLiteral("04 - Abril") : QStringLiteral("03 - Março");
        p.dtIni = bimestral ? QDate(2025, 4, 1) : QDate(2025, 3, 1);
        p.dtFim = QDate(2025, p.dtIni.month(), p.dtIni.daysInMonth());
        p.tag = c.tag;
        p.TagRelatorio = c.layout;
        m->DefineParametros(p);
        int paginas = 0;
        QStringList problemas;
        TModuloAnexo::Visualizador = [&](Report &r) {
            if (r.onPreviewFormCreate)
                r.onPreviewFormCreate();
            const Document doc = layoutReport(r);
            paginas = doc.pageCount();
            problemas = legibilidade::Problemas(r, doc);
        };
        scripted.clear();
        for (int i = 0; i < 3; ++i)
            scripted.answer(mbNo); // the annexes' own questions
        if (auto *a = dynamic_cast<TAnexoIX *>(m.get()))
            a->Imprime(true, false);
        else if (auto *a = dynamic_cast<TAnexoI *>(m.get()))
            a->Imprime(QString());
        else if (auto *a = dynamic_cast<orb::anexos::TdmModeloXVIII *>(m.get()))
            a->Imprime(QString());
        else
            m->Imprime();
        EXPECT_GT(paginas, 0);
        EXPECT_EQ(problemas, QStringList()) << problemas.join(u'\n').toStdString();
    }
}
