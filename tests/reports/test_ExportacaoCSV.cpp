// The spreadsheet lists: their columns, periods, vehicles' write-offs, the
// plan's year offsets, the file and the checks before it is written.

#include "reports/ExportacaoCSV.h"

#include "RelatoriosFixture.h"

#include <QDir>
#include <algorithm>

namespace {

// Adds two helpers to the shared fixture: one inserts a vehicle with usable defaults, the other
// reads back the plates of an opened list.
class ExportacaoCSVTest : public RelatoriosFixture {
protected:
    // Inserts one vehicle for the client. `outras` may override a default column or add one the
    // defaults lack, so a test names just the columns it is about.
    void veiculo(int cliente, const char *placa, const char *vinculo, std::vector<Coluna> outras = {})
    {
        std::vector<Coluna> c = {{"MODELO", V("GOL")},      {"PLACA", V(placa)},          {"RENAVAM", V("123")},
                                 {"ANO", orb::Value(2020)}, {"ANOMOD", orb::Value(2021)}, {"COMBUSTIVEL", V("G")},
                                 {"VINCULO", V(vinculo)},   {"INATIVO", orb::Value(0)}};
        // The given columns take the defaults' place.
        std::erase_if(c, [&](const Coluna &x) {
            // Column names are C strings, so they are compared by content; comparing the pointers
            // could miss equal names.
            return std::any_of(outras.begin(), outras.end(),
                               [&](const Coluna &o) { return qstrcmp(x.first, o.first) == 0; });
        });
        // Appended after the matching defaults are gone, so a column appears once in the insert.
        // With MODELO given as "GOL; 1.0", the default "GOL" has already been erased.
        c.insert(c.end(), outras.begin(), outras.end());
        insere("VEICULO", cliente, c);
    }
    // The plates the list holds, in its order.
    static QStringList placas(ExportacaoCSV &e)
    {
        // Walks the list from its first row to the end and leaves the cursor there; a test that
        // needs a particular row afterwards must position the list again.
        QStringList l;
        auto &c = e.lista.cds;
        for (c.first(); !c.eof(); c.next())
            l << c.fieldByName(QStringLiteral("placa")).asString();
        return l;
    }
};

// `numero` has to equal the item's position, because the tests and the form use the same number
// both to construct an export and to index this list. `arquivo` also serves as the stem of the CSV
// file's name.
TEST_F(ExportacaoCSVTest, ListFormOffersTheFiveExportsInOrder)
{
    const auto &itens = ExportacoesCSV();
    // Guards the indexing below, which reads five items.
    ASSERT_EQ(itens.size(), 5);
    const struct {
        const char *arquivo;
        bool mes;
    } esperado[] = {{"Programas e Indicadores", false},
                    {"Ações e Metas", false},
                    {"Veículos Próprios e Cedidos", true},
                    {"Veículos Locados e Sublocados", true},
                    {"Abastecimentos", true}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(itens[i].numero, i);
        EXPECT_EQ(itens[i].arquivo, QString::fromUtf8(esperado[i].arquivo));
        EXPECT_EQ(itens[i].escolheMes, esperado[i].mes);
    }
    EXPECT_EQ(itens[2].texto, QStringLiteral("Relação de Veículos Próprios e/ou Cedidos"));
}

// Every list's header line is the exact, lower-case column names.
TEST_F(ExportacaoCSVTest, HeaderLinesAreTheCourtColumnNames)
{
    // The header test requires a non-empty list for each export, so the rows form one chain: the
    // programme name by PROGRAMA, the plan by CODLEI, the action by CODPROG.
    insere("TABPROGRAMA", 1, {{"PROGRAMA", V("0001")}, {"NOME", V("EDUCACAO")}});
    insere("PPA_CADASTRO", 1, {{"CODLEI", orb::Value(1)}, {"MODULO", V("PPA")}, {"ANOFIM", orb::Value(2025)}});
    insere("PPA_PROGRAMA", 1, {{"CODPROG", orb::Value(10)}, {"PROGRAMA", V("0001")}, {"CODLEI", orb::Value(1)}});
    insere("PPA_ACOES", 1, {{"CODACAO", orb::Value(7)}, {"CODPROG", orb::Value(10)}, {"PROJATIV", V("2001")}});
    // One own and one hired vehicle are enough for the three vehicle lists: list 2 needs the
    // first, list 3 the second, and list 4 takes both.
    veiculo(1, "AAA0001", "PRÓPRIO");
    veiculo(1, "AAA0002", "LOCADO");
    // Ordered by export number, since the loop uses the index for both. The closing semicolon is
    // part of the expected text: the writer puts a separator after the last column too.
    const char *cabecalhos[] = {
        "tipo_registro;tribunal;grupo;formulario;ano_referencia;codigo_ibge;codigo_programa;descricao_programa;"
        "descricao_indicador;unidade_medida;valor_estimado_indicador;valor_alcancado_indicador;",
        "tipo_registro;tribunal;grupo;formulario;ano_referencia;codigo_ibge;codigo_programa;codigo_acao;"
        "descricao_acao;descricao_meta;unidade_medida;meta_fisica_estimada;meta_fisica_alcancada;dotacao_final;"
        "valor_liquidado;",
        "modelo;placa;renavam;ano_fab;ano_mod;tipo_comb;estado_conservacao;localizacao;veiculo_cedido;"
        "orgao_cessionario;inicio_cessao;fim_cessao;",
        "modelo;placa;renavam;ano_fab;ano_mod;tipo_comb;cnpj_cpf;nome_locador;localizacao;valor_unitario_mensal;"
        "com_motorista;codigo_cw;",
        "modelo;placa;renavam;ano_fab;ano_mod;tipo_veiculo;orgao_localizacao;capacidade;qtde_abastecimento;"
        "combustivel_abastecimento;km_inicial_mes;km_final_mes;",
    };
    for (int n = 0; n < 5; ++n) {
        SCOPED_TRACE(n);
        ExportacaoCSV e(n, *d);
        e.Inicia();
        ASSERT_FALSE(e.lista.cds.isEmpty());
        // Takes the text before the first CR LF, so the comparison covers the header and leaves
        // the data rows out.
        EXPECT_EQ(MontaTextoCSV(e.lista.cds).section(QStringLiteral("\r\n"), 0, 0), QString::fromUtf8(cabecalhos[n]));
    }
}

// The reference year is the fiscal year less one: the fixture works in 2025 and the row says 2024.
// The IBGE code and the court come from the client's data, as none of the rows inserted here hold
// them.
TEST_F(ExportacaoCSVTest, ProgrammeRowCarriesTheClientAndThePreviousYear)
{
    insere("TABPROGRAMA", 1, {{"PROGRAMA", V("0001")}, {"NOME", V("EDUCACAO")}});
    // CODLEI 1 has no PPA_CADASTRO row in this test, so the programme list must show a programme
    // without its plan record.
    insere("PPA_PROGRAMA", 1, {{"CODPROG", orb::Value(10)}, {"PROGRAMA", V("0001")}, {"CODLEI", orb::Value(1)}});
    insere("PPA_CADUNIMEDIDA", 1, {{"CODIGO", orb::Value(3)}, {"DESCRICAO", V("PERCENTUAL")}});
    // The goal hangs on the programme by CODPROG and takes its unit from CODCADUNIMEDIDA 3. The
    // index is 955 with one decimal, that is 95.5.
    insere("PPA_METAS", 1,
           {{"CODMETA", orb::Value(5)},
            {"CODPROG", orb::Value(10)},
            {"CODCADUNIMEDIDA", orb::Value(3)},
            {"DESCRICAO", V("TAXA DE ALFABETIZACAO")},
            {"INDICER", orb::Value(orb::Decimal(955, 1))}});
    ExportacaoCSV e(0, *d);
    e.Inicia();
    auto &c = e.lista.cds;
    // A single goal gives a single row; the field reads below rely on the list standing on it.
    ASSERT_EQ(c.recordCount(), 1);
    const auto f = [&](const char *n) { return c.fieldByName(QString::fromLatin1(n)).asString(); };
    EXPECT_EQ(f("tipo_registro"), QStringLiteral("Programa"));
    EXPECT_EQ(f("tribunal"), QStringLiteral("ORBQZ"));
    EXPECT_EQ(f("ano_referencia"), QStringLiteral("2024"));
    EXPECT_EQ(f("codigo_ibge"), QStringLiteral("5100001"));
    EXPECT_EQ(f("descricao_indicador"), QStringLiteral("TAXA DE ALFABETIZACAO"));
    EXPECT_EQ(f("unidade_medida"), QStringLiteral("PERCENTUAL"));
    EXPECT_EQ(c.fieldByName(QStringLiteral("valor_estimado_indicador")).asDecimal(), orb::Decimal(955, 1));
    // No reached value recorded: zero, not empty.
    EXPECT_TRUE(c.fieldByName(QStringLiteral("valor_alcancado_indicador")).asDecimal().isZero());
    // In the file, amounts carry two decimals as the court's spreadsheet reads them.
    EXPECT_TRUE(MontaTextoCSV(c).contains(QStringLiteral(";PERCENTUAL;95,50;0,00;\r\n")))
        << MontaTextoCSV(c).toStdString();
}

// k = plan's last year - fiscal year picks the plan year: 0 the fourth ... 3
// the first; any other offset leaves the amounts empty.
TEST_F(ExportacaoCSVTest, ActionAmountsFollowThePlanYearOffset)
{
    // Worked for the fiscal year 2025: a plan ending in 2025 gives k = 0 and the fourth year's
    // amounts, one ending in 2028 gives k = 3 and the first year's, and 2029 gives k = 4, outside
    // the plan.
    const struct {
        int anoFim;
        const char *estimada, *alcancada, *dotacao; // "" = null
    } casos[] = {{2025, "4", "40", "400"},
                 {2026, "3", "30", "300"},
                 {2027, "2", "20", "200"},
                 {2028, "1", "10", "100"},
                 {2029, "", "", ""}};
    int lei = 0;
    for (const auto &k : casos) {
        SCOPED_TRACE(k.anoFim);
        // Clears the plan tables so that the rows of the previous case cannot join in; the check
        // for exactly one record depends on it.
        conn().execute(QStringLiteral("DELETE FROM PPA_CADASTRO"));
        conn().execute(QStringLiteral("DELETE FROM PPA_PROGRAMA"));
        conn().execute(QStringLiteral("DELETE FROM PPA_ACOES"));
        conn().execute(QStringLiteral("DELETE FROM PPA_ACOES_EXEC"));
        // A new plan code per case, used by both the plan and its programme below, keeps the two
        // linked.
        ++lei;
        insere("PPA_CADASTRO", 1,
               {{"CODLEI", orb::Value(lei)}, {"MODULO", V("PPA")}, {"ANOFIM", orb::Value(k.anoFim)}});
        insere("PPA_PROGRAMA", 1, {{"CODPROG", orb::Value(10)}, {"PROGRAMA", V("0001")}, {"CODLEI", orb::Value(lei)}});
        insere("PPA_ACOES", 1, {{"CODACAO", orb::Value(7)}, {"CODPROG", orb::Value(10)}, {"PROJATIV", V("2001")}});
        std::vector<Coluna> exec = {{"CODACAO", orb::Value(7)}};
        static const char *const nomes[][3] = {{"META1_INICIAL", "META1_FINAL", "ANO1_FINAL"},
                                               {"META2_INICIAL", "META2_FINAL", "ANO2_FINAL"},
                                               {"META3_INICIAL", "META3_FINAL", "ANO3_FINAL"},
                                               {"META4_INICIAL", "META4_FINAL", "ANO4_FINAL"}};
        // Each amount tells its own origin: year n stores n, 10n and 100n. A result of 3, 30 and
        // 300 can come only from the third year's columns, so a mix of years would show at once.
        for (int ano = 1; ano <= 4; ++ano) {
            exec.push_back({nomes[ano - 1][0], orb::Value(ano)});
            exec.push_back({nomes[ano - 1][1], orb::Value(ano * 10)});
            exec.push_back({nomes[ano - 1][2], orb::Value(ano * 100)});
        }
        insere("PPA_ACOES_EXEC", 1, exec);
        ExportacaoCSV e(1, *d);
        e.Inicia();
        auto &c = e.lista.cds;
        ASSERT_EQ(c.recordCount(), 1);
        EXPECT_EQ(c.fieldByName(QStringLiteral("tipo_registro")).asString(), QStringLiteral("Ação"));
        // Read as text on purpose: a null gives an empty string here, which separates the case
        // outside the plan from an amount of zero.
        EXPECT_EQ(c.fieldByName(QStringLiteral("meta_fisica_estimada")).asString(), QString::fromLatin1(k.estimada));
        EXPECT_EQ(c.fieldByName(QStringLiteral("meta_fisica_alcancada")).asString(), QString::fromLatin1(k.alcancada));
        EXPECT_EQ(c.fieldByName(QStringLiteral("dotacao_final")).asString(), QString::fromLatin1(k.dotacao));
    }
}

// The same call is made on a list with a month choice and on one without, to show that the second
// ignores it.
TEST_F(ExportacaoCSVTest, MonthChoiceSetsThePeriodOnlyOfTheVehicleLists)
{
    ExportacaoCSV e(2, *d);
    e.Inicia();
    // Before a month is chosen the period is the whole fiscal year. The dates are held as text,
    // day first and with dots.
    EXPECT_EQ(e.SDTINI, QStringLiteral("01.01.2025"));
    EXPECT_EQ(e.SDTFIM, QStringLiteral("31.12.2025"));
    e.EscolheMesTexto(QStringLiteral("02 - Fevereiro"));
    EXPECT_EQ(e.SDTINI, QStringLiteral("01.02.2025"));
    // The last day follows the calendar: February 2025 ends on the 28th.
    EXPECT_EQ(e.SDTFIM, QStringLiteral("28.02.2025"));
    // Choosing the month must also rebuild the statement, not just the two date texts.
    EXPECT_TRUE(e.RetornaSQL().contains(QLatin1String("'28.02.2025'")));
    EXPECT_TRUE(e.EscolheMes());
    ExportacaoCSV plano(0, *d);
    plano.Inicia();
    EXPECT_FALSE(plano.EscolheMes());
    // Taken before the call so that an unchanged statement proves the month had no effect on this
    // list.
    const QString antes = plano.SQL();
    plano.EscolheMesTexto(QStringLiteral("02 - Fevereiro"));
    EXPECT_EQ(plano.SQL(), antes);
}

// A vehicle written off on the period's last day is out; one written off the
// day after is still listed; bonds pick the list.
TEST_F(ExportacaoCSVTest, VehiclesByBondAndWriteOffDate)
{
    // The plates describe the rows: P own, C lent, L hired. A B plate is a vehicle written off,
    // followed by the day and month, so B310301 left on 31 March and B010401 on 1 April.
    veiculo(1, "P000001", "PRÓPRIO");
    veiculo(1, "C000001", "CEDIDO");
    veiculo(1, "L000001", "LOCADO");
    veiculo(1, "B310301", "PRÓPRIO", {{"BAIXADO", V("S")}, {"DTBAIXA", orb::Value(QDate(2025, 3, 31))}});
    veiculo(1, "B010401", "LOCADO", {{"BAIXADO", V("S")}, {"DTBAIXA", orb::Value(QDate(2025, 4, 1))}});
    // The end of the period decides. For March (ends on the 31st) B310301 is out and B010401
    // stays. For the whole year (ends on 31 December) both are out. For February B310301 is still
    // there, while B010401 is missing from list 2 only because it is hired.
    const struct {
        int numero;
        const char *mes; // "" = the whole year
        QStringList esperadas;
    } casos[] = {
        {2, "03 - Março", {"P000001", "C000001"}},
        {3, "03 - Março", {"L000001", "B010401"}},
        {4, "03 - Março", {"P000001", "C000001", "L000001", "B010401"}},
        {4, "", {"P000001", "C000001", "L000001"}},
        {2, "02 - Fevereiro", {"P000001", "C000001", "B310301"}},
    };
    for (const auto &k : casos) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(k.numero).arg(QString::fromUtf8(k.mes)).toStdString());
        ExportacaoCSV e(k.numero, *d);
        e.Inicia();
        // An empty month text leaves the period set by `Inicia`, the whole year.
        e.EscolheMesTexto(QString::fromUtf8(k.mes));
        QStringList obtidas = placas(e);
        QStringList esperadas = k.esperadas;
        // Both sides are sorted, as this test is about which vehicles are listed and not about
        // their order.
        obtidas.sort();
        esperadas.sort();
        EXPECT_EQ(obtidas, esperadas);
    }
}

