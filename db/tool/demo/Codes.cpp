// Standard code tables: funding sources and their parts, banks.

#include "Generator.h"

#include <QSet>
#include <algorithm>

namespace orb::demo::gen {

namespace {

struct SourceRow {
    const char *grupo, *codigo, *vingrupo, *vincodigo, *nome;
    bool free; // not bound to a purpose
};

// The areas draw on them by position: free taxes, education, health,
// pensions, other free resources. Each carries an application group the
// court pairs with it.
const SourceRow kSources[] = {
    {"500", "001", "200", "0000", "RECURSOS NÃO VINCULADOS DE IMPOSTOS", true},
    {"540", "002", "220", "0001", "TRANSFERÊNCIAS DO FUNDEB - IMPOSTOS", false},
    {"600", "003", "999", "0001", "TRANSFERÊNCIAS FUNDO A FUNDO DO SUS", false},
    {"800", "004", "150", "0001", "RECURSOS VINCULADOS AO RPPS", false},
    {"501", "005", "120", "0000", "OUTROS RECURSOS NÃO VINCULADOS", true},
};

// The court's groups up to 2021, in the same positions.
const SourceRow kSourcesBefore2022[] = {
    {"001", "001", "100", "0000", "RECURSOS ORDINÁRIOS", true},
    {"116", "002", "230", "0001", "TRANSFERÊNCIAS DO FUNDEB - EXCETO COMPLEMENTAÇÃO DA UNIÃO", false},
    {"214", "003", "115", "0001", "TRANSFERÊNCIAS FUNDO A FUNDO DO SUS", false},
    {"410", "004", "550", "0001", "RECURSOS VINCULADOS AO RPPS - PLANO PREVIDENCIÁRIO", false},
    {"090", "005", "120", "0000", "OUTROS RECURSOS NÃO VINCULADOS", true},
};

// 2020 opens with the availability carried from 2019 partly under groups
// of 2019 that 2020 no longer takes (the January export relabels them):
// the share of each opening, by the position of its source.
struct CarriedRow {
    int source;
    const char *grupo;
    int percent;
};
const CarriedRow kCarriedInto2020[] = {
    {1, "110", 10}, {1, "112", 40}, {1, "113", 30}, {1, "114", 20}, {0, "970", 10},
};

// The unique key of the table over the column that leaves the client
// column out (an earlier version's definitions), or an empty name.
QString keyWithoutClient(Connection &c, const QString &table, const QString &column)
{
    const auto rows =
        c.query(QStringLiteral("SELECT TRIM(I.RDB$INDEX_NAME) FROM RDB$INDICES I WHERE I.RDB$RELATION_NAME = :T AND "
                               "I.RDB$UNIQUE_FLAG = 1 AND EXISTS (SELECT 1 FROM RDB$INDEX_SEGMENTS S WHERE "
                               "S.RDB$INDEX_NAME = I.RDB$INDEX_NAME AND S.RDB$FIELD_NAME = :C) AND NOT EXISTS (SELECT "
                               "1 FROM RDB$INDEX_SEGMENTS S WHERE S.RDB$INDEX_NAME = I.RDB$INDEX_NAME AND "
                               "S.RDB$FIELD_NAME = 'DB') ORDER BY 1"),
                {{QStringLiteral("T"), table}, {QStringLiteral("C"), column}})
            .rows;
    return rows.empty() ? QString() : rows[0][0].toString();
}

Source sourceOf(const SourceRow &r, const char *grupo)
{
    const QString g = s(grupo);
    return {s("1"),         g,         s(r.codigo), s("0000"), s("1.") + g + s(".0000"), s(r.vingrupo),
            s(r.vincodigo), s(r.nome), r.free};
}

} // namespace

void Generator::buildSources()
{
    const auto &rows = m_y <= 2021 ? kSourcesBefore2022 : kSources;
    for (const SourceRow &r : rows)
        m_sources.push_back(sourceOf(r, r.grupo));
    if (m_y == 2020)
        for (const CarriedRow &c : kCarriedInto2020)
            m_carried.push_back({c.source, c.percent, sourceOf(rows[c.source], c.grupo)});
}

void Generator::writeCodeTables(Connection &c)
{
    const int db = m_o.client;
    Table fi(c, s("FONINDUSO"), names({"PK_FONINDUSO", "DB", "FONINDUSO", "DESCRICAO"}));
    fi.insert({1, db, s("1"), s("RECURSOS DO EXERCÍCIO CORRENTE")});
    fi.insert({2, db, s("2"), s("RECURSOS DE EXERCÍCIOS ANTERIORES")});
    Table fg(c, s("FONGRUPO"), names({"PK_FONGRUPO", "DB", "FONGRUPO", "FONTIPO", "FONGRUPODESC", "FONGRUPOORB"}));
    Table fc(c, s("FONCODIGO"), names({"PK_FONCODIGO", "DB", "FONCODIGO", "TIPO", "FONCODIGODESC", "VINCULADO"}));
    Table fs(c, s("FONTE_STN"), names({"PK_FONTE_STN", "DB", "FONTE_STN", "NOME", "VALIDO"}));
    Table vg(c, s("VINGRUPO"), names({"PK_VINGRUPO", "DB", "VINGRUPO", "VINGRUPONOME"}));
    Table vc(c, s("VINCODIGO"),
             names({"PK_VINCODIGO", "DB", "VINGRUPO", "VINCODIGO", "VINCODIGONOME", "PADRAO", "VINCODIGO_ORB"}));
    int pk = 1;
    for (const Source &x : m_sources) {
        fg.insert({pk, db, x.grupo, s("1"), x.nome, x.grupo});
        fc.insert({pk, db, x.codigo, x.free ? s("P") : s("S"), x.nome, x.free ? s("N") : s("S")});
        fs.insert({pk, db, x.stn, x.nome, s("S")});
        vg.insert({pk, db, x.vingrupo, x.nome});
        vc.insert({pk, db, x.vingrupo, x.vincodigo, x.nome, s("S"), x.vincodigo});
        ++pk;
    }
    Table fr(c, s("FONRO"), names({"PK_FONRO", "DB", "FONRO", "DESCRICAO"}));
    fr.insert({1, db, std::int64_t(0), s("SEM DETALHAMENTO")});
    Table bancos(c, s("BANCOS"), names({"PK_BANCOS", "DB", "BANCO", "NOME"}));
    bancos.insert({1, db, s("000"), s("CAIXA DA TESOURARIA")});
    bancos.insert({2, db, s("001"), s("BANCO DO BRASIL S.A.")});
    bancos.insert({3, db, s("104"), s("CAIXA ECONÔMICA FEDERAL")});

    // Each client's goals of the 2030 Agenda with two targets each, a later
    // client one goal more per client number; the municipality's bounding
    // box (around its works), a later client's neighbours too; the event
    // codes, COVID-19's group among them.
    struct Goal {
        int objetivo;
        const char *nome;
        int metas[2]; // the targets' keys: N.1 and N.2
    };
    static const Goal goals[] = {
        {1, "Acabar com a pobreza em todas as suas formas, em todos os lugares", {101, 102}},
        {2,
         "Acabar com a fome, alcançar a segurança alimentar e melhoria da nutrição e promover a agricultura "
         "sustentável",
         {108, 109}},
        {3, "Assegurar uma vida saudável e promover o bem-estar para todos, em todas as idades", {116, 117}},
        {4,
         "Assegurar a educação inclusiva e equitativa e de qualidade, e promover oportunidades de aprendizagem ao "
         "longo da vida para todos",
         {129, 130}},
        {5, "Alcançar a igualdade de gênero e empoderar todas as mulheres e meninas", {139, 140}},
        {6, "Assegurar a disponibilidade e gestão sustentável da água e saneamento para todos", {148, 149}},
    };
    const int extra = m_o.client - 1;
    Table objetivo(c, s("OBJETIVO_ODS"), names({"PK_OBJETIVO_ODS", "DB", "OBJETIVOODS", "OBJETIVOODSNOME"}));
    Table meta(c, s("META_ODS"), names({"PK_META_ODS", "DB", "FK_OBJETIVO_ODS", "METAODS", "METAODSNOME"}));
    // Definitions whose key holds a target once in the database: the targets
    // an earlier client wrote are left out, the others keep their keys.
    LeftOutRows heldByOthers{s("META_ODS"), keyWithoutClient(c, s("META_ODS"), s("METAODS")), s("METAODS")};
    QSet<std::int64_t> held;
    if (!heldByOthers.key.isEmpty())
        for (const auto &r : c.query(s("SELECT METAODS FROM META_ODS /* todos os clientes: the key of these "
                                       "definitions holds a target once in the whole database */"))
                                 .rows)
            held.insert(r[0].toInt64());
    int npk = 0;
    for (int g = 0; g < std::min(3 + extra, int(std::size(goals))); ++g) {
        objetivo.insert({g + 1, db, goals[g].objetivo, s(goals[g].nome)});
        for (int m : goals[g].metas) {
            ++npk;
            if (held.contains(m)) {
                ++heldByOthers.rows;
                continue;
            }
            meta.insert({npk, db, g + 1, m,
                         QStringLiteral("META %1.%2").arg(goals[g].objetivo).arg(m - goals[g].metas[0] + 1)});
        }
    }
    // The previous year's database, made by the same definitions, leaves out
    // the same rows.
    const bool told = std::any_of(m_sum.leftOut.begin(), m_sum.leftOut.end(), [&](const LeftOutRows &l) {
        return l.table == heldByOthers.table && l.key == heldByOthers.key;
    });
    if (heldByOthers.rows && !told)
        m_sum.leftOut.push_back(heldByOthers);
    Table municipio(c, s("TABMUNICIPIO"),
                    names({"PK_TABMUNICIPIO", "DB", "CODIGO", "LATITUDE_MINIMA", "LATITUDE_MAXIMA", "LONGITUDE_MINIMA",
                           "LONGITUDE_MAXIMA"}));
    for (int k = 0; k <= extra; ++k)
        municipio.insert({k + 1, db, QString::number(9900104 + 99 * k), Decimal(-12450000 - 200000 * k, 6),
                          Decimal(-12250000 - 200000 * k, 6), Decimal(-45800000, 6), Decimal(-45550000, 6)});
    Table evento(c, s("EVCODIGO"), names({"PK_EVCODIGO", "DB", "EVGRUPO", "EVCODIGO", "FILTROPADRAO"}));
    evento.insert({1, db, s("0001"), s("000001"), Value()});
    evento.insert({2, db, s("0001"), s("000002"), Value()});
    evento.insert({3, db, s("0019"), s("001901"), s("COVID19")});
    for (int k = 1; k <= extra; ++k)
        evento.insert({3 + k, db, s("0001"), QStringLiteral("%1").arg(2 + k, 6, 10, QLatin1Char('0')), Value()});
}

} // namespace orb::demo::gen
