// The maintenance of the funding-source code tables: the row writers, the
// national source table, the update frame and the sections of QZ, on a
// database made from db/nuve.

#include "core/ScriptedDialogs.h"

#include "ValidacaoFixture.h"
#include "platform/db/ClientScope.h"
#include "validation/ManutencaoFontes.h"

using namespace orb::validation::test;
using orb::Value;

namespace {

// Registers first, then the code tables they use.
const QStringList kTabelas{
    QStringLiteral("DESPES"),          QStringLiteral("DESCON_DETALHE"), QStringLiteral("DESCON"),
    QStringLiteral("PPA_ACOES"),       QStringLiteral("RECORC"),         QStringLiteral("DESORC"),
    QStringLiteral("RECDIS"),          QStringLiteral("DESDIS"),         QStringLiteral("EXTRA"),
    QStringLiteral("CADCONV_DETALHE"), QStringLiteral("FONGRUPO"),       QStringLiteral("FONINDUSO"),
    QStringLiteral("FONRO"),           QStringLiteral("FONCODIGO"),      QStringLiteral("VINGRUPO"),
    QStringLiteral("VINCODIGO")};
// FONTE_STN is numbered here but is not in the delete list above. The loops that call SetUp again
// still count it from an empty start, so they rely on BasesValidacao::SetUp to leave it empty.
const QStringList kNumerados{QStringLiteral("FONTE_STN"), QStringLiteral("FONGRUPO"),  QStringLiteral("FONINDUSO"),
                             QStringLiteral("FONRO"),     QStringLiteral("FONCODIGO"), QStringLiteral("VINGRUPO"),
                             QStringLiteral("VINCODIGO")};

// Each test seeds rows through nuve(), builds a TVerificacoesCadastro, runs one of its updates and
// reads the tables back. Results are still readable through nuve() after Conexao is checked as
// closed, so they show what was really stored and not what the object holds in memory.
class Manutencao : public BasesValidacao {
protected:
    void SetUp() override
    {
        // Tests that loop over cases call SetUp by hand to start again, so everything here has to
        // bear being run several times in one test. The deletes have no DB condition, so the rows
        // of every client go.
        BasesValidacao::SetUp();
        for (const QString &t : kTabelas)
            nuve().execute(QStringLiteral("DELETE FROM ") + t);
        // The database numbers new rows above the keys the fixtures give.
        for (const QString &t : kNumerados)
            nuve().execute(QStringLiteral("SET GENERATOR GEN_%1 TO 1000000").arg(t));
    }
    // Gives the single value of the query as an int. It is used for COUNT(*) and also to read a
    // key, as where a row is checked to have kept its PK.
    static int conta(const QString &sql, const orb::db::Params &p = {}) { return nuve().scalar(sql, p).toInt(); }
    static QString texto(const QString &sql, const orb::db::Params &p = {}) { return nuve().scalar(sql, p).toString(); }
    static void sql(const QString &s) { nuve().execute(s); }
    // A client of the state and year, and its object.
    std::unique_ptr<TVerificacoesCadastro> de(const QString &uf, const QString &ano, int db = 1)
    {
        // The client has to be there before cria builds the object for the same key. The default
        // key 1 matches the DB = 1 of the rows the tests seed. A test that needs a second object
        // for the same client can then call cria alone.
        cliente(Value(db), ano, uf, QStringLiteral("11.111.111/0001-11"));
        return cria(db);
    }
    // Rows of each funding-source table (use ids, groups, application
    // groups, application codes, detailed sources).
    static std::vector<int> contagens()
    {
        // The order of this list fixes the meaning of each position in the vectors the tests
        // compare: {0, 25, 26, 26, 0} is no use ids, 25 groups, 26 application groups, 26
        // application codes and no detailed sources. The counts have no DB condition, so they take
        // in the rows of all clients.
        std::vector<int> r;
        for (const char *t : {"FONINDUSO", "FONGRUPO", "VINGRUPO", "VINCODIGO", "FONRO"})
            r.push_back(conta(QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromLatin1(t)));
        return r;
    }
    // Declared before escopo, which is built from it. Members are built in this order and
    // destroyed in reverse, so the dialogs outlive the scope that uses them; swapping the two
    // lines would hand escopo an object that does not exist yet.
    ScriptedDialogs dialogos;
    ScopedDialogs escopo{dialogos};
};

// ---- Row writers ------------------------------------------------------

TEST_F(Manutencao, EscritoresGravamTipoEmBrancoComoNuloNoGrupoEEmBrancoNoCodigo)
{
    auto v = de(QStringLiteral("ES"), QStringLiteral("2023"));
    // GravaFonGrupo, GravaFonCodigo and GravaFonRo write through CDSAUX, so the caller has to open
    // it on the matching table first and reopen it when the table changes. GravaVinGrupoCodigo is
    // called in these tests without that step.
    v->CDSAUX.setCommandText(QStringLiteral("select * from fongrupo where db = 1"));
    v->CDSAUX.open();
    v->GravaFonGrupo(QStringLiteral("500"), QStringLiteral("  "), q("Recursos não Vinculados"));
    v->CDSAUX.close();
    v->CDSAUX.setCommandText(QStringLiteral("select * from foncodigo where db = 1"));
    v->CDSAUX.open();
    v->GravaFonCodigo(QStringLiteral("0001"), QStringLiteral(" "), QStringLiteral("Geral"), QStringLiteral("S"));
    EXPECT_TRUE(nuve().scalar(QStringLiteral("SELECT FONTIPO FROM FONGRUPO WHERE FONGRUPO = '500'")).isNull());
    EXPECT_EQ(texto(QStringLiteral("SELECT FONGRUPODESC FROM FONGRUPO")), q("Recursos não Vinculados"));
    // The brackets make the stored blank visible. They also tell it from a null, because a null
    // operand makes the whole SQL concatenation null and the result would not be "[ ]". The group
    // writer does the opposite and stores a blank type as null.
    EXPECT_EQ(texto(QStringLiteral("SELECT '[' || TIPO || ']' FROM FONCODIGO WHERE FONCODIGO = '0001'")),
              QStringLiteral("[ ]"));
    EXPECT_TRUE(v->Erros().isEmpty());
}

TEST_F(Manutencao, FonteDetalhadaAcimaDeTrintaEDoisBitsGravadaDuasVezesFicaUmaLinha)
{
    auto v = de(QStringLiteral("ES"), QStringLiteral("2023"));
    v->CDSAUX.setCommandText(QStringLiteral("SELECT * FROM FONRO WHERE DB = 1"));
    v->CDSAUX.open();
    // 2190000000 is above 2147483647, the largest signed 32-bit value, so the code must be looked
    // up as a wider number. If it were cut to 32 bits the second call would not find the first
    // row, and there would be two rows instead of one with the newer description.
    v->GravaFonRo(QStringLiteral("2190000000"), QStringLiteral("primeira"));
    v->GravaFonRo(QStringLiteral("2190000000"), QStringLiteral("segunda"));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM FONRO")), 1);
    EXPECT_EQ(texto(QStringLiteral("SELECT DESCRICAO FROM FONRO WHERE FONRO = 2190000000")), QStringLiteral("segunda"));
    // The trigger numbered the row.
    EXPECT_GT(conta(QStringLiteral("SELECT PK_FONRO FROM FONRO")), 0);
}

TEST_F(Manutencao, GrupoECodigoDeAplicacaoComZerosEPadrao)
{
    // The first three fields go into the writer and the last three are what the tables must hold
    // afterwards. Groups and codes are filled with zeros to three digits, so "1" becomes "001",
    // while "7001" is long enough and stays. An empty code becomes "000", and an empty code name
    // takes the name of the group.
    struct Caso {
        const char *grupo, *codigo, *nomeCodigo, *vingrupo, *vincodigo, *nome;
    };
    const Caso casos[] = {
        {"1", "7001", "Emendas", "001", "7001", "Emendas"},
        {"116", "", "", "116", "000", "Grupo"},
        {"1", "1", "", "001", "001", "Grupo"},
    };
    auto v = de(QStringLiteral("ES"), QStringLiteral("2023"));
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.codigo);
        v->GravaVinGrupoCodigo(q(c.grupo), QStringLiteral("Grupo"), q(c.nomeCodigo), q(c.codigo), QString());
        // Both statements read the same parameters, but the first one knows only :G, so it gets
        // p[0] alone. The order of the two entries therefore matters.
        const orb::db::Params p{{QStringLiteral("G"), Value(q(c.vingrupo))},
                                {QStringLiteral("C"), Value(q(c.vincodigo))}};
        EXPECT_EQ(texto(QStringLiteral("SELECT VINGRUPONOME FROM VINGRUPO WHERE VINGRUPO = :G"), {p[0]}),
                  QStringLiteral("Grupo"));
        // The name goes into both VINCODIGONOME and DETALHAMENTO, and the empty last argument of
        // the call gives PADRAO "S". For the second case the text read back is "Grupo|Grupo|S".
        EXPECT_EQ(texto(QStringLiteral("SELECT VINCODIGONOME || '|' || DETALHAMENTO || '|' || PADRAO FROM VINCODIGO "
                                       "WHERE VINGRUPO = :G AND VINCODIGO = :C"),
                        p),
                  q(c.nome) + u'|' + q(c.nome) + QStringLiteral("|S"));
    }
    // Three calls leave two groups: the first and third both give "001", so the third finds the
    // row of the first and adds only its code "001" beside "7001".
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM VINGRUPO")), 2);
    EXPECT_TRUE(v->ListaErros().isEmpty());
}

