// The 2020 layout: what it does otherwise than 2022 in the commitments and
// registers, the bidding process rule, and the journal corrections a
// January 2020 run makes first.

#include "export/AnoFixture.h"
#include "export/DemoFixture.h"

#include "core/ScriptedDialogs.h"

#include <QRegularExpression>
#include <QTemporaryDir>

inline void PrintTo(const QString &t, std::ostream *os) { *os << '"' << t.toStdString() << '"'; }

using namespace orb::exporta;
using namespace orb::exporta::test;
using orb::Value;

// The bidding modality and process of a commitment and of an unpaid one.
TEST(ProcessoLicitatorio2020, ModalityNumberAndYear)
{
    const struct Caso {
        const char *licit, *numlic;
        bool restos;
        int modalidade;
        const char *numero, *ano;
        bool longo;
    } casos[] = {
        {"PREGAO ELETRONICO", "00012/20", false, 0, "00012", "2020", false},
        {"CONCORRENCIA", "45", false, 1, "000045", "2020", false},
        {"TOMADA DE PRECOS", "123456/21", false, 2, "23456", "2021", false}, // the last five before the slash
        {"CONVITE", "12/2020", false, 3, "12", "2020", false},               // a four-digit year whole
        {"CONVITE", "", false, 3, "000000", "0000", false},                  // no process
        {"DISPENSA DE LICITACAO", "7/20", false, 6, "000000", "0000", false},
        {"DISPENSA DE LICITACAO", "7/20", true, 6, "", "2020", false}, // the unpaid keep the year
        {"", "7/20", false, 9, "000000", "0000", false},
        {"INEXIGIBILIDADE", "1234567", false, 8, "1234567", "2020", true}, // sent whole, and logged
        {"pregao", "3/20", false, 9, "000000", "0000", false},             // the texts are compared as written
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.licit) + " " + c.numlic + (c.restos ? " restos" : ""));
        const ProcessoLicitatorio p = ProcessoDoEmpenho(s(c.licit), s(c.numlic), QStringLiteral("2020"), c.restos);
        EXPECT_EQ(p.modalidade, c.modalidade);
        EXPECT_EQ(p.numero, s(c.numero));
        EXPECT_EQ(p.ano, s(c.ano));
        EXPECT_EQ(p.numeroLongo, c.longo);
    }
}

namespace {

class Diferencas2020 : public PorAno {
protected:
    bool em2020() const { return exercicio == 2020; }
    QStringList filhos(TdmGeralAnual &m, const char *elemento)
    {
        QStringList r;
        corre(m, [&](auto &a) {
            QList<orb::xml::Element> es;
            colhe(a.doc.documentElement(), s(elemento), es);
            if (!es.isEmpty())
                for (const orb::xml::Element &e : es.first().children())
                    r << e.name();
        });
        return r;
    }
};

} // namespace

