// Managers and authorizers per unit: the agent look-up, register-for-all on
// a row being altered, delete-all of the client's rows only, a refused
// save, and the import of the previous year's rows.

#include "CadastrosFixture.h"
#include "registers/CadastroGestores.h"

using namespace orb::cadastros;
using orb::Value;

namespace {

// Tests the register that ties agents to budget units, for managers (ORBQZ_GESTOR) and authorizers
// (ORBQZ_ORDENADOR); the type passed to the constructor picks the table. The fixture's g handles
// managers, and tests of the other type build their own object. A row is opened with Insere, or
// with AbreRegistro and then Altera, before CadastraTodas copies it to the other units. Questions
// take their answers from scripted in the order queued, and results are read back from the tables
// by SQL.
class Gestores : public test::CadastrosFixture {
protected:
    void SetUp() override
    {
        CadastrosFixture::SetUp();
        conn().execute(
            QStringLiteral("INSERT INTO TABEMPRESA (DB, EMPRESA, NOME, TIPO) VALUES (1, 10, 'PREFEITURA', 1)"));
        // Agent 1 has a type a manager may have; agent 2, of type 0, exists to be refused. The
        // import tests add the previous year's agents themselves, under other codes.
        agente(conn(), 1, 1, QStringLiteral("111.444.777-35"), QStringLiteral("MARIA"), QStringLiteral("1"));
        agente(conn(), 1, 2, QStringLiteral("529.982.247-25"), QStringLiteral("JOAO CONTADOR"), QStringLiteral("0"));
        g = std::make_unique<TCadastroGestores>(TipoRegistroUnidade::Gestor, nullptr, &anterior.conn());
    }
    void TearDown() override
    {
        // g holds a pointer to the previous year's connection, so it goes before the base fixture
        // does.
        g.reset();
        CadastrosFixture::TearDown();
    }
    // Gives each row as code|agent|unit|start|client, for instance 40|1|020100|2025-02-01|1. No
    // client filter is applied, so rows of other clients show up too; the end date is not
    // included.
    QStringList linhas(const char *tabela)
    {
        QStringList r;
        for (const auto &l : conn()
                                 .query(QStringLiteral("SELECT CODIGO, CODIGO_AG, UNIDADE, DTINI, DB FROM %1 ORDER BY "
                                                       "UNIDADE, CODIGO")
                                            .arg(QString::fromLatin1(tabela)))
                                 .rows)
            r << QStringLiteral("%1|%2|%3|%4|%5")
                     .arg(l[0].toString(), l[1].toString(), l[2].toString(), l[3].toDate().toString(Qt::ISODate),
                          l[4].toString());
        return r;
    }
    std::unique_ptr<TCadastroGestores> g;
};

} // namespace

TEST_F(Gestores, AgentLookUpRefusesTypeZeroAndClearsTheAgent)
{
    g->Insere();
    // The blanks around the code are ignored. A hit fills the row's agent code and its link to the
    // agent, and also the CPF kept in the object.
    EXPECT_TRUE(g->LocalizaAgente(QStringLiteral(" 1 ")));
    EXPECT_EQ(g->cdsRegistro.fieldByName(QStringLiteral("CODIGO_AG")).asInteger(), 1);
    EXPECT_EQ(g->CPF, QStringLiteral("111.444.777-35"));
    EXPECT_FALSE(g->cdsRegistro.fieldByName(QStringLiteral("FK_ORBQZ_AGENTEPOLITICO")).isNull());
    // The refused look-up must also wipe what agent 1 left, or the row would go on pointing to an
    // agent the user has just typed over.
    EXPECT_FALSE(g->LocalizaAgente(QStringLiteral("2")));
    EXPECT_TRUE(g->cdsRegistro.fieldByName(QStringLiteral("CODIGO_AG")).isNull());
    EXPECT_TRUE(g->CPF.isEmpty());
    EXPECT_TRUE(g->NOME.isEmpty());
    // An agent there, of a type the field does not take, is told so.
    EXPECT_EQ(textos(), QStringList{QStringLiteral("O Agente Político 2 não é do tipo aceito como Gestor (é CONTADOR). "
                                                   "Escolha um Agente Político de tipo PREFEITO a SUPERINTENDENTE "
                                                   "(1 a 8).")});
    // Text that is not a number raises an error, where an agent of the wrong type gives false and
    // a message.
    EXPECT_THROW(g->LocalizaAgente(QStringLiteral("1x")), orb::ConversionError);
}