TEST_F(Manutencao, GrupoQueNaoENumeroFalhaNasDuasLinhasSemGravar)
{
    auto v = de(QStringLiteral("ES"), QStringLiteral("2023"));
    v->GravaVinGrupoCodigo(QStringLiteral("x"), QStringLiteral("Grupo"), QString(), QString(), QString());
    // One call writes two lines, the group and its code, and each fails by itself on "x".
    // ListaErros keeps both messages, while Erros holds just the last one.
    ASSERT_EQ(v->ListaErros().size(), 2);
    for (const QString &e : v->ListaErros())
        EXPECT_TRUE(e.startsWith(u"Erro :")) << e.toStdString();
    EXPECT_EQ(v->Erros(), v->ListaErros().last());
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM VINGRUPO"))
                  + conta(QStringLiteral("SELECT COUNT(*) FROM VINCODIGO")),
              0);
}

TEST_F(Manutencao, EscritorQueFalhaCancelaSuaLinhaELinhaRecusadaFicaRegistrada)
{
    auto v = de(QStringLiteral("ES"), QStringLiteral("2023"));
    v->CDSAUX.setCommandText(QStringLiteral("SELECT * FROM FONRO WHERE DB = 1"));
    v->CDSAUX.open();
    // "A1" cannot be read as a number, so the failure comes while the row is being filled. The
    // half-made row has to be cancelled, otherwise the dataset would still be in the middle of it
    // when the next call starts.
    v->GravaFonRo(QStringLiteral("A1"), QStringLiteral("ruim"));
    EXPECT_EQ(v->ListaErros().size(), 1);
    EXPECT_TRUE(v->Erros().startsWith(u"Erro :"));
    // The next call starts clean and is not held up by the failed row.
    v->GravaFonRo(QStringLiteral("5"), QStringLiteral("boa"));
    EXPECT_TRUE(v->Erros().isEmpty());
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM FONRO")), 1);
    v->CDSAUX.close();
    v->CDSAUX.setCommandText(QStringLiteral("select * from fongrupo where db = 1"));
    v->CDSAUX.open();
    // The database refuses the row.
    sql(QStringLiteral("ALTER TABLE FONGRUPO ADD CONSTRAINT CK_TESTE_RECUSA CHECK (FONGRUPO <> '500')"));
    v->GravaFonGrupo(QStringLiteral("500"), QString(), QStringLiteral("Recursos"));
    // One entry, although an earlier call in this test had also failed: the list starts over with
    // each call, just as Erros does.
    EXPECT_EQ(v->ListaErros().size(), 1);
    EXPECT_TRUE(v->Erros().startsWith(u"Erro :"));
    v->GravaFonGrupo(QStringLiteral("501"), QString(), QStringLiteral("Outros"));
    // The object goes, with its open CDSAUX, before the constraint is dropped and the table
    // counted. The count then shows what the writers had stored by themselves: "501" is there and
    // the refused "500" did not come back with it.
    v.reset();
    sql(QStringLiteral("ALTER TABLE FONGRUPO DROP CONSTRAINT CK_TESTE_RECUSA"));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM FONGRUPO")), 1);
    EXPECT_EQ(texto(QStringLiteral("SELECT FONGRUPO FROM FONGRUPO")), QStringLiteral("501"));
}

