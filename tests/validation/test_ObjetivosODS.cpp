// The goals and targets of the 2030 Agenda written into OBJETIVO_ODS and
// META_ODS, on a database made from db/nuve.

#include "core/ScriptedDialogs.h"
#include "validation/ListasPorAno.h"

#include "ValidacaoFixture.h"

#include <map>

using namespace orb::validation::test;
using orb::Value;

namespace {

// Each test starts without goals or targets. The client row is left to de(), because some tests
// add a second client or build a second object for the same one.
class ObjetivosODS : public BasesValidacao {
protected:
    void SetUp() override
    {
        BasesValidacao::SetUp();
        // Targets go first, since their FK_OBJETIVO_ODS refers to the goal rows deleted next.
        sql(QStringLiteral("DELETE FROM META_ODS"));
        sql(QStringLiteral("DELETE FROM OBJETIVO_ODS"));
        // The database numbers new rows above the keys the fixtures give.
        sql(QStringLiteral("SET GENERATOR GEN_OBJETIVO_ODS TO 1000000"));
        // With both generators at 1000000, rows numbered by the database stay clear of the key 5
        // that tests insert by hand, and a key above 1000000 shows where it came from.
        sql(QStringLiteral("SET GENERATOR GEN_META_ODS TO 1000000"));
    }
    // Static, so that the local Desfaz guards can call it from their destructors without a fixture
    // object.
    static void sql(const QString &s) { nuve().execute(s); }
    static int conta(const QString &s, const orb::db::Params &p = {}) { return nuve().scalar(s, p).toInt(); }
    static QString texto(const QString &s, const orb::db::Params &p = {}) { return nuve().scalar(s, p).toString(); }
    // Writes the client's row and then builds the rules object for it. Where the client is already
    // registered, call cria() alone.
    std::unique_ptr<TVerificacoesCadastro> de(int db = 1)
    {
        cliente(Value(db), QStringLiteral("2024"), QStringLiteral("ES"), QStringLiteral("11.111.111/0001-11"));
        return cria(db);
    }
    // Target key -> the goal number its reference leads to.
    static std::map<int, int> objetivoDeCadaMeta()
    {
        // The inner join drops a target whose reference is empty or leads nowhere, so a full map
        // of 169 entries also proves that each target is linked. Entries are keyed by target code
        // alone, so use it while only one client has rows.
        std::map<int, int> r;
        const auto c = nuve().query(QStringLiteral("SELECT M.METAODS, O.OBJETIVOODS FROM META_ODS M "
                                                   "JOIN OBJETIVO_ODS O ON O.PK_OBJETIVO_ODS = M.FK_OBJETIVO_ODS"));
        for (const auto &linha : c.rows)
            r[linha[0].toInt()] = linha[1].toInt();
        return r;
    }
    // Target key -> its own primary key, and the same for the goals.
    static std::map<int, qint64> chaves(const char *tabela, const char *codigo)
    {
        std::map<int, qint64> r;
        // The names become part of the statement: the table name fills both the FROM clause and
        // the PK_ column. Comparing two of these maps shows whether a later run kept the primary
        // keys.
        const auto c = nuve().query(QStringLiteral("SELECT %1, PK_%2 FROM %2").arg(q(codigo), q(tabela)));
        for (const auto &linha : c.rows)
            r[linha[0].toInt()] = linha[1].toInt64();
        return r;
    }
    // Declared before escopo, which is built from it. Members are destroyed in reverse order, so
    // the scope ends while the dialogs still exist.
    ScriptedDialogs dialogos;
    ScopedDialogs escopo{dialogos};
};

// Targets per goal and each goal's first key, as the Agenda numbers them.
const int kMetas[17] = {7, 8, 13, 10, 9, 8, 5, 12, 8, 10, 10, 11, 5, 10, 12, 12, 19};
// Each first key is the one before plus that goal's count: 101 + 7 = 108, 108 + 8 = 116. The last
// goal starts at 251 and has 19 targets, so the keys end at 269. A change to one table needs the
// matching change in the other.
const int kPrimeira[17] = {101, 108, 116, 129, 139, 148, 156, 161, 173, 181, 191, 201, 212, 217, 227, 239, 251};

// Searches from the last goal down for the first starting key not above the given one: 150 is
// below 156 but not below 148, so it gives goal 6. A key under 101 gives 0. There is no upper
// limit, so a key past 269 still gives 17.
int objetivoDaChave(int chave)
{
    for (int g = 16; g >= 0; --g)
        if (chave >= kPrimeira[g])
            return g + 1;
    return 0;
}

TEST_F(ObjetivosODS, ArquivoTemAsMetasDeCadaObjetivoNaOrdemDaAgenda)
{
    const QJsonObject dados = orb::validation::LeDadosValidacao(QStringLiteral("objetivos_ods.json"));
    const QJsonArray objetivos = dados.value(u"objetivos").toArray();
    // Stops the test here if the size is wrong, before the loop reads the 17 entries by index.
    ASSERT_EQ(objetivos.size(), 17);
    for (int g = 0; g < 17; ++g)
        EXPECT_EQ(objetivos.at(g).toObject().value(u"objetivo").toInt(), g + 1);
    int porObjetivo[17] = {};
    std::map<QString, int> chavePorNumero;
    int esperada = 101;
    for (const QJsonValue &v : dados.value(u"metas").toArray()) {
        const QJsonObject m = v.toObject();
        const int g = m.value(u"objetivo").toInt();
        // Guards the array index below: a missing or non-numeric goal reads as 0 and would count
        // at position -1.
        ASSERT_TRUE(g >= 1 && g <= 17);
        ++porObjetivo[g - 1];
        // Keys must run without gaps in file order, which ties the order of the entries to the
        // numbering.
        EXPECT_EQ(m.value(u"chave").toInt(), esperada++);
        // The dot is part of the prefix, so a target "17.1" filed under goal 1 does not pass.
        EXPECT_TRUE(m.value(u"meta").toString().startsWith(QString::number(g) + u'.'));
        chavePorNumero[m.value(u"meta").toString()] = m.value(u"chave").toInt();
    }
    // 101 plus 169 targets leaves the counter at 270, one past the last key.
    EXPECT_EQ(esperada, 270);
    for (int g = 0; g < 17; ++g)
        EXPECT_EQ(porObjetivo[g], kMetas[g]) << "objetivo " << g + 1;
    // Samples at the points where the order could slip: lettered targets follow the numbered ones
    // (1.a is 106), and 8.10 sorts as a number, at 161 + 9 = 170, rather than as text next to 8.1.
    const std::pair<const char *, int> tabela[] = {{"1.1", 101},  {"1.a", 106}, {"1.b", 107},  {"2.1", 108},
                                                   {"8.10", 170}, {"8.a", 171}, {"17.19", 269}};
    // A number absent from the file reads as 0 from the map, which matches none of the expected
    // keys, so it fails here too.
    for (const auto &[numero, chave] : tabela)
        EXPECT_EQ(chavePorNumero[q(numero)], chave) << numero;
}

TEST_F(ObjetivosODS, TabelasVaziasRecebemObjetivosEMetasLigadasPelaChaveLida)
{
    auto v = de(1);
    // Stale error text planted before the run. The empty Erros() expected at the end shows that
    // the method clears it.
    v->VErros = QStringLiteral("falha de uma chamada anterior");
    v->ATUALIZA_OBJETIVO_META_ODS();
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM OBJETIVO_ODS")), 17);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM META_ODS")), 169);
    // Every reference is a key the database gave a goal, and the right goal's.
    const std::map<int, int> objetivo = objetivoDeCadaMeta();
    // Has to hold before the at() calls below, which throw on a missing key.
    ASSERT_EQ(objetivo.size(), 169u);
    for (const auto &[chave, g] : objetivo)
        EXPECT_EQ(g, objetivoDaChave(chave)) << chave;
    EXPECT_EQ(objetivo.at(101), 1);
    EXPECT_EQ(objetivo.at(107), 1);
    EXPECT_EQ(objetivo.at(108), 2);
    EXPECT_EQ(objetivo.at(269), 17);
    // Keys above 1000000 can only come from the generator set in SetUp, so goals get their key
    // from the database and not from their number.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM OBJETIVO_ODS WHERE PK_OBJETIVO_ODS > 1000000 AND DB = 1")),
              17);
    EXPECT_TRUE(v->ListaErros().isEmpty());
    EXPECT_TRUE(v->Erros().isEmpty());
    EXPECT_TRUE(dialogos.messages().empty());
    // The method has to leave the object's own connection closed, here and on the error paths
    // tested further down.
    EXPECT_FALSE(v->Conexao.isConnected());
}

