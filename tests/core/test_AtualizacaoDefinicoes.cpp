#include "core/AtualizacaoDefinicoes.h"

#include "BaseDoPasso2.h"
#include "TestDatabase.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orb::definicoes;
using orb::db::Connection;

namespace {

// Two generations of a small schema. The older one has a table with rows, a
// procedure and the steps table at step 1; the newer one adds a column, a
// table with a surrogate key (its generator and trigger made by a block that
// may run again), an index, a view, and a new body of the procedure.
const QString kPassos1 = QStringLiteral(
    "CREATE TABLE VIDUDE_DEFINICOES (PASSO INTEGER NOT NULL, DESCRICAO VARCHAR(250), APLICADO TIMESTAMP, "
    "CONSTRAINT PK_VIDUDE_DEFINICOES PRIMARY KEY (PASSO));\n"
    "INSERT INTO VIDUDE_DEFINICOES (PASSO, DESCRICAO, APLICADO) VALUES (0, 'criada', CURRENT_TIMESTAMP);\n"
    "INSERT INTO VIDUDE_DEFINICOES (PASSO, DESCRICAO, APLICADO) VALUES (1, 'origem', CURRENT_TIMESTAMP);\n");
const QString kPasso2 = QStringLiteral(
    "INSERT INTO VIDUDE_DEFINICOES (PASSO, DESCRICAO, APLICADO) VALUES (2, 'coluna, tabela e índice d''agora', "
    "CURRENT_TIMESTAMP);\n");

QString contas(bool nova)
{
    return QStringLiteral("/* accounts */\nCREATE TABLE CONTA (\n  CODIGO INTEGER NOT NULL,\n  NOME VARCHAR(40),\n")
           + (nova ? QStringLiteral("  SALDO NUMERIC(15,2),\n") : QString())
           + QStringLiteral(
               "  CONSTRAINT PK_CONTA PRIMARY KEY (CODIGO)\n);\n"
               "SET TERM ^ ;\nCREATE OR ALTER PROCEDURE DOBRO (X INTEGER) RETURNS (Y INTEGER) AS\nBEGIN\n  Y = ")
           + (nova ? QStringLiteral("X + X") : QStringLiteral("X * 3"))
           + QStringLiteral(";\n  SUSPEND;\nEND^\nSET TERM ; ^\n");
}

const QString kNovidades = QStringLiteral(
    "CREATE TABLE MOVIMENTO (PK_MOVIMENTO INTEGER NOT NULL, CONTA INTEGER, VALOR NUMERIC(15,2), "
    "CONSTRAINT PK_MOVIMENTO PRIMARY KEY (PK_MOVIMENTO));\n"
    "CREATE INDEX IX_MOVIMENTO_CONTA ON MOVIMENTO (CONTA);\n"
    "CREATE INDEX IX_CONTA_NOME ON CONTA (NOME);\n"
    "CREATE VIEW VCONTA AS SELECT CODIGO, NOME FROM CONTA;\n"
    "COMMIT;\n"
    "SET TERM ^ ;\n"
    "EXECUTE BLOCK AS\nDECLARE VARIABLE T VARCHAR(63);\nBEGIN\n"
    "  FOR SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATION_FIELDS WHERE TRIM(RDB$FIELD_NAME) = 'PK_' || "
    "TRIM(RDB$RELATION_NAME) INTO :T DO\n"
    "  BEGIN\n"
    "    IF (NOT EXISTS (SELECT 1 FROM RDB$GENERATORS WHERE TRIM(RDB$GENERATOR_NAME) = 'GEN_' || :T)) THEN\n"
    "      EXECUTE STATEMENT 'CREATE SEQUENCE GEN_' || T;\n"
    "    EXECUTE STATEMENT 'CREATE OR ALTER TRIGGER ' || T || '_BI FOR ' || T || ' ACTIVE BEFORE INSERT AS BEGIN "
    "IF (NEW.PK_' || T || ' IS NULL) THEN NEW.PK_' || T || ' = GEN_ID(GEN_' || T || ', 1); END';\n"
    "  END\nEND^\nSET TERM ; ^\n");

QStringList antigas() { return {contas(false), kPassos1}; }
QStringList novas() { return {contas(true), kNovidades, kPassos1 + kPasso2}; }

// A database made from those scripts, with the user's rows.
struct Banco {
    explicit Banco(const QStringList &scripts)
    {
        orb::db::ConnectParams p;
        p.database = dir.filePath(QStringLiteral("B.FDB"));
        c = std::make_unique<Connection>(p);
        c->createDatabase();
        for (const QString &s : scripts)
            c->executeScript(s);
        c->execute(QStringLiteral("INSERT INTO CONTA (CODIGO, NOME) VALUES (1, 'CAIXA')"));
        c->execute(QStringLiteral("INSERT INTO CONTA (CODIGO, NOME) VALUES (2, 'BANCO')"));
        c->disconnect();
    }
    orb::db::ConnectParams params() const
    {
        orb::db::ConnectParams p;
        p.database = dir.filePath(QStringLiteral("B.FDB"));
        return p;
    }
    // What a user and the program see of it: the rows, the objects, the steps.
    QStringList retrato()
    {
        Connection k(params());
        k.connect();
        QStringList r;
        for (const auto &l : k.query(QStringLiteral("SELECT CODIGO, NOME FROM CONTA ORDER BY 1")).rows)
            r << QStringLiteral("conta %1 %2").arg(l[0].toString(), l[1].toString());
        auto lista = [&](const char *titulo, const char *sql) {
            QStringList n;
            for (const auto &l : k.query(QString::fromLatin1(sql)).rows) {
                QStringList partes;
                for (const auto &v : l)
                    partes << v.toString().trimmed();
                n << partes.join(u':');
            }
            r << QString::fromLatin1(titulo) + n.join(u',');
        };
        lista("colunas ", "SELECT RDB$RELATION_NAME, RDB$FIELD_NAME FROM RDB$RELATION_FIELDS WHERE RDB$SYSTEM_FLAG = 0 "
                          "ORDER BY 1, 2");
        lista("indices ", "SELECT RDB$INDEX_NAME FROM RDB$INDICES WHERE RDB$SYSTEM_FLAG = 0 ORDER BY 1");
        lista("geradores ", "SELECT RDB$GENERATOR_NAME FROM RDB$GENERATORS WHERE RDB$SYSTEM_FLAG = 0 ORDER BY 1");
        lista("gatilhos ", "SELECT RDB$TRIGGER_NAME FROM RDB$TRIGGERS WHERE RDB$SYSTEM_FLAG = 0 ORDER BY 1");
        lista("visoes ", "SELECT RDB$RELATION_NAME FROM RDB$RELATIONS WHERE RDB$VIEW_BLR IS NOT NULL AND "
                         "RDB$SYSTEM_FLAG = 0 ORDER BY 1");
        lista("dobro ", "SELECT Y FROM DOBRO(5)");
        // The steps; a mark below 0 is an update not yet told.
        lista("passos ", "SELECT PASSO FROM VIDUDE_DEFINICOES WHERE PASSO >= 0 ORDER BY 1");
        k.disconnect();
        return r;
    }
    QTemporaryDir dir;
    std::unique_ptr<Connection> c;
};

} // namespace