// Register-for-all while a row is being altered: the row is asked about
// first and keeps its own unit (saved or dropped as answered); the units
// where the same agent already holds the same period are skipped, and the
// message says how many were added and skipped.
TEST_F(Gestores, RegisterForAllAsksAboutTheAlteredRowAndSkipsTheSameManagerAndPeriod)
{
    // These two units are all that register-for-all has to cover, so each case that goes through
    // accounts for two: added plus skipped.
    unidadeEmUso(QStringLiteral("020100"), QStringLiteral("SAUDE"), 1);
    unidadeEmUso(QStringLiteral("030100"), QStringLiteral("OBRAS"), 2);
    const struct {
        const char *caso;
        // mbNone means that the question must not be asked at all.
        MsgButton resposta; // to "Deseja salvar as alterações?"
        bool altera;        // the row's start date changed before the command
        bool cadastra;
        QStringList esperado; // (code)|agent|unit|start|client, code 0 for a new row
        int incluidas, ignoradas;
    } casos[] = {
        // Saved first: its unit has the same manager and period, so only the other unit is added.
        {"Sim",
         mbYes,
         true,
         true,
         {QStringLiteral("40|1|020100|2025-02-01|1"), QStringLiteral("0|1|030100|2025-02-01|1")},
         1,
         1},
        // Dropped: the row keeps what it had; both units get the typed period.
        {"Não",
         mbNo,
         true,
         true,
         {QStringLiteral("0|1|020100|2025-02-01|1"), QStringLiteral("40|1|020100|2025-01-01|1"),
          QStringLiteral("0|1|030100|2025-02-01|1")},
         2,
         0},
        // Cancelar: nothing written, the row still being altered.
        {"Cancelar", mbCancel, true, false, {QStringLiteral("40|1|020100|2025-01-01|1")}, 0, 0},
        // Nothing typed in the row: no question, the row is left as it was.
        {"sem alteração",
         mbNone,
         false,
         true,
         {QStringLiteral("40|1|020100|2025-01-01|1"), QStringLiteral("0|1|030100|2025-01-01|1")},
         1,
         1},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        // Rows added by the previous case would be taken as units already registered, so every
        // case starts again from row 40 alone.
        conn().execute(QStringLiteral("DELETE FROM ORBQZ_GESTOR"));
        linhaUnidade(conn(), "ORBQZ_GESTOR", 1, 40, 1, QStringLiteral("020100"), Value(QDate(2025, 1, 1)), Value());
        g->AbreRegistro(40);
        ASSERT_TRUE(g->Altera());
        // Altera by itself is not a change: the save question depends on a field having been given
        // another value.
        if (c.altera)
            g->cdsRegistro.fieldByName(QStringLiteral("DTINI")).setValue(Value(QDate(2025, 2, 1)));
        scripted.clear();
        // Answers are used up in order: this one goes to the register-for-all question, the next
        // to the question about the altered row.
        scripted.answer(mbYes); // register for every unit
        if (c.resposta != mbNone)
            scripted.answer(c.resposta);
        EXPECT_EQ(g->CadastraTodas(), c.cadastra);
        EXPECT_EQ(scripted.messages().front().text,
                  QStringLiteral("Deseja Cadastrar o Mesmo Gestor para Todas a Unidades Orçamentárias?"));
        // Compares both ways: the question must appear when an answer was queued for it and must
        // be absent otherwise.
        EXPECT_EQ(textos().contains(QStringLiteral("Deseja salvar as alterações?")), c.resposta != mbNone)
            << textos().join(u'|').toStdString();
        QStringList l = linhas("ORBQZ_GESTOR");
        // New rows get codes the test cannot foresee, so everything before the first bar becomes
        // 0: 57|1|030100|2025-02-01|1 turns into 0|1|030100|2025-02-01|1. Row 40 keeps its code,
        // which proves it is still the same row.
        for (QString &x : l)
            if (!x.startsWith(QStringLiteral("40|")))
                x = QStringLiteral("0") + x.mid(x.indexOf(u'|'));
        // With the codes replaced, the order from the query no longer matters; sorting both lists
        // compares them as sets.
        l.sort();
        QStringList esperado = c.esperado;
        esperado.sort();
        EXPECT_EQ(l, esperado);
        // A cancelled command leaves the row in edit, so it is released here before the next case
        // opens row 40 again. No closing message is expected, which is why the check below is
        // skipped.
        if (!c.cadastra) {
            EXPECT_EQ(g->cdsRegistro.state(), orb::ds::DataSetState::Edit);
            g->Cancela();
            continue;
        }
        // The closing message has two openings, by whether any unit was added, and ends with the
        // skipped count in both.
        EXPECT_EQ(
            textos().last(),
            (c.incluidas > 0
                 ? QStringLiteral("Gestores Cadastrados Com Sucesso!\r\rUnidades incluídas: %1\r").arg(c.incluidas)
                 : QStringLiteral("Nenhuma Unidade Orçamentária incluída.\r"))
                + QStringLiteral("Unidades já cadastradas com o mesmo agente e período (não "
                                 "incluídas): %1")
                      .arg(c.ignoradas));
    }
    // Run again with the same period: every unit is already there.
    g->AbreRegistro(40);
    // The last case left row 40 in 020100 and a new row in 030100, both starting on 2025-01-01.
    // The row is not changed this time, so one answer is enough.
    ASSERT_TRUE(g->Altera());
    scripted.clear();
    scripted.answer(mbYes);
    // Skipping every unit still counts as success; false is for a command that was cancelled,
    // lacked data or was refused.
    EXPECT_TRUE(g->CadastraTodas());
    EXPECT_EQ(linhas("ORBQZ_GESTOR").size(), 2);
    EXPECT_TRUE(textos().last().startsWith(QStringLiteral("Nenhuma Unidade Orçamentária incluída.")));
}

