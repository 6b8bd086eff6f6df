/*
 * Checks the queries behind the annex lists by inserting small sets of rows, running one report
 * function and comparing the whole result. Most results arrive as a MemoryPipeline, which juntas
 * flattens into one string per record; the supplementation limit also returns a structure of
 * figures. The rows sit on the edges of the filters: a day before or after a period, another
 * entity, another law, a missing link. Several tests repeat the query per entity, where zero
 * selects all of them. The last test sets the connection's client before each query and resets it
 * at the end.
 */
#include "reports/AnexosListas.h"
#include "reports/LimiteSuplementacao.h"
#include "reports/ResumoAtivo.h"

#include "AnexosFixture.h"

using namespace orb::anexos;
using namespace orb::anexos::test;
using orb::Value;

namespace {

// Gives each value one fixed spelling, so records can be compared as plain text. A null becomes
// the word "null" and stays distinct from an empty string, and a decimal is brought to two places
// whatever its stored scale, so 400 reads 400.00.
std::string texto(const Value &v)
{
    if (v.isNull())
        return "null";
    if (v.type() == Value::Type::Decimal)
        return v.toDecimal().rescaled(2).toString().toStdString();
    return v.toString().trimmed().toStdString();
}

// Joins the chosen fields of each record with "|", in the order of campos and in the pipeline's
// own record order. It moves the pipeline's cursor from the first record to the end, which is why
// the pipeline is not const.
std::vector<std::string> juntas(BaseAnexos &, orb::report::MemoryPipeline &p, const QStringList &campos)
{
    std::vector<std::string> out;
    for (p.first(); !p.eof(); p.next()) {
        std::string l;
        for (const QString &c : campos)
            l += (l.empty() ? "" : "|") + texto(p.value(c));
        out.push_back(l);
    }
    return out;
}

using ListasTest = BaseAnexos;

} // namespace

// An agreement is in force when it has no annulment date or was annulled after the closing date.
// Annulment on the closing day itself already removes it: agreement 1 is missing on 28 February,
// while agreement 2, annulled on 1 March, is still listed then and gone by 31 March.
TEST_F(ListasTest, AgreementsInForceAtTheMonthsEnd)
{
    insere("DESFOR", {{"CODIF", Value(9)}, {"NOME", Value("PARCEIRO")}});
    const auto convenio = [&](int n, int empresa, const QDate &anulado) {
        insere("CADCONV", {{"CONVENIO", Value(n)},
                           {"EMPRESA", Value(empresa)},
                           {"CODIF_CONC", Value(9)},
                           {"VALOR", D("1000.00")},
                           {"DATA_ANU", Value(anulado)}});
    };
    convenio(1, 1, QDate(2025, 2, 28)); // annulled on the last day of February
    convenio(2, 1, QDate(2025, 3, 1));  // annulled the next day
    convenio(3, 2, QDate());
    insere("CADCONV", {{"EMPRESA", Value(1)}, {"VALOR", D("5.00")}}); // no agreement number
    // Two amendments and two receipts on the same agreement show that each table is summed on its
    // own. The expected sums are 150.00 and 500.00; joining both tables directly before summing
    // would pair every amendment with every receipt and double them to 300.00 and 1000.00.
    insere("CADCONVADITAMENTO", {{"CONVENIO", Value(2)}, {"VALOR", D("100.00")}});
    insere("CADCONVADITAMENTO", {{"CONVENIO", Value(2)}, {"VALOR", D("50.00")}});
    insere("RECEIT", {{"CONVENIO", Value(2)}, {"VAREC", D("300.00")}});
    insere("RECEIT", {{"CONVENIO", Value(2)}, {"VAREC", D("200.00")}});

    const QStringList campos = {QStringLiteral("CONVENIO"),   QStringLiteral("NOME"),
                                QStringLiteral("VALOR"),      QStringLiteral("VALORCONTRAPARTIDA"),
                                QStringLiteral("ADITAMENTO"), QStringLiteral("RECEBIDO")};
    // The counterpart value is never inserted and agreement 3 has neither amendments nor receipts,
    // so the expected 0.00 also shows that absent amounts are reported as zero and not as null.
    struct Caso {
        QDate fim;
        const char *entidade;
        std::vector<std::string> esperado;
    } casos[] = {
        {QDate(2025, 2, 28), "00", {"2|PARCEIRO|1000.00|0.00|150.00|500.00", "3|PARCEIRO|1000.00|0.00|0.00|0.00"}},
        {QDate(2025, 2, 28), "01", {"2|PARCEIRO|1000.00|0.00|150.00|500.00"}},
        {QDate(2025, 3, 31), "00", {"3|PARCEIRO|1000.00|0.00|0.00|0.00"}},
    };
    for (const Caso &c : casos) {
        orb::report::MemoryPipeline p = ConveniosFirmados(conn(), c.fim, QString::fromLatin1(c.entidade));
        std::vector<std::string> l = juntas(*this, p, campos);
        // Sorted here because this test does not check the order in which the query returns the
        // agreements.
        std::sort(l.begin(), l.end());
        EXPECT_EQ(l, c.esperado) << c.fim.toString(Qt::ISODate).toStdString() << " " << c.entidade;
    }
}

