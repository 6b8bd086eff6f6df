#pragma once
// A fresh year's database for the annexes' data: rows go in by table and
// column, the keys the database fills.

#include "platform/base/Decimal.h"
#include "platform/base/Value.h"

#include "TestDatabase.h"

#include <QDate>
#include <QStringList>
#include <gtest/gtest.h>
#include <initializer_list>
#include <utility>

namespace orb::anexos::dados::test {

using Coluna = std::pair<const char *, orb::Value>;

inline orb::Value dinheiro(const char *texto)
{
    return orb::Value(orb::Decimal::fromString(QString::fromLatin1(texto)));
}

inline orb::Decimal dec(const char *texto) { return orb::Decimal::fromString(QString::fromLatin1(texto)); }

// A row of a table by column, the database filling what is left; client
// 1's unless the row names its client.
inline void Insere(orb::db::Connection &banco, const char *tabela, std::initializer_list<Coluna> colunas)
{
    QStringList nomes, marcas;
    orb::db::Params p;
    for (const auto &[nome, valor] : colunas) {
        nomes << QString::fromLatin1(nome);
        marcas << u':' + QString::fromLatin1(nome);
        p.push_back({QString::fromLatin1(nome), valor});
    }
    if (!nomes.contains(QStringLiteral("DB"))) {
        nomes << QStringLiteral("DB");
        marcas << QStringLiteral("1");
    }
    banco.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(QString::fromLatin1(tabela), nomes.join(u','), marcas.join(u',')),
                  p);
}

// A bank account's opening balance of the year as the treasury books hold
// it: its line of 1 January, entering the account (the register's
// SALDOINICIAL repeats it).
inline void Abertura(orb::db::Connection &banco, const char *conta, const char *saldo,
                     const orb::Value &db = orb::Value(1))
{
    Insere(banco, "ORDCAI",
           {{"CONTA", conta},
            {"DTLAN", QDate(2025, 1, 1)},
            {"CREDI", dinheiro(saldo)},
            {"NOME", "SALDO DE ABERTURA"},
            {"DB", db}});
}

class BaseAnexos : public ::testing::Test {
protected:
    orb::db::Connection &banco() { return m_banco.conn(); }

    void insere(const char *tabela, std::initializer_list<Coluna> colunas) { Insere(banco(), tabela, colunas); }

private:
    orb::test::TestDatabase m_banco{QStringLiteral("nuve")};
};

} // namespace orb::anexos::dados::test
