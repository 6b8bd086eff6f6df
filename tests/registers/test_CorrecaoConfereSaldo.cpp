// The month-by-month balance check of one court account.

#include "CorrecaoFixture.h"

#include "platform/base/Decimal.h"
#include "platform/dataset/DataSetTableModel.h"
#include "registers/CorrecaoConfereSaldo.h"
#include "registers/forms/FrmConfereSaldo.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using orb::Decimal;
using orb::Value;
using namespace orb::registros;
using orb::registros::test::CorrecaoFixture;

namespace {

// Checks the monthly debits, credits and balance of one account for an entity and its unit, first
// through ConfereSaldo and then through its window. The fixture seeds three entities and a small
// journal whose amounts differ from row to row, so a wrong total tells which row was taken or left
// out. Visualiza either refuses with a reason and a message or fills cdsConta, which resultado()
// then flattens into text lines for comparison.
class Saldo : public CorrecaoFixture {
protected:
    void SetUp() override
    {
        CorrecaoFixture::SetUp();
        insere("CONPLA_ORB", {{"DB", Value(1)}, {"BALCO", Value("111110100")}, {"TITCO", Value("CAIXA")}});
        // Entities 1 (consolidating) and 2 under unit 1001; 3 without a type.
        for (const auto &[emp, tipo, unidade] :
             {std::tuple{1, Value(1), 1001}, std::tuple{2, Value(2), 1001}, std::tuple{3, Value(), 1001}})
            insere("TABEMPRESA",
                   {{"DB", Value(1)}, {"EMPRESA", Value(emp)}, {"TIPO", tipo}, {"CODAUDESP", Value(unidade)}});
        // Writes one journal row. The entity is a Value so that it can be null, and the account is
        // the tested one unless another is named.
        const auto mov = [this](const Value &ug, int ie, QDate data, const char *debito, const char *credito,
                                const char *balco = "111110100") {
            insere("CONDIA_ORB", {{"DB", Value(1)},
                                  {"SEQUENCIA", Value(0)},
                                  {"UG", ug},
                                  {"IE", Value(ie)},
                                  {"DATAE", Value(data)},
                                  {"BALCO", Value(balco)},
                                  {"DEBIT", Value(Decimal::fromString(QString::fromLatin1(debito)))},
                                  {"CREDI", Value(Decimal::fromString(QString::fromLatin1(credito)))}});
        };
        const QDate fim(2025, 12, 31);
        mov(Value(2), 1, QDate(2025, 1, 1), "100", "0");
        mov(Value(2), 5, QDate(2025, 2, 10), "0", "30");
        // IE 32 and 33 on the last day of the year are expected as month 13, not 12: 5 of debit
        // and 2 of credit give -3.00.
        mov(Value(2), 32, fim, "5", "0");
        mov(Value(2), 33, fim, "0", "2");
        // IE 34 on that same day has a month of its own, 14.
        mov(Value(2), 34, fim, "1", "0");
        // IE 35 goes to month 0 whatever its date, here 3 March.
        mov(Value(2), 35, QDate(2025, 3, 3), "0", "7");
        // This number is the beginning of the tested account. Matching by prefix would add its 40
        // to February's debit.
        mov(Value(2), 5, QDate(2025, 2, 11), "40", "0", "1111101"); // another account
        mov(Value(1), 5, QDate(2025, 2, 12), "1000", "0");
        mov(Value(0), 5, QDate(2025, 4, 1), "0", "3");
        mov(Value(), 5, QDate(2025, 5, 1), "0", "9");
        mov(Value(7), 5, QDate(2025, 5, 1), "0", "11"); // an entity of no unit
    }
    // Gives the rows in the order of the data set, with amounts to two places and a point, so the
    // text doesn't depend on the locale. The total row has no month and no account and reads
    // "2|||TOTAL|...".
    QStringList resultado(ConfereSaldo &s)
    {
        QStringList r;
        orb::TClientDataSet &c = s.cdsConta();
        for (c.first(); !c.eof(); c.next()) {
            QStringList v;
            for (const char *f : {"GRUPO", "MOVIMENTO", "BALCO", "TITCO"})
                v << c.fieldByName(QLatin1String(f)).asString().trimmed();
            for (const char *f : {"DEBIT", "CREDI", "SALDO_CONTA"})
                v << c.fieldByName(QLatin1String(f)).asDecimal().toString(u'.', 2);
            r << v.join(u'|');
        }
        return r;
    }
};

TEST_F(Saldo, MesesDeEncerramentoEOTotalDaEntidade)
{
    ConfereSaldo s(ano(), cli());
    // The account is given with its points and must find the journal's 111110100.
    EXPECT_EQ(s.Visualiza({QStringLiteral("2"), QStringLiteral("1001"), QStringLiteral("1.1.1.1.1.01.00")}),
              ConfereSaldo::Recusa::Nenhuma);
    // The balance is credit less debit: January gives 0 - 100 = -100.00. The total adds 100 + 5 +
    // 1 = 106 of debit and 7 + 30 + 2 = 39 of credit, so -67.00. The rows of entities 1, 0 and 7
    // and the one without an entity stay out.
    EXPECT_EQ(resultado(s),
              (QStringList{"1|0|111110100|CAIXA|0.00|7.00|7.00", "1|1|111110100|CAIXA|100.00|0.00|-100.00",
                           "1|2|111110100|CAIXA|0.00|30.00|30.00", "1|13|111110100|CAIXA|5.00|2.00|-3.00",
                           "1|14|111110100|CAIXA|1.00|0.00|-1.00", "2|||TOTAL|106.00|39.00|-67.00"}));
    EXPECT_EQ(scripted.last().text, QStringLiteral("Resultado Apurado com Sucesso!"));
}

TEST_F(Saldo, OFiltroDaEntidadeConsolidadora)
{
    // Consolidated: 106 + 1000 = 1106 of debit and 39 + 9 = 48 of credit, with entity 0's 3 and
    // entity 7's 11 left out. Alone: 1000 of debit and entity 0's 3 of credit, so 3 - 1000 =
    // -997.00.
    const struct {
        bool consolidado;
        const char *total;
    } casos[] = {
        // Entities of unit 1001 (1, 2, 3) and the rows without an entity.
        {true, "2|||TOTAL|1106.00|48.00|-1058.00"},
        // The entity itself and entity 0.
        {false, "2|||TOTAL|1000.00|3.00|-997.00"},
    };
    for (const auto &c : casos) {
        ConfereSaldo s(ano(), cli());
        s.Visualiza({QStringLiteral("1"), QStringLiteral("1001"), QStringLiteral("111110100"), c.consolidado});
        EXPECT_EQ(resultado(s).last(), QString::fromLatin1(c.total)) << c.consolidado;
    }
}

TEST_F(Saldo, RecusasAntesDaConsulta)
{
    // Each case spoils one thing: an empty entity, an empty unit, an account whose mask still has
    // a blank, an entity with a null TIPO, and a unit no entity has.
    const struct {
        const char *empresa, *unidade, *conta;
        ConfereSaldo::Recusa recusa;
        const char *mensagem;
    } casos[] = {
        {"", "1001", "111110100", ConfereSaldo::Recusa::Empresa, "Entidade Contábil, Não Pode Ficar Vázio!"},
        {"2", "", "111110100", ConfereSaldo::Recusa::Unidade, "Unidade Gestora, Não Pode Ficar Vázio!"},
        {"2", "1001", "1.1.1.1.1.01.0_", ConfereSaldo::Recusa::Conta, "Preenha a Conta Contábel por completo!"},
        {"3", "1001", "111110100", ConfereSaldo::Recusa::Tipo,
         "Tipo da Entidade Não Definido!\rEntre no módulo dazaru, no menu \"Cadastro Auxiliares\" - \"14-Entidades "
         "Contábeis\" - \"TIPO DE ENTIDADE\""},
        // A unit no entity carries: a message, not a database error.
        {"1", "3003", "111110100", ConfereSaldo::Recusa::SemEntidades,
         "Nenhuma Entidade Contábil está Relacionada à Unidade Gestora: 3003!"},
    };
    for (const auto &c : casos) {
        // A new object per case, so the closed data set checked below can't be the result of an
        // earlier one.
        ConfereSaldo s(ano(), cli());
        EXPECT_EQ(s.Visualiza({QString::fromUtf8(c.empresa), QString::fromUtf8(c.unidade), QString::fromUtf8(c.conta)}),
                  c.recusa)
            << c.mensagem;
        EXPECT_EQ(scripted.last().text, QString::fromUtf8(c.mensagem));
        // A refusal comes before the query, so the data set has not been opened.
        EXPECT_FALSE(s.cdsConta().active());
    }
}

TEST_F(Saldo, ContaSemLancamentos)
{
    ConfereSaldo s(ano(), cli());
    // The message repeats the account as it was typed, points included.
    s.Visualiza({QStringLiteral("2"), QStringLiteral("1001"), QStringLiteral("2.1.1.1.1.01.00")});
    EXPECT_TRUE(s.cdsConta().isEmpty());
    EXPECT_EQ(scripted.last().text, QStringLiteral("Nenhum Item Encontrado para a Conta: 2.1.1.1.1.01.00"));
}

// A typed entity is looked up as a searched one: its name, unit and
// consolidation shown, and the figures are those of the entity shown.
TEST_F(Saldo, UmaEntidadeDigitadaEProcuradaComoAPesquisada)
{
    conn().execute(QStringLiteral("UPDATE TABEMPRESA SET NOME = 'PREFEITURA' WHERE EMPRESA = 1"));
    // Entity 2 moves to a unit of its own, so that going from one entity to the other has to
    // change the unit shown as well.
    conn().execute(QStringLiteral("UPDATE TABEMPRESA SET NOME = 'CAMARA', CODAUDESP = 2002 WHERE EMPRESA = 2"));
    TFConfereSaldo f;
    f.show();
    f.activateWindow();
    // Typed keys and focus changes need the active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    auto *visualizar = f.findChild<QPushButton *>(QStringLiteral("btnVisualizar"));
    // Selects what the box holds first, so the typed text replaces it.
    const auto digita = [](QLineEdit *e, const QString &texto) {
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, texto);
    };

