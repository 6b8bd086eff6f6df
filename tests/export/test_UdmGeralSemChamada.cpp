/*
 * Exercises the export's journal routines on a small database the tests fill themselves:
 * renumbering of SEQ_VIDUDE, the checks of unpaid commitments and of opening bank accounts, the
 * line count of a file and the status list. The database cases book their rows first, then call a
 * routine of geral() and judge it by its return value and by what it left in the tables or the
 * dialogs. The month and entity filters held by geral() decide which lines a renumbering touches,
 * so a case that changes a filter must do so before the call.
 */
#include "ExportacaoFixture.h"

#include "core/ScriptedDialogs.h"

#include <QTemporaryFile>

using namespace orb::exporta;
using namespace orb::exporta::test;

namespace {

// Lines are booked with lancamento, which gives them the same event, key and amount unless told
// otherwise, and read back with sequencias under the name they were booked with.
class RotinasDiario : public BaseExportacao {
protected:
    void SetUp() override
    {
        // The base goes first because conta and entidade are its helpers and write to what it has
        // set up.
        BaseExportacao::SetUp();
        for (const char *b : {"111110100", "111110200", "521110000", "621310000", "531100000", "631100000"})
            conta(QString::fromLatin1(b), QStringLiteral("(10)"));
        // Entity 2 is there for the line booked with UG 2, which counts once the filter is widened
        // to {1, 2}.
        entidade(2, 2, QStringLiteral("020200"));
    }
    // The court sequence of every journal line, by its DISCRI.
    QMap<QString, orb::Value> sequencias()
    {
        // DISCRI is the map's key, so two lines of one test with the same name would leave a
        // single entry. The sequence stays an orb::Value so that a line without a number can be
        // told from a numbered one.
        QMap<QString, orb::Value> m;
        for (const auto &l : ano().query(QStringLiteral("SELECT DISCRI, SEQ_VIDUDE FROM CONDIA_ORB")).rows)
            m.insert(l[0].toString(), l[1]);
        return m;
    }
    void lancamento(const char *nome, const char *balco, std::vector<Coluna> outras = {})
    {
        // The sequence starts at -1 on each line. Lines the renumbering passes over would keep
        // that same -1 and then fail the test that their groups have different numbers.
        std::vector<Coluna> c = {{"DISCRI", orb::Value(QString::fromLatin1(nome))},
                                 {"EVENTO", orb::Value(QStringLiteral("E1"))},
                                 {"CHAVE", orb::Value(QStringLiteral("K1"))},
                                 {"SEQ_VIDUDE", orb::Value(-1)}};
        // The case's columns go after the defaults, so an override such as CHAVE stands twice in
        // the list and the case counts on linha using the later value.
        for (auto &o : outras)
            c.push_back(o);
        linha(0, QString::fromLatin1(balco), QStringLiteral("1,00"), QString(), c);
    }
    ScriptedDialogs dialogos;
};

} // namespace

