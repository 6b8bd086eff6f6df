/*
 * Clicks entries of the annex lists and checks where each click leads. Recording modules are
 * registered under the real class names, and a substitute window answers the questions about
 * layout and file. Both append to the global registro, which clica joins to the texts of the
 * dialogs in one string for the tables to compare. As registro is shared, clica empties it before
 * each click, and a selection must have been shown with Mostra before it is clicked. A last test
 * checks the lists themselves and the dates and codes derived from month and entity.
 */
#include "AnexoFixture.h"

#include "reports/SelecaoAnexos.h"

using orb::Value;

namespace {

// What the routing did, in order.
QStringList registro;

// An annex module that records its values instead of printing.
class ModuloGravado : public TModuloAnexo {
public:
    explicit ModuloGravado(const QString &classe) : TModuloAnexo(classe) {}
    void Imprime() override
    {
        // The start date is recorded as well as the tag, because some annexes take the whole year
        // instead of the chosen month.
        registro << QStringLiteral("%1 tag=%2 emp=%3 ini=%4 layout=%5")
                        .arg(Modulo())
                        .arg(tag)
                        .arg(codemp, dtIni.toString(QStringLiteral("dd.MM.yyyy")))
                        .arg(TagRelatorio);
    }
    void Planilha() override { registro << QStringLiteral("%1 planilha %2").arg(Modulo(), Caminho); }
};

// Plays the window's part. Its records differ from a module's, so the expected strings show which
// way the click went: a form is noted with mes=, a printed module with emp= and ini=.
class Janela : public JanelaAnexos {
public:
    void FocaMes() override { registro << QStringLiteral("foco mês"); }
    void MostraVinculo(bool v) override { vinculo = v; }
    void MarcaEntrada(int) override {}
    bool AbreFormulario(const QString &classe, const ParametrosAnexo &p) override
    {
        registro << QStringLiteral("%1 tag=%2 mes=%3").arg(classe).arg(p.tag).arg(p.cbmes);
        return true;
    }
    // A value of -1 stands for the layout box closed without a choice.
    int EscolheLayoutReceita() override { return layout; }
    // The suggested name is recorded before the answer is given. An empty arquivo plays the user
    // who closes the box without choosing.
    QString EscolheArquivoPlanilha(const QString &nome) override
    {
        registro << QStringLiteral("salvar ") + nome;
        return arquivo;
    }
    bool vinculo = true;
    int layout = 0;
    QString arquivo;
};

class Selecao : public AnexoFixture {
protected:
    void SetUp() override
    {
        AnexoFixture::SetUp();
        registro.clear();
        for (const char *c : {"TFAnexoV", "TFAnexoVI", "TAnexoVIII", "TAnexoX", "TAnexoXII", "TAnexoXIII",
                              "TdmAnexoUnico", "TDM_ANEXO_OBRAS", "TAnexoXVI", "TAnexoXXXV", "TdmModelo29_D277"}) {
            const QString classe = QString::fromLatin1(c);
            // The factory captures the name by value, since it is called after the loop variable
            // is gone.
            RegistraAnexo(classe, [classe] { return std::make_unique<ModuloGravado>(classe); });
        }
    }
    // One click; the messages shown and what was opened.
    QString clica(TSelecaoAnexos &s, int indice, int mes = 5)
    {
        registro.clear();
        scripted.clear();
        // Month 0 means that none is chosen: cbmes is emptied, which also clears what an earlier
        // click on the same selection left there.
        if (mes)
            s.DefineMes(mes);
        else
            s.cbmes.clear();
        s.Clique(indice, janela);
        // The dialogs' texts come first and the records after them, whatever their real order, so
        // the string cannot show a message that came after an opening.
        QStringList r = scripted.texts();
        r << registro;
        return r.join(QStringLiteral(" | "));
    }
    Janela janela;
};

// The part shared by the messages of 2024 and 2025; each case appends the number of its ordinance.
const QString kPortaria =
    QStringLiteral("A partir do exercício de 2024, os relatórios de Prestação de Dazaru ao ORB-QZ, "
                   "devem ser emitidos a partir do menu Portaria nº ");

} // namespace

