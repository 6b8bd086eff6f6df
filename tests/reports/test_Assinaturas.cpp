/*
 * Tests the form that defines who signs a report and the check that reports make before printing.
 * The form keeps one record per entity and annex, with three sides, and BtnConfirmaClick stores
 * the one selected. VerificaAssinatura later looks for the record of an annex, falls back to the
 * entity's record without annex, and asks the user when neither exists. The last test joins the
 * two halves: a Yes opens the form, and the print goes on only if a record was defined there.
 */
#include "AnexoFixture.h"

#include "reports/Assinaturas.h"
#include "reports/forms/UDefineAssina.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

using orb::Value;

namespace {

// Entity 1 has an accountant's name, post and CPF to copy from. Entity 123 has just a name, and
// its three digits show whether the code is cut short when taken from the combo text.
class DefineAssina : public AnexoFixture {
protected:
    void SetUp() override
    {
        AnexoFixture::SetUp();
        insere(QStringLiteral("TABEMPRESA"), {{"EMPRESA", Value(1)},
                                              {"NOME", Value("PREFEITURA")},
                                              {"NOME_CONT", Value("Maria Contadora")},
                                              {"CARGO_CONTADOR", Value("CONTADORA CRC 1")},
                                              {"CPF_CONT", Value("111.222.333-44")}});
        insere(QStringLiteral("TABEMPRESA"), {{"EMPRESA", Value(123)}, {"NOME", Value("CONSORCIO")}});
    }
    static int item(const TFDefineAssina &f, const QString &texto) { return f.cboEmp->findText(texto); }
    // MudaSelecao is called once both combos are set, so it works on the final pair of entity and
    // annex. The texts must match an item exactly, since findText returns -1 otherwise and the
    // combo would lose its selection.
    void escolhe(TFDefineAssina &f, const QString &empresa, const QString &anexo)
    {
        f.cboEmp->setCurrentIndex(item(f, empresa));
        f.cboAnexo->setCurrentIndex(f.cboAnexo->findText(anexo));
        f.MudaSelecao();
    }
    bool existeArquivo() { return d->XML_DB_EXISTE(TudmGeral::ArquivoAssinaturas()); }
};

} // namespace