TEST_F(Manutencao, EscritorComClienteNaoTocaNaLinhaDeOutroCliente)
{
    cliente(Value(2), QStringLiteral("2023"), QStringLiteral("ES"), QStringLiteral("22.222.222/0001-22"));
    // The writer turns the "1" it is given below into "001", the very code client 2 already has. A
    // lookup by code alone would find this row and rename it; limited by DB it finds nothing and
    // inserts a row for client 1.
    sql(QStringLiteral(
        "INSERT INTO VINGRUPO (PK_VINGRUPO, DB, VINGRUPO, VINGRUPONOME) VALUES (1, 2, '001', 'do dois')"));
    auto v = de(QStringLiteral("ES"), QStringLiteral("2023"), 1);
    v->GravaVinGrupoCodigo(QStringLiteral("1"), QStringLiteral("do um"), QString(), QString(), QString());
    EXPECT_EQ(texto(QStringLiteral("SELECT VINGRUPONOME FROM VINGRUPO WHERE DB = 2")), QStringLiteral("do dois"));
    EXPECT_EQ(texto(QStringLiteral("SELECT VINGRUPONOME FROM VINGRUPO WHERE DB = 1")), QStringLiteral("do um"));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM VINCODIGO WHERE DB = 1 AND VINGRUPO = '001'")), 1);
}

// ---- National source table ---------------------------------------------

TEST_F(Manutencao, TabelaStnContaAsLinhasDeCadaAno)
{
    struct Caso {
        const char *ano;
        int linhas;
        const char *primeira, *ultima;
    };
    // 2019 opens on its withdrawn code, the later years on their missing marker.
    const Caso casos[] = {{"2019", 186, "1.001.0000", "2.990.0000"}, {"2020", 130, "1.001.0000", "2.990.0000"},
                          {"2021", 142, "1.001.0000", "2.990.0000"}, {"2022", 237, "9.715", "9.899"},
                          {"2023", 258, "1.500", "9.899"},           {"2024", 267, "1.500", "9.899"},
                          {"2025", 279, "1.500", "9.899"},           {"2026", 279, "1.500", "9.899"}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.ano);
        SetUp();
        // This row does two jobs. In 2019 it is what lets the update run at all, and in the other
        // years it shows whether unused codes are purged.
        sql(QStringLiteral("INSERT INTO FONTE_STN (PK_FONTE_STN, FONTE_STN, DB) VALUES (1, '1.941.0000', 1)"));
        auto v = de(QStringLiteral("ES"), q(c.ano));
        v->ATUALIZA_FONTE_STN();
        // The withdrawn code stays where no purge runs.
        const int ano = q(c.ano).toInt(), antes = ano >= 2020 && ano <= 2022 ? 1 : 0;
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM FONTE_STN")), c.linhas + antes);
        // The database numbers the rows in the order written.
        EXPECT_EQ(texto(QStringLiteral(
                      "SELECT FIRST 1 FONTE_STN FROM FONTE_STN WHERE PK_FONTE_STN > 1000000 ORDER BY PK_FONTE_STN")),
                  q(c.primeira));
        EXPECT_EQ(texto(QStringLiteral("SELECT FIRST 1 FONTE_STN FROM FONTE_STN ORDER BY PK_FONTE_STN DESC")),
                  q(c.ultima));
        EXPECT_FALSE(v->Conexao.isConnected());
        // Run again: the gate stays shut.
        v->ATUALIZA_FONTE_STN();
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM FONTE_STN")), c.linhas + antes);
    }
}

TEST_F(Manutencao, TabelaStnNomesTerminacoesEFuncao)
{
    auto v = de(QStringLiteral("ES"), QStringLiteral("2022"));
    v->ATUALIZA_FONTE_STN();
    // The name of a source starting with "2." carries the ending for the earlier year.
    EXPECT_EQ(texto(QStringLiteral("SELECT NOME FROM FONTE_STN WHERE FONTE_STN = '2.899'")),
              QStringLiteral("Outros Recursos Vinculados (Exerc.Anterior)"));
    EXPECT_EQ(texto(QStringLiteral("SELECT FUNCAO FROM FONTE_STN WHERE FONTE_STN = '1.899'")),
              q("Controle dos recursos cuja aplicação seja vinculada e não tenha sido enquadrado em outras "
                "especificações."));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM FONTE_STN WHERE FONTE_STN = '9.715'")), 1);
    // A name the published table does not give here: the row, with an empty name.
    EXPECT_EQ(texto(QStringLiteral("SELECT '[' || NOME || ']' FROM FONTE_STN WHERE FONTE_STN = '1.501'")),
              QStringLiteral("[]"));
}

TEST_F(Manutencao, TabelaStn2018NaoMexe)
{
    // "1.001" is a short code that the 2019 and 2020 updates would lengthen to "1.001.0000". Here
    // it has to stay as it is, so for 2018 neither the repair nor the list runs.
    sql(QStringLiteral("INSERT INTO FONTE_STN (PK_FONTE_STN, FONTE_STN, NOME, DB) VALUES (1, '1.001', 'curto', 1)"));
    auto v = de(QStringLiteral("ES"), QStringLiteral("2018"));
    v->ATUALIZA_FONTE_STN();
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM FONTE_STN")), 1);
    EXPECT_EQ(texto(QStringLiteral("SELECT FONTE_STN FROM FONTE_STN")), QStringLiteral("1.001"));
}

TEST_F(Manutencao, TabelaStnAlongaCodigosCurtosEReescreveNoLugar)
{
    struct Caso {
        const char *ano, *marcador;
        int linhas;
    };
    // 2019 deletes its withdrawn code; 2020 runs with its marker present
    // because a short code is left.
    const Caso casos[] = {{"2019", "1.941.0000", 186}, {"2020", "1.214.2100", 130}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.ano);
        SetUp();
        // Keys 7 and 8 follow the two fates of a short code. "1.001" becomes "1.001.0000", which
        // is in the list, so its row is rewritten under the same key with the new name. "1.777" is
        // lengthened too but is not in the list, so it stays as a row of its own.
        sql(QStringLiteral(
            "INSERT INTO FONTE_STN (PK_FONTE_STN, FONTE_STN, NOME, DB) VALUES (7, '1.001', 'velho', 1)"));
        sql(QStringLiteral("INSERT INTO FONTE_STN (PK_FONTE_STN, FONTE_STN, NOME, DB) VALUES (8, '1.777', 'fora', 1)"));
        nuve().execute(QStringLiteral("INSERT INTO FONTE_STN (PK_FONTE_STN, FONTE_STN, DB) VALUES (9, :M, 1)"),
                       {{QStringLiteral("M"), Value(q(c.marcador))}});
        auto v = de(QStringLiteral("ES"), q(c.ano));
        v->ATUALIZA_FONTE_STN();
        EXPECT_EQ(texto(QStringLiteral("SELECT FONTE_STN || '|' || NOME FROM FONTE_STN WHERE PK_FONTE_STN = 7")),
                  q("1.001.0000|Recursos Ordinários - Recursos do Exercício Corrente"));
        EXPECT_EQ(texto(QStringLiteral("SELECT FONTE_STN FROM FONTE_STN WHERE PK_FONTE_STN = 8")),
                  QStringLiteral("1.777.0000"));
        const bool apagado = q(c.ano) == u"2019";
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM FONTE_STN WHERE PK_FONTE_STN = 9")), apagado ? 0 : 1);
        // The extra row is "1.777.0000". In 2019 that gives 186 + 1 = 187, the marker being
        // deleted; in 2020 it gives 130 + 1 = 131, because the marker "1.214.2100" is itself one
        // of the 130 listed codes.
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM FONTE_STN")), c.linhas + 1);
    }
}