TEST_F(RotinasDiario, RenumberingGivesOneSequencePerGroupAndLeavesOtherLinesAlone)
{
    // The base line. Those below change one trait of it at a time, so a shared or a new number can
    // be put down to that trait.
    lancamento("base", "111110100");
    lancamento("outra conta", "111110200"); // same group: only the account differs
    // The default debit of 1,00 has to be set to null as well, or the line would carry an amount
    // on both sides. The side of the entry does not split a group.
    lancamento("outro sinal", "111110100",
               {{"DEBIT", orb::Value()}, {"CREDI", orb::Value(orb::Decimal::fromString(QStringLiteral("1,00")))}});
    lancamento("tipo", "111110100", {{"IE", orb::Value(2)}});
    // A different day makes a group of its own, while the March date used further down takes the
    // line out of the renumbering altogether.
    lancamento("data", "111110100", {{"DATAE", orb::Value(QDate(2025, 2, 11))}});
    lancamento("evento", "111110100", {{"EVENTO", orb::Value(QStringLiteral("E2"))}});
    lancamento("chave", "111110100", {{"CHAVE", orb::Value(QStringLiteral("K2"))}});
    // 111110200 shares the number of 111110100, but 521110000 does not: the account as a whole is
    // ignored while its class still separates groups.
    lancamento("classe", "521110000");
    // Not renumbered: another entity's line and a line of another month keep their numbers.
    lancamento("outra entidade", "111110100", {{"UG", orb::Value(2)}, {"SEQ_VIDUDE", orb::Value(777)}});
    lancamento("outro mes", "111110100", {{"DATAE", orb::Value(QDate(2025, 3, 1))}, {"SEQ_VIDUDE", orb::Value(888)}});

    ScopedDialogs escopo(dialogos);
    ASSERT_TRUE(geral().AcertaSequenciaVIDUDE()) << dialogos.texts().join(" / ").toStdString();
    const auto s = sequencias();
    const orb::Value base = s["base"];
    // If the base had no number, the two equalities below could hold between lines that were both
    // left unnumbered.
    ASSERT_FALSE(base.isNull());
    EXPECT_EQ(s["outra conta"], base);
    EXPECT_EQ(s["outro sinal"], base);
    // The set grows with each group checked, so the six numbers are compared pairwise and not just
    // with the base: a number shared by "data" and "chave" would fail too.
    QSet<int> numeros{base.toInt()};
    for (const char *grupo : {"tipo", "data", "evento", "chave", "classe"}) {
        ASSERT_FALSE(s[grupo].isNull()) << grupo;
        EXPECT_FALSE(numeros.contains(s[grupo].toInt())) << grupo;
        numeros.insert(s[grupo].toInt());
    }
    // The preset 777 and 888 must come back exactly. A renumbering that cleared the whole table
    // before numbering its own lines would lose them.
    EXPECT_EQ(s["outra entidade"].toInt(), 777);
    EXPECT_EQ(s["outro mes"].toInt(), 888);

    // Consolidated, the other entity's line is numbered too, apart: its unit differs.
    geral().DefineFiltroConsolidado({1, 2});
    // This second run starts from the numbers the first one left, so the checks compare lines with
    // each other and not with the earlier values. Widening the entities does not widen the month,
    // and 888 stays.
    ASSERT_TRUE(geral().AcertaSequenciaVIDUDE());
    const auto t = sequencias();
    EXPECT_EQ(t["outra conta"], t["base"]);
    EXPECT_FALSE(t["outra entidade"].isNull());
    EXPECT_NE(t["outra entidade"], t["base"]);
    EXPECT_EQ(t["outro mes"].toInt(), 888);
}

TEST_F(RotinasDiario, ARenumberingThatFailsKeepsTheEarlierNumbersAndSaysSo)
{
    // 11 and 12 differ from each other and from the default -1, so a restored number can be told
    // from one that was newly given.
    lancamento("primeira", "111110100", {{"SEQ_VIDUDE", orb::Value(11)}});
    lancamento("segunda", "111110100",
               {{"SEQ_VIDUDE", orb::Value(12)}, {"CHAVE", orb::Value(QStringLiteral("RECUSA"))}});
    ano().execute(QStringLiteral("CREATE EXCEPTION E_RECUSA 'linha recusada'"));
    // The trigger lets an update to NULL through and refuses a real number on the RECUSA line
    // alone. A routine that first clears the numbers therefore fails after it has already changed
    // rows, which is the state it has to undo.
    ano().execute(
        QStringLiteral("CREATE TRIGGER CONDIA_RECUSA FOR CONDIA_ORB BEFORE UPDATE AS "
                       "BEGIN IF (NEW.CHAVE = 'RECUSA' AND NEW.SEQ_VIDUDE IS NOT NULL) THEN EXCEPTION E_RECUSA; END"));
    ScopedDialogs escopo(dialogos);
    EXPECT_FALSE(geral().AcertaSequenciaVIDUDE());
    // One message is expected, and it must carry the text of the database's own exception so that
    // the user learns the cause.
    ASSERT_EQ(dialogos.messages().size(), 1u);
    EXPECT_TRUE(dialogos.last().text.contains("linha recusada"));
    const auto s = sequencias();
    // The trigger does not refuse this line. Its 11 shows that one refused line undoes the whole
    // renumbering, with no half-numbered month left behind.
    EXPECT_EQ(s["primeira"].toInt(), 11);
    EXPECT_EQ(s["segunda"].toInt(), 12);
}