TEST_F(ObjetivosODS, SegundaRodadaNaoAcrescentaGuardaChavesEClienteEDevolveAMetaAoSeuObjetivo)
{
    de(1)->ATUALIZA_OBJETIVO_META_ODS();
    // Primary keys after the first run, to compare with those after the second: rewriting a row
    // must not give it a new key.
    const auto objetivos = chaves("OBJETIVO_ODS", "OBJETIVOODS");
    const auto metas = chaves("META_ODS", "METAODS");
    // Target 150 (goal 6) filed under goal 1; rows outside the keys.
    sql(QStringLiteral("UPDATE META_ODS SET FK_OBJETIVO_ODS = (SELECT PK_OBJETIVO_ODS FROM OBJETIVO_ODS "
                       "WHERE OBJETIVOODS = 1) WHERE METAODS = 150"));
    // Goal 18 and target 300 lie outside the 1 to 17 and 101 to 269 the data file covers. The run
    // must neither change nor delete them.
    sql(QStringLiteral(
        "INSERT INTO OBJETIVO_ODS (PK_OBJETIVO_ODS, DB, OBJETIVOODS, OBJETIVOODSNOME) VALUES (5, 1, 18, 'extra')"));
    sql(QStringLiteral("INSERT INTO META_ODS (PK_META_ODS, DB, FK_OBJETIVO_ODS, METAODS, METAODSNOME) "
                       "VALUES (5, 1, 5, 300, 'extra')"));
    // cria() and not de(), as the client row was written by the first call.
    auto v = cria(1);
    v->ATUALIZA_OBJETIVO_META_ODS();
    EXPECT_TRUE(v->ListaErros().isEmpty()) << v->Erros().toStdString();
    // 17 goals plus the extra one, and 169 targets plus the extra one: the second run adds
    // nothing.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM OBJETIVO_ODS")), 18);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM META_ODS")), 170);
    auto depoisObjetivos = chaves("OBJETIVO_ODS", "OBJETIVOODS");
    auto depoisMetas = chaves("META_ODS", "METAODS");
    // The extra rows were inserted after the snapshots, so they are taken out before the maps are
    // compared.
    depoisObjetivos.erase(18);
    depoisMetas.erase(300);
    EXPECT_EQ(depoisObjetivos, objetivos);
    EXPECT_EQ(depoisMetas, metas);
    // 150 lies between goal 6's first key 148 and goal 7's 156, so the run has to undo the move to
    // goal 1.
    EXPECT_EQ(objetivoDeCadaMeta().at(150), 6);
    EXPECT_EQ(texto(QStringLiteral("SELECT METAODSNOME || '|' || FK_OBJETIVO_ODS FROM META_ODS WHERE METAODS = 300")),
              QStringLiteral("extra|5"));
    EXPECT_EQ(texto(QStringLiteral("SELECT OBJETIVOODSNOME FROM OBJETIVO_ODS WHERE OBJETIVOODS = 18")),
              QStringLiteral("extra"));
    // IS DISTINCT FROM also counts rows whose DB is null, which a plain <> would let through.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM META_ODS WHERE DB IS DISTINCT FROM 1")), 0);
}