TEST_F(Manutencao, TabelaStn2019SemCodigoCurtoNemRetiradoNaoEscreve)
{
    auto v = de(QStringLiteral("ES"), QStringLiteral("2019"));
    v->ATUALIZA_FONTE_STN();
    // An empty table is not enough for 2019. Without a short code or the withdrawn one the update
    // leaves it empty, whereas 2022 fills an empty table.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM FONTE_STN")), 0);
}

TEST_F(Manutencao, TabelaStn2020ComMarcadorECodigoCurto)
{
    sql(QStringLiteral("INSERT INTO FONTE_STN (PK_FONTE_STN, FONTE_STN, DB) VALUES (1, '1.214.2100', 1)"));
    sql(QStringLiteral("INSERT INTO FONTE_STN (PK_FONTE_STN, FONTE_STN, DB) VALUES (2, '2.090', 1)"));
    auto v = de(QStringLiteral("ES"), QStringLiteral("2020"));
    v->ATUALIZA_FONTE_STN();
    EXPECT_EQ(texto(QStringLiteral("SELECT FONTE_STN FROM FONTE_STN WHERE PK_FONTE_STN = 2")),
              QStringLiteral("2.090.0000"));
    // Both seeded rows end up as listed codes, "1.214.2100" as it was and "2.090" as "2.090.0000",
    // so the total is the 130 of the list with nothing over.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM FONTE_STN")), 130);
}

TEST_F(Manutencao, TabelaStnExpurgoGuardaOsCodigosDosNoveRegistros)
{
    // The purge may delete a code only if none of these nine registers uses it. A register left
    // out of the purge's own condition would lose its code, and the loop below would name it.
    const QStringList registros{
        QStringLiteral("PPA_ACOES"), QStringLiteral("DESCON_DETALHE"),  QStringLiteral("DESDIS"),
        QStringLiteral("DESORC"),    QStringLiteral("RECDIS"),          QStringLiteral("RECORC"),
        QStringLiteral("EXTRA"),     QStringLiteral("CADCONV_DETALHE"), QStringLiteral("DESPES")};
    // One listed code per register, each with a key of its own.
    for (int i = 0; i < registros.size(); ++i) {
        // The codes run from "1.700" to "1.708" with keys 100 to 108, one for each register, so a
        // failure points at a single register. They are all in the 2023 list.
        const QString codigo = QStringLiteral("1.%1").arg(700 + i);
        nuve().execute(QStringLiteral("INSERT INTO FONTE_STN (PK_FONTE_STN, FONTE_STN, DB) VALUES (:K, :C, 1)"),
                       {{QStringLiteral("K"), Value(100 + i)}, {QStringLiteral("C"), Value(codigo)}});
        QString colunas = QStringLiteral("PK_%1, DB, FONTE_STN").arg(registros[i]),
                valores = QStringLiteral("1, 1, :C");
        if (registros[i] == u"DESDIS" || registros[i] == u"RECDIS") {
            colunas += QStringLiteral(", FICHA");
            valores += QStringLiteral(", 1");
        } else if (registros[i] == u"DESPES") {
            colunas += QStringLiteral(", PKEMP");
            valores += QStringLiteral(", 1");
        }
        nuve().execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(registros[i], colunas, valores),
                       {{QStringLiteral("C"), Value(codigo)}});
    }
    // Neither of these two is used by a register, so both are purged. "1.501" is listed and comes
    // back under a new key; "1.001.0000" has the older long form, is not in the 2023 list and
    // stays away.
    sql(QStringLiteral("INSERT INTO FONTE_STN (PK_FONTE_STN, FONTE_STN, DB) VALUES (50, '1.501', 1)"));
    sql(QStringLiteral("INSERT INTO FONTE_STN (PK_FONTE_STN, FONTE_STN, DB) VALUES (51, '1.001.0000', 1)"));
    auto v = de(QStringLiteral("ES"), QStringLiteral("2023"));
    v->ATUALIZA_FONTE_STN();
    for (int i = 0; i < registros.size(); ++i)
        EXPECT_EQ(conta(QStringLiteral("SELECT PK_FONTE_STN FROM FONTE_STN WHERE FONTE_STN = :C"),
                        {{QStringLiteral("C"), Value(QStringLiteral("1.%1").arg(700 + i))}}),
                  100 + i)
            << registros[i].toStdString();
    // Unused: deleted, and appended again when listed.
    EXPECT_NE(conta(QStringLiteral("SELECT PK_FONTE_STN FROM FONTE_STN WHERE FONTE_STN = '1.501'")), 50);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM FONTE_STN WHERE FONTE_STN = '1.001.0000'")), 0);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM FONTE_STN")), 258);
}

