// The register consistency report: one finding of each kind on a fixture, in
// the report's order and wording, and the repair of carried commitments,
// which is written whole or not at all.

#include "RelatoriosFixture.h"

#include <QDate>

using orb::Value;
using namespace orb::validation::test;

namespace {

// Takes the amount as text, so that a figure such as "-1234.5" reaches Decimal as written and is
// not first rounded to a binary double by a literal here.
Value dec(const char *t) { return Value(orb::Decimal::fromString(QString::fromLatin1(t))); }

// Compared character for character, leading spaces and asterisks included. The first test expects
// it four times: around the heading of the negative balances, with the fichas listed after it, and
// around the whole withholding block.
const char *kUrgente = "  ********************    URGENTE ***************************";

// Builds the rows the register report reads. The helpers tie rows together by the numbers they are
// given, so a test has to pass the same pk and ficha number to ficha() and empenho() for the two
// to meet.
class RelatorioCadastro : public BaseRelatorio {
protected:
    // A budget ficha, its commitment and liquidation, as each step wants them.
    void ficha(int pk, int ficha, const char *extra, const char *satua, const char *balco = "1")
    {
        // A ficha has two identities here: pk, which a commitment holds in FK_DESDIS, and the
        // ficha number, which it holds in FICHA. ficha(2, 20, ...) is therefore matched by
        // empenho(..., 20, 2, ...). The satua text becomes the balance that the report tests for
        // being negative.
        linha(nuve(), "DESDIS",
              {{"PK_DESDIS", Value(pk)},
               {"DB", Value(1)},
               {"FICHA", Value(ficha)},
               {"EMPRESA", Value(1)},
               {"EXTRA", Value(extra)},
               {"SATUA", dec(satua)},
               {"BALCO", Value(balco)}});
    }
    void empenho(orb::db::Connection &c, int pk, int pkemp, int ficha, int fkDesdis, const char *nempg,
                 const char *tpem, QDate data, const char *vadem, Colunas mais = {})
    {
        // VAPAG and ANULA start at zero, so the amount still to pay equals VADEM unless the test
        // adds rows that say otherwise. The connection is a parameter because carregado() writes
        // the same kind of row into the previous year's database.
        Colunas cols = {
            {"PK_DESPES", Value(pk)},       {"DB", Value(1)},        {"PKEMP", Value(pkemp)}, {"FICHA", Value(ficha)},
            {"FK_DESDIS", Value(fkDesdis)}, {"NEMPG", Value(nempg)}, {"TPEM", Value(tpem)},   {"DATAE", Value(data)},
            {"VADEM", dec(vadem)},          {"VAPAG", dec("0")},     {"ANULA", dec("0")}};
        // The additions are appended, not merged by name, so a caller should pass just columns
        // that the list above lacks.
        cols.insert(cols.end(), mais.begin(), mais.end());
        linha(c, "DESPES", cols);
    }

