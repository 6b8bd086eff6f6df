/*
 * Checks two reports that are computed from database rows: unpaid commitments, and transfers from
 * municipalities to a consortium. Each fixture inserts a small set of rows in SetUp, chosen so
 * that every filter has something to keep and something to drop. A test then sets the parameters
 * in p, calls Abre on the database and flattens the resulting linhas into text. The lists are
 * compared whole, so a missing row, an extra row or a changed order fails alike.
 */
#include "AnexosDadosFixture.h"

#include "core/ScriptedDialogs.h"
#include "reports/RestosAPagar.h"
#include "reports/TransferenciasConsorcio.h"

using namespace orb::anexos::dados::test;
using orb::Value;

namespace {

// Four budget records with one commitment each. Records 1 and 4 are ordinary (EXTRA "N") and
// belong to entities 1 and 2; records 2 and 3 are extra-budget and differ in BALCO, 3211 against
// 1111. Record 1 alone has the three source parts that make up 1.500.0000; the others come out as
// 0.0.0.
class AnexoRestos : public BaseAnexos {
protected:
    void SetUp() override
    {
        insere("DESFOR", {{"CODIF", 1}, {"NOME", "FORNECEDOR A"}});
        insere("DESFOR", {{"CODIF", 2}, {"NOME", "FORNECEDOR B"}});
        insere("DESDIS", {{"FICHA", 1},
                          {"EXTRA", "N"},
                          {"FONINDUSO", "1"},
                          {"FONGRUPO", "500"},
                          {"FONRO", "0000"},
                          {"VINGRUPO", "001"},
                          {"EMPRESA", 1},
                          {"FUNDO", "01"}});
        insere("DESDIS", {{"FICHA", 2}, {"EXTRA", "S"}, {"BALCO", "3211001"}, {"VINGRUPO", "001"}, {"EMPRESA", 1}});
        insere("DESDIS", {{"FICHA", 3}, {"EXTRA", "S"}, {"BALCO", "1111001"}, {"VINGRUPO", "001"}, {"EMPRESA", 1}});
        insere("DESDIS", {{"FICHA", 4}, {"EXTRA", "N"}, {"VINGRUPO", "002"}, {"EMPRESA", 2}, {"FUNDO", "02"}});
        empenho(1, 1, "1/2025", "1000", 1, "100", nullptr);
        empenho(2, 2, "2/2025", "500", 2, "100", nullptr);
        empenho(3, 3, "3/2025", "300", 2, "100", nullptr);
        empenho(4, 4, "4/2025", "700", 1, "200", "09");
        // The one payment: from 15 February on, commitment 1 has 1000 - 400 = 600 left to pay.
        insere("DESSUB", {{"PKEMP", 1}, {"NUMSUB", 1}, {"DTPAG", QDate(2025, 2, 15)}, {"VAPAG", dinheiro("400")}});
    }
    // VINGRUPO is "001" on every commitment inserted here, including the one whose budget record
    // says "002". A null fundoRp is stored as a database null, which makes the record's own FUNDO
    // count.
    void empenho(int pkemp, int ficha, const char *nempg, const char *vadem, int codif, const char *vincodigo,
                 const char *fundoRp)
    {
        insere("DESPES", {{"PKEMP", pkemp},
                          {"FICHA", ficha},
                          {"NEMPG", nempg},
                          {"TPEM", "OR"},
                          {"DATAE", QDate(2025, 1, 10)},
                          {"VADEM", dinheiro(vadem)},
                          {"CODIF", codif},
                          {"VINGRUPO", "001"},
                          {"VINCODIGO", vincodigo},
                          {"FUNDO_RP", fundoRp ? Value(QString::fromLatin1(fundoRp)) : Value()}});
    }
    ScriptedDialogs dialogos;
    // Declared after dialogos because it is built from it; members are destroyed in reverse order,
    // so the scope ends while the dialogs it refers to still exist.
    ScopedDialogs escopo{dialogos};
};

TEST_F(AnexoRestos, FiltrosEPerguntaDosExercicios)
{
    struct Caso {
        const char *nome;
        bool todos;
        const char *codemp, *grupo, *codigo, *fundo;
        QStringList esperado; // NEMPG fonte a pagar
    };
    // Entity "00" takes in all entities and an empty text leaves that filter off. In "grupo"
    // 4/2025 drops out although its commitment says "001", so the group is read from the budget
    // record, which says "002". In "codigo" the value "2" finds VINCODIGO "200", so a partial code
    // is enough. Rows with source 0.0.0 come before 1.500.0000.
    const Caso casos[] = {
        {"nao", false, "00", "", "", "", {"4/2025 0.0.0 700", "1/2025 1.500.0000 600"}},
        // Yes adds the extra-budget commitment of a 3211 account only.
        {"sim", true, "00", "", "", "", {"2/2025 0.0.0 500", "4/2025 0.0.0 700", "1/2025 1.500.0000 600"}},
        {"entidade", true, "02", "", "", "", {"4/2025 0.0.0 700"}},
        {"grupo", false, "00", "001", "", "", {"1/2025 1.500.0000 600"}},
        {"codigo", false, "00", "", "2", "", {"4/2025 0.0.0 700"}},
        // The commitment's remainder fund wins over the record's.
        {"fundo do empenho", false, "00", "", "", "09", {"4/2025 0.0.0 700"}},
        {"fundo da ficha", false, "00", "", "", "02", {}},
        {"fundo sem fundo do empenho", false, "00", "", "", "01", {"1/2025 1.500.0000 600"}},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        RestosAPagar a;
        a.p.codemp = QString::fromLatin1(c.codemp);
        a.p.vGrupo = QString::fromLatin1(c.grupo);
        a.p.vCodigo = QString::fromLatin1(c.codigo);
        a.p.vFundo = QString::fromLatin1(c.fundo);
        a.p.dtFim = QDate(2025, 3, 31);
        // The answer has to be waiting before Pergunta runs, and Pergunta has to come before Abre,
        // since the choice decides which rows are read.
        dialogos.answer(c.todos ? mbYes : mbNo);
        a.Pergunta();
        EXPECT_EQ(dialogos.last().text,
                  QStringLiteral("Deseja Relacionar Todos os Empenhos Independente do Exercício ?"));
        a.Abre(banco());
        QStringList r;
        for (const auto &l : a.linhas)
            r << l.NEMPG + u' ' + l.FONTERECURSO + u' ' + l.APAGAR.normalized().toString();
        EXPECT_EQ(r, c.esperado);
    }
}

// The committed column is the commitment less its annulments dated up to the
// month's end; the to-pay column what of that is unpaid at the same date.
TEST_F(AnexoRestos, CommittedAndToPayColumnsAtTheMonthsEnd)
{
    // An annulment is a commitment row of its own: PKEMPA points at the commitment it reduces,
    // TPEM is "AN" and the value is negative. It must lower the figures of 1/2025 and not appear
    // as a row itself.
    insere("DESPES", {{"PKEMP", 5},
                      {"PKEMPA", 1},
                      {"FICHA", 1},
                      {"NEMPG", "1/2025"},
                      {"TPEM", "AN"},
                      {"DATAE", QDate(2025, 3, 1)},
                      {"VADEM", dinheiro("-100")},
                      {"CODIF", 1},
                      {"VINGRUPO", "001"}});
    // Dated after the end of March, so it may show in the April case alone.
    insere("DESPES", {{"PKEMP", 6},
                      {"PKEMPA", 1},
                      {"FICHA", 1},
                      {"NEMPG", "1/2025"},
                      {"TPEM", "AN"},
                      {"DATAE", QDate(2025, 4, 10)},
                      {"VADEM", dinheiro("-50")},
                      {"CODIF", 1},
                      {"VINGRUPO", "001"}});
    struct Caso {
        QDate fim;
        QStringList esperado; // number: committed / to pay
    };
    // For 1/2025 the payment of 15 February is not yet counted in January. At the end of March
    // 1000 - 100 = 900 is committed and 900 - 400 = 500 unpaid; in April the second annulment
    // brings these to 850 and 450.
    const Caso casos[] = {
        {QDate(2025, 1, 31), {"4/2025: 700 / 700", "1/2025: 1000 / 1000"}},
        {QDate(2025, 2, 28), {"4/2025: 700 / 700", "1/2025: 1000 / 600"}},
        {QDate(2025, 3, 31), {"4/2025: 700 / 700", "1/2025: 900 / 500"}},
        {QDate(2025, 4, 30), {"4/2025: 700 / 700", "1/2025: 850 / 450"}},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.fim.toString(Qt::ISODate).toStdString());
        RestosAPagar a;
        a.p.dtFim = c.fim;
        // Pergunta is not called here, and the extra-budget commitment stays out just as it does
        // after a No.
        a.Abre(banco());
        QStringList r;
        for (const auto &l : a.linhas)
            r << l.NEMPG + QStringLiteral(": ") + l.VADEM.normalized().toString() + QStringLiteral(" / ")
                     + l.APAGAR.normalized().toString();
        EXPECT_EQ(r, c.esperado);
    }
    // What the export reads of the procedure stays the unpaid value.
    EXPECT_EQ(
        banco().scalar(QStringLiteral("SELECT VADEM FROM CALCULA_APAGAR('31.03.2025') WHERE PKEMP = 1")).toDecimal(),
        dec("500"));
}

