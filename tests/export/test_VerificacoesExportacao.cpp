// The checks of the payments' split, each run alone on the demo's March:
// what it finds, what it asks, and how the answer ends the run.

#include "DemoFixture.h"

#include "export/SessaoExportacao.h"
#include "export/VerificacoesExportacao.h"

#include <gtest/gtest.h>
#include <optional>

using namespace orb::exporta;
using namespace orb::exporta::test;

namespace {

// The expected texts have accented letters and are stored as UTF-8, so reading them as Latin-1
// would make the comparisons fail.
QString s(const char *utf8) { return QString::fromUtf8(utf8); }

// What a check did through the run's ways.
struct Visto {
    QStringList dialogos;   // texts of the split dialog
    QString recusa, titulo; // the refusal and its caption
    // Set from the refusal's last argument, so it says something only when recusa is filled.
    bool aviso = false;
    bool interrompida = false;
    QStringList perguntas; // the yes/no questions, where a case answers them
};

// Thrown by the callbacks that end a run, so that the check does not go on after a refusal or an
// interruption. It carries no data because the callback has already noted what happened in Visto.
struct Saida {}; // the run would stop here

// The demo database is shared by the whole suite, while session and context are made anew for each
// test. Tests change the demo inside a transaction, run one check through executa and roll back,
// so the next case finds the demo as it was.
class VerificacoesRateio : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_demo = std::make_unique<DemoPequena>(60); }
    static void TearDownTestSuite() { s_demo.reset(); }

    void SetUp() override
    {
        sessao = std::make_unique<SessaoExportacao>(*s_demo->ano, *s_demo->plano, 1);
        // The period has to agree with the year 2025 and month 3 that executa passes on. A payment
        // of 10 March is inside it and one of 10 April is not.
        sessao->geral().DefinePeriodo(QDate(2025, 3, 1), QDate(2025, 3, 31));
        contexto = sessao->contexto();
    }

    // Runs the check answering the split dialog with resposta.
    Visto executa(Verificacao verificacao, MsgButton resposta)
    {
        // The callbacks below hold a reference to this local. That works because the check that
        // calls them runs and ends inside this method.
        Visto v;
        // Designated initializers must follow the order in which the struct declares its members,
        // so a new member goes in at its declared place. The callbacks given {} have no behaviour
        // here, and a check that needs one of them must be given it first.
        ContextoVerificacoes x{
            .escolhas = escolhas,
            .ano = 2025,
            .mes = 3,
            .exportacao = contexto,
            .g = sessao->geral(),
            .c = *s_demo->ano,
            .pastaTabelas = s_demo->tabelas(),
            .mostraRelatorio = {},
            .recusa =
                [&v](const QString &texto, const QString &titulo, bool aviso) {
                    // Text, caption and flag are stored before the throw, as nothing after it
                    // runs.
                    v.recusa = texto;
                    v.titulo = titulo;
                    v.aviso = aviso;
                    throw Saida{};
                },
            .para = [](const QString &texto, TMsgDlgType) { ADD_FAILURE() << texto.toStdString(); },
            .interrompe =
                [&v](const QString &) {
                    v.interrompida = true;
                    throw Saida{};
                },
            .pergunta =
                [&v, this](const QString &texto, const QString &, bool) {
                    // With respostaPergunta unset, a question fails the test but still gets the
                    // answer no, so the check runs on and its other effects are recorded as well.
                    if (!respostaPergunta)
                        ADD_FAILURE() << texto.toStdString();
                    v.perguntas << texto;
                    return respostaPergunta.value_or(false);
                },
            .confirma = {},
            .dialogoRateio =
                [&v, resposta](const QString &texto) {
                    // The same answer is given however often the dialog appears. The texts pile
                    // up, so a dialog shown twice would not match a list of one.
                    v.dialogos << texto;
                    return resposta;
                },
            .unidadesDuplicadas = {},
        };
        // Saida is the one exception taken as a normal end. Others pass through and fail the test
        // instead of looking like a stopped run.
        try {
            verificacao(x);
        } catch (const Saida &) {
        }
        return v;
    }

    // Runs on the same connection the session was built with, which is why a check sees the case's
    // rows although they are never committed.
    static void sql(const char *texto) { s_demo->ano->execute(QString::fromUtf8(texto)); }

    static inline std::unique_ptr<DemoPequena> s_demo;
    std::unique_ptr<SessaoExportacao> sessao;
    ContextoExportacao contexto;
    EscolhasExportacao escolhas;
    std::optional<bool> respostaPergunta; // unset: no question is expected
};