TEST(Definicoes, StepsComeFromTheDefinitionsAndTheProgramCarriesEveryScriptOfDb)
{
    const Definicoes d = Definicoes::deTextos(QStringLiteral("nuve"), novas());
    ASSERT_EQ(d.passos.size(), 2);
    EXPECT_EQ(d.passos[1].numero, 2);
    EXPECT_EQ(d.passos[1].descricao, QStringLiteral("coluna, tabela e índice d'agora"));
    EXPECT_EQ(d.versao(), 2);
    for (const char *nome : {"nuve", "pcasp"}) {
        SCOPED_TRACE(nome);
        const QString esquema = QString::fromLatin1(nome);
        const Definicoes programa = Definicoes::doPrograma(esquema);
        EXPECT_EQ(programa.scripts, orb::test::TestDatabase::schemaFiles(esquema));
        EXPECT_GE(programa.versao(), 1);
        EXPECT_EQ(programa.versao(), Definicoes::daPasta(QStringLiteral(ORB_DB_DIR), esquema).versao());
    }
}

// An older database gets what the newer definitions add, the procedure's new
// body and the steps, and keeps its rows; it then looks as one made by the
// newer definitions, and a second update finds nothing to do.
TEST(AtualizaBanco, AnOlderDatabaseBecomesTheNewDefinitionsKeepingItsRowsOnce)
{
    Banco velho(antigas()), novo(novas());
    const QStringList antes = velho.retrato();
    ASSERT_TRUE(antes.contains(QStringLiteral("dobro 15")));
    ASSERT_TRUE(antes.contains(QStringLiteral("passos 0,1")));
    const Definicoes d = Definicoes::deTextos(QStringLiteral("nuve"), novas());

    const Resultado r = AtualizaBanco(velho.params(), d);
    EXPECT_EQ(r.situacao, Situacao::Atualizado);
    EXPECT_EQ(r.passoBanco, 1);
    EXPECT_EQ(r.passoPrograma, 2);
    ASSERT_EQ(r.passosAplicados.size(), 1);
    EXPECT_EQ(r.passosAplicados[0].numero, 2);
    for (const char *f :
         {"coluna SALDO incluída na tabela CONTA", "tabela MOVIMENTO criada", "índice IX_MOVIMENTO_CONTA criado",
          "índice IX_CONTA_NOME criado", "procedimentos substituídos pelo corpo atual: DOBRO",
          "gatilhos criados: MOVIMENTO_BI", "visões criadas: VCONTA"})
        EXPECT_TRUE(r.feitos.contains(QString::fromUtf8(f))) << f << "\n" << r.feitos.join(u'\n').toStdString();
    EXPECT_EQ(velho.retrato(), novo.retrato());

    // The new table numbers its rows as a new database's does.
    {
        Connection k(velho.params());
        k.connect();
        k.execute(QStringLiteral("INSERT INTO MOVIMENTO (CONTA, VALOR) VALUES (1, 10)"));
        EXPECT_EQ(k.scalar(QStringLiteral("SELECT PK_MOVIMENTO FROM MOVIMENTO")).toInt64(), 1);
        k.rollback();
    }

    const Resultado outra = AtualizaBanco(velho.params(), d);
    EXPECT_EQ(outra.situacao, Situacao::EmDia);
    EXPECT_TRUE(outra.feitos.isEmpty());
    EXPECT_EQ(velho.retrato(), novo.retrato());

    const QString texto = TextoAtualizacao(QStringLiteral("B.FDB"), r);
    EXPECT_TRUE(texto.startsWith(QStringLiteral("A Base de Dados B.FDB foi atualizada"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("2. coluna, tabela e índice d'agora")));
    EXPECT_TRUE(texto.contains(QStringLiteral("- tabela MOVIMENTO criada")));
    EXPECT_TRUE(texto.endsWith(QStringLiteral("Nenhum registro dos dados foi alterado.")));
}

// A database made before the steps were recorded (no steps table) is step 0
// and is brought up to date the same way.
TEST(AtualizaBanco, ADatabaseWithoutStepsIsStepZero)
{
    Banco velho({contas(false)}), novo(novas());
    {
        Connection k(velho.params());
        k.connect();
        EXPECT_EQ(PassoDoBanco(k), 0);
    }
    const Resultado r = AtualizaBanco(velho.params(), Definicoes::deTextos(QStringLiteral("nuve"), novas()));
    EXPECT_EQ(r.situacao, Situacao::Atualizado);
    EXPECT_EQ(r.passoBanco, 0);
    EXPECT_EQ(r.passosAplicados.size(), 2);
    EXPECT_EQ(velho.retrato(), novo.retrato());
}

// While one program brings the database up to date, a second is refused at
// once; when the first has finished, the second finds it done.
TEST(AtualizaBanco, ASecondUpdaterIsRefusedWhileTheFirstWorks)
{
    Banco velho(antigas());
    const Definicoes d = Definicoes::deTextos(QStringLiteral("nuve"), novas());
    bool recusada = false;
    const Resultado r = AtualizaBanco(velho.params(), d, [&] {
        try {
            AtualizaBanco(velho.params(), d);
        } catch (const AtualizacaoEmAndamento &) {
            recusada = true;
        }
    });
    EXPECT_TRUE(recusada);
    EXPECT_EQ(r.situacao, Situacao::Atualizado);
    EXPECT_EQ(AtualizaBanco(velho.params(), d).situacao, Situacao::EmDia);
}

// A step that fails leaves the database as it was: nothing before it is
// kept, the step is named and the next opening tries again.
TEST(AtualizaBanco, AFailingStepRollsEverythingBackAndSaysWhich)
{
    Banco velho(antigas());
    const QStringList antes = velho.retrato();
    QStringList quebradas = novas();
    quebradas.insert(2, QStringLiteral("CREATE INDEX IX_CONTA_FALTA ON CONTA (NAO_EXISTE);\n"));
    const Definicoes d = Definicoes::deTextos(QStringLiteral("nuve"), quebradas);
    try {
        AtualizaBanco(velho.params(), d);
        ADD_FAILURE() << "the update went through";
    } catch (const ErroAtualizacao &e) {
        EXPECT_EQ(e.etapa, QStringLiteral("criação do índice IX_CONTA_FALTA"));
        EXPECT_TRUE(e.motivo.contains(QStringLiteral("IX_CONTA_FALTA")))
            << e.motivo.toStdString(); // the engine's reason
    }
    EXPECT_EQ(velho.retrato(), antes);
    EXPECT_EQ(AtualizaBanco(velho.params(), Definicoes::deTextos(QStringLiteral("nuve"), novas())).situacao,
              Situacao::Atualizado);
}

// A database of a later step than the program knows is left as it is.
TEST(AtualizaBanco, ANewerDatabaseIsNeverTakenBack)
{
    Banco recente(novas());
    const QStringList antes = recente.retrato();
    const Resultado r = AtualizaBanco(recente.params(), Definicoes::deTextos(QStringLiteral("nuve"), antigas()));
    EXPECT_EQ(r.situacao, Situacao::MaisNovo);
    EXPECT_EQ(r.passoBanco, 2);
    EXPECT_EQ(r.passoPrograma, 1);
    EXPECT_EQ(recente.retrato(), antes);
}

namespace {

// A year's database of step 2 holding rows its exports staged, and the
// clients of CADCLI.
struct BasePreparada {
    explicit BasePreparada(const QList<orb::Value> &clientes)
    {
        orb::db::Connection &c = banco.conn();
        for (const orb::Value &db : clientes)
            c.execute(
                QStringLiteral("INSERT INTO CADCLI (DB, CLNT1, MEXER, EST) VALUES (:DB, 'PREFEITURA', '2025', 'QZ')"),
                {{QStringLiteral("DB"), db}});
        for (int id : {7, 8})
            c.execute(QStringLiteral("INSERT INTO VIDUDE_CONCILIA (ID, EMPRESA, REF, BANCO, AGENCIA, CONTA, TIPOCONTA) "
                                     "VALUES (:ID, 10, '03.2025', '001', '000123', '000000012345', '1')"),
                      {{QStringLiteral("ID"), orb::Value(id)}});
        c.execute(QStringLiteral(
            "INSERT INTO VIDUDE_FORNECEDOR (EMPRESA, CPFCNPJ, REF) VALUES (10, '11144477735', '01.2025')"));
        if (c.inTransaction())
            c.commit();
        orb::test::VoltaAoPasso2(c);
        c.disconnect();
    }
    QStringList clientesDasLinhas()
    {
        Connection k(banco.params());
        k.connect();
        QStringList r;
        for (const char *sql :
             {"SELECT 'C', ID, DB FROM VIDUDE_CONCILIA ORDER BY ID", "SELECT 'F', CPFCNPJ, DB FROM VIDUDE_FORNECEDOR"})
            for (const auto &l : k.query(QString::fromLatin1(sql)).rows)
                r << l[0].toString() + u' ' + l[1].toString() + u' ' + l[2].toString();
        k.disconnect();
        return r;
    }
    orb::test::TestDatabase banco{QStringLiteral("nuve")};
};

} // namespace

// Step 3 gave the export's staging its client. The rows a database of one
// client staged before are that client's, so its next run keeps their
// numbers; with several clients nobody can tell whose they are, and the
// message says they stay without one. The keys become those of a new
// database either way.
TEST(AtualizaBanco, TheStagedRowsOfAnOlderDatabaseTakeItsOneClient)
{
    struct Caso {
        const char *nome;
        QList<orb::Value> clientes;
        QStringList linhas;
        const char *dito; // a line of the message
        bool noResumo;    // and of its short summary, which the user reads first
    };
    const Caso casos[] = {
        {"one client",
         {orb::Value(1)},
         {"C 7 1", "C 8 1", "F 11144477735 1"},
         "- 2 registros preparados pelas exportações na tabela VIDUDE_CONCILIA: do cliente 1",
         false},
        {"two clients",
         {orb::Value(1), orb::Value(2)},
         {"C 7 -1", "C 8 -1", "F 11144477735 -1"},
         "- 1 registro preparado pelas exportações na tabela VIDUDE_FORNECEDOR sem cliente: a base tem 2 clientes e "
         "não se sabe de qual são; a próxima exportação de cada cliente prepara e numera os seus de novo",
         true},
        {"one client of the old structure",
         {orb::Value()},
         {"C 7 -1", "C 8 -1", "F 11144477735 -1"},
         "Nenhum registro dos dados foi alterado.",
         true},
    };
    const Definicoes d = Definicoes::doPrograma(QStringLiteral("nuve"));
    orb::test::TestDatabase novo(QStringLiteral("nuve"));
    const auto chaves = [](orb::db::ConnectParams p) {
        Connection k(p);
        k.connect();
        QStringList r;
        for (const auto &l :
             k.query(QStringLiteral("SELECT TRIM(I.RDB$INDEX_NAME), TRIM(S.RDB$FIELD_NAME) FROM RDB$INDICES I JOIN "
                                    "RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = I.RDB$INDEX_NAME WHERE "
                                    "I.RDB$RELATION_NAME IN ('VIDUDE_CONCILIA', 'VIDUDE_FORNECEDOR') ORDER BY 1, "
                                    "S.RDB$FIELD_POSITION"))
                 .rows)
            r << l[0].toString() + u'.' + l[1].toString();
        k.disconnect();
        return r;
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.nome);
        BasePreparada b(k.clientes);
        ASSERT_NE(chaves(b.banco.params()), chaves(novo.params()));
        const Resultado r = AtualizaBanco(b.banco.params(), d);
        EXPECT_EQ(r.situacao, Situacao::Atualizado);
        EXPECT_EQ(r.passoBanco, 2);
        EXPECT_EQ(b.clientesDasLinhas(), k.linhas);
        EXPECT_EQ(chaves(b.banco.params()), chaves(novo.params()));
        const QString texto = TextoAtualizacao(QStringLiteral("NUVE2025.FDB"), r);
        EXPECT_TRUE(texto.contains(QString::fromUtf8(k.dito))) << texto.toStdString();
        const QString resumo = ResumoAtualizacao(QStringLiteral("NUVE2025.FDB"), r);
        EXPECT_TRUE(resumo.startsWith(QStringLiteral("A Base de Dados NUVE2025.FDB foi atualizada")))
            << resumo.toStdString();
        EXPECT_EQ(resumo.contains(QString::fromUtf8(k.dito)), k.noResumo) << resumo.toStdString();
        Connection c(b.banco.params());
        c.connect();
        EXPECT_EQ(PassoDoBanco(c), d.versao());
        c.disconnect();
        EXPECT_EQ(AtualizaBanco(b.banco.params(), d).situacao, Situacao::EmDia);
    }
}

