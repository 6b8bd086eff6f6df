#pragma once
// A fresh year's database per case for the consistency reports, rows written
// column by column, and (when a case needs it) the previous year's database
// beside it, where the register report looks for it.

#include "validation/Verificacoes_Cadastro.h"

#include "TestDatabase.h"

#include <QDir>
#include <gtest/gtest.h>
#include <memory>
#include <utility>
#include <vector>

namespace orb::validation::test {

using Coluna = std::pair<const char *, orb::Value>;
using Colunas = std::vector<Coluna>;

// Writes one row; the surrogate key, when the table has one and the row
// gives none, is taken from a counter so that later rows never meet it.
inline void linha(orb::db::Connection &c, const char *tabela, const Colunas &colunas, bool comChave = true)
{
    static int chave = 100000;
    QStringList nomes, marcas;
    orb::db::Params params;
    for (const auto &[nome, valor] : colunas) {
        nomes << QString::fromLatin1(nome);
        marcas << u':' + QString::fromLatin1(nome);
        params.push_back({QString::fromLatin1(nome), valor});
    }
    const QString pk = QStringLiteral("PK_") + QString::fromLatin1(tabela);
    if (comChave && !nomes.contains(pk)) {
        nomes << pk;
        marcas << u':' + pk;
        params.push_back({pk, orb::Value(++chave)});
    }
    c.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(QString::fromLatin1(tabela), nomes.join(u','), marcas.join(u',')),
              params);
}

class BaseRelatorio : public ::testing::Test {
protected:
    void SetUp() override
    {
        ano = QStringLiteral("2025");
        m_nuve = std::make_unique<orb::test::TestDatabase>(QStringLiteral("nuve"), QStringLiteral("NUVE2025.FDB"));
        m_pcasp = std::make_unique<orb::test::TestDatabase>(QStringLiteral("pcasp"));
    }
    orb::db::Connection &nuve() { return m_nuve->conn(); }

    void cliente(const char *uf, const char *mexer, const char *corrExtra, const char *pcasp = "S")
    {
        linha(nuve(), "CADCLI",
              {{"DB", orb::Value(1)},
               {"EST", orb::Value(uf)},
               {"MEXER", orb::Value(mexer)},
               {"CGC", orb::Value("11.111.111/0001-11")},
               {"PCASP", orb::Value(pcasp)},
               {"CORR_EXTRA", corrExtra ? orb::Value(corrExtra) : orb::Value()}},
              false);
        linha(nuve(), "TABEMPRESA",
              {{"DB", orb::Value(1)}, {"EMPRESA", orb::Value(1)}, {"INCORPORADO", orb::Value("N")}});
    }
    // The year's database under the file name of another year: the report
    // finds the previous year by the year in the name.
    void renomeiaAno(const QString &novoAno)
    {
        m_nuve = std::make_unique<orb::test::TestDatabase>(QStringLiteral("nuve"),
                                                           QStringLiteral("NUVE%1.FDB").arg(novoAno));
        ano = novoAno;
    }
    // The previous year's database in the same folder.
    orb::db::Connection &anterior()
    {
        if (!m_anterior) {
            orb::db::ConnectParams p = m_nuve->params();
            p.database = QDir(m_nuve->dir()).filePath(QStringLiteral("NUVE%1.FDB").arg(ano.toInt() - 1));
            m_anterior = std::make_unique<orb::db::Connection>(p);
            m_anterior->createDatabase();
            for (const QString &script : orb::test::TestDatabase::schemaFiles(QStringLiteral("nuve")))
                m_anterior->executeScript(script);
        }
        return *m_anterior;
    }
    // Built for the fixture's client, as the program builds it.
    std::unique_ptr<TVerificacoesCadastro> cria()
    {
        return std::make_unique<TVerificacoesCadastro>(nullptr, QStringLiteral("1"), m_nuve->path(), m_pcasp->path(),
                                                       false, 1);
    }
    orb::Value valor(const QString &sql) { return nuve().scalar(sql); }

    QString ano;
    std::unique_ptr<orb::test::TestDatabase> m_nuve, m_pcasp;
    std::unique_ptr<orb::db::Connection> m_anterior;
};

} // namespace orb::validation::test
