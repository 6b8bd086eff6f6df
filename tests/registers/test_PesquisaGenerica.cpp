// The generic search: the statement it builds for a funding-source table,
// the validity marks and what may be confirmed, the valid-only option by
// state, the searches with typed texts bound, and the unit mode's client
// filter.

#include "registers/PesquisaGenerica.h"

#include "TestDatabase.h"
#include "TresClientesFixture.h"
#include "core/BaseDadosFixture.h"

#include <gtest/gtest.h>

using namespace orb::cadastros;
using orb::Value;

namespace {

// Holds a database with four source groups and a search set up but not yet run. Estado is left for
// each test to set before Mostra, because the state decides the valid-only option. The search is
// declared after the database whose connection it uses, so it is destroyed first.
class PesquisaFonte : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The four groups cover each outcome of the validation: 500 and 501 are valid, 999 is
        // refused and X1 cannot be read. The apostrophe in the description of 501 serves the
        // search for a typed quote.
        for (const auto &[grupo, desc] : {std::pair{"500", "RECURSOS ORDINARIOS"}, std::pair{"999", "GRUPO RECUSADO"},
                                          std::pair{"X1", "CODIGO ILEGIVEL"}, std::pair{"501", "D'AGUA E ESGOTO"}})
            banco.conn().execute(QStringLiteral("INSERT INTO FONGRUPO (FONGRUPO, FONGRUPODESC) VALUES (:G, :D)"),
                                 {{QStringLiteral("G"), Value(QString::fromLatin1(grupo))},
                                  {QStringLiteral("D"), Value(QString::fromLatin1(desc))}});
        // Stands in for the real validation and notes which table it was asked about. The
        // exception for X1 has to be caught by the search, which then gives an empty mark,
        // distinct from the "0" of a refused code.
        p.Valida = [this](const QString &tabela, const QString &valor) {
            tabelas << tabela;
            if (valor == u"X1")
                throw orb::ConversionError("not a number");
            return valor == u"500" || valor == u"501";
        };
        // As the court-orders annex calls it.
        p.Tag = 8;
        p.MostraCampos = QStringLiteral(" FONGRUPO AS CODIGO, FONGRUPODESC AS DESCRICAO");
        p.CAMPO = QStringLiteral("FONGRUPODESC");
        p.TABELA = QStringLiteral("fongrupo");
    }
    // CODIGO -> mark of every row listed, in order.
    QStringList linhas()
    {
        // Marca() speaks of the current row, so it is called while the query is walked. The cursor
        // ends past the last row.
        QStringList r;
        for (p.query1.first(); !p.query1.eof(); p.query1.next())
            r << p.query1.fieldByName(QStringLiteral("CODIGO")).asString() + u'=' + p.Marca();
        return r;
    }
    orb::test::TestDatabase banco{QStringLiteral("nuve")};
    TPesquisaGenerica p{&banco.conn()};
    QStringList tabelas;
};

} // namespace

TEST_F(PesquisaFonte, TheAnnexCallBuildsTheMarkedStatementAndOnlyValidRowsConfirm)
{
    p.Estado = QStringLiteral("QZ");
    p.Mostra();
    // The names set in capitals come out in lower case. VALIDO is a null column in the statement,
    // since validity is decided by Valida and not by the database.
    EXPECT_EQ(p.query1.sql(),
              QStringLiteral("select fongrupo as codigo, fongrupodesc as descricao, CAST(NULL AS VARCHAR(1)) "
                             "AS VALIDO from fongrupo t ORDER BY fongrupodesc"));
    EXPECT_EQ(p.Titulo, QStringLiteral("  PESQUISA FONTE DE RECURSO: GRUPO"));
    EXPECT_TRUE(tabelas.contains(QStringLiteral("fongrupo")));
    // Ordered by description; the unreadable code carries no mark.
    EXPECT_EQ(linhas(), (QStringList{QStringLiteral("X1="), QStringLiteral("501=1"), QStringLiteral("999=0"),
                                     QStringLiteral("500=1")}));
    struct Caso {
        const char *codigo;
        bool confirma;
    };
    for (const Caso c : {Caso{"X1", false}, Caso{"501", true}, Caso{"999", false}}) {
        // Confirming depends on the row under the cursor, so each code is located first. An empty
        // mark blocks it just as "0" does.
        ASSERT_TRUE(p.query1.locate(QStringLiteral("CODIGO"), Value(QString::fromLatin1(c.codigo))));
        EXPECT_EQ(p.PodeConfirmar(), c.confirma) << c.codigo;
    }
}