    // A commitment carried from the previous year: there on the extra-budget
    // ficha extraAnt, here on fichaAtual, while the current ficha of that
    // extra-budget code is fichaNova.
    void carregado(int pkemp, int extraAnt, int fichaAtual, int fichaNova)
    {
        // With carregado(900, 77, 9100, 9200) the previous year gets extra-budget code 77, ficha
        // 9077 and commitment 900. The current year gets code 87, fichas 9100 and 9200, and
        // commitment 1900. The fixed offsets keep the keys of a second call, such as (901, 78,
        // 9101, 9201), apart from those of the first.
        orb::db::Connection &ant = anterior();
        linha(ant, "EXTRA", {{"DB", Value(1)}, {"EMPRESA", Value(1)}, {"EXTRA", Value(extraAnt)}});
        linha(ant, "DESDIS",
              {{"DB", Value(1)},
               {"FICHA", Value(extraAnt + 9000)},
               {"EMPRESA", Value(1)},
               {"EXTRA", Value("S")},
               {"BALCO", Value("21881")},
               {"FICHA_EXTRA", Value(extraAnt)}});
        // FK_DESDIS is 0 because last year's DESDIS row above is written without a PK_DESDIS. The
        // commitment and its ficha meet there through the number extraAnt + 9000.
        empenho(ant, pkemp, pkemp, extraAnt + 9000, 0, "5", "EX", QDate(ano.toInt() - 1, 6, 1), "200");
        // EXTRA_ANT is the bridge between the years. Old code 77 leads to the row whose EXTRA is
        // 87, and the ficha whose FICHA_EXTRA is 87 is the one the commitment belongs on.
        linha(
            nuve(), "EXTRA",
            {{"DB", Value(1)}, {"EMPRESA", Value(1)}, {"EXTRA", Value(extraAnt + 10)}, {"EXTRA_ANT", Value(extraAnt)}});
        // The ficha the commitment starts on is written without a FICHA_EXTRA, unlike fichaNova
        // below, so nothing on it points back to the extra-budget code.
        ficha(pkemp + 500, fichaAtual, "S", "0", "21881");
        linha(nuve(), "DESDIS",
              {{"DB", Value(1)},
               {"FICHA", Value(fichaNova)},
               {"EMPRESA", Value(1)},
               {"EXTRA", Value("S")},
               {"BALCO", Value("21881")},
               {"FICHA_EXTRA", Value(extraAnt + 10)}});
        // PKEMPE holds the previous year's PKEMP and ties the carried row to its origin: for 900,
        // the row has PK_DESPES 1000, PKEMP 1900 and PKEMPE 900. It keeps number 5 and the value
        // 200 of the original.
        empenho(nuve(), pkemp + 100, pkemp + 1000, fichaAtual, pkemp + 500, "5", "EX", QDate(ano.toInt(), 1, 2), "200",
                {{"PKEMPE", Value(pkemp)}});
    }
    int fichaDoEmpenho(int pkemp)
    {
        // Looks the row up by PKEMP, not by PK_DESPES, so the carried commitment of carregado(900,
        // ...) is asked for as 1900 and not as 1000.
        return valor(QStringLiteral("SELECT FICHA FROM DESPES WHERE PKEMP = %1").arg(pkemp)).toInt();
    }
    // The query has no WHERE, so it suits tests with a single CADCLI row. A test that must tell a
    // null marker from an empty one reads the raw value instead.
    QString marcador() { return valor(QStringLiteral("SELECT CORR_EXTRA FROM CADCLI")).toString(); }
};

// Sows one fault per section of the report, then compares the whole list, so a section that moves,
// a changed word or an extra finding fails the test. Commitment 15 serves several sections at
// once.
TEST_F(RelatorioCadastro, OneFindingOfEachKindInTheReportsOrderAndTheCarriedCommitmentMoved)
{
    renomeiaAno(QStringLiteral("2020"));
    // The last argument is the starting CORR_EXTRA marker. N leaves the repair of carried
    // commitments to be done, whereas with C, as the next test shows, it does not run.
    cliente("SP", "2020", "N");
    // Expected back as "-1.234,500": the balance line prints three decimals, while the commitment
    // lines print two.
    ficha(1, 12, "N", "-1234.5");
    // A positive balance keeps ficha 20 out of the first listing, so the commitments placed on it
    // below add nothing there.
    ficha(2, 20, "N", "500");
    // VADEM 100, liquidated 120, nothing paid: a negative unprocessed balance
    // and more liquidated than committed; its category is excluded.
    empenho(nuve(), 1, 1, 20, 2, "15", "OR", QDate(2020, 3, 10), "100",
            {{"CATEGORIA", Value("3")},
             {"GRUPO", Value("3")},
             {"MODALIDADE", Value("90")},
             {"ELEMENTO", Value("30")},
             {"DESDOBRO", Value("01")},
             {"CATEC", Value("3.3.90.30.01")}});
    // Gives commitment 15 its figures in the report: 100 - 0 = 100 to pay, 120 - 0 = 120 to pay
    // processed, and 100 - 120 = -20 unprocessed. The same 120 against 100 also puts it in the
    // listing of liquidations above the commitment.
    linha(nuve(), "DESLIQ",
          {{"PK_DESLIQ", Value(1)},
           {"DB", Value(1)},
           {"FK_DESPES", Value(1)},
           {"PKEMP", Value(1)},
           {"NUMSUB", Value(1)},
           {"DATAE", Value(QDate(2020, 3, 15))},
           {"VADEM", dec("120")}});
    // An instalment with a withholding that its liquidation does not carry.
    linha(nuve(), "DESSUB",
          {{"DB", Value(1)},
           {"FK_VIEWLIQ", Value(1)},
           {"PKEMP", Value(1)},
           {"NUMSUB", Value(1)},
           {"VAPAG", dec("0")},
           {"DESCO", dec("10.5")}});
    // The code and its five parts repeat those of commitment 15, and EXCLUIDO marks the category
    // as dropped. The other commitments carry no category, so they stay out of that listing.
    linha(nuve(), "TABCATEC",
          {{"DB", Value(1)},
           {"CATEC", Value("3.3.90.30.01")},
           {"EXCLUIDO", Value("S")},
           {"CATEGORIA", Value("3")},
           {"GRUPO", Value("3")},
           {"MODALIDADE", Value("90")},
           {"ELEMENTO", Value("30")},
           {"DESDOBRO", Value("01")}});
    // A budget commitment of the next year, and an extra-budget commitment on a budget ficha.
    empenho(nuve(), 2, 2, 20, 2, "16", "OR", QDate(2021, 1, 5), "1500");
    // Dated inside 2020, so that it shows up for its type alone. Ficha 20 has EXTRA N while the
    // commitment is EX; the carried commitment is EX as well but sits on a ficha with EXTRA S.
    empenho(nuve(), 3, 3, 20, 2, "17", "EX", QDate(2020, 5, 1), "50");
    // One day before the 2020 year begins, the nearest date that has to be reported.
    linha(nuve(), "RECEIT",
          {{"DB", Value(1)}, {"NLANC", Value(7)}, {"FICHA", Value(1)}, {"DTLAN", Value(QDate(2019, 12, 31))}});
    // COMP S marks the order as paid, and no commitment sown in this test refers to order 3.
    linha(nuve(), "ORDPAG",
          {{"DB", Value(1)},
           {"ORDPG", Value(3)},
           {"ORDPGSEQ", Value("3/2020")},
           {"EMPRESA", Value(1)},
           {"COMP", Value("S")}});
    // S here against N in the RECORC row for the same ficha 30 is the divergence to be listed.
    linha(nuve(), "RECDIS",
          {{"DB", Value(1)},
           {"FICHA", Value(30)},
           {"EMPRESA", Value(1)},
           {"CODRE", Value("1.1.1")},
           {"CONTR_VARIACAO", Value("S")}});
    linha(nuve(), "RECORC",
          {{"DB", Value(1)}, {"FICHA", Value(30)}, {"CODRE", Value("1.1.1")}, {"CONTR_VARIACAO", Value("N")}});
    linha(nuve(), "RECTAB", {{"DB", Value(1)}, {"CODRE", Value("1.1.1")}, {"NOMRE", Value("IPTU")}});
    // Adds no line to the expected list: a repair that succeeds is silent and shows in the rows
    // checked at the end.
    carregado(900, 77, 9100, 9200);

    auto v = cria();
    const QStringList lista = v->VERIFICACOES_COM_ERRO();
    // The empty strings are entries of the report in their own right and count in the comparison.
    // Several stand in a row after the listing of commitments dated outside the year.
    const QStringList esperado = {
        QString::fromUtf8(kUrgente),
        QStringLiteral("  As seguintes fichas de despesa estão com SALDOS DE DOTAÇÃO NEGATIVOS!!!"),
        QStringLiteral("  Providencie a correção da dotação através de decretos de suplementação ou com anulação de "
                       "empenhos!!!"),
        QStringLiteral("  Esse erro só ocorre em casos que o banco de dados esta com problemas estruturais e com "
                       "triggers de verificação de saldos desligadas ou com mal funcionamento!!!"),
        QStringLiteral("  O banco deve ser enviado ao suporte técnico ou Representação para correção e inspeção para "
                       "verificar possível correção do problema!!!"),
        QStringLiteral("  Após corrigir os saldos o script 8943 deve ser executado novamente até que o banco possa ser "
                       "enviado para correção !!!"),
        QString::fromUtf8(kUrgente),
        QStringLiteral("Ficha n.º 12 --- Entidade: 1 --SALDO DE DOTAÇÃO -1.234,500"),
        QStringLiteral("Inconsistência encontrada com o valor a pagar dos seguintes empenhos! Tire a situação do "
                       "empenho e verifique a possível solução!"),
        QStringLiteral("EMPENHO:15 A PAGAR:100,00 A PAGAR PROCESSADO:120,00 A PAGAR NÃO PROCESSADO: -20,00"),
        QStringLiteral("Inconsistência encontrada com o valor Liquidado maior que o empenhado dos seguintes empenhos! "
                       "Tire a situação do empenho e verifique a possível solução!"),
        QStringLiteral("ENTIDADE:1->   EMPENHO:000015/OR\r     EMPENHADO:100,00\r     LIQUIDADO:120,00\r\r"),
        QStringLiteral("Receita Numero 7 no dia 31/12/2019! Não podem haver receitas efetuadas fora do exercício! "
                       "Altere a data ou zere a receita!"),
        QString(),
        QStringLiteral("ERRO:EXISTEM EMPENHOS COM DATA FORA DO EXERCÍCIO!"),
        QStringLiteral("SOLUÇÃO: Altere a data dos empenhos abaixo para o data correta ou zere o valor do empenho!"),
        QStringLiteral("Empenho Numero 16-OR no valor de 1.500,00 !"),
        QString(),
        QString(),
        QString(),
        QString(),
        QStringLiteral("Os seguintes empenhos estão classificadas com fichas Orçamentárias e com o Tipo do Empenho "
                       "Extra-Orçamentário!!! "),
        QStringLiteral("Entre na tela de empenho e efetue a alteração ou reincorpore!!! "),
        QStringLiteral("Empenho n.º 17 - Entidade: 1"),
        QStringLiteral("As seguintes Ordens de Pagamento estão pagas e não constam os empenhos!!! "),
        QStringLiteral("Entre na Ordem de Pagamento (tecla F10) e efetue a correção!!! "),
        QStringLiteral("Ordem de Pagamento n.º 3/2020 - Entidade: 1"),
        QStringLiteral("As seguintes Fichas de Receita estão com o Controle de Variação divergente do Orçamento com o "
                       "Dazaru!!! "),
        QStringLiteral("Ficha n.º 30-1.1.1 --- Entidade: 1"),
        QStringLiteral("Os Empenhos abaixo estão com Categoria Econômica inválida para o AUDESP!!! "),
        QStringLiteral("Empenho n.º 15- Ficha: 20 --- Categoria: 3.3.90.30.01"),
        QString(),
        QString::fromUtf8(kUrgente),
        QStringLiteral("      As Liquidações e Parcelas listadas abaixo apresentam divergências nas retenções "),
        QStringLiteral("  a princípio informadas na liquidação e que NÃO foram transportadas para a Parcela. "),
        QStringLiteral("  Favor revisar as mesmas e fazer os ajustes na(s) Parcela(s) incluindo a(s) retenção(ões) "),
        QStringLiteral("  necessária(s). Essa divergência afeta a Ordem de Pagamento, Baixa Empenho e Borderô também."),
        QStringLiteral(
            "  - Entidade: 1 Liquidação OR 15/1 Parc. 1, valor descontos não encontrados na parcela R$ 10,50 "),
        QString::fromUtf8(kUrgente),
    };
    EXPECT_EQ(lista, esperado);
    // Repeats the comparison entry by entry to name the index that differs, as a failure of the
    // whole list is hard to read. Stopping at the shorter length keeps the indexes valid when the
    // sizes differ.
    for (qsizetype i = 0; i < std::min(lista.size(), esperado.size()); ++i)
        EXPECT_EQ(lista[i], esperado[i]) << i;
    // The carried commitment now sits on the ficha of its extra-budget code, and the client row says so.
    EXPECT_EQ(fichaDoEmpenho(1900), 9200);
    // C records that something was moved. A repair that ran and found nothing to move leaves V.
    EXPECT_EQ(marcador(), QStringLiteral("C"));
    // The report has to close the connections it opened, the previous year's included, before it
    // returns.
    EXPECT_FALSE(v->Conexao.isConnected());
    EXPECT_FALSE(v->ConexaoAnt.isConnected());
}

// The marker alone holds the repair back: carregado() plants a commitment that would be moved, and
// it must still sit on ficha 9100 afterwards.
TEST_F(RelatorioCadastro, CleanRegistersWithTheRepairDoneGiveNothingAndChangeNothing)
{
    cliente("QZ", "2025", "C");
    ficha(1, 20, "N", "500");
    // Committed for 100 and neither liquidated nor paid, which is an ordinary state and gives no
    // finding.
    empenho(nuve(), 1, 1, 20, 1, "15", "OR", QDate(2025, 3, 10), "100");
    carregado(900, 77, 9100, 9200);
    EXPECT_TRUE(cria()->VERIFICACOES_COM_ERRO().isEmpty());
    EXPECT_EQ(fichaDoEmpenho(1900), 9100);
    EXPECT_EQ(marcador(), QStringLiteral("C"));
}

// Covers the two ways of moving nothing, which must leave different markers: N when the previous
// year could not be looked at, so a later run tries again, and V when it was looked at and held
// nothing to move.
TEST_F(RelatorioCadastro, WithoutThePreviousYearsDatabaseTheRepairWaits)
{
    cliente("QZ", "2025", "N");
    EXPECT_TRUE(cria()->VERIFICACOES_COM_ERRO().isEmpty());
    EXPECT_EQ(marcador(), QStringLiteral("N"));
    // Reached, with nothing to move: the repair is done.
    anterior();
    EXPECT_TRUE(cria()->VERIFICACOES_COM_ERRO().isEmpty());
    EXPECT_EQ(marcador(), QStringLiteral("V"));
}

TEST_F(RelatorioCadastro, ARepairThatFailsHalfWayIsUndoneAndTriedAgainLater)
{
    // A null marker counts as a repair still to do, just as N does.
    cliente("QZ", "2025", nullptr);
    carregado(900, 77, 9100, 9200);
    // Two commitments are needed to show the undoing: the trigger accepts the update of 1900 and
    // refuses that of 1901, and neither may remain.
    carregado(901, 78, 9101, 9201);
    // The second move is refused by the database.
    nuve().executeScript(QStringLiteral("CREATE EXCEPTION E_RECUSA 'recusado';\n"
                                        "SET TERM ^ ;\n"
                                        "CREATE TRIGGER T_RECUSA FOR DESPES BEFORE UPDATE AS BEGIN\n"
                                        "  IF (NEW.PKEMP = 1901) THEN EXCEPTION E_RECUSA;\n"
                                        "END^\n"
                                        "SET TERM ; ^\n"));
    // The failure comes back as one line of the report and not as an exception. The funding-source
    // report differs here, as its failing repair throws.
    EXPECT_EQ(cria()->VERIFICACOES_COM_ERRO(),
              QStringList{QStringLiteral("*** ERRO ao efetuar a conferência dos empenhos extras ***")});
    EXPECT_EQ(fichaDoEmpenho(1900), 9100);
    EXPECT_EQ(fichaDoEmpenho(1901), 9101);
    // Read without marcador(), because the marker has to be null still and not merely empty. That
    // is what lets the next run try again.
    EXPECT_TRUE(valor(QStringLiteral("SELECT CORR_EXTRA FROM CADCLI")).isNull());

    nuve().execute(QStringLiteral("DROP TRIGGER T_RECUSA"));
    // A new report object on the same rows finishes the work once the trigger is gone, with no
    // trace of the failed attempt in its list.
    EXPECT_TRUE(cria()->VERIFICACOES_COM_ERRO().isEmpty());
    EXPECT_EQ(fichaDoEmpenho(1900), 9200);
    EXPECT_EQ(fichaDoEmpenho(1901), 9201);
    EXPECT_EQ(marcador(), QStringLiteral("C"));
}

// The same ficha number is written on both sides, RECDIS against RECORC and DESDIS against DESORC,
// with one part changed in each pair, so the report must name exactly that part.
TEST_F(RelatorioCadastro, RrFichasWhoseSourcesDifferFromTheBudgets)
{
    cliente("RR", "2025", "C");
    // Just FONRO and VINCODIGO are parameters. The other parts are the same in both tables, so
    // they cannot show up as differences.
    const auto com = [&](const char *tabela, int ficha, const char *fonro, const char *vincodigo) {
        linha(nuve(), tabela,
              {{"DB", Value(1)},
               {"FICHA", Value(ficha)},
               {"FONINDUSO", Value("1")},
               {"FONCODIGO", Value("01")},
               {"FONGRUPO", Value("15")},
               {"FONRO", Value(fonro)},
               {"VINGRUPO", Value("100")},
               {"VINCODIGO", Value(vincodigo)}});
    };
    com("RECDIS", 7, "1", "000");
    com("RECORC", 7, "1", "001");
    com("DESDIS", 8, "1", "000");
    com("DESORC", 8, "2", "000");
    // The expense block comes first and a blank entry parts it from the revenue block, although
    // the rows above were sown revenue first.
    const QStringList esperado = {
        QStringLiteral("As seguintes Fichas da Despesa estão com informações divergentes no módulo dazaru e no módulo "
                       "orçamento:"),
        QStringLiteral("Ficha 8: \"Detalhamento\" da Fonte de Recurso (FONRO)."),
        QString(),
        QStringLiteral("As seguintes Fichas da Receita estão com informações divergentes no módulo dazaru e no módulo "
                       "orçamento:"),
        QStringLiteral("Ficha 7: \"Código\" do Código de Aplicação."),
    };
    auto v = cria();
    // The same object is run again below with just Mexer changed, so the year gate must follow
    // that field at the time of the call.
    EXPECT_EQ(v->VERIFICACOES_COM_ERRO(), esperado);
    // Elsewhere, and in RR up to 2017, the comparison does not run.
    v->Mexer = QStringLiteral("2017");
    EXPECT_TRUE(v->VERIFICACOES_COM_ERRO().isEmpty());
}

} // namespace

