#pragma once
// A year's database for the relationship forms, the scripted dialogs, a
// court-tables folder of the test's own and helpers to insert rows and
// write court code files.

#include "core/ScriptedDialogs.h"
#include "platform/dataset/ClientDataSet.h"

#include "TestDatabase.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <utility>
#include <vector>

namespace orb::cadastros::test {

using Coluna = std::pair<const char *, orb::Value>;

class BaseRelacionamento : public ::testing::Test {
protected:
    void SetUp() override { dialogos = std::make_unique<ScopedDialogs>(scripted); }
    void TearDown() override { dialogos.reset(); }

    orb::db::Connection &conn() { return banco.conn(); }
    QString pasta() const { return tabelas.path() + u'/'; }

    void insere(const char *tabela, const std::vector<Coluna> &c)
    {
        QStringList nomes, marcas;
        orb::db::Params p;
        for (const auto &x : c) {
            nomes << QString::fromLatin1(x.first);
            marcas << QStringLiteral(":") + QString::fromLatin1(x.first);
            p.push_back({QString::fromLatin1(x.first), x.second});
        }
        conn().execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                           .arg(QString::fromLatin1(tabela), nomes.join(u','), marcas.join(u',')),
                       p);
    }

    orb::Value valor(const QString &sql) { return conn().scalar(sql); }

    // A court code file: a data packet of text fields and rows.
    void arquivoTribunal(const QString &nome, const QStringList &campos, const std::vector<QStringList> &linhas)
    {
        orb::ds::ClientDataSet c;
        for (const QString &f : campos)
            c.fieldDefs().add(f, orb::ds::FieldType::String, 256);
        c.createDataSet();
        for (const QStringList &l : linhas) {
            std::vector<orb::Value> v;
            for (const QString &s : l)
                v.emplace_back(s);
            c.appendRecord(v);
        }
        c.mergeChangeLog();
        c.saveToFile(pasta() + nome);
    }

    // A trigger that refuses the update of a table when the condition holds.
    void recusa(const char *tabela, const char *condicao)
    {
        conn().execute(QStringLiteral("CREATE EXCEPTION E_RECUSA 'RECUSADO PELO TESTE'"));
        conn().execute(QStringLiteral("CREATE TRIGGER T_RECUSA FOR %1 BEFORE UPDATE AS BEGIN IF (%2) THEN "
                                      "EXCEPTION E_RECUSA; END")
                           .arg(QString::fromLatin1(tabela), QString::fromLatin1(condicao)));
    }
    void aceita() { conn().execute(QStringLiteral("DROP TRIGGER T_RECUSA")); }

    orb::test::TestDatabase banco{QStringLiteral("nuve")};
    QTemporaryDir tabelas;
    ScriptedDialogs scripted;
    std::unique_ptr<ScopedDialogs> dialogos;
};

} // namespace orb::cadastros::test