// 2020's commitment: the bidding modality and process after its date, the
// source complement named gen:anoIngrFontRecurso, the contract whole; the
// unpaid commitment likewise.
TEST_P(Diferencas2020, CommitmentElements)
{
    fornecedor(1, "01", "111.444.777-35");
    insere("VINCODIGO", {{"VINGRUPO", Value("999")}, {"VINCODIGO", Value("0")}});
    insere("CONTRATOS", {{"CODIGO", Value(1)}, {"SACOP", Value("CONTRATO-0001-DE-2020-XYZ")}});
    ficha(1);
    empenho(1, 1, dia(2, 10),
            {{"LICIT", Value("PREGAO ELETRONICO")}, {"PROCLIC", Value("00012/20")}, {"CONTRATO", Value(1)}});
    auto m = secao(2, true);
    corre(*m, [](auto &a) { a.Empenhos(); });
    QStringList ordem = {"emp:codigoUnidOrcamentaria", "emp:codigoFuncao",        "emp:codigoSubFuncao",
                         "emp:codigoPrograma",         "emp:codigoAcao",          "emp:codigoCateEconomica",
                         "emp:codigoNatuDespesa",      "emp:codigoModaAplicacao", "emp:codigoElemDespesa",
                         "emp:fonteRecurso",           "emp:codigoSubeDespesa",   "emp:anoEmisEmpenho",
                         "emp:numeroEmpenho",          "emp:dataEmisEmpenho"};
    if (em2020())
        ordem << "emp:tipoModaLicitacao"
              << "emp:naProcLicitatorio";
    ordem << "emp:historicoEmpenho"
          << "emp:cpfOrdeDespesa"
          << "emp:cpfCnpjCredor"
          << "emp:codigoAplicacao"
          << "emp:tipoEmpenho"
          << "emp:valorEmpenho"
          << "emp:numeroContOrb";
    EXPECT_EQ(filhos(*m, "emp:Empenho"), ordem);
    EXPECT_EQ(filhos(*m, "emp:fonteRecurso"),
              (QStringList{"gen:ioc", "gen:tipoFontRecurso",
                           em2020() ? "gen:anoIngrFontRecurso" : "gen:tipoCompFontRecurso"}));
    EXPECT_EQ(em(*m, "emp:numeroContOrb"),
              QStringList{em2020() ? "CONTRATO-0001-DE-2020-XYZ" : "CONTRATO-0001-DE-202"}); // 20 characters
    if (em2020()) {
        EXPECT_EQ(em(*m, "emp:tipoModaLicitacao"), QStringList{"0"});
        EXPECT_EQ(em(*m, "gen:numero"), QStringList{"000012"});
        EXPECT_EQ(em(*m, "gen:ano"), QStringList{"2020"});
    }

    auto rp = secao(13, true);
    corre(*rp, [](auto &a) { a.RestosInscritos(); });
    const QStringList restos = filhos(*rp, "emp:RestosApagar");
    ASSERT_FALSE(restos.isEmpty());
    EXPECT_EQ(restos.contains(QStringLiteral("emp:tipoModaLicitacao")), em2020());
    if (em2020()) {
        EXPECT_EQ(restos.indexOf(QStringLiteral("emp:tipoModaLicitacao")),
                  restos.indexOf(QStringLiteral("emp:dataEmisEmpenho")) + 1);
    }
}

// 2020's supplier record ends with the creditor's kind.
TEST_P(Diferencas2020, SupplierRecordEndsWithItsKind)
{
    fornecedor(1, "02", "11.222.333/0001-81");
    ficha(1);
    empenho(1, 1, dia(1, 10));
    auto jan = secao(1);
    corre(*jan, [](auto &a) { a.Fornecedores(); });
    const QStringList f = filhos(*jan, "aux:Fornecedor");
    ASSERT_FALSE(f.isEmpty());
    EXPECT_EQ(f.last(), em2020() ? "aux:tipoCredor" : "aux:identificadorFornEstrangeiro");
}

INSTANTIATE_TEST_SUITE_P(Anos, Diferencas2020, ::testing::Values(2020, 2022));

namespace {

// One run of a demo month through the run routine, with the form's choices
// (changed by the caller) and every question at its default answer.
template <class Ajuste> FimExecucao ExecutaDemo(DemoPequena &demo, const QTemporaryDir &saidas, int mes, Ajuste ajusta)
{
    SessaoExportacao sessao(*demo.ano, *demo.plano, 1);
    sessao.geral().setArquivoLogErros(saidas.filePath(QStringLiteral("LOG_ERROS.XML")));
    ExecucaoExportacao x(sessao.contexto());
    x.PastaTabelas = demo.tabelas();
    x.ArquivoParametros = saidas.filePath(QStringLiteral("ORBQZPARAM.ini"));
    ScriptedDialogs dialogos;
    ScopedDialogs escopo(dialogos);
    EscolhasExportacao e = EscolhasDemo(saidas.path() + u'/', mes);
    ajusta(e);
    return x.Executa(e);
}

} // namespace

