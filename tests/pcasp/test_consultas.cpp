// The rules object's classification and revenue lookups and its
// balance-matrix pieces, over the chart-of-accounts and the year's databases.

#include "PCASPFixture.h"

#include <QSet>

namespace orb::pcasp::test {
namespace {

class Consultas : public PCASPBases {
protected:
    void SetUp() override
    {
        // The base must run first: it empties the common tables and puts back the one client row.
        // The tables cleared below are those that this suite's cases fill on their own.
        PCASPBases::SetUp();
        for (const char *t : {"TABCATEC", "TABRECEITA"})
            pcasp().execute(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        for (const char *t : {"TABCATEC_SUB", "CONDIA_ORB", "CONPLA_ORB"})
            nuve().execute(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
    }
    static void catec(const QString &catec, const QString &uf, const QString &ano, const QString &debito,
                      const QString &credito, const QString &variacao, const QString &competen)
    {
        pcasp().execute(QStringLiteral("INSERT INTO TABCATEC (CATEC, UF, ANO, EMPENHO_DEBITO, EMPENHO_CREDITO, "
                                       "CONTA_VARIACAO, CONTA_COMPETEN) VALUES (:C, :U, :A, :ED, :EC, :V, :K)"),
                        {{QStringLiteral("C"), catec},
                         {QStringLiteral("U"), uf},
                         {QStringLiteral("A"), ano},
                         {QStringLiteral("ED"), debito},
                         {QStringLiteral("EC"), credito},
                         {QStringLiteral("V"), variacao},
                         {QStringLiteral("K"), competen}});
    }
    // A national row of the year: category, group, modality, element, breakdown, kind.
    static void nacional(const QString &ano, const char *c, const char *g, const char *m, const char *e, const char *d,
                         const char *tipo)
    {
        // The key is the five parts joined without points: 3, 3, 90, 39 and 01 give 33903901.
        const QString catec =
            QString::fromLatin1(c) + QLatin1String(g) + QLatin1String(m) + QLatin1String(e) + QLatin1String(d);
        // National rows are told from a state's own by UF 'ZZ'. The parts are also stored one by
        // one, so they must agree with the joined key.
        pcasp().execute(QStringLiteral("INSERT INTO TABCATEC (CATEC, UF, ANO, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, "
                                       "DESDOBRO, TIPO, DESCRICAO) VALUES (:K, 'ZZ', :A, :C, :G, :M, :E, :D, :T, 'x')"),
                        {{QStringLiteral("K"), catec},
                         {QStringLiteral("A"), ano},
                         {QStringLiteral("C"), QString::fromLatin1(c)},
                         {QStringLiteral("G"), QString::fromLatin1(g)},
                         {QStringLiteral("M"), QString::fromLatin1(m)},
                         {QStringLiteral("E"), QString::fromLatin1(e)},
                         {QStringLiteral("D"), QString::fromLatin1(d)},
                         {QStringLiteral("T"), QString::fromLatin1(tipo)}});
    }
};

// Asks the same classification of two states, first with a row only in the year's
// sub-classification table, then with a row in the chart-of-accounts table too.
TEST_F(Consultas, ExpenseLookupReadsTheVariantAndRsFallsBackToSubClassifications)
{
    const QString classificacao = QStringLiteral("3.3.90.30.01");
    // RS keeps its own sub-classifications in the year's database.
    nuve().execute(
        QStringLiteral("INSERT INTO TABCATEC_SUB (PK_TABCATEC_SUB, CATECSUB, VALIDO, IMPORTADO, EMPENHO_DEBITO, "
                       "EMPENHO_CREDITO, CONTA_VARIACAO, CONTA_COMPETEN) VALUES (1, :C, 'S', 'N', "
                       "'/*CONTA*/ LIKE ''331%'' OR /*CONTA*/ LIKE ''332%''', '/*CONTA*/ = ''21''', '3311', '2131')"),
        {{QStringLiteral("C"), classificacao}});
    auto rs = regras(QStringLiteral("RS"), QStringLiteral("2025"))->RetornaDazaruDespesa(classificacao);
    EXPECT_EQ(rs->GetFiltroDebito(), QStringLiteral("BALCO LIKE '331%' OR BALCO LIKE '332%'"));
    EXPECT_EQ(rs->GetFiltroCredito(), QStringLiteral("BALCO = '21'"));
    EXPECT_EQ(rs->GetContaDebito(), QStringLiteral("3311"));
    EXPECT_EQ(rs->GetContaCredito(), QStringLiteral("2131"));

    // SC has no row of its own yet and must not pick up the RS rule from the year's database. The
    // lookup still returns an object, with its four texts empty, so callers can read it without a
    // null check.
    auto sc = regras(QStringLiteral("SC"), QStringLiteral("2025"))->RetornaDazaruDespesa(classificacao);
    for (const QString &v :
         {sc->GetFiltroDebito(), sc->GetFiltroCredito(), sc->GetContaDebito(), sc->GetContaCredito()})
        EXPECT_TRUE(v.isEmpty());

    // The variant's own row: the parts without points and the state's default sub-breakdown.
    catec(QStringLiteral("3390300") + QStringLiteral("1") + SubdesdobroPadrao(UfSC), QStringLiteral("SC"),
          QStringLiteral("2025"), QStringLiteral("/*CONTA*/ LIKE '3%'"), QStringLiteral("x"), QStringLiteral("331"),
          QStringLiteral("213"));
    // The same question now finds the row just added. Its key is 33903001 followed by the default
    // sub-breakdown of SC, so a change in how the key is joined shows up here as empty texts.
    sc = regras(QStringLiteral("SC"), QStringLiteral("2025"))->RetornaDazaruDespesa(classificacao);
    EXPECT_EQ(sc->GetFiltroDebito(), QStringLiteral("BALCO LIKE '3%'"));
    EXPECT_EQ(sc->GetContaCredito(), QStringLiteral("213"));
}

TEST_F(Consultas, RevenueLookupReplacesEveryMarker)
{
    // The lookup is given the code with its points, while the row is stored under the form that
    // TCodre gives for the state and year. The two must lead to the same key.
    const QString codre = QStringLiteral("1.1.1.2.50.0.1");
    pcasp().execute(
        QStringLiteral("INSERT INTO TABRECEITA (CODRE, UF, ANO, FILTRO_VARIACAO, CONTA_VARIACAO, FILTRO_COMPETEN, "
                       "CONTA_COMPETEN) VALUES (:C, 'SC', '2025', '/*CONTA*/ LIKE ''4%'' AND /*CONTA*/ <> ''49''', "
                       "'4112', '/*CONTA*/ LIKE ''1%''', '1121')"),
        {{QStringLiteral("C"), TCodre(codre).ToString(UfSC, QStringLiteral("2025"))}});
    // The first filter has the marker twice, on both sides of AND, so replacing one occurrence
    // would leave a marker in the text.
    auto r = regras(QStringLiteral("SC"), QStringLiteral("2025"))->RetornaDazaruReceita(codre);
    EXPECT_EQ(r->GetFILTRO_BALCO_PATRIM_V(), QStringLiteral("BALCO LIKE '4%' AND BALCO <> '49'"));
    EXPECT_EQ(r->GetFILTRO_BALCO_PATRIM_C(), QStringLiteral("BALCO LIKE '1%'"));
    EXPECT_EQ(r->GetCONTA_BALCO_PATRIM_V(), QStringLiteral("4112"));
    EXPECT_EQ(r->GetCONTA_BALCO_PATRIM_C(), QStringLiteral("1121"));
    // The year is part of the key: the row of 2025 does not answer for 2024, and the texts come
    // back empty instead of an error.
    auto nada = regras(QStringLiteral("SC"), QStringLiteral("2024"))->RetornaDazaruReceita(codre);
    EXPECT_TRUE(nada->GetFILTRO_BALCO_PATRIM_V().isEmpty() && nada->GetCONTA_BALCO_PATRIM_C().isEmpty());
}

TEST_F(Consultas, NationalClassificationsAnswerByValue)
{
    // Both years get the same three rows, so a difference between the 2020 and 2021 answers below
    // comes from the year's rule or from the extra row of 2021.
    for (const char *ano : {"2020", "2021"}) {
        nacional(QString::fromLatin1(ano), "3", "3", "90", "30", "00", "S");
        nacional(QString::fromLatin1(ano), "3", "3", "90", "39", "01", "A");
        nacional(QString::fromLatin1(ano), "4", "4", "90", "51", "00", "A");
    }
    // This row of nines exists in 2021 alone. It is why 7.1.00.00.00 gives '99999999%' in 2021 but
    // '-1%' in 2020.
    nacional(QStringLiteral("2021"), "9", "9", "99", "99", "99", "A");
    auto r2021 = regras(QStringLiteral("SP"), QStringLiteral("2021"));
    auto r2020 = regras(QStringLiteral("SP"), QStringLiteral("2020"));

    // The row 33903000 has kind S: it is found when the second argument is false and refused when
    // it is true. The row 33903901 has kind A and passes with true.
    EXPECT_TRUE(r2021->ExisteClassificacao(QStringLiteral("3.3.90.30.00"), false));
    EXPECT_FALSE(r2021->ExisteClassificacao(QStringLiteral("3.3.90.30.00"), true));
    EXPECT_TRUE(r2021->ExisteClassificacao(QStringLiteral("3.3.90.39.01"), true));
    EXPECT_FALSE(r2021->ExisteClassificacao(QStringLiteral("3.3.90.39.02"), false));
    // No national row was added for 2019, so even a code that the other years know does not exist
    // there.
    EXPECT_FALSE(regras(QStringLiteral("SP"), QStringLiteral("2019"))
                     ->ExisteClassificacao(QStringLiteral("3.3.90.39.01"), false));

    // One question to FiltroClassificacao with the rules object that answers it, since the cases
    // mix two years.
    struct Filtro {
        std::shared_ptr<TPCASP> r;
        const char *classificacao;
        const char *desdobro;
        const char *esperado;
    };
    // Without a row for the element, the filter widens to the longest part that some row shares.
    // 3.3.90.31.00 has no 339031 but shares 3390; 3.3.71.70.00 shares only 33; 3.1.90.11.00 shares
    // only 3. A code with nothing in common, such as 5.0.00.00.00, gets '-1%', which matches none
    // of the rows. The 98 that brings in the 339098 group may come as the last part of the code or
    // as the separate breakdown argument.
    const std::vector<Filtro> casos = {
        {r2021, "3.3.90.39.01", "", " TABCATEC.CATEC LIKE '339039%' "},
        {r2021, "3.3.90.31.00", "", " TABCATEC.CATEC LIKE '3390%' "},
        {r2021, "3.3.71.70.00", "", " TABCATEC.CATEC LIKE '33%' "},
        {r2021, "3.1.90.11.00", "", " TABCATEC.CATEC LIKE '3%' "},
        {r2021, "7.1.00.00.00", "", " TABCATEC.CATEC LIKE '99999999%' "},
        {r2020, "7.1.00.00.00", "", " TABCATEC.CATEC LIKE '-1%' "},
        {r2021, "5.0.00.00.00", "", " TABCATEC.CATEC LIKE '-1%' "},
        // A quote is a character like another: compared, never spliced into a filter.
        {r2021, "3'.3.90.39.01", "", " TABCATEC.CATEC LIKE '3%' "},
        {r2021, "'.3.90.39.01", "", " TABCATEC.CATEC LIKE '-1%' "},
        // From 2021 SP widens 33909398 to the 339098 group.
        {r2021, "3.3.90.93.98", "", " (( TABCATEC.CATEC LIKE '3390%' ) OR (TABCATEC.CATEC LIKE '339098%')) "},
        {r2021, "3.3.90.93.00", "98", " (( TABCATEC.CATEC LIKE '3390%' ) OR (TABCATEC.CATEC LIKE '339098%')) "},
        {r2020, "3.3.90.93.98", "", " TABCATEC.CATEC LIKE '3390%' "},
    };
    for (const Filtro &c : casos) {
        // Names the classification in a failure. Two cases share 3.3.90.93.98 and two share
        // 7.1.00.00.00, so the expected text tells those apart.
        SCOPED_TRACE(c.classificacao);
        EXPECT_EQ(c.r->FiltroClassificacao(QString::fromLatin1(c.classificacao), QString::fromLatin1(c.desdobro)),
                  QString::fromLatin1(c.esperado));
    }
    // A year without national rows gives an empty filter, which is not the same answer as the
    // '-1%' of a code that matches nothing in a year that has rows.
    EXPECT_TRUE(regras(QStringLiteral("SP"), QStringLiteral("2019"))
                    ->FiltroClassificacao(QStringLiteral("3.3.90.39.01"), QString())
                    .isEmpty());

    // Four is the three common rows plus the row of nines. The 2020 rows are not counted, and the
    // row of kind S is.
    auto lista = CarregaPacote(r2021->RetornaClassificacoesNacionais());
    EXPECT_EQ(lista->recordCount(), 4);
    EXPECT_NE(lista->findField(QStringLiteral("DESCRICAO")), nullptr);
}

// The two rows sit only at the places the codes move to, so the answer shows the move and not a
// plain match.
TEST_F(Consultas, GoMovesSomeElementsToAnotherGroup)
{
    nacional(QStringLiteral("2025"), "3", "1", "90", "94", "00", "A");
    nacional(QStringLiteral("2025"), "3", "3", "90", "34", "00", "A");
    auto go = regras(QStringLiteral("GO"), QStringLiteral("2025"));
    // The group changes and the rest of the code stays: 339094 is looked up as 319094, and below
    // 319034 as 339034.
    EXPECT_EQ(go->FiltroClassificacao(QStringLiteral("3.3.90.94.00"), QString()),
              QStringLiteral(" TABCATEC.CATEC LIKE '319094%' "));
    EXPECT_EQ(go->FiltroClassificacao(QStringLiteral("3.1.90.34.00"), QString()),
              QStringLiteral(" TABCATEC.CATEC LIKE '339034%' "));
    // SC does not move the code. There is no 339094 row, so the filter widens to 3390, which the
    // 339034 row shares.
    EXPECT_EQ(regras(QStringLiteral("SC"), QStringLiteral("2025"))
                  ->FiltroClassificacao(QStringLiteral("3.3.90.94.00"), QString()),
              QStringLiteral(" TABCATEC.CATEC LIKE '3390%' "));
}

// ---- balance-matrix pieces

PCASPVariant msc(TPCASP &r, int tipo, const char *kind) { return r.RetornaCamposMSC(tipo, QString::fromLatin1(kind)); }

// Checks single pieces whose text depends on state, year, type and kind. Several expectations
// separate two answers that look alike: an empty text and no answer at all.
TEST_F(Consultas, BalanceMatrixPiecesByYearBandTypeAndAccountLength)
{
    auto pb2019 = regras(QStringLiteral("PB"), QStringLiteral("2019"));
    auto pb2023 = regras(QStringLiteral("PB"), QStringLiteral("2023"));
    auto sc2019 = regras(QStringLiteral("SC"), QStringLiteral("2019"));
    // The type 6 expectations below need the 8-level account code; with a 7-level code that type
    // may have no join, so the case stops here if the length is another.
    ASSERT_EQ(pb2019->TamanhoConta(), 8);

    // Here the answer exists and is an empty text. On the next line it is unassigned, so a caller
    // must test for both before it builds a query.
    EXPECT_EQ(msc(*pb2023, 0, "S"), PCASPVariant(QString()));
    EXPECT_EQ(msc(*regras(QStringLiteral("SC"), QStringLiteral("2018")), 9, "S"), PCASPVariant());
    const PCASPVariant t31 = msc(*sc2019, 9, "S");
    ASSERT_TRUE(t31.isText());
    EXPECT_TRUE(t31.text()->startsWith(
        QLatin1String(" C.CONTA_MATRIZ AS PO, E.CONTA_MATRIZ AS FS, A.FONTE_STN AS FR, A.CDCATEC_STN AS ND,")));
    EXPECT_TRUE(t31.text()->endsWith(QLatin1String("A.ANO_DOC AS AI, ")));
    // A kind that is not known and a type past 9 both leave the result unassigned; neither raises
    // an error.
    EXPECT_EQ(msc(*sc2019, 2, "X"), PCASPVariant());
    EXPECT_EQ(msc(*sc2019, 10, "S"), PCASPVariant());

    // Type 6 joins: the revenue state PB in 2019 has its deduction lookup (T21);
    // the band of other years appends the origin revenue join.
    const PCASPVariant l2019 = msc(*pb2019, 6, "L");
    ASSERT_TRUE(l2019.isText());
    EXPECT_TRUE(
        l2019.text()->contains(QLatin1String("FROM RECORC_DEDUCOES Z WHERE Z.DB = A.DB AND Z.COD_ORB = A.CODRE")));
    EXPECT_TRUE(l2019.text()->endsWith(QLatin1String("AND D.VALIDO = 'S'")));
    const PCASPVariant l2023 = msc(*pb2023, 6, "L");
    ASSERT_TRUE(l2023.isText());
    // The double blank before LEFT JOIN and the blank at the end belong to the expected text,
    // since further SQL is appended to it.
    EXPECT_TRUE(l2023.text()->endsWith(QLatin1String("AND D.VALIDO = 'S' AND D.CONTA_MATRIZ IS NOT NULL  LEFT JOIN "
                                                     "RECTAB RE ON RE.DB = A.DB AND RE.CODRE = D.CODRE_ORIGEM ")));
    // The same year and type for another state shows that the deduction lookup depends on the
    // state and not on the year alone.
    const PCASPVariant l2019sc = msc(*sc2019, 6, "L");
    ASSERT_TRUE(l2019sc.isText());
    EXPECT_FALSE(l2019sc.text()->contains(QLatin1String("RECORC_DEDUCOES")));
    // A deduction code (leading 9) maps to its revenue by the first digit only.
    EXPECT_TRUE(
        l2019sc.text()->contains(QLatin1String("WHEN A.CODRE LIKE '97%' THEN '1'||substring(A.CODRE from 2) ||'00'")));

    // A year text that is no number is just another "other year".
    EXPECT_NO_THROW(regras(QStringLiteral("SC"), QStringLiteral("2025"))->RetornaCamposMSC(1, QStringLiteral("S")));
}

TEST_F(Consultas, BalanceMatrixPiecesFromTheEntitysOwnSources)
{
    // Type 2 has no answer from the entity's own sources in 2021, while 2024 and 2025 have one.
    EXPECT_EQ(regras(QStringLiteral("SC"), QStringLiteral("2021"))->RetornaCamposMSCFonro(2, QStringLiteral("S")),
              PCASPVariant());
    const PCASPVariant s2024 =
        regras(QStringLiteral("SC"), QStringLiteral("2024"))->RetornaCamposMSCFonro(2, QStringLiteral("S"));
    const PCASPVariant s2025 =
        regras(QStringLiteral("SC"), QStringLiteral("2025"))->RetornaCamposMSCFonro(2, QStringLiteral("S"));
    // Both must be texts before they are dereferenced below; the assertion ends the case instead
    // of reading an absent value.
    ASSERT_TRUE(s2024.isText() && s2025.isText());
    EXPECT_TRUE(s2024.text()->endsWith(QLatin1String("else null end FP,  ")));
    EXPECT_FALSE(s2024.text()->contains(QLatin1String("FONRO")));
    // From 2024 to 2025 the FR column changes its source: the later text takes the first four
    // characters of FONRO, so '15000000' gives '1500'.
    EXPECT_TRUE(s2025.text()->contains(QLatin1String("SUBSTRING(A.FONRO FROM 1 FOR 4) FR")));
    // Kind A answers with a list of field names, not with SQL text.
    EXPECT_EQ(
        regras(QStringLiteral("SC"), QStringLiteral("2024"))->RetornaCamposMSCFonro(9, QStringLiteral("A")),
        PCASPVariant(QStringList({"UG", "BALCO", "CDCATEC", "CDFUNCAO", "CDSUBFUNCAO", "FONRO", "ANO_DOC", "NDOC"})));
    EXPECT_EQ(regras(QStringLiteral("SC"), QStringLiteral("2024"))->RetornaCamposMSCFonro(0, QStringLiteral("A")),
              PCASPVariant(QStringList({"UG", "BALCO"})));
    // Type 9 is the last one with an answer in this operation too.
    EXPECT_EQ(regras(QStringLiteral("SC"), QStringLiteral("2024"))->RetornaCamposMSCFonro(10, QStringLiteral("S")),
              PCASPVariant());
}

// Every piece of both operations, in the shape the caller builds, parses
// and runs on the year's database; every S ends with ", ", every G begins
// with " ," and every L with the company join.
TEST_F(Consultas, EveryBalanceMatrixPieceRunsOnTheYearsDatabase)
{
    nuve().execute(QStringLiteral(
        "INSERT INTO CONPLA_ORB (PK_CONPLA_ORB, BALCO, IDENTIFICADOR_SUP_FINAN) VALUES (1, '111110101', 'F')"));
    // The revenue code starts with 97 so that the mapping of deduction codes has a value to work
    // on, and the account matches the chart row above so that the joins find it.
    nuve().execute(QStringLiteral("INSERT INTO CONDIA_ORB (SEQUENCIA, UG, BALCO, CODRE, FONRO, ANO_DOC) "
                                  "VALUES (1, 1, '111110101', '97.1.1.1.00', '15000000', '2025')"));
    // Many states and years give the same SQL. The text of each query already run is kept here so
    // that it is not sent to the database again.
    QSet<QString> rodados;
    for (const char *uf : {"PB", "PA", "MS", "SC", "RS", "BA", "AC"})
        for (const char *ano : {"2017", "2018", "2019", "2020", "2021", "2023", "2024", "2025"}) {
            auto r = regras(QString::fromLatin1(uf), QString::fromLatin1(ano));
            for (int tipo = 0; tipo <= 9; ++tipo)
                for (bool fonro : {false, true}) {
                    // Lets the checks below serve both operations; the flag picks which one
                    // answers for the same type and kind.
                    auto peca = [&](const char *k) {
                        return fonro ? r->RetornaCamposMSCFonro(tipo, QString::fromLatin1(k))
                                     : r->RetornaCamposMSC(tipo, QString::fromLatin1(k));
                    };
                    // All three kinds are fetched before the skip because the type 6 exception
                    // depends on the L piece. An empty or unassigned S means that there is nothing
                    // to select, and the round is left out.
                    const PCASPVariant s = peca("S"), l = peca("L"), g = peca("G");
                    // Type 6 has no join for a 7-level account code (before 2018).
                    if (!s.isText() || s.text()->isEmpty() || (tipo == 6 && r->TamanhoConta() == 7 && l.isUnassigned()))
                        continue;
                    SCOPED_TRACE(testing::Message() << uf << ' ' << ano << " type " << tipo << (fonro ? " fonro" : ""));
                    EXPECT_TRUE(s.text()->trimmed().endsWith(QLatin1Char(',')));
                    // A failure here ends the whole test, not just this round, because the pieces
                    // are dereferenced right after.
                    ASSERT_TRUE(g.isText() && l.isText());
                    EXPECT_TRUE(g.text()->startsWith(QLatin1String(" ,")));
                    EXPECT_TRUE(l.text()->startsWith(
                        QLatin1String(" LEFT JOIN TABEMPRESA C ON C.DB = A.DB AND C.EMPRESA = A.UG ")));
                    // Such a replace would change all the nines in the code: 9719 would become
                    // 1711, where swapping the first digit alone gives 1719.
                    EXPECT_FALSE(l.text()->contains(QLatin1String("replace(A.CODRE, '9', '1')")));
                    // The pieces fit only in this order. S ends with a comma, so A.UG can follow
                    // it; G begins with a comma, so it can follow A.UG, A.BALCO. The inner select
                    // adds CDCATEC_STN as a null column for the pieces that name it, and X and B
                    // are two aliases of the chart table.
                    const QString sql =
                        QStringLiteral("SELECT ") + *s.text()
                        + QStringLiteral(
                            "A.UG FROM (SELECT CONDIA_ORB.*, CAST(NULL AS VARCHAR(20)) AS CDCATEC_STN FROM CONDIA_ORB) "
                            "A "
                            "LEFT JOIN CONPLA_ORB X ON X.BALCO = A.BALCO LEFT JOIN CONPLA_ORB B ON B.BALCO = A.BALCO ")
                        + *l.text() + QStringLiteral(" GROUP BY A.UG, A.BALCO ") + *g.text();
                    if (rodados.contains(sql))
                        continue;
                    rodados.insert(sql);
                    try {
                        // There is one journal row, left joins cannot drop it and the chart has
                        // one match for it, so the grouped result has exactly one row.
                        EXPECT_EQ(nuve().query(sql).rows.size(), 1u);
                    } catch (const std::exception &e) {
                        // The error is recorded with its SQL and the loops go on, so one run shows
                        // all the combinations that fail.
                        ADD_FAILURE() << e.what() << "\n" << sql.toStdString();
                    }
                }
        }
    // Guards the test against passing because nearly all the combinations were skipped.
    EXPECT_GT(rodados.size(), 40);
}

// MG's own kinds carry the source expression the rules object built for the
// client and year, and run with the unit table joined.
TEST_F(Consultas, MgSourceExpressionReachesItsPiecesAndTheyRun)
{
    nuve().execute(QStringLiteral(
        "INSERT INTO CONPLA_ORB (PK_CONPLA_ORB, BALCO, IDENTIFICADOR_SUP_FINAN) VALUES (1, '111110101', 'F')"));
    // The source columns FONCODIGO and VINGRUPO are filled because the source expression is part
    // of the pieces that run here.
    nuve().execute(QStringLiteral("INSERT INTO CONDIA_ORB (SEQUENCIA, UG, BALCO, FONCODIGO, VINGRUPO, ANO_DOC) VALUES "
                                  "(1, 1, '111110101', '1', '2', '2025')"));
    for (const char *ano : {"2020", "2022", "2023", "2024", "2025"}) {
        auto r = regras(QStringLiteral("MG"), QString::fromLatin1(ano));
        // Must hold before the contains check below: a text contains the empty text, so an empty
        // expression would make that check pass for nothing.
        ASSERT_FALSE(r->FiltroFonte().isEmpty());
        for (int tipo = 0; tipo <= 32; ++tipo) {
            // Declared inside the loop so that a type without an answer cannot show the text of
            // the type before it.
            PCASPVariant s, g;
            r->RetornaCamposContaCorrente(tipo, QStringLiteral("ORBS"), s);
            r->RetornaCamposContaCorrente(tipo, QStringLiteral("ORBG"), g);
            if (!s.isText())
                continue;
            SCOPED_TRACE(testing::Message() << ano << " type " << tipo);
            ASSERT_TRUE(g.isText());
            // Only the types that select the FONTERECURSO column have to carry the expression.
            if (s.text()->contains(QLatin1String("FONTERECURSO"))) {
                EXPECT_TRUE(s.text()->contains(r->FiltroFonte()));
            }
            // Unlike the balance-matrix pieces, these are whole lists with no comma at either end,
            // so they are placed straight after SELECT and GROUP BY.
            const QString sql =
                QStringLiteral("SELECT ") + *s.text()
                + QStringLiteral(" FROM CONDIA_ORB INNER JOIN CONPLA_ORB ON CONPLA_ORB.BALCO = CONDIA_ORB.BALCO "
                                 "LEFT JOIN TABUNIDADE ON TABUNIDADE.CODLO = CONDIA_ORB.CODLO GROUP BY ")
                + *g.text();
            try {
                EXPECT_EQ(nuve().query(sql).rows.size(), 1u);
            } catch (const std::exception &e) {
                ADD_FAILURE() << e.what() << "\n" << sql.toStdString();
            }
        }
    }
}

// RS's sub-classification rules are each client's own: a rule stored only
// for client 3 is not client 1's.
TEST_F(Consultas, RsSubClassificationRuleIsTheClientsOwn)
{
    // Removes the row with a null DB that SetUp() added, so that the database holds just the three
    // numbered clients.
    nuve().execute(QStringLiteral("DELETE FROM CADCLI"));
    // The number goes into the CGC as well, so client 2 gets 02.000.000/0001-00 and no two clients
    // share one.
    for (int db = 1; db <= 3; ++db)
        cliente(db, QStringLiteral("N"), QStringLiteral("0%1.000.000/0001-00").arg(db));
    const QString classificacao = QStringLiteral("3.3.90.30.01");
    nuve().execute(QStringLiteral("INSERT INTO TABCATEC_SUB (PK_TABCATEC_SUB, DB, CATECSUB, VALIDO, IMPORTADO, "
                                  "CONTA_VARIACAO, CONTA_COMPETEN) VALUES (1, 3, :C, 'S', 'N', '3311', '2131')"),
                   {{QStringLiteral("C"), classificacao}});
    // Clients 1 and 2 expect empty texts, and only the owner of the rule gets its account.
    const struct {
        int db;
        const char *variacao;
    } casos[] = {{1, ""}, {2, ""}, {3, "3311"}};
    for (const auto &c : casos) {
        // The connection's client and the number given to the rules object are set to the same
        // value before the lookup.
        nuve().setClient(c.db);
        const auto r = regras(QStringLiteral("RS"), QStringLiteral("2025"), c.db)->RetornaDazaruDespesa(classificacao);
        EXPECT_EQ(r->GetContaDebito().toStdString(), c.variacao) << "cliente " << c.db;
    }
    // The connection is shared by the whole suite, so the client is put back; otherwise the next
    // case would run as client 3.
    nuve().setClient(-1);
}

// Without a client number the rules object refuses a database of several
// clients, a client whose CGC is empty counted too.
TEST_F(Consultas, WithoutAClientNumberSeveralClientRowsAreRefused)
{
    nuve().execute(QStringLiteral("DELETE FROM CADCLI"));
    cliente(1, QStringLiteral("N"));
    // One client row leaves no doubt about which client is meant, so no number is needed.
    EXPECT_NO_THROW(regras(QStringLiteral("QZ"), QStringLiteral("2025")));
    nuve().execute(QStringLiteral("INSERT INTO CADCLI (DB, EST, MEXER) VALUES (2, 'QZ', '2025')"));
    EXPECT_THROW(regras(QStringLiteral("QZ"), QStringLiteral("2025")), std::runtime_error);
    // With the number given, the same two rows are accepted.
    EXPECT_NO_THROW(regras(QStringLiteral("QZ"), QStringLiteral("2025"), 2));
}

} // namespace
} // namespace orb::pcasp::test