TEST_F(PesquisaFonte, ValidOnlyOptionByStateAndAfterTheFirstSearch)
{
    struct Caso {
        const char *uf;
        bool visivel, marcado;
        int linhasAposMostrar;
    };
    // MT and PB open with the option shown and ticked and list the 2 valid rows. In QZ it is
    // ticked but hidden, and the opening still lists all 4, so the tick alone does not filter the
    // first listing. RS opens unticked with 4.
    const Caso casos[] = {
        {"MT", true, true, 2}, {"PB", true, true, 2}, {"QZ", false, true, 4}, {"RS", false, false, 4}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.uf);
        // A new search for each state, so that nothing set by the previous Pesquisa reaches the
        // next opening.
        TPesquisaGenerica q{&banco.conn()};
        q.Valida = p.Valida;
        q.Tag = p.Tag;
        q.MostraCampos = p.MostraCampos;
        q.CAMPO = p.CAMPO;
        q.TABELA = p.TABELA;
        q.Estado = QString::fromLatin1(c.uf);
        q.Mostra();
        EXPECT_EQ(q.SomenteValidosVisivel, c.visivel);
        EXPECT_EQ(q.SomenteValidos, c.marcado);
        EXPECT_EQ(q.query1.recordCount(), c.linhasAposMostrar);
        // A search lists only valid rows, the option shown or not.
        q.Pesquisa({}, {});
        EXPECT_EQ(q.query1.recordCount(), 2);
    }
}

TEST_F(PesquisaFonte, SearchesByNameOrCodeWithTheTypedTextBound)
{
    p.Estado = QStringLiteral("RS");
    p.Mostra();
    // Lower case finds "D'AGUA E ESGOTO", and the apostrophe reaches the database as part of the
    // value instead of closing a literal.
    p.Pesquisa({}, QStringLiteral("d'agua"));
    EXPECT_EQ(linhas(), QStringList{QStringLiteral("501=1")});
    // Both 500 and 501 start with "50". They come in order of description, "D'AGUA" before
    // "RECURSOS", not in order of code.
    p.Pesquisa(QStringLiteral("50"), {});
    EXPECT_EQ(linhas(), (QStringList{QStringLiteral("501=1"), QStringLiteral("500=1")}));
    // Neither: every valid row in the table's own order.
    p.Pesquisa({}, {});
    EXPECT_EQ(p.query1.recordCount(), 2);
    // The whole text is compared as a name: no row matches, and the four groups are still there
    // afterwards.
    p.Pesquisa({}, QStringLiteral("'; DELETE FROM FONGRUPO; --"));
    EXPECT_EQ(p.query1.recordCount(), 0);
    EXPECT_EQ(banco.conn().scalar(QStringLiteral("SELECT COUNT(*) FROM FONGRUPO")).toInt(), 4);
}

TEST(PesquisaGenericaNomes, TableAndColumnMustBePlainNames)
{
    orb::test::TestDatabase banco{QStringLiteral("nuve")};
    TPesquisaGenerica p{&banco.conn()};
    p.TABELA = QStringLiteral("fongrupo");
    // Names of tables and columns cannot be bound as parameters and go into the statement as text,
    // so Mostra refuses one that is not a plain name.
    p.CAMPO = QStringLiteral("FONGRUPODESC; DROP TABLE FONGRUPO");
    EXPECT_THROW(p.Mostra(), std::invalid_argument);
}

class PesquisaLocais : public BaseDadosFixture {};