// Three municipalities and four revenue records. Codes of 100 and 101 match the patterns used from
// 2022, 102 matches one of 2021, and 103 matches neither set. Record 101 is the only one of entity
// 2. The receipts lie before, inside and after March 2025 to test both ends of the period.
class AnexoConsorcio : public BaseAnexos {
protected:
    void SetUp() override
    {
        for (const auto &[codif, nome] :
             {std::pair{10, "MUNICIPIO ALFA"}, std::pair{11, "MUNICIPIO BETA"}, std::pair{12, "MUNICIPIO GAMA"}})
            insere("DESFOR", {{"CODIF", codif}, {"NOME", nome}});
        ficha(100, "1739.50.0.1", 1);
        ficha(101, "2439.50.1", 2);
        ficha(102, "1738.02.1.1", 1);
        ficha(103, "1112.50", 1);
        receita(100, 10, QDate(2025, 3, 10), "1000");
        receita(100, 10, QDate(2025, 2, 10), "500");
        receita(101, 11, QDate(2025, 3, 15), "200");
        receita(100, 12, QDate(2025, 1, 20), "300"); // only before the month
        receita(102, 10, QDate(2025, 3, 11), "50");
        receita(103, 10, QDate(2025, 3, 1), "999"); // not a consortium code
        receita(100, 10, QDate(2025, 4, 2), "777"); // after the month
    }
    void ficha(int f, const char *codre, int empresa)
    {
        insere("RECDIS", {{"FICHA", f}, {"CODRE", codre}, {"EMPRESA", empresa}});
    }
    // DTREC is stored with a time of day and DTLAN as a bare date, so the two differ even for the
    // same day.
    void receita(int f, int codif, const QDate &data, const char *valor)
    {
        insere("RECEIT", {{"FICHA", f},
                          {"CODIF", codif},
                          {"DTREC", QDateTime(data, QTime(15, 30))},
                          {"DTLAN", data},
                          {"VAREC", dinheiro(valor)}});
    }
};