TEST_F(Gestores, RegisterForAllNeedsAgentAndStartDateAndStopsAtARefusedUnit)
{
    unidadeEmUso(QStringLiteral("020100"), QStringLiteral("SAUDE"), 1);
    unidadeEmUso(QStringLiteral("030100"), QStringLiteral("OBRAS"), 2);
    g->Insere();
    // The agent is checked before the start date, and both before the confirmation: no answer is
    // queued for these two calls, and the two refusals are the only texts shown.
    EXPECT_FALSE(g->CadastraTodas());
    g->LocalizaAgente(QStringLiteral("1"));
    EXPECT_FALSE(g->CadastraTodas());
    EXPECT_EQ(textos(),
              (QStringList{QStringLiteral("Selecione um Agente Político Antes de Continuar!, Operação Cancelada."),
                           QStringLiteral("Data Inicial não pode Ser Vázia!, Operação Cancelada.")}));
    scripted.clear();
    // Refuses the second of the two units, so one insert succeeds before the failure.
    recusa(conn(), "ORBQZ_GESTOR", "UNIDADE", "030100");
    g->cdsRegistro.fieldByName(QStringLiteral("DTINI")).setValue(Value(QDate(2025, 1, 1)));
    scripted.answer(mbYes);
    EXPECT_FALSE(g->CadastraTodas());
    EXPECT_FALSE(textos().contains(QStringLiteral("Gestores Cadastrados Com Sucesso!")));
    EXPECT_TRUE(textos().join(u'\n').contains(QStringLiteral("Registro recusado pelo banco")));
    // The refused unit's transaction has to be closed, although the earlier unit stays committed.
    EXPECT_FALSE(d->Conexao.inTransaction());
    // The unit committed before the refusal keeps its row.
    EXPECT_EQ(linhas("ORBQZ_GESTOR").size(), 1);
}

