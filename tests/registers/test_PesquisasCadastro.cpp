// The budget units in use (four sources) and the agent and unit searches.

#include "registers/PesquisasCadastro.h"

#include "TestDatabase.h"

#include <gtest/gtest.h>

using namespace orb::cadastros;
using orb::Value;

namespace {

// Fixture whose rows make each of the four sources give one unit that the others do not: 020100 by
// a budget record, 030100 by a commitment of 2025, 070000 by a commitment carried over, 090000 by
// the entity itself. A code lost from the list therefore points at one source.
class Unidades : public ::testing::Test {
protected:
    void SetUp() override
    {
        x("INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, CODLO_ORB) VALUES (1, 'PREFEITURA', 1, '090000')");
        for (const auto &[codlo, nome] :
             {std::pair{"020100", "SECRETARIA DE SAUDE E SANEAMENTO"}, std::pair{"030100", "SECRETARIA DE OBRAS"},
              std::pair{"040100", "GABINETE"}, std::pair{"090000", "CAMARA MUNICIPAL"}})
            banco.conn().execute(QStringLiteral("INSERT INTO TABUNIDADE (CODLO, NOME) VALUES (:C, :N)"),
                                 {{QStringLiteral("C"), Value(QString::fromLatin1(codlo))},
                                  {QStringLiteral("N"), Value(QString::fromLatin1(nome))}});
        // 1: a budget record of an existing entity; an extra-budget one does not count.
        x("INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, CODLO, BALCO) VALUES (1, 1, 'N', '020100', '33903000')");
        // 040100 has its row in TABUNIDADE and still has to stay out of the list, since its one
        // record here is extra-budget.
        x("INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, CODLO, BALCO) VALUES (2, 1, 'S', '040100', '33903000')");
        // 2: the previous unit of a commitment of the year.
        x("INSERT INTO DESPES (PKEMP, FICHA, NEMPG, DATAE, VADEM, CODLO_ANT) VALUES (10, 1, '1', '2025-03-01', 100, "
          "'030100')");
        // 3: carried over, unpaid on 1 January, its unit without a register row.
        x("INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, CODLO, BALCO) VALUES (4, 1, 'S', '', '32110000')");
        // 070000 is not inserted in TABUNIDADE, so the query has to supply a name itself; the
        // first test expects UNIDADE ORÇAMENTARIA.
        x("INSERT INTO DESPES (PKEMP, FICHA, NEMPG, DATAE, VADEM, CODLO_ANT) VALUES (11, 4, '2', '2024-12-01', 50, "
          "'070000')");
    }
    void x(const char *sql) { banco.conn().execute(QString::fromUtf8(sql)); }
    // Gives one "code=name" text per row in the query's order, so a single comparison checks
    // codes, names and sorting. It reads by position: column 0 is the code, trimmed of padding,
    // and column 1 the name.
    QStringList lista(const ComandoPesquisa &c)
    {
        QStringList r;
        for (const auto &linha : banco.conn().query(c.sql, c.params).rows)
            r << linha[0].toString().trimmed() + u'=' + linha[1].toString();
        return r;
    }
    orb::test::TestDatabase banco{QStringLiteral("nuve")};
};

} // namespace

TEST_F(Unidades, FourSourcesOrderedByCodeWithoutRepeats)
{
    EXPECT_EQ(lista(SqlUnidadesEmUso(2025)),
              (QStringList{QStringLiteral("020100=SECRETARIA DE SAUDE E SANEAMENTO"),
                           QStringLiteral("030100=SECRETARIA DE OBRAS"), QStringLiteral("070000=UNIDADE ORÇAMENTARIA"),
                           QStringLiteral("090000=CAMARA MUNICIPAL")}));
}