// Each client of a database keeps its own goals and targets: another
// client's run writes its own rows, each target naming that client's goal,
// and leaves the first client's as they were.
TEST_F(ObjetivosODS, CadaClienteTemSeusObjetivosEMetas)
{
    de(1)->ATUALIZA_OBJETIVO_META_ODS();
    const auto doUm = [] {
        return nuve()
            .query(QStringLiteral("SELECT M.PK_META_ODS, M.FK_OBJETIVO_ODS, M.METAODSNOME FROM META_ODS M "
                                  "WHERE M.DB = 1 ORDER BY 1"))
            .rows.size();
    };
    const auto antes = doUm();
    // Registered directly, because de() would give the second client the same last argument as the
    // first.
    cliente(Value(2), QStringLiteral("2024"), QStringLiteral("ES"), QStringLiteral("22.222.222/0001-22"));
    auto v = cria(2);
    v->ATUALIZA_OBJETIVO_META_ODS();
    EXPECT_TRUE(v->ListaErros().isEmpty()) << v->Erros().toStdString();
    for (int db : {1, 2}) {
        const orb::db::Params p{{QStringLiteral("DB"), Value(db)}};
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM OBJETIVO_ODS WHERE DB = :DB"), p), 17) << db;
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM META_ODS WHERE DB = :DB"), p), 169) << db;
        // Every target of the client names a goal of the same client.
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM META_ODS M JOIN OBJETIVO_ODS O ON "
                                       "O.PK_OBJETIVO_ODS = M.FK_OBJETIVO_ODS AND O.DB = M.DB WHERE M.DB = :DB"),
                        p),
                  169)
            << db;
    }
    EXPECT_EQ(doUm(), antes);
}