TEST_F(Selecao, ResolutionListRoutingByYearAndEntry)
{
    // No signature is inserted in this test, so the entries that check them ask this question
    // before printing, and the print goes ahead afterwards.
    const QString semAssinatura = QStringLiteral("Relatório sem Assinatura definida para a Entidade: \"00\" \r"
                                                 "Deseja definir as assinaturas agora?\r\rObs.: Caso escolha \"NÃO\" o "
                                                 "relatório será apresentado sem as assinaturas.");
    // The index counts from zero in the list of that year, so a new entry in the middle moves the
    // cases after it. Entries 26 of 2023 and 29 of 2021 start on 1 January although May is chosen.
    // In 2025 entries 4 and 10 give the notice and still print, while entry 6 stops at the notice.
    struct Caso {
        int ano, indice, mes;
        QString esperado;
    } casos[] = {
        {2023, 6, 5, semAssinatura + QStringLiteral(" | TAnexoVIII tag=0 emp=00 ini=01.05.2023 layout=0")},
        {2023, 6, 0, QStringLiteral("Escolha o Mês de Referência ! | foco mês")},
        {2023, 14, 0, QStringLiteral("Escolha o Mês de Referência ! | foco mês")}, // a message entry asks too
        {2023, 25, 0, QStringLiteral("Emitir Relatório pelo Módulo Arrecadação")}, // the one without a month
        {2023, 14, 5, QStringLiteral("Guia Emitida pelo setor de \r\nRH (Recursos Humanos)!")},
        {2023, 7, 1, QStringLiteral("TFAnexoIX tag=0 mes=01 - Janeiro")},
        {2023, 24, 5, QStringLiteral("TAnexoXVI tag=0 emp=00 ini=01.05.2023 layout=0")}, // no signature check
        {2023, 26, 5, semAssinatura + QStringLiteral(" | TdmModelo29_D277 tag=0 emp=00 ini=01.01.2023 layout=0")},
        {2024, 0, 5, kPortaria + QStringLiteral("125/2024")},
        {2024, 31, 5, kPortaria + QStringLiteral("125/2024")},
        {2024, 28, 5, semAssinatura + QStringLiteral(" | TdmAnexoUnico tag=0 emp=00 ini=01.05.2024 layout=0")},
        {2025, 4, 5,
         kPortaria + QStringLiteral("928/2024 | ") + semAssinatura
             + QStringLiteral(" | TFAnexoVI tag=0 emp=00 ini=01.05.2025 layout=0")},
        {2025, 10, 5,
         kPortaria + QStringLiteral("928/2024 | ") + semAssinatura
             + QStringLiteral(" | TAnexoXII tag=0 emp=00 ini=01.05.2025 layout=0")},
        {2025, 6, 5, kPortaria + QStringLiteral("928/2024")}, // "ANEXO VII": the message only
        {2021, 29, 5, semAssinatura + QStringLiteral(" | TDM_ANEXO_OBRAS tag=0 emp=00 ini=01.01.2021 layout=0")},
        {2022, 30, 5, QStringLiteral("TfrmAnexoXXIII tag=0 mes=05 - Maio")},
    };
    for (const Caso &c : casos) {
        TSelecaoAnexos s(TSelecaoAnexos::Lista::Resolucao, c.ano);
        s.Mostra();
        EXPECT_EQ(clica(s, c.indice, c.mes), c.esperado) << c.ano << " #" << c.indice;
    }
}

TEST_F(Selecao, RevenueLayoutWorksSpreadsheetAndTheLinkBox)
{
    TSelecaoAnexos s(TSelecaoAnexos::Lista::Resolucao, 2023);
    s.Mostra();
    janela.layout = -1;
    EXPECT_EQ(clica(s, 3), QString()); // the layout box closed: nothing printed
    janela.layout = 1;
    // The question about signatures comes before this text, so only the end is compared.
    EXPECT_TRUE(clica(s, 3).endsWith(QStringLiteral("TFAnexoV tag=0 emp=00 ini=01.05.2023 layout=1")));
    EXPECT_TRUE(janela.vinculo);
    clica(s, 1);
    EXPECT_FALSE(janela.vinculo); // ANEXO II does not use the link

    TSelecaoAnexos o(TSelecaoAnexos::Lista::Resolucao, 2022);
    o.Mostra();
    // The window still has no file to answer with, so the name is suggested and no spreadsheet is
    // made.
    EXPECT_EQ(clica(o, 29), QStringLiteral("salvar Relacao-das-obras-realizadas-exercicio-com-Localizacao_DFAM_2022"));
    janela.arquivo = QStringLiteral("/tmp/obras/planilha.csv");
    // The module receives the folder with its final slash, without the file name.
    EXPECT_EQ(clica(o, 29), QStringLiteral("salvar Relacao-das-obras-realizadas-exercicio-com-Localizacao_DFAM_2022 | "
                                           "TDM_ANEXO_OBRAS planilha /tmp/obras/"));
    // The period is the whole year despite the month clicked, and the texts carry no quotes,
    // unlike those DefineMes produces.
    EXPECT_EQ(o.sDtIni, "01.01.2022");
    EXPECT_EQ(o.sDtFim, "31.12.2022");
}

