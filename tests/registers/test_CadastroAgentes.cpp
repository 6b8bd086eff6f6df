// The register of political agents: the save checks (the CPF on save too),
// a save the database refuses, the search, navigation, and the import of
// the previous year (each person once, rows without a date left out, one
// transaction).

#include "CadastrosFixture.h"
#include "registers/CadastroAgentes.h"

using namespace orb::cadastros;
using orb::Value;

namespace {

// Drives the agents' register without its window, against this year's database and a second
// connection, anterior, that plays the previous year. A typed row stays pending in cdsAGENTE until
// Valida checks it and Grava writes it, or Cancela drops it. Dialog answers are queued in scripted
// before the call that asks, and textos() gives back what was shown since the last clear,
// questions included. The register is created anew for each test.
class Agentes : public test::CadastrosFixture {
protected:
    // Leaves the new row pending: nothing is checked or written until the test calls Valida or
    // Grava. The date is fixed, so callers vary the other three fields.
    void preenche(const QString &cpf, const QString &nome, const QString &tipo)
    {
        c->Insere();
        c->cdsAGENTE.fieldByName(QStringLiteral("CPF")).setAsString(cpf);
        c->cdsAGENTE.fieldByName(QStringLiteral("NOME")).setAsString(nome);
        c->cdsAGENTE.fieldByName(QStringLiteral("TIPO")).setAsString(tipo);
        c->cdsAGENTE.fieldByName(QStringLiteral("DATA")).setValue(Value(QDate(2025, 2, 1)));
    }
    void SetUp() override
    {
        CadastrosFixture::SetUp();
        // Created after the base set-up, because it keeps the address of the previous year's
        // connection.
        c = std::make_unique<TCadastroAgentes>(nullptr, &anterior.conn());
    }
    void TearDown() override
    {
        // Destroyed before the base tear-down, while the connection it was given still exists.
        c.reset();
        CadastrosFixture::TearDown();
    }
    std::unique_ptr<TCadastroAgentes> c;
};

} // namespace

TEST_F(Agentes, SaveRefusesEmptyFieldsAnInvalidCpfAndATypeOutsideOneToEight)
{
    using Campo = TCadastroAgentes::Campo;
    struct Caso {
        const char *cpf, *nome, *tipo;
        Campo campo;
        const char *mensagem;
    };
    // One field is wrong per case, so the returned Campo shows which check fired. For 111444777
    // the check digits work out as 162 mod 11 = 8, giving 3, then 204 mod 11 = 6, giving 5: hence
    // 35 passes and 00 does not. 111.111.111-11 satisfies that arithmetic and has to be refused
    // for its repeated digit. Type 8 is accepted.
    const Caso casos[] = {
        {"   ", "MARIA", "1", Campo::CPF, "É Obrigatorio Preencher o Campo CPF!"},
        {"111.444.777-00", "MARIA", "1", Campo::CPF, "CPF do Agente Político Inválido!"},
        {"111.111.111-11", "MARIA", "1", Campo::CPF, "CPF do Agente Político Inválido!"},
        {"111.444.777-35", "  ", "1", Campo::NOME, "É Obrigatorio Preencher o Campo NOME!"},
        {"111.444.777-35", "MARIA", "0", Campo::TIPO, "É Obrigatorio Preencher o Campo TIPO!"},
        {"111.444.777-35", "MARIA", "", Campo::TIPO, "É Obrigatorio Preencher o Campo TIPO!"},
        {"111.444.777-35", "MARIA", "8", Campo::Nenhum, nullptr},
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE((QString::fromUtf8(k.cpf) + u'|' + QString::fromUtf8(k.tipo)).toStdString());
        // Without this the messages of earlier cases would be counted in the size check below.
        scripted.clear();
        preenche(QString::fromUtf8(k.cpf), QString::fromUtf8(k.nome), QString::fromUtf8(k.tipo));
        EXPECT_EQ(c->Valida(), k.campo);
        if (k.mensagem) {
            ASSERT_EQ(textos().size(), 1);
            EXPECT_EQ(textos().first(), QString::fromUtf8(k.mensagem));
        } else {
            EXPECT_TRUE(textos().isEmpty());
        }
        // Drops the row even when it was valid, so the next case starts from none pending; the
        // zero count at the end shows that Valida writes nothing itself.
        c->Cancela();
    }
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM ORBQZ_AGENTEPOLITICO")), 0);
}