TEST_F(Manutencao, TabelaStnGravacaoQueFalhaDesfazOsReparosEChegaAoChamador)
{
    // "2.990.0000" is the last code written for 2019, so the refusal comes after the short code
    // was lengthened, the withdrawn one deleted and the other rows written. That is the point
    // where the most work has to be undone.
    sql(QStringLiteral("ALTER TABLE FONTE_STN ADD CONSTRAINT CK_TESTE_STN CHECK (FONTE_STN <> '2.990.0000')"));
    sql(QStringLiteral("INSERT INTO FONTE_STN (PK_FONTE_STN, FONTE_STN, DB) VALUES (1, '1.001', 1)"));
    sql(QStringLiteral("INSERT INTO FONTE_STN (PK_FONTE_STN, FONTE_STN, DB) VALUES (2, '1.941.0000', 1)"));
    {
        auto v = de(QStringLiteral("ES"), QStringLiteral("2019"));
        // Called directly, the national table lets the exception out to its caller;
        // ATUALIZA_FONTES is the one that turns it into a message. The connection has to be closed
        // on this path as well.
        EXPECT_THROW(v->ATUALIZA_FONTE_STN(), std::exception);
        EXPECT_FALSE(v->Conexao.isConnected());
    }
    sql(QStringLiteral("ALTER TABLE FONTE_STN DROP CONSTRAINT CK_TESTE_STN"));
    // Two rows under their old keys and codes mean that the repairs and the list share one
    // transaction. Were the repairs committed first, key 1 would read "1.001.0000" and key 2 would
    // be gone.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM FONTE_STN")), 2);
    EXPECT_EQ(texto(QStringLiteral("SELECT FONTE_STN FROM FONTE_STN WHERE PK_FONTE_STN = 1")), QStringLiteral("1.001"));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM FONTE_STN WHERE PK_FONTE_STN = 2")), 1);
}

TEST_F(Manutencao, TabelaStnDeUmClienteDeixaOutroClienteEmPaz)
{
    cliente(Value(2), QStringLiteral("2023"), QStringLiteral("ES"), QStringLiteral("22.222.222/0001-22"));
    // The two rows of client 2 cover both ways of reaching into another client. "1.500" is in the
    // 2023 list and would get a new name; "1.777" is used by no register and would be purged.
    sql(QStringLiteral("INSERT INTO FONTE_STN (PK_FONTE_STN, DB, FONTE_STN, NOME) VALUES (1, 2, '1.500', 'do dois')"));
    sql(QStringLiteral("INSERT INTO FONTE_STN (PK_FONTE_STN, DB, FONTE_STN, NOME) VALUES (2, 2, '1.777', 'sem uso')"));
    auto v = de(QStringLiteral("ES"), QStringLiteral("2023"), 1);
    v->ATUALIZA_FONTE_STN();
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM FONTE_STN WHERE DB = 2")), 2);
    EXPECT_EQ(texto(QStringLiteral("SELECT NOME FROM FONTE_STN WHERE PK_FONTE_STN = 1")), QStringLiteral("do dois"));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM FONTE_STN WHERE DB = 1")), 258);
}

// ---- The update frame --------------------------------------------------

TEST_F(Manutencao, EstadoSemSecaoSoAtualizaATabelaStn)
{
    auto v = de(QStringLiteral("ES"), QStringLiteral("2022"));
    // An error text left over from earlier work. The empty Erros at the end shows that the update
    // clears it at the start and does not report it as its own.
    v->VErros = QStringLiteral("de antes");
    v->ATUALIZA_FONTES();
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM FONTE_STN")), 237);
    EXPECT_EQ(contagens(), (std::vector<int>{0, 0, 0, 0, 0}));
    EXPECT_TRUE(dialogos.messages().empty());
    EXPECT_FALSE(v->Conexao.isConnected());
    EXPECT_TRUE(v->Erros().isEmpty());
}

TEST_F(Manutencao, NiveisDeErroEMensagens)
{
    struct Caso {
        const char *uf, *ano, *mensagem;
    };
    // A bad year fails in the national table first; a step of QZ in its own handler.
    const Caso casos[] = {
        {"ES", "20x3", "Atualizando Fontes \rErro: '20x3' is not a valid integer value"},
        {"QZ", "2014",
         "Ocorreram problemas na atualização da tabela de FONTE DE RECURSO de acordo com o VIDUDE 2014! \r\rERRO:'A1' "
         "is not a valid integer value"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.uf);
        SetUp();
        dialogos.clear();
        sql(QStringLiteral("INSERT INTO FONGRUPO (PK_FONGRUPO, FONGRUPO, DB) VALUES (1, 'A1', 1)"));
        // The register uses "A1", so the purge keeps the group and the renumbering then meets it.
        // Without this row the group would be purged as unused and nothing would fail. For ES
        // neither row matters.
        sql(QStringLiteral("INSERT INTO PPA_ACOES (PK_PPA_ACOES, FONGRUPO, DB) VALUES (1, 'A1', 1)"));
        auto v = de(q(c.uf), q(c.ano));
        v->ATUALIZA_FONTES();
        // Exactly one dialog: a failure already reported by the section is not shown a second time
        // by the outer handler.
        ASSERT_EQ(dialogos.messages().size(), 1u);
        EXPECT_EQ(dialogos.last().text, q(c.mensagem));
        EXPECT_EQ(dialogos.last().icon, MsgIcon::Error);
        EXPECT_EQ(v->Erros(), q(c.mensagem));
        EXPECT_FALSE(v->Conexao.isConnected());
    }
}

// ---- QZ, 2014 to 2019 ---------------------------------------------------

TEST_F(Manutencao, Qz2014ComCodigoPadraoNaoFazNada)
{
    // For 2014 an application code "000" marked as standard means the table was already updated.
    // Group "77" is the witness: no register uses it, so it would be purged if the section ran.
    sql(QStringLiteral(
        "INSERT INTO VINCODIGO (PK_VINCODIGO, VINGRUPO, VINCODIGO, PADRAO, DB) VALUES (1, '100', '000', 'S', 1)"));
    sql(QStringLiteral("INSERT INTO FONGRUPO (PK_FONGRUPO, FONGRUPO, DB) VALUES (1, '77', 1)"));
    auto v = de(QStringLiteral("QZ"), QStringLiteral("2014"));
    v->ATUALIZA_FONTES();
    EXPECT_EQ(contagens(), (std::vector<int>{0, 1, 0, 1, 0}));
    EXPECT_TRUE(dialogos.messages().empty());
}

