/*
 * Exercises the PCASP data adapter and the PCASP data module against live test databases: the
 * client's database reached through nuve() and the chart-of-accounts database reached through
 * pcasp(). A case first writes the rows it needs over those connections, then builds the object
 * under test, then compares its answers, its messages and the open or closed state of its own
 * chart connection. Both databases and the adapter's default connections outlive a single case, so
 * the TearDown methods put back what later cases count on. In the module cases, the client row and
 * parameters must be written before cadastro builds the module.
 */
#include "PCASPFixture.h"

#include "pcasp/UnitDMPCASP.h"
#include "platform/db/FbError.h"

namespace {

using namespace orb::pcasp;
using orb::pcasp::test::PCASPBases;

// ---- The data access

class Adaptador : public PCASPBases {
protected:
    // The default connections are static and would leak into the next case.
    // WithoutConnectionsUsesTheCentralOnesAtEachCall needs them null at its start to get its null
    // packet.
    void TearDown() override { TPCASPDataNUVE::SetConexoesPadrao(nullptr, nullptr); }
};

// Unpacks the packet and returns the first column of the first row as text. An empty set gives
// "<vazio>", so it cannot be mistaken for a row that holds an empty string.
QString primeiro(const orb::ds::DataPacket &p)
{
    auto cds = CarregaPacote(p);
    return cds->isEmpty() ? QStringLiteral("<vazio>") : cds->field(0).asString();
}

TEST_F(Adaptador, WithoutConnectionsUsesTheCentralOnesAtEachCall)
{
    // Built before any defaults exist and reused after they are set: the same object goes from a
    // null packet to real data, which shows that the defaults are looked up at each call and not
    // kept from construction.
    TPCASPDataNUVE semConexoes;
    EXPECT_EQ(semConexoes.RetornaDados(QStringLiteral("select mexer from cadcli")), nullptr);
    TPCASPDataNUVE::SetConexoesPadrao(&nuve(), &pcasp());
    EXPECT_EQ(primeiro(semConexoes.RetornaDados(QStringLiteral("select mexer from cadcli"))), u"2025");
    // The second default connection serves RetornaDadosPCASP: 2700 is the chart database's
    // version, while the query before it read the client's database.
    EXPECT_EQ(primeiro(semConexoes.RetornaDadosPCASP(QStringLiteral("select nroversao from versao"))), u"2700");
}

TEST_F(Adaptador, OwnConnectionsWinAndAClosedOneIsOpened)
{
    orb::test::TestDatabase outroAno(QStringLiteral("nuve"));
    // The year 2030 differs from the 2025 in the central database, so the value read tells which
    // connection was used.
    outroAno.conn().execute(QStringLiteral("INSERT INTO CADCLI (MEXER) VALUES ('2030')"));
    // Built from the parameters alone and not opened, so the adapter has to open it when it is
    // first needed.
    orb::db::Connection chart(pcaspDb().params());
    TPCASPDataNUVE::SetConexoesPadrao(&nuve(), &pcasp());
    TPCASPDataNUVE proprio(&outroAno.conn(), &chart);
    EXPECT_EQ(primeiro(proprio.RetornaDados(QStringLiteral("select mexer from cadcli"))), u"2030");
    // A read of the client's database must leave the chart connection alone; only the
    // RetornaDadosPCASP call that follows opens it.
    EXPECT_FALSE(chart.isConnected());
    EXPECT_EQ(primeiro(proprio.RetornaDadosPCASP(QStringLiteral("select nroversao from versao"))), u"2700");
    EXPECT_TRUE(chart.isConnected());
}

TEST_F(Adaptador, NoRowKeepsTheColumnsAndErrorsReachTheCaller)
{
    TPCASPDataNUVE a(&nuve(), &pcasp());
    // No state is called 'ZZ' in the table, so the query runs but returns no row.
    const orb::ds::DataPacket p =
        a.RetornaDadosPCASP(QStringLiteral("select uf, exerc_inicial from ESTADOS_PCASP where uf = :UF"),
                            {{QStringLiteral("UF"), QStringLiteral("ZZ")}});
    auto cds = CarregaPacote(p);
    ASSERT_TRUE(cds->active());
    EXPECT_EQ(cds->fieldCount(), 2);
    // The query spells the column in lower case; the database folds unquoted names to upper case,
    // and the packet carries that form.
    EXPECT_EQ(cds->field(1).fieldName(), u"EXERC_INICIAL");
    EXPECT_EQ(cds->recordCount(), 0);
    // Reading a field of an empty but open set gives an empty string and does not throw.
    EXPECT_EQ(cds->field(0).asString(), QString());
    // A failing statement surfaces as an exception, which keeps it distinct from the null packet
    // returned when there is no connection.
    EXPECT_THROW(a.RetornaDados(QStringLiteral("select x from nao_existe")), orb::db::FbError);
}

TEST_F(Adaptador, PacketHoldsTheRowsWithTheirTypes)
{
    pcasp().execute(QStringLiteral(
        "INSERT INTO GRUPO (GRUPO, EVENTO, CONTA, D_C, ANO, UF) VALUES (5, 'E', '2111', 'D', '2024', 'QZ')"));
    // The query below has no WHERE clause, so the expected count of 1 relies on GRUPO holding
    // nothing but the row just inserted.
    TPCASPDataNUVE a(&nuve(), &pcasp());
    auto cds = CarregaPacote(
        a.RetornaDadosPCASP(QStringLiteral("select grupo, conta, cast(1.25 as numeric(9,2)) v from grupo")));
    ASSERT_EQ(cds->recordCount(), 1);
    EXPECT_EQ(cds->fieldByName(QStringLiteral("GRUPO")).asInteger(), 5);
    EXPECT_EQ(cds->fieldByName(QStringLiteral("CONTA")).asString(), u"2111");
    // The NUMERIC(9,2) value is compared as a decimal, so its fraction has to survive the packet.
    EXPECT_EQ(cds->fieldByName(QStringLiteral("V")).asDecimal(), orb::Decimal::fromString(QStringLiteral("1.25")));
}

// ---- The chart-of-accounts module

class ModuloPCASP : public PCASPBases {
protected:
    // Rewrites the client row and rebuilds everything that depends on it. The UPDATE comes first
    // because TCadCli and the module are created from the stored row; a case calls this again for
    // every new state, year or flag. It does not clear mensagens, so messages pile up across
    // calls.
    void cadastro(const char *uf, const char *ano, const char *pcaspAtivo = "N")
    {
        nuve().execute(QStringLiteral("UPDATE CADCLI SET EST = :E, MEXER = :A, PCASP = :P"),
                       {{QStringLiteral("E"), uf}, {QStringLiteral("A"), ano}, {QStringLiteral("P"), pcaspAtivo}});
        cadcli = std::make_unique<TCadCli>(&nuve(), -1);
        dm = std::make_unique<TdmPCASP>(&nuve(), &chart, cadcli.get());
        // Each message is kept as "type:text", for example "2:Não foi possível...", so one string
        // comparison checks both the kind and the wording.
        dm->Mensagem = [this](const QString &t, int tipo) { mensagens << QString::number(tipo) + u':' + t; };
        // The rules object must be for the same state and year as the client row written above.
        dm->PCASP_OBJ = regras(QLatin1String(uf), QLatin1String(ano));
    }
    // Empties the table before inserting, so exactly one HABIL_FONRO row exists whatever the
    // previous call stored.
    static void parametro(const char *valor)
    {
        nuve().execute(QStringLiteral("DELETE FROM CONFIG_NUVE"));
        nuve().execute(QStringLiteral("INSERT INTO CONFIG_NUVE (PK_CONFIG_NUVE, MODULO, PARAMETRO, VALOR) "
                                      "VALUES (-1, 'DAZARU', 'HABIL_FONRO', :V)"),
                       {{QStringLiteral("V"), valor}});
    }
    // Restores the version numbers and removes the rows that cases put in the shared databases. A
    // chart version left at 2622, for instance, would break the adapter cases that expect 2700.
    void TearDown() override
    {
        nuve().execute(QStringLiteral("DELETE FROM CONFIG_NUVE"));
        nuve().execute(QStringLiteral("UPDATE VERSAO SET NROSCRIPT = 19000"));
        pcasp().execute(QStringLiteral("UPDATE VERSAO SET NROVERSAO = 2700"));
        pcasp().execute(QStringLiteral("DELETE FROM TABRECEITA"));
        pcasp().execute(QStringLiteral("DELETE FROM TABCATEC"));
    }