// The staged rows are written after the structure's commit (the engine
// refuses a column's rows in the transaction that added it). When that
// fails, the database keeps its new structure at step 2, usable, and the
// next opening gives the rows their client.
TEST(AtualizaBanco, AFailureGivingTheStagedRowsTheirClientIsDoneByTheNextOpening)
{
    BasePreparada b({orb::Value(1)});
    {
        Connection c(b.banco.params());
        c.connect();
        c.executeScript(QStringLiteral("CREATE EXCEPTION E_TESTE 'recusado pelo teste';\nCOMMIT;\nSET TERM ^ ;\n"
                                       "CREATE TRIGGER TESTE_RECUSA FOR VIDUDE_FORNECEDOR BEFORE UPDATE AS BEGIN "
                                       "EXCEPTION E_TESTE; END^\nSET TERM ; ^\nCOMMIT;\n"));
        c.disconnect();
    }
    const Definicoes d = Definicoes::doPrograma(QStringLiteral("nuve"));
    try {
        AtualizaBanco(b.banco.params(), d);
        ADD_FAILURE() << "the update went through";
    } catch (const ErroAtualizacao &e) {
        EXPECT_EQ(e.etapa,
                  QStringLiteral("atribuição do cliente aos registros preparados da tabela VIDUDE_FORNECEDOR"));
        EXPECT_TRUE(e.motivo.contains(QStringLiteral("recusado pelo teste"))) << e.motivo.toStdString();
    }
    // Rolled back together: the reconciliation's rows as well.
    EXPECT_EQ(b.clientesDasLinhas(), (QStringList{"C 7 -1", "C 8 -1", "F 11144477735 -1"}));
    {
        Connection c(b.banco.params());
        c.connect();
        EXPECT_EQ(PassoDoBanco(c), 2);
        // The structure is there: a run of the client stages its rows.
        c.execute(QStringLiteral("INSERT INTO VIDUDE_CONCILIA (DB, ID, EMPRESA, REF, BANCO, AGENCIA, CONTA, TIPOCONTA) "
                                 "VALUES (1, 9, 10, '04.2025', '001', '000123', '000000012345', '1')"));
        c.execute(QStringLiteral("DELETE FROM VIDUDE_CONCILIA WHERE ID = 9"));
        c.executeScript(QStringLiteral("DROP TRIGGER TESTE_RECUSA;\nCOMMIT;\n"));
        c.disconnect();
    }
    const Resultado r = AtualizaBanco(b.banco.params(), d);
    EXPECT_EQ(r.situacao, Situacao::Atualizado);
    EXPECT_EQ(r.passoBanco, 2);
    // The steps after 2, the one that gave the staged rows their client first.
    ASSERT_EQ(r.passosAplicados.size(), d.versao() - 2);
    EXPECT_EQ(r.passosAplicados[0].numero, 3);
    EXPECT_EQ(b.clientesDasLinhas(), (QStringList{"C 7 1", "C 8 1", "F 11144477735 1"}));
}