// Covers both ends of each translation: a lent vehicle with known codes and complete dates, and an
// own vehicle whose fuel and condition codes have no description.
TEST_F(ExportacaoCSVTest, VehicleColumnsFollowTheirCodes)
{
    // CODIF 9 is what the vehicle's CODIF_TERCEIRO points to; the name of this row becomes the
    // receiving body.
    insere("DESFOR", 1,
           {{"CODIF", orb::Value(9)}, {"NOME", V("PREFEITURA VIZINHA")}, {"INSMF", V("12.345.678/0001-90")}});
    veiculo(1, "C000001", "CEDIDO",
            {{"CODIF_TERCEIRO", orb::Value(9)},
             {"COMBUSTIVEL", V("F")},
             {"INATIVO", orb::Value(3)},
             {"DTINI_CESSAO_ORB", orb::Value(QDate(2025, 2, 3))},
             {"DTFIM_CESSAO_ORB", orb::Value(QDate(2026, 1, 9))}});
    // The codes X and 7 have no description, and the list must show an empty text for them instead
    // of the raw code.
    veiculo(1, "P000001", "PRÓPRIO", {{"COMBUSTIVEL", V("X")}, {"INATIVO", orb::Value(7)}});
    ExportacaoCSV e(2, *d);
    e.Inicia();
    auto &c = e.lista.cds;
    // `locate` moves the cursor and the lambda below reads the current row, so each group of
    // checks has to follow its own `locate`. The assertion stops the test before it would read
    // another vehicle's row.
    ASSERT_TRUE(c.locate(QStringLiteral("placa"), V("C000001")));
    const auto f = [&](const char *n) { return c.fieldByName(QString::fromLatin1(n)).asString(); };
    EXPECT_EQ(f("tipo_comb"), QStringLiteral("ALCOOL/GASOLINA"));
    EXPECT_EQ(f("estado_conservacao"), QStringLiteral("Em manutenção"));
    // The vehicle is inserted without a location; the city shown comes from elsewhere in the
    // client's data.
    EXPECT_EQ(f("localizacao"), QStringLiteral("CIDADE 1-QZ"));
    EXPECT_EQ(f("veiculo_cedido"), QStringLiteral("VERDADEIRO"));
    EXPECT_EQ(f("orgao_cessionario"), QStringLiteral("PREFEITURA VIZINHA"));
    EXPECT_EQ(f("inicio_cessao"), QStringLiteral("03/02/2025"));
    EXPECT_EQ(f("fim_cessao"), QStringLiteral("09/01/2026"));
    ASSERT_TRUE(c.locate(QStringLiteral("placa"), V("P000001")));
    EXPECT_EQ(f("tipo_comb"), QString());
    EXPECT_EQ(f("estado_conservacao"), QString());
    EXPECT_EQ(f("veiculo_cedido"), QStringLiteral("FALSO"));
    // An own vehicle gets fixed texts in the lending columns: "Não se Aplica" for the body and
    // 99/99/9999 for the dates, not blanks.
    EXPECT_EQ(f("orgao_cessionario"), QStringLiteral("Não se Aplica"));
    EXPECT_EQ(f("inicio_cessao"), QStringLiteral("99/99/9999"));
}