namespace {

// Three clients, each with entity 1 (incorporated in none) and entity 2
// (incorporated in client 1 alone), and in each client an instalment of
// each entity whose liquidation's withholding the instalment lacks.
class RetencoesDosClientes : public RelatorioCadastro {
protected:
    void SetUp() override
    {
        // The base SetUp comes first because it prepares the database that the rows below are
        // written to.
        RelatorioCadastro::SetUp();
        for (int db : {1, 2, 3}) {
            linha(nuve(), "CADCLI",
                  {{"DB", Value(db)},
                   {"EST", Value("QZ")},
                   {"MEXER", Value("2025")},
                   {"CGC", Value("11.111.111/0001-11")},
                   {"PCASP", Value("S")},
                   {"CORR_EXTRA", Value("C")}},
                  false);
            for (int empresa : {1, 2}) {
                linha(nuve(), "TABEMPRESA",
                      {{"DB", Value(db)},
                       {"EMPRESA", Value(empresa)},
                       {"INCORPORADO", Value(db == 1 && empresa == 2 ? "S" : "N")}});
                // One number serves as every key of the group: client 2, entity 2 gives 2 * 100 +
                // 2 * 10 = 220. No two groups share it, and as it is also NEMPG, a report line
                // shows which client's row it came from.
                const int pk = db * 100 + empresa * 10;
                linha(nuve(), "DESDIS",
                      {{"PK_DESDIS", Value(pk)},
                       {"DB", Value(db)},
                       {"FICHA", Value(pk)},
                       {"EMPRESA", Value(empresa)},
                       {"EXTRA", Value("N")},
                       {"SATUA", dec("1000")}});
                linha(nuve(), "DESPES",
                      {{"PK_DESPES", Value(pk)},
                       {"DB", Value(db)},
                       {"PKEMP", Value(pk)},
                       {"FICHA", Value(pk)},
                       {"FK_DESDIS", Value(pk)},
                       {"NEMPG", Value(QString::number(pk))},
                       {"TPEM", Value("OR")},
                       {"DATAE", Value(QDate(2025, 3, 10))},
                       {"VADEM", dec("100")},
                       {"VAPAG", dec("0")},
                       {"ANULA", dec("0")}});
                // Liquidated for the full 100, so the commitment has no unprocessed balance and is
                // not liquidated beyond its value.
                linha(nuve(), "DESLIQ",
                      {{"PK_DESLIQ", Value(pk)},
                       {"DB", Value(db)},
                       {"FK_DESPES", Value(pk)},
                       {"PKEMP", Value(pk)},
                       {"NUMSUB", Value(1)},
                       {"DATAE", Value(QDate(2025, 3, 15))},
                       {"VADEM", dec("100")}});
                // FK_VIEWLIQ takes the liquidation's key, and the 10.5 in DESCO has no counterpart
                // in the DESLIQ row above. That is what yields "R$ 10,50".
                linha(nuve(), "DESSUB",
                      {{"DB", Value(db)},
                       {"FK_VIEWLIQ", Value(pk)},
                       {"PKEMP", Value(pk)},
                       {"NUMSUB", Value(1)},
                       {"VAPAG", dec("0")},
                       {"DESCO", dec("10.5")}});
            }
        }
    }
    QStringList semRetencao(int db)
    {
        // The last constructor argument picks the client whose rows are read. Keeping just the
        // withholding lines leaves the block's headings, and findings of other kinds, out of the
        // comparison.
        auto v = std::make_unique<TVerificacoesCadastro>(nullptr, QStringLiteral("1"), m_nuve->path(), m_pcasp->path(),
                                                         false, db);
        QStringList linhas;
        for (const QString &l : v->VERIFICACOES_COM_ERRO())
            if (l.contains(QStringLiteral("valor descontos não encontrados")))
                linhas << l;
        return linhas;
    }
};

} // namespace

TEST_F(RetencoesDosClientes, EachClientListsItsOwnInstalmentsOnceLeavingOutItsIncorporatedEntities)
{
    // Hides the fixture's linha() inside this test: here the name builds an expected report line
    // and writes no row.
    const auto linha = [](int entidade, int pk) {
        return QStringLiteral("  - Entidade: %1 Liquidação OR %2/1 Parc. 1, valor descontos não encontrados na parcela "
                              "R$ 10,50 ")
            .arg(entidade)
            .arg(pk);
    };
    // Entity 2 of client 1, number 120, is incorporated and left out. Clients 2 and 3 also have an
    // entity 2, but not incorporated, so theirs must stay. Exact lists also catch a row repeated
    // by a join on the entity number without the client.
    EXPECT_EQ(semRetencao(1), QStringList{linha(1, 110)});
    EXPECT_EQ(semRetencao(2), (QStringList{linha(1, 210), linha(2, 220)}));
    EXPECT_EQ(semRetencao(3), (QStringList{linha(1, 310), linha(2, 320)}));
}
