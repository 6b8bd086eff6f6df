// The definitions of the year's and the chart-of-accounts databases: they
// build on the embedded engine, and surrogate keys are numbered by the
// database.

#include "TestDatabase.h"

#include <gtest/gtest.h>

#include <set>

using orb::test::TestDatabase;

namespace {

// Literals are decoded as UTF-8, so the accents and the en dash used further down reach the
// database as the intended characters.
QString q(const char *s) { return QString::fromUtf8(s); }

// The statement must hold the placeholder :N and give a count as its single value; any count above
// zero means the name is there. The catalogue stores unquoted identifiers in upper case, so names
// are passed in upper case.
bool exists(orb::db::Connection &c, const char *sql, const QString &name)
{
    return c.scalar(q(sql), {{q("N"), name}}).toInt() > 0;
}

// RDB$RELATIONS lists views beside tables, so a name passes whichever of the two it is.
bool hasTable(orb::db::Connection &c, const QString &name)
{
    return exists(c, "SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :N", name);
}

bool hasProcedure(orb::db::Connection &c, const QString &name)
{
    return exists(c, "SELECT COUNT(*) FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = :N", name);
}

bool hasGenerator(orb::db::Connection &c, const QString &name)
{
    return exists(c, "SELECT COUNT(*) FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = :N", name);
}

} // namespace

TEST(Schema, YearDatabaseBuildsWithTheObjectsTheProgramCalls)
{
    TestDatabase db(q("nuve"));
    auto &c = db.conn();
    // EXPECT lets the loop go on after a miss, so one run reports every absent name, each printed
    // with its failure.
    for (const char *t : {"CADCLI",
                          "TABEMPRESA",
                          "CONFIG_NUVE",
                          "CONDIA_ORB",
                          "CONPLA_ORB",
                          "DESDIS",
                          "DESPES",
                          "RECDIS",
                          "EXTRA",
                          "DESCON",
                          "DESFOR",
                          "VIDUDE_CONCILIA",
                          "VIDUDE_FORNECEDOR",
                          "XMLFORFILES",
                          "TAB_TRANSP_WEB",
                          "ORBQZ_AGENTEPOLITICO",
                          "VIEWLIQ",
                          "VIEWVAPAG",
                          "FONRO",
                          "FONTE_STN",
                          "META_ODS"})
        EXPECT_TRUE(hasTable(c, q(t))) << t;
    for (const char *p :
         {"SET_CONTEXTO", "ADDLOG", "PEGA_NUMERO", "CALCULA_APAGAR", "CALCULA_SITUACAO", "CONCILIA", "CONCILIACAO",
          "LIVRO_CAIXA", "RECEITA_NIVEL", "SUMARIO_INVESTIMENTOS", "PPA_LISTA_METAS", "PPA_LISTA_ACOES"})
        EXPECT_TRUE(hasProcedure(c, q(p))) << p;
    for (const char *g : {"GEN_VIDUDE_CONCILIA_ID", "GEN_CONPLA_VIDUDE_ID", "GEN_DESPES", "GEN_XMLFORFILES"})
        EXPECT_TRUE(hasGenerator(c, q(g))) << g;
    // Catalogue names are blank-padded, hence the trim. The character set matters to the accent
    // test below: WIN1252 has the en dash, which Latin-1 lacks.
    EXPECT_EQ(c.scalar(q("SELECT RDB$CHARACTER_SET_NAME FROM RDB$DATABASE")).toString().trimmed(), q("WIN1252"));
    // The multi-client structure, with the version the chart checks want.
    EXPECT_GE(c.scalar(q("SELECT NROSCRIPT FROM VERSAO")).toInt(), 18618);
}

TEST(Schema, ChartDatabaseBuilds)
{
    TestDatabase db(q("pcasp"));
    auto &c = db.conn();
    for (const char *t : {"ESTADOS_PCASP", "VERSAO", "GRUPO", "TABCATEC", "TABRECEITA", "TABRECEITA_FONTE", "ARQ_AUX"})
        EXPECT_TRUE(hasTable(c, q(t))) << t;
    // A lower bound, so raising the version later does not break the test. The chart keeps its
    // number in NROVERSAO, where the year's VERSAO has NROSCRIPT.
    EXPECT_GE(c.scalar(q("SELECT NROVERSAO FROM VERSAO")).toInt(), 2623);
}