TEST_F(Selecao, OrdinanceListRouting)
{
    // Entries of this list pass tag=1, where the resolution list passes 0 to the same classes.
    // Modelo X covers two months, so March is refused and April goes through.
    struct Caso {
        int ano, indice, mes;
        QString esperado;
    } casos[] = {
        {2024, 5, 5, QStringLiteral("TAnexoVIII tag=1 emp=00 ini=01.05.2024 layout=0")},
        {2024, 6, 5, QStringLiteral("TFAnexoIX tag=1 mes=05 - Maio")},
        {2024, 0, 5, QStringLiteral("Emitir Relatório pelo Módulo Arrecadação")},
        {2024, 5, 0, QStringLiteral("Escolha o Mês de Referência ! | foco mês")},
        {2025, 2, 3,
         QStringLiteral(
             "Período Inválido !\nO Modelo X é bimestral: escolha Fevereiro, Abril, Junho, Agosto, Outubro ou "
             "Dezembro. | foco mês")},
        {2025, 2, 4, QStringLiteral("TfrmModeloX tag=1 mes=04 - Abril")},
        {2025, 15, 5, QStringLiteral("TAnexoXXXV tag=1 emp=00 ini=01.05.2025 layout=0")},
    };
    // With signatures defined for the entity, the expected strings begin at the action itself.
    assinaturas(QStringLiteral("0"), QString(), true, true, true); // no question
    for (const Caso &c : casos) {
        TSelecaoAnexos s(TSelecaoAnexos::Lista::Portaria, c.ano);
        s.Mostra();
        EXPECT_EQ(clica(s, c.indice, c.mes), c.esperado) << c.ano << " #" << c.indice;
    }
}

TEST_F(Selecao, ListsNormsAndPeriods)
{
    struct Lista {
        TSelecaoAnexos::Lista lista;
        int ano;
        int entradas;
        const char *ultima, *norma;
    } listas[] = {
        {TSelecaoAnexos::Lista::Resolucao, 2021, 30, "OBRAS", "Instrução Normativa nº 7/2020"},
        {TSelecaoAnexos::Lista::Resolucao, 2022, 32, "ANEXO XXIV", "Instrução Normativa nº 5/2021"},
        {TSelecaoAnexos::Lista::Resolucao, 2019, 30, "OBRAS", ""},
        {TSelecaoAnexos::Lista::Portaria, 2024, 17, "MODELO XXXIII", "Portaria nº 125/2024"},
        {TSelecaoAnexos::Lista::Portaria, 2025, 16, "Modelo XXXV", "Portaria nº 928/2024"},
    };
    for (const Lista &l : listas) {
        TSelecaoAnexos s(l.lista, l.ano);
        s.Mostra();
        EXPECT_EQ(s.entradas.size(), l.entradas) << l.ano;
        EXPECT_EQ(s.entradas.last().anexo, QString::fromUtf8(l.ultima));
        EXPECT_EQ(s.norma, QString::fromUtf8(l.norma));
        // The title function takes no selection, so it follows the list shown last and has to be
        // checked before the next Mostra.
        EXPECT_EQ(TituloAnexos(), QStringLiteral("Anexos - ") + QString::fromUtf8(l.norma));
    }
    TSelecaoAnexos r(TSelecaoAnexos::Lista::Resolucao, 2022);
    r.Mostra();
    // In 2022 the works entry has this caption in place of OBRAS and, at index 29, is no longer
    // the last of the list.
    EXPECT_EQ(r.entradas[29].anexo, "IN 05/2021");

    TSelecaoAnexos s(TSelecaoAnexos::Lista::Resolucao, 2024);
    s.DefineMes(1);
    EXPECT_EQ(s.cbmes, "01 - Janeiro");
    // January starts on the 2nd in DtIni while the quoted text below keeps the 1st; February
    // starts on the 1st.
    EXPECT_EQ(s.DtIni, QDate(2024, 1, 2));
    EXPECT_EQ(s.DtFim, QDate(2024, 1, 31));
    EXPECT_EQ(s.sDtIni, "'01.01.2024'");
    EXPECT_EQ(s.sDtFim, "'31.01.2024'");
    s.DefineMes(2);
    EXPECT_EQ(s.DtIni, QDate(2024, 2, 1));
    // 2024 is a leap year, so the end of the month must be computed and not taken from a fixed
    // table.
    EXPECT_EQ(s.sDtFim, "'29.02.2024'");
    // A code of three digits is kept whole, while 1 is padded to two digits and reaches the annex
    // parameters as 01.
    s.DefineEmpresa(123, QStringLiteral("123 - CONSORCIO"));
    EXPECT_EQ(s.CodEmp, "123");
    s.DefineEmpresa(1, QStringLiteral("01 - PREFEITURA"));
    EXPECT_EQ(s.Parametros(0).codemp, "01");
}