TEST_F(PesquisaLocais, UnitModeListsOnlyTheClientsUnits)
{
    // Code 020100 exists for clients 1 and 2, so a listing without the client filter would give 3
    // rows instead of 2.
    for (const auto &[db, codlo, nome] :
         {std::tuple{1, "020100", "SECRETARIA DE SAUDE"}, std::tuple{1, "030100", "SECRETARIA DE OBRAS"},
          std::tuple{2, "020100", "SAUDE DA CAMARA"}})
        conn().execute(QStringLiteral("INSERT INTO TABUNIDADE (DB, CODLO, NOME) VALUES (:DB, :C, :N)"),
                       {{QStringLiteral("DB"), Value(db)},
                        {QStringLiteral("C"), Value(QString::fromLatin1(codlo))},
                        {QStringLiteral("N"), Value(QString::fromLatin1(nome))}});
    TPesquisaGenerica p;
    p.TABELA = QStringLiteral("tabunidade");
    p.CAMPO = QStringLiteral("NOME");
    p.Mostra();
    EXPECT_EQ(p.Titulo, QStringLiteral("  PESQUISA LOCAIS"));
    EXPECT_EQ(p.query1.recordCount(), 2);
    // The unit "SAUDE DA CAMARA" of client 2 fits both the code "02" and the name "SAUDE". Just
    // the client filter keeps it out of the result.
    p.Pesquisa(QStringLiteral("02"), QStringLiteral("SAUDE"));
    QStringList nomes;
    for (p.query1.first(); !p.query1.eof(); p.query1.next())
        nomes << p.query1.fieldByName(QStringLiteral("DESCRICAO")).asString();
    EXPECT_EQ(nomes, QStringList{QStringLiteral("SECRETARIA DE SAUDE")});
}

// The court-orders annex's searches of source groups and codes, on a
// database of three clients whose codes repeat: each client's own rows.
class PesquisaTresClientes : public TresClientesFixture {};

TEST_F(PesquisaTresClientes, TheAnnexsSourceSearchesListTheClientsOwnRows)
{
    struct Caso {
        const char *tabela, *codigo, *descricao;
    } casos[] = {{"fongrupo", "FONGRUPO", "FONGRUPODESC"}, {"foncodigo", "FONCODIGO", "FONCODIGODESC"}};
    for (int db = 1; db <= 3; ++db) {
        cliente(db);
        for (const Caso &c : casos) {
            SCOPED_TRACE(std::string(c.tabela) + " do cliente " + std::to_string(db));
            TPesquisaGenerica p;
            // Accepts every code, so a missing row can be due to the client filter but not to
            // validation.
            p.Valida = [](const QString &, const QString &) { return true; };
            p.Tag = 8;
            p.MostraCampos = QStringLiteral(" %1 AS CODIGO, %2 AS DESCRICAO")
                                 .arg(QLatin1String(c.codigo), QLatin1String(c.descricao));
            p.CAMPO = QLatin1String(c.descricao);
            p.TABELA = QLatin1String(c.tabela);
            p.Estado = QStringLiteral("QZ");
            p.Mostra();
            // Client 1 has two rows, client 2 three and client 3 four, so rows taken from the
            // wrong client change the count.
            EXPECT_EQ(p.query1.recordCount(), db + 1);
            const QString doCliente = QStringLiteral("DO CLIENTE %1").arg(db);
            for (p.query1.first(); !p.query1.eof(); p.query1.next())
                EXPECT_TRUE(p.query1.fieldByName(QStringLiteral("DESCRICAO")).asString().endsWith(doCliente));
            // The typed search keeps to the client too.
            p.Pesquisa({}, QStringLiteral("%1").arg(QLatin1String(c.tabela) == u"fongrupo" ? "GRUPO" : "CODIGO"));
            // The typed word occurs in each description of the table, so the count must not
            // change. Without the client filter the search would give 2 + 3 + 4 = 9 rows.
            EXPECT_EQ(p.query1.recordCount(), db + 1);
        }
    }
}