// Fuel of the month: the exit requisitions paid in it for the plate, and the
// odometer of the latest one paid before the period's first and last day.
TEST_F(ExportacaoCSVTest, FuelSuppliesOfTheMonth)
{
    // The fuel supplied is read from the product, type D giving DIESEL. The vehicle's own
    // COMBUSTIVEL keeps the default G, so the two sources cannot be confused.
    insere("CADEST", 1, {{"CADPRO", V("COMB1")}, {"TIPOCOMB", V("D")}});
    veiculo(1, "P000001", "PRÓPRIO", {{"CADPRO", V("COMB1")}, {"TANQUE", orb::Value(55)}, {"TIPO_ORB", V("Caminhão")}});
    // No cost centre leads to this plate, so its quantity must be zero and its fuel empty. Its
    // type "Outros" brings fixed high values for capacity and odometer.
    veiculo(1, "O000001", "PRÓPRIO", {{"TIPO_ORB", V("Outros")}});
    // The bridge between fuel and vehicle: requisitions point to cost centre 100, and the cost
    // centre names the plate.
    insere("CENTROCUSTO", 1, {{"PK_CENTROCUSTO", orb::Value(100)}, {"PLACA", V("P000001")}, {"DESCR", V("GARAGEM")}});
    // March adds the requisitions paid on the 5th, 30th and 31st: 30 + 20 + 5 = 55 litres. The
    // initial odometer is the latest paid before 1 March, 1000. The final one is the latest paid
    // before 31 March, 1800: the requisition of the 31st counts in the litres but not in the
    // odometer.
    const struct {
        int requi;
        QDate pago;
        int litros, km;
    } reqs[] = {{1, QDate(2025, 2, 20), 10, 1000},
                {2, QDate(2025, 3, 5), 30, 1500},
                {3, QDate(2025, 3, 30), 20, 1800},
                {4, QDate(2025, 3, 31), 5, 1900},
                {5, QDate(2025, 4, 2), 40, 2500}};
    for (const auto &r : reqs) {
        insere("REQUI", 1,
               {{"REQUI", orb::Value(r.requi)},
                {"DTPAG", orb::Value(r.pago)},
                {"SAID", V("S")},
                {"FK_CENTROCUSTO", orb::Value(100)}});
        // The requisition holds the payment date and the exit mark, its item the litres and the
        // odometer; REQUI joins the two.
        insere("ICADREQ", 1,
               {{"REQUI", orb::Value(r.requi)},
                {"CADPRO", V("COMB1")},
                {"QUAN2", orb::Value(r.litros)},
                {"KM", orb::Value(r.km)}});
    }
    ExportacaoCSV e(4, *d);
    e.Inicia();
    e.EscolheMesTexto(QStringLiteral("03 - Março"));
    auto &c = e.lista.cds;
    const auto f = [&](const char *n) { return c.fieldByName(QString::fromLatin1(n)).asString(); };
    ASSERT_TRUE(c.locate(QStringLiteral("placa"), V("P000001")));
    EXPECT_EQ(f("tipo_veiculo"), QStringLiteral("Caminhão"));
    EXPECT_EQ(c.fieldByName(QStringLiteral("qtde_abastecimento")).asDecimal(), orb::Decimal::fromInt(55));
    EXPECT_EQ(f("combustivel_abastecimento"), QStringLiteral("DIESEL"));
    // In the file every number of a row is written one way, the decimal
    // comma, with its column's decimals: capacity 2, quantity 3, odometer 1
    // (the sentinels of "Outros" too).
    const QStringList texto = MontaTextoCSV(c).split(QStringLiteral("\r\n"));
    // Picks the line whose second column is the plate and returns columns 7 to 11 counted from
    // zero: capacity, quantity, fuel, initial and final odometer. An unknown plate gives an empty
    // text, which fails the comparison.
    const auto numeros = [&](const char *placa) {
        for (const QString &l : texto)
            if (l.section(u';', 1, 1) == QLatin1String(placa))
                return l.section(u';', 7, 11);
        return QString();
    };
    EXPECT_EQ(numeros("P000001"), QStringLiteral("55,00;55,000;DIESEL;1000,0;1800,0"));
    EXPECT_EQ(numeros("O000001"), QStringLiteral("999,99;0,000;;9999999,0;9999999,0"));
}