    // A second connection to the database that pcasp() writes to, closed at first, so that
    // isConnected() reveals what the module did with it. Members are destroyed in reverse order,
    // so dm goes before the cadcli and chart it was given pointers to.
    orb::db::Connection chart{pcaspDb().params()};
    std::unique_ptr<TCadCli> cadcli;
    std::unique_ptr<TdmPCASP> dm;
    QStringList mensagens;
};

// Walks through the combinations that decide the answer: in some states and years the parameter
// decides, in others the answer is true even with the parameter at 'N'.
TEST_F(ModuloPCASP, FundingSourceDetailingByStateYearAndParameter)
{
    cadastro("QZ", "2019");
    EXPECT_FALSE(dm->Usa_Fonro());
    parametro("S");
    cadastro("QZ", "2019");
    EXPECT_TRUE(dm->Usa_Fonro());
    parametro("N");
    // Same state one year later: 2019 needed the parameter at 'S', 2020 is true with 'N'.
    cadastro("QZ", "2020");
    EXPECT_TRUE(dm->Usa_Fonro());
    // SP still follows the parameter in 2025: false with 'N', true with 'S'.
    cadastro("SP", "2025");
    EXPECT_FALSE(dm->Usa_Fonro());
    parametro("S");
    cadastro("SP", "2025");
    EXPECT_TRUE(dm->Usa_Fonro());
    parametro("N");
    cadastro("MT", "2019", "S");
    EXPECT_TRUE(dm->Usa_Fonro());
    // The parameter stays at 'N' for both AL years, so the change from false in 2021 to true in
    // 2022 comes from the year alone.
    cadastro("AL", "2021");
    EXPECT_FALSE(dm->Usa_Fonro());
    cadastro("AL", "2022");
    EXPECT_TRUE(dm->Usa_Fonro());
}

TEST_F(ModuloPCASP, VersionCheckOfBothDatabases)
{
    // One below the minimum script of 18618, so the check must fail. The boolean argument decides
    // whether that failure is reported: false leaves mensagens empty, true adds one message.
    nuve().execute(QStringLiteral("UPDATE VERSAO SET NROSCRIPT = 18617"));
    cadastro("QZ", "2025", "S");
    EXPECT_FALSE(dm->DUREDE_OK_PCASP(false));
    EXPECT_TRUE(mensagens.isEmpty());
    EXPECT_FALSE(dm->DUREDE_OK_PCASP(true));
    ASSERT_EQ(mensagens.size(), 1);
    EXPECT_EQ(mensagens[0],
              u"0:Para utilizar essa versão do dazaru será necessário ATUALIZAR O DUREDE no mínimo para o "
              u"script 18618 !\rO script atual do seu banco de dados é 18617.\rO módulo será finalizado.");

    // Both versions sit exactly on their minimum, 18618 and 2623, and pass, so the limits are
    // inclusive.
    nuve().execute(QStringLiteral("UPDATE VERSAO SET NROSCRIPT = 18618"));
    pcasp().execute(QStringLiteral("UPDATE VERSAO SET NROVERSAO = 2623"));
    mensagens.clear();
    EXPECT_TRUE(dm->DUREDE_OK_PCASP(true));
    EXPECT_TRUE(mensagens.isEmpty());
    // The check had to read the chart's version, yet it leaves the connection closed afterwards.
    EXPECT_FALSE(chart.isConnected());

    // One below the chart's minimum of 2623. The client's database still passes, so the message is
    // about the chart and shows the number as the last part of 8.21.0.2622.
    pcasp().execute(QStringLiteral("UPDATE VERSAO SET NROVERSAO = 2622"));
    EXPECT_FALSE(dm->DUREDE_OK_PCASP(true));
    ASSERT_EQ(mensagens.size(), 1);
    EXPECT_TRUE(
        mensagens[0].startsWith(u"0:Para utilizar esse módulo! É necessário ATUALIZAR OS \"Eventos Contábeis\""));
    EXPECT_TRUE(mensagens[0].contains(u"A versão atual é 8.21.0.2622."));

    // Without the chart the chart's version is not asked.
    cadastro("QZ", "2025", "N");
    // The chart still holds 2622, which failed just above; the result is true only because the
    // client's PCASP flag is now 'N'.
    EXPECT_TRUE(dm->DUREDE_OK_PCASP(true));
}

TEST_F(ModuloPCASP, VersionCheckWithAnUnreachableChartDatabase)
{
    cadastro("QZ", "2025", "S");
    orb::db::ConnectParams p = chart.params();
    p.database = pcaspDb().dir() + QStringLiteral("/NAO_EXISTE.FDB");
    // The module was given a pointer to this connection, so new parameters set after cadastro
    // still reach it, and opening a file that does not exist fails.
    chart.setParams(p);
    // Even with false, one message of type 2 appears: the argument silences an outdated version,
    // not a failed connection.
    EXPECT_FALSE(dm->DUREDE_OK_PCASP(false));
    ASSERT_EQ(mensagens.size(), 1);
    EXPECT_TRUE(mensagens[0].startsWith(u"2:Para utilizar a versão desse módulo!"));
    EXPECT_FALSE(chart.isConnected());
}

// Checks how the dotted classification becomes the CATEC key. For SP, "3.3.90.30.01" loses its
// dots to give 33903001 and is found as 3390300100; for RS all twelve digits of
// "3.3.90.30.01.02.03" count. The second argument picks the column: ED is EMPENHO_DEBITO, EC is
// EMPENHO_CREDITO and DD is CONTA_VARIACAO.
TEST_F(ModuloPCASP, ExpenseFilterKeyByState)
{
    pcasp().execute(
        QStringLiteral("INSERT INTO TABCATEC (CATEC, UF, ANO, EMPENHO_DEBITO, EMPENHO_CREDITO, CONTA_VARIACAO) "
                       "VALUES ('3390300100', 'SP', '2025', 'D-SP', 'C-SP', 'V-SP')"));
    pcasp().execute(QStringLiteral(
        "INSERT INTO TABCATEC (CATEC, UF, ANO, EMPENHO_DEBITO) VALUES ('339030010203', 'RS', '2025', 'D-RS')"));
    cadastro("SP", "2025");
    EXPECT_EQ(
        dm->RETORNA_FILTRO_PCASP(QStringLiteral("D"), QStringLiteral("ED"), QStringLiteral("3.3.90.30.01"), QString()),
        u"D-SP");
    // The trailing 99 does not matter for SP: the row found is still 3390300100.
    EXPECT_EQ(dm->RETORNA_FILTRO_PCASP(QStringLiteral("D"), QStringLiteral("EC"), QStringLiteral("3.3.90.30.01.99"),
                                       QString()),
              u"C-SP");
    EXPECT_EQ(
        dm->RETORNA_FILTRO_PCASP(QStringLiteral("D"), QStringLiteral("DD"), QStringLiteral("3.3.90.30.01"), QString()),
        u"V-SP");
    // An empty classification, and one containing an apostrophe, both give an empty filter without
    // any message, as the last check of the case confirms.
    EXPECT_TRUE(dm->RETORNA_FILTRO_PCASP(QStringLiteral("D"), QStringLiteral("ED"), QString(), QString()).isEmpty());
    EXPECT_TRUE(
        dm->RETORNA_FILTRO_PCASP(QStringLiteral("D"), QStringLiteral("ED"), QStringLiteral("3.3.90.'30"), QString())
            .isEmpty());
    EXPECT_FALSE(chart.isConnected());
    cadastro("RS", "2025");
    EXPECT_EQ(dm->RETORNA_FILTRO_PCASP(QStringLiteral("D"), QStringLiteral("ED"), QStringLiteral("3.3.90.30.01.02.03"),
                                       QString()),
              u"D-RS");
    EXPECT_TRUE(mensagens.isEmpty());
}

TEST_F(ModuloPCASP, RevenueFilterAndTheDeductionException)
{
    for (const char *ano : {"2022", "2023"})
        pcasp().execute(QStringLiteral("INSERT INTO TABRECEITA (CODRE, UF, ANO, FILTRO_VARIACAO, CONTA_COMPETEN) "
                                       "VALUES ('1321041111', 'SP', :A, ' /*CONTA*/ = ''4'' ', '45%')"),
                        {{QStringLiteral("A"), ano}});
    cadastro("SP", "2022"); // 9 levels, new chart: 10 digits
    EXPECT_EQ(dm->RETORNA_FILTRO_PCASP(QStringLiteral("R"), QStringLiteral("V"), QStringLiteral("1321.04.1.1.1.1"),
                                       QStringLiteral("9910")),
              u" /*CONTA*/ = '4' ");
    EXPECT_EQ(dm->RETORNA_FILTRO_PCASP(QStringLiteral("R"), QStringLiteral("C"), QStringLiteral("1321.04.1.1.1.1"),
                                       QString()),
              u"/*CONTA*/ LIKE '45%'");
    cadastro("SP", "2023");
    // In 2023 the fourth argument can override the stored filter: 99100 yields the fixed 46511
    // condition, while 1 falls back to the row's own text.
    EXPECT_EQ(dm->RETORNA_FILTRO_PCASP(QStringLiteral("R"), QStringLiteral("V"), QStringLiteral("1321.04.1.1.1.1"),
                                       QStringLiteral("99100")),
              u" /*CONTA*/ LIKE '46511%' ");
    EXPECT_EQ(dm->RETORNA_FILTRO_PCASP(QStringLiteral("R"), QStringLiteral("V"), QStringLiteral("1321.04.1.1.1.1"),
                                       QStringLiteral("1")),
              u" /*CONTA*/ = '4' ");
}

TEST_F(ModuloPCASP, FilterWithAnUnreachableChartDatabaseIsEmptyAfterItsMessage)
{
    cadastro("SP", "2025");
    orb::db::ConnectParams p = chart.params();
    p.database = pcaspDb().dir() + QStringLiteral("/NAO_EXISTE.FDB");
    chart.setParams(p);
    EXPECT_TRUE(
        dm->RETORNA_FILTRO_PCASP(QStringLiteral("D"), QStringLiteral("ED"), QStringLiteral("3.3.90.30.01"), QString())
            .isEmpty());
    // The whole list is compared, so exactly one message is allowed. It is what separates this
    // empty filter from the silent one given for an empty classification.
    EXPECT_EQ(mensagens, QStringList{QStringLiteral("2:Não foi possível retornar o filtro do PCASP.")});
}

TEST_F(ModuloPCASP, DetailedLevelOnlyForMT)
{
    nuve().execute(QStringLiteral("UPDATE CADCLI SET ORBMT_NIVELDETALHA = 'M'"));
    // The three rows cover the ways to qualify: 1 has an amount in DOTAC, 2 has zero but a CREDITO
    // of 'OR', and 3 has neither. No row exists for 4, which must also answer false.
    nuve().execute(QStringLiteral("INSERT INTO DESDIS (PK_DESDIS, FICHA, DOTAC) VALUES (-1, 1, 100)"));
    nuve().execute(QStringLiteral("INSERT INTO DESDIS (PK_DESDIS, FICHA, DOTAC, CREDITO) VALUES (-1, 2, 0, 'OR')"));
    nuve().execute(QStringLiteral("INSERT INTO DESDIS (PK_DESDIS, FICHA) VALUES (-1, 3)"));
    cadastro("MT", "2025");
    EXPECT_TRUE(dm->AtivaNivelDetalha(QStringLiteral("1")));
    EXPECT_TRUE(dm->AtivaNivelDetalha(QStringLiteral("2")));
    EXPECT_FALSE(dm->AtivaNivelDetalha(QStringLiteral("3")));
    EXPECT_FALSE(dm->AtivaNivelDetalha(QStringLiteral("4")));
    // cadastro does not touch ORBMT_NIVELDETALHA, so it is still 'M' here and the false for item 1
    // comes from the change of state.
    cadastro("QZ", "2025");
    EXPECT_FALSE(dm->AtivaNivelDetalha(QStringLiteral("1")));
    EXPECT_EQ(dm->QrValidaCatecSQL(),
              u"select catec, nome, TIPO_CAT from tabcatec where valido = 'S' and coalesce(excluido, 'N') <> 'S' ");
    EXPECT_EQ(dm->SQLCDSCONPLA_ORBSQL(), u"SELECT * FROM CONPLA_ORB ");
}

// The expense rules and the national classifications are the chart
// database's, shared by every client: read for client 1 of two, they come
// from there, whose tables carry no client, and never from the year's
// classification table of the same name, which is each client's.
TEST_F(ModuloPCASP, TheChartsClassificationReadsForAClientComeFromTheChartDatabase)
{
    // Puts the connection and the database's own context back on client -1. It is a destructor
    // because a failed ASSERT returns from the function at once, and later cases would otherwise
    // run as client 1.
    struct Restaura {
        ~Restaura()
        {
            nuve().setClient(-1);
            nuve().execute(QStringLiteral("EXECUTE PROCEDURE SET_CONTEXTO('_DB', '-1')"));
        }
    } restaura;
    nuve().execute(QStringLiteral("DELETE FROM CADCLI"));
    cliente(1, QStringLiteral("N"), QStringLiteral("01.000.000/0001-00"));
    cliente(2, QStringLiteral("N"), QStringLiteral("02.000.000/0001-00"));
    nuve().execute(QStringLiteral("UPDATE CADCLI SET EST = 'SP'"));
    const QString variante = QStringLiteral("33903001") + SubdesdobroPadrao(UfSP);
    // The same filter is stored under both forms of the key, so the case does not hinge on which
    // one a reader builds. If the two were equal, MATCHING would turn the second write into an
    // update instead of a duplicate.
    for (const QString &catec : {variante, QStringLiteral("3390300100")})
        pcasp().execute(QStringLiteral("UPDATE OR INSERT INTO TABCATEC (CATEC, UF, ANO, EMPENHO_DEBITO) VALUES (:C, "
                                       "'SP', '2025', '/*CONTA*/ LIKE ''3%''') MATCHING (CATEC, UF, ANO)"),
                        {{QStringLiteral("C"), catec}});
    // The row under UF 'ZZ' is the one expected back as a national classification; the SP rows
    // must not be counted with it.
    pcasp().execute(QStringLiteral("INSERT INTO TABCATEC (CATEC, UF, ANO, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, "
                                   "DESDOBRO, TIPO, DESCRICAO) VALUES ('3390390100', 'ZZ', '2025', '3', '3', '90', "
                                   "'39', '01', 'A', 'Serviços')"));
    // A decoy owned by client 2 in the table of the same name: if its contents showed up in client
    // 1's answers, the wrong database or client would have been read.
    nuve().execute(QStringLiteral("INSERT INTO TABCATEC (PK_TABCATEC, DB, CATEC, NOME, VALIDO) VALUES (1, 2, "
                                  "'3.3.90.30.01', 'DO CLIENTE 2', 'S')"));

    // Built by hand because cadastro works with client -1, whereas the reads below must run as
    // client 1.
    cadcli = std::make_unique<TCadCli>(&nuve(), 1);
    ASSERT_EQ(nuve().client(), 1);
    dm = std::make_unique<TdmPCASP>(&nuve(), &chart, cadcli.get());
    dm->Mensagem = [this](const QString &t, int tipo) { mensagens << QString::number(tipo) + u':' + t; };
    auto r = regras(QStringLiteral("SP"), QStringLiteral("2025"), 1);
    dm->PCASP_OBJ = r;

    EXPECT_EQ(
        dm->RETORNA_FILTRO_PCASP(QStringLiteral("D"), QStringLiteral("ED"), QStringLiteral("3.3.90.30.01"), QString()),
        QStringLiteral("/*CONTA*/ LIKE '3%'"));
    EXPECT_EQ(r->RetornaDazaruDespesa(QStringLiteral("3.3.90.30.01"))->GetFiltroDebito(),
              QStringLiteral("BALCO LIKE '3%'"));
    EXPECT_TRUE(r->ExisteClassificacao(QStringLiteral("3.3.90.39.01"), true));
    // This code exists for SP in the chart and for client 2 in the year's table, and neither may
    // make it count here.
    EXPECT_FALSE(r->ExisteClassificacao(QStringLiteral("3.3.90.30.01"), false));
    const auto nacionais = CarregaPacote(r->RetornaClassificacoesNacionais());
    ASSERT_EQ(nacionais->recordCount(), 1);
    EXPECT_EQ(nacionais->fieldByName(QStringLiteral("DESCRICAO")).asString(), QStringLiteral("Serviços"));
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.join(u'\n').toStdString();
    // No table of the chart database has a client column; the year's
    // classification table has one.
    EXPECT_TRUE(pcasp().clientTables().isEmpty());
    EXPECT_TRUE(nuve().clientTables().contains(QStringLiteral("TABCATEC")));
    nuve().execute(QStringLiteral("DELETE FROM TABCATEC /* todos os clientes: a linha do caso */"));
}

TEST_F(ModuloPCASP, TheTwoDatasetTriplesOpenWithTheClientFilter)
{
    // Both tables are emptied first because the counts below are exact.
    nuve().execute(QStringLiteral("DELETE FROM TABCATEC"));
    nuve().execute(QStringLiteral("DELETE FROM CONPLA_ORB"));
    // Of the three classifications only this one passes: its null EXCLUIDO is read as 'N' by the
    // coalesce, while the second is marked excluded and the third has VALIDO 'N'.
    nuve().execute(QStringLiteral("INSERT INTO TABCATEC (PK_TABCATEC, CATEC, NOME, TIPO_CAT, VALIDO, EXCLUIDO) VALUES "
                                  "(1, '3.3.90.30', 'Material', 'A', 'S', NULL)"));
    nuve().execute(QStringLiteral("INSERT INTO TABCATEC (PK_TABCATEC, CATEC, NOME, TIPO_CAT, VALIDO, EXCLUIDO) VALUES "
                                  "(2, '3.3.90.39', 'Serviços', 'A', 'S', 'S')"));
    nuve().execute(QStringLiteral("INSERT INTO TABCATEC (PK_TABCATEC, CATEC, NOME, TIPO_CAT, VALIDO) VALUES (3, "
                                  "'3.3.90.36', 'Pessoa física', 'A', 'N')"));
    // Sixty accounts, 111110101 to 111110160, are more than one fetch of 50, so a record count of
    // 50 proves that only the first batch was loaded.
    for (int i = 1; i <= 60; ++i)
        nuve().execute(QStringLiteral("INSERT INTO CONPLA_ORB (PK_CONPLA_ORB, BALCO, TITCO) VALUES (:P, :B, 'Conta')"),
                       {{QStringLiteral("P"), i},
                        {QStringLiteral("B"), QStringLiteral("1111101%1").arg(i, 2, 10, QLatin1Char('0'))}});
    cadastro("QZ", "2025");

    dm->CdsValidaCatec.open();
    EXPECT_EQ(dm->CdsValidaCatec.recordCount(), 1);
    EXPECT_EQ(dm->CdsValidaCatec.fieldByName(QStringLiteral("NOME")).asString(), u"Material");
    EXPECT_TRUE(dm->CdsValidaCatec.fieldByName(QStringLiteral("NOME")).required());
    EXPECT_EQ(dm->QrValidaCatec.sql().toStdString(), dm->QrValidaCatecSQL().toStdString());

    dm->CDSCONPLA_ORB.open();
    EXPECT_EQ(dm->CDSCONPLA_ORB.recordCount(), 50); // fetched 50 at a time
    EXPECT_TRUE(dm->CDSCONPLA_ORB.fieldByName(QStringLiteral("BALCO")).required());
    EXPECT_EQ(dm->SQLCDSCONPLA_ORB.sql(), dm->SQLCDSCONPLA_ORBSQL());

    // A refused change shows the database's message; a failed delete is cancelled.
    QStringList mostrados;
    dm->MostraErroBanco = [&](const QString &t) { mostrados << t; };
    orb::ds::DataSetError erro(QStringLiteral("violation of FOREIGN KEY constraint"));
    // Starts as Skip, a value neither handler is expected to leave, so the Cancel after the delete
    // must have been set by the handler. The second call then receives Cancel and has to turn it
    // into Correct.
    orb::ds::ReconcileAction acao = orb::ds::ReconcileAction::Skip;
    dm->CdsValidaCatecReconcileError(erro, orb::ds::UpdateKind::Delete, acao);
    EXPECT_EQ(acao, orb::ds::ReconcileAction::Cancel);
    dm->CDSCONPLA_ORBReconcileError(erro, orb::ds::UpdateKind::Modify, acao);
    EXPECT_EQ(acao, orb::ds::ReconcileAction::Correct);
    // Two copies of the message, one from each handler, show that both report the error whatever
    // action they choose.
    EXPECT_EQ(mostrados, QStringList(2, erro.message()));
    dm->CDSCONPLA_ORB.close();
    dm->CdsValidaCatec.close();
    nuve().execute(QStringLiteral("DELETE FROM CONPLA_ORB"));
    nuve().execute(QStringLiteral("DELETE FROM TABCATEC"));
}

} // namespace
