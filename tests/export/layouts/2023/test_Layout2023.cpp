// The 2023 layout: each of its differences from 2024 (and 2022's where the
// same case shows them), with the year as a column, and the routines of its
// module.

#include "export/AnoFixture.h"

#include <QTemporaryFile>

inline void PrintTo(const QString &t, std::ostream *os) { *os << '"' << t.toStdString() << '"'; }

using namespace orb::exporta;
using namespace orb::exporta::test;
using orb::Value;

namespace {

class Diferencas : public PorAno {
protected:
    bool em2023() const { return exercicio == 2023; }
    bool ate2023() const { return exercicio <= 2023; }
    void contaBancaria(const char *conta, const char *saldo)
    {
        insere("DESCON", {{"CONTA", Value(conta)},
                          {"AGENCIA", Value("1234-5")},
                          {"BANCO", Value("1")},
                          {"BALCO", Value("1112")},
                          {"BALCO_ORB", Value("111111901")},
                          {"CLASSQZ", Value("5")},
                          {"EMPRESA", Value(1)},
                          {"SALDOINICIAL", Value(dec(saldo))},
                          {"DT_INSERIR_CORVALIA", Value(dia(1, 1))}});
        abertura(conta, dec(saldo));
    }
};

} // namespace

TEST_P(Diferencas, RegisterSections)
{
    // Fiscal targets: 2022's and 2023's annex numbers them 16, 19, 21, 20, 1
    // and 9.
    insere("PPA_CADASTRO", {{"CODLEI", Value(2)},
                            {"MODULO", Value("LDO")},
                            {"TIPO_LANC", Value("NV")},
                            {"LEI", Value("8")},
                            {"ANOINI", Value(exercicio)}});
    for (int cod : {1, 3, 5, 6, 7, 8, 9, 16, 19, 20, 21})
        insere(
            "LDO_META",
            {{"COD", Value(QString::number(cod))}, {"VCRRA", Value(orb::Decimal(cod, 0))}, {"ANO", Value(exercicio)}});
    auto jan = secao(1);
    corre(*jan, [](auto &a) { a.Metas(); });
    const auto valor = [](int cod) { return QStringLiteral("00000000000%1.00").arg(cod, 2, 10, QChar(u'0')); };
    const QList<int> codigos = ate2023() ? QList<int>{16, 19, 21, 20, 1, 9} : QList<int>{5, 6, 8, 7, 1, 3};
    QStringList esperados;
    for (int c : codigos)
        esperados << valor(c);
    QStringList metas;
    for (const char *e : {"aux:metaResuPrimEmValoCorrente", "aux:metaResuNomiEmValoCorrente", "aux:metaDiviConsLiquLdo",
                          "aux:metaDiviPublConsLdo", "aux:receitaValoCorrLdo", "aux:despesaValoCorrLdo"})
        metas << em(*jan, e);
    EXPECT_EQ(metas, esperados);

    // Two programmes without a name: one row each under its code in 2023;
    // one row under the empty name in the other years.
    for (int p : {1, 2})
        insere("TABPROGRAMA", {{"PK_TABPROGRAMA", Value(p)},
                               {"PROGRAMA", Value(QString::number(p))},
                               {"NOME", Value("")},
                               {"CLASSIF", Value("1")},
                               {"DT_INSERIR", Value(dia(1, 5))}});
    auto prog = secao(1);
    corre(*prog, [](auto &a) { a.Programas(); });
    EXPECT_EQ(errosDaSecao(3),
              em2023() ? (QStringList{"3|1|DENOMINACAO DO PROGRAMA INVALIDO", "3|2|DENOMINACAO DO PROGRAMA INVALIDO"})
                       : QStringList{"3||DENOMINACAO DO PROGRAMA INVALIDO"});

    // The reconciliation item ends with its amount up to 2023, with the two
    // month-end balances later.
    contaBancaria("4567-8", "1234.5");
    auto conc = secao(2);
    corre(*conc, [](auto &a) { a.ConciliacaoBancaria(); });
    EXPECT_FALSE(em(*conc, "aux:valorConciliado").isEmpty());
    EXPECT_EQ(em(*conc, "aux:saldoExtrBancNoUltiDiaMes").isEmpty(), ate2023());
    EXPECT_EQ(em(*conc, "aux:saldoContNoUltiDiaMes").isEmpty(), ate2023());
}