// Two clients book the same entity, accounts and lines in the month: each
// client's renumbering numbers its own lines and leaves the other's alone.
TEST_F(RotinasDiario, RenumberingForAClientLeavesTheOtherClientsLinesAlone)
{
    // The rows already there go to client 1 before the copies are made. The INSERT ... SELECT
    // statements below have no condition on DB and give client 2 one copy of each row they find.
    for (const char *t : {"CADCLI", "TABEMPRESA", "CONPLA_ORB"})
        ano().execute(QStringLiteral("UPDATE %1 SET DB = 1").arg(QLatin1String(t)));
    ano().execute(QStringLiteral("INSERT INTO CADCLI (DB, EST, MEXER, CGC, PCASP, CLNT1, FORMATO_EMP) SELECT 2, EST, "
                                 "MEXER, '22.222.222/0001-22', PCASP, 'CAMARA DE TESTE', FORMATO_EMP FROM CADCLI"));
    ano().execute(QStringLiteral("INSERT INTO TABEMPRESA (DB, EMPRESA, NOME, TIPO, CODAUDESP, CODLO_ORB) SELECT 2, "
                                 "EMPRESA, NOME, TIPO, CODAUDESP, CODLO_ORB FROM TABEMPRESA"));
    ano().execute(QStringLiteral("INSERT INTO CONPLA_ORB (DB, BALCO, ESPECIFIC, IDENTIFICADOR_SUP_FINAN) SELECT 2, "
                                 "BALCO, ESPECIFIC, IDENTIFICADOR_SUP_FINAN FROM CONPLA_ORB"));
    // Client 1 starts with 100, 101 and 102, client 2 with 200, 201 and 202. The client's number
    // also opens the line's name, which keeps the keys of the maps below apart.
    for (int db : {1, 2}) {
        const QString n = QString::number(db);
        lancamento(qPrintable(n + QStringLiteral(" base")), "111110100",
                   {{"DB", orb::Value(db)}, {"SEQ_VIDUDE", orb::Value(100 * db)}});
        lancamento(qPrintable(n + QStringLiteral(" classe")), "521110000",
                   {{"DB", orb::Value(db)}, {"SEQ_VIDUDE", orb::Value(100 * db + 1)}});
        lancamento(qPrintable(n + QStringLiteral(" outro mes")), "111110100",
                   {{"DB", orb::Value(db)},
                    {"DATAE", orb::Value(QDate(exercicio, 3, 1))},
                    {"SEQ_VIDUDE", orb::Value(100 * db + 2)}});
    }
    // Reads both clients' lines, since the other client's are the ones that must not move. Null
    // becomes 0, so a base and a classe both left without a number would be equal and fail the
    // check that they differ.
    auto numeros = [&] {
        QMap<QString, int> m;
        for (const auto &l :
             ano()
                 .query(QStringLiteral("SELECT DISCRI, SEQ_VIDUDE FROM CONDIA_ORB /* todos os clientes: "
                                       "as linhas de cada cliente, conferidas uma a uma */"))
                 .rows)
            m.insert(l[0].toString(), l[1].isNull() ? 0 : l[1].toInt());
        return m;
    };
    ScopedDialogs escopo(dialogos);
    for (int db : {1, 2}) {
        SCOPED_TRACE(db);
        // Taken anew in each turn: in the second one client 1 already has its new numbers, and
        // client 2's run must leave those alone.
        const QMap<QString, int> antes = numeros();
        // The session has its own geral(), apart from the fixture's, so month and entity are set
        // on it again. The assertion makes sure the shared connection now works for this client
        // before anything is renumbered.
        SessaoExportacao s(ano(), plano(), db);
        ASSERT_EQ(ano().client(), db);
        s.geral().DefineMes(2, exercicio);
        s.geral().DefineFiltroEmpresa(1);
        ASSERT_TRUE(s.geral().AcertaSequenciaVIDUDE()) << dialogos.texts().join(" / ").toStdString();
        const QMap<QString, int> depois = numeros();
        // 3 - db gives the other client: 2 for 1, and 1 for 2.
        const QString meu = QString::number(db), outro = QString::number(3 - db);
        // Its month's lines numbered anew, one number per group.
        EXPECT_NE(depois[meu + QStringLiteral(" base")], antes[meu + QStringLiteral(" base")]);
        EXPECT_NE(depois[meu + QStringLiteral(" classe")], antes[meu + QStringLiteral(" classe")]);
        EXPECT_NE(depois[meu + QStringLiteral(" base")], depois[meu + QStringLiteral(" classe")]);
        EXPECT_EQ(depois[meu + QStringLiteral(" outro mes")], antes[meu + QStringLiteral(" outro mes")]);
        // Every line of the other client as it was.
        for (const char *l : {" base", " classe", " outro mes"})
            EXPECT_EQ(depois[outro + QLatin1String(l)], antes[outro + QLatin1String(l)]) << l;
    }
}