// The list has one row per liquidation, not per commitment, so commitment 1 appears twice. Entity
// and funding source are not on the commitment itself; they come from the DESDIS row that its
// FICHA points to.
TEST_F(ListasTest, LiquidatedOrdinaryCommitmentsWithTheirPayments)
{
    insere("DESFOR", {{"CODIF", Value(9)}, {"NOME", Value("FORNECEDOR")}, {"INSMF", Value("12.345.678/0001-95")}});
    insere("DESDIS", {{"FICHA", Value(1)}, {"EMPRESA", Value(1)}, {"FONGRUPO", Value("100")}});
    insere("DESDIS", {{"FICHA", Value(2)}, {"EMPRESA", Value(2)}, {"FONGRUPO", Value("200")}});
    const auto empenho = [&](int pkemp, int ficha, const char *tpem) {
        insere("DESPES", {{"PKEMP", Value(pkemp)},
                          {"FICHA", Value(ficha)},
                          {"TPEM", Value(tpem)},
                          {"NEMPG", Value(QString::number(pkemp * 10))},
                          {"DATAE", Value(QDate(2025, 2, 2))},
                          {"VADEM", D("1000.00")},
                          {"CODIF", Value(9)}});
    };
    // Writes the two rows that describe one liquidation, tied by PKEMP and NUMSUB. NUMLIQ is given
    // the same number as NUMSUB, so the NUMLIQ column of the result tells which liquidation a row
    // came from.
    const auto liquidacao = [&](int pkemp, int numsub, const QDate &d, const char *v) {
        insere("DESLIQ", {{"PKEMP", Value(pkemp)}, {"NUMSUB", Value(numsub)}, {"DATAE", Value(d)}, {"VADEM", D(v)}});
        insere("DESSUB", {{"PKEMP", Value(pkemp)}, {"NUMSUB", Value(numsub)}, {"NUMLIQ", Value(numsub)}});
    };
    empenho(1, 1, "OR");
    empenho(2, 1, "ES"); // not an ordinary commitment: never listed
    empenho(3, 2, "OR");
    liquidacao(1, 1, QDate(2025, 2, 10), "400.00");
    liquidacao(1, 2, QDate(2025, 2, 20), "600.00");
    liquidacao(1, 3, QDate(2025, 3, 1), "1.00"); // after the period
    liquidacao(2, 1, QDate(2025, 2, 10), "1000.00");
    liquidacao(3, 1, QDate(2025, 2, 5), "70.00");
    // SUBORD links payment order 5 to the first liquidation of commitment 1 only. The second
    // liquidation of the same commitment must therefore stay unpaid instead of inheriting the
    // payment.
    insere("SUBORD", {{"ORDPG", Value(5)}, {"PKEMP", Value(1)}, {"NUMSUB", Value(1)}});
    insere("ORDPAG", {{"ORDPG", Value(5)},
                      {"ORDPGSEQ", Value("55")},
                      {"DTPAG", Value(QDate(2025, 2, 12))},
                      {"VALOR", D("400.00")},
                      {"JUSTIFICATIVA", Value("PAGO NO PRAZO")}});

    const QStringList campos = {QStringLiteral("FONTERECURSO"), QStringLiteral("NUMEMP"),
                                QStringLiteral("NUMLIQ"),       QStringLiteral("DATALIQ"),
                                QStringLiteral("VALORLIQ"),     QStringLiteral("NUMPAG"),
                                QStringLiteral("VALORPAG"),     QStringLiteral("JUSTIFICATIVA")};
    orb::report::MemoryPipeline todas =
        EmpenhosLiquidados(conn(), QDate(2025, 2, 1), QDate(2025, 2, 28), QStringLiteral("00"));
    // Not sorted, so the order of the records is checked too: the liquidation of 5 February comes
    // last, behind those of commitment 10, so date alone does not decide it. Unpaid liquidations
    // keep null payment number and value, while the justification is replaced by a fixed text.
    EXPECT_EQ(juntas(*this, todas, campos),
              (std::vector<std::string>{"100|10|1|10/02/2025|400.00|55|400.00|PAGO NO PRAZO",
                                        "100|10|2|20/02/2025|600.00|null|null|Justificativa não cadastrada",
                                        "200|30|1|05/02/2025|70.00|null|null|Justificativa não cadastrada"}));
    // Entity 02 owns only FICHA 2, used by commitment 3 alone, which leaves its single
    // liquidation.
    orb::report::MemoryPipeline uma =
        EmpenhosLiquidados(conn(), QDate(2025, 2, 1), QDate(2025, 2, 28), QStringLiteral("02"));
    EXPECT_EQ(uma.recordCount(), 1);
}

