// The earmarked-resource option lists and filters and the funding-source
// complement lists of the rules object.

#include "PCASPFixture.h"

#include <QSet>

namespace orb::pcasp::test {
namespace {

// A list box that keeps its texts and its ticks apart: Checked() looks up the index alone, and
// Clear() empties the texts while leaving the ticks. A test can therefore tick by number, but a
// refill does not untick anything.
class Marcavel : public IListaMarcavel {
public:
    QStringList itens;
    QSet<int> marcados;
    int Count() const override { return int(itens.size()); }
    bool Checked(int i) const override { return marcados.contains(i); }
    void Clear() override { itens.clear(); }
    void Add(const QString &c) override { itens << c; }
};

class Filtros : public PCASPBases {};

// The same method serves three purposes, chosen by the number passed. For FiltroEmendasCovid 0 to
// 2 return the condition of one option, 3 joins the ticked options and 4 fills the box. The two
// longer lists follow the same pattern with their own numbers, such as 9 and 17 for filling.
TEST_F(Filtros, FillAndSelectionFollowTheOptionNumbers)
{
    auto r = regras(QStringLiteral("SC"), QStringLiteral("2025"));
    Marcavel box;
    // The old entry shows that filling replaces the list and does not append to it. The box is
    // then reused for the next two lists, so 8 and 16 entries are also proof of a clear before
    // each fill.
    box.itens = {QStringLiteral("velho")};
    EXPECT_EQ(r->FiltroEmendasCovid(QStringLiteral("A"), 4, {&box}), QString());
    EXPECT_EQ(box.itens, QStringList({"COVID-19", "Transf.União Emenda Parlam. individual",
                                      "Transf.União Emenda Parlam. bancada"}));
    EXPECT_EQ(r->FiltroRecursosVinculados(QStringLiteral("A"), 9, {&box}), QString());
    EXPECT_EQ(box.itens.size(), 8);
    EXPECT_EQ(box.itens[5], QStringLiteral("Saúde R.Próprios (15%)"));
    EXPECT_EQ(r->FiltroRecursosVinculadosDetalhado(QStringLiteral("A"), QStringLiteral("B"), 17, {&box}), QString());
    EXPECT_EQ(box.itens.size(), 16);
    // A label's position has to equal its option number, because a ticked index is later used as
    // that number.
    EXPECT_EQ(box.itens[0], DescricaoFonteRecurso(0));
    // No box: nothing to fill, nothing read.
    EXPECT_EQ(r->FiltroEmendasCovid(QStringLiteral("A"), 4), QString());
    EXPECT_EQ(r->FiltroEmendasCovid(QStringLiteral("A"), 3), QString());

    // Nothing ticked: no "()".
    Marcavel emendas;
    // The box is filled first so that the empty result on the next line comes from the missing
    // ticks and not from a box without entries.
    r->FiltroEmendasCovid(QStringLiteral("A"), 4, {&emendas});
    EXPECT_EQ(r->FiltroEmendasCovid(QStringLiteral("A"), 3, {&emendas}), QString());
    // Ticks 1 and 2 give the conditions of options 1 and 2, each in its own brackets, joined by OR
    // and wrapped in one outer pair. The outer pair matters because the caller can put the text
    // beside other conditions joined with AND.
    emendas.marcados = {1, 2};
    EXPECT_EQ(r->FiltroEmendasCovid(QStringLiteral("A"), 3, {&emendas}),
              QStringLiteral("( (A.compfr_stn = '3110')  OR  (A.compfr_stn = '3120') )"));
    // Option 2 asked for directly has the same shape as a selection with a single tick, so both
    // forms can be used in the same place. An unknown number such as 99 gives an empty text and no
    // error.
    EXPECT_EQ(r->FiltroEmendasCovid(QStringLiteral("A"), 2), QStringLiteral("( (A.compfr_stn = '3120') )"));
    EXPECT_EQ(r->FiltroEmendasCovid(QStringLiteral("A"), 99), QString());

    // A list of numbers: values without a label are skipped.
    const QList<int> numeros = {16, 3, 99};
    // The host can carry option numbers in place of a box. It holds a pointer to the list, so the
    // list has to outlive the calls that use it.
    HospedeFiltro lista;
    lista.opcoes = &numeros;
    // Of 16, 3 and 99 just 3 has a condition. Taking the outer brackets off option 3's own text
    // and putting one pair back shows that the skipped numbers leave no empty term, stray OR or
    // second pair behind.
    EXPECT_EQ(r->FiltroRecursosVinculadosDetalhado(QStringLiteral("A"), QString(), 16, lista),
              QStringLiteral("(")
                  + r->FiltroRecursosVinculadosDetalhado(QStringLiteral("A"), QString(), 3).mid(1).chopped(1)
                  + QStringLiteral(")"));
    EXPECT_TRUE(
        r->FiltroRecursosVinculadosDetalhado(QStringLiteral("A"), QString(), 16, lista)
            .startsWith(QLatin1String("( (A.FUNCAO = '12' AND A.SUBFUNCAO IN ('365','367','368','122','272','306')")));
    // Without a host the select and fill numbers have nothing to work on, and they have no
    // condition of their own, so both come back empty.
    EXPECT_EQ(r->FiltroRecursosVinculadosDetalhado(QStringLiteral("A"), QStringLiteral("B"), 16), QString());
    EXPECT_EQ(r->FiltroRecursosVinculadosDetalhado(QStringLiteral("A"), QStringLiteral("B"), 17), QString());
}

TEST_F(Filtros, OptionTextsByYearStateAndAliases)
{
    auto sp2023 = regras(QStringLiteral("SP"), QStringLiteral("2023"));
    // Just the two ends of this long condition are pinned. In LIKE the underscore stands for
    // exactly one character, so '_.603%' matches 1.603 as well as 2.603.
    const QString covid = sp2023->FiltroRecursosVinculados(QStringLiteral("A"), 4);
    EXPECT_TRUE(covid.startsWith(QLatin1String("(((((exists (select z.vingrupo")));
    EXPECT_TRUE(covid.endsWith(QLatin1String("OR A.FONTE_STN LIKE '_.603%' ))")));
    // The year decides which source patterns go into the text: the one for 602 must not appear in
    // 2021.
    EXPECT_FALSE(regras(QStringLiteral("SP"), QStringLiteral("2021"))
                     ->FiltroRecursosVinculados(QStringLiteral("A"), 4)
                     .contains(QLatin1String("_.602%")));

    // MT with a blank alias takes the general text; its columns start with a bare point.
    const QString mt = regras(QStringLiteral("MT"), QStringLiteral("2021"))->FiltroEmendasCovid(QStringLiteral(" "), 0);
    // The blank alias goes into the text untrimmed, in front of the point, which is why two spaces
    // follow the equals sign. FONRO belongs to the MT form, and that form is used just when a real
    // alias is given.
    EXPECT_TRUE(mt.contains(QLatin1String("z.vingrupo =  .vingrupo")));
    EXPECT_FALSE(mt.contains(QLatin1String("FONRO")));
    EXPECT_EQ(regras(QStringLiteral("MT"), QStringLiteral("2021"))->FiltroEmendasCovid(QStringLiteral("A"), 0),
              QStringLiteral("((A.FONRO IN (72000,73000,74000,75000,76000,77000,80000) ))"));

    // Health own resources from 2022: the complement binds to all three sources.
    EXPECT_EQ(regras(QStringLiteral("SC"), QStringLiteral("2022"))->FiltroRecursosVinculados(QStringLiteral("A"), 5),
              QStringLiteral("((((A.FONTE_STN LIKE '1.500%') OR (A.FONTE_STN LIKE '1.502%')  OR (A.FONTE_STN LIKE "
                             "'1.503%')) AND COALESCE(A.COMPFR_STN,0) = 1002) )"));

    auto sc2020 = regras(QStringLiteral("SC"), QStringLiteral("2020"));
    auto sc2021 = regras(QStringLiteral("SC"), QStringLiteral("2021"));
    auto sc2022 = regras(QStringLiteral("SC"), QStringLiteral("2022"));
    // Option 3 changes its logic between these years. In 2020 it names the subfunctions to leave
    // out, in 2021 those to take in, so '365' is in both lists with opposite effect. The checks
    // include the IN or NOT IN for that reason.
    EXPECT_TRUE(sc2020->FiltroRecursosVinculadosDetalhado(QStringLiteral("A"), QString(), 3)
                    .contains(QLatin1String("NOT IN ('361','365','366','367','368','122','272')")));
    EXPECT_TRUE(sc2021->FiltroRecursosVinculadosDetalhado(QStringLiteral("A"), QString(), 3)
                    .contains(QLatin1String("A.SUBFUNCAO IN ('365','367','368','122','272','306')")));

    // COVID-19 of other states: with the second alias present, only the second alias.
    const QString o10 = sc2022->FiltroRecursosVinculadosDetalhado(QStringLiteral("A"), QStringLiteral("B"), 10);
    EXPECT_FALSE(o10.contains(QLatin1String("A.")));
    EXPECT_TRUE(o10.contains(QLatin1String("z.vingrupo = B.vingrupo")));
    const QString mt10 = regras(QStringLiteral("MT"), QStringLiteral("2022"))
                             ->FiltroRecursosVinculadosDetalhado(QStringLiteral("A"), QStringLiteral("B"), 10);
    // With both aliases MT takes the number from B and falls back to A where B has none, while the
    // other states look at B alone.
    EXPECT_TRUE(mt10.contains(QLatin1String("coalesce(B.FONRO,A.FONRO)")));
    EXPECT_FALSE(mt10.contains(QLatin1String("evcodigo")));
    // Option 10 needs at least one alias; with neither it gives no text, so a caller has to be
    // ready for an empty condition here.
    EXPECT_EQ(regras(QStringLiteral("RS"), QStringLiteral("2022"))
                  ->FiltroRecursosVinculadosDetalhado(QString(), QString(), 10),
              QString());

    // Both aliases give two alternatives, each with its own source of the complement: a row that
    // has a FUNCAO is judged by A, and a row whose BALCO starts with 3211 is judged by B.
    EXPECT_EQ(sc2022->FiltroRecursosVinculadosDetalhado(QStringLiteral("A"), QStringLiteral("B"), 14),
              QStringLiteral("( (A.FUNCAO IS NOT NULL and A.compfr_stn = '3110')  OR  (A.BALCO LIKE '3211%' and "
                             "B.compfr_stn = '3110') )"));

    // Option 1 in 2020 and 2021 takes the first part even without the first alias.
    const QString o1_2021 = sc2021->FiltroRecursosVinculadosDetalhado(QString(), QStringLiteral("B"), 1);
    EXPECT_TRUE(o1_2021.startsWith(QLatin1String("( ((.CFPRO LIKE '12.365%'")));
    EXPECT_TRUE(o1_2021.contains(QLatin1String(" OR  ((.BALCO LIKE '3211%') AND (B.CFPRO_ANT LIKE '12.365%'")));
    // From 2022 the part on the first alias is dropped when that alias is empty, so the text opens
    // directly with the BALCO part. In 2021 the same call opens with CFPRO and has the BALCO part
    // after the OR.
    EXPECT_TRUE(sc2022->FiltroRecursosVinculadosDetalhado(QString(), QStringLiteral("B"), 1)
                    .startsWith(QLatin1String("( ((.BALCO LIKE '3211%')")));
}

TEST_F(Filtros, YearIsReadOnlyWhereTheTextDependsOnIt)
{
    // For SC the rules object can be built with a year that is not a number, which lets each call
    // show whether it converts the year itself. Converting it once at the top of a method would
    // break the checks below that expect no error.
    auto r = regras(QStringLiteral("SC"), QStringLiteral("20x5"));
    Marcavel box;
    EXPECT_NO_THROW(r->FiltroRecursosVinculados(QStringLiteral("A"), 9, {&box}));
    EXPECT_NO_THROW(r->FiltroEmendasCovid(QStringLiteral("A"), 1));
    EXPECT_NO_THROW(r->FiltroRecursosVinculadosDetalhado(QStringLiteral("A"), QStringLiteral("B"), 14));
    EXPECT_NO_THROW(r->FiltroRecursosVinculadosDetalhado(QStringLiteral("A"), QStringLiteral("B"), 10));
    // Option 0 of the same list does depend on the year although option 1 does not, so the
    // conversion belongs to the single option and not to the whole method.
    EXPECT_THROW(r->FiltroEmendasCovid(QStringLiteral("A"), 0), orb::ConversionError);
    EXPECT_THROW(r->FiltroRecursosVinculados(QStringLiteral("A"), 5), orb::ConversionError);
    EXPECT_THROW(r->FiltroRecursosVinculadosDetalhado(QStringLiteral("A"), QStringLiteral("B"), 3),
                 orb::ConversionError);
}

// Every option text of the three lists, with the aliases the caller gives,
// parses and runs on the year's database; and the health filter of 2022
// leaves out a source without the complement 1002.
TEST_F(Filtros, EveryOptionTextRunsOnTheYearsDatabase)
{
    // A derived table of one row, taken from Firebird's single-row table RDB$DATABASE, with the
    // columns the conditions name. The casts fix each column's type, so comparisons are checked as
    // they would be on a typed table. A condition that starts to use another column needs that
    // column added here, or its query fails.
    const QString linhas = QStringLiteral(
        "(SELECT CAST('12.365.0001' AS VARCHAR(30)) AS CFPRO, CAST('12' AS VARCHAR(2)) AS FUNCAO, CAST('365' AS "
        "VARCHAR(3)) AS SUBFUNCAO, "
        "CAST('32110101' AS VARCHAR(21)) AS BALCO, CAST('12.365.0001' AS VARCHAR(30)) AS CFPRO_ANT, CAST('CR' AS "
        "VARCHAR(2)) AS TIPO_NUVE, "
        "CAST('1.500.0000' AS VARCHAR(20)) AS FONTE_STN, CAST('0000' AS VARCHAR(4)) AS COMPFR_STN, CAST('N' AS "
        "VARCHAR(2)) AS TIPO_MSC, "
        "CAST(3140 AS INTEGER) AS FONRO, CAST('312' AS VARCHAR(4)) AS VINGRUPO, CAST('1' AS VARCHAR(6)) AS VINCODIGO, "
        "CAST('919' AS VARCHAR(4)) AS FONCODIGO, CAST('1' AS VARCHAR(4)) AS EVGRUPO, CAST('1' AS VARCHAR(6)) AS "
        "EVCODIGO, "
        "CAST('1' AS VARCHAR(12)) AS CONTA, CAST(1 AS INTEGER) AS DB FROM RDB$DATABASE)");
    // Many states and years share a text, and the set keeps each one once. The loops make 25 times
    // 44, that is 1100 calls, and equal results are run a single time.
    QSet<QString> filtros;
    for (const char *uf : {"MT", "RS", "SP", "RN", "SC"})
        for (const char *ano : {"2019", "2020", "2021", "2022", "2025"}) {
            auto r = regras(QString::fromLatin1(uf), QString::fromLatin1(ano));
            // The three loops stop at the last option that has a condition: 2, 7 and 15. The
            // numbers above them select or fill and would add nothing to run.
            for (int o = 0; o <= 2; ++o)
                filtros.insert(r->FiltroEmendasCovid(QStringLiteral("A"), static_cast<unsigned char>(o)));
            for (int o = 0; o <= 7; ++o)
                filtros.insert(r->FiltroRecursosVinculados(QStringLiteral("A"), static_cast<unsigned char>(o)));
            for (int o = 0; o <= 15; ++o) {
                filtros.insert(r->FiltroRecursosVinculadosDetalhado(QStringLiteral("A"), QString(),
                                                                    static_cast<unsigned char>(o)));
                filtros.insert(r->FiltroRecursosVinculadosDetalhado(QStringLiteral("A"), QStringLiteral("B"),
                                                                    static_cast<unsigned char>(o)));
            }
            // Option 10 is also asked for with the second alias alone, because its text can be
            // built from B without A.
            filtros.insert(r->FiltroRecursosVinculadosDetalhado(QString(), QStringLiteral("B"), 10));
        }
    // Combinations without a condition returned an empty text, which would leave WHERE with
    // nothing after it. The count that follows guards against a run that passes because hardly any
    // texts were collected.
    filtros.remove(QString());
    EXPECT_GT(filtros.size(), 100);
    for (const QString &f : filtros) {
        // Both aliases are present in each query, so one statement fits conditions on A alone, on
        // B alone or on both. One row crossed with one row keeps the query small.
        const QString sql = QStringLiteral("SELECT COUNT(*) FROM ") + linhas + QStringLiteral(" A CROSS JOIN ") + linhas
                            + QStringLiteral(" B WHERE ") + f;
        // The error is caught for each text, so one bad condition is reported together with its
        // SQL and the remaining ones still run.
        try {
            nuve().query(sql);
        } catch (const std::exception &e) {
            ADD_FAILURE() << e.what() << "\n" << f.toStdString();
        }
    }
    const QString saude =
        regras(QStringLiteral("SC"), QStringLiteral("2022"))->FiltroRecursosVinculados(QStringLiteral("A"), 5);
    // The row has source 1.500.0000 and complement 0000. The first LIKE matches, but 0000 is not
    // 1002, so the count is 0. If the AND bound to the last of the three sources alone, the row
    // would pass through 1.500 and the count would be 1.
    EXPECT_EQ(
        nuve().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + linhas + QStringLiteral(" A WHERE ") + saude).toInt(),
        0);
}

// ---- funding-source complement lists

class Hospede : public IHospedeComplemento {
public:
    // The type given here is what the rules object asks for to decide how to deliver a list. The
    // column names matter to the grid type alone, so the other hosts leave them empty.
    explicit Hospede(Tipo t, QStringList campos = {}) : m_tipo(t), m_campos(std::move(campos)) {}
    Tipo tipo() const override { return m_tipo; }
    void DefinirItens(const QStringList &l, const QStringList &v) override
    {
        legendas = l;
        valores = v;
        ++chamadas;
    }
    QStringList CamposDasColunas() const override { return m_campos; }
    // A grid column takes captions and no separate codes, so this call leaves valores as it was.
    void DefinirPickList(int coluna, const QStringList &l) override
    {
        colunaPick = coluna;
        legendas = l;
        ++chamadas;
    }
    // A text list takes codes without captions. They go into the same field that the combo call
    // uses, so a test reads the codes back in one way for both kinds of host.
    void DefinirTextos(const QStringList &t) override
    {
        valores = t;
        ++chamadas;
    }
    QStringList legendas, valores;
    // The column stays at -1 until a pick list arrives. The counter goes up in each of the three
    // setters, so 0 proves that the host was not touched at all, which an empty list alone could
    // not show.
    int colunaPick = -1, chamadas = 0;

private:
    Tipo m_tipo;
    QStringList m_campos;
};

using T = IHospedeComplemento::Tipo;

// Skipping empty parts makes "" an empty list. Without it the split would give one empty code, and
// the case that expects no codes would fail.
QStringList codigos(const char *lista)
{
    QStringList out;
    for (const QString &c : QString::fromLatin1(lista).split(QLatin1Char(' '), Qt::SkipEmptyParts))
        out << c;
    return out;
}

TEST_F(Filtros, ComplementCodesOfASource)
{
    struct Caso {
        const char *uf, *ano, *fonte, *tipo, *funcao, *natureza;
        int tipoEmpresa;
        const char *esperado;
        // In these cases the result is true when the list holds a code other than 0. The list "0"
        // and the empty list both give false.
        bool resultado;
    };
    const char *g1 = "1111 1121 1122 1123 1124 1125 1131 1132 1141 1151";
    const char *g2 = "2111 2121 2122 2123 2124 2125 2131 2132 2141 2151";
    // Neighbouring rows mostly change one input, so a failure points at the rule. Function 12 adds
    // 1001, function 10 adds 1002 and 04 adds neither. Source 1.999 grows with the year: four
    // codes beside 0 in 2022, eight in 2023 and ten in 2025. The order of the codes is part of the
    // result; source 1.410 in 2021 puts 0 last.
    const std::vector<Caso> casos = {
        {"SC", "2023", "1.500.0000", "D", "12", "", 1, "0 1001", true},
        {"SC", "2023", "1.500.0000", "D", "10", "", 1, "0 1002", true},
        {"SC", "2023", "1.500.0000", "D", "04", "", 1, "0", false},
        {"SC", "2023", "1.999.0000", "D", "04", "", 1, "0 3110 3111 3120 3121 3210 3211 3220 3221", true},
        {"SC", "2025", "1.999.0000", "D", "04", "", 1, "0 3110 3111 3120 3121 3130 3140 3210 3211 3220 3221", true},
        {"SC", "2022", "1.999.0000", "D", "04", "", 1, "0 3110 3111 3120 3121", true},
        {"SC", "2025", "1.804.0000", "D", "04", "", 1, "0 1111 1121 2111 2121", true},
        {"SC", "2025", "1.801.0000", "D", "04", "", 1, "0 2211 2111 2121", true},
        {"SC", "2021", "1.410.0000", "D", "04", "", 1, "1111 1121 1123 0", true},
        {"SC", "2021", "1.550.0000", "R", "", "1", 1, "3110", true},
        {"SC", "2021", "1.970.0000", "D", "", "", 1, "", false},
        {"SC", "2021", "1.700.0000", "X", "", "", 1, "0 3110 3120", true},
        {"SC", "2023", "1.700.0000", "X", "", "", 1, "0", false},
        {"MS", "2024", "1.660.0000", "R", "", "1922.12.34", 1, "0 3110", true},
        {"SC", "2024", "1.540.0000", "R", "", "1715.00.00", 1, "0 1070", true},
        {"SC", "2023", "1.500.0000", "R", "", "1.1.1.2", 8, "0 1001 1002 2111 2121", true},
        {"SC", "2024", "1.500.0000", "R", "", "2.1.0.0", 1, "0 1010", true},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(testing::Message() << c.uf << ' ' << c.ano << ' ' << c.fonte << ' ' << c.tipo << ' '
                                        << c.natureza);
        // A new host for each row, so codes from the row before cannot make this one pass.
        Hospede h(T::ListaTextos);
        EXPECT_EQ(regras(QString::fromLatin1(c.uf), QString::fromLatin1(c.ano))
                      ->CarregaComplementoFonte(&h, QString::fromLatin1(c.fonte), QString::fromLatin1(c.tipo),
                                                QString::fromLatin1(c.funcao), QString::fromLatin1(c.natureza),
                                                c.tipoEmpresa),
                  c.resultado);
        EXPECT_EQ(h.valores, codigos(c.esperado));
    }

    Hospede rpps(T::Combo);
    EXPECT_TRUE(regras(QStringLiteral("SC"), QStringLiteral("2024"))
                    ->CarregaComplementoFonteRPPS(&rpps, QStringLiteral("1.500.0000"), 8));
    // The pension list begins with 0 1010 1001 1002, which is not in numeric order, and then holds
    // both families of ten codes, 24 in all.
    EXPECT_EQ(rpps.valores, codigos("0 1010 1001 1002") + codigos(g1) + codigos(g2));
    EXPECT_EQ(rpps.legendas.first(), QStringLiteral("0000-Não se Aplica"));
    // A year without a pension list still empties the host, so the old caption has to go although
    // the result is false. A missing source behaves differently and leaves the host alone.
    Hospede antes(T::Combo);
    antes.legendas = {QStringLiteral("x")};
    EXPECT_FALSE(regras(QStringLiteral("SC"), QStringLiteral("2021"))
                     ->CarregaComplementoFonteRPPS(&antes, QStringLiteral("1.500.0000"), 8));
    EXPECT_TRUE(antes.legendas.isEmpty());
}

TEST_F(Filtros, ComplementHostsAndCaptions)
{
    auto r2023 = regras(QStringLiteral("SC"), QStringLiteral("2023"));
    // State amendments carry the revenue caption on revenue rows.
    Hospede receita(T::Combo), despesa(T::Combo);
    r2023->CarregaComplementoFonte(&receita, QStringLiteral("1.999.0000"), QStringLiteral("R"), QString(),
                                   QStringLiteral("1721.00"), 1);
    r2023->CarregaComplementoFonte(&despesa, QStringLiteral("1.999.0000"), QStringLiteral("D"), QString(), QString(),
                                   1);
    // The two captions of code 3211 differ in the spaces around the last hyphen. Code that
    // compares captions as text has to know which of the two kinds of row it is dealing with.
    EXPECT_TRUE(receita.legendas.contains(
        QStringLiteral("3211-Transf.Estados Emenda Parlam. individual - Calamidade Pública")));
    EXPECT_TRUE(
        despesa.legendas.contains(QStringLiteral("3211-Transf.Estados Emenda Parlam. individual-Calamidade Pública")));
    EXPECT_EQ(despesa.valores.first(), QStringLiteral("0"));
    EXPECT_EQ(regras(QStringLiteral("SC"), QStringLiteral("2021"))
                  ->CarregaComplementoFonte(&despesa, QStringLiteral("1.410.0000"), QStringLiteral("D"), QString(),
                                            QString(), 1),
              true);
    EXPECT_EQ(despesa.legendas.first(), QStringLiteral("1111-Plano Previdênciario - Poder Executivo"));

    // The grid takes the first complement column; the detailed one too, but not for the pension list.
    Hospede grade(T::Grade, {QStringLiteral("FICHA"), QStringLiteral("desc_compfr_stn"), QStringLiteral("COMPFR_STN")});
    r2023->CarregaComplementoFonte(&grade, QStringLiteral("1.999.0000"), QStringLiteral("D"), QString(), QString(), 1);
    // The column is matched without regard to case and the first fit wins, here desc_compfr_stn at
    // index 1. The pension list passes over it and takes COMPFR_STN at index 2. Using the same
    // grid again shows that the second call really set a new column.
    EXPECT_EQ(grade.colunaPick, 1);
    r2023->CarregaComplementoFonteRPPS(&grade, QStringLiteral("1.999.0000"), 1);
    EXPECT_EQ(grade.colunaPick, 2);
    Hospede semColuna(T::Grade, {QStringLiteral("FICHA")});
    r2023->CarregaComplementoFonte(&semColuna, QStringLiteral("1.999.0000"), QStringLiteral("D"), QString(), QString(),
                                   1);
    // With no complement column the grid gets no call, so an index of -1 is not handed to it.
    EXPECT_EQ(semColuna.chamadas, 0);
    // The plain combo only for the pension list, the text list only for the other.
    Hospede padrao(T::ComboPadrao), textos(T::ListaTextos);
    r2023->CarregaComplementoFonte(&padrao, QStringLiteral("1.999.0000"), QStringLiteral("D"), QString(), QString(), 1);
    r2023->CarregaComplementoFonteRPPS(&textos, QStringLiteral("1.999.0000"), 1);
    EXPECT_EQ(padrao.chamadas + textos.chamadas, 0);
    r2023->CarregaComplementoFonteRPPS(&padrao, QStringLiteral("1.999.0000"), 1);
    EXPECT_EQ(padrao.chamadas, 1);

    // A missing source leaves the host as it was, before the year is read.
    auto semAno = regras(QStringLiteral("SC"), QStringLiteral("20x5"));
    Hospede intocado(T::Combo);
    // The points and blanks of an unfilled source mask count as no source. The false results also
    // show that the method returns before the year is converted, since converting 20x5 would
    // throw.
    for (const char *f : {"", " . . ", "..."}) {
        EXPECT_FALSE(semAno->CarregaComplementoFonte(&intocado, QString::fromLatin1(f), QStringLiteral("D"), QString(),
                                                     QString(), 1));
        EXPECT_FALSE(semAno->CarregaComplementoFonteRPPS(&intocado, QString::fromLatin1(f), 1));
    }
    EXPECT_EQ(intocado.chamadas, 0);
    EXPECT_THROW(semAno->CarregaComplementoFonte(&intocado, QStringLiteral("1.500.0000"), QStringLiteral("D"),
                                                 QString(), QString(), 1),
                 orb::ConversionError);
    // The year is converted before the host is changed, so a failed call leaves the old list in
    // place.
    EXPECT_EQ(intocado.chamadas, 0);
}

} // namespace
} // namespace orb::pcasp::test
