/*
 * Checks the questions about the client's state and about PCASP, which take no argument and answer
 * from the client last set with DefineClienteAtual(). The test fills CADCLI, loads a row into a
 * TCadCli and makes it current before asking.
 */
#include "TestDatabase.h"

#include "core/ClasseCadcli.h"
#include "core/EstadosTribunal.h"

#include <gtest/gtest.h>

using orb::test::TestDatabase;

TEST(EstadosTribunal, AnswersFromTheCurrentClientsRow)
{
    TestDatabase db;
    db.conn().executeScript(QStringLiteral(R"(
        CREATE TABLE VERSAO (NROSCRIPT INTEGER);
        INSERT INTO VERSAO VALUES (19000);
        CREATE TABLE CADCLI (DB INTEGER, EST VARCHAR(2), MEXER VARCHAR(4), PCASP VARCHAR(1), CGC VARCHAR(18),
                             CLNT1 VARCHAR(80), ENDERE VARCHAR(80), ORDCRE VARCHAR(1));
        CREATE TABLE TABEMPRESA (EMPRESA INTEGER);
        INSERT INTO CADCLI (DB, EST, MEXER, PCASP) VALUES (1, 'pr', '2011', 'S');
        INSERT INTO CADCLI (DB, EST, MEXER, PCASP) VALUES (2, 'pr', '2012', 's');
        INSERT INTO CADCLI (DB, EST, MEXER, PCASP) VALUES (3, 'AL', '1999', NULL);
        INSERT INTO CADCLI (DB, EST, MEXER, PCASP) VALUES (4, 'QZ', '20X5', 'S');
    )"));
    DefineClienteAtual(nullptr);
    EXPECT_FALSE(EstadoQZ());
    EXPECT_FALSE(UsaPCASP());

    // Clients 1 and 2 are both 'pr' and differ in the year: 2011 gives false, 2012 true, and lower
    // case is accepted. PCASP is stricter: 'S' counts, 's' and NULL do not.
    struct Case {
        int db;
        bool pr, al, usaPcasp;
    } cases[] = {{1, false, false, true}, {2, true, false, false}, {3, false, true, false}};
    for (const Case &c : cases) {
        TCadCli cli(&db.conn(), c.db);
        DefineClienteAtual(&cli);
        EXPECT_EQ(EstadoPR(), c.pr) << c.db;
        EXPECT_EQ(EstadoAL(), c.al) << c.db;
        EXPECT_EQ(UsaPCASP(), c.usaPcasp) << c.db;
        EXPECT_FALSE(EstadoQZ()) << c.db;
    }
    // The year is read as a number even for another state.
    TCadCli qz(&db.conn(), 4);
    DefineClienteAtual(&qz);
    EXPECT_TRUE(EstadoQZ());
    EXPECT_THROW(EstadoPR(), orb::ConversionError);
    // The current client is shared state, so none is left set for later tests.
    DefineClienteAtual(nullptr);
}
