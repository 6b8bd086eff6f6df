/*
 * Tests the table that holds, for each year, the number of characters of a liquidation number: its
 * first filling from the journal, its separation by client, the checks on a row, the storing and
 * the window. The fixture sets up the accounts and documento adds journal rows; Abre then fills an
 * empty table and loads it into tabela.cds, and Confirmar checks the row being edited and stores
 * the changes. gravadas reads the database itself, so a test can tell what was stored from what is
 * only pending in the dataset.
 */
#include "ExportacaoFixture.h"

#include "core/ScriptedDialogs.h"
#include "export/ConfiguracaoNumLiq.h"
#include "export/forms/FrmConfiguracao.h"

#include <QLabel>
#include <QPushButton>
#include <QTableView>

using namespace orb::exporta;
using namespace orb::exporta::test;

namespace {

class NumLiquidacao : public BaseExportacao {
protected:
    void SetUp() override
    {
        BaseExportacao::SetUp();
        // Journal rows on this account count as liquidations; the cash account below is there to
        // show that others are left out.
        conta(QStringLiteral("631100000"), QStringLiteral("(20) LIQUIDACAO"));
        conta(QStringLiteral("111110000"), QStringLiteral("(10) CAIXA"));
    }
    // A journal row with that document year.
    void documento(int seq, const char *balco, const char *ano, std::vector<Coluna> outras = {})
    {
        // outras is the function's own copy, so adding the year does not touch the caller's list.
        outras.push_back({"ANO_DOC", orb::Value(QString::fromLatin1(ano))});
        linha(seq, QString::fromLatin1(balco), QStringLiteral("10,00"), QString(), outras);
    }
    // The stored rows as "ANO=QNT".
    QStringList gravadas()
    {
        // There is no filter by client here: with two clients in the database the rows of both
        // come back.
        QStringList r;
        for (const auto &l : ano().query(QStringLiteral("SELECT ANO, QNT FROM ORBQZ_NUM_LIQUIDACAO ORDER BY ANO")).rows)
            r << l[0].toString() + u'=' + l[1].toString();
        return r;
    }
    ScriptedDialogs dialogos;
};

} // namespace

TEST_F(NumLiquidacao, TheFirstOpeningStoresTheJournalsLiquidationYearsWithSevenCharacters)
{
    documento(1, "631100000", "2025");
    documento(2, "631100000", "2024");
    documento(3, "631100000", "2025");
    documento(4, "111110000", "2023");                           // not a liquidation account
    documento(5, "631100000", "2022", {{"IE", orb::Value(32)}}); // movement type 32 and up
    documento(6, "631100000", "2021", {{"SEQ_VIDUDE", orb::Value()}});
    documento(7, "631100000", "0000");
    ScopedDialogs escopo(dialogos);
    ConfiguracaoNumLiq c(ano());
    c.Abre();
    // Of the seven rows only the first three count, and 2025 appears twice among them, so two
    // years are stored, each with the initial 7.
    EXPECT_EQ(gravadas(), QStringList({"2024=7", "2025=7"}));
    EXPECT_EQ(c.tabela.cds.recordCount(), 2);
    // The filling is already in the database when Abre returns; nothing waits for Confirmar.
    EXPECT_EQ(c.tabela.cds.changeCount(), 0);

    // Once the table has rows it is not filled again, even for a new year.
    documento(8, "631100000", "2023");
    ConfiguracaoNumLiq d(ano());
    d.Abre();
    EXPECT_EQ(gravadas(), QStringList({"2024=7", "2025=7"}));
    EXPECT_TRUE(dialogos.texts().isEmpty());
}