// Follows the limit from budget to percentage: credits under the current law, less those marked as
// exceptions, divided by the initial budget. The same data then feeds the list of excluded
// decrees.
TEST_F(ListasTest, SupplementationLimitFiguresAndExcludedDecrees)
{
    insere("PARAMORC", {{"LEI", Value("100")}, {"PERCE", D("20.0000")}});
    insere("DESALD_EXCECAO_JUST", {{"PK_DESALD_EXCECAO_JUST", Value(1)}, {"ARTIGO", Value("ART. 5")}});
    // A null veiculo stores a null publication vehicle, while the publication number is always
    // filled in. Decree n gets the printed number 10 + n, so 11 and 14 in the list below are
    // decrees 1 and 4.
    const auto decreto = [&](int n, const char *lei, const QDate &d, const char *veiculo) {
        insere("CADDECRETO", {{"PK_CADDECRETO", Value(n)},
                              {"DECRETO", Value(n)},
                              {"DECRETONUM", Value(10 + n)},
                              {"LEI", Value(lei)},
                              {"DTLAN", Value(d)},
                              {"DATAPUB", Value(d)},
                              {"VEICPUB", veiculo ? Value(veiculo) : Value()},
                              {"NUMPUB", Value("123")}});
    };
    decreto(1, "100", QDate(2025, 2, 10), "DIARIO");
    decreto(2, "090", QDate(2025, 2, 15), "DIARIO"); // under an earlier law
    decreto(3, "100", QDate(2025, 3, 20), "DIARIO"); // after the period
    decreto(4, "100", QDate(2025, 1, 5), nullptr);
    insere("DESDIS", {{"PK_DESDIS", Value(1)},
                      {"FICHA", Value(1)},
                      {"EMPRESA", Value(1)},
                      {"CODLO", Value("02.01")},
                      {"DOTAC", D("10000.00")}});
    insere("DESDIS", {{"PK_DESDIS", Value(2)},
                      {"FICHA", Value(2)},
                      {"EMPRESA", Value(2)},
                      {"CODLO", Value("03.01")},
                      {"DOTAC", D("5000.00")}});
    const auto alteracao = [&](int desdis, int dec, const QDate &d, const char *v, int ie, const char *excecao,
                               int just) {
        insere("DESALD", {{"FK_DESDIS", Value(desdis)},
                          {"DECRETO", Value(dec)},
                          {"FK_DECRETO", Value(dec)},
                          {"DTLAN", Value(d)},
                          {"VALOR", D(v)},
                          {"IE", Value(ie)},
                          {"EXCECAO", excecao ? Value(excecao) : Value()},
                          {"FK_DESALD_EXCECAO_JUST", just ? Value(just) : Value()}});
    };
    const QDate fev(2025, 2, 10);
    // The kinds 2, 3 and 4 used here count as credits, so for all entities the total is 1000 + 500
    // + 300 = 1800. The 700 is left out because its decree is under law 090, and the 100 because
    // it falls after the closing date.
    alteracao(1, 1, fev, "1000.00", 2, "S", 1);
    alteracao(1, 1, fev, "500.00", 3, nullptr, 0);
    alteracao(1, 1, fev, "-200.00", 1, "S", 0); // an exception-marked reduction counts in C only
    alteracao(1, 2, QDate(2025, 2, 15), "700.00", 2, "S", 1);
    alteracao(2, 4, QDate(2025, 1, 5), "300.00", 4, "N", 0);
    alteracao(1, 1, fev, "50.00", 6, "S", 0); // not a credit kind
    alteracao(1, 3, QDate(2025, 3, 20), "100.00", 2, "S", 0);

    // For entity 00, the exceptions are 1000 - 200 = 800, the balance is 1800 - 800 = 1000, and
    // 1000 / 15000 gives 6,67 per cent. For entity 01 it is 1500 - 800 = 700, and 700 / 10000
    // gives 7,00. Entity 03 has a budget of zero, which must yield 0,00 for the percentage as
    // well.
    struct Caso {
        const char *entidade;
        const char *a, *b, *c, *d, *apurado;
    } casos[] = {
        {"00", "15.000,00", "1.800,00", "800,00", "1.000,00", "6,67"},
        {"01", "10.000,00", "1.500,00", "800,00", "700,00", "7,00"},
        {"03", "0,00", "0,00", "0,00", "0,00", "0,00"}, // no initial budget: nothing found
    };
    for (const Caso &c : casos) {
        const MemoriaCalculo m = CalculaLimite(conn(), QDate(2025, 2, 28), QString::fromLatin1(c.entidade));
        EXPECT_EQ(FormataFigura(m.orcado), c.a) << c.entidade;
        EXPECT_EQ(FormataFigura(m.suplementado), c.b) << c.entidade;
        EXPECT_EQ(FormataFigura(m.excluido), c.c) << c.entidade;
        EXPECT_EQ(FormataFigura(m.saldo), c.d) << c.entidade;
        EXPECT_EQ(FormataFigura(m.apurado), c.apurado) << c.entidade;
        // The authorised percentage comes from PARAMORC and does not depend on the entity, so it
        // is 20,00 even where no budget was found.
        EXPECT_EQ(FormataFigura(m.autorizado), "20,00") << c.entidade;
    }

    // Decree 1 takes two rows because one exception has an article and the other does not. Decree
    // 4 is listed with 0.00, since its 300 is marked "N" and is no exception. Its missing vehicle
    // turns the whole publication text into the fallback, although a number was stored.
    orb::report::MemoryPipeline lista = DecretosExcluidos(conn(), QDate(2025, 2, 28), QStringLiteral("00"));
    EXPECT_EQ(
        juntas(*this, lista,
               {QStringLiteral("DECRETONUM"), QStringLiteral("DIARIO"), QStringLiteral("CODLO"),
                QStringLiteral("ARTIGO"), QStringLiteral("VALOR")}),
        (std::vector<std::string>{"11|DIARIO 123|02.01|ART. 5|1000.00", "11|DIARIO 123|02.01|NÃO INFORMADO|-200.00",
                                  "14|NÃO INFORMADO|03.01|NÃO INFORMADO|0.00"}));
}

