// "The month" of an annex is that month of the fiscal year: a commitment, a
// liquidation, a payment, a credit and a receipt of the same month of the
// year before (carried-over rows the year's database also holds) enter no
// month's annex, while the fiscal year's own rows of that month do.

#include "AnexoFixture.h"

#include "reports/ExecucaoDespesa.h"
#include "reports/ListasEmpenhos.h"
#include "reports/TransferenciasConsorcio.h"

using orb::Value;

namespace {

class MesDoExercicio : public AnexoFixture {
protected:
    void SetUp() override
    {
        AnexoFixture::SetUp();
        insere(QStringLiteral("TABPODER"), {{"PODER", Value("01")}, {"NOME", Value("EXECUTIVO")}});
        insere(QStringLiteral("TABORGAO"), {{"PODER", Value("01")}, {"ORGAO", Value("02")}, {"NOME", Value("ORGAO")}});
        insere(QStringLiteral("TABUNIDADE"), {{"CODLO", Value("02.01")}, {"NOME", Value("UNIDADE")}});
        insere(QStringLiteral("DESDIS"), {{"FICHA", Value(1)},
                                          {"EMPRESA", Value(1)},
                                          {"EXTRA", Value("N")},
                                          {"PODER", Value("01")},
                                          {"ORGAO", Value("02")},
                                          {"UNIDADE", Value("01")},
                                          {"CODLO", Value("02.01")},
                                          {"FUNCAO", Value("04")},
                                          {"SUBFUNCAO", Value("122")},
                                          {"PROGRAMA", Value("0001")},
                                          {"PROJATIV", Value("2001")},
                                          {"CFPRO", Value("04.122.0001.2001")},
                                          {"CATEC", Value("3.3.90.39")},
                                          {"FONINDUSO", Value("0")},
                                          {"FONGRUPO", Value("100")},
                                          {"VINGRUPO", Value("110")},
                                          {"VINCODIGO", Value("000")},
                                          {"DOTAC", Value(1000)}});
        insere(QStringLiteral("DESFOR"), {{"CODIF", Value(10)}, {"NOME", Value("MUNICIPIO ALFA")}});
        insere(QStringLiteral("RECDIS"),
               {{"FICHA", Value(50)}, {"CODRE", Value("1739.50.0.1")}, {"EMPRESA", Value(1)}});
        // May of the year before, then May of the fiscal year.
        movimento(1, "1/2024", QDate(2024, 5, 10), 100);
        movimento(2, "1/2025", QDate(2025, 5, 10), 40);
    }
    // One commitment with its liquidation, payment (instalment and split),
    // a credit to its record and a receipt, all of that month.
    void movimento(int pkemp, const char *nempg, const QDate &dia, int valor)
    {
        insere(QStringLiteral("DESPES"), {{"PKEMP", Value(pkemp)},
                                          {"NEMPG", Value(nempg)},
                                          {"TPEM", Value("OR")},
                                          {"DATAE", Value(dia)},
                                          {"VADEM", Value(valor)},
                                          {"FICHA", Value(1)},
                                          {"CODIF", Value(10)},
                                          {"VINGRUPO", Value("110")},
                                          {"VINCODIGO", Value("000")}});
        insere(QStringLiteral("DESLIQ"),
               {{"PKEMP", Value(pkemp)}, {"NUMSUB", Value(1)}, {"DATAE", Value(dia)}, {"VADEM", Value(valor)}});
        insere(QStringLiteral("DESSUB"),
               {{"PKEMP", Value(pkemp)}, {"NUMSUB", Value(1)}, {"DTPAG", Value(dia)}, {"VAPAG", Value(valor)}});
        insere(QStringLiteral("RATEIO_PAGAMENTO"), {{"PKEMP", Value(pkemp)},
                                                    {"NUMSUB", Value(1)},
                                                    {"DTLAN", Value(dia)},
                                                    {"CONTA", Value("123")},
                                                    {"CHEQN", Value("000001")},
                                                    {"VALOR", Value(valor)},
                                                    {"DESCO", Value(0)}});
        insere(QStringLiteral("DESALD"),
               {{"FICHA", Value(1)}, {"DTLAN", Value(dia)}, {"VALOR", Value(valor)}, {"IE", Value(2)}});
        insere(QStringLiteral("RECEIT"), {{"FICHA", Value(50)},
                                          {"CODIF", Value(10)},
                                          {"DTREC", Value(QDateTime(dia, QTime(9, 0)))},
                                          {"DTLAN", Value(dia)},
                                          {"VAREC", Value(valor)}});
    }
    static QString mes(int m)
    {
        static const char *const nomes[] = {"Janeiro", "Fevereiro", "Março",    "Abril",   "Maio",     "Junho",
                                            "Julho",   "Agosto",    "Setembro", "Outubro", "Novembro", "Dezembro"};
        return QStringLiteral("%1 - ").arg(m, 2, 10, QLatin1Char('0')) + QString::fromUtf8(nomes[m - 1]);
    }
    static QString soma(orb::report::MemoryPipeline &p, const char *campo)
    {
        orb::Decimal s;
        for (p.first(); !p.eof(); p.next())
            s += DecimalDe(p.value(QString::fromLatin1(campo)));
        return s.normalized().toString();
    }
};

} // namespace