// The journal corrections of January 2020, through the run routine as the
// form calls it: only a January 2020 run that passed its checks changes the
// listed accounts' groups, and only the client's rows.
TEST(Correcoes2020, OnlyAJanuary2020RunOfTheClientRelabelsTheGroups)
{
    DemoPequena demo(300, 2020);
    // Another client's row that the correction must leave alone.
    demo.ano->execute(
        QStringLiteral("INSERT INTO CONDIA_ORB (SEQUENCIA, SEQ_VIDUDE, DB, UG, DATAE, IE, BALCO, FONGRUPO, "
                       "DEBIT) VALUES (0, 999999, 2, 1, '2020-01-02', 1, '721110000', '110', 1)"));
    const auto grupos = [&] {
        QStringList r;
        for (const auto &l : demo.ano
                                 ->query(QStringLiteral(
                                     "SELECT /* todos os clientes: os grupos de cada cliente */ DB, FONGRUPO, COUNT(*) "
                                     "FROM CONDIA_ORB WHERE BALCO IN "
                                     "('721110000', '821110100') GROUP BY 1, 2 ORDER BY 1, 2"))
                                 .rows)
            r << l[0].toString() + u'|' + l[1].toString().trimmed() + u'|' + l[2].toString();
        return r;
    };
    const QStringList antes = grupos();
    ASSERT_TRUE(antes.filter(QRegularExpression(QStringLiteral("^1\\|11[0234]\\|"))).size() > 0);
    ASSERT_TRUE(antes.filter(QRegularExpression(QStringLiteral("^1\\|970\\|"))).size() > 0);
    QTemporaryDir saidas;
    const auto corre = [&](int mes, bool semContador) {
        return ExecutaDemo(demo, saidas, mes, [semContador](EscolhasExportacao &e) {
            if (semContador)
                e.contador.clear();
        });
    };
    // A refused run and a February run change nothing.
    EXPECT_NE(corre(1, true), FimExecucao::Sucesso);
    EXPECT_EQ(grupos(), antes);
    corre(2, false);
    EXPECT_EQ(grupos(), antes);
    // January: the client's 110, 112, 113, 114 become 116 and 970 becomes
    // 979; the other client's row keeps its 110.
    corre(1, false);
    const QStringList depois = grupos();
    EXPECT_TRUE(depois.filter(QRegularExpression(QStringLiteral("^1\\|(11[0234]|970)\\|"))).isEmpty())
        << depois.join(' ').toStdString();
    EXPECT_FALSE(depois.filter(QRegularExpression(QStringLiteral("^1\\|116\\|"))).isEmpty());
    EXPECT_FALSE(depois.filter(QRegularExpression(QStringLiteral("^1\\|979\\|"))).isEmpty());
    EXPECT_TRUE(depois.contains(QStringLiteral("2|110|1")));
    EXPECT_GT(
        demo.ano->scalar(QStringLiteral("SELECT COUNT(*) FROM CONDIA_ORB WHERE FONTE_STN = '1.116.0000' AND DB = 1"))
            .toInt(),
        0);
}

// A January run of another year leaves such groups as they are.
TEST(Correcoes2020, NotInAnotherYear)
{
    DemoPequena demo(300, 2021);
    demo.ano->execute(
        QStringLiteral("INSERT INTO CONDIA_ORB (SEQUENCIA, SEQ_VIDUDE, DB, UG, DATAE, IE, BALCO, FONGRUPO, "
                       "DEBIT) VALUES (0, 999999, 1, 1, '2021-01-02', 1, '721110000', '110', 1)"));
    QTemporaryDir saidas;
    ExecutaDemo(demo, saidas, 1, [](EscolhasExportacao &) {});
    EXPECT_EQ(demo.ano->scalar(QStringLiteral("SELECT FONGRUPO FROM CONDIA_ORB WHERE SEQ_VIDUDE = 999999 AND DB = 1"))
                  .toString(),
              QStringLiteral("110"));
}
