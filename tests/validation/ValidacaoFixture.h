#pragma once
// A year's database and a chart-of-accounts database for a test suite, and
// a validation object over them; each case sets the rows and fields it needs.

#include "validation/Verificacoes_Cadastro.h"

#include "TestDatabase.h"

#include <gtest/gtest.h>
#include <memory>

namespace orb::validation::test {

inline QString q(const char *s) { return QString::fromUtf8(s); }

class BasesValidacao : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_nuve = std::make_unique<orb::test::TestDatabase>(QStringLiteral("nuve"));
        s_pcasp = std::make_unique<orb::test::TestDatabase>(QStringLiteral("pcasp"));
    }
    static void TearDownTestSuite()
    {
        s_nuve.reset();
        s_pcasp.reset();
    }
    void SetUp() override
    {
        nuve().execute(QStringLiteral("DELETE FROM CADCLI"));
        nuve().execute(QStringLiteral("DELETE FROM CONFIG_NUVE"));
        nuve().execute(QStringLiteral("DELETE FROM FONTE_STN"));
        pcasp().execute(QStringLiteral("DELETE FROM TABRECEITA_FONTE"));
    }
    static orb::db::Connection &nuve() { return s_nuve->conn(); }
    static orb::db::Connection &pcasp() { return s_pcasp->conn(); }

    static void cliente(const Value &db, const QString &mexer, const QString &est, const QString &cgc)
    {
        nuve().execute(QStringLiteral("INSERT INTO CADCLI (DB, MEXER, EST, CGC, PCASP, CORR_EXTRA) "
                                      "VALUES (:DB, :MEXER, :EST, :CGC, 'S', 'N')"),
                       {{QStringLiteral("DB"), db},
                        {QStringLiteral("MEXER"), Value(mexer)},
                        {QStringLiteral("EST"), Value(est)},
                        {QStringLiteral("CGC"), Value(cgc)}});
    }
    static std::unique_ptr<TVerificacoesCadastro> cria(int db = 1)
    {
        return std::make_unique<TVerificacoesCadastro>(nullptr, QStringLiteral("1"), s_nuve->path(), s_pcasp->path(),
                                                       false, db);
    }
    // An object for checks that read only the state and the year, built for
    // client 1 as the program builds it for its client.
    std::unique_ptr<TVerificacoesCadastro> objeto(const QString &uf, const QString &ano)
    {
        cliente(Value(1), ano, uf, QStringLiteral("11.111.111/0001-11"));
        return cria();
    }

    static inline std::unique_ptr<orb::test::TestDatabase> s_nuve, s_pcasp;
};

} // namespace orb::validation::test