// Every table with a PK_<table> column numbers a row that comes with a null
// or negative key, and keeps a positive one.
TEST(Schema, SurrogateKeysAreNumberedWhenNullOrNegative)
{
    TestDatabase db(q("nuve"));
    auto &c = db.conn();
    // The tables come from the catalogue, so a new one that follows the PK_ naming is tested
    // without being listed here; DESDIS is found through PK_DESDIS. A null RDB$VIEW_BLR leaves
    // views out. Trimming the name matters because it is pasted into SQL and looked up in the map
    // below.
    const auto tables = c.query(q("SELECT TRIM(R.RDB$RELATION_NAME) FROM RDB$RELATIONS R "
                                  "JOIN RDB$RELATION_FIELDS F ON F.RDB$RELATION_NAME = R.RDB$RELATION_NAME "
                                  "WHERE COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0 AND R.RDB$VIEW_BLR IS NULL "
                                  "AND TRIM(F.RDB$FIELD_NAME) = 'PK_' || TRIM(R.RDB$RELATION_NAME)"));
    // An assertion that ends the test: with an empty list the loop below would check nothing and
    // still pass.
    ASSERT_GT(tables.rows.size(), 80u);

    // Tables whose other columns must be given: the columns and their values.
    const QHash<QString, QPair<QString, QString>> required{
        {q("TABEMPRESA"), {q(", EMPRESA"), q(", 1")}},
        {q("DESDIS"), {q(", FICHA"), q(", 1")}},
        {q("RECDIS"), {q(", FICHA"), q(", 1")}},
        {q("DESFOR"), {q(", CODIF"), q(", 1")}},
        {q("DESPES"), {q(", PKEMP"), q(", 1")}},
        {q("DESLIQ"), {q(", PKEMP"), q(", 1")}},
        {q("DESSUB"), {q(", PKEMP"), q(", 1")}},
        {q("ORDPAG"), {q(", ORDPG"), q(", 1")}},
        {q("CONPLA_ORB"), {q(", BALCO"), q(", '1'")}},
        {q("ORBQZ_NUM_LIQUIDACAO"), {q(", ANO, QNT"), q(", 2025, 7")}},
        {q("ORBQZ_AGENTEPOLITICO"), {q(", CODIGO"), q(", 0")}},
        {q("ORBQZ_GESTOR"), {q(", CODIGO"), q(", 0")}},
        {q("ORBQZ_ORDENADOR"), {q(", CODIGO"), q(", 0")}},
    };
    for (const auto &row : tables.rows) {
        const QString t = row[0].toString();
        // A table missing from the map gets a default pair of empty strings, so its insert names
        // the key column alone. A new table with another mandatory column needs an entry above.
        const QString extra = required.value(t).first;
        const QString values = required.value(t).second;
        for (const char *key : {"NULL", "-1", "-9999"}) {
            // The multi-argument arg fills all places in one pass. For DESDIS and NULL it gives
            // INSERT INTO DESDIS (PK_DESDIS, FICHA) VALUES (NULL, 1).
            c.execute(q("INSERT INTO %1 (PK_%1%2) VALUES (%3%4)").arg(t, extra, q(key), values));
        }
        // The kept key must differ from the three numbers drawn before it, or the set below would
        // hold three keys and not four.
        c.execute(q("INSERT INTO %1 (PK_%1%2) VALUES (1000000%3)").arg(t, extra, values));
        const auto keys = c.query(q("SELECT PK_%1 FROM %1").arg(t));
        // The set drops duplicates, so a size of four proves four distinct keys, say 1, 2, 3 and
        // 1000000. It also relies on the table being empty before the inserts.
        std::set<std::int64_t> seen;
        for (const auto &k : keys.rows) {
            EXPECT_GT(k[0].toInt64(), 0) << t.toStdString();
            seen.insert(k[0].toInt64());
        }
        EXPECT_EQ(seen.size(), 4u) << t.toStdString();
        EXPECT_TRUE(seen.count(1000000)) << t.toStdString();
    }
}

