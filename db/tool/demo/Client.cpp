// The client and its entities: the settings row, the entities with their
// budget units, the numbering and the journal log.

#include "Generator.h"

#include "components/TEvCriptografa.h"

namespace orb::demo::gen {

// Builds the three entities, their nine budget units and the units' areas in memory, then writes
// the rows that identify the client in a database: register, entities, numbering, log and
// settings. The building step has to run first, because the writer reads m_entities. By then
// m_agents must be filled as well, since every entity names its manager and accountant by index.
// Entity codes equal position plus one, and a unit and its area share one index, so the order of
// the tables is part of the data.
void Generator::buildEntitiesAndUnits()
{
    // A later client of the same database is another town's books.
    static const char *const towns[] = {"VILA SERENA", "MONTE CLARO", "BOA ESPERA", "RIO FUNDO", "SERRA ALTA"};
    // Client numbers start at 1: client 1 takes the first town, client 5 the last, and client 6
    // wraps round to the first again. The cast keeps the modulo in signed arithmetic.
    const QString town = s(towns[(m_o.client - 1) % int(std::size(towns))]);
    // Codes must stay 1, 2, 3 in this order, because entities are looked up as m_entities[code -
    // 1]. The initialisers run from left to right, so reordering the rows also changes which
    // random CNPJ each entity draws.
    m_entities = {
        {1, s("PREFEITURA MUNICIPAL DE ") + town, 1, makeCnpj(m_r), s("020100")},
        {2, s("CÂMARA MUNICIPAL DE ") + town, 2, makeCnpj(m_r), s("010100")},
        {3, s("FUNDO MUNICIPAL DE PREVIDÊNCIA DE ") + town, 8, makeCnpj(m_r), s("030100")},
    };
    // One row gives both a unit and its area. The row's position becomes the index under which
    // both are found later, so inserting a row in the middle shifts the ones after it.
    struct U {
        int entity;
        const char *orgao, *unidade, *nome;
        const char *funcao, *subfuncao, *programa, *programaNome, *projativ, *projativNome, *tipo;
    } const units[] = {
        {2, "01", "01", "CÂMARA MUNICIPAL", "01", "031", "0001", "PROCESSO LEGISLATIVO", "2001",
         "MANUTENÇÃO DA CÂMARA MUNICIPAL", "2"},
        {1, "02", "01", "GABINETE DO PREFEITO", "04", "122", "0002", "GESTÃO ADMINISTRATIVA", "2002",
         "MANUTENÇÃO DO GABINETE", "2"},
        {1, "02", "02", "SECRETARIA DE ADMINISTRAÇÃO", "04", "122", "0002", "GESTÃO ADMINISTRATIVA", "2003",
         "MANUTENÇÃO DA ADMINISTRAÇÃO", "2"},
        {1, "02", "03", "SECRETARIA DE FINANÇAS", "04", "123", "0002", "GESTÃO ADMINISTRATIVA", "2004",
         "ADMINISTRAÇÃO FINANCEIRA E TRIBUTÁRIA", "2"},
        {1, "02", "04", "SECRETARIA DE EDUCAÇÃO", "12", "361", "0003", "EDUCAÇÃO DE QUALIDADE", "2005",
         "MANUTENÇÃO DO ENSINO FUNDAMENTAL", "2"},
        {1, "02", "05", "FUNDO MUNICIPAL DE SAÚDE", "10", "301", "0004", "SAÚDE PARA TODOS", "2006",
         "ATENÇÃO BÁSICA À SAÚDE", "2"},
        {1, "02", "06", "SECRETARIA DE OBRAS E SERVIÇOS URBANOS", "15", "451", "0005", "CIDADE MELHOR", "1001",
         "PAVIMENTAÇÃO DE VIAS URBANAS", "1"},
        {1, "02", "07", "SECRETARIA DE ASSISTÊNCIA SOCIAL", "08", "244", "0006", "ASSISTÊNCIA SOCIAL", "2007",
         "PROTEÇÃO SOCIAL BÁSICA", "2"},
        {3, "03", "01", "FUNDO MUNICIPAL DE PREVIDÊNCIA", "09", "272", "0007", "PREVIDÊNCIA DO SERVIDOR", "2008",
         "PAGAMENTO DE APOSENTADORIAS E PENSÕES", "2"},
    };
    for (const U &u : units) {
        // The size is read before the unit is appended, so it is the new unit's index. The chamber
        // gets 0, the town hall 1 to 7, and the pension fund 8.
        m_entities[size_t(u.entity - 1)].units.push_back(int(m_units.size()));
        m_units.push_back({u.entity, u.entity == 2 ? s("1") : s("2"), s(u.orgao), s(u.unidade),
                           s(u.orgao) + u'.' + s(u.unidade), s(u.nome)});
        // Appended in step with m_units, which is what keeps the two indexes equal.
        m_areas.push_back({s(u.funcao), s(u.subfuncao), s(u.programa), s(u.programaNome), s(u.projativ),
                           s(u.projativNome), s(u.tipo)});
    }
    // Programs are numbered from 1 in order of first appearance. Program 0002 serves three units
    // and gets key 2 once, so the nine areas end up with seven keys.
    QHash<QString, int> programs;
    for (Area &a : m_areas) {
        if (!programs.contains(a.programa))
            programs.insert(a.programa, int(programs.size()) + 1);
        a.programKey = programs.value(a.programa);
    }
}

void Generator::writeClient(Connection &c, int year)
{
    const int db = m_o.client;
    // The town hall, which is the first entity, lends its name and CNPJ to the client's register
    // row.
    const Entity &pref = m_entities.front();

    Table cadcli(c, s("CADCLI"),
                 names({"DB", "CLNT1", "ENDERE", "CID", "EST", "CGC", "CIDADE_IBGE", "MEXER", "EMPRESA", "PCASP",
                        "CONTROLE_RESERVA", "SEMXML", "CARREGA_XML", "CICLO_PPA", "ORDCRE", "ORCAMENTO", "TRANSP_WEB",
                        "BLOQBANCO", "FORMATO_EMP"}));
    // Values are matched to the column names by position, so a column added above needs its value
    // at the same place here.
    cadcli.insert({db, pref.nome, s("PRAÇA DA MATRIZ, 101"), s("VILA SERENA"), s("QZ"), pref.cnpj, s("9900104"),
                   QString::number(year), 1, s("S"), s("N"), s("N"), s("N"), 2022, s("S"), s("IMPLANTADO"), s("N"),
                   s("N"), s("P")});

    Table emp(c, s("TABEMPRESA"), names({"PK_TABEMPRESA", "DB",          "EMPRESA",    "NOME",
                                         "TIPO",          "CGC",         "CODAUDESP",  "CODLO_ORB",
                                         "ENDERECO",      "BAIRRO",      "CEP",        "FONE",
                                         "INCORPORADO",   "CPF_CONT",    "CPF_GESTOR", "NOME_AUTORID",
                                         "CARGO_AUTORID", "CPF_AUTORID", "NOME_CONT",  "CARGO_CONTADOR"}));
    for (const Entity &e : m_entities) {
        const Agent &m = m_agents[size_t(e.manager)];
        const Agent &a = m_agents[size_t(e.accountant)];
        // The manager fills two roles, CPF_GESTOR and the signing authority, so the same CPF
        // appears twice. The telephone number ends in the entity code, which gives a final group
        // of four digits as long as codes have one digit.
        emp.insert({e.code,
                    db,
                    e.code,
                    e.nome,
                    e.tipo,
                    e.cnpj,
                    1000 + e.code,
                    e.codloOrb,
                    s("PRAÇA DA MATRIZ"),
                    s("CENTRO"),
                    s("99990000"),
                    QStringLiteral("(99) 3333-000%1").arg(e.code),
                    s("N"),
                    a.cpf,
                    m.cpf,
                    m.nome,
                    m.cargo,
                    m.cpf,
                    a.nome,
                    a.cargo});
    }
    // One row for the year before and one for the year given, so a commitment's year finds its row
    // on both sides of the turn.
    Table numliq(c, s("ORBQZ_NUM_LIQUIDACAO"), names({"PK_ORBQZ_NUM_LIQUIDACAO", "DB", "ANO", "QNT"}));
    numliq.insert({1, db, year - 1, 7});
    numliq.insert({2, db, year, 7});
    Table log(c, s("PCASP_LOG"), names({"PK_PCASP_LOG", "DB", "REF", "SEQ", "VRS_EXE", "VRS_EVENTO", "DATAHORA"}));
    // REF runs from 01 to 14, two beyond the calendar months. The date stops at December, so rows
    // 12, 13 and 14 carry the same last day of the year.
    for (int m = 1; m <= 14; ++m)
        log.insert({m, db, QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')), m, s("8.2.1.0"),
                    QStringLiteral("%1.1").arg(year), QDateTime(lastDay(year, std::min(m, 12)), QTime(18, 0))});

    // The client's settings: the module's parameter at its default, a user
    // of the program without the right to publish, the report logo left
    // out, the municipality's monthly figures, and the first month's
    // balance sheet published on the transparency portal.
    Table config(c, s("CONFIG_NUVE"),
                 names({"PK_CONFIG_NUVE", "DB", "MODULO", "PARAMETRO", "DESCRICAO", "VALOR", "TIPO"}));
    config.insert({1, db, s("DAZARU"), s("HABIL_FONRO"), s("Habilita o detalhamento da fonte de recurso"), s("N"),
                   s("BOOLEANO")});
    // One object scrambles both texts, so the user's result is taken before the second text
    // replaces the first.
    orb::TEvCriptografa scrambler;
    scrambler.setText(s("CONTADOR"));
    const QString user = scrambler.CriptoBin();
    scrambler.setText(QString(20, u'N'));
    Table senha(c, s("SENHA"), names({"PK_SENHA", "DB", "CODIGO", "PERMISSAO"}));
    senha.insert({1, db, user, scrambler.CriptoBin()});
    Table logo(c, s("LOGO"), names({"PK_LOGO", "DB", "MOSTRA"}));
    logo.insert({1, db, s("N")});
    Table estatistica(c, s("ORBQZ_ESTATISTICA"),
                      names({"PK_ORBQZ_ESTATISTICA", "DB", "REFERENCIA", "CAMPO_01", "CAMPO_02", "CAMPO_03"}));
    // The figures follow from client and month, so runs repeat them and clients differ. Client 1
    // has 12480 + 3 = 12483 in January and 12516 in December; client 2 starts at 24963.
    for (int m = 1; m <= 12; ++m)
        estatistica.insert({m, db, QStringLiteral("%1.%2").arg(m, 2, 10, QLatin1Char('0')).arg(year),
                            12480 * m_o.client + 3 * m, 41 + m_o.client, 3});
    Table portal(c, s("TAB_TRANSP_WEB"),
                 names({"PK_TAB_TRANSP_WEB", "DB", "CODIGO", "EXERCICIO", "ENTIDADE", "GRUPO", "SUBGRUPO", "CODIGOREL",
                        "RELATORIO", "PERIODO", "PDF"}));
    // One publication per entity, with the entity code as the key. The PDF column holds a few
    // bytes that begin like a PDF but have no page.
    for (const Entity &e : m_entities)
        portal.insert({e.code, db, e.code, QString::number(year), QString::number(e.code), s("PRESTACAO"),
                       s("BALANCETE"), s("BALANCETE"), s("BALANCETE DA DESPESA - ") + e.nome, s("01"),
                       QByteArray("%PDF-1.4\n%demo\n")});
}

} // namespace orb::demo::gen