// Another client's vehicles and client rows never enter the list.
TEST_F(ExportacaoCSVTest, OtherClientsRowsStayOut)
{
    veiculo(1, "UM00001", "PRÓPRIO");
    veiculo(2, "DOIS001", "PRÓPRIO");
    ExportacaoCSV e(2, *d);
    e.Inicia();
    EXPECT_EQ(placas(e), QStringList{QStringLiteral("UM00001")});
    // `placas` has run the cursor to the end of the one-row list, and the field is read from there
    // without positioning it again.
    EXPECT_EQ(e.lista.cds.fieldByName(QStringLiteral("localizacao")).asString(), QStringLiteral("CIDADE 1-QZ"));
}

TEST_F(ExportacaoCSVTest, FileDropsSemicolonsAndEndsLinesWithCrLf)
{
    // The model contains the separator itself. Left in, it would split the value into two columns
    // and shift the rest of the line; the writer removes the semicolon and keeps the blank, giving
    // "GOL 1.0".
    veiculo(1, "P000001", "PRÓPRIO", {{"MODELO", V("GOL; 1.0")}});
    ExportacaoCSV e(2, *d);
    e.Inicia();
    EXPECT_EQ(e.Exportar(saida()), ResultadoExportacaoCSV::Exportado);
    EXPECT_EQ(scripted.last().text, QStringLiteral("Dados exportados com sucesso!"));
    // The file's name is the export's `arquivo` with .csv added, placed straight after the folder
    // text.
    const QByteArray b = conteudo(saida() + QStringLiteral("Veículos Próprios e Cedidos.csv"));
    // The three bytes are the UTF-8 byte order mark, by which spreadsheet programs recognise the
    // encoding of the accents. They are cut off before the text is split into lines.
    ASSERT_TRUE(b.startsWith("\xEF\xBB\xBF"));
    const QStringList linhas = QString::fromUtf8(b.mid(3)).split(QStringLiteral("\r\n"));
    // Asserted first because the checks below index the lines.
    ASSERT_EQ(linhas.size(), 3); // header, one vehicle, the empty rest after the last CR LF
    EXPECT_EQ(linhas[1], QStringLiteral("GOL 1.0;P000001;123;2020;2021;GASOLINA;Ativo;CIDADE 1-QZ;FALSO;Não se Aplica;"
                                        "99/99/9999;99/99/9999;"));
    EXPECT_EQ(linhas[2], QString());
}

