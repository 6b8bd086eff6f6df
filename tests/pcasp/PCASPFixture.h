/*
 * Holds the two databases that a suite's cases share, with helpers that fill them and build the
 * rules object under test. The databases are made once per suite, while their rows are cleared
 * before each case, so a case starts from known rows without a new database. A case writes through
 * the two connections, then calls regras(), whose adapter is given those same connections. They
 * end with the suite, so a rules object must not be used after it.
 */
#pragma once
// One chart-of-accounts database and one year's database for a test suite;
// each case sets the few rows it needs.

#include "pcasp/uTPCASP.h"
#include "pcasp/uTPCASPDataNUVE.h"

#include "TestDatabase.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace orb::pcasp::test {

struct LinhaEstado {
    QString receita, despesa, plano, exercInicial;
};

class PCASPBases : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_pcasp = std::make_unique<orb::test::TestDatabase>(QStringLiteral("pcasp"));
        s_nuve = std::make_unique<orb::test::TestDatabase>(QStringLiteral("nuve"));
    }
    static void TearDownTestSuite()
    {
        s_pcasp.reset();
        s_nuve.reset();
    }
    void SetUp() override
    {
        for (const char *t : {"ESTADOS_PCASP", "GRUPO", "ARQ_AUX"})
            pcasp().execute(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        for (const char *t : {"CADCLI", "TABEMPRESA", "ORDCAI", "DESCON_DETALHE", "DESCON", "DESLIQ", "DESPES",
                              "DESALD", "DESDIS", "RECALP", "RECDIS"})
            nuve().execute(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        // Leaves one client row with a null DB, which goes with the default db of -1 in regras().
        // A case that needs numbered clients deletes this row first.
        cliente(-1, QStringLiteral("N"));
    }

    static orb::db::Connection &pcasp() { return s_pcasp->conn(); }
    static orb::db::Connection &nuve() { return s_nuve->conn(); }
    static orb::test::TestDatabase &pcaspDb() { return *s_pcasp; }
    static orb::test::TestDatabase &nuveDb() { return *s_nuve; }

    // One CADCLI row (db < 0: DB null).
    static void cliente(int db, const QString &pcaspAtivo, const QString &cgc = QStringLiteral("00.000.000/0001-00"))
    {
        nuve().execute(
            QStringLiteral("INSERT INTO CADCLI (DB, EST, MEXER, CGC, PCASP) VALUES (:DB, 'QZ', '2025', :CGC, :P)"),
            {{QStringLiteral("DB"), db < 0 ? orb::Value() : orb::Value(db)},
             {QStringLiteral("CGC"), cgc},
             {QStringLiteral("P"), pcaspAtivo}});
    }
    static void estado(const QString &uf, const LinhaEstado &l)
    {
        // An empty exercInicial is stored as SQL null; the other three texts are bound as they
        // stand.
        pcasp().execute(QStringLiteral("INSERT INTO ESTADOS_PCASP (UF, UTILIZA_RECEITA_PADRAO, UTILIZA_DESPESA_PADRAO, "
                                       "UTILIZA_PLANO_PADRAO, EXERC_INICIAL) VALUES (:UF, :R, :D, :P, :E)"),
                        {{QStringLiteral("UF"), uf},
                         {QStringLiteral("R"), l.receita},
                         {QStringLiteral("D"), l.despesa},
                         {QStringLiteral("P"), l.plano},
                         {QStringLiteral("E"), l.exercInicial.isEmpty() ? orb::Value() : orb::Value(l.exercInicial)}});
    }

    // The adapter gets plain pointers and does not own the connections.
    static IPCASPDataAccessPtr adaptador() { return std::make_shared<TPCASPDataNUVE>(&nuve(), &pcasp()); }
    static std::shared_ptr<TPCASP> regras(const QString &uf, const QString &ano, int db = -1)
    {
        return std::make_shared<TPCASP>(uf, ano, adaptador(), db);
    }

    // Suites derived from this class share these pointers. That works because GoogleTest tears one
    // suite down before it sets up the next.
    static inline std::unique_ptr<orb::test::TestDatabase> s_pcasp, s_nuve;
};

} // namespace orb::pcasp::test
