#pragma once
// A fresh year's database for the annexes' statements, a row helper and
// readers of a pipeline's rows.

#include "platform/base/Decimal.h"
#include "platform/report/Report.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportPipeline.h"

#include "TestDatabase.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace orb::anexos::test {

using Campo = std::pair<const char *, orb::Value>;

inline orb::Value D(const char *valor) { return orb::Value(orb::Decimal::fromString(QString::fromLatin1(valor))); }

// Every text the laid-out report prints, page after page.
inline QStringList Textos(orb::report::Report &r)
{
    const orb::report::Document doc = orb::report::layoutReport(r);
    QStringList t;
    for (int i = 0; i < doc.pageCount(); ++i)
        t << doc.pageTexts(i);
    return t;
}

class BaseAnexos : public ::testing::Test {
protected:
    orb::db::Connection &conn() { return m_db.conn(); }

    // One row of a table: the key column PK_<table>, when not given, takes
    // the next number.
    void insere(const char *tabela, std::vector<Campo> campos)
    {
        const QString t = QString::fromLatin1(tabela);
        if (std::none_of(campos.begin(), campos.end(),
                         [&](const Campo &c) { return QStringLiteral("PK_") + t == QLatin1String(c.first); }))
            campos.insert(campos.begin(), {nullptr, orb::Value(++m_chave)});
        QStringList nomes, marcas;
        orb::db::Params p;
        for (const auto &[nome, valor] : campos) {
            const QString n = nome ? QString::fromLatin1(nome) : QStringLiteral("PK_") + t;
            nomes << n;
            marcas << u':' + n;
            p.push_back({n, valor});
        }
        conn().execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(t, nomes.join(u','), marcas.join(u',')),
                       p);
    }

    // The pipeline's rows, each as the values of the named fields.
    static std::vector<std::vector<orb::Value>> linhas(orb::report::MemoryPipeline &p, const QStringList &campos)
    {
        std::vector<std::vector<orb::Value>> out;
        for (p.first(); !p.eof(); p.next()) {
            std::vector<orb::Value> l;
            for (const QString &c : campos)
                l.push_back(p.value(c));
            out.push_back(std::move(l));
        }
        p.first();
        return out;
    }
    // An amount of the current row as "1234.50" (null reads "null").
    static std::string valor(const orb::report::ReportPipeline &p, const char *campo)
    {
        const orb::Value v = p.value(QString::fromLatin1(campo));
        return v.isNull() ? std::string("null") : v.toDecimal().rescaled(2).toString().toStdString();
    }

private:
    orb::test::TestDatabase m_db{QStringLiteral("nuve")};
    int m_chave = 0;
};

} // namespace orb::anexos::test