TEST_F(ObjetivosODS, TextosComoGuardados)
{
    de()->ATUALIZA_OBJETIVO_META_ODS();
    // Looks up by target code alone, which finds a single row here because only one client has
    // been run.
    const auto meta = [](int chave) {
        return texto(QStringLiteral("SELECT METAODSNOME FROM META_ODS WHERE METAODS = :K"),
                     {{QStringLiteral("K"), Value(chave)}});
    };
    const auto objetivo = [](int g) {
        return texto(QStringLiteral("SELECT OBJETIVOODSNOME FROM OBJETIVO_ODS WHERE OBJETIVOODS = :G"),
                     {{QStringLiteral("G"), Value(g)}});
    };
    // Blanks at the end: how many.
    const auto finais = [](const QString &t) {
        // The length check ends the loop on an empty or all-blank text, giving 0 or the full
        // length.
        int n = 0;
        while (n < t.size() && t.at(t.size() - 1 - n) == u' ')
            ++n;
        return n;
    };
    // Two blanks, one and none: trailing blanks are data here, so loading may neither trim nor pad
    // the names.
    EXPECT_EQ(finais(meta(108)), 2);
    EXPECT_EQ(finais(meta(264)), 1);
    EXPECT_EQ(finais(meta(101)), 0);
    // Ends in a full stop followed by one blank, which has to survive as well.
    EXPECT_TRUE(meta(155).endsWith(u". "));
    EXPECT_EQ(objetivo(1), q("Acabar com a pobreza em todas as suas formas, em todos os lugares"));
    EXPECT_EQ(
        objetivo(17),
        q("Fortalecer os meios de implementação e revitalizar a parceria global para o desenvolvimento sustentável"));
    EXPECT_EQ(meta(264), q("aumentar a coerência das políticas para o desenvolvimento sustentável "));
    EXPECT_EQ(meta(269), q("Até 2030, valer-se de iniciativas existentes, para desenvolver medidas do progresso do "
                           "desenvolvimento sustentável que complementem o produto interno bruto e apoiar o "
                           "desenvolvimento de capacidades em estatística nos países em desenvolvimento "));
    EXPECT_TRUE(objetivo(9).startsWith(q("construir infraestruturas resilientes")));
    EXPECT_TRUE(meta(102).startsWith(q("reduzir pelo menos à metade a proporção de homens, mulheres e crianças")));
    EXPECT_TRUE(meta(205).startsWith(q("até 2030, reduzir substancialmente a geração de resíduos")));
    // The doubled comma and the quotation marks below belong to the stored wording. Tidying the
    // data file would break these checks.
    EXPECT_TRUE(meta(226).contains(q("Direito do Mar,,")));
    EXPECT_TRUE(meta(226).contains(q("\"Futuro Que")));
    EXPECT_TRUE(meta(164).contains(q("\"Plano Decenal")));
    EXPECT_TRUE(meta(190).contains(q("\"corredores de remessas\"")));
}