TEST_F(MesDoExercicio, TheYearBeforesMonthEntersNoMonthsAnnex)
{
    for (int m = 1; m <= 12; ++m) {
        SCOPED_TRACE(m);
        const char *noMes = m == 5 ? "40" : "0";  // the fiscal year's May, in its month
        const char *ateMes = m >= 5 ? "40" : "0"; // and up to every later month
        const QDate inicio(2025, m, 1), fim = inicio.addMonths(1).addDays(-1);

        // ANEXO VII / MODELO XXII: commitments issued in the month, paid in it.
        scripted.clear();
        scripted.answer(mbNo);
        TAnexoVIII emitidos;
        emitidos.cbmes = mes(m);
        emitidos.Imprime();
        EXPECT_EQ(emitidos.cdsEmpEmi.recordCount(), m == 5 ? 1 : 0);
        EXPECT_EQ(soma(emitidos.cdsEmpEmi, "VADEM"), QString::fromLatin1(noMes));
        EXPECT_EQ(soma(emitidos.cdsEmpEmi, "VAPAG"), QString::fromLatin1(noMes));

        // ANEXO VIII / MODELO XXIII: payments of the month.
        TAnexoIX pagos;
        pagos.cbmes = mes(m);
        pagos.Imprime(true, true);
        EXPECT_EQ(soma(pagos.cdsPagamentos, "VAPAG"), QString::fromLatin1(noMes));

        // ANEXO V / MODELO XXI: in the month and up to it.
        orb::anexos::FiltroDespesa f;
        f.mes = m;
        f.ano = 2025;
        orb::report::MemoryPipeline execucao = orb::anexos::ExecucaoDespesa(d->Conexao, f);
        ASSERT_EQ(execucao.recordCount(), 1);
        for (const char *c : {"EMPMES", "EMPLIQMES", "EMPPAGMES", "Suplementacao"})
            EXPECT_EQ(soma(execucao, c), QString::fromLatin1(noMes)) << c;
        for (const char *c : {"EMPACU", "EMPLIQACU", "EMPPAGACU"})
            EXPECT_EQ(soma(execucao, c), QString::fromLatin1(ateMes)) << c;
        EXPECT_EQ(soma(execucao, "DotacaoAtu"), QString::fromLatin1(m > 5 ? "1040" : "1000"));

        // ANEXO XII / MODELO XXVI: received in the month and over the year.
        TransferenciasConsorcio consorcio;
        consorcio.exercicio = 2025;
        consorcio.p.dtIni = inicio;
        consorcio.p.dtFim = fim;
        consorcio.Abre(d->Conexao);
        EXPECT_EQ(consorcio.TotalMes(), orb::Decimal::fromString(QString::fromLatin1(noMes)));
        EXPECT_EQ(consorcio.TotalAcumulado(), orb::Decimal::fromString(QString::fromLatin1(ateMes)));
    }
}