TEST_F(RotinasDiario, EveryUnpaidCommitmentGroupNeedsItsCommitment)
{
    insere("DESDIS",
           {{"FICHA", orb::Value(1)}, {"EMPRESA", orb::Value(1)}, {"BALCO", orb::Value(QStringLiteral("3211000"))}});
    // The commitment agrees with the lines booked below in unit 020100, year 2024 and number 15,
    // and reaches its entity through budget record 1.
    insere("DESPES", {{"PKEMP", orb::Value(1)},
                      {"FICHA", orb::Value(1)},
                      {"NEMPG", orb::Value(QStringLiteral("15"))},
                      {"ANO_RESTO", orb::Value(QStringLiteral("2024"))},
                      {"CODLO_ANT", orb::Value(QStringLiteral("020100"))}});
    auto grupo = [&](const char *ndoc, const char *debito, int ie = 1) {
        linha(0, QStringLiteral("531100000"), QString::fromLatin1(debito), QString(),
              {{"IE", orb::Value(ie)},
               {"CODLO", orb::Value(QStringLiteral("020100"))},
               {"ANO_DOC", orb::Value(QStringLiteral("2024"))},
               {"NDOC", orb::Value(QString::fromLatin1(ndoc))}});
    };
    grupo("15", "10,00");
    grupo("99", "5,00", 5); // not an opening or registration line
    EXPECT_TRUE(geral().VerificaRP());
    // Number 16 has no row in DESPES, and one such group is enough for the check to fail although
    // 15 is still in order.
    grupo("16", "10,00");
    EXPECT_FALSE(geral().VerificaRP());
    // A group whose amounts cancel out needs no commitment.
    linha(0, QStringLiteral("631100000"), QString(), QStringLiteral("10,00"),
          {{"IE", orb::Value(1)},
           {"CODLO", orb::Value(QStringLiteral("020100"))},
           {"ANO_DOC", orb::Value(QStringLiteral("2024"))},
           {"NDOC", orb::Value(QStringLiteral("16"))}});
    // Group 16 now holds a debit of 10,00 on 531100000 and a credit of 10,00 on 631100000, so it
    // nets to zero across the two accounts.
    EXPECT_TRUE(geral().VerificaRP());
}