TEST_F(Gestores, DeleteAllRemovesOnlyTheCurrentClientsRows)
{
    // The two rows differ in code and client but share agent, unit and start, so only the client
    // can decide which one goes.
    linhaUnidade(conn(), "ORBQZ_ORDENADOR", 1, 1, 1, QStringLiteral("020100"), Value(QDate(2025, 1, 1)), Value());
    linhaUnidade(conn(), "ORBQZ_ORDENADOR", 2, 2, 1, QStringLiteral("020100"), Value(QDate(2025, 1, 1)), Value());
    // Built without the previous year's connection, which deleting does not use.
    TCadastroGestores o{TipoRegistroUnidade::Ordenador};
    scripted.answer(mbNo);
    EXPECT_FALSE(o.ExcluiTodos());
    EXPECT_EQ(linhas("ORBQZ_ORDENADOR").size(), 2);
    scripted.answer(mbYes);
    EXPECT_TRUE(o.ExcluiTodos());
    // The messages were not cleared after the declined attempt, so index 0 is its question and
    // index 1 the question of the second attempt.
    EXPECT_EQ(scripted.messages()[1].text, QStringLiteral("Deseja Realmente Excluir Toda a Lista de Ordenadores?"));
    EXPECT_EQ(textos().last(), QStringLiteral("Operação Realizada com Sucesso!"));
    const QStringList l = linhas("ORBQZ_ORDENADOR");
    ASSERT_EQ(l.size(), 1);
    // The client is the last part of the text, so this is the row of client 2.
    EXPECT_TRUE(l[0].endsWith(QStringLiteral("|2")));
}

TEST_F(Gestores, ImportLinksByTheCpfsDigitsAYearLaterOnce)
{
    // The previous year's attachment works for the client, as the program's
    // does: the database layer reads the import's statements there too.
    anterior.conn().setClient(1);
    // Agent 5 of the previous year is agent 1 of this one: the codes differ, and so does the way
    // the CPF is typed, which leaves its digits as the only link.
    agente(anterior.conn(), 1, 5, QStringLiteral("11144477735"), QStringLiteral("MARIA"), QStringLiteral("1"));
    agente(anterior.conn(), 1, 6, QStringLiteral("390.533.447-05"), QStringLiteral("SEM AGENTE NO ANO"),
           QStringLiteral("1"));
    // Of the three rows this one can come over; the second belongs to an agent absent from this
    // year, and the third has no start date.
    linhaUnidade(anterior.conn(), "ORBQZ_GESTOR", 1, 1, 5, QStringLiteral("020100"), Value(QDate(2024, 1, 1)),
                 Value(QDate(2024, 12, 31)));
    linhaUnidade(anterior.conn(), "ORBQZ_GESTOR", 1, 2, 6, QStringLiteral("030100"), Value(QDate(2024, 1, 1)), Value());
    linhaUnidade(anterior.conn(), "ORBQZ_GESTOR", 1, 3, 5, QStringLiteral("040100"), Value(), Value());
    scripted.answer(mbYes);
    EXPECT_EQ(g->Importa(), 1);
    EXPECT_EQ(scripted.messages().front().text,
              QStringLiteral("Deseja realmente importar todos os Gestores por Unidadeo do exercicio anterior?"));
    EXPECT_TRUE(textos().contains(QStringLiteral("Foi importado 1 registros!")));
    EXPECT_TRUE(textos().last().contains(QStringLiteral("11144477735 - 040100")));
    const auto r = conn().query(QStringLiteral("SELECT CODIGO_AG, DTINI, DTFIM, TIPO, DB FROM ORBQZ_GESTOR"));
    ASSERT_EQ(r.rows.size(), 1u);
    // The old agent code, 5, must be replaced by this year's, or the row would point to another
    // person or to none.
    EXPECT_EQ(r.rows[0][0].toInt(), 1);
    EXPECT_EQ(r.rows[0][1].toDate(), QDate(2025, 1, 1));
    // The end date moves on with the start: 2024-12-31 becomes 2025-12-31.
    EXPECT_EQ(r.rows[0][2].toDate(), QDate(2025, 12, 31));
    EXPECT_EQ(r.rows[0][3].toString(), QString());
    EXPECT_EQ(r.rows[0][4].toInt(), 1);

    scripted.clear();
    scripted.answer(mbYes);
    // The imported row is now found in the year, so a repeat adds nothing.
    EXPECT_EQ(g->Importa(), 0);
    EXPECT_TRUE(textos().contains(QStringLiteral("Nenhum registro a ser importado!")));
}

