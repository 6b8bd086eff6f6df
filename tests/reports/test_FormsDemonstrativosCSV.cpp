// The thin forms: the demonstratives' period check and the CSV export form.

#include "reports/forms/FrmDemonstrativos.h"
#include "reports/forms/FrmExportaCSV.h"

#include "components/widgets/TEvDateEdit.h"
#include "core/Formularios.h"
#include "reports/forms/RegistroDemonstrativosCSV.h"

#include "RelatoriosFixture.h"

#include <QComboBox>
#include <QGroupBox>
#include <QTableView>
#include <QTreeWidget>

namespace {

using FormsTest = RelatoriosFixture;

// With a date missing, printing stops at a single message and moves the focus to the field to fill
// in.
TEST_F(FormsTest, DemonstrativeAsksForBothDates)
{
    // When both dates are missing the focus goes to the initial one, the first empty field.
    const struct {
        const char *ini, *fim;
        const char *foco;
    } casos[] = {{"", "", "DtIni"}, {"", "31/12/2025", "DtIni"}, {"01/01/2025", "", "DtFim"}};
    for (const auto &k : casos) {
        TFrmDemSaude f;
        f.DtIni->setDateText(QString::fromLatin1(k.ini));
        f.DtFim->setDateText(QString::fromLatin1(k.fim));
        scripted.clear();
        f.BtnImprimirClick();
        ASSERT_EQ(scripted.messages().size(), 1u);
        EXPECT_EQ(scripted.last().text, QStringLiteral("Especifique a data inicial e/ou data final!"));
        // Checked before the pointer is used on the next line.
        ASSERT_NE(f.focusWidget(), nullptr);
        EXPECT_EQ(f.focusWidget()->objectName(), QString::fromLatin1(k.foco));
        // The table staying closed shows that the refusal comes before the query is run.
        EXPECT_EQ(f.Modulo().Tabela(TdmDemonstrativo::Tipo::Saude, 1).active(), false);
    }
    EXPECT_EQ(TFrmDemEnsino().windowTitle(), QStringLiteral("Ensino por Fonte de Recurso"));
}

TEST_F(FormsTest, ExportFormShowsItsListAndMonthOnlyForVehicles)
{
    insere("VEICULO", 1, {{"PLACA", V("P000001")}, {"VINCULO", V("PRÓPRIO")}});
    for (int n : {0, 2}) {
        TfrmExportaRelatorio f(n);
        // Qt reports a child as not visible while its window is hidden, so the form must be shown
        // before the month group is checked.
        f.show();
        EXPECT_EQ(f.windowTitle(), ExportacoesCSV()[n].arquivo);
        EXPECT_EQ(f.grpReferencia->isVisible(), n == 2);
        EXPECT_TRUE(f.Exportacao().lista.cds.active());
        if (n == 2) {
            EXPECT_EQ(f.gridpesquisa->model()->rowCount(), 1);
            // The month list counts from zero, so index 1 is February; the change reaches the
            // export's period without a further click.
            f.cboMes->setCurrentIndex(1);
            EXPECT_EQ(f.Exportacao().SDTFIM, QStringLiteral("28.02.2025"));
        }
        f.close();
    }
}

TEST_F(FormsTest, FormsAreRegisteredUnderTheCommandsClassNames)
{
    // Has to run before the names are looked up, and it registers the selection form along with
    // the two demonstratives.
    RegistraFormulariosDemonstrativosCSV();
    for (const char *c : {"TfrmGerarRelatorio", "TFrmDemSaude", "TFrmDemEnsino"})
        EXPECT_TRUE(FormularioRegistrado(QString::fromLatin1(c))) << c;
    TfrmGerarRelatorio lista;
    ASSERT_EQ(lista.lstRelatorio->topLevelItemCount(), 5);
    EXPECT_EQ(lista.lstRelatorio->topLevelItem(4)->text(1), QStringLiteral("Relatório de Abastecimentos"));
    int aberto = -1;
    // Called with the export form before it is shown. The closing is queued, not direct, so that
    // it runs once the dialog processes events; otherwise `lstRelatorioClick` would wait for a
    // user.
    lista.AntesDeMostrar = [&](QDialog &f) {
        aberto = f.property("Tag").toInt();
        QMetaObject::invokeMethod(&f, "reject", Qt::QueuedConnection);
    };
    lista.lstRelatorioClick(); // nothing selected: nothing opens
    EXPECT_EQ(aberto, -1);
    lista.lstRelatorio->setCurrentItem(lista.lstRelatorio->topLevelItem(3));
    lista.lstRelatorioClick();
    // The Tag carried by the opened form is the selected item's number, here the hired vehicles'
    // list.
    EXPECT_EQ(aberto, 3);
}

} // namespace