// Step 4 made the goals' targets each client's own: a target's number is
// unique within a client, so every client keeps the whole list. A database
// of step 3 keeps its rows and takes the key with the client.
TEST(AtualizaBanco, TheGoalsTargetsOfAStepThreeDatabaseBecomeEachClientsOwn)
{
    orb::test::TestDatabase banco(QStringLiteral("nuve"));
    const auto insere = [](Connection &c, int pk, int db, int meta) {
        c.execute(QStringLiteral("INSERT INTO META_ODS (PK_META_ODS, DB, METAODS, METAODSNOME) VALUES (:PK, :DB, :M, "
                                 "'meta')"),
                  {{QStringLiteral("PK"), orb::Value(pk)},
                   {QStringLiteral("DB"), orb::Value(db)},
                   {QStringLiteral("M"), orb::Value(meta)}});
    };
    const auto chave = [](Connection &c) {
        QStringList r;
        for (const auto &l :
             c.query(QStringLiteral("SELECT TRIM(S.RDB$FIELD_NAME) FROM RDB$RELATION_CONSTRAINTS K JOIN "
                                    "RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = K.RDB$INDEX_NAME WHERE "
                                    "K.RDB$CONSTRAINT_NAME = 'UNQ1_META_ODS' ORDER BY S.RDB$FIELD_POSITION"))
                 .rows)
            r << l[0].toString();
        return r;
    };
    {
        Connection &c = banco.conn();
        insere(c, 1, 1, 101);
        insere(c, 2, 1, 102);
        if (c.inTransaction())
            c.commit();
        orb::test::VoltaAoPasso3(c);
        EXPECT_EQ(chave(c), QStringList{QStringLiteral("METAODS")});
        // The case: another client's target 101 is refused.
        EXPECT_THROW(insere(c, 3, 2, 101), orb::db::FbError);
        if (c.inTransaction())
            c.rollback();
        c.disconnect();
    }
    const Definicoes d = Definicoes::doPrograma(QStringLiteral("nuve"));
    const Resultado r = AtualizaBanco(banco.params(), d);
    EXPECT_EQ(r.situacao, Situacao::Atualizado);
    EXPECT_EQ(r.passoBanco, 3);
    ASSERT_FALSE(r.passosAplicados.isEmpty());
    EXPECT_EQ(r.passosAplicados[0].numero, 4);
    EXPECT_TRUE(
        r.feitos.contains(QStringLiteral("restrição UNQ1_META_ODS da tabela META_ODS refeita com as colunas DB, "
                                         "METAODS")))
        << r.feitos.join(u'\n').toStdString();
    EXPECT_TRUE(r.avisos.isEmpty()) << r.avisos.join(u'\n').toStdString();
    Connection c(banco.params());
    c.connect();
    EXPECT_EQ(PassoDoBanco(c), d.versao());
    EXPECT_EQ(chave(c), (QStringList{QStringLiteral("DB"), QStringLiteral("METAODS")}));
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM META_ODS WHERE DB = 1")).toInt64(), 2);
    // Client 2 keeps its target 101; client 1's stays unique.
    insere(c, 3, 2, 101);
    EXPECT_THROW(insere(c, 4, 1, 101), orb::db::FbError);
    if (c.inTransaction())
        c.rollback();
    c.disconnect();
    EXPECT_EQ(AtualizaBanco(banco.params(), d).situacao, Situacao::EmDia);
}