// Movements before the year form the opening balance, and those within it are split into entries
// and write-offs. Write-offs are stored and shown as negative amounts, so the closing balance is a
// plain sum: 1000 + 500 - 500 = 1000.
TEST_F(ListasTest, AssetSummaryPerTitle)
{
    // Only the first element names std::pair; the type of the list is deduced from it and the
    // other braces convert to it.
    for (const auto &[pat, empresa] : {std::pair{1, 1}, {2, 1}, {3, 2}})
        insere("PT_CADPAT", {{"CODIGO_PAT", Value(pat)}, {"EMPRESA_PAT", Value(empresa)}});
    const auto mov = [&](int pat, const char *conta, const char *tipo, const QDate &d, const char *v) {
        insere("PT_MOVBEM", {{"CODIGO_PAT_MOV", Value(pat)},
                             {"CODIGO_CPL_MOV", Value(conta)},
                             {"TIPO_MOV", Value(tipo)},
                             {"DATA_MOV", Value(d)},
                             {"VALOR_MOV", D(v)}});
    };
    mov(1, "12310101", "A", QDate(2024, 5, 10), "1000.00");
    mov(2, "12310101", "A", QDate(2025, 3, 2), "500.00"); // registered and written off in the year
    mov(2, "12310101", "B", QDate(2025, 11, 20), "-500.00");
    mov(3, "12320001", "R", QDate(2025, 6, 1), "2000.00");
    mov(1, "11110000", "A", QDate(2025, 6, 1), "999.00"); // not an asset account

    const QStringList campos = {QStringLiteral("TITCO"), QStringLiteral("SALDO_ANTERIOR"), QStringLiteral("ENTRADAS0"),
                                QStringLiteral("SAIDAS"), QStringLiteral("SALDO_ATUAL")};
    // The entity is a number here, with 0 for all. The rows are compared unsorted, so the order of
    // the titles counts. Entity 3 owns no assets and must give an empty list, not rows of zeros.
    struct Caso {
        int entidade;
        std::vector<std::string> esperado;
    } casos[] = {
        {0, {"BENS IMÓVEIS|0.00|2000.00|0.00|2000.00", "BENS MÓVEIS|1000.00|500.00|-500.00|1000.00"}},
        {1, {"BENS MÓVEIS|1000.00|500.00|-500.00|1000.00"}},
        {3, {}},
    };
    for (const Caso &c : casos) {
        orb::report::MemoryPipeline p = ResumoAtivo(conn(), -1, 2025, c.entidade);
        EXPECT_EQ(juntas(*this, p, campos), c.esperado) << c.entidade;
    }
    EXPECT_EQ(PeriodoResumoAtivo(2025), "Período: 01/01/2025 até 31/12/2025");
}

