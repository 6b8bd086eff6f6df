/*
 * Gives the register tests short helpers that insert agents, units and budget rows, make the
 * database refuse chosen rows, and read back counts and texts. Helpers that take a connection can
 * work on either year's database; unidadeEmUso and conta use the one behind conn().
 */
#pragma once
// The year's database of two clients (the central module working for
// client 1), a previous year's database, and rows of agents, managers and
// units for the register tests.

#include "core/BaseDadosFixture.h"

namespace orb::cadastros::test {

class CadastrosFixture : public BaseDadosFixture {
protected:
    void agente(orb::db::Connection &c, int db, int codigo, const QString &cpf, const QString &nome,
                const QString &tipo, const orb::Value &data = orb::Value(QDate(2024, 3, 15)))
    {
        // An empty tipo is passed as an empty Value and not as an empty string; RG and EMAIL are
        // the same for every agent.
        c.execute(
            QStringLiteral("INSERT INTO ORBQZ_AGENTEPOLITICO (DB, CODIGO, CPF, NOME, TIPO, DATA, RG, EMAIL) VALUES "
                           "(:DB, :C, :CPF, :N, :T, :D, '123', 'a@b.c')"),
            {{QStringLiteral("DB"), orb::Value(db)},
             {QStringLiteral("C"), orb::Value(codigo)},
             {QStringLiteral("CPF"), orb::Value(cpf)},
             {QStringLiteral("N"), orb::Value(nome)},
             {QStringLiteral("T"), tipo.isEmpty() ? orb::Value() : orb::Value(tipo)},
             {QStringLiteral("D"), data}});
    }
    void linhaUnidade(orb::db::Connection &c, const char *tabela, int db, int codigo, int agente,
                      const QString &unidade, const orb::Value &inicio, const orb::Value &fim)
    {
        // A table name cannot be a bound parameter, so it is put into the SQL text; the values are
        // all bound.
        c.execute(
            QStringLiteral("INSERT INTO %1 (DB, CODIGO, CODIGO_AG, UNIDADE, DTINI, DTFIM) VALUES (:DB, :C, :A, :U, "
                           ":I, :F)")
                .arg(QString::fromLatin1(tabela)),
            {{QStringLiteral("DB"), orb::Value(db)},
             {QStringLiteral("C"), orb::Value(codigo)},
             {QStringLiteral("A"), orb::Value(agente)},
             {QStringLiteral("U"), orb::Value(unidade)},
             {QStringLiteral("I"), inicio},
             {QStringLiteral("F"), fim}});
    }
    // A budget unit in use through a budget record of entity 1.
    void unidadeEmUso(const QString &codlo, const QString &nome, int ficha)
    {
        // The code serves as both CODLO and CODAUDESP, and the DESDIS row below repeats it, which
        // is what ties the budget record to the unit.
        conn().execute(QStringLiteral("INSERT INTO TABUNIDADE (DB, CODLO, NOME, CODAUDESP) VALUES (1, :C, :N, :C)"),
                       {{QStringLiteral("C"), orb::Value(codlo)}, {QStringLiteral("N"), orb::Value(nome)}});
        conn().execute(QStringLiteral("INSERT INTO DESDIS (DB, FICHA, EMPRESA, EXTRA, CODLO, BALCO) VALUES (1, :F, 10, "
                                      "'N', :C, '33903000')"),
                       {{QStringLiteral("F"), orb::Value(ficha)}, {QStringLiteral("C"), orb::Value(codlo)}});
    }
    // A trigger of the table that refuses the rows whose column holds that value.
    void recusa(orb::db::Connection &c, const char *tabela, const char *coluna, const char *valor)
    {
        // SET TERM changes the end mark to ^ so that the semicolons inside the trigger body do not
        // cut it short. Position 9 makes it run after triggers of lower position, on the values
        // they leave. The exception and trigger names are fixed, so a database can take this only
        // once, and valor must not hold a single quote.
        c.executeScript(QStringLiteral("CREATE EXCEPTION E_RECUSA 'Registro recusado pelo banco';\n"
                                       "SET TERM ^ ;\n"
                                       "CREATE TRIGGER T_RECUSA FOR %1 ACTIVE BEFORE INSERT OR UPDATE POSITION 9 AS "
                                       "BEGIN IF (NEW.%2 = '%3') THEN EXCEPTION E_RECUSA; END^\n"
                                       "SET TERM ; ^\n")
                            .arg(QString::fromLatin1(tabela), QString::fromLatin1(coluna), QString::fromLatin1(valor)));
    }
    int conta(const QString &sql) { return conn().scalar(sql).toInt(); }
    QStringList textos() const { return scripted.texts(); }

    // googletest builds a new fixture object for each test, so every test gets its own previous
    // year's database.
    orb::test::TestDatabase anterior{QStringLiteral("nuve"), QStringLiteral("NUVE2024.FDB")};
};

} // namespace orb::cadastros::test