// An earlier file is replaced only when the user says so, and a kept file is
// reported, never taken for this export.
TEST_F(ExportacaoCSVTest, ExistingFileIsReplacedOnlyOnYes)
{
    veiculo(1, "L000001", "LOCADO");
    const QString arquivo = saida() + QStringLiteral("Veículos Locados e Sublocados.csv");
    // Runs both answers against the same path. The file is written again with "antigo" at the
    // start of each pass, so the second does not depend on what the first left.
    for (const MsgButton resposta : {mbNo, mbYes}) {
        SCOPED_TRACE(int(resposta));
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("antigo");
        // Closed before the export, so the old content is on disk and no open handle stands in the
        // way of the replacement.
        f.close();
        ExportacaoCSV e(3, *d);
        e.Inicia();
        // Drops earlier messages so that the count below covers this export alone. The answer has
        // to be queued first, since the question is asked inside `Exportar`.
        scripted.clear();
        scripted.answer(resposta);
        const auto r = e.Exportar(saida());
        // Two messages in either case: the question about the existing file, then the outcome.
        ASSERT_EQ(scripted.messages().size(), 2u);
        EXPECT_TRUE(scripted.messages()[0].text.contains(QStringLiteral("já existe")));
        if (resposta == mbNo) {
            EXPECT_EQ(r, ResultadoExportacaoCSV::Mantido);
            EXPECT_EQ(conteudo(arquivo), QByteArray("antigo"));
            EXPECT_TRUE(scripted.last().text.contains(QStringLiteral("não realizada")));
        } else {
            EXPECT_EQ(r, ResultadoExportacaoCSV::Exportado);
            // The plate in the content proves that the file was really written anew; the result
            // code alone would not.
            EXPECT_TRUE(conteudo(arquivo).contains("L000001"));
        }
    }
}