// The keys the program writes as 0 and the database numbers.
TEST(Schema, ZeroKeysOfStagingAndRegistersAreNumbered)
{
    TestDatabase db(q("nuve"));
    auto &c = db.conn();
    // Each select returns the lowest key first and the count of distinct keys second, and the
    // checks read them by that position. The AGENTEPOLITICO case has two numbered columns: -1 goes
    // to the surrogate key, while the 0 under test goes to CODIGO.
    struct Case {
        const char *insert;
        const char *select;
    } cases[] = {
        {"INSERT INTO VIDUDE_CONCILIA (ID, EMPRESA, REF, BANCO, AGENCIA, CONTA, TIPOCONTA) "
         "VALUES (0, 1, '01.2025', '001', '1234', '99', '1')",
         "SELECT MIN(ID), COUNT(DISTINCT ID) FROM VIDUDE_CONCILIA"},
        {"INSERT INTO ORBQZ_AGENTEPOLITICO (PK_ORBQZ_AGENTEPOLITICO, CODIGO, NOME) VALUES (-1, 0, 'A')",
         "SELECT MIN(CODIGO), COUNT(DISTINCT CODIGO) FROM ORBQZ_AGENTEPOLITICO"},
        {"INSERT INTO ORBQZ_GESTOR (CODIGO, UNIDADE) VALUES (0, '02.01')",
         "SELECT MIN(CODIGO), COUNT(DISTINCT CODIGO) FROM ORBQZ_GESTOR"},
        {"INSERT INTO ORBQZ_ORDENADOR (CODIGO, UNIDADE) VALUES (0, '02.01')",
         "SELECT MIN(CODIGO), COUNT(DISTINCT CODIGO) FROM ORBQZ_ORDENADOR"},
        {"INSERT INTO CONDIA_ORB (SEQUENCIA, BALCO) VALUES (0, '111110100')",
         "SELECT MIN(SEQUENCIA), COUNT(DISTINCT SEQUENCIA) FROM CONDIA_ORB"},
    };
    for (const Case &k : cases) {
        // The same row goes in twice. Were the 0 kept, the select would give a minimum of 0 and
        // one distinct key; numbered as 1 and 2, it gives 1 and 2.
        c.execute(q(k.insert));
        c.execute(q(k.insert));
        const auto r = c.query(q(k.select));
        EXPECT_GT(r.rows[0][0].toInt(), 0) << k.insert;
        EXPECT_EQ(r.rows[0][1].toInt(), 2) << k.insert;
    }
}

TEST(Schema, CodesKeepLeadingZerosAndAccentsRoundTrip)
{
    TestDatabase db(q("nuve"));
    auto &c = db.conn();
    // The codes are bound as text and must come back unchanged. A numeric column would turn 0010
    // into 10 and 001 into 1.
    c.execute(q("INSERT INTO DESDIS (FICHA, FONGRUPO, FONRO, CODLO, FUNCAO) VALUES (1, :G, :R, :U, :F)"),
              {{q("G"), q("001")}, {q("R"), q("0010")}, {q("U"), q("02.01")}, {q("F"), q("04")}});
    const auto r = c.query(q("SELECT FONGRUPO, FONRO, CODLO, FUNCAO FROM DESDIS"));
    EXPECT_EQ(r.value(0, q("FONGRUPO")).toString(), q("001"));
    EXPECT_EQ(r.value(0, q("FONRO")).toString(), q("0010"));
    EXPECT_EQ(r.value(0, q("FUNCAO")).toString(), q("04"));
    c.execute(q("INSERT INTO TABUNIDADE (CODLO, NOME) VALUES ('1', :N)"),
              {{q("N"), q("Gabinete do Prefeito – Saúde")}});
    // The server does the upper-casing, so this checks more than storage: it must know the
    // column's character set to turn ú into Ú, while the en dash stays as it is.
    EXPECT_EQ(c.scalar(q("SELECT UPPER(NOME) FROM TABUNIDADE")).toString(), q("GABINETE DO PREFEITO – SAÚDE"));
}