// Open terms (no end date) come over open; what is left out is told by why;
// a second import doubles nothing. The same for both registers.
TEST_F(Gestores, ImportTellsWhatItLeftOutAndDoublesNothing)
{
    // Gives the codes a second mapping: 5 becomes 1 and 6 becomes 3, while 7, ANA, has no
    // counterpart in this year.
    agente(conn(), 1, 3, QStringLiteral("390.533.447-05"), QStringLiteral("JOSE"), QStringLiteral("5"));
    agente(anterior.conn(), 1, 5, QStringLiteral("111.444.777-35"), QStringLiteral("MARIA"), QStringLiteral("1"));
    agente(anterior.conn(), 1, 6, QStringLiteral("39053344705"), QStringLiteral("JOSE"), QStringLiteral("5"));
    agente(anterior.conn(), 1, 7, QStringLiteral("714.602.380-01"), QStringLiteral("ANA"), QStringLiteral("5"));
    // A reason with no rows is not mentioned, so the already-registered heading is missing here.
    // The two rows listed and the two imported make up the four of the previous year.
    const QString avisoPrimeira =
        QStringLiteral("Registros do exercício anterior não importados:\r\r"
                       "1 sem agente com o mesmo CPF neste exercício:\r   714.602.380-01 - 040100\r"
                       "1 sem data de início:\r   111.444.777-35 - 050100");
    // The two rows imported by the first run now come under already registered: 2 + 1 + 1 again
    // accounts for all four. CPFs are printed as the previous year has them, so JOSE's shows
    // without punctuation.
    const QString avisoSegunda = QStringLiteral(
        "Registros do exercício anterior não importados:\r\r"
        "2 já cadastrados neste exercício (mesmo agente, unidade e início):\r   111.444.777-35 - 020100\r"
        "   39053344705 - 030100\r"
        "1 sem agente com o mesmo CPF neste exercício:\r   714.602.380-01 - 040100\r"
        "1 sem data de início:\r   111.444.777-35 - 050100");
    // The agents serve both passes, while the unit rows go into each register's own table, so the
    // second pass is not affected by the first.
    for (TipoRegistroUnidade tipo : {TipoRegistroUnidade::Gestor, TipoRegistroUnidade::Ordenador}) {
        TCadastroGestores r{tipo, nullptr, &anterior.conn()};
        const char *tabela = tipo == TipoRegistroUnidade::Gestor ? "ORBQZ_GESTOR" : "ORBQZ_ORDENADOR";
        SCOPED_TRACE(tabela);
        // An open term; the next row has an end date, so one import covers both kinds.
        linhaUnidade(anterior.conn(), tabela, 1, 1, 5, QStringLiteral("020100"), Value(QDate(2024, 1, 1)), Value());
        linhaUnidade(anterior.conn(), tabela, 1, 2, 6, QStringLiteral("030100"), Value(QDate(2024, 1, 1)),
                     Value(QDate(2024, 12, 31)));
        linhaUnidade(anterior.conn(), tabela, 1, 3, 7, QStringLiteral("040100"), Value(QDate(2024, 1, 1)), Value());
        linhaUnidade(anterior.conn(), tabela, 1, 4, 5, QStringLiteral("050100"), Value(), Value());

        scripted.clear();
        scripted.answer(mbYes);
        EXPECT_EQ(r.Importa(), 2);
        // Leaves out the confirmation question, which comes first, and compares everything after
        // it, so an extra message would fail the test.
        EXPECT_EQ(textos().mid(1), (QStringList{QStringLiteral("Foi importado 2 registros!"), avisoPrimeira}));
        // In SQL a null joined to text makes the whole result null, so an open end date is turned
        // into a dash before joining.
        const QString linhas = QStringLiteral("SELECT CODIGO_AG || '|' || UNIDADE || '|' || DTINI || '|' || "
                                              "COALESCE(CAST(DTFIM AS VARCHAR(10)), '-') FROM %1 ORDER BY UNIDADE")
                                   .arg(QString::fromLatin1(tabela));
        const QStringList esperadas{QStringLiteral("1|020100|2025-01-01|-"),
                                    QStringLiteral("3|030100|2025-01-01|2025-12-31")};
        QStringList lidas;
        for (const auto &l : conn().query(linhas).rows)
            lidas << l[0].toString();
        EXPECT_EQ(lidas, esperadas);

        scripted.clear();
        scripted.answer(mbYes);
        EXPECT_EQ(r.Importa(), 0);
        EXPECT_EQ(textos().mid(1), (QStringList{QStringLiteral("Nenhum registro a ser importado!"), avisoSegunda}));
        // The total is read from the table as well, so the second run is not judged by its return
        // value alone.
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(tabela))), 2);
    }
}