TEST_F(Agentes, ASavedAgentGetsItsCodeAndTheClientAndARefusedSaveIsRolledBackAndShown)
{
    // In place before both saves: MARIA getting through shows that the refusal depends on the
    // name.
    recusa(conn(), "ORBQZ_AGENTEPOLITICO", "NOME", "RECUSADO");
    preenche(QStringLiteral("111.444.777-35"), QStringLiteral("MARIA"), QStringLiteral("1"));
    ASSERT_EQ(c->Valida(), TCadastroAgentes::Campo::Nenhum);
    ASSERT_TRUE(c->Grava());
    // preenche typed neither DB nor CODIGO, so both must have been filled in on the way to the
    // database.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM ORBQZ_AGENTEPOLITICO WHERE DB = 1 AND CODIGO > 0 AND NOME = "
                                   "'MARIA'")),
              1);
    EXPECT_EQ(c->TextoContagem(), QStringLiteral(".: 1 Registros encontrados."));

    scripted.clear();
    // CPF and type are valid here, so the refusal can come from the database alone.
    preenche(QStringLiteral("529.982.247-25"), QStringLiteral("RECUSADO"), QStringLiteral("2"));
    EXPECT_FALSE(c->Grava());
    ASSERT_FALSE(textos().isEmpty());
    EXPECT_TRUE(textos().join(u'\n').contains(QStringLiteral("Registro recusado pelo banco")));
    // A failed save must not leave its transaction open for the next operation to run in.
    EXPECT_FALSE(d->Conexao.inTransaction());
    // The refused row waits to be corrected or cancelled.
    EXPECT_EQ(c->cdsAGENTE.changeCount(), 1);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM ORBQZ_AGENTEPOLITICO")), 1);
    c->Cancela();
    EXPECT_EQ(c->cdsAGENTE.changeCount(), 0);
}

TEST_F(Agentes, SearchByCodeNeedsATextAndNameSearchIsBoundAndCaseSensitive)
{
    // The apostrophe would end the SQL literal early if the search text were pasted into the
    // statement.
    agente(conn(), 1, 7, QStringLiteral("111.444.777-35"), QStringLiteral("MARIA D'AJUDA"), QStringLiteral("1"));
    agente(conn(), 1, 9, QStringLiteral("529.982.247-25"), QStringLiteral("JOSE"), QStringLiteral("0"));
    EXPECT_FALSE(c->Pesquisa(true, QStringLiteral("  ")));
    EXPECT_EQ(textos(), QStringList{QStringLiteral("Preencher o campo para realizar a pesquisa por código!")});
    struct Caso {
        bool codigo;
        const char *texto;
        int linhas;
    };
    // A name matches on any part of it: D'AJ is found inside MARIA D'AJUDA, while d'aj finds
    // nothing. An empty name lists both agents, unlike an empty code, which is refused.
    for (const Caso k : {Caso{true, "9", 1}, Caso{false, "D'AJ", 1}, Caso{false, "d'aj", 0}, Caso{false, "", 2}}) {
        SCOPED_TRACE(k.texto);
        ASSERT_TRUE(c->Pesquisa(k.codigo, QString::fromUtf8(k.texto)));
        EXPECT_EQ(c->cdsLista.cds.recordCount(), k.linhas);
    }
    // The list shows the type's label, code 0 included.
    c->Pesquisa(true, QStringLiteral("9"));
    EXPECT_EQ(c->cdsLista.cds.fieldByName(QStringLiteral("TIPO")).asString(), QStringLiteral("CONTADOR"));
}

TEST_F(Agentes, NavigationStaysOnTheLastRow)
{
    // Codes with gaps, so a step must go to the neighbouring row and not to the code plus or minus
    // one.
    for (int k : {3, 5, 8})
        agente(conn(), 1, k, QStringLiteral("111.444.777-35"), QStringLiteral("A%1").arg(k), QStringLiteral("1"));
    ASSERT_TRUE(c->Navega(Passo::Ultimo));
    EXPECT_EQ(c->CodigoCarregado(), 8);
    // Moving on from the last row still returns true and keeps 8 loaded.
    ASSERT_TRUE(c->Navega(Passo::Proximo));
    EXPECT_EQ(c->CodigoCarregado(), 8);
    ASSERT_TRUE(c->Navega(Passo::Anterior));
    EXPECT_EQ(c->CodigoCarregado(), 5);
    ASSERT_TRUE(c->Navega(Passo::Primeiro));
    EXPECT_EQ(c->CodigoCarregado(), 3);
}