namespace {

// The checksum of one schema's definitions: its scripts' bytes in order.
QByteArray soma(const Definicoes &d)
{
    QCryptographicHash h(QCryptographicHash::Sha256);
    for (const QString &s : d.scripts)
        h.addData(s.toUtf8());
    return h.result().toHex().left(16);
}

// Each step as released: the checksum of the definitions when it was the
// last step, and the folder under tests/data that keeps them. The list only
// grows: a change to any script is a new step, whose line is added here
// (the checksum the test prints), after the definitions of the step before
// are copied under tests/data. Step 1 came with step 2.
const struct {
    const char *esquema;
    int passo;
    const char *soma;
    const char *pasta; // none for the last step: the program's own
} kPassosLancados[] = {
    {"nuve", 1, "921c9f51f90ba579", "definitions-67746bd"},
    {"nuve", 2, "921c9f51f90ba579", "definitions-67746bd"},
    {"nuve", 3, "ed162b1622e3196f", "definitions-bee58cf"},
    {"nuve", 4, "5573ef61e7b478c2", "definitions-0c04e06"},
    {"nuve", 5, "c849e583ecd84131", "definitions-26079a2"},
    {"nuve", 6, "e8d2848283e8b609", nullptr},
    {"pcasp", 1, "a3114a6cc79f4fcf", nullptr},
};

} // namespace