TEST_F(Manutencao, Qz2014ExpurgaRenumeraOsGruposComOsRegistrosEGrava)
{
    // Used codes survive the purge; "1" and "001" become one.
    const char *usados[][2] = {
        {"PPA_ACOES", "1"}, {"DESCON", "001"}, {"RECORC", "90"}, {"DESORC", "0012"}, {"DESORC", "1000"}};
    // The counter is the key of the group and of the register row alike. DESORC appears twice,
    // with keys 4 and 5, which is why "0012" is looked for further down under key 4.
    int k = 1;
    for (const auto &u : usados) {
        nuve().execute(QStringLiteral("INSERT INTO FONGRUPO (PK_FONGRUPO, FONGRUPO, DB) VALUES (:K, :G, 1)"),
                       {{QStringLiteral("K"), Value(k)}, {QStringLiteral("G"), Value(q(u[1]))}});
        nuve().execute(QStringLiteral("INSERT INTO %1 (PK_%1, FONGRUPO, DB) VALUES (:K, :G, 1)").arg(q(u[0])),
                       {{QStringLiteral("K"), Value(k)}, {QStringLiteral("G"), Value(q(u[1]))}});
        ++k;
    }
    sql(QStringLiteral("INSERT INTO FONGRUPO (PK_FONGRUPO, FONGRUPO, DB) VALUES (99, '77', 1)"));
    sql(QStringLiteral("INSERT INTO VINGRUPO (PK_VINGRUPO, VINGRUPO, DB) VALUES (99, '888', 1)"));
    auto v = de(QStringLiteral("QZ"), QStringLiteral("2014"));
    v->ATUALIZA_FONTES();
    // "77" goes because it is unused, the other three because they were renumbered: "1" to "001",
    // "90" to "090" and "0012" to "012". "1000" has more than three digits without leading zeros
    // and stays.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM FONGRUPO WHERE FONGRUPO IN ('77', '1', '90', '0012')")), 0);
    for (const char *g : {"090", "012", "1000"})
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM FONGRUPO WHERE FONGRUPO = :G"),
                        {{QStringLiteral("G"), Value(q(g))}}),
                  1)
            << g;
    // The registers follow their codes and still resolve.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM PPA_ACOES P JOIN FONGRUPO F ON F.FONGRUPO = P.FONGRUPO")), 1);
    EXPECT_EQ(texto(QStringLiteral("SELECT FONGRUPO FROM RECORC")), QStringLiteral("090"));
    EXPECT_EQ(texto(QStringLiteral("SELECT FONGRUPO FROM DESORC WHERE PK_DESORC = 4")), QStringLiteral("012"));
    // The merged group is also one of the 22 listed ones, so it gets the listed name and type and
    // adds nothing to the count. The three kept besides are "090", "012" and "1000", which makes
    // 25.
    EXPECT_EQ(texto(QStringLiteral("SELECT FONGRUPODESC || '|' || FONTIPO FROM FONGRUPO WHERE FONGRUPO = '001'")),
              QStringLiteral("TESOURO|1"));
    // 22 groups, three of them kept from the registers; 26 application groups, each with its code "000".
    EXPECT_EQ(contagens(), (std::vector<int>{0, 25, 26, 26, 0}));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM VINCODIGO WHERE VINCODIGO = '000' AND PADRAO = 'S'")), 26);
    ASSERT_EQ(dialogos.messages().size(), 1u);
    EXPECT_EQ(dialogos.last().icon, MsgIcon::Information);
    EXPECT_EQ(dialogos.last().text,
              q("TABELA DE FONTE DE RECURSO E CODIGO DE APLICAÇÃO FORAM ATUALIZADOS PARA A TABELA DO VIDUDE 2014!"));
    // Its own codes close the gate.
    dialogos.clear();
    v->ATUALIZA_FONTES();
    EXPECT_EQ(contagens(), (std::vector<int>{0, 25, 26, 26, 0}));
    EXPECT_TRUE(dialogos.messages().empty());
}

TEST_F(Manutencao, Qz2014CodigoQueNaoENumeroNaoMudaNada)
{
    sql(QStringLiteral("INSERT INTO FONGRUPO (PK_FONGRUPO, FONGRUPO, DB) VALUES (1, 'A1', 1)"));
    sql(QStringLiteral("INSERT INTO FONGRUPO (PK_FONGRUPO, FONGRUPO, DB) VALUES (2, '77', 1)"));
    sql(QStringLiteral("INSERT INTO PPA_ACOES (PK_PPA_ACOES, FONGRUPO, DB) VALUES (1, 'A1', 1)"));
    auto v = de(QStringLiteral("QZ"), QStringLiteral("2014"));
    v->ATUALIZA_FONTES();
    // The purge before the rewrite was undone with it.
    EXPECT_EQ(contagens(), (std::vector<int>{0, 2, 0, 0, 0}));
    ASSERT_EQ(dialogos.messages().size(), 1u);
    EXPECT_TRUE(dialogos.last().text.endsWith(u"ERRO:'A1' is not a valid integer value"));
}

TEST_F(Manutencao, Qz2018GrupoNovecentosESessentaFechaEExpurgoIgnoraNulos)
{
    // For 2018 the section stays shut when group "960" is present. The unused "77" again shows
    // that no purge ran.
    sql(QStringLiteral("INSERT INTO FONGRUPO (PK_FONGRUPO, FONGRUPO, DB) VALUES (1, '960', 1)"));
    sql(QStringLiteral("INSERT INTO FONGRUPO (PK_FONGRUPO, FONGRUPO, DB) VALUES (2, '77', 1)"));
    {
        auto v = de(QStringLiteral("QZ"), QStringLiteral("2018"));
        v->ATUALIZA_FONTES();
    }
    EXPECT_EQ(contagens(), (std::vector<int>{0, 2, 0, 0, 0}));
    EXPECT_TRUE(dialogos.messages().empty());

    SetUp();
    // An unused standard code, and a register row with no code at all.
    sql(QStringLiteral(
        "INSERT INTO VINCODIGO (PK_VINCODIGO, VINGRUPO, VINCODIGO, PADRAO, DB) VALUES (1, '300', '001', 'S', 1)"));
    // The null matters for the purge. In SQL, NOT IN over a list with a null in it is never true,
    // so a purge that did not leave nulls out would delete nothing and the standard code "001"
    // would survive.
    sql(QStringLiteral("INSERT INTO EXTRA (PK_EXTRA, VINGRUPO, VINCODIGO, DB) VALUES (1, '300', NULL, 1)"));
    auto v = de(QStringLiteral("QZ"), QStringLiteral("2018"));
    v->ATUALIZA_FONTES();
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM VINCODIGO WHERE VINCODIGO = '001'")), 0);
    EXPECT_EQ(contagens(), (std::vector<int>{0, 34, 22, 22, 0}));
    ASSERT_EQ(dialogos.messages().size(), 1u);
    EXPECT_EQ(dialogos.last().text,
              q("TABELA DE FONTE DE RECURSO E CODIGO DE APLICAÇÃO FORAM ATUALIZADOS PARA A TABELA DO VIDUDE 2018!"));
}