TEST_F(ObjetivosODS, ObjetivoRecusadoTemSuasMetasGravadasSemReferencia)
{
    {
        // Makes the database refuse goal 5 and no other, so one insert fails in the middle of the
        // run.
        sql(QStringLiteral("ALTER TABLE OBJETIVO_ODS ADD CONSTRAINT CK_TESTE_ODS CHECK (OBJETIVOODS <> 5)"));
        // Drops the constraint when the block ends, even if an ASSERT leaves it early. The object
        // v is declared later and so destroyed first, before the table is altered again.
        struct Desfaz {
            ~Desfaz() { sql(QStringLiteral("ALTER TABLE OBJETIVO_ODS DROP CONSTRAINT CK_TESTE_ODS")); }
        } desfaz;
        auto v = de();
        v->ATUALIZA_OBJETIVO_META_ODS();
        // 17 goals less the refused one: the failure must not stop the goals that come after it.
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM OBJETIVO_ODS")), 16);
        // Every target is written; goal 5's nine (139 to 147) with an empty goal reference.
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM META_ODS")), 169);
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM META_ODS WHERE FK_OBJETIVO_ODS IS NULL")), 9);
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM META_ODS WHERE FK_OBJETIVO_ODS IS NULL "
                                       "AND METAODS BETWEEN 139 AND 147")),
                  9);
        // Only the refused row is on record.
        ASSERT_EQ(v->ListaErros().size(), 1);
        EXPECT_TRUE(v->ListaErros().at(0).startsWith(u"Erro :"));
        // Erros() holds the latest recorded error, which here is the only one.
        EXPECT_EQ(v->Erros(), v->ListaErros().last());
        EXPECT_TRUE(dialogos.messages().empty());
        EXPECT_FALSE(v->Conexao.isConnected());
    }
    // Once the goal can be written, the next run links its targets.
    cria()->ATUALIZA_OBJETIVO_META_ODS(); // the client row is already there
    // The nine targets already exist with an empty reference, so this run has to fill it in on
    // existing rows, not just on new ones.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM META_ODS WHERE FK_OBJETIVO_ODS IS NULL")), 0);
    EXPECT_EQ(objetivoDeCadaMeta().at(139), 5);
}

TEST_F(ObjetivosODS, PassoDoMetodoQueFalhaMostraAMensagemUmaVez)
{
    // Reading the target table fails on its first row.
    sql(QStringLiteral("INSERT INTO META_ODS (PK_META_ODS, METAODS, METAODSNOME, DB) VALUES (5, 300, 'extra', 1)"));
    // The division is evaluated when a row is read, not when the column is added. That is why a
    // row had to be inserted first: an empty table would raise nothing.
    sql(QStringLiteral("ALTER TABLE META_ODS ADD FALHA_TESTE COMPUTED BY (1 / 0)"));
    // Removes the failing column on every way out of the test, including a failed ASSERT, so that
    // later tests can read the table.
    struct Desfaz {
        ~Desfaz() { sql(QStringLiteral("ALTER TABLE META_ODS DROP FALHA_TESTE")); }
    } desfaz;
    auto v = de();
    v->ATUALIZA_OBJETIVO_META_ODS();
    // Must hold before last() is used, and it also proves that the message is shown once, not once
    // per target.
    ASSERT_EQ(dialogos.messages().size(), 1u);
    EXPECT_EQ(dialogos.last().icon, MsgIcon::Error);
    EXPECT_TRUE(dialogos.last().text.startsWith(q("Atualizando Objetivos e Metas ODS \rErro: ")))
        << dialogos.last().text.toStdString();
    // Longer than the fixed opening, so the cause of the failure follows it.
    EXPECT_GT(dialogos.last().text.size(), q("Atualizando Objetivos e Metas ODS \rErro: ").size());
    EXPECT_EQ(v->Erros(), dialogos.last().text);
    // The goals applied before stay.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM OBJETIVO_ODS")), 17);
    EXPECT_FALSE(v->Conexao.isConnected());
}

} // namespace