    digita(f.edEmpresa, QStringLiteral("2"));
    QTest::keyClick(f.edEmpresa, Qt::Key_Return);
    EXPECT_EQ(f.lblNome->text(), QStringLiteral("CAMARA"));
    EXPECT_EQ(f.edUnidade->text(), QStringLiteral("2002"));
    // Entity 2 has TIPO 2 and leaves the box unchecked; entity 1, with TIPO 1, checks it further
    // down.
    EXPECT_FALSE(f.chkConsolidado->isChecked());
    digita(f.edConta, QStringLiteral("111110100"));

    // Entity 1 typed over entity 2 and the result asked for at once.
    digita(f.edEmpresa, QStringLiteral("1"));
    // No Return was pressed after the 1: the click itself has to bring the look-up of entity 1
    // before the figures are made, or they would be those of entity 2.
    QTest::mouseClick(visualizar, Qt::LeftButton);
    EXPECT_EQ(f.lblNome->text(), QStringLiteral("PREFEITURA"));
    EXPECT_EQ(f.edUnidade->text(), QStringLiteral("1001"));
    EXPECT_TRUE(f.chkConsolidado->isChecked());
    EXPECT_EQ(scripted.last().text, QStringLiteral("Resultado Apurado com Sucesso!"));
    // Entities 1 and 3 of unit 1001 and the rows without an entity.
    EXPECT_EQ(resultado(f.confere()).last(), QStringLiteral("2|||TOTAL|1000.00|9.00|-991.00"));

    // Headed as a user reads them.
    QStringList titulos;
    // Hidden columns are skipped, so the expected titles are just those on screen.
    for (int c = 0; c < f.Grade->model()->columnCount(); ++c)
        if (!f.Grade->isColumnHidden(c))
            titulos << f.Grade->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titulos, (QStringList{"M.", "CONTA", "Débito", "Crédito", "Saldo"}));

    // A code no entity has clears what the screen showed and runs nothing.
    const int linhas = f.confere().cdsConta().recordCount();
    scripted.clear();
    digita(f.edEmpresa, QStringLiteral("99"));
    QTest::keyClick(f.edEmpresa, Qt::Key_Return);
    EXPECT_EQ(scripted.texts(), QStringList{QStringLiteral("Entidade Contábil não Encontrada!")});
    EXPECT_TRUE(f.lblNome->text().isEmpty());
    EXPECT_TRUE(f.edUnidade->text().isEmpty());
    QTest::mouseClick(visualizar, Qt::LeftButton);
    // The click looks the code up again, repeats the message and stops there.
    EXPECT_EQ(scripted.texts().last(), QStringLiteral("Entidade Contábil não Encontrada!"));
    EXPECT_EQ(f.confere().cdsConta().recordCount(), linhas);
}

} // namespace