// The three versions of this order share the key 990001 and stand in for one another, so a case
// uses one of them. This one is paid (COMP 'S') inside the period; the next two change just the
// date or just COMP.
const char *const kOrdemPaga = "INSERT INTO ORDPAG (PK_ORDPAG, DB, ORDPG, ORDPGSEQ, EMPRESA, DTPAG, VALOR, COMP) "
                               "VALUES (990001, 1, 990001, '77/2025', 3, '2025-03-10', 100, 'S')";
const char *const kOrdemDeAbril = "INSERT INTO ORDPAG (PK_ORDPAG, DB, ORDPG, ORDPGSEQ, EMPRESA, DTPAG, VALOR, COMP) "
                                  "VALUES (990001, 1, 990001, '77/2025', 3, '2025-04-10', 100, 'S')";
const char *const kOrdemNaoPaga = "INSERT INTO ORDPAG (PK_ORDPAG, DB, ORDPG, ORDPGSEQ, EMPRESA, DTPAG, VALOR, COMP) "
                                  "VALUES (990001, 1, 990001, '77/2025', 3, '2025-03-10', 100, 'N')";
// Tied to the order above by ORDPG 990001. NEMPG '0' is what marks the split as having no
// commitment, even though PKEMP is filled in.
const char *const kRateioSemEmpenho =
    "INSERT INTO RATEIO_PAGAMENTO (PK_RATEIO_PAGAMENTO, DB, ORDPG, ID, ITEM, NEMPG, PKEMP, DTLAN, VALOR) "
    "VALUES (990001, 1, 990001, 1, '00001', '0', 990001, '2025-03-10', 100)";
// Splits 100 to commitment 9901. Its PKEMP 990001 ties it to the DESSUB payments below, and its
// ORDPG 990002 belongs to none of the orders above.
const char *const kRateioDoEmpenho =
    "INSERT INTO RATEIO_PAGAMENTO (PK_RATEIO_PAGAMENTO, DB, ORDPG, ID, ITEM, NEMPG, PKEMP, DTLAN, VALOR) "
    "VALUES (990002, 1, 990002, 1, '00001', '9901', 990001, '2025-03-10', 100)";
const char *const kPagoIgual = "INSERT INTO DESSUB (PK_DESSUB, DB, PKEMP, NUMSUB, DTPAG, VAPAG) "
                               "VALUES (990001, 1, 990001, 1, '2025-03-10', 100)";
// 60 paid against a split of 100 leaves 40 unexplained, whereas the row above pays exactly 100.
const char *const kPagoMenos = "INSERT INTO DESSUB (PK_DESSUB, DB, PKEMP, NUMSUB, DTPAG, VAPAG) "
                               "VALUES (990001, 1, 990001, 1, '2025-03-10', 60)";

// Ends without an exclamation mark because two checks use it: PagamentosSemEmpenho refuses with
// the text as it stands, and PagamentosSemRateio shows it in the dialog with a mark added.
const char *const kSemEmpenho =
    "Foram encontrados alguns pagamentos sem especificação do empenho!\rEntre no módulo "
    "dazaru, no menu \"Conta Corrente\" - \"6-Ordem de pagamento\" - \"8-Efetuar Rateio dos "
    "cheques p/ empenhos\"";
const char *const kRateioDiferente =
    "Foram encontrados alguns Empenhos com problemas no rateio de pagamento!\rEntre no "
    "módulo dazaru, no menu \"Conta Corrente\" - \"6-Ordem de pagamento\" - "
    "\"8-Efetuar Rateio dos cheques p/ empenhos\"!";