TEST_F(Manutencao, Qz2018CodigosDoGrupo540EscolhemOExpurgo)
{
    struct Caso {
        bool grupo540;
        int restam; // of the three codes written before
    };
    // With codes of group 540 every unused code goes, otherwise only the
    // unused standard ones.
    for (const Caso c : {Caso{true, 1}, Caso{false, 2}}) {
        SCOPED_TRACE(c.grupo540);
        SetUp();
        // The three codes differ in what protects them. Key 1 is used by DESCON and survives both
        // ways. Key 2 is unused but not standard, so only the wider purge takes it. Key 3 is
        // unused and standard, so it goes in both cases, and its group decides which purge runs.
        sql(QStringLiteral(
            "INSERT INTO VINCODIGO (PK_VINCODIGO, VINGRUPO, VINCODIGO, PADRAO, DB) VALUES (1, '200', '005', 'N', 1)"));
        sql(QStringLiteral("INSERT INTO DESCON (PK_DESCON, VINGRUPO, VINCODIGO, DB) VALUES (1, '200', '005', 1)"));
        sql(QStringLiteral(
            "INSERT INTO VINCODIGO (PK_VINCODIGO, VINGRUPO, VINCODIGO, PADRAO, DB) VALUES (2, '777', '001', 'N', 1)"));
        nuve().execute(QStringLiteral("INSERT INTO VINCODIGO (PK_VINCODIGO, DB, VINGRUPO, VINCODIGO, PADRAO) "
                                      "VALUES (3, 1, :G, '009', 'S')"),
                       {{QStringLiteral("G"), Value(c.grupo540 ? QStringLiteral("540") : QStringLiteral("541"))}});
        auto v = de(QStringLiteral("QZ"), QStringLiteral("2018"));
        v->ATUALIZA_FONTES();
        // Counted by key, because the section adds codes of its own with keys above 1000000. With
        // group 540 only key 1 is left; with 541 keys 1 and 2 are.
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM VINCODIGO WHERE PK_VINCODIGO IN (1, 2, 3)")), c.restam);
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM VINCODIGO WHERE PK_VINCODIGO = 1")), 1);
    }
}

TEST_F(Manutencao, Qz2019RodaSempreEAvisaCadaVez)
{
    auto v = de(QStringLiteral("QZ"), QStringLiteral("2019"));
    v->ATUALIZA_FONTES();
    v->ATUALIZA_FONTES();
    // These are the counts after two runs. The second run finds every row by its code and rewrites
    // it, so nothing is doubled even though 2019 has no gate and shows its message both times.
    EXPECT_EQ(contagens(), (std::vector<int>{2, 44, 28, 28, 0}));
    ASSERT_EQ(dialogos.messages().size(), 2u);
    for (const DialogMessage &m : dialogos.messages()) {
        EXPECT_EQ(m.icon, MsgIcon::Warning);
        EXPECT_EQ(
            m.text,
            q("TABELA DE FONTE DE RECURSO E CODIGO DE APLICAÇÃO FORAM ATUALIZADOS PARA A TABELA DO VIDUDE 2019!"));
    }
    EXPECT_TRUE(nuve().scalar(QStringLiteral("SELECT FONTIPO FROM FONGRUPO WHERE FONGRUPO = '990'")).isNull());
    EXPECT_EQ(texto(QStringLiteral("SELECT FONGRUPODESC FROM FONGRUPO WHERE FONGRUPO = '990'")),
              QStringLiteral("Outras Destinações Vinculadas de Recursos"));
}

TEST_F(Manutencao, QzDeUmClienteDeixaOutroClienteEmPaz)
{
    cliente(Value(2), QStringLiteral("2014"), QStringLiteral("QZ"), QStringLiteral("22.222.222/0001-22"));
    sql(QStringLiteral("INSERT INTO FONGRUPO (PK_FONGRUPO, DB, FONGRUPO) VALUES (1, 2, '77')"));
    sql(QStringLiteral("INSERT INTO FONGRUPO (PK_FONGRUPO, DB, FONGRUPO) VALUES (2, 2, '1')"));
    // Client 1 uses "77" without having that group, while client 2 has it without using it. Client
    // 2's groups must be neither purged nor filled up to three digits, and client 1 must end with
    // just the 22 listed groups.
    sql(QStringLiteral("INSERT INTO PPA_ACOES (PK_PPA_ACOES, DB, FONGRUPO) VALUES (1, 1, '77')"));
    auto v = de(QStringLiteral("QZ"), QStringLiteral("2014"), 1);
    v->ATUALIZA_FONTES();
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM FONGRUPO WHERE DB = 2 AND FONGRUPO IN ('77', '1')")), 2);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM FONGRUPO WHERE DB = 1")), 22);
}

// ---- QZ from 2020 -------------------------------------------------------

TEST_F(Manutencao, QzDesde2020ContagensPorAnoESegundaRodadaNaoGrava)
{
    struct Caso {
        const char *ano;
        std::vector<int> linhas; // use ids, groups, application groups and codes, detailed sources
    };
    const Caso casos[] = {{"2020", {2, 51, 28, 28, 12}}, {"2021", {2, 54, 31, 31, 13}}, {"2022", {3, 81, 9, 9, 9}},
                          {"2023", {3, 86, 9, 9, 13}},   {"2024", {3, 88, 9, 9, 13}},   {"2025", {3, 93, 9, 9, 24}}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.ano);
        SetUp();
        dialogos.clear();
        auto v = de(QStringLiteral("QZ"), q(c.ano));
        v->ATUALIZA_FONTES();
        EXPECT_EQ(contagens(), c.linhas);
        // The counts alone could not tell a second run that writes nothing from one that deletes
        // and inserts the same rows. New rows would take higher keys from the generator, so the
        // largest key has to stand still.
        const int maior = conta(QStringLiteral("SELECT MAX(PK_FONGRUPO) FROM FONGRUPO"));
        v->ATUALIZA_FONTES();
        EXPECT_EQ(contagens(), c.linhas);
        EXPECT_EQ(conta(QStringLiteral("SELECT MAX(PK_FONGRUPO) FROM FONGRUPO")), maior);
        EXPECT_TRUE(dialogos.messages().empty());
        // Detailed source 2100 belongs to the 2021 list alone; 2023 also has 13 rows, but this is
        // not one of them.
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM FONRO WHERE FONRO = 2100")), q(c.ano) == u"2021" ? 1 : 0);
    }
}

