#pragma once
// A year's database and a chart-of-accounts database for one export case:
// one client of state QZ in the fixture's fiscal year (2025 unless the
// fixture says otherwise; no client column value), one entity, and helpers
// to add chart accounts and journal rows and to run a driver of that year's
// module into a folder of the test's own.

#include "export/SessaoExportacao.h"
#include "export/layouts/2020/Layout2020.h"
#include "export/layouts/2021/Layout2021.h"
#include "export/layouts/2022/Layout2022.h"
#include "export/layouts/2023/Layout2023.h"
#include "export/layouts/2024/Layout2024.h"
#include "export/layouts/2025/Layout2025.h"
#include "platform/xml/Document.h"

#include "TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <deque>
#include <gtest/gtest.h>
#include <memory>
#include <utility>
#include <vector>

namespace orb::exporta::test {

using Coluna = std::pair<const char *, orb::Value>;

// Every element of that qualified name, in document order.
inline void colhe(const orb::xml::Element &e, const QString &nome, QList<orb::xml::Element> &out)
{
    for (const orb::xml::Element &c : e.children()) {
        if (c.name() == nome)
            out.append(c);
        colhe(c, nome, out);
    }
}

class BaseExportacao : public ::testing::Test {
protected:
    // The fiscal year of the database and of the module (set before SetUp).
    int exercicio = 2025;

    void SetUp() override
    {
        m_ano = std::make_unique<orb::test::TestDatabase>(QStringLiteral("nuve"));
        m_plano = std::make_unique<orb::test::TestDatabase>(QStringLiteral("pcasp"));
        ano().execute(QStringLiteral("INSERT INTO CADCLI (EST, MEXER, CGC, PCASP, CLNT1, FORMATO_EMP) VALUES "
                                     "('QZ', :ANO, '11.111.111/0001-11', 'S', 'MUNICIPIO DE TESTE', 'P')"),
                      {{QStringLiteral("ANO"), orb::Value(QString::number(exercicio))}});
        entidade(1, 1, QStringLiteral("020100"));
        saida = m_dir.path() + QStringLiteral("/2/contabil/");
        QDir().mkpath(saida);
    }

    orb::db::Connection &ano() { return m_ano->conn(); }
    orb::db::Connection &plano() { return m_plano->conn(); }

    void entidade(int empresa, int tipo, const QString &unidade)
    {
        ano().execute(QStringLiteral("INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, CODAUDESP, CODLO_ORB) "
                                     "VALUES (:E, 'ENTIDADE', :T, 1001, :U)"),
                      {{QStringLiteral("E"), orb::Value(empresa)},
                       {QStringLiteral("T"), orb::Value(tipo)},
                       {QStringLiteral("U"), orb::Value(unidade)}});
    }

    // A court chart account; especific null when empty and nulo is set.
    void conta(const QString &balco, const QString &especific, const QString &isf = QStringLiteral("F"),
               bool nulo = false)
    {
        ano().execute(QStringLiteral("INSERT INTO CONPLA_ORB (BALCO, ESPECIFIC, IDENTIFICADOR_SUP_FINAN) "
                                     "VALUES (:B, :E, :I)"),
                      {{QStringLiteral("B"), orb::Value(balco)},
                       {QStringLiteral("E"), nulo ? orb::Value() : orb::Value(especific)},
                       {QStringLiteral("I"), isf.isEmpty() ? orb::Value() : orb::Value(isf)}});
    }

    // A journal row of entry seq on 10 February of entity 1 (IE 5), with the
    // amount on one side ("" leaves a side null) and any other columns.
    void linha(int seq, const QString &balco, const QString &debito, const QString &credito,
               std::vector<Coluna> outras = {})
    {
        std::vector<Coluna> c = {{"SEQUENCIA", orb::Value(0)},
                                 {"SEQ_VIDUDE", orb::Value(seq)},
                                 {"DATAE", orb::Value(QDate(exercicio, 2, 10))},
                                 {"UG", orb::Value(1)},
                                 {"IE", orb::Value(5)},
                                 {"ESTORNO", orb::Value(QStringLiteral("N"))},
                                 {"DISCRI", orb::Value(QStringLiteral("PAGAMENTO DE TESTE"))},
                                 {"BALCO", orb::Value(balco)}};
        if (!debito.isEmpty())
            c.push_back({"DEBIT", orb::Value(orb::Decimal::fromString(debito))});
        if (!credito.isEmpty())
            c.push_back({"CREDI", orb::Value(orb::Decimal::fromString(credito))});
        insere("CONDIA_ORB", std::move(c), outras);
    }

    // One row of any table of the year (the key columns the database
    // fills): the columns c, those of outras replacing or added.
    void insere(const char *tabela, std::vector<Coluna> c, const std::vector<Coluna> &outras = {})
    {
        for (const auto &o : outras) {
            bool trocou = false;
            for (auto &x : c)
                if (qstrcmp(x.first, o.first) == 0) {
                    x.second = o.second;
                    trocou = true;
                }
            if (!trocou)
                c.push_back(o);
        }
        QStringList nomes, marcas;
        orb::db::Params p;
        for (const auto &x : c) {
            nomes << QString::fromLatin1(x.first);
            marcas << QStringLiteral(":") + QString::fromLatin1(x.first);
            p.push_back({QString::fromLatin1(x.first), x.second});
        }
        ano().execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                          .arg(QString::fromLatin1(tabela), nomes.join(','), marcas.join(',')),
                      p);
    }