// Two clients in the database: the table and its first filling are the
// client's own, from its own journal; the other client's rows stay as they are.
TEST_F(NumLiquidacao, EachClientHasItsOwnWidthsFromItsOwnJournal)
{
    // Client 1 already has a stored width and client 2 has none. If the table were judged empty
    // over all clients, client 2 would get no filling.
    ano().executeScript(
        QStringLiteral("INSERT INTO CONPLA_ORB (BALCO, ESPECIFIC, DB) VALUES ('631100000', '(20) LIQUIDACAO', 1);"
                       "INSERT INTO CONPLA_ORB (BALCO, ESPECIFIC, DB) VALUES ('631100000', '(20) LIQUIDACAO', 2);"
                       "INSERT INTO TABEMPRESA (EMPRESA, NOME, DB) VALUES (1, 'PREFEITURA', 1);"
                       "INSERT INTO TABEMPRESA (EMPRESA, NOME, DB) VALUES (1, 'CONSORCIO', 2);"
                       "INSERT INTO ORBQZ_NUM_LIQUIDACAO (ANO, QNT, DB) VALUES (2018, 9, 1);"));
    documento(1, "631100000", "2019", {{"DB", orb::Value(1)}});
    documento(2, "631100000", "2024", {{"DB", orb::Value(2)}});
    orb::InterceptSettings::clientNumber = [] { return 2; };
    // clientNumber is global, so it is reset by a destructor, which runs even if the test leaves
    // early; otherwise later tests would run as client 2.
    struct Volta {
        ~Volta() { orb::InterceptSettings::clientNumber = nullptr; }
    } volta;
    ScopedDialogs escopo(dialogos);
    ConfiguracaoNumLiq c(ano());
    // The 2019 row belongs to client 1 and must not appear.
    EXPECT_EQ(c.AnosDoDiario(), QStringList{"2024"});
    c.Abre();
    EXPECT_EQ(c.tabela.cds.recordCount(), 1);
    EXPECT_EQ(c.tabela.cds.fieldByName(QStringLiteral("ANO")).asInteger(), 2024);
    const auto doCliente = [this](int cliente) {
        QStringList r;
        for (const auto &l : ano()
                                 .query(QStringLiteral("SELECT ANO, QNT FROM ORBQZ_NUM_LIQUIDACAO WHERE DB = %1 "
                                                       "ORDER BY ANO")
                                            .arg(cliente))
                                 .rows)
            r << l[0].toString() + u'=' + l[1].toString();
        return r;
    };
    EXPECT_EQ(doCliente(2), QStringList{"2024=7"});
    EXPECT_EQ(doCliente(1), QStringList{"2018=9"});
    // One row for each client: the filling added 2024 for client 2 and removed nothing.
    EXPECT_EQ(gravadas().size(), 2);
}

TEST_F(NumLiquidacao, ARowIsRefusedWithItsMessageAndStaysInEdit)
{
    struct Caso {
        orb::Value ano, qnt;
        const char *mensagem;
    } casos[] = {
        {orb::Value(), orb::Value(8), "Ano é campo obrigatório!"},
        {orb::Value(2025), orb::Value(), "Quantidade é campo obrigatório!"},
        {orb::Value(2025), orb::Value(4), "Quantidade mínima de caracter é 5!"},
    };
    // No case stores a row and the journal is empty, so each one starts from an empty table.
    for (const Caso &k : casos) {
        ScriptedDialogs d;
        ScopedDialogs escopo(d);
        ConfiguracaoNumLiq c(ano());
        c.Abre();
        c.tabela.cds.append();
        // A new row starts with 7, so the case of the missing quantity has to set the field to
        // null.
        EXPECT_EQ(c.tabela.cds.fieldByName(QStringLiteral("QNT")).asInteger(), 7);
        c.tabela.cds.fieldByName(QStringLiteral("ANO")).setValue(k.ano);
        c.tabela.cds.fieldByName(QStringLiteral("QNT")).setValue(k.qnt);
        // The quantity 4 is one below the minimum of 5, so it is refused although the year is
        // good.
        EXPECT_FALSE(c.Confirmar());
        EXPECT_EQ(d.texts(), QStringList({QString::fromUtf8(k.mensagem)}));
        EXPECT_EQ(d.last().icon, MsgIcon::Information);
        // The row is still being inserted with the typed value, so the user can correct it and
        // confirm again.
        EXPECT_EQ(c.tabela.cds.state(), orb::ds::DataSetState::Insert);
        EXPECT_EQ(c.tabela.cds.fieldByName(QStringLiteral("QNT")).value(), k.qnt);
        EXPECT_TRUE(gravadas().isEmpty());
    }
}