TEST_F(Unidades, SearchModesFilterAllButTheEntitiesCourtUnits)
{
    struct Caso {
        OpcaoPesquisa opcao;
        const char *texto;
        QStringList codigos;
    };
    const QString camara = QStringLiteral("090000");
    // 090000 is expected in each case because the text does not filter the entity's own unit.
    // Pieces split by a semicolon must both be in the name, in either order, while ComecaCom also
    // ties the first piece to the start: "saneamento;saude" finds 020100 by Contem but not by
    // ComecaCom. The apostrophe case would fail if the quote ended the SQL text.
    const Caso casos[] = {
        {OpcaoPesquisa::ComecaCom, "secretaria", {QStringLiteral("020100"), QStringLiteral("030100"), camara}},
        {OpcaoPesquisa::Contem, "saneamento;saude", {QStringLiteral("020100"), camara}},
        {OpcaoPesquisa::ComecaCom, "saneamento;saude", {camara}},
        {OpcaoPesquisa::Codigo, "03", {QStringLiteral("030100"), camara}},
        {OpcaoPesquisa::Contem, "NADA ASSIM", {camara}},
        {OpcaoPesquisa::Contem, "O'BRIEN", {camara}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.texto);
        QStringList codigos;
        for (const QString &l : lista(SqlUnidadesEmUso(2025, c.opcao, QString::fromLatin1(c.texto))))
            codigos << l.section(u'=', 0, 0);
        EXPECT_EQ(codigos, c.codigos);
    }
}

TEST(PesquisaAgentes, OnlyTypesOneToEightByCodeOrName)
{
    orb::test::TestDatabase banco{QStringLiteral("nuve")};
    // Codes 2 and 3 are the rows to be left out: type 0 is below the range, and an empty type goes
    // in as null.
    for (const auto &[codigo, nome, tipo] :
         {std::tuple{1, "MARIA DA SILVA PREFEITA", "1"}, std::tuple{2, "JOAO CONTADOR", "0"},
          std::tuple{3, "SEM TIPO", ""}, std::tuple{4, "JOSE SILVA VEREADOR", "3"}})
        banco.conn().execute(
            QStringLiteral("INSERT INTO ORBQZ_AGENTEPOLITICO (CODIGO, CPF, NOME, TIPO) VALUES (:C, "
                           "'111.444.777-35', :N, :T)"),
            {{QStringLiteral("C"), Value(codigo)},
             {QStringLiteral("N"), Value(QString::fromLatin1(nome))},
             {QStringLiteral("T"), QByteArray(tipo).isEmpty() ? Value() : Value(QString::fromLatin1(tipo))}});
    // Pairs the code with column 3, the title that goes with the type: code 1 reads PREFEITO from
    // type 1, although its name says PREFEITA.
    auto nomes = [&](const ComandoPesquisa &c) {
        QStringList r;
        for (const auto &l : banco.conn().query(c.sql, c.params).rows)
            r << l[0].toString() + u'=' + l[3].toString();
        return r;
    };
    struct Caso {
        OpcaoPesquisa opcao;
        const char *texto;
        QStringList esperado;
    };
    const QString um = QStringLiteral("1=PREFEITO"), quatro = QStringLiteral("4=VEREADOR");
    // Code 2 exists but has type 0, so even a search by its exact code gives nothing. Blanks
    // around a code are ignored, as " 4 " shows.
    const Caso casos[] = {
        {OpcaoPesquisa::ComecaCom, "", {um, quatro}},
        {OpcaoPesquisa::Codigo, " 4 ", {quatro}},
        {OpcaoPesquisa::Codigo, "2", {}},
        {OpcaoPesquisa::Contem, "silva;vereador", {quatro}},
        {OpcaoPesquisa::ComecaCom, "silva", {}},
        {OpcaoPesquisa::ComecaCom, "maria;silva", {um}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(nomes(SqlPesquisaAgentes(c.opcao, QString::fromLatin1(c.texto))), c.esperado);
    }
    // A code that is not a number is refused while the command is built, before a query runs.
    EXPECT_THROW(SqlPesquisaAgentes(OpcaoPesquisa::Codigo, QStringLiteral("4a")), orb::ConversionError);
}
