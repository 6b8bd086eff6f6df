/*
 * Feeds exceptions to two handlers, AppException and TrataExcecaoDm, and error texts to
 * TrataErroBanco, then compares the box that would reach the user. The scripted dialogs record
 * text, caption, icon, style and owner. The handlers depend on process-wide state: the exception
 * classifier, the handler in force, the services for login and reconnection, and the request to
 * end the program. The fixtures install the handler before a test and remove the services after
 * it; the test that provokes a request to end clears it itself. Some tests use a real database,
 * for the engine's own errors and for separate connections.
 */
#include "TestDatabase.h"

#include "ImprimeQt.h"
#include "core/Aplicacao.h"
#include "core/BaseDados.h"
#include "core/ScriptedDialogs.h"
#include "core/forms/OrbApplication.h"
#include "core/uAppException.h"
#include "platform/base/Value.h"

#include <QEvent>
#include <gtest/gtest.h>

using orb::db::FbError;
namespace gds = orb::db::gds;

namespace {

// The texts of the structure messages, as the translation gives them.
const QString S1 = QStringLiteral("Atualize a estrutura dos arquivos!!!");
// Follows S1 when a field, column or table is missing; a changed field type gets another menu path
// instead.
const QString S2 =
    QStringLiteral("Como: \"Módulo Principal\"- Menu \"Utilitarios\"-\"Atualização da Base de Dados\" !!!");
// Closing for a field missing from a dataset, as AppException words it. The closings S3 to S6
// differ by a few words and must not be merged, because the tests compare whole texts.
const QString S3 = QStringLiteral("Caso a atualização não resolver o problema, atualize a \"Definição das "
                                  "tabelas\"-\"DUREDE\" pelo \"ATUALIZADOR AUTOMÁTICO\" ou pela internet no site.");
const QString S4 = QStringLiteral(
    "Caso a atualização não resolver o problema, atualize a \"Definição das tabelas\" pela internet no site.");
// Closing for a table the database lacks. The blank at its end belongs to the text.
const QString S5 = QStringLiteral("Caso a atualização não resolver o problema, atualize a \"Definição das "
                                  "tabelas\"-\"DUREDE\" pelo atualizador automático ou pela internet no site. ");
// Closing for a column the database lacks, when the error arrives as a plain runtime_error.
const QString S6 =
    QStringLiteral("Caso a atualização não resolver o problema, atualize a \"Definição das tabelas\"-\"DUREDE\" "
                   "através do módulo \"atualizador automático via internet\" ou pelo site.");

// A dataset-layer error: the translator learns its class from a classifier.
struct ErroDataset : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// Stands for a deliberate stop: the classifier below maps it to Abortar, and the handler then
// shows nothing.
struct Aborta : std::exception {};

// Common fixture: records the dialogs, installs the default handler before a test and removes the
// translator's services after it. escopo is built from d and so must be declared after it.
class Traducao : public ::testing::Test {
protected:
    ScriptedDialogs d;
    ScopedDialogs escopo{d};
    int reconexoes = 0;

    // Runs once for each suite that uses this fixture or one derived from it. The classifier
    // captures nothing, so it stays valid after a fixture object is gone.
    static void SetUpTestSuite()
    {
        RegistraClassificadorExcecao([](const std::exception &e) {
            if (dynamic_cast<const ErroDataset *>(&e))
                return ClasseExcecao::BancoDados;
            if (dynamic_cast<const Aborta *>(&e))
                return ClasseExcecao::Abortar;
            return ClasseExcecao::Outra;
        });
    }
    void SetUp() override { InstalaTratamentoExcecao(); }
    // The services hold lambdas that capture the fixture, so they have to go before it is
    // destroyed.
    void TearDown() override { RemoveServicosTradutor(); }