TEST_F(Manutencao, QzDesde2020PassosDecidemSozinhos)
{
    // One use id of the client's own is enough to hold back the step that writes use ids: one row
    // stays where two would be written, with its text untouched. The other steps look at their own
    // tables and still run in full.
    sql(QStringLiteral("INSERT INTO FONINDUSO (PK_FONINDUSO, FONINDUSO, DESCRICAO, DB) VALUES (1, '2', 'minha', 1)"));
    {
        auto v = de(QStringLiteral("QZ"), QStringLiteral("2020"));
        v->ATUALIZA_FONTES();
    }
    EXPECT_EQ(contagens(), (std::vector<int>{1, 51, 28, 28, 12}));
    EXPECT_EQ(texto(QStringLiteral("SELECT DESCRICAO FROM FONINDUSO")), QStringLiteral("minha"));

    // 2021: the groups are written unless both VAAT groups are there.
    struct Caso {
        // With "118" alone the groups are written and the total is the usual 54 of 2021, since
        // "118" is a listed group and is rewritten in place. With "129" as well the step is
        // skipped and only the two seeded groups remain.
        bool com129;
        int grupos;
    };
    for (const Caso c : {Caso{false, 54}, Caso{true, 2}}) {
        SCOPED_TRACE(c.com129);
        SetUp();
        sql(QStringLiteral(
            "INSERT INTO FONGRUPO (PK_FONGRUPO, FONGRUPO, FONGRUPODESC, DB) VALUES (1, '118', 'x VAAT', 1)"));
        if (c.com129)
            sql(QStringLiteral(
                "INSERT INTO FONGRUPO (PK_FONGRUPO, FONGRUPO, FONGRUPODESC, DB) VALUES (2, '129', 'VAAT', 1)"));
        auto v = de(QStringLiteral("QZ"), QStringLiteral("2021"));
        v->ATUALIZA_FONTES();
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM FONGRUPO")), c.grupos);
    }
}

TEST_F(Manutencao, QzPassoQueFalhaNoMeioDeixaATabelaComoEstavaETentaDeNovo)
{
    // "990" is one of the listed groups, so the groups step starts, writes some rows and is then
    // refused.
    sql(QStringLiteral("ALTER TABLE FONGRUPO ADD CONSTRAINT CK_TESTE_GRUPO CHECK (FONGRUPO <> '990')"));
    {
        auto v = de(QStringLiteral("QZ"), QStringLiteral("2020"));
        v->ATUALIZA_FONTES();
        // The use ids went through; the groups were undone; what follows did not run.
        EXPECT_EQ(contagens(), (std::vector<int>{2, 0, 0, 0, 0}));
        ASSERT_EQ(dialogos.messages().size(), 1u);
        EXPECT_TRUE(dialogos.last().text.startsWith(q("Ocorreram problemas na atualização da tabela de FONTE DE "
                                                      "RECURSO de acordo com o VIDUDE 2020! \r\rERRO:")));
        EXPECT_EQ(v->ListaErros().size(), 2);
    }
    sql(QStringLiteral("ALTER TABLE FONGRUPO DROP CONSTRAINT CK_TESTE_GRUPO"));
    // The client set up by the first de is still there, so cria is enough. This run picks up where
    // the other stopped: the use ids are present and are not written again, while the groups and
    // all that follows are now filled in.
    auto v = cria();
    v->ATUALIZA_FONTES();
    EXPECT_EQ(contagens(), (std::vector<int>{2, 51, 28, 28, 12}));
}

} // namespace

// The client's condition joins the statement's own condition bracketed, so
// an OR in it stays within the client; the check reads each result as limited.
TEST(ComClienteDaManutencao, TheStatementsConditionIsBracketedBeforeTheClients)
{
    // The expected texts are compared character by character, so the blank at the end and the
    // double blank before "where" count. In the third case the WHERE inside the subquery and the
    // "order by" inside the quotes must not be taken for the statement's own; the condition goes
    // before the outer GROUP BY.
    const struct {
        const char *sql, *esperado;
    } casos[] = {
        {"SELECT * FROM FONGRUPO WHERE A = 1 OR B = 2",
         "SELECT * FROM FONGRUPO WHERE ( A = 1 OR B = 2) AND DB = :DB_CLIENTE "},
        {"SELECT A FROM FONGRUPO WHERE A = 1 OR B = 2 ORDER BY A",
         "SELECT A FROM FONGRUPO WHERE ( A = 1 OR B = 2 ) AND DB = :DB_CLIENTE ORDER BY A"},
        {"SELECT A FROM FONGRUPO WHERE A IN (SELECT X FROM T WHERE Y = 'order by') GROUP BY A",
         "SELECT A FROM FONGRUPO WHERE ( A IN (SELECT X FROM T WHERE Y = 'order by') ) AND DB = :DB_CLIENTE GROUP BY "
         "A"},
        {"SELECT A FROM FONGRUPO ORDER BY A", "SELECT A FROM FONGRUPO  where DB = :DB_CLIENTE ORDER BY A"},
        {"SELECT A FROM FONGRUPO", "SELECT A FROM FONGRUPO where DB = :DB_CLIENTE "},
        // Each part of a union is the client's.
        {"SELECT A FROM FONGRUPO WHERE A = 1 OR B = 2 UNION SELECT A FROM FONGRUPO ORDER BY 1",
         "SELECT A FROM FONGRUPO WHERE ( A = 1 OR B = 2 ) AND DB = :DB_CLIENTE UNION SELECT A FROM FONGRUPO  where DB "
         "= :DB_CLIENTE ORDER BY 1"},
        {"SELECT A FROM FONGRUPO WHERE A = 1 UNION ALL SELECT A FROM FONGRUPO WHERE B = 2 OR C = 3",
         "SELECT A FROM FONGRUPO WHERE ( A = 1 ) AND DB = :DB_CLIENTE UNION ALL SELECT A FROM FONGRUPO WHERE ( B = 2 "
         "OR C = 3) AND DB = :DB_CLIENTE "},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.sql);
        // The client number does not appear in the result, only the parameter :DB_CLIENTE, so
        // whoever runs the statement has to give it a value.
        const QString r = orb::validation::ComCliente(QString::fromUtf8(c.sql), 1);
        EXPECT_EQ(r.toStdString(), c.esperado);
        const auto lido = orb::db::checkClientScope(r, {QStringLiteral("FONGRUPO")}, 1);
        EXPECT_TRUE(lido.tables.isEmpty()) << r.toStdString();
    }
    // With the client key -1 the statement comes back unchanged, without a condition or an added
    // blank.
    EXPECT_EQ(orb::validation::ComCliente(QStringLiteral("SELECT 1 FROM FONGRUPO"), -1),
              QStringLiteral("SELECT 1 FROM FONGRUPO"));
}
