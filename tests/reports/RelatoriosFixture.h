#pragma once
// The central module over a year's database with two clients (1 and 2),
// working for client 1, with a helper that inserts a row of any table for a
// client and a folder of the test's own for the files it writes.

#include "core/BaseDadosFixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <utility>
#include <vector>

using Coluna = std::pair<const char *, orb::Value>;

class RelatoriosFixture : public BaseDadosFixture {
protected:
    RelatoriosFixture() = default;
    // noServidor: the year's database on the run's Firebird server.
    explicit RelatoriosFixture(bool noServidor) : BaseDadosFixture(noServidor) {}
    void SetUp() override
    {
        BaseDadosFixture::SetUp();
        conn().execute(QStringLiteral("UPDATE CADCLI SET CID = 'CIDADE ' || DB, CIDADE_IBGE = '510000' || DB"));
    }

    // One row of the table for the client (DB column).
    void insere(const char *tabela, int cliente, std::vector<Coluna> c)
    {
        QStringList nomes{QStringLiteral("DB")}, marcas{QStringLiteral(":DB")};
        orb::db::Params p{{QStringLiteral("DB"), orb::Value(cliente)}};
        for (const auto &x : c) {
            nomes << QString::fromLatin1(x.first);
            marcas << QStringLiteral(":") + QString::fromLatin1(x.first);
            p.push_back({QString::fromLatin1(x.first), x.second});
        }
        conn().execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                           .arg(QString::fromLatin1(tabela), nomes.join(u','), marcas.join(u',')),
                       p);
    }

    static QByteArray conteudo(const QString &caminho)
    {
        QFile f(caminho);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QString saida() const { return m_saida.path() + u'/'; }

private:
    QTemporaryDir m_saida;
};

inline orb::Value V(const char *texto) { return orb::Value(QString::fromUtf8(texto)); }