TEST_F(NumLiquidacao, ConfirmStoresOrSaysWhyNot)
{
    ano().execute(QStringLiteral("CREATE EXCEPTION E_ANO_RECUSADO 'ano recusado'"));
    // Year 1999 passes the program's own checks and is refused only by the database, which gives a
    // failure in the middle of storing.
    ano().execute(QStringLiteral("CREATE TRIGGER NUMLIQ_RECUSA FOR ORBQZ_NUM_LIQUIDACAO BEFORE INSERT AS "
                                 "BEGIN IF (NEW.ANO = 1999) THEN EXCEPTION E_ANO_RECUSADO; END"));
    ScopedDialogs escopo(dialogos);
    ConfiguracaoNumLiq c(ano());
    c.Abre();
    c.tabela.cds.append();
    c.tabela.cds.fieldByName(QStringLiteral("ANO")).setAsInteger(2025);
    c.tabela.cds.fieldByName(QStringLiteral("QNT")).setAsInteger(9);
    // The row was not posted here; Confirmar does that before storing.
    ASSERT_TRUE(c.Confirmar());
    EXPECT_EQ(dialogos.texts(), QStringList({"Configurações salvas com sucesso!"}));
    EXPECT_EQ(gravadas(), QStringList({"2025=9"}));

    // A refused row: the reason, no success, nothing of that store kept, the change still pending.
    dialogos.clear();
    // 2026 is a good row, posted with the initial 7. It is there to show that the refusal of 1999
    // also keeps its neighbour out of the database.
    c.tabela.cds.append();
    c.tabela.cds.fieldByName(QStringLiteral("ANO")).setAsInteger(2026);
    c.tabela.cds.post();
    c.tabela.cds.append();
    c.tabela.cds.fieldByName(QStringLiteral("ANO")).setAsInteger(1999);
    EXPECT_FALSE(c.Confirmar());
    ASSERT_EQ(dialogos.messages().size(), 1u);
    EXPECT_TRUE(dialogos.last().text.contains("não foram salvas")) << dialogos.last().text.toStdString();
    EXPECT_TRUE(dialogos.last().text.contains("ano recusado"));
    EXPECT_EQ(gravadas(), QStringList({"2025=9"}));
    // Both 2026 and 1999 remain as changes, so neither is lost by the failed store.
    EXPECT_EQ(c.tabela.cds.changeCount(), 2);
}

TEST_F(NumLiquidacao, TheWindowShowsTheYearsAndTheFiscalYear)
{
    documento(1, "631100000", "2025");
    ScopedDialogs escopo(dialogos);
    // The table is still empty here, so the single row expected below, 2025 with 7, comes from the
    // filling done through the window.
    TFrmConfiguracao f(ano(), QStringLiteral("2025"));
    f.show();
    EXPECT_EQ(f.lblAno->text(), "V E L M A S  -  2025");
    QAbstractItemModel *m = f.DBGrid1->model();
    ASSERT_EQ(m->columnCount(), 2);
    EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), "Ano");
    EXPECT_EQ(m->headerData(1, Qt::Horizontal).toString(), "Qnt_Caracteres");
    ASSERT_EQ(m->rowCount(), 1);
    EXPECT_EQ(m->data(m->index(0, 0)).toString(), "2025");
    EXPECT_EQ(m->data(m->index(0, 1)).toString(), "7");
    f.btnSair->click();
    // Leaving by the button also closes the dataset behind the grid.
    EXPECT_FALSE(f.Dados.tabela.cds.active());
}
