/*
 * Drives two report entry forms through their public buttons and child widgets, found by object
 * name, against the fixture's database. The month goes in as a dynamic property before show(), and
 * the tests then read the state of buttons, tabs and grids. Edits are made straight on the form
 * module's dataset, and a second module on the same database shows what was really stored.
 */
#include "reports/forms/FrmModelosManuais.h"

#include "core/BaseDadosFixture.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

using namespace orb::anexos;

namespace {

class FrmModelosManuais : public BaseDadosFixture {
protected:
    void SetUp() override
    {
        BaseDadosFixture::SetUp();
        // The pointer is borrowed from d, so it is taken only after the base set-up and cleared
        // before the base tear-down, leaving no dangling pointer between tests.
        dm = d.get();
    }
    void TearDown() override
    {
        dm = nullptr;
        BaseDadosFixture::TearDown();
    }
};

} // namespace

// Browse state on show; "Alterar" enters the edit state, "Cancelar" asks
// and on "Não" drops what was typed; "Confirmar" keeps it.
TEST_F(FrmModelosManuais, BrowseEditCancelConfirm)
{
    TfrmModeloXXVIII f;
    f.setProperty("lcbmes", QStringLiteral("06 - Junho"));
    f.show();
    auto *grade = f.findChild<QTableView *>(QStringLiteral("DBGridED"));
    ASSERT_NE(grade, nullptr);
    EXPECT_FALSE(grade->isEnabled());
    EXPECT_FALSE(f.BtnConfirmar->isEnabled());
    EXPECT_TRUE(f.BtnAlterar->isEnabled());
    EXPECT_EQ(f.PageControl->count(), 3);

    orb::ds::ClientDataSet &ed = f.modulo()->CdsBlocoED;
    // Types into row 2 while grupo reads row 1. An ASSERT inside a lambda leaves only the lambda,
    // not the test.
    const auto digita = [&](const char *valor) {
        f.BtnAlterarClick();
        EXPECT_EQ(f.BtnFechar->text(), "Cancelar");
        EXPECT_TRUE(grade->isEnabled());
        ASSERT_TRUE(ed.locate(QStringLiteral("ID"), orb::Value(2)));
        ed.edit();
        ed.fieldByName(QStringLiteral("valor_c")).setAsString(QString::fromLatin1(valor));
        ed.post();
    };
    // Row 1 is never typed into, so the "70" expected there has to come from the 70 posted on row
    // 2. It uses EXPECT because ASSERT needs a void function.
    const auto grupo = [&] {
        EXPECT_TRUE(ed.locate(QStringLiteral("ID"), orb::Value(1)));
        return ed.fieldByName(QStringLiteral("valor_c")).asString();
    };
    digita("70");
    // Queued before the click, since the question is asked inside BtnFecharClick().
    scripted.answer(mbNo); // typed rows are asked about; "Não" drops them
    f.BtnFecharClick();    // cancels
    EXPECT_EQ(scripted.last().text, "Deseja salvar as alterações?");
    EXPECT_EQ(f.BtnFechar->text(), "Fechar");
    EXPECT_FALSE(grade->isEnabled());
    EXPECT_EQ(grupo(), "");
    digita("70");
    f.BtnConfirmarClick();
    EXPECT_EQ(grupo(), "70");
    EXPECT_FALSE(f.BtnConfirmar->isEnabled());

    // A fresh module has none of the form's in-memory rows, so finding 70 here proves that
    // confirming saved it.
    TdmModeloXXVIII outro(*d);
    outro.cbmes = QStringLiteral("06 - Junho");
    outro.CARREGAR_XML();
    ASSERT_TRUE(outro.CdsBlocoED.locate(QStringLiteral("ID"), orb::Value(1)));
    EXPECT_EQ(outro.CdsBlocoED.fieldByName(QStringLiteral("valor_c")).asString(), "70");
}

TEST_F(FrmModelosManuais, FiscalReportPageOnlyEveryFourMonths)
{
    // 8 is a multiple of four; 2 is even but not, so a two-month rule would fail here.
    for (int mes : {2, 8}) {
        TfrmModeloX f;
        f.setProperty("lmes", mes);
        f.show();
        EXPECT_EQ(f.PageControl->isTabVisible(1), mes == 8) << mes;
    }
}

// The entry grids show only what a user types or reads, under headings that
// fit their columns.
TEST_F(FrmModelosManuais, GridsShowTheirHeadingsWhole)
{
    const auto confere = [](QTableView *g, const QStringList &titulos) {
        ASSERT_NE(g, nullptr);
        QStringList lidos;
        for (int c = 0; c < g->model()->columnCount(); ++c) {
            lidos << g->model()->headerData(c, Qt::Horizontal).toString();
            EXPECT_GE(g->columnWidth(c), g->horizontalHeader()->sectionSizeHint(c)) << c;
        }
        // Comparing the whole list also fixes column order and count, so one extra internal column
        // fails.
        EXPECT_EQ(lidos, titulos);
    };
    TfrmModeloXXVIII xxviii;
    xxviii.setProperty("lcbmes", QStringLiteral("06 - Junho"));
    xxviii.show();
    for (const char *nome : {"DBGridED", "DBGridEI", "DBGridL"}) {
        SCOPED_TRACE(nome);
        QTableView *g = xxviii.findChild<QTableView *>(QString::fromLatin1(nome));
        confere(g, {QStringLiteral("Descrição"), QStringLiteral("Fundo em Capitalização"),
                    QStringLiteral("Fundo em Repartição")});
        EXPECT_GE(g->columnWidth(0), 400); // the line's description reads whole
    }
    TfrmModeloX x;
    // Month 8 is one where the test above expects the second page to be visible.
    x.setProperty("lmes", 8);
    x.show();
    for (const char *nome : {"DBGridRREO", "DBGridRGF"}) {
        SCOPED_TRACE(nome);
        confere(x.findChild<QTableView *>(QString::fromLatin1(nome)),
                {QStringLiteral("Demonstrativo"), QStringLiteral("Nome do Informativo"),
                 QStringLiteral("Número do Informativo"), QStringLiteral("Data de Publicação"),
                 QStringLiteral("Link da Publicação")});
    }
}