// A released step never changes: the program's definitions are those of
// their last step as it was released, every step has its line, and each
// earlier step's definitions, kept as released, describe their steps as the
// program's do.
TEST(Definicoes, EveryReleasedStepKeepsItsText)
{
    for (const char *nome : {"nuve", "pcasp"}) {
        SCOPED_TRACE(nome);
        const QString esquema = QString::fromLatin1(nome);
        const Definicoes programa = Definicoes::doPrograma(esquema);
        QList<int> passos, listados;
        for (const Passo &p : programa.passos)
            passos << p.numero;
        for (const auto &l : kPassosLancados) {
            if (esquema != QLatin1String(l.esquema))
                continue;
            SCOPED_TRACE(l.passo);
            listados << l.passo;
            const bool ultimo = l.passo == programa.versao();
            if (ultimo) {
                EXPECT_EQ(l.pasta, nullptr);
                EXPECT_EQ(soma(programa), QByteArray(l.soma))
                    << "the definitions changed under their last step: add a step instead";
                continue;
            }
            ASSERT_NE(l.pasta, nullptr) << "an earlier step keeps its definitions under tests/data";
            const Definicoes lancada =
                Definicoes::daPasta(QStringLiteral(ORB_SOURCE_DIR "/tests/data/") + QLatin1String(l.pasta), esquema);
            EXPECT_EQ(soma(lancada), QByteArray(l.soma));
            EXPECT_GE(lancada.versao(), l.passo);
            for (const Passo &p : lancada.passos) {
                const auto atual = std::find_if(programa.passos.begin(), programa.passos.end(),
                                                [&](const Passo &q) { return q.numero == p.numero; });
                ASSERT_NE(atual, programa.passos.end()) << p.numero;
                EXPECT_EQ(atual->descricao.toStdString(), p.descricao.toStdString()) << "step " << p.numero;
            }
        }
        EXPECT_EQ(listados, passos) << "every step has its line, in order";
    }
}