// Three clients with the same asset, sector and destination codes: each
// client's summary sums its own movements once, whatever the others hold.
TEST_F(ListasTest, AssetSummaryOfEachClientOfADatabaseOfThree)
{
    // With identical codes in each client, only the DB column tells the rows apart. A join that
    // forgot it would match the sector and destination rows of all three and multiply the sums.
    // The amounts 100, 200 and 300 also reveal whose movement was counted.
    for (int db = 1; db <= 3; ++db) {
        insere("PT_CADPAT", {{"DB", Value(db)}, {"CODIGO_PAT", Value(1)}, {"EMPRESA_PAT", Value(1)}});
        insere("PT_CADPATS", {{"DB", Value(db)}, {"CODIGO_SET", Value(1)}, {"CODIGO_DES_SET", Value(1)}});
        insere("PT_CADPATD", {{"DB", Value(db)}, {"CODIGO_DES", Value(1)}});
        insere("PT_MOVBEM", {{"DB", Value(db)},
                             {"CODIGO_PAT_MOV", Value(1)},
                             {"CODIGO_SET_MOV", Value(1)},
                             {"CODIGO_CPL_MOV", Value("12310101")},
                             {"TIPO_MOV", Value("A")},
                             {"DATA_MOV", Value(QDate(2025, 3, 2))},
                             {"VALOR_MOV", Value(orb::Decimal(db * 100, 0))}});
    }
    // Client 2 holds one more asset and write-off than the others.
    insere("PT_CADPAT", {{"DB", Value(2)}, {"CODIGO_PAT", Value(2)}, {"EMPRESA_PAT", Value(1)}});
    insere("PT_MOVBEM", {{"DB", Value(2)},
                         {"CODIGO_PAT_MOV", Value(2)},
                         {"CODIGO_SET_MOV", Value(1)},
                         {"CODIGO_CPL_MOV", Value("12310101")},
                         {"TIPO_MOV", Value("B")},
                         {"DATA_MOV", Value(QDate(2025, 3, 9))},
                         {"VALOR_MOV", D("-50.00")}});
    const QStringList campos = {QStringLiteral("TITCO"), QStringLiteral("SALDO_ANTERIOR"), QStringLiteral("ENTRADAS0"),
                                QStringLiteral("SAIDAS"), QStringLiteral("SALDO_ATUAL")};
    // Indexed by client number less one. Client 2 ends at 200 - 50 = 150, and its write-off must
    // not show up for the others.
    const std::vector<std::string> esperado[] = {
        {"BENS MÓVEIS|0.00|100.00|0.00|100.00"},
        {"BENS MÓVEIS|0.00|200.00|-50.00|150.00"},
        {"BENS MÓVEIS|0.00|300.00|0.00|300.00"},
    };
    for (int db = 1; db <= 3; ++db) {
        conn().setClient(db); // and the database layer reads its statement for that client
        // All the assets belong to company 1, so the total of all entities and that of entity 1
        // must agree.
        for (int entidade : {0, 1}) {
            orb::report::MemoryPipeline p = ResumoAtivo(conn(), db, 2025, entidade);
            EXPECT_EQ(juntas(*this, p, campos), esperado[db - 1]) << "cliente " << db << " entidade " << entidade;
        }
    }
    // Puts the connection back to -1, the client value that the single-client summary test passes.
    // The checks in the loop are non-fatal, so a mismatch does not skip this step.
    conn().setClient(-1);
}