TEST_F(Agentes, ImportTakesEachPersonOnceAYearLaterListsRowsWithoutDateAndRunsOnce)
{
    agente(anterior.conn(), 1, 1, QStringLiteral("111.444.777-35"), QStringLiteral("MARIA"), QStringLiteral("1"));
    // The same person typed bare, one already in the year, one without a date.
    agente(anterior.conn(), 1, 2, QStringLiteral("11144477735"), QStringLiteral("MARIA BIS"), QStringLiteral("1"));
    agente(anterior.conn(), 1, 3, QStringLiteral("390.533.447-05"), QStringLiteral("ANA"), QStringLiteral("5"));
    agente(anterior.conn(), 1, 4, QStringLiteral("529.982.247-25"), QStringLiteral("SEM DATA"), QStringLiteral("3"),
           Value());
    agente(conn(), 1, 100, QStringLiteral("39053344705"), QStringLiteral("ANA"), QStringLiteral("5"));

    scripted.answer(mbYes);
    // The result is the number of rows written: of four, MARIA BIS repeats a CPF once punctuation
    // is ignored, ANA is already in the year and SEM DATA has no date, which leaves 1.
    EXPECT_EQ(c->Importa(), 1);
    EXPECT_EQ(scripted.messages().front().text,
              QStringLiteral("Deseja realmente importar todos os agentes do exercicio anterior?"));
    EXPECT_TRUE(textos().contains(QStringLiteral("Foi importado 1 registros!")));
    EXPECT_TRUE(textos().last().contains(QStringLiteral("529.982.247-25 - SEM DATA")));
    const auto r = conn().query(QStringLiteral("SELECT NOME, DATA, DB, CODIGO FROM ORBQZ_AGENTEPOLITICO WHERE CPF = "
                                               "'111.444.777-35'"));
    ASSERT_EQ(r.rows.size(), 1u);
    EXPECT_EQ(r.rows[0][0].toString(), QStringLiteral("MARIA"));
    EXPECT_EQ(r.rows[0][1].toDate(), QDate(2025, 3, 15));
    EXPECT_EQ(r.rows[0][2].toInt(), 1);
    // The code is given in this year's table; the test does not expect the old one to be kept.
    EXPECT_GT(r.rows[0][3].toInt(), 0);

    scripted.clear();
    scripted.answer(mbYes);
    EXPECT_EQ(c->Importa(), 0);
    EXPECT_TRUE(textos().contains(QStringLiteral("Nenhum registro a ser importado!")));
    // ANA, there from the start, and MARIA from the first run.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM ORBQZ_AGENTEPOLITICO")), 2);

    scripted.clear();
    scripted.answer(mbNo);
    // A declined question gives -1, distinct from 0 for nothing to import, and the question is the
    // one text shown.
    EXPECT_EQ(c->Importa(), -1);
    EXPECT_EQ(textos().size(), 1);
}

TEST_F(Agentes, AnImportThatFailsLeavesNothingBehind)
{
    agente(anterior.conn(), 1, 1, QStringLiteral("111.444.777-35"), QStringLiteral("MARIA"), QStringLiteral("1"));
    agente(anterior.conn(), 1, 2, QStringLiteral("529.982.247-25"), QStringLiteral("RECUSADO"), QStringLiteral("1"));
    recusa(conn(), "ORBQZ_AGENTEPOLITICO", "NOME", "RECUSADO");
    scripted.answer(mbYes);
    // Unlike Grava, which reports a refusal and returns false, Importa lets the exception reach
    // its caller.
    EXPECT_ANY_THROW(c->Importa());
    // MARIA's row would be accepted by itself, so a count of zero shows that both rows stand or
    // fall together.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM ORBQZ_AGENTEPOLITICO")), 0);
    EXPECT_FALSE(d->Conexao.inTransaction());
}