    // reconecta answers with an empty string when the connection is back and with the reason when
    // it is not. Without an argument it counts the attempt in reconexoes and reports success.
    void comServicos(std::function<QString()> reconecta = {})
    {
        ServicosTradutor s;
        // A distinctive login name lets a test check that it does not appear in a message.
        s.usuario = [] { return QStringLiteral("orbuser"); };
        s.senha = [] { return QStringLiteral("s3cret"); };
        s.reconecta = reconecta ? reconecta : [this] {
            ++reconexoes;
            return QString();
        };
        DefineServicosTradutor(s);
    }
    // make_exception_ptr copies the argument by its static type, so the template parameter is what
    // keeps an ErroDataset or FbError from being cut down to a base class.
    template <class E> void app(const E &e) { AppException(nullptr, std::make_exception_ptr(e)); }
    template <class E> void gemeo(const E &e) { TrataExcecaoDm(nullptr, std::make_exception_ptr(e)); }
};

TEST_F(Traducao, EngineCodesFromTheTable)
{
    struct Caso {
        std::intptr_t codigo;
        const char *esperado;
    };
    // The first code picks the text. Where the expected text ends in msg, the table's entry is
    // followed by the engine's own message; the other entries leave it out.
    const Caso casos[] = {
        {335544321, "Expressão numérica inválida ou string truncada. Contate Suporte"},
        {335544346, "Tabelas de Sistema Corrompidas"},
        {335544402, "Internal ERROR. msg"},
        {335544415, "Internal ERROR. msg"},
        // A record another user holds also says what is held and what to do.
        {335544451, "A atualização atual conflita com outro processo na rede\rO Registro pode estar sendo atualizado "
                    "por outro Usuário\rOutro usuário está alterando um registro que esta operação precisa neste "
                    "momento. Aguarde alguns instantes e tente novamente."},
        {335544472, "Você não tem Acesso ao Banco de Dados. Erro de Acesso, contate o Administradormsg"},
        {335544517, "Exceção encontrata no banco de dados. msg"},
        {335544531, "Voce não pode entrar com um Registro NULO."},
        {335544676, "Falta de Memória no Servidor Interbase"},
        {335544756, "Erro deletando Usuário do Servidor Interbase"},
    };
    for (const auto &c : casos) {
        d.clear();
        app(FbError(QStringLiteral("msg"), {c.codigo, gds::random}));
        ASSERT_EQ(d.messages().size(), 1u) << c.codigo;
        EXPECT_EQ(d.last().text, QString::fromUtf8(c.esperado)) << c.codigo;
        EXPECT_EQ(d.last().caption, QStringLiteral("Atenção"));
        EXPECT_EQ(d.last().icon, MsgIcon::Information);
    }
    // The twin shows the same texts as plain messages.
    d.clear();
    gemeo(FbError(QStringLiteral("msg"), {335544346}));
    EXPECT_EQ(d.last().style, MsgStyle::Plain);
    EXPECT_EQ(d.last().text, QStringLiteral("Tabelas de Sistema Corrompidas"));
}

// The engine's deadlock, or its wait run out, leads its update conflict: the
// conflict's text, not the engine's lines, then what is held (the table by
// the name the user knows, when the statement named one) and what to do.
TEST_F(Traducao, ARecordHeldByAnotherUserShowsTheUpdateConflictsTextAndWhatIsHeld)
{
    struct Caso {
        std::vector<std::intptr_t> codigos;
        const char *tabela;
        const char *oque;
        const char *registro = ""; // as the saving window names it
    };
    // The rows cover no table named, a table with a known title, a lower-case name shown in
    // capitals, an unknown table shown by its bare name, and a record described by the saving
    // window.
    const Caso casos[] = {
        {{gds::deadlock, gds::update_conflict, gds::random}, "", "um registro que esta operação precisa"},
        {{gds::lock_timeout, gds::deadlock, gds::update_conflict},
         "DESCON",
         "um registro das contas bancárias (tabela DESCON)"},
        {{gds::lock_conflict, gds::random},
         "orbqz_agentepolitico",
         "um registro dos agentes políticos (tabela "
         "ORBQZ_AGENTEPOLITICO)"},
        {{gds::lock_timeout, gds::deadlock}, "T_DO_USUARIO", "um registro da tabela T_DO_USUARIO"},
        {{gds::lock_timeout, gds::deadlock, gds::update_conflict},
         "DESCON",
         "um registro das contas bancárias (tabela DESCON) neste momento: Conta 12345-6, Banco 001",
         "Conta 12345-6, Banco 001"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.tabela);
        d.clear();
        // The engine's English lines are passed in to show that they do not reach the box.
        FbError e(QStringLiteral("deadlock\nupdate conflicts with concurrent update\nconcurrent transaction number is "
                                 "77"),
                  c.codigos);
        ASSERT_EQ(e.kind(), FbError::Kind::LockConflict);
        e.setTabela(QString::fromUtf8(c.tabela));
        e.setRegistro(QString::fromUtf8(c.registro));
        app(e);
        ASSERT_EQ(d.messages().size(), 1u);
        // With a record named, "neste momento" is already inside oque, ahead of the colon, so the
        // usual ending is left out: "... (tabela DESCON) neste momento: Conta 12345-6, Banco 001.
        // Aguarde ...".
        const QString preso = QStringLiteral("Outro usuário está alterando ") + QString::fromUtf8(c.oque)
                              + (*c.registro ? QString() : QStringLiteral(" neste momento"))
                              + QStringLiteral(". Aguarde alguns instantes e tente novamente.");
        EXPECT_EQ(d.last().text,
                  QStringLiteral("A atualização atual conflita com outro processo na rede\rO Registro pode estar "
                                 "sendo atualizado por outro Usuário\r")
                      + preso);
        // The saves show the same words for it.
        EXPECT_EQ(TextoRegistroPresoDe(e), preso);
    }
}

TEST_F(Traducao, CodeOutsideTheTableStillSaysWhatFailed)
{
    app(FbError(QStringLiteral("arithmetic exception, numeric overflow"), {335544779}));
    ASSERT_EQ(d.messages().size(), 1u);
    EXPECT_TRUE(d.last().text.contains(QStringLiteral("335544779")));
    EXPECT_TRUE(d.last().text.contains(QStringLiteral("arithmetic exception, numeric overflow")));
}

// A database file cut short (a full disk, a copy stopped half-way) fails on
// the first page it lacks: said in Portuguese, naming the file, by either module.
TEST_F(Traducao, ADatabaseFileCutShortIsToldInPortuguese)
{
    // The file name stands in quotes on the engine's first line and is expected after "Arquivo:".
    // The operation "read" is quoted on the same line, before it, and must not be taken for the
    // name.
    const FbError cortado(QStringLiteral("I/O error during \"read\" operation for file \"/b/NUVE2025.FDB\"\n"
                                         "-Error while trying to read from file\n-File size is less than expected"),
                          {gds::io_error, 335544735});
    for (const bool dm : {false, true}) {
        SCOPED_TRACE(dm);
        d.clear();
        dm ? gemeo(cortado) : app(cortado);
        ASSERT_EQ(d.messages().size(), 1u);
        EXPECT_EQ(d.last().text, QStringLiteral("A Base de Dados não pôde ser lida: o arquivo não é um banco de dados "
                                                "válido (vazio, incompleto ou corrompido).\rArquivo: /b/NUVE2025.FDB\r"
                                                "Restaure a última cópia de segurança ou contate o suporte técnico."));
    }
}

TEST_F(Traducao, RealDuplicateKeyAndForeignKeyFromTheEngine)
{
    orb::test::TestDatabase db;
    // FILHO 10 refers to PAI 1, so the first statement below breaks the primary key and the second
    // the foreign key.
    db.conn().executeScript(QStringLiteral(
        "CREATE TABLE PAI (ID INTEGER NOT NULL PRIMARY KEY);"
        "CREATE TABLE FILHO (ID INTEGER NOT NULL PRIMARY KEY, PAI INTEGER CONSTRAINT FK_FILHO_PAI REFERENCES PAI(ID));"
        "INSERT INTO PAI VALUES (1);"
        "INSERT INTO FILHO VALUES (10, 1);"));
    // ExecutaProtegido gives false when the call throws, after the handler in force has shown its
    // message.
    EXPECT_FALSE(ExecutaProtegido([&] { db.conn().execute(QStringLiteral("INSERT INTO PAI VALUES (1)")); }));
    EXPECT_FALSE(ExecutaProtegido([&] { db.conn().execute(QStringLiteral("DELETE FROM PAI WHERE ID = 1")); }));
    EXPECT_EQ(
        d.texts(),
        (QStringList{
            "Chave Primária já existente. Regitro não pode ser duplicado",
            "Este registro não pode ser excluído porque\rExistem outros que dependem dele e que não foram excluídos"}));
}

TEST_F(Traducao, LostConnectionGivesOneMessageWithoutTheConnectionsParameters)
{
    const FbError perdida(
        QStringLiteral("Unable to complete network request to host \"srv\".\nError writing data to the connection."),
        {gds::network_error, gds::net_write_err});
    ASSERT_EQ(perdida.kind(), FbError::Kind::ConnectionLost);
    const QString detalhe = QStringLiteral("\r\rDetalhe: ") + perdida.message();
    // What the reconnection answers when the server stays away; the handler places it between its
    // own heading and the note about unsaved data.
    const QString inalcancavel =
        QStringLiteral("Base de Dados do sistema não encontrada !!! O Sistema será finalizado.\r\r"
                       "Motivo: o servidor de banco de dados não responde.");
    // What was being saved when the program ends: not saved, the database sound.
    const QString perdido = QStringLiteral("\r\rSe um registro estava sendo gravado, ele não foi gravado: o que foi "
                                           "digitado se perdeu, e a Base de Dados continua íntegra.");
    // falhaReconexao decides the outcome: empty gives "TENTE NOVAMENTE" and the program goes on,
    // while a reason gives the longer text, an error box and a request to end. The twin uses the
    // Plain style for the first outcome and the same Box as AppException for the second.
    struct Caso {
        const char *nome;
        bool gemeo, servicos;
        QString falhaReconexao; // what the reopened connection's handler found
        QString texto;
        MsgStyle estilo;
        bool termina;
    } casos[] = {
        {"back",
         false,
         true,
         {},
         QStringLiteral("FALHA DE CONEXÃO. TENTE NOVAMENTE!!") + detalhe,
         MsgStyle::Box,
         false},
        {"back, twin",
         true,
         true,
         {},
         QStringLiteral("FALHA DE CONEXÃO. TENTE NOVAMENTE!!") + detalhe,
         MsgStyle::Plain,
         false},
        {"unreachable", false, true, inalcancavel,
         QStringLiteral("FALHA DE CONEXÃO.\r") + inalcancavel + perdido + detalhe, MsgStyle::Box, true},
        {"unreachable, twin", true, true, inalcancavel,
         QStringLiteral("FALHA DE CONEXÃO.\r") + inalcancavel + perdido + detalhe, MsgStyle::Box, true},
        {"no central module",
         false,
         false,
         {},
         QStringLiteral("FALHA DE CONEXÃO. TENTE NOVAMENTE!!") + detalhe,
         MsgStyle::Box,
         false},
    };
    for (const Caso &k : casos) {
        d.clear();
        // The request to end outlives a case; without this the row after an "unreachable" one
        // would still see it set.
        CancelaTermino();
        reconexoes = 0;
        // Clears the previous row's services, so that "no central module" really runs with none.
        // Their lambda also refers to k, which changes with the row.
        RemoveServicosTradutor();
        if (k.servicos)
            comServicos([&] {
                ++reconexoes;
                return k.falhaReconexao;
            });
        k.gemeo ? gemeo(perdida) : app(perdida);
        ASSERT_EQ(d.messages().size(), 1u) << k.nome << ": " << d.texts().join(" / ").toStdString();
        EXPECT_EQ(d.last().text, k.texto) << k.nome;
        EXPECT_EQ(d.last().style, k.estilo) << k.nome;
        EXPECT_EQ(reconexoes, k.servicos ? 1 : 0) << k.nome;
        EXPECT_EQ(TerminoSolicitado(), k.termina) << k.nome;
        if (k.termina) {
            EXPECT_EQ(d.last().caption, QStringLiteral("Erro na Base de Dados")) << k.nome;
            EXPECT_EQ(d.last().icon, MsgIcon::Error) << k.nome;
        }
    }
    // Leaves no pending end behind for later tests.
    CancelaTermino();
}

TEST_F(Traducao, FailedReconnectIsShownOnceAndNothingEscapes)
{
    // Here the reconnection itself throws instead of answering with a reason.
    comServicos([]() -> QString {
        throw FbError(QStringLiteral("I/O error for file \"/x.fdb\" (user orbuser)"), {gds::io_error});
    });
    app(FbError(QStringLiteral("connection shutdown"), {gds::att_shutdown}));
    ASSERT_EQ(d.messages().size(), 1u);
    // The heading and detail of the first error come first, and the second error is added to the
    // same box.
    EXPECT_TRUE(d.last().text.startsWith(
        QStringLiteral("FALHA DE CONEXÃO. TENTE NOVAMENTE!!\r\rDetalhe: connection shutdown")));
    EXPECT_TRUE(d.last().text.contains(QStringLiteral("I/O error")));
    // The login name that the services supply is taken out of the second error before it is shown.
    EXPECT_FALSE(d.last().text.contains(QStringLiteral("orbuser")));
    // A thrown failure, unlike a returned reason, does not ask the program to end.
    EXPECT_FALSE(TerminoSolicitado());
}

// One row of the dataset chain. Rows that expect another caption or icon name it, and the rest
// take the defaults.
struct CasoCadeia {
    const char *mensagem;
    QString esperado;
    QString titulo = QStringLiteral("Atenção");
    MsgIcon icone = MsgIcon::Information;
};

TEST_F(Traducao, DatabaseChainEachPatternToItsBox)
{
    // The patterns are close to one another, so exact wording matters. "Key violation" without a
    // full stop gives a warning box, while "Key violation." gives another text that repeats the
    // original line. In the range errors a known field is shown by its title, as PercPerda becomes
    // Percentual da Perda, and CustoTotal by its own name; the percent sign goes on the value and
    // the maximum but not on the minimum. Text that no pattern knows is shown unchanged.
    const CasoCadeia casos[] = {
        {"cdsX: Field 'CODIGO' not found",
         QStringLiteral("O Campo \"CODIGO\" não foi encontrado na tabela cdsX!! \r") + S1 + u'\r' + S2
             + QStringLiteral("\r\r") + S3,
         QStringLiteral("ERRO DE ESTRUTURA")},
        {"cdsX: Field 'VALOR' is not of the expected type",
         QStringLiteral("O Tipo do Campo \"VALOR\" foi modificado !!  \r") + S1
             + QStringLiteral("\rEntre no \"Módulo Principal\"- Menu \"Utilitarios\"-\"Correção da Base de Dados\" - "
                              "\"Correção da Estrutura\"!!!\r\r")
             + S4,
         QStringLiteral("ERRO DE ESTRUTURA")},
        {"Key violation", QStringLiteral("Não foi possível inserir este Registro. Violação de Chave!!"),
         QStringLiteral("Atenção"), MsgIcon::Warning},
        {"Key violation.", QStringLiteral("Violação de chave primária! Código já existe! Verifique! \rKey violation.")},
        {"Master has detail records. Cannot delete or modify.",
         QStringLiteral("Não é possivel deletar este registro.\rEstá sendo utilizado em outro(s) "
                        "cadastro(s).\r\rVerifique e tente novamente...")},
        {"'31/02/2025' is not a valid date", QStringLiteral("Data inválida, favor redigitá-la.")},
        {"Field 'NOME' must have a value", QStringLiteral("O Campo 'NOME' deve ser preenchido!!")},
        {"Record locked by another user. Table: X",
         QStringLiteral("Acesso ao registro foi negado.\r\rO mesmo esta em uso por outro usuário.\r\rVerifique, ou "
                        "tente mais tarde.")},
        {"Record/Key deleted", QStringLiteral("Este registro foi excluído por outro usuário!!")},
        {"Record not found or changed by another user",
         QStringLiteral("Este registro foi excluído por outro usuário!!")},
        {"Field value required. Field: NOME", QStringLiteral("O Campo NOME deve ser preenchido!!")},
        {"Cannot perform this operation on a closed dataset",
         QStringLiteral("Um Arquivo utilizado por esta janela não está Aberto!!")},
        {"There is no default printer currently selected",
         QStringLiteral("ATENÇÃO! Não existe impressora instala ou definida como padrão.")},
        {"Table does not exist. File: CLIENTES.DB", QStringLiteral("O Arquivo não existe. -> CLIENTES.DB")},
        {"Dataset not in edit or insert mode", QStringLiteral("O Arquivo não está em modo edição ou inserção!!")},
        {"Cannot focus a disabled or invisible window",
         QStringLiteral("Não é possível focar uma janela invisível ou inexistente!!")},
        {"Cannot perform this operation on an empty dataset",
         QStringLiteral("Operação inválida em uma tabela vazia!!")},
        {"Circular datalinks are not allowed", QStringLiteral("Ocorreu um Circular Datalink!!")},
        {"'1,2,3' is not a valid floating point value", QStringLiteral("Número inválido favor redigitá-lo!")},
        {"Invalid input value.  Use escape key to abandon changes",
         QStringLiteral(
             "Conteúdo do campo informado Inválido!! Após [Ok], Pressione [Esc] para retornar o conteúdo anterior")},
        {"5 is not a valid value for field 'PercPerda'. The allowed range is 0 to 100",
         QStringLiteral("O Valor Informado de: <5%> é Inválido!!  O Valor do Campo  <Percentual da Perda>  deve estar "
                        "entre  <0>  e  <100%>")},
        {"150 is not a valid value for field 'PercConsumo'. The allowed range is 0 to 100",
         QStringLiteral("O Valor Informado de: <150%> é Inválido!!  O Valor do Campo  <Percentual de Consumo>  deve "
                        "estar entre  <0>  e  <100%>")},
        // A field's name holding "to" does not cut the minimum short.
        {"-1 is not a valid value for field 'CustoTotal'. The allowed range is 0 to 10",
         QStringLiteral("O Valor Informado de: <-1%> é Inválido!!  O Valor do Campo  <CustoTotal>  deve estar entre  "
                        "<0>  e  <10%>")},
        {"Column unknown XYZ", QStringLiteral("Column unknown XYZ")},
        {"Something else went wrong", QStringLiteral("Something else went wrong")},
    };
    for (const auto &c : casos) {
        d.clear();
        // ErroDataset passes through the classifier as BancoDados, which is what brings the text
        // into this chain.
        app(ErroDataset(c.mensagem));
        ASSERT_EQ(d.messages().size(), 1u) << c.mensagem;
        EXPECT_EQ(d.last().text, c.esperado) << c.mensagem;
        EXPECT_EQ(d.last().caption, c.titulo) << c.mensagem;
        EXPECT_EQ(d.last().icon, c.icone) << c.mensagem;
        EXPECT_EQ(d.last().style, MsgStyle::Box) << c.mensagem;
    }
    d.clear();
    // An empty text gives no box at all instead of an empty one.
    app(ErroDataset(""));
    EXPECT_TRUE(d.messages().empty());
}

TEST_F(Traducao, TwinShowsTheChainAsInformationDialogs)
{
    // AppException shows the same text as a warning Box; the twin makes it an information Dialog.
    gemeo(ErroDataset("Key violation"));
    EXPECT_EQ(d.last().style, MsgStyle::Dialog);
    EXPECT_EQ(d.last().icon, MsgIcon::Information);
    EXPECT_EQ(d.last().text, QStringLiteral("Não foi possível inserir este Registro. Violação de Chave!!"));
    // Structure boxes stay boxes, with the download page named.
    gemeo(ErroDataset("cdsX: Field 'CODIGO' not found"));
    EXPECT_EQ(d.last().caption, QStringLiteral("ERRO DE ESTRUTURA"));
    EXPECT_TRUE(d.last().text.endsWith(QStringLiteral("ou pela internet no site do fabricante.")));
    // The twin's chain knows unknown columns.
    gemeo(ErroDataset("Column unknown VALOR2\nAt line 1"));
    EXPECT_EQ(d.last().text,
              QStringLiteral("O Campo \"VALOR2\" não foi encontrado na tabela !! \r") + S1 + u'\r' + S2
                  + QStringLiteral(
                      "\r\rCaso a atualização não resolver o problema, atualize a \"Definição das tabelas\"-\"DUREDE\" "
                      "através do módulo \"atualizador automático via internet\" ou pelo site do fabricante."));
}

TEST_F(Traducao, ConversionProgramAndOtherErrors)
{
    // Shared by conversion and decimal errors; the exception's own text follows directly after the
    // colon.
    const QString conversao = QStringLiteral("Data ou Número Inválido.\r Verifique se os dados digitados estão dentro "
                                             "da faixa permitida! O seguinte Erro Ocorreu:");
    // The answer to std::out_of_range. AppException adds the exception's text after two line
    // breaks, and the twin shows this text alone.
    const QString violacao =
        QStringLiteral("Erro de violação de compartilhamento de Memória.\rErro interno da aplicação.Anote o módulo que "
                       "você está operando\r e contate seu representante...");
    app(orb::ConversionError("'20x5' is not a valid integer value"));
    app(orb::DecimalError("'1,2,3' is not a number"));
    app(std::out_of_range("vector::_M_range_check"));
    // The table's name is on the second line, and the position after it is left out of the
    // message.
    app(std::runtime_error("Table unknown\nCLIENTES\nAt line 1, column 15"));
    // A missing column is recognised here too, although the error does not come from the dataset
    // layer; it ends with S6, not S3.
    app(std::runtime_error("Column unknown\nVALOR2"));
    app(std::runtime_error("boom"));
    // Six errors give six boxes in the order of the calls, so one comparison also shows that none
    // adds a second box.
    EXPECT_EQ(d.texts(), (QStringList{conversao + QStringLiteral("'20x5' is not a valid integer value"),
                                      conversao + QStringLiteral("'1,2,3' is not a number"),
                                      violacao + QStringLiteral("\r\rvector::_M_range_check"),
                                      QStringLiteral("A Tabela \"CLIENTES\" não foi encontrada no banco de dados !! \r")
                                          + S1 + u'\r' + S2 + QStringLiteral("\r\r") + S5,
                                      QStringLiteral("O Campo \"VALOR2\" não foi encontrado na tabela !! \r") + S1
                                          + u'\r' + S2 + QStringLiteral("\r\r") + S6,
                                      QStringLiteral("O seguinte erro ocorreu...\rErro:boom")}));
    d.clear();
    gemeo(std::out_of_range("x"));
    gemeo(std::runtime_error("boom"));
    EXPECT_EQ(d.texts(), (QStringList{violacao, QStringLiteral("O seguinte erro ocorreu.\rErro:boom")}));
    EXPECT_EQ(d.last().style, MsgStyle::Plain);
}

TEST_F(Traducao, UnableToCompleteOutsideTheDatabaseLayer)
{
    comServicos();
    // AppException recognises the lost connection by its text, even in a plain runtime_error, and
    // reconnects.
    app(std::runtime_error("Unable to complete network request to host \"srv\"."));
    EXPECT_EQ(d.messages().size(), 1u);
    EXPECT_EQ(reconexoes, 1);
    d.clear();
    // The twin does not act on that text in a plain runtime_error, so it shows the general box and
    // the count of reconnections stays at one.
    gemeo(std::runtime_error("Unable to complete network request to host \"srv\"."));
    EXPECT_EQ(d.texts(), QStringList{QStringLiteral(
                             "O seguinte erro ocorreu.\rErro:Unable to complete network request to host \"srv\".")});
    EXPECT_EQ(reconexoes, 1);
}

TEST_F(Traducao, LayerErrorsWithoutEngineCode)
{
    // With no engine code the message itself decides: the wrong architecture text gets an
    // explanation placed before it.
    app(FbError(QStringLiteral("Cannot load vendor library: wrong ARCHITECTURE")));
    EXPECT_EQ(d.last().icon, MsgIcon::Error);
    EXPECT_EQ(d.last().text, QStringLiteral("DLL de conexão “FBCLIENT.DLL” do Firebird instalado no servidor deve ser "
                                            "de mesma versão e 32 bits (x86).\r\r"
                                            "Cannot load vendor library: wrong ARCHITECTURE"));
    // ClientMissing already carries a text meant for the user, so it is shown as it is.
    app(FbError(QStringLiteral("libfbclient.so.2 não foi encontrada"), {}, 0, FbError::Kind::ClientMissing));
    EXPECT_EQ(d.last().text, QStringLiteral("libfbclient.so.2 não foi encontrada"));
}

TEST_F(Traducao, SilentStopAndUnknownThrows)
{
    app(Aborta());
    EXPECT_TRUE(d.messages().empty());
    // An int is not a std::exception and has no text to read, so a fixed one stands in.
    AppException(nullptr, std::make_exception_ptr(42));
    EXPECT_EQ(d.texts(), QStringList{QStringLiteral("O seguinte erro ocorreu...\rErro:erro desconhecido")});
}

TEST_F(Traducao, TheLastAssignedHandlerIsInForce)
{
    // TrataExcecao forwards to the handler assigned last. The same error shows which one ran:
    // Plain is the twin, Box is AppException.
    DefineTratadorExcecao(TrataExcecaoDm);
    TrataExcecao(nullptr, std::make_exception_ptr(std::runtime_error("x")));
    EXPECT_EQ(d.last().style, MsgStyle::Plain);
    InstalaTratamentoExcecao();
    TrataExcecao(nullptr, std::make_exception_ptr(std::runtime_error("x")));
    EXPECT_EQ(d.last().style, MsgStyle::Box);
    EXPECT_TRUE(ExecutaProtegido([] {}));
}

// An event handler that raises: the application's delivery hands it over.
class Explosivo : public QObject {
public:
    bool event(QEvent *e) override
    {
        // Raises for one event type and leaves the rest to QObject, so other events the object may
        // receive pass as usual.
        if (e->type() == QEvent::User)
            throw orb::ConversionError("'x' is not a valid date");
        return QObject::event(e);
    }
};

TEST_F(Traducao, EventDeliveryRoutesWhatAHandlerRaises)
{
    Explosivo alvo;
    QEvent evento(QEvent::User);
    // guarded keeps the exception from travelling into Qt's event loop, which does not support
    // that, and answers false in place of the delivery's result.
    EXPECT_FALSE(OrbApplication::guarded(&alvo, [&] { return QCoreApplication::sendEvent(&alvo, &evento); }));
    ASSERT_EQ(d.messages().size(), 1u);
    EXPECT_TRUE(d.last().text.endsWith(QStringLiteral("'x' is not a valid date")));
}

// A write the engine could not make for lack of disk space (the engine's
// own words, from a Linux and from a Windows server), whichever road the
// error takes to the user: one box, in Portuguese, saying that the
// database's disk is full and that nothing was saved; the engine's English
// is not shown.
TEST_F(Traducao, AFullDiskSaysInPortugueseThatNothingWasSaved)
{
    const QString textos[] = {
        QStringLiteral("I/O error during \"write\" operation for file \"/dados/ARQ2025/NUVE2025.FDB\"\n"
                       "-Error while trying to write to file\n-No space left on device"),
        QStringLiteral("I/O error during \"WriteFile\" operation for file \"C:\\NUVE\\NUVE2025.FDB\"\n"
                       "-Error while trying to write to file\n-There is not enough space on the disk."),
    };
    // Each entry hands the text to one road. The second passes io_error without a detail code, the
    // third carries no code at all, and the fourth gets a bare string, so recognition has to rest
    // on the text.
    const struct {
        const char *caminho;
        std::function<void(const QString &)> mostra;
    } caminhos[] = {
        {"engine error",
         [this](const QString &t) {
             app(FbError(t, {gds::io_error, 335544737}));
         }},
        {"engine error, central module", [this](const QString &t) { gemeo(FbError(t, {gds::io_error})); }},
        {"dataset error", [this](const QString &t) { app(ErroDataset(t.toStdString())); }},
        {"post or update error", [](const QString &t) { TrataErroBanco(t); }},
        {"a form's own box", [](const QString &t) { ShowMessage(TextoExcecao(FbError(t, {gds::io_error}))); }},
    };
    for (const QString &t : textos)
        for (const auto &c : caminhos) {
            SCOPED_TRACE(std::string(c.caminho) + " / " + t.left(40).toStdString());
            d.clear();
            c.mostra(t);
            ASSERT_EQ(d.messages().size(), 1u) << d.texts().join(u'|').toStdString();
            const QString m = d.last().text;
            EXPECT_TRUE(m.startsWith(QStringLiteral("O disco onde está a Base de Dados está cheio: nada foi gravado.")))
                << m.toStdString();
            // "space" occurs in both engine texts, "No space left" and "enough space", so one
            // check covers the two servers.
            EXPECT_FALSE(m.contains(QStringLiteral("space"), Qt::CaseInsensitive)) << m.toStdString();
            EXPECT_FALSE(m.contains(QStringLiteral("I/O error"))) << m.toStdString();
        }
    // Any other write failure keeps its own message.
    d.clear();
    // The same leading engine code with another reason: that code alone must not be read as a full
    // disk.
    app(FbError(QStringLiteral("I/O error during \"write\" operation for file \"/x.fdb\"\n-Permission denied"),
                {gds::io_error}));
    ASSERT_EQ(d.messages().size(), 1u);
    EXPECT_FALSE(d.last().text.contains(QStringLiteral("disco")));
}

// Adds nothing to the base; it gives the tests of TrataErroBanco a suite name of their own.
class ErroBanco : public Traducao {};

// TrataErroBanco does not stop at the first check that matches, so one text can open more than one
// box.
TEST_F(ErroBanco, IndependentChecksEachShowTheirBox)
{
    const QString fk = QStringLiteral("violation of FOREIGN KEY constraint \"FK_ITEM_PEDIDO\" on table \"ITEM\"");
    EXPECT_TRUE(TrataErroBanco(fk));
    ASSERT_EQ(d.messages().size(), 1u);
    // The constraint's name is cut from the text, starting at FK_ and ending with the closing
    // quote; the table that follows is dropped.
    EXPECT_EQ(
        d.last().text,
        QStringLiteral("Atenção!!! \r\rExistem Registros que dependem do Registro que você está tentando alterar ou "
                       "excluir...\rA Operação será cancelada.\r\r Erro de chave estrangeira:\nFK_ITEM_PEDIDO\""));
    EXPECT_EQ(d.last().caption, QStringLiteral("Erro"));
    EXPECT_EQ(d.last().icon, MsgIcon::Error);
    EXPECT_EQ(d.last().owner, MsgOwner::None);
    EXPECT_EQ(d.processEventsCalls(), 1);

    d.clear();
    // Matches both the foreign and the primary key check, although pk_ is in lower case. The
    // foreign key box keeps the original spelling, and the primary key box shows the text in
    // capitals: FK_A AND PK_B.
    const QString ambos = QStringLiteral("FK_A and pk_b");
    TrataErroBanco(ambos);
    ASSERT_EQ(d.messages().size(), 2u);
    EXPECT_EQ(d.messages()[1].text, QStringLiteral("Atenção!!! \r\rViolação de Chave Primária! Registro já "
                                                   "Existe...\r\rA Operação será cancelada.\rFK_A AND PK_B"));
    EXPECT_EQ(
        d.messages()[0].text,
        QStringLiteral("Atenção!!! \r\rExistem Registros que dependem do Registro que você está tentando alterar ou "
                       "excluir...\rA Operação será cancelada.\r\r Erro de chave estrangeira:\nFK_A and pk_b"));

    d.clear();
    // With no match the text goes out under a general heading, so an unknown error is still
    // reported.
    TrataErroBanco(QStringLiteral("nada conhecido"));
    EXPECT_EQ(d.texts(), QStringList{QStringLiteral("Ocorreram Problemas...\rnada conhecido")});
}

TEST_F(ErroBanco, TheOtherChecks)
{
    struct Caso {
        const char *texto;
        QString esperado;
        QString titulo = QStringLiteral("Erro");
    };
    // One box is expected from each text, so a pattern widened by mistake shows up as a second
    // one. The CHECK row keeps the text from the constraint's name onward, the unique index and
    // unknown column rows show it in capitals, and the transliteration message names the field and
    // the character when the text holds them.
    const Caso casos[] = {
        // Another user's work on the same row: the system's own texts, not the engine's lines.
        {"deadlock\n-update conflicts with concurrent update\n-concurrent transaction number is 1234",
         QStringLiteral("Ocorreram Problemas com conflito de transação! \r\rTente novamente! Se persistir o problema "
                        "entre em contato com seu representante ou suporte técnico, informando o problema "
                        "abaixo.\r\rDescrição do problema: \rA atualização atual conflita com outro processo na "
                        "rede\rO Registro pode estar sendo atualizado por outro Usuário"),
         QStringLiteral("Atenção")},
        {"lock conflict on no wait transaction\n-deadlock",
         QStringLiteral("Ocorreram Problemas com conflito de transação! \r\rTente novamente! Se persistir o problema "
                        "entre em contato com seu representante ou suporte técnico, informando o problema "
                        "abaixo.\r\rDescrição do problema: \rA atualização atual conflita com outro processo na "
                        "rede\rO Registro pode estar sendo atualizado por outro Usuário"),
         QStringLiteral("Atenção")},
        {"Record not found or changed by another user",
         QStringLiteral("Este registro foi excluído por outro usuário!!")},
        {"Operation violates CHECK constraint VALOR_MENOR_ANULADO on view",
         QStringLiteral(
             "Atenção!!! \r\rErro de checagem! Com essa alteração o valor poderá ficar negativo devido já existir uma "
             "anulação! \rA Operação será cancelada.\r\r Checagem:\nVALOR_MENOR_ANULADO on view")},
        {"attempt to store duplicate value in unique index \"X\"",
         QStringLiteral("Atenção!!! \r\rViolação de Chave Primária! Registro já Existe...\r\rA Operação será "
                        "cancelada.\rATTEMPT TO STORE DUPLICATE VALUE IN UNIQUE INDEX \"X\"")},
        {"Field 'NOME' must have a value",
         QStringLiteral("Atenção!!! \r\rCampo de Preenchimento Obrigatório!!!\r\rFavor Informar um Valor")},
        {"Column unknown\nA.X",
         QStringLiteral("Atenção!!! \r\rCampo não encontrado na Tabela do Banco de Dados...\rEfetuar Atualização do "
                        "DUREDE...\r\rPode ser Necessário Atualizar o Banco do Exercicio Anterior\r\rErro Campo Não "
                        "Encontrado:COLUMN UNKNOWN\nA.X")},
        // The dataset layer names the field and the character it could not store.
        {"arithmetic exception, numeric overflow, or string truncation\n-Cannot transliterate character between "
         "character "
         "sets\nField 'Nome do Agente' holds '\U0001F600'",
         QStringLiteral(
             "O campo \"Nome do Agente\" contém um caractere que o banco de dados não aceita: \"\U0001F600\".\r"
             "Retire-o ou troque-o e grave novamente; o registro não foi gravado."),
         QStringLiteral("Atenção")},
        {"Cannot transliterate character between character sets",
         QStringLiteral(
             "Um dos textos informados contém um caractere que o banco de dados não aceita.\rRetire-o ou troque-o "
             "e grave novamente; o registro não foi gravado."),
         QStringLiteral("Atenção")},
    };
    for (const auto &c : casos) {
        d.clear();
        TrataErroBanco(QString::fromUtf8(c.texto));
        ASSERT_EQ(d.messages().size(), 1u) << c.texto;
        EXPECT_EQ(d.last().text, c.esperado) << c.texto;
        EXPECT_EQ(d.last().caption, c.titulo) << c.texto;
    }
}

// Checks that read the year's database on a connection of their own.
class ErroBancoComBanco : public Traducao {
protected:
    // Used by the services' lambdas, which the base TearDown removes before these members are
    // destroyed.
    orb::test::TestDatabase db;
    // The client's number as text; empty means that no client restriction is added.
    QString filtro;
    void SetUp() override
    {
        Traducao::SetUp();
        // Client 5 has RECEITA_DETALHE stored as ' ME ', with blanks around it that must not spoil
        // the comparison, while client 1 has 'S'. Client 5 is also the one locked, by JOSE.
        db.conn().executeScript(QStringLiteral(
            "CREATE TABLE CONFIG_NUVE (DB INTEGER, MODULO VARCHAR(30), PARAMETRO VARCHAR(60), VALOR VARCHAR(250));"
            "CREATE TABLE CADCLI (DB INTEGER, BLOQBANCO VARCHAR(1), BLOQNOME VARCHAR(60), BLOQMSG VARCHAR(200));"
            "INSERT INTO CONFIG_NUVE VALUES (5, 'DAZARU', 'RECEITA_DETALHE', ' ME ');"
            "INSERT INTO CONFIG_NUVE VALUES (5, 'DAZARU', 'CTA_PAG_DESCO', 'S');"
            "INSERT INTO CONFIG_NUVE VALUES (1, 'DAZARU', 'RECEITA_DETALHE', 'S');"
            "INSERT INTO CONFIG_NUVE VALUES (1, 'DAZARU', 'CTA_PAG_DESCO', 'S');"
            "INSERT INTO CADCLI VALUES (5, 'S', 'JOSE', 'Fechamento do mês');"));
        // The checks read through a separate connection, which would not see uncommitted rows.
        db.conn().commit();
        ServicosTradutor s;
        // Opens a new connection for each request and hands over its ownership, so the check does
        // not run in the transaction of db.conn().
        s.conexaoSeparada = [this] {
            auto c = std::make_unique<orb::db::Connection>(db.params());
            c->connect();
            return c;
        };
        // Builds a piece of SQL from its arguments: with connector AND, alias C and filtro 5 it
        // gives " AND C.DB = 5 ". The blanks at both ends let it be joined to a query.
        s.filtroEntidade = [this](const QString &alias, const QString &conector) {
            return filtro.isEmpty() ? QString() : QStringLiteral(" %1 %2.DB = %3 ").arg(conector, alias, filtro);
        };
        DefineServicosTradutor(s);
    }
};

TEST_F(ErroBancoComBanco, DiscountDetailFollowsTheClientsParameters)
{
    // The text carries both the detail table's constraint and the words of a primary key error, so
    // two checks can match it.
    const QString texto = QStringLiteral(
        "violation of PRIMARY or UNIQUE KEY constraint \"UNQ1_DESCON_DETALHE\" on table \"DESCON_DETALHE\"\n"
        "Problematic key value is (\"PK_RECEIT_DESCON_DETALHE\" = 1, \"PK_DESCSUB\" = 2, \"PK_SUBORD\" = 3)");
    filtro = QStringLiteral("5");
    TrataErroBanco(texto);
    ASSERT_EQ(d.messages().size(), 2u);
    EXPECT_TRUE(d.messages()[0].text.startsWith(
        QStringLiteral("Violação de Chave Única de Detalhamento ao inserir descontos de pagamento!\r\r")));
    EXPECT_TRUE(d.messages()[0].text.endsWith(QStringLiteral("Descrição do problema: \r") + texto));
    EXPECT_EQ(d.messages()[0].icon, MsgIcon::Warning);
    EXPECT_EQ(d.messages()[0].owner, MsgOwner::Application);
    EXPECT_TRUE(d.messages()[1].text.startsWith(QStringLiteral("Atenção!!! \r\rViolação de Chave Primária!")));

    d.clear();
    // Client 1 differs in RECEITA_DETALHE, 'S' instead of ' ME ', which is enough to leave only
    // the general box.
    filtro = QStringLiteral("1");
    TrataErroBanco(texto);
    ASSERT_EQ(d.messages().size(), 1u);
    EXPECT_TRUE(d.last().text.startsWith(QStringLiteral("Atenção!!! \r\rViolação de Chave Primária!")));
}

// Another client's lock does not stop the client at work.
TEST_F(ErroBancoComBanco, TheLockIsTheClientsOwn)
{
    db.conn().execute(QStringLiteral("INSERT INTO CADCLI VALUES (1, 'N', NULL, NULL)"));
    db.conn().commit();
    const struct {
        const char *cliente;
        bool bloqueado;
    } casos[] = {{"1", false}, {"5", true}};
    for (const auto &k : casos) {
        SCOPED_TRACE(k.cliente);
        filtro = QString::fromLatin1(k.cliente);
        d.clear();
        // This text also triggers the lock check, so the outcome depends on CADCLI and the client
        // filter.
        TrataErroBanco(QStringLiteral("Falha catastrófica"));
        ASSERT_EQ(d.texts().size(), 1);
        EXPECT_EQ(d.texts()[0].contains(QStringLiteral("Usuário responsável pelo bloqueio: JOSE")), k.bloqueado)
            << d.texts()[0].toStdString();
    }
}

TEST_F(ErroBancoComBanco, BlockedDatabaseNamesWhoBlockedIt)
{
    const QString texto = QStringLiteral("exception 1\nE_BLOQUEIO\nOperação não permitida, banco de dados bloqueado!");
    // filtro is empty, so the query is not narrowed to a client; the table's one row is client
    // 5's, which is locked.
    TrataErroBanco(texto);
    EXPECT_EQ(
        d.texts(),
        QStringList{
            QStringLiteral("Atenção!!! \r\rOperação não permitida, banco de dados bloqueado para manutenção!\r\rA "
                           "Operação será cancelada.\r\r"
                           "Usuário responsável pelo bloqueio: JOSE\rMensagem do usuário: Fechamento do mês\r\rErro:")
            + texto});

    db.conn().execute(QStringLiteral("UPDATE CADCLI SET BLOQBANCO = 'N'"));
    db.conn().commit();
    d.clear();
    TrataErroBanco(QStringLiteral("Falha catastrófica"));
    // The lock check still takes the text, finds no lock and shows the message bare, without the
    // general heading.
    EXPECT_EQ(d.texts(), QStringList{QStringLiteral("Falha catastrófica")});

    // Without the year's database the check does not match.
    RemoveServicosTradutor();
    d.clear();
    TrataErroBanco(QStringLiteral("Falha catastrófica"));
    EXPECT_EQ(d.texts(), QStringList{QStringLiteral("Ocorreram Problemas...\rFalha catastrófica")});
}

} // namespace
