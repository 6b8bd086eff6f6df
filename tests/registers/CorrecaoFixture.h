#pragma once
// The year's database of two clients (1 and 2) with the central module
// working for client 1, and a row inserter for the fix tests.

#include "core/BaseDadosFixture.h"

#include <QStandardPaths>
#include <initializer_list>
#include <utility>

namespace orb::registros::test {

using Col = std::pair<const char *, orb::Value>;

class CorrecaoFixture : public BaseDadosFixture {
protected:
    explicit CorrecaoFixture(bool noServidor = false) : BaseDadosFixture(noServidor) {}
    void SetUp() override
    {
        BaseDadosFixture::SetUp();
        QStandardPaths::setTestModeEnabled(true);
    }

    // One row of table t; the database fills the keys.
    void insere(const char *t, std::initializer_list<Col> colunas)
    {
        QStringList nomes, marcas;
        orb::db::Params p;
        for (const Col &c : colunas) {
            nomes << QLatin1String(c.first);
            marcas << u':' + QLatin1String(c.first);
            p.push_back({QLatin1String(c.first), c.second});
        }
        conn().execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                           .arg(QLatin1String(t), nomes.join(u','), marcas.join(u',')),
                       p);
    }

    // The values of one column, in the order of the SELECT.
    QStringList coluna(const QString &sql)
    {
        QStringList r;
        const orb::db::ResultSet rs = conn().query(sql);
        for (const auto &linha : rs.rows)
            r << linha[0].toString();
        return r;
    }

    orb::db::Connection &ano() { return d->Conexao; }
    TCadCli *cli() { return d->Cadcli.get(); }
};

} // namespace orb::registros::test