    // A bank account's opening balance of the year as the treasury books
    // hold it: its line of 1 January, entering the account (the register's
    // SALDOINICIAL repeats it).
    void abertura(const char *conta, const orb::Decimal &saldo)
    {
        insere("ORDCAI", {{"CONTA", orb::Value(QString::fromLatin1(conta))},
                          {"DTLAN", orb::Value(QDate(exercicio, 1, 1))},
                          {"CREDI", orb::Value(saldo)},
                          {"NOME", orb::Value(QStringLiteral("SALDO DE ABERTURA"))}});
    }

    // A term of an authorizer (ORBQZ_ORDENADOR) or of a manager (ORBQZ_GESTOR).
    void termo(const char *tabela, int agente, const char *unidade, const QDate &ini, const QDate &fim)
    {
        std::vector<Coluna> c = {{"CODIGO", orb::Value(0)},
                                 {"CODIGO_AG", orb::Value(agente)},
                                 {"UNIDADE", orb::Value(QString::fromLatin1(unidade))},
                                 {"DTINI", orb::Value(ini)},
                                 {"DTFIM", orb::Value(fim)}};
        if (QByteArray(tabela) == "ORBQZ_GESTOR")
            c.push_back({"FK_ORBQZ_AGENTEPOLITICO", orb::Value(agente)});
        insere(tabela, c);
    }

    SessaoExportacao &sessao()
    {
        if (!m_sessao) {
            m_sessao = std::make_unique<SessaoExportacao>(ano(), m_plano->conn());
            TudmGeral &g = m_sessao->geral();
            g.setArquivoLogErros(m_dir.path() + QStringLiteral("/LOG_ERROS.XML"));
            g.IniciaLogErros();
            g.DefineMes(2, exercicio);
            g.DefineFiltroEmpresa(1);
            g.Escolhas.unidade = QStringLiteral("1001");
            g.Escolhas.nomeEntidade = QStringLiteral("PREFEITURA MUNICIPAL");
            g.Escolhas.contador = QStringLiteral("111.444.777-35");
            g.Escolhas.gestor = QStringLiteral("529.982.247-25");
            g.Escolhas.controlador = QStringLiteral("390.533.447-05");
            g.CaminhoTXT = saida;
            g.TipoNEMPG = QStringLiteral("P");
        }
        return *m_sessao;
    }
    TudmGeral &geral() { return sessao().geral(); }

    std::unique_ptr<TdmGeralAnual> modulo()
    {
        ContextoExportacao c = sessao().contexto();
        c.versaoPrograma = QStringLiteral("1.2.3.4");
        if (exercicio == 2024)
            return std::make_unique<TdmGeral2024>(c);
        if (exercicio == 2023)
            return std::make_unique<TdmGeral2023>(c);
        if (exercicio == 2022)
            return std::make_unique<TdmGeral2022>(c);
        if (exercicio == 2021)
            return std::make_unique<TdmGeral2021>(c);
        if (exercicio == 2020)
            return std::make_unique<TdmGeral2020>(c);
        return std::make_unique<TdmGeral2025>(c);
    }

    QString arquivo(const char *nome) const { return saida + QString::fromLatin1(nome); }

    // Runs the entries driver; the file's text ("" when none was written).
    QString lancamentos()
    {
        modulo()->Gera_LancamentosContabeis();
        QFile f(arquivo("LancamentosContabeis.xml"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // The file as it is now, kept until the test ends: the elements read from
    // it point into the document and must not outlive it.
    const orb::xml::Document &documento(const char *nome = "LancamentosContabeis.xml")
    {
        return m_lidos.emplace_back(orb::xml::Document::load(arquivo(nome)));
    }
    // The texts of every element of that name in the file.
    QStringList textos(const QString &nome, const char *arq = "LancamentosContabeis.xml")
    {
        QList<orb::xml::Element> es;
        colhe(documento(arq).documentElement(), nome, es);
        QStringList r;
        for (const auto &e : es)
            r << e.text();
        return r;
    }
    // The errors of one section, sorted.
    QStringList errosDaSecao(int secao)
    {
        QStringList e = erros();
        const QString prefixo = QString::number(secao) + u'|';
        e.removeIf([&](const QString &x) { return !x.startsWith(prefixo); });
        e.sort();
        return e;
    }
    // The error log's rows as "SEQ|ID|ERRO".
    QStringList erros()
    {
        QStringList r;
        orb::ds::DataSet &d = geral().cdsXML_Erros;
        for (d.first(); !d.eof(); d.next())
            r << d.fieldByName(QStringLiteral("SEQ")).asString() + u'|' + d.fieldByName(QStringLiteral("ID")).asString()
                     + u'|' + d.fieldByName(QStringLiteral("ERRO")).asString();
        return r;
    }

    QString saida;

private:
    QTemporaryDir m_dir;
    std::unique_ptr<orb::test::TestDatabase> m_ano, m_plano;
    std::unique_ptr<SessaoExportacao> m_sessao;
    std::deque<orb::xml::Document> m_lidos;
};

} // namespace orb::exporta::test