// PagamentosSemEmpenho refuses at once, without the split dialog. The other two checks show the
// dialog: Yes interrupts the run so that the split can be made, and No ends in a refusal that
// names the order or commitment to look at.
TEST_F(VerificacoesRateio, EachCheckFindsItsPaymentsOfThePeriodAndStopsAsAnswered)
{
    struct Caso {
        const char *nome;
        Verificacao verificacao;
        std::vector<const char *> linhas;
        MsgButton resposta;
        // Null and not merely empty is what stands for no dialog, as the comparison below asks
        // isNull(). The {} in the cases gives a null QString.
        QString dialogo; // the split dialog's text; null: not shown
        QString recusa;  // null: not refused
        QString titulo;
        bool interrompida;
    };
    const QString semEmpenho = s(kSemEmpenho), rateioDiferente = s(kRateioDiferente);
    // The number and entity in the refusals come from the inserted rows: ORDPGSEQ '77/2025' and
    // EMPRESA 3 of the order, NEMPG '9901' of the split. A change to those rows needs the same
    // change here.
    const Caso casos[] = {
        {"a split without commitment",
         PagamentosSemEmpenho,
         {kOrdemPaga, kRateioSemEmpenho},
         mbYes,
         {},
         semEmpenho,
         s("Lançamento interrompido!!!"),
         false},
        {"a split without commitment, paid in April",
         PagamentosSemEmpenho,
         {kOrdemDeAbril, kRateioSemEmpenho},
         mbYes,
         {},
         {},
         {},
         false},
        {"an order without split, to be split",
         PagamentosSemRateio,
         {kOrdemPaga},
         mbYes,
         semEmpenho + u'!',
         {},
         {},
         true},
        {"an order without split, split already",
         PagamentosSemRateio,
         {kOrdemPaga},
         mbNo,
         semEmpenho + u'!',
         s("Se o Rateio já foi efetuado. Então verifique um possível problema com a ORDEM DE PAGAMENTO N.77/2025 "
           "ENTIDADE:3!"),
         s("Atenção"),
         false},
        {"an unpaid order without split", PagamentosSemRateio, {kOrdemNaoPaga}, mbYes, {}, {}, {}, false},
        {"a split above what was paid, to be split",
         RateioDiferenteDoPago,
         {kRateioDoEmpenho, kPagoMenos},
         mbYes,
         rateioDiferente,
         {},
         {},
         true},
        {"a split without any payment, split already",
         RateioDiferenteDoPago,
         {kRateioDoEmpenho},
         mbNo,
         rateioDiferente,
         s("Se o Rateio já foi efetuado. Então verifique um possível problema com o empenho N.9901!"),
         s("Atenção"),
         false},
        {"a split equal to what was paid",
         RateioDiferenteDoPago,
         {kRateioDoEmpenho, kPagoIgual},
         mbYes,
         {},
         {},
         {},
         false},
    };
    orb::db::Connection &c = *s_demo->ano;
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.nome);
        c.startTransaction(); // every row of the case is undone after it
        for (const char *l : k.linhas)
            sql(l);
        // Saida is caught inside executa, so a refused or interrupted check still comes back here
        // and reaches the rollback.
        const Visto v = executa(k.verificacao, k.resposta);
        c.rollback();

        EXPECT_EQ(v.dialogos, k.dialogo.isNull() ? QStringList() : QStringList{k.dialogo});
        // For a case without refusal both sides are null strings, so this also shows that nothing
        // was refused. The caption and the flag are compared only where there was a refusal.
        EXPECT_EQ(v.recusa, k.recusa);
        if (!k.recusa.isNull()) {
            EXPECT_EQ(v.titulo, k.titulo);
            EXPECT_TRUE(v.aviso);
        }
        EXPECT_EQ(v.interrompida, k.interrompida);
    }
}

} // namespace