TEST_F(RotinasDiario, OpeningBankAccountsCarryTheirRegistersType)
{
    // The register and the line write the same account differently. 4567-8 without its dash is
    // 45678: the last two digits, 78, go to DVCONTA_XML and 456 is padded with zeros to ten
    // digits. Bank 1 and branch 123 are padded likewise.
    insere("DESCON", {{"CONTA", orb::Value(QStringLiteral("1"))},
                      {"EMPRESA", orb::Value(1)},
                      {"BANCO", orb::Value(QStringLiteral("1"))},
                      {"AGENCIA", orb::Value(QStringLiteral("123"))},
                      {"CONTAC", orb::Value(QStringLiteral("4567-8"))},
                      {"CLASSQZ", orb::Value(QStringLiteral("2"))}});
    auto abertura = [&](const char *tipo) {
        linha(0, QStringLiteral("111110100"), QStringLiteral("1,00"), QString(),
              {{"IE", orb::Value(1)},
               {"BANCO", orb::Value(QStringLiteral("001"))},
               {"AGENCIA", orb::Value(QStringLiteral("000123"))},
               {"CONTA_XML", orb::Value(QStringLiteral("0000000456"))},
               {"DVCONTA_XML", orb::Value(QStringLiteral("78"))},
               {"CONTA_TIPO", tipo ? orb::Value(QString::fromLatin1(tipo)) : orb::Value()}});
    };
    // The line's type 2 equals CLASSQZ in the register, so the check passes. The next line reads
    // as 1 against the same 2, and that single mismatch turns the result.
    abertura("2");
    EXPECT_TRUE(geral().VerificaDazaru());
    abertura(nullptr); // no type reads as "1"
    EXPECT_FALSE(geral().VerificaDazaru());
}

TEST(QuantasLin, CountsTheLinesOfAFile)
{
    QTemporaryFile f;
    ASSERT_TRUE(f.open());
    // Two line breaks make three lines, as the last one counts without a break at its end. The
    // file is closed before the count so that its text is on disk.
    f.write("um\ndois\ntres");
    f.close();
    EXPECT_EQ(TudmGeral::QuantasLin(f.fileName()), 3);
    EXPECT_THROW(TudmGeral::QuantasLin(f.fileName() + QStringLiteral(".nao")), std::exception);
}

TEST_F(RotinasDiario, TheOlderStatusWriterMeasuresTheWrittenFile)
{
    auto m = modulo();
    TudmGeral &g = geral();
    // Status 2 opens an entry for the file. The later call with another status changes that entry
    // and adds none.
    m->ESCREVE_ESTATUS(QStringLiteral("Teste.xml"), QStringLiteral("2"));
    ASSERT_EQ(g.lstStatus.size(), 1);
    EXPECT_EQ(g.lstStatus[0].elemento, "Teste.xml");
    EXPECT_EQ(g.lstStatus[0].estado, 2);
    // No file written: nothing to send.
    m->ESCREVE_ESTATUS(QStringLiteral("Teste.xml"), QStringLiteral("1"));
    EXPECT_EQ(g.lstStatus[0].estado, 3);

    QFile f(arquivo("Teste.xml"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // 1536 + 5 bytes are 1541, and 1541 / 1024 = 1.505, shown as 1,50 Kb. The three line breaks
    // end three lines, so the final one does not start a fourth.
    f.write(QByteArray(1536, 'x') + "\nb\nc\n");
    f.close();
    m->ESCREVE_ESTATUS(QStringLiteral("Teste.xml"), QStringLiteral("2"));
    m->ESCREVE_ESTATUS(QStringLiteral("Teste.xml"), QStringLiteral("0"));
    // Index 1 is the entry opened by the second status 2. The first entry keeps its own result
    // although both have the same file name.
    const LinhaStatus &l = g.lstStatus[1];
    EXPECT_EQ(l.estado, 0);
    EXPECT_EQ(l.registros, "3");
    EXPECT_EQ(l.tamanho, "1,50 Kb");
    EXPECT_EQ(l.data, QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
}