TEST_P(Diferencas, CommitmentSectionsAndItems)
{
    // The year before's liquidation numbers have eight digits.
    insere("ORBQZ_NUM_LIQUIDACAO", {{"ANO", Value(exercicio - 1)}, {"QNT", Value(8)}});
    insere("ORBQZ_NUM_LIQUIDACAO", {{"ANO", Value(exercicio)}, {"QNT", Value(8)}});
    // A withholding still open from the year before, in January: 2023 writes
    // its liquidation at seven digits whatever the table says; 2022 does not
    // carry such balances.
    insere("EXTRA", {{"EMPRESA", Value(1)},
                     {"EXTRA", Value(50)},
                     {"BALCO_ORB", Value("218810101")},
                     {"TIPO_ORB", Value(1)},
                     {"CODIF", Value(1)}});
    fornecedor(1, "02", "11.222.333/0001-81");
    insere("DESPES_RETENCAO_SALDO", {{"EMPRESA", Value(1)},
                                     {"CODLO", Value("020100")},
                                     {"NEMPG", Value("7")},
                                     {"ANO_EMPENHO", Value(exercicio - 1)},
                                     {"NUMLIQ", Value("1")},
                                     {"FICHA_EXTRA", Value(50)},
                                     {"SALDO", Value(dec("10"))}});
    auto ret = secao(1, true);
    corre(*ret, [](auto &a) { a.Retencao(); });
    EXPECT_EQ(em(*ret, "emp:numeroDocuLiquidacao"),
              exercicio == 2022 ? QStringList{} : QStringList{em2023() ? "0000001" : "00000001"});

    // A year-end unpaid commitment of a unit without authorizer: refused
    // under section 17 in 2023, 18 in the other years.
    ficha(1);
    empenho(1, 1, dia(2, 10));
    auto rp = secao(13, true);
    corre(*rp, [](auto &a) { a.RestosInscritos(); });
    ASSERT_FALSE(em(*rp, "emp:RestosApagar").isEmpty());
    const QString secaoOrdenador = em2023() ? QStringLiteral("17") : QStringLiteral("18");
    EXPECT_EQ(errosDaSecao(secaoOrdenador.toInt()).filter(s("SEM ORDENADOR")),
              QStringList{secaoOrdenador + s("|20100|UNIDADE ORÇ. SEM ORDENADOR DE DESPESA")});

    // Current-account items: a commitment's liquidation at seven digits up
    // to 2023, at the table's eight later; an accrual at seven in 2023 only;
    // an inscription takes the table in every year.
    conta("631100000", "(11)");
    conta("218810101", "(20)");
    conta("532100000", "(13)");
    linha(1, "631100000", "10", "", {{"NDOC", Value("5")}, {"NUMLIQ", Value("7")}, {"DATA_XML", Value(dia(2, 10))}});
    linha(2, "218810101", "", "10",
          {{"NDOC", Value("5")}, {"NUMLIQ", Value("7")}, {"ANO_DOC", Value(QString::number(exercicio))}});
    linha(3, "532100000", "10", "",
          {{"NDOC", Value("9")},
           {"NUMLIQ", Value("7")},
           {"ANO_DOC", Value(QString::number(exercicio - 1))},
           {"DTREF", Value(dia(1, 2))}});
    geral().DefineMes(2, exercicio);
    lancamentos();
    const QString curto = QStringLiteral("0000007"), tabela = QStringLiteral("00000007");
    EXPECT_EQ(textos(QStringLiteral("cc:numeroDocuLiquidacao")),
              (QStringList{ate2023() ? curto : tabela, em2023() ? curto : tabela, tabela}));
}

INSTANTIATE_TEST_SUITE_P(Anos, Diferencas, ::testing::Values(2022, 2023, 2024));

class Layout2023 : public AnoExportacao {
protected:
    Layout2023() : AnoExportacao(2023) {}
};

// The 2023 module's routines: the width of liquidation numbers and the
// journal's consistency tests.
TEST_F(Layout2023, RoutinesOfThe2023Module)
{
    auto m = std::make_unique<TdmGeral2023>(sessao().contexto());
    EXPECT_EQ(m->QntCaracterNumLiq(QStringLiteral("9"), QStringLiteral("2023"), 6), QStringLiteral("000009"));
    insere("ORBQZ_NUM_LIQUIDACAO", {{"ANO", Value(2023)}, {"QNT", Value(7)}});
    auto n = std::make_unique<TdmGeral2023>(sessao().contexto());
    EXPECT_EQ(n->QntCaracterNumLiq(QStringLiteral("9"), QStringLiteral("2023"), 6), QStringLiteral("0000009"));
    EXPECT_TRUE(n->VerificaRP());
    EXPECT_TRUE(n->VerificaDazaru());
    QTemporaryFile f;
    ASSERT_TRUE(f.open());
    f.write("um\n");
    f.close();
    EXPECT_EQ(TdmGeralAnual::QuantasLin(f.fileName()), 1);
}