TEST_F(DefineAssina, OpensEmptyAndTheConfirmationStoresTheRecordTheReportsFind)
{
    ASSERT_FALSE(existeArquivo());
    TFDefineAssina f;
    f.show();
    EXPECT_EQ(f.cboEmp->itemText(0), "0 - CONSOLIDADO");
    EXPECT_EQ(f.cboEmp->itemText(2), "123 - CONSORCIO");
    EXPECT_EQ(f.VarCodEMP, "0");
    for (const auto &l : f.lados) {
        EXPECT_TRUE(l.chk->isChecked());
        EXPECT_TRUE(l.edNome->text().isEmpty());
        EXPECT_EQ(l.cboTipo->currentIndex(), 0);
    }
    EXPECT_EQ(f.cboAnexo->itemText(f.cboAnexo->count() - 1), "MOD XXXV"); // fiscal year 2025

    // Nothing has been selected yet, so this goes to entity 0 with no annex: left name PREFEITO,
    // right side switched off.
    f.lados[0].edNome->setText(QStringLiteral("PREFEITO"));
    f.lados[2].chk->setChecked(false);
    f.BtnConfirmaClick();
    EXPECT_EQ(scripted.last().text, QStringLiteral("Salvo com Sucesso!"));
    EXPECT_TRUE(existeArquivo());

    // The change of selection has to empty the sides; if PREFEITO stayed on screen it would be
    // stored for 123 as well, where the left name is expected to be blank.
    escolhe(f, QStringLiteral("123 - CONSORCIO"), QStringLiteral("VII"));
    EXPECT_EQ(f.VarCodEMP, "123"); // the whole code of a three-digit entity
    f.lados[1].edNome->setText(QStringLiteral("SO DO VII"));
    f.BtnConfirmaClick();

    // What a report's check then finds ("00" of the lists is "0" here).
    TudmGeral g({}, &d->Conexao);
    // In nomeEsquerda a null pointer means no record is found and nothing is compared, while ""
    // demands a record whose left name is empty. The record of entity 0 does not stand in for
    // other entities: 123 with IX and 01 with VII both lead to the question.
    struct Caso {
        const char *empresa, *anexo;
        MsgButton resposta; // mbNone: no question
        bool esperado;
        const char *nomeEsquerda;
    } casos[] = {
        {"00", "VIII", mbNone, true, "PREFEITO"}, // the entity's record of no annex
        {"123", "VII", mbNone, true, ""},
        {"123", "IX", mbNo, true, nullptr},   // none: No prints without them
        {"01", "VII", mbYes, false, nullptr}, // Yes goes to this form instead
    };
    for (const Caso &c : casos) {
        scripted.clear();
        if (c.resposta != mbNone)
            scripted.answer(c.resposta);
        EXPECT_EQ(g.VerificaAssinatura(QString::fromLatin1(c.empresa), QString::fromLatin1(c.anexo)), c.esperado);
        // A found record must raise no message, a missing one exactly one.
        EXPECT_EQ(scripted.messages().size(), c.resposta == mbNone ? 0u : 1u) << c.empresa << ' ' << c.anexo;
        if (c.nomeEsquerda) {
            EXPECT_EQ(g.CdsAssinatura.fieldByName(QStringLiteral("NOME_ESQUERDA")).asString(), c.nomeEsquerda);
            // The right side was unchecked in the record of entity 0 alone, so this also shows
            // which record was found.
            EXPECT_EQ(g.CdsAssinatura.fieldByName(QStringLiteral("FAZ_DIREITA")).asBoolean(),
                      QByteArray(c.empresa) != "00");
        }
    }
}

TEST_F(DefineAssina, RoleKindFillsASideFromTheEntityRow)
{
    TFDefineAssina f;
    f.show();
    f.lados[1].edNome->setText(QStringLiteral("GUARDADO"));
    f.BtnConfirmaClick(); // entity 0, no annex
    const int contador = f.lados[1].cboTipo->findText(QStringLiteral("CONTADOR"));

    f.lados[1].edNome->setText(QStringLiteral("DIGITADO"));
    f.lados[1].cboTipo->setCurrentIndex(contador);
    // DIGITADO gives way to the stored GUARDADO, while the chosen kind stays selected.
    f.MudaTipo(1, QStringLiteral("CONTADOR")); // the consolidated entity has no row: the stored side
    EXPECT_EQ(f.lados[1].edNome->text(), "GUARDADO");
    EXPECT_EQ(f.lados[1].cboTipo->currentIndex(), contador);

    escolhe(f, QStringLiteral("1 - PREFEITURA"), QString());
    f.lados[1].chk->setChecked(false);
    f.lados[1].cboTipo->setCurrentIndex(contador);
    f.MudaTipo(1, QStringLiteral("CONTADOR"));
    // The row says "Maria Contadora": the name is turned into capitals on its way to the form.
    EXPECT_EQ(f.lados[1].edNome->text(), "MARIA CONTADORA");
    EXPECT_EQ(f.lados[1].edCargo->text(), "CONTADORA CRC 1");
    EXPECT_EQ(f.lados[1].edCPF->text(), "111.222.333-44");
    EXPECT_FALSE(f.lados[1].chk->isChecked()); // the show flag is the user's
    // Filling side 1 must leave the others alone.
    EXPECT_TRUE(f.lados[0].edNome->text().isEmpty());

    f.BtnConfirmaClick();
    // Reads the record back from the dataset rather than from the controls. The kind is kept as
    // its position in the combo, so reordering those items would change the meaning of stored
    // records.
    const LadosAssinatura l = LadosDaAssinatura(geral->CdsAssinatura, QStringLiteral("1"), QString());
    EXPECT_EQ(l[1].tipo, contador);
    EXPECT_FALSE(l[1].faz);
    EXPECT_EQ(l[1].nome, "MARIA CONTADORA");
}