TEST_F(ExportacaoCSVTest, ChecksBeforeWriting)
{
    // No vehicle is inserted, so this list is empty throughout. The two folder cases still report
    // the folder, which shows that the folder is checked before the data.
    ExportacaoCSV vazio(3, *d);
    vazio.Inicia();
    const struct {
        QString pasta;
        ResultadoExportacaoCSV r;
        const char *texto;
    } casos[] = {
        {QStringLiteral("  "), ResultadoExportacaoCSV::PastaInvalida, "Pasta não encontrada.\n\rVerifique!"},
        {saida() + QStringLiteral("nao-existe"), ResultadoExportacaoCSV::PastaInvalida,
         "Pasta não encontrada.\n\rVerifique!"},
        {saida(), ResultadoExportacaoCSV::SemDados, "Nenhuma informação encontrada.\n\rVerifique!"},
    };
    for (const auto &k : casos) {
        scripted.clear();
        EXPECT_EQ(vazio.Exportar(k.pasta), k.r);
        // One message per refusal: the export stops at the first check that fails and does not go
        // on to the next.
        ASSERT_EQ(scripted.messages().size(), 1u);
        EXPECT_EQ(scripted.last().text, QString::fromUtf8(k.texto));
    }
    // After the three refusals the folder must hold no file, not even an empty one.
    EXPECT_TRUE(QDir(saida()).entryList(QDir::Files).isEmpty());
}

} // namespace