// A database that keeps no session log (the chart database) keeps the mark
// of its update alone, with the update's first line: until the update is
// told, every opening finds it; told, it goes.
TEST(AtualizaBanco, AnUpdateNotYetToldIsFoundByTheNextOpeningUntilItIsTold)
{
    Banco velho(antigas());
    const Resultado r = AtualizaBanco(velho.params(), Definicoes::deTextos(QStringLiteral("nuve"), novas()));
    ASSERT_EQ(r.situacao, Situacao::Atualizado);
    EXPECT_EQ(r.registroLog, 0);
    const QString primeira = QStringLiteral("A Base de Dados B.FDB foi atualizada para as definições desta versão do "
                                            "sistema (passo 1 para o passo 2).");
    for (int vez = 1; vez <= 2; ++vez) {
        SCOPED_TRACE(vez);
        RelatoAtualizacoes pendentes;
        pendentes.AdicionaNaoAvisadas(velho.params());
        ASSERT_EQ(pendentes.textos.size(), 1);
        EXPECT_EQ(pendentes.textos[0], QStringLiteral("Esta atualização foi feita numa abertura anterior do sistema, "
                                                      "que terminou antes de avisá-la.\r")
                                           + primeira);
    }
    RelatoAtualizacoes contado;
    contado.Adiciona(r.arquivo, r);
    ConfirmaAvisos(contado);
    RelatoAtualizacoes depois;
    depois.AdicionaNaoAvisadas(velho.params());
    EXPECT_TRUE(depois.vazio());
}