// The registers' checks before the run say where the user mends what they
// found, in the question itself: the unlinked economic category by its code
// and name and the menu as this program shows it, the bank accounts' wrong
// classification by the register that fixes it.
TEST_F(VerificacoesRateio, TheRegistersChecksSayWhatToMendAndWhere)
{
    orb::db::Connection &c = *s_demo->ano;
    // Takes a category from the demo that a commitment on a non-extra budget record really uses,
    // so that removing its link is something the check has to report. The ORDER BY makes FIRST 1
    // pick the same one on each run.
    const auto usada = c.query(QStringLiteral(
        "SELECT FIRST 1 T.CATEC, T.NOME FROM TABCATEC T WHERE T.DB = 1 AND EXISTS (SELECT 1 FROM DESPES P INNER JOIN "
        "DESDIS D ON D.FICHA = P.FICHA AND D.DB = 1 WHERE P.DB = 1 AND D.EXTRA = 'N' AND P.CATEC = T.CATEC) ORDER BY "
        "T.CATEC /* DB = 1: the session's client */"));
    ASSERT_FALSE(usada.isEmpty());
    // Trimmed because both go into the expected "code - name" text, where padding from the columns
    // would break the match.
    const QString catec = usada.rows[0][0].toString().trimmed(), nome = usada.rows[0][1].toString().trimmed();
    // Accounts under 3111 are left out because the cash case below uses one, 311101, and the two
    // kinds get different messages. COALESCE keeps accounts whose BALCO is null, for which NOT
    // LIKE alone would give unknown and drop the row.
    const auto banco = c.query(QStringLiteral("SELECT FIRST 1 CONTA FROM DESCON WHERE DB = 1 AND EMPRESA = 3 AND "
                                              "COALESCE(BALCO, '') NOT LIKE '3111%' ORDER BY CONTA"));
    ASSERT_FALSE(banco.isEmpty());
    const QString conta = banco.rows[0][0].toString();
    // The bank and cash sentences come from the same check, so each of its cases expects one and
    // rules out the other. That shows the account was put in the right kind.
    const QString bancaria = s("Conta bancária sem classificação ORB/QZ: INFORME NO MODULO DAZARU MENU DAZARU "
                               "CORRENTES, MANUTENCAO");
    const QString caixa = s("Conta caixa com classificação ORB/QZ errada: NO DAZARU, DAZARU CORRENTES, MANUTENCAO, "
                            "MUDE PARA O TIPO \"CONTA PADRÃO\"");
    const struct {
        const char *nome;
        Verificacao verificacao;
        QString linha; // the fixture's change
        QStringList diz, naoDiz;
    } casos[] = {
        {"categoria sem relacionamento",
         CategoriasRelacionadas,
         QStringLiteral("UPDATE TABCATEC SET COD_ORB = NULL WHERE DB = 1 AND CATEC = '%1'").arg(catec),
         {s("Para essa versão do Vidude é extramente recomendável \rque seja feito o relacionamento das categorias "
            "econômicas,\rpara isso acesse nesse módulo o menu \"Relacionamento das Tabelas\" \rsub item "
            "\"Relacionamento das Categorias Econômicas\""),
          s("(Relacionamentos > Relacionamentos VIDUDE > Relacionamento das Categorias Econômicas)"),
          s("Categoria econômica sem relacionamento: ") + catec + QStringLiteral(" - ") + nome,
          s("Deseja interromper a Geração dos Arquivos?")},
         {}},
        {"conta bancária sem classificação",
         ClassificacaoDasContas,
         QStringLiteral("UPDATE DESCON SET CLASSQZ = NULL WHERE DB = 1 AND EMPRESA = 3 AND CONTA = '%1'").arg(conta),
         {bancaria, s("\r\rDeseja interromper a exportação dos Arquivos ?")},
         {caixa}},
        {"conta caixa classificada",
         ClassificacaoDasContas,
         QStringLiteral("INSERT INTO DESCON (DB, EMPRESA, CONTA, BANCO, BALCO, CLASSQZ) VALUES (1, 3, '99001', '001', "
                        "'311101', '5')"),
         {caixa, s("\r\rDeseja interromper a exportação dos Arquivos ?")},
         {bancaria}},
    };
    for (const auto &k : casos) {
        SCOPED_TRACE(k.nome);
        c.startTransaction(); // undone after the case
        // A change that touches no row would leave the demo in order, and the case would then test
        // nothing.
        ASSERT_GT(c.execute(k.linha), 0);
        // This is the answer the yes/no question gets, and setting it also tells executa that a
        // question is expected. The mbYes passed below reaches just the split dialog.
        respostaPergunta = true;
        const Visto v = executa(k.verificacao, mbYes);
        c.rollback();
        // Exactly one question, however many findings it has to mention. It is asserted before the
        // loops because they read the first entry.
        ASSERT_EQ(v.perguntas.size(), 1) << v.perguntas.join(u'|').toStdString();
        for (const QString &t : k.diz)
            EXPECT_TRUE(v.perguntas[0].contains(t)) << t.toStdString() << "\n" << v.perguntas[0].toStdString();
        for (const QString &t : k.naoDiz)
            EXPECT_FALSE(v.perguntas[0].contains(t)) << t.toStdString();
        EXPECT_TRUE(v.interrompida); // Sim stops the run
    }
}