TEST_F(AnexoConsorcio, CodigosDoAnoEntidadeEAcumulado)
{
    // The patterns end in "%", the SQL wildcard, so every code below the given prefix counts. The
    // set changes between 2021 and 2022, and the 2025 cases below find the codes of the later one.
    EXPECT_EQ(TransferenciasConsorcio::CodigosConsorcio(2021), (QStringList{"1738.02.1%", "2438.01%"}));
    EXPECT_EQ(TransferenciasConsorcio::CodigosConsorcio(2022), (QStringList{"1739.50%", "2439.50%"}));
    struct Caso {
        int exercicio;
        const char *codemp;
        QStringList esperado; // name month accumulated
        const char *totalMes, *totalAcumulado;
    };
    // ALFA has 1000 in March plus 500 from February, 1500 accumulated; the 777 of April is past
    // dtFim. GAMA received nothing in the month but is still listed, with 0 and 300. Without
    // entity 2 the 200 of BETA goes, taking the totals from 1200 and 2000 to 1000 and 1800.
    const Caso casos[] = {
        {2025, "00", {"MUNICIPIO ALFA 1000 1500", "MUNICIPIO BETA 200 200", "MUNICIPIO GAMA 0 300"}, "1200", "2000"},
        // Entity 1 leaves out entity 2's transfer, whichever code it carries.
        {2025, "01", {"MUNICIPIO ALFA 1000 1500", "MUNICIPIO GAMA 0 300"}, "1000", "1800"},
        {2021, "00", {"MUNICIPIO ALFA 50 50"}, "50", "50"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(std::to_string(c.exercicio) + " " + c.codemp);
        TransferenciasConsorcio a;
        // The year selects the revenue codes, not the receipts: with 2021 the report still reads
        // receipts of March 2025, but only the 50 under 1738.02.1.1 qualifies.
        a.exercicio = c.exercicio;
        a.p.codemp = QString::fromLatin1(c.codemp);
        a.p.dtIni = QDate(2025, 3, 1);
        a.p.dtFim = QDate(2025, 3, 31);
        a.Abre(banco());
        QStringList r;
        for (const auto &l : a.linhas)
            r << l.NOME + u' ' + l.MES.normalized().toString() + u' ' + l.ACUMULADO.normalized().toString();
        EXPECT_EQ(r, c.esperado);
        // The totals are asked for after Abre has filled the lines, and are checked apart from the
        // rows.
        EXPECT_EQ(a.TotalMes(), dec(c.totalMes));
        EXPECT_EQ(a.TotalAcumulado(), dec(c.totalAcumulado));
    }
}

} // namespace
