// The court's registers: political agents, unit managers and authorizers;
// and the court's parameter files.

#include "Generator.h"

#include "platform/dataset/ClientDataSet.h"

namespace orb::demo::gen {

// Political agents: the mayor and deputy, the chamber's president, one head
// per unit of the prefeitura, the fund's manager, the accountant.
void Generator::buildAgents()
{
    // Appends an agent and returns its position in m_agents, not its code: the first call returns
    // 0 and stores codigo 1. Units and entities keep the position. Each call also draws from m_r,
    // so adding or moving one changes whatever the same seed draws afterwards.
    auto add = [&](const char *tipo, const char *cargo) {
        Agent a{int(m_agents.size()) + 1, makeCpf(m_r),
                pickName(m_r, kFirstNames) + u' ' + pickName(m_r, kSurnames) + u' ' + pickName(m_r, kSurnames), s(tipo),
                s(cargo)};
        m_agents.push_back(a);
        return int(m_agents.size()) - 1;
    };
    // The kinds of the agents' register: 0 accountant, 1 mayor, 2 deputy,
    // 4 chamber's president, 5 municipal secretary, 7 director-president;
    // the court takes no 6 (fund manager): the fund's head is its director.
    const int prefeito = add("1", "PREFEITO MUNICIPAL");
    add("2", "VICE-PREFEITO");
    const int presidente = add("4", "PRESIDENTE DA CÂMARA");
    const int gestorFundo = add("7", "DIRETOR-PRESIDENTE DO FUNDO DE PREVIDÊNCIA");
    const int contador = add("0", "CONTADOR");
    // The entity tests come first, so a unit 01 of entity 2 or 3 still goes to that entity's own
    // head. Each unit left over gets a fresh secretary, coded after the five agents above: the
    // first is 6.
    for (int u = 0; u < int(m_units.size()); ++u) {
        Unit &unit = m_units[size_t(u)];
        if (unit.entity == 2)
            unit.head = presidente;
        else if (unit.entity == 3)
            unit.head = gestorFundo;
        else if (unit.unidade == u"01")
            unit.head = prefeito;
        else
            unit.head = add("5", "SECRETÁRIO MUNICIPAL");
    }
    // The loop above numbers entities from one, while these are positions from zero: its entity 2
    // is m_entities[1]. All three must exist by now, as the access is unchecked.
    m_entities[0].manager = prefeito;
    m_entities[1].manager = presidente;
    m_entities[2].manager = gestorFundo;
    for (Entity &e : m_entities)
        e.accountant = contador;
}

void Generator::writeCourtRegisters(Connection &c, int year)
{
    const int db = m_o.client;
    const QDate jan1(year, 1, 1);

    // Keys and codes are passed as client 1 has them. Table::insert shifts the PK_, FK_, CODIGO
    // and CODIGO_AG columns for later clients, so agent 3 of client 2 is stored as 100000003.
    Table agentes(c, s("ORBQZ_AGENTEPOLITICO"),
                  names({"PK_ORBQZ_AGENTEPOLITICO", "DB", "CODIGO", "CPF", "RG", "ORGAO", "NOME", "MUNICIPIO", "UF",
                         "EMAIL", "TIPO", "DATA"}));
    for (const Agent &a : m_agents)
        agentes.insert({a.codigo, db, a.codigo, a.cpf, QString::number(1000000 + a.codigo * 7919), s("SSP/QZ"), a.nome,
                        s("VILA SERENA"), s("QZ"), QStringLiteral("agente%1@vilaserena.qz.gov.br").arg(a.codigo),
                        a.tipo, QDate(year, 1, 2)});
    Table gestor(c, s("ORBQZ_GESTOR"),
                 names({"PK_ORBQZ_GESTOR", "DB", "CODIGO", "CODIGO_AG", "FK_ORBQZ_AGENTEPOLITICO", "UNIDADE", "DTINI",
                        "DTFIM"}));
    Table ordenador(c, s("ORBQZ_ORDENADOR"),
                    names({"PK_ORBQZ_ORDENADOR", "DB", "CODIGO", "CODIGO_AG", "UNIDADE", "DTINI", "DTFIM"}));
    for (int u = 0; u < int(m_units.size()); ++u) {
        const Unit &x = m_units[size_t(u)];
        // buildAgents must have set head: its initial -1 would turn into a huge index here.
        const int ag = m_agents[size_t(x.head)].codigo;
        // The agent's code fills both CODIGO_AG and the foreign key, because the agents' table
        // uses it as primary key. The null end date leaves DTFIM out of the INSERT.
        gestor.insert({u + 1, db, u + 1, ag, ag, x.codlo, jan1, Value()});
        ordenador.insert({u + 1, db, u + 1, ag, x.codlo, jan1, QDate(year, 12, 31)});
    }
}

// The court's parameter files, under the names the year's export looks for
// (some years take an earlier year's table).
void Generator::writeCourtTables(const QString &folder)
{
    using ds::ClientDataSet;
    using ds::FieldType;
    if (!QDir().mkpath(folder))
        throw std::runtime_error(("cannot create the folder " + folder).toStdString());
    const int y = m_y;
    // 2021 gives 2019, 2024 gives 2022, and 2026 keeps its own year. Only the file name follows
    // this; the rows still come from the current registers.
    const int aplicacao = y <= 2021 ? 2019 : y <= 2025 ? 2022 : y;
    const int subelemento = y <= 2021 ? 2020 : y == 2022 ? 2022 : y <= 2024 ? 2023 : y;
    auto save = [&](ClientDataSet &cds, const QString &name) {
        cds.mergeChangeLog();
        cds.saveToFile(QDir(folder).filePath(name));
    };
    {
        ClientDataSet cds;
        cds.fieldDefs().add(s("CODIGO"), FieldType::FixedChar, 25);
        cds.fieldDefs().add(s("DESCRICAO"), FieldType::FixedChar, 256);
        cds.fieldDefs().add(s("IOC"), FieldType::String, 1);
        cds.fieldDefs().add(s("ANO"), FieldType::String, 4);
        cds.createDataSet();
        for (const Source &x : m_sources)
            cds.appendRecord({x.grupo, x.nome, x.iduso, QString::number(y)});
        save(cds, QStringLiteral("ORBQZ_FONTE_RECURSO_%1.XML").arg(y));
    }
    {
        ClientDataSet cds;
        cds.fieldDefs().add(s("CODIGO"), FieldType::FixedChar, 256);
        cds.fieldDefs().add(s("DESCRICAO"), FieldType::FixedChar, 256);
        cds.createDataSet();
        QHash<QString, bool> seen;
        // Receipts of withholdings are passed over. Records that share their first eight digits
        // give a single row, which takes the name of the first one met.
        for (const RevFicha &r : m_rev) {
            const QString code = r.digits().left(8);
            if (r.withholding < 0 && !seen.contains(code)) {
                seen.insert(code, true);
                cds.appendRecord({code, r.nome});
            }
        }
        for (const char *code : {"97111511", "97215001"})
            cds.appendRecord({s(code), s("DEDUÇÃO PARA O FUNDEB")});
        save(cds, QStringLiteral("ORBQZ_RECEITAORC_%1.XML").arg(y));
    }
    {
        ClientDataSet cds;
        cds.fieldDefs().add(s("CODIGO"), FieldType::FixedChar, 25);
        cds.fieldDefs().add(s("DESCRICAO"), FieldType::FixedChar, 256);
        cds.createDataSet();
        QHash<QString, bool> seen;
        // Several sources may share a vingrupo; the first one met supplies the description.
        for (const Source &x : m_sources)
            if (!seen.contains(x.vingrupo)) {
                seen.insert(x.vingrupo, true);
                cds.appendRecord({x.vingrupo, x.nome});
            }
        save(cds, QStringLiteral("ORBQZ_CODIGO_APLICACAO_%1.XML").arg(aplicacao));
    }
    {
        ClientDataSet cds;
        cds.fieldDefs().add(s("ELEMENTO"), FieldType::String, 256);
        cds.fieldDefs().add(s("SUB"), FieldType::String, 256);
        cds.fieldDefs().add(s("DESCRICAO"), FieldType::String, 256);
        cds.createDataSet();
        // An ordered map, because it is walked to write the rows, which therefore come out sorted
        // by element. The hashes above only tell whether a code was met, so their own order never
        // reaches a file.
        std::map<QString, bool> elements;
        for (const Ficha &f : m_fichas)
            if (!f.elemento.isEmpty())
                elements.emplace(f.elemento, true);
        for (const auto &e : elements) {
            cds.appendRecord({e.first, s("00"), QStringLiteral("ELEMENTO %1 - GERAL").arg(e.first)});
            cds.appendRecord({e.first, s("99"), QStringLiteral("ELEMENTO %1 - OUTROS").arg(e.first)});
        }
        save(cds, QStringLiteral("ORBQZ_SUBELEMDESP_%1.XML").arg(subelemento));
    }
}

} // namespace orb::demo::gen
