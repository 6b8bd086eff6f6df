#pragma once
// A year's database emptied of the funding-source code tables and their
// registers, for the state sections of the funding-source update.

#include "core/ScriptedDialogs.h"

#include "FontesVaziasFixture.h"
#include "ValidacaoFixture.h"

#include <vector>

namespace orb::validation::test {

class FontesEstados : public FontesVazias {
protected:
    // A client of the state and year, and its object.
    std::unique_ptr<TVerificacoesCadastro> de(const QString &uf, const QString &ano, int db = -1)
    {
        cliente(db < 0 ? Value() : Value(db), ano, uf, QStringLiteral("11.111.111/0001-11"));
        return cria(db);
    }
    // Runs the update once for a client of the state and year.
    void roda(const QString &uf, const QString &ano, int db = -1)
    {
        nuve().execute(QStringLiteral("DELETE FROM CADCLI"));
        de(uf, ano, db)->ATUALIZA_FONTES();
    }
    // Rows of the tables named, in the order named (of one client, or all).
    static std::vector<int> linhas(const QStringList &tabelas, int db = -1)
    {
        std::vector<int> r;
        for (const QString &t : tabelas)
            r.push_back(conta(QStringLiteral("SELECT COUNT(*) FROM ") + t
                              + (db < 0 ? QString() : QStringLiteral(" WHERE DB = %1").arg(db))));
        return r;
    }
    // The detailed source's description; none: the code is not written.
    static void confereFonro(qint64 codigo, const char *descricao)
    {
        SCOPED_TRACE(codigo);
        const QString s = QStringLiteral("SELECT %2 FROM FONRO WHERE FONRO = %1").arg(codigo);
        if (!descricao)
            EXPECT_EQ(conta(s.arg(QStringLiteral("COUNT(*)"))), 0);
        else
            EXPECT_EQ(texto(s.arg(QStringLiteral("DESCRICAO"))), q(descricao));
    }
    // One call while the table refuses some row: the rows left in the
    // tables named, and the one error message shown, which is the failure
    // kept.
    std::vector<int> comRecusa(const QString &uf, const QString &ano, const QString &tabela, const QString &restricao,
                               const QStringList &tabelas, const QString &mensagem)
    {
        sql(QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT CK_TESTE_FALHA CHECK (%2)").arg(tabela, restricao));
        auto v = de(uf, ano);
        v->ATUALIZA_FONTES();
        const std::vector<int> depois = linhas(tabelas);
        const QString erro = v->Erros();
        v.reset();
        sql(QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT CK_TESTE_FALHA").arg(tabela));
        EXPECT_EQ(dialogos.messages().size(), 1u);
        if (!dialogos.messages().empty()) {
            EXPECT_TRUE(dialogos.last().text.startsWith(mensagem)) << dialogos.last().text.toStdString();
            EXPECT_EQ(dialogos.last().icon, MsgIcon::Error);
            EXPECT_EQ(erro, dialogos.last().text);
        }
        return depois;
    }
    // Client 2 brought up to date and its rows renamed "do dois" in the
    // table and column given, then client 1: client 1's rows in the tables
    // named; client 2's rows are left as they were.
    std::vector<int> depoisDoOutroCliente(const QString &uf, const QString &ano, const QString &tabela,
                                          const QString &coluna, const QStringList &tabelas)
    {
        cliente(Value(2), ano, uf, QStringLiteral("22.222.222/0001-22"));
        cria(2)->ATUALIZA_FONTES();
        sql(QStringLiteral("UPDATE %1 SET %2 = 'do dois'").arg(tabela, coluna));
        const std::vector<int> dois = linhas(tabelas, 2);
        const QString renomeadas = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = 'do dois'").arg(tabela, coluna);
        const int antes = conta(renomeadas);
        cliente(Value(1), ano, uf, QStringLiteral("11.111.111/0001-11"));
        cria(1)->ATUALIZA_FONTES();
        EXPECT_EQ(linhas(tabelas, 2), dois);
        EXPECT_EQ(conta(renomeadas), antes);
        return linhas(tabelas, 1);
    }
};

} // namespace orb::validation::test
