// The budget: organisation, programmes and plans, the expense and revenue
// records (fichas) with the extra-budget ones, their appropriation and
// forecast, and the decrees that supplement them.

#include "Generator.h"

namespace orb::demo::gen {

// Budget lines: per unit its payroll and a spread of classifications, more
// of them for larger years; each on the source its area spends.
void Generator::buildFichas()
{
    // One candidate classification for a budget line. A non-payroll weight is the chance, in
    // eighths, that a unit gets another line of this kind in each later pass: 5 means five draws
    // out of eight. Payroll carries 0 because it is added in the first pass alone.
    struct Class {
        const char *cat, *grp, *mod, *ele;
        bool payroll;
        int weight;
    };
    const Class classes[] = {
        {"3", "1", "90", "11", true, 0},  {"3", "3", "90", "30", false, 4}, {"3", "3", "90", "39", false, 5},
        {"3", "3", "90", "36", false, 2}, {"3", "3", "90", "14", false, 1}, {"4", "4", "90", "52", false, 1},
        {"4", "4", "90", "51", false, 1},
    };
    // Aims at two lines per monthly commitment, held between 30 and 600: 10 commitments a month
    // still give 30, 100 give 200, and 1000 stop at 600.
    const int wanted = std::clamp(m_commitmentsPerMonth * 2, 30, 600);
    int number = 1;
    // The first pass runs whatever the target is, so that each unit gets its full set of lines;
    // the later ones add random lines until the target is met. The limit of 100 passes ends the
    // loop even if the draws keep failing.
    for (int pass = 0; pass == 0 || (int(m_fichas.size()) < wanted && pass < 100); ++pass) {
        // The target is tested between units, not between lines, so the last unit served may carry
        // the count a few lines past it.
        for (int u = 0; u < int(m_units.size()) && (pass == 0 || int(m_fichas.size()) < wanted); ++u) {
            const Unit &unit = m_units[size_t(u)];
            for (const Class &k : classes) {
                // The payroll test comes first and so uses up no random number, while a capital
                // class draws one even for a unit that the next test turns away. Swapping these
                // tests shifts the random sequence and changes the rows a given seed produces.
                if (pass > 0 && (k.payroll || m_r.below(8) >= k.weight))
                    continue;
                // Category 4 lines belong to entity 1 alone; the other two entities hold category
                // 3 lines only.
                if (unit.entity != 1 && k.cat[0] == '4')
                    continue;
                Ficha f;
                // Numbers run from 1 without gaps, so a budget line's number is its index in
                // m_fichas plus one.
                f.ficha = number++;
                f.entity = unit.entity;
                f.unit = u;
                // Units and areas are parallel lists: the same index gives a unit and the area it
                // works in. Both must keep the same order and length.
                f.area = u;
                f.categoria = s(k.cat);
                f.grupo = s(k.grp);
                f.modalidade = s(k.mod);
                // The fund pays pensions (element 01) where the others pay salaries.
                f.elemento = unit.entity == 3 && k.payroll ? s("01") : s(k.ele);
                f.desdobro = s("00");
                f.payroll = k.payroll;
                const QString funcao = m_areas[size_t(u)].funcao;
                // An index into m_sources, not a source code. Entity 3 spends source 3 whatever
                // its function is; elsewhere function 12 takes source 1, function 10 source 2, and
                // the others source 0. buildRevenue needs a revenue row for each entity and source
                // that results here.
                f.source = unit.entity == 3 ? 3 : funcao == u"12" ? 1 : funcao == u"10" ? 2 : 0;
                m_fichas.push_back(f);
            }
        }
    }
    // The appropriation: the line's expected spending over the year (the
    // mean amount of its kind times its share of the commitments), with a
    // margin some lines lack; those get supplemented by decree.
    int lines = 0;
    for (const Ficha &f : m_fichas)
        lines += f.payroll ? 0 : 1;
    // Commitments expected on one line in the year, at least 1 so that no appropriation falls to
    // nothing. With 100 commitments a month and 100 non-payroll lines it is 1200 / 100 = 12. The
    // inner maximum keeps the division from meeting a zero.
    const std::int64_t perLine =
        std::max<std::int64_t>(1, std::int64_t(m_commitmentsPerMonth) * 12 / std::max(1, lines));
    for (Ficha &f : m_fichas) {
        // Whole reais per commitment, not cents; the conversion comes with the appropriation
        // below.
        const std::int64_t mean = f.categoria == u"4"   ? 77500
                                  : f.elemento == u"14" ? 1050
                                  : f.elemento == u"30" ? 7600
                                                        : 15250;
        // Payroll lines take a fixed yearly amount, independent of the number of commitments asked
        // for.
        const std::int64_t base = f.payroll ? (f.entity == 1 ? 1200000 : 300000) : mean * perLine;
        const std::int64_t reais = base * m_r.range(90, 130) / 100;
        // Goes up to the next hundred reais, then to cents. A 7600 mean times 12 commitments is
        // 91200; at 110 percent that is 100320, so 1003 + 1 = 1004 hundreds, or R$ 100.400,00. An
        // exact hundred also moves up one, which keeps the amount above zero.
        f.dotac = Decimal((reais / 100 + 1) * 100 * 100, 2); // whole hundreds
        // What is left to spend starts at the full appropriation. Supplements and cancellations
        // later move this field and leave dotac as approved.
        f.available = f.dotac;
        // Counts the lines pickFicha may choose from, each with equal weight. The test must match
        // the one pickFicha uses to skip lines, or the draw runs past the last line.
        m_fichaWeight += f.payroll ? 0 : 1;
    }
}

// Must run after buildFichas, because the forecasts are derived from the appropriations. It also
// appends the extra-budget fichas to m_fichas, so they sit behind the budget lines and leave the
// numbering of those untouched.
void Generator::buildRevenue()
{
    // The forecast given here is only a proportion within its entity and source; the amount stored
    // is worked out below. The weight sets how often pickRevenue chooses the row. The position
    // matters too: it becomes the ficha number, which writeRevenueRecords relies on for the
    // deductions.
    struct R {
        int entity;
        const char *codre, *nome, *vpa;
        int source, weight;
        std::int64_t forecast;
    } const rows[] = {
        {1, "1.1.1.2.50.0.1", "IMPOSTO SOBRE A PROPRIEDADE PREDIAL E TERRITORIAL URBANA", "411120100", 0, 3, 4000000},
        {1, "1.1.1.4.51.1.1", "IMPOSTO SOBRE SERVIÇOS DE QUALQUER NATUREZA", "411120100", 0, 4, 6000000},
        {1, "1.7.1.1.51.1.1", "COTA-PARTE DO FUNDO DE PARTICIPAÇÃO DOS MUNICÍPIOS", "452130100", 0, 5, 18000000},
        {1, "1.7.2.1.50.0.1", "COTA-PARTE DO ICMS", "452130100", 0, 4, 12000000},
        {1, "1.7.5.1.50.0.1", "TRANSFERÊNCIAS DO FUNDEB", "452130100", 1, 4, 9000000},
        {1, "1.7.1.3.50.0.1", "TRANSFERÊNCIAS DO SUS - ATENÇÃO BÁSICA", "452130100", 2, 3, 5000000},
        {1, "1.3.2.1.00.1.1", "REMUNERAÇÃO DE DEPÓSITOS BANCÁRIOS", "443110100", 0, 1, 300000},
        {2, "1.3.2.1.00.1.1", "REMUNERAÇÃO DE DEPÓSITOS BANCÁRIOS", "443110100", 0, 1, 20000},
        {3, "1.2.1.5.01.1.1", "CONTRIBUIÇÃO DO SERVIDOR AO RPPS", "421110100", 3, 3, 3000000},
        {3, "1.3.2.1.00.1.1", "REMUNERAÇÃO DE DEPÓSITOS BANCÁRIOS", "443110100", 3, 1, 200000},
    };
    // The court checks the initial budget entity by entity and source by
    // source: the forecast equals the appropriations of the same entity and
    // source, shared among its rows by their given amounts, in whole reais.
    std::map<std::pair<int, int>, std::int64_t> need, shares, left;
    // Rows still to be served for each entity and source, so that the loop below can recognise the
    // last one.
    std::map<std::pair<int, int>, int> rowsLeft;
    for (const Ficha &f : m_fichas)
        if (f.budget())
            need[{f.entity, f.source}] += f.dotac.units();
    for (const R &x : rows) {
        shares[{x.entity, x.source}] += x.forecast;
        ++rowsLeft[{x.entity, x.source}];
    }
    // Without a revenue row for the pair, its appropriations would have no forecast to balance
    // them, so the build stops here. The opposite case is allowed: a revenue row whose source has
    // no appropriation gets a forecast of zero, and budget() passes over it.
    for (const auto &[key, units] : need)
        if (!shares.count(key))
            throw std::logic_error("demo: appropriations of a source without revenue");
    left = need;
    int number = 1;
    for (const R &x : rows) {
        RevFicha f{number++, x.entity, x.source, s(x.codre), s(x.nome), s(x.vpa)};
        f.weight = x.weight;
        const std::pair<int, int> key{x.entity, x.source};
        // Each row but the last of its pair takes its share cut to whole reais, and the last takes
        // the remainder, so the sum is exact. For entity 3 with R$ 1.000.100,00 and shares of
        // 3000000 and 200000, the first gets R$ 937.593,00 (from 937.593,75) and the second R$
        // 62.507,00. The product is taken in 128 bits because cents times a share can outgrow 64.
        const std::int64_t whole =
            --rowsLeft[key] == 0 ? left[key] : std::int64_t(__int128(need[key]) * x.forecast / shares[key]) / 100 * 100;
        left[key] -= whole;
        f.totor = Decimal(whole, 2);
        f.collected = zero();
        // Only budget rows count towards the draw. The withholding rows appended below add nothing
        // to this total, so pickRevenue reaches its choice before it gets to them.
        m_revWeight += x.weight;
        m_rev.push_back(f);
    }
    // Withholdings: one extra-budget record per entity and kind, received on
    // an extra revenue ficha and paid over on an extra expense ficha.
    struct W {
        const char *balco, *nome, *recurso;
        int tipo;
    } const kinds[] = {
        {"218810101", "INSS RETIDO NA FONTE", "R1", 1},
        {"218810102", "IRRF RETIDO NA FONTE", "R2", 2},
        {"218810103", "ISS RETIDO NA FONTE", "R3", 3},
    };
    // One number serves the extra record, its revenue ficha and its expense ficha. It starts far
    // above the budget lines, which stay near 600 at most.
    int extra = 9001;
    for (const Entity &e : m_entities) {
        for (const W &k : kinds) {
            // The three lists point at one another by index. The withholding stores the current
            // sizes of m_rev and m_fichas, which are the positions its two fichas take further
            // down in this same pass. Adding anything to either list in between would break the
            // links.
            const int w = int(m_withholdings.size());
            m_withholdings.push_back({e.code, extra, int(m_rev.size()), int(m_fichas.size()), s(k.balco), k.tipo,
                                      s(k.recurso), s(k.nome), zero()});
            RevFicha rf{extra,     e.code,   e.code == 3 ? 3 : 0, QStringLiteral("2.1.8.8.1.01.%1").arg(k.tipo),
                        s(k.nome), QString()};
            rf.withholding = w;
            rf.totor = rf.collected = zero();
            m_rev.push_back(rf);
            // The area is left unset, since an extra-budget ficha has no programme or action;
            // writeFichas tests for that before it reads one. The ficha borrows the entity's first
            // unit, so an entity needs at least one.
            Ficha f;
            f.ficha = extra;
            f.entity = e.code;
            f.unit = e.units.front();
            f.source = rf.source;
            f.withholding = w;
            f.dotac = f.available = zero();
            m_fichas.push_back(f);
            ++extra;
        }
    }
}

// Every non-payroll budget line has the same chance. The number drawn says how many eligible lines
// to pass over: 0 takes the first, 2 the third. Payroll and extra-budget lines are skipped without
// being counted.
int Generator::pickFicha()
{
    int k = m_r.below(m_fichaWeight);
    for (int i = 0; i < int(m_fichas.size()); ++i) {
        const Ficha &f = m_fichas[size_t(i)];
        if (!f.budget() || f.payroll)
            continue;
        if (k-- == 0)
            return i;
    }
    // Reached only when m_fichaWeight is larger than the number of eligible lines, that is, when
    // the two tests no longer agree.
    throw std::logic_error("demo: no budget line to pick");
}

// Draws a row in proportion to its weight by subtracting weights until the number turns negative.
// With the first weights 3 and 4, a draw of 0 to 2 gives the first row and 3 to 6 the second.
int Generator::pickRevenue()
{
    int k = m_r.below(m_revWeight);
    for (int i = 0; i < int(m_rev.size()); ++i) {
        k -= m_rev[size_t(i)].weight;
        if (k < 0)
            return i;
    }
    return 0;
}

// Reads the finished units, areas and budget lines and takes the rows' dates from the year passed
// in. It also draws random amounts as it goes, so adding, dropping or reordering a draw changes
// what the seed gives to everything generated afterwards.
void Generator::writeOrganisation(Connection &c, int year)
{
    const int db = m_o.client;
    const QDate jan1(year, 1, 1);

    Table poder(c, s("TABPODER"), names({"PK_TABPODER", "DB", "PODER", "NOME"}));
    poder.insert({1, db, s("1"), s("PODER LEGISLATIVO")});
    poder.insert({2, db, s("2"), s("PODER EXECUTIVO")});
    Table orgao(c, s("TABORGAO"), names({"PK_TABORGAO", "DB", "PODER", "ORGAO", "NOME"}));
    orgao.insert({1, db, s("1"), s("01"), s("CÂMARA MUNICIPAL")});
    orgao.insert({2, db, s("2"), s("02"), s("PREFEITURA MUNICIPAL")});
    orgao.insert({3, db, s("2"), s("03"), s("FUNDO MUNICIPAL DE PREVIDÊNCIA")});
    Table unidade(c, s("TABUNIDADE"),
                  names({"PK_TABUNIDADE", "DB", "PODER", "ORGAO", "UNIDADE", "CODLO", "NOME", "CODORB", "CODAUDESP",
                         "DT_INSERIR"}));
    Table programa(c, s("TABPROGRAMA"),
                   names({"PK_TABPROGRAMA", "DB", "PROGRAMA", "NOME", "CLASSIF", "OBJETIVO", "PUBLICO", "DT_INSERIR"}));
    Table acao(c, s("TABPROJATIV"),
               names({"PK_TABPROJATIV", "DB", "PROJATIV", "NOME", "TIPO", "UNIDADE", "DT_INSERIR"}));
    Table ppaPrograma(c, s("PPA_PROGRAMA"), names({"PK_PPA_PROGRAMA", "DB", "CODPROG", "PROGRAMA", "CODLEI"}));
    Table objetivos(c, s("PPATABPROGRAMAS"), names({"PK_PPATABPROGRAMAS", "DB", "PROGRAMA", "NOME", "OBJETIVOS"}));
    Table ppaAcao(
        c, s("PPA_ACOES"),
        names({"PK_PPA_ACOES", "DB", "CODACAO", "CODPROG", "CODLEI", "EMPRESA", "PODER", "ORGAO", "UNIDADE", "PROJATIV",
               "CATEGORIA", "FONINDUSO", "FONGRUPO", "FONCODIGO", "FONTE_STN", "ANO1", "ANO2", "ANO3", "ANO4"}));
    Table ppaExec(c, s("PPA_ACOES_EXEC"),
                  names({"PK_PPA_ACOES_EXEC", "DB", "CODACAO", "META1_INICIAL", "META2_INICIAL", "META3_INICIAL",
                         "META4_INICIAL", "META1_FINAL", "META2_FINAL", "META3_FINAL", "META4_FINAL", "ANO1_FINAL",
                         "ANO2_FINAL", "ANO3_FINAL", "ANO4_FINAL"}));
    // An action's rows: its own, with the plan's amounts and the goals, and
    // one more for every other source and category of its budget lines, so
    // that the action's liquidations are all of its lines'.
    int nextAction = int(m_units.size()) + 1;
    Table medida(c, s("PPA_CADUNIMEDIDA"), names({"PK_PPA_CADUNIMEDIDA", "DB", "CODIGO", "DESCRICAO"}));
    Table metas(c, s("PPA_METAS"),
                names({"PK_PPA_METAS", "DB", "CODMETA", "CODPROG", "CODCADUNIMEDIDA", "DESCRICAO", "INDICER"}));
    Table metasExec(c, s("PPA_METAS_EXEC"), names({"PK_PPA_METAS_EXEC", "DB", "CODMETA", "INDICEF", "DATA_EXEC"}));
    medida.insert({1, db, 1, s("PERCENTUAL")});
    medida.insert({2, db, 2, s("UNIDADE")});
    QHash<QString, bool> programs;
    for (int u = 0; u < int(m_units.size()); ++u) {
        const Unit &x = m_units[size_t(u)];
        const Area &a = m_areas[size_t(u)];
        // Follows the organ codes written above, which differ from the entity codes: entity 1 is
        // organ 2 and entity 2 is organ 1.
        const QString codorb = x.entity == 2 ? s("1") : x.entity == 3 ? s("3") : s("2");
        unidade.insert({u + 1, db, x.poder, x.orgao, x.unidade, x.codlo, x.nome, codorb,
                        QStringLiteral("%1%2").arg(x.orgao, x.unidade), jan1});
        // Several areas may share a programme, so its rows are written the first time it turns up.
        // The programme's key serves as primary key in all these tables, hence a second write
        // would repeat it.
        if (!programs.contains(a.programa)) {
            const int k = a.programKey;
            programs.insert(a.programa, true);
            programa.insert({k, db, a.programa, a.programaNome, s("1"), s("PROMOVER ") + a.programaNome,
                             s("POPULAÇÃO DO MUNICÍPIO"), jan1});
            ppaPrograma.insert({k, db, k, a.programa, 1});
            objetivos.insert({k, db, a.programa, a.programaNome,
                              s("Garantir a execução do programa ") + a.programaNome + s(" com eficiência.")});
            metas.insert({k, db, k, k, 1, s("ÍNDICE DE EXECUÇÃO DO PROGRAMA ") + a.programa, Decimal(9000, 2)});
            metasExec.insert({k, db, k, Decimal(std::int64_t(m_r.range(4000, 9500)), 2), QDate(year, 12, 31)});
        }
        acao.insert({u + 1, db, a.projativ, a.projativNome, a.tipo, s("UNIDADE"), jan1});
        // Collects each pair of source and category once, in the order of the lines, while the
        // appropriations of the unit are added up. Withholding fichas borrow a unit as well, so
        // the budget test is needed to keep them out.
        std::vector<std::pair<int, QString>> parts; // source, category
        Decimal dotacao = zero();
        for (const Ficha &f : m_fichas)
            if (f.unit == u && f.budget()) {
                dotacao = dotacao + f.dotac;
                const std::pair<int, QString> k{f.source, f.categoria};
                if (std::find(parts.begin(), parts.end(), k) == parts.end())
                    parts.push_back(k);
            }
        // The action's own row uses the entity's general source, even where the area's lines spend
        // another. The loop over the parts below then adds the row for the source really used.
        const int fonte = x.entity == 3 ? 3 : 0;
        const Source &src = m_sources[size_t(fonte)];
        const int categoria = a.tipo == u"1" ? 4 : 3;
        // Between R$ 200.000,00 and R$ 2.000.000,00 in whole thousands, the same for the four
        // years. It is drawn apart from the appropriations, which go into the final amounts of
        // PPA_ACOES_EXEC instead.
        const Decimal ano = Decimal(std::int64_t(m_r.range(200, 2000)) * 100000, 2);
        ppaAcao.insert({u + 1, db, u + 1, a.programKey, 1, x.entity, x.poder, x.orgao, x.unidade, a.projativ, categoria,
                        src.iduso, src.grupo, src.codigo, src.stn, ano, ano, ano, ano});
        const Decimal metaA = Decimal(m_r.range(60, 100), 0);
        const Decimal metaB = Decimal(m_r.range(60, 100), 0);
        ppaExec.insert({u + 1, db, u + 1, Decimal(100, 0), Decimal(100, 0), Decimal(100, 0), Decimal(100, 0), metaA,
                        metaB, metaA, metaB, dotacao, dotacao, dotacao, dotacao});
        // An area on source 2 with lines in categories 3 and 4 gets two further rows here, as its
        // own row stands on source 0. These carry zero amounts, so the plan's total does not grow.
        for (std::size_t k = 0; k < parts.size(); ++k) {
            // This pair is already covered by the action's own row; writing it again would give
            // the action two rows for one source and category.
            if (parts[k].first == fonte && parts[k].second.toInt() == categoria)
                continue;
            const Source &o = m_sources[size_t(parts[k].first)];
            ppaAcao.insert({nextAction, db, nextAction, a.programKey, 1, x.entity, x.poder, x.orgao, x.unidade,
                            a.projativ, parts[k].second.toInt(), o.iduso, o.grupo, o.codigo, o.stn, zero(), zero(),
                            zero(), zero()});
            ++nextAction;
        }
    }

    // The plans: the four-year plan that covers the year, the year's
    // guidelines law, the budget law.
    const int planStart = year - ((year - 2022) % 4 + 4) % 4;
    Table cad(c, s("PPA_CADASTRO"),
              names({"PK_PPA_CADASTRO", "DB", "CODLEI", "MODULO", "TIPO_LANC", "LEI", "DTLEI", "DTPUBL", "ANOINI",
                     "ANOFIM"}));
    // The plan starts in the latest year that is a multiple of four away from 2022: 2025 gives
    // 2022 to 2025, and 2021 gives 2018 to 2021, as the second remainder keeps the offset positive
    // for earlier years. For 2025 the law is number 1122, dated November 2021.
    cad.insert({1, db, 1, s("PPA"), s("NV"), QStringLiteral("%1").arg(1100 + planStart % 100),
                QDate(planStart - 1, 11, 20), QDate(planStart - 1, 11, 22), planStart, planStart + 3});
    cad.insert({2, db, 2, s("LDO"), s("NV"), QStringLiteral("%1").arg(1200 + year % 100), QDate(year - 1, 7, 10),
                QDate(year - 1, 7, 12), year, year});
    // The layouts up to 2021 send the plan's alteration law of the year.
    if (year <= 2021)
        cad.insert({3, db, 3, s("ALT"), s("AL"), QStringLiteral("%1").arg(1400 + year % 100), QDate(year - 1, 12, 1),
                    QDate(year - 1, 12, 3), year, planStart + 3});
    // Repeats the law numbers of PPA_CADASTRO, built by the same expressions. A change to the
    // numbering has to be made in both places.
    Table autorcam(c, s("AUTORCAM"), names({"PK_AUTORCAM", "DB", "LEI", "TIPOLEI"}));
    autorcam.insert({1, db, QStringLiteral("%1").arg(1100 + planStart % 100), s("PPA")});
    autorcam.insert({2, db, QStringLiteral("%1").arg(1200 + year % 100), s("LDO")});
    Table paramorc(c, s("PARAMORC"), names({"PK_PARAMORC", "DB", "LEI", "DTLEI", "DTPUBLICACAO", "PERCE"}));
    // The budget law's number, 1325 for 2025, and its date of 15 December are written again by
    // supplement() on each decree, so the two must stay equal.
    paramorc.insert({1, db, QStringLiteral("%1").arg(1300 + year % 100), QDate(year - 1, 12, 15),
                     QDate(year - 1, 12, 16), Decimal(200000, 4)});
    Table ldo(c, s("LDO_META"), names({"PK_LDO_META", "DB", "COD", "VCRRA", "ANO"}));
    // One counter runs through both lists of codes, so the additional rows for years up to 2023
    // continue the keys instead of starting over.
    int lpk = 1;
    for (int cod : {1, 3, 5, 6, 7, 8})
        ldo.insert({lpk++, db, cod, Decimal(std::int64_t(m_r.range(100, 5000)) * 100000, 2), year});
    // Up to 2023 the annex numbers the results and debts otherwise.
    if (year <= 2023)
        for (int cod : {9, 16, 19, 20, 21})
            ldo.insert({lpk++, db, cod, Decimal(std::int64_t(m_r.range(100, 5000)) * 100000, 2), year});
    Table rreo(c, s("ANEXO_RREO_06"), names({"PK_ANEXO_RREO_06", "DB", "BIMESTRE", "CODIGO", "DESCRICAO", "VALOR"}));
    rreo.insert({1, db, 1, 57, s("META DE RESULTADO PRIMÁRIO"), Decimal(-150000000, 2)});
    rreo.insert({2, db, 1, 61, s("META DE RESULTADO NOMINAL"), Decimal(250000000, 2)});
}

// Needs the withholdings and revenue rows from buildRevenue, and the suppliers as well, because
// each entity is itself a supplier whose codif goes on its extra records.
void Generator::writeRevenueRecords(Connection &c)
{
    const int db = m_o.client;
    Table extra(c, s("EXTRA"),
                names({"PK_EXTRA", "DB", "EMPRESA", "EXTRA", "DESCRICAO", "BALCO", "BALCO_ORB", "TIPO_ORB", "CODIF",
                       "RPROC", "FONINDUSO", "FONGRUPO", "FONCODIGO", "FONRO", "FONTE_STN", "VINGRUPO", "VINCODIGO"}));
    int xpk = 1;
    for (const Withholding &w : m_withholdings) {
        // The source is taken from the linked revenue ficha, which keeps the extra record and that
        // ficha on the same funding source.
        const Source &x = m_sources[size_t(m_rev[size_t(w.revFicha)].source)];
        extra.insert({xpk++, db, w.entity, w.extra, w.nome, s("218810"), w.balcoOrb, w.tipoOrb,
                      m_suppliers[size_t(m_entities[size_t(w.entity - 1)].supplier)].codif, s("N"), x.iduso, x.grupo,
                      x.codigo, x.fonro, x.stn, x.vingrupo, x.vincodigo});
    }

    // Withholdings of the year before still to be paid over: one balance per
    // entity and kind, on a liquidation of a commitment of that year.
    Table saldos(c, s("DESPES_RETENCAO_SALDO"),
                 names({"PK_DESPES_RETENCAO_SALDO", "DB", "EMPRESA", "CODLO", "NEMPG", "ANO_EMPENHO", "NUMLIQ",
                        "FICHA_EXTRA", "SALDO"}));
    int spk = 1;
    for (const Withholding &w : m_withholdings) {
        const Entity &e = m_entities[size_t(w.entity - 1)];
        // Rests on the entity code being its position in m_entities plus one. The balance is
        // 123,45 times the kind: 123,45, 246,90 and 370,35, the same for each entity. The
        // commitment numbers start at 901.
        saldos.insert({spk, db, w.entity, m_units[size_t(e.units.front())].codlo, QString::number(900 + spk),
                       m_o.year - 1, QString::number(spk), w.extra, Decimal(std::int64_t(12345) * w.tipoOrb, 2)});
        ++spk;
    }

    Table recdis(c, s("RECDIS"),
                 names({"PK_RECDIS", "DB",    "FICHA",     "EMPRESA",  "EXTRA",          "CODRE",      "COD_ORB",
                        "EXP_ORB",   "BALCO", "BALCO_ORB", "TOTOR",    "CONTR_VARIACAO", "FONINDUSO",  "FONGRUPO",
                        "FONCODIGO", "FONRO", "FONTE_STN", "VINGRUPO", "VINCODIGO",      "FICHA_EXTRA"}));
    Table recorc(c, s("RECORC"),
                 names({"PK_RECORC", "DB", "FICHA", "CODRE", "CONTR_VARIACAO", "FONINDUSO", "FONGRUPO", "FONCODIGO",
                        "FONRO", "FONTE_STN", "VINGRUPO", "VINCODIGO"}));
    int rpk = 1;
    for (const RevFicha &r : m_rev) {
        const Source &x = m_sources[size_t(r.source)];
        // Decides the shape of the row: an extra-budget one takes its account and extra number
        // from the withholding, a budget one takes the variation account given in buildRevenue and
        // leaves the extra number null.
        const bool isExtra = r.withholding >= 0;
        recdis.insert({rpk,
                       db,
                       r.ficha,
                       r.entity,
                       isExtra ? s("S") : s("N"),
                       r.codre,
                       r.digits().left(8),
                       s("S"),
                       isExtra ? Value(s("218810")) : Value(s("621200")),
                       isExtra ? Value(m_withholdings[size_t(r.withholding)].balcoOrb) : Value(r.vpa),
                       r.totor,
                       s("0"),
                       x.iduso,
                       x.grupo,
                       x.codigo,
                       x.fonro,
                       x.stn,
                       x.vingrupo,
                       x.vincodigo,
                       isExtra ? Value(m_withholdings[size_t(r.withholding)].extra) : Value()});
        // Only budget revenue goes into RECORC, under the same key as its RECDIS row. Since the
        // extra rows come last in m_rev, RECORC's keys have no gaps.
        if (!isExtra)
            recorc.insert({rpk, db, r.ficha, r.codre, s("0"), x.iduso, x.grupo, x.codigo, x.fonro, x.stn, x.vingrupo,
                           x.vincodigo});
        ++rpk;
    }
    // The FUNDEB deductions of the shared taxes.
    Table deducoes(c, s("RECORC_DEDUCOES"),
                   names({"PK_RECORC_DEDUCOES", "DB", "FICHA", "CODRE", "CODRE_REF", "COD_ORB"}));
    // Fichas 3 and 4 are the third and fourth rows of the table in buildRevenue, the FPM and ICMS
    // shares, and the codes are theirs with a leading 9 in place of the 1. Inserting a revenue row
    // before them would attach the deductions to other revenue.
    deducoes.insert({1, db, 3, s("9.7.1.1.51.1.1"), s("9510000000"), s("97111511")});
    deducoes.insert({2, db, 4, s("9.7.2.1.50.0.1"), s("9510000000"), s("97215001")});
}

// Writes every ficha to DESDIS and the budget ones also to DESORC. It serves the previous year's
// database too, with the same lines and amounts but that year's dates.
void Generator::writeFichas(Connection &c, int year)
{
    const int db = m_o.client;
    const bool previous = year != m_y;
    Table desdis(c, s("DESDIS"), names({"PK_DESDIS", "DB",        "FICHA",    "EMPRESA",     "EXTRA",     "PODER",
                                        "ORGAO",     "UNIDADE",   "CODLO",    "FUNCAO",      "SUBFUNCAO", "PROGRAMA",
                                        "PROJATIV",  "CFPRO",     "CATEC",    "CATEGORIA",   "BALCO",     "DOTAC",
                                        "CREDITO",   "FONINDUSO", "FONGRUPO", "FONCODIGO",   "FONRO",     "FONTE_STN",
                                        "VINGRUPO",  "VINCODIGO", "RPROC",    "FICHA_EXTRA", "DT_INSERIR"}));
    Table desorc(c, s("DESORC"),
                 names({"PK_DESORC", "DB", "FK_TABPROGRAMA", "FICHA", "EMPRESA", "CODLO", "FUNCAO", "SUBFUNCAO",
                        "PROGRAMA", "PROJATIV", "CATEC", "FONINDUSO", "FONGRUPO", "FONCODIGO", "FONRO", "FONTE_STN",
                        "VINGRUPO", "VINCODIGO", "DOTAC"}));
    for (int i = 0; i < int(m_fichas.size()); ++i) {
        const Ficha &f = m_fichas[size_t(i)];
        // Carried-over lines exist only in the year that receives the commitments, so the year
        // before leaves them out. Keys come from the index and not from a counter, hence skipping
        // a line does not shift the keys of those after it.
        if (previous && f.carried)
            continue;
        const Unit &u = m_units[size_t(f.unit)];
        const Source &x = m_sources[size_t(f.source)];
        // Null for a ficha without an area; its function, programme and action columns are then
        // written as null.
        const Area *a = f.area >= 0 ? &m_areas[size_t(f.area)] : nullptr;
        const QString cfpro = a ? a->funcao + u'.' + a->subfuncao + u'.' + a->programa + u'.' + a->projativ : QString();
        // Carried-over lines go by whether they were processed, withholdings to the extra-budget
        // account, and the remaining lines to the initial appropriation account that budget()
        // posts to.
        const QString balco = f.carried            ? (f.processed ? s("321102") : s("321101"))
                              : f.withholding >= 0 ? s("218810")
                                                   : s("522110");
        desdis.insert({i + 1,
                       db,
                       f.ficha,
                       f.entity,
                       f.budget() ? s("N") : s("S"),
                       u.poder,
                       u.orgao,
                       u.unidade,
                       u.codlo,
                       a ? Value(a->funcao) : Value(),
                       a ? Value(a->subfuncao) : Value(),
                       a ? Value(a->programa) : Value(),
                       a ? Value(a->projativ) : Value(),
                       orNull(cfpro),
                       orNull(f.catec()),
                       orNull(f.categoria),
                       balco,
                       f.dotac,
                       s("OR"),
                       x.iduso,
                       x.grupo,
                       x.codigo,
                       x.fonro,
                       x.stn,
                       x.vingrupo,
                       x.vincodigo,
                       f.carried ? Value(f.processed ? s("S") : s("N")) : Value(),
                       f.withholding >= 0 ? Value(m_withholdings[size_t(f.withholding)].extra) : Value(),
                       QDate(year, 1, 1)});
        // The area is read without a test here: a line that counts as budget must have one, as
        // those from buildFichas do. The key is the one of its DESDIS row.
        if (f.budget())
            desorc.insert({i + 1, db, a->programKey, f.ficha, f.entity, u.codlo, a->funcao, a->subfuncao, a->programa,
                           a->projativ, f.catec(), x.iduso, x.grupo, x.codigo, x.fonro, x.stn, x.vingrupo, x.vincodigo,
                           f.dotac});
    }

    // The special funds, the legal grounds a supplement may invoke to stay
    // out of the budget law's limit, and the June revision of the first
    // revenue forecasts; a later client one of each more per client number.
    const int more = m_o.client - 1;
    Table fundo(c, s("CADFUNDO"), names({"PK_CADFUNDO", "DB", "FUNDO", "NOMEABREVIADO"}));
    const char *const funds[][2] = {{"FMS", "FUNDO MUN. DE SAÚDE"},
                                    {"FUNDEB", "FUNDEB"},
                                    {"FMAS", "FUNDO MUN. ASSIST. SOCIAL"},
                                    {"FMDCA", "FUNDO MUN. CRIANÇA"},
                                    {"FMMA", "FUNDO MUN. MEIO AMBIENTE"}};
    // The first client gets three funds, the second four, and from the third on all five, as the
    // list ends there.
    for (int k = 0; k < std::min(3 + more, int(std::size(funds))); ++k)
        fundo.insert({k + 1, db, s(funds[k][0]), s(funds[k][1])});
    Table excecao(c, s("DESALD_EXCECAO_JUST"), names({"PK_DESALD_EXCECAO_JUST", "DB", "ARTIGO"}));
    for (int k = 1; k <= 2 + more; ++k)
        excecao.insert({k, db, QStringLiteral("ART. %1º DA LEI ORÇAMENTÁRIA ANUAL DE %2").arg(3 + k).arg(year)});
    Table recalp(c, s("RECALP"), names({"PK_RECALP", "DB", "FICHA", "DTLAN", "VALOR"}));
    int npk = 0;
    // Takes the first budget rows with a forecast above zero, two for the first client and one
    // more for each client number after it.
    for (const RevFicha &r : m_rev)
        if (r.withholding < 0 && !r.totor.isZero() && npk < 2 + more)
            recalp.insert({++npk, db, r.ficha, QDate(year, 6, 30), percentOf(r.totor, 500)});
}

// The approved budget: revenue forecast and appropriations.
void Generator::budget()
{
    // Everything is posted on 1 January, one entry per ficha. It uses totor and dotac, the
    // approved amounts, so supplements made during the year do not alter it.
    const QDate d(m_y, 1, 1);
    for (const RevFicha &r : m_rev) {
        // Withholdings are outside the budget, and a source without appropriations leaves a
        // forecast of zero, which would make an entry without value.
        if (r.withholding >= 0 || r.totor.isZero())
            continue;
        Ctx x;
        x.rev = &r;
        std::vector<Line> lines;
        pair(lines, "521110000", "621100000", r.totor, x, x);
        entry(d, r.entity, IeOrcamento, "2.O.001", QStringLiteral("REC:%1").arg(r.ficha),
              s("PREVISÃO INICIAL DA RECEITA - ") + r.nome, lines);
    }
    for (const Ficha &f : m_fichas) {
        if (!f.budget())
            continue;
        Ctx x;
        x.ficha = &f;
        std::vector<Line> lines;
        pair(lines, "522110000", "622110000", f.dotac, x, x);
        entry(d, f.entity, IeOrcamento, "2.O.002", QStringLiteral("DOT:%1").arg(f.ficha),
              QStringLiteral("DOTAÇÃO INICIAL DA FICHA %1 - %2").arg(f.ficha).arg(f.catec()), lines);
    }
}

// A decree supplements the line: from a line of the same entity with room
// to spare (cancellation) or from the excess of collection.
void Generator::supplement(const QDate &d, int fi, const Decimal &needed)
{
    const std::int64_t step = 10000 * 100; // R$ 10.000,00
    // Rounds up to a whole step, and beyond it when the figure is already exact: R$ 12.000,00
    // becomes 20.000,00 and R$ 10.000,00 also 20.000,00. A zero would still give one step, so a
    // decree has a positive amount.
    const Decimal amount((percentOf(needed, 12000).units() / step + 1) * step, 2);
    // Supplements that follow one another on the same day share a decree. Only the last day is
    // remembered, so calls have to come in date order; going back to an earlier day would open a
    // second decree for it.
    if (m_decreeDay != d) {
        m_decreeDay = d;
        ++m_decretoNo;
        m_decreto->insert({m_decretoNo, m_o.client, m_decretoNo, m_decretoNo,
                           QStringLiteral("%1").arg(1300 + m_y % 100), d,
                           QDateTime(QDate(m_y - 1, 12, 15), QTime(0, 0)), d, s("DIÁRIO OFICIAL DO MUNICÍPIO"),
                           QString::number(1000 + m_decretoNo)});
    }
    // Stays at -1 when the draw goes against a cancellation or no line qualifies. The supplement
    // then counts as excess of collection, type 2, and nothing is taken from another line.
    int donor = -1;
    if (m_r.chance(50))
        for (int i = 0; i < int(m_fichas.size()); ++i) {
            const Ficha &g = m_fichas[size_t(i)];
            // The donor must hold more than twice the amount, so that more than the amount itself
            // is left after giving. Payroll lines are not touched, and the first line that fits is
            // taken.
            if (i != fi && g.budget() && !g.payroll && g.entity == m_fichas[size_t(fi)].entity
                && g.available > amount + amount) {
                donor = i;
                break;
            }
        }
    Ficha &f = m_fichas[size_t(fi)];
    // Only the spendable balance rises; dotac keeps the approved figure for the registers and the
    // opening entries.
    f.available = f.available + amount;
    m_desald->insert(
        {++m_pkDesald, m_o.client, f.ficha, fi + 1, m_decretoNo, m_decretoNo, d, amount, donor >= 0 ? 1 : 2, s("N")});
    Ctx x;
    x.ficha = &f;
    x.numeroAto = QStringLiteral("%1/%2").arg(m_decretoNo).arg(m_y);
    x.tipoAlt = donor >= 0 ? s("1") : s("2");
    x.atoData = d;
    std::vector<Line> lines;
    pair(lines, "522120100", "622110000", amount, x, x);
    if (donor >= 0) {
        Ficha &g = m_fichas[size_t(donor)];
        // The cancellation mirrors the supplement: the same amount leaves the donor's balance and
        // is recorded negative under the same decree, so both rows add up to zero and the entity's
        // total stays as it was.
        g.available = g.available - amount;
        m_desald->insert(
            {++m_pkDesald, m_o.client, g.ficha, donor + 1, m_decretoNo, m_decretoNo, d, -amount, 1, s("N")});
        // Copies the decree's number, type and date and changes just the ficha, so that both sides
        // of the entry name the same act.
        Ctx y = x;
        y.ficha = &g;
        // Account 622110000 stands first here and second in the supplement's pair, so the donor's
        // credit moves the opposite way.
        pair(lines, "622110000", "522190400", amount, y, y);
    }
    // Supplement and cancellation go into one entry. Its key holds the decree alone, so entries of
    // the same day share it and are told apart by the ficha in the text.
    entry(d, f.entity, IeCredito, "2.C.001", QStringLiteral("DEC:%1").arg(m_decretoNo),
          QStringLiteral("CRÉDITO SUPLEMENTAR - DECRETO Nº %1/%2 - FICHA %3").arg(m_decretoNo).arg(m_y).arg(f.ficha),
          lines);
}

} // namespace orb::demo::gen