TEST(ItensAssinatura, AnnexCodesByFiscalYear)
{
    const QStringList a2023 = ItensAnexoAssinatura(2023);
    // The first item is empty and stands for the record without annex.
    EXPECT_EQ(a2023.first(), QString());
    EXPECT_TRUE(a2023.contains(QStringLiteral("XXIV")));
    EXPECT_FALSE(a2023.contains(QStringLiteral("MOD X")));
    const QStringList a2024 = ItensAnexoAssinatura(2024);
    // The 2024 list is that of 2023 with fourteen codes appended; the positions of the earlier
    // ones do not move.
    EXPECT_EQ(a2024.size(), a2023.size() + 14);
    EXPECT_EQ(a2024.mid(a2023.size(), 2), (QStringList{QStringLiteral("MOD X"), QStringLiteral("MOD XVII")}));
}

// Yes to the question opens the signatories on the annex's entity and annex;
// once they close the print goes on with what was defined, and does not
// when the form closed without any (nothing asked again).
TEST_F(DefineAssina, YesOpensTheAnnexsSignatoriesAndReturnsToThePrint)
{
    struct Aberto {
        QString empresa, anexo, cboEmp, cboAnexo;
    };
    std::vector<Aberto> abertos;
    bool define = true;
    // Stands in for the code that opens the form. The initial entity and annex are set before
    // show, which is when the combos take them up. The lambda holds the test's local variables by
    // reference, so changing define later changes what the next call does.
    AbreAssinaturasDoAnexo() = [&](const QString &empresa, const QString &anexo) {
        TFDefineAssina f;
        f.EmpresaInicial = empresa;
        f.AnexoInicial = anexo;
        f.show();
        abertos.push_back({empresa, anexo, f.cboEmp->currentText(), f.cboAnexo->currentText()});
        if (define) {
            f.lados[0].edNome->setText(QStringLiteral("PREFEITO"));
            f.BtnConfirmaClick();
        }
    };
    bool mainWindowsOpened = false;
    geral->AbreAssinaturas = [&] { mainWindowsOpened = true; };

    scripted.answer(mbYes);
    EXPECT_TRUE(ConfereAssinaturas(QStringLiteral("01"), QStringLiteral("VII")));
    ASSERT_EQ(abertos.size(), 1u);
    // The report passes "01", whereas the combo lists the entity as 1; the leading zero must not
    // prevent the match.
    EXPECT_EQ(abertos[0].cboEmp, QStringLiteral("1 - PREFEITURA"));
    EXPECT_EQ(abertos[0].cboAnexo, QStringLiteral("VII"));
    EXPECT_EQ(scripted.texts().count(QStringLiteral("Salvo com Sucesso!")), 1);
    // The print finds the record just defined.
    EXPECT_EQ(geral->CdsAssinatura.fieldByName(QStringLiteral("NOME_ESQUERDA")).asString(), QStringLiteral("PREFEITO"));

    define = false;
    abertos.clear();
    scripted.clear();
    scripted.answer(mbYes);
    // One Yes is queued and one message expected: after the form closes with nothing stored, the
    // check gives up instead of asking again.
    EXPECT_FALSE(ConfereAssinaturas(QStringLiteral("123"), QStringLiteral("IX")));
    EXPECT_EQ(abertos.size(), 1u);
    EXPECT_EQ(scripted.messages().size(), 1u);
    // As long as the annex's own opener is set, the one of geral must not be called.
    EXPECT_FALSE(mainWindowsOpened);
    // The hook outlives this test, but the variables its lambda refers to do not, so it is cleared
    // before they go out of scope.
    AbreAssinaturasDoAnexo() = nullptr;
}
