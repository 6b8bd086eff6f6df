// Registers the journal does not draw on: the stores with their items,
// sectors, cost centres and requisitions, the fleet, the asset register
// with its movements, the agreements and the tenders. None takes a number
// from the seed's draws, so the year's journal stays the same; a later
// client holds one row more of each per client number (another good,
// vehicle, agreement, tender ...), so its tables differ from the first's in
// number as well as in amounts.

#include "Generator.h"

namespace orb::demo::gen {

namespace {

// Pads n with zeros on the left to at least width digits: code(7, 3) gives 007. A longer number is
// not cut, so code(1234, 3) gives 1234.
QString code(int n, int width) { return QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0')); }

} // namespace

// Keys and most codes come from a row's position, counted from one, and later registers point at
// earlier ones by that position. A new row therefore belongs at the end of its array; one put in
// the middle would shift the codes that others refer to. The agents, suppliers, entities and
// sources must be loaded before the call, as their elements are read without a check for an empty
// list.
void Generator::writeHoldings(Connection &c, int year)
{
    const int db = m_o.client;
    // Zero for client 1, so the loops over extra add nothing; client 3 gets 2.
    const int extra = m_o.client - 1;
    const QDate jan1(year, 1, 1);

    // Stores: fuel and office items; the sectors that receive them.
    struct Item {
        const char *nome, *unidade, *combustivel;
        std::int64_t centavos; // a unit's price
    };
    // The order is fixed by its users: the fleet takes its fuel from positions 0 and 1, and the
    // office's monthly requisition takes the paper at position 2.
    static const Item baseItems[] = {{"GASOLINA COMUM", "LT", "G", 629},
                                     {"ÓLEO DIESEL S10", "LT", "D", 598},
                                     {"PAPEL SULFITE A4", "RESMA", "", 2890}};
    // Handed out in turn and then again from the start: client 5 needs four, so its fourth is a
    // second pen, under the new code 007.001.
    static const Item moreItems[] = {{"CANETA ESFEROGRÁFICA AZUL", "UN", "", 150},
                                     {"TONER PARA IMPRESSORA", "UN", "", 18990},
                                     {"ÁLCOOL ETÍLICO HIDRATADO", "LT", "A", 459}};
    std::vector<Item> items(std::begin(baseItems), std::end(baseItems));
    for (int k = 0; k < extra; ++k)
        items.push_back(moreItems[k % int(std::size(moreItems))]);
    Table cadest(c, s("CADEST"), names({"PK_CADEST", "DB", "CADPRO", "DISC1", "UNID1", "TIPOCOMB"}));
    for (int i = 0; i < int(items.size()); ++i)
        cadest.insert({i + 1, db, code(i + 1, 3) + s(".") + code(1, 3), s(items[size_t(i)].nome),
                       s(items[size_t(i)].unidade), orNull(s(items[size_t(i)].combustivel))});
    // Takes the position counted from zero, so cadpro(1) gives 002.001. It must build the same
    // text as the CADEST rows above, since vehicles and requisition lines name their item by it.
    const auto cadpro = [](int i) { return code(i + 1, 3) + s(".") + code(1, 3); };

    struct Sector {
        const char *nome;
        int entity;
    };
    // Vehicles refer to these by position; the entity given here also becomes that of the cost
    // centre of each vehicle in the sector.
    static const Sector baseSectors[] = {{"SECRETARIA DE OBRAS E SERVIÇOS URBANOS", 1},
                                         {"SECRETARIA DE SAÚDE", 1},
                                         {"SECRETARIA DA CÂMARA MUNICIPAL", 2}};
    std::vector<Sector> sectors(std::begin(baseSectors), std::end(baseSectors));
    for (int k = 0; k < extra; ++k)
        sectors.push_back({"SECRETARIA DE EDUCAÇÃO", 1});
    Table destino(c, s("DESTINO"), names({"PK_DESTINO", "DB", "COD", "DESTI", "RESP", "EMPRESA"}));
    // The agents are shared out in rotation as the persons responsible, so there may be fewer
    // agents than sectors, but not none.
    for (int i = 0; i < int(sectors.size()); ++i)
        destino.insert({i + 1, db, code(i + 1, 3), s(sectors[size_t(i)].nome),
                        m_agents[size_t(i % int(m_agents.size()))].nome, sectors[size_t(i)].entity});

    // The fleet: one vehicle of each tie the court's lists tell apart, and
    // a later client's own cars on top. A ceded vehicle names the entity
    // that holds it, a rented one its lessor.
    struct Vehicle {
        const char *modelo, *vinculo, *tipo;
        int fuel; // the item it takes
        // Position in sectors, counted from zero; the tables get the code one higher, so sector 1
        // is written as 002.
        int sector;
        int litros; // a month's supply
    };
    static const Vehicle baseFleet[] = {{"CAMINHÃO BASCULANTE 2428", "PRÓPRIO", "Caminhão", 1, 0, 300},
                                        {"AMBULÂNCIA FURGÃO", "CEDIDO", "Ambulância", 0, 1, 180},
                                        {"AUTOMÓVEL SEDAN 1.6", "LOCADO", "Automóvel", 0, 2, 90}};
    std::vector<Vehicle> fleet(std::begin(baseFleet), std::end(baseFleet));
    // This runs only when a sector was added too, so there are at least four and 3 % size is 3:
    // the first education sector.
    for (int k = 0; k < extra; ++k)
        fleet.push_back({"MICRO-ÔNIBUS ESCOLAR", "PRÓPRIO", "Micro-ônibus", 1, 3 % int(sectors.size()), 240});
    // Needs more suppliers than entities, as it reads the one just past that count. The agreements
    // below also count their grantors' codes up from this number.
    const int lessor = m_suppliers[m_entities.size()].codif;
    Table veiculo(c, s("VEICULO"),
                  names({"PK_VEICULO",
                         "DB",
                         "CODIF_TERCEIRO",
                         "DESTINO",
                         "CADPRO",
                         "MODELO",
                         "PLACA",
                         "RENAVAM",
                         "ANO",
                         "ANOMOD",
                         "COMBUSTIVEL",
                         "TANQUE",
                         "VINCULO",
                         "BAIXADO",
                         "INATIVO",
                         "DTINI_CESSAO_ORB",
                         "DTFIM_CESSAO_ORB",
                         "VALOR_UNIT_MENSAL_ORB",
                         "MOTORISTA",
                         "IDENTIFIC_ORB",
                         "TIPO_ORB"}));
    // The first cost centres pair off with the vehicles: vehicle i + 1 has centre i + 1, which
    // lets the requisitions use one number for both.
    Table centro(c, s("CENTROCUSTO"),
                 names({"PK_CENTROCUSTO", "DB", "CODCCUSTO", "DESCR", "DESTINO", "EMPRESA", "FK_VEICULO", "PLACA"}));
    QStringList plates;
    for (int i = 0; i < int(fleet.size()); ++i) {
        const Vehicle &v = fleet[size_t(i)];
        // The tie's text decides which optional columns are filled, so it must match the fleet
        // array letter for letter. With any other tie the third party, the cession dates and the
        // rental columns stay null.
        const bool ceded = QString::fromUtf8(v.vinculo) == u"CEDIDO";
        const bool rented = QString::fromUtf8(v.vinculo) == u"LOCADO";
        // Gives QZA1111, QZA1222, QZA1333 and so on, distinct for each vehicle; the number keeps
        // four digits up to the 81st.
        const QString plate = QStringLiteral("QZA%1").arg(1000 + 111 * (i + 1));
        plates << plate;
        // The third vehicle, at i = 2, is made in year - 5 with model year - 4, has a tank of
        // 100.00 and, being rented, costs 450000 hundredths, or 4500.00, a month. Its contract in
        // 2024 would read CW-000003/24.
        veiculo.insert({i + 1,
                        db,
                        ceded    ? Value(m_suppliers[size_t(m_entities[1].supplier)].codif)
                        : rented ? Value(lessor)
                                 : Value(),
                        code(v.sector + 1, 3),
                        cadpro(v.fuel),
                        s(v.modelo),
                        plate,
                        QStringLiteral("00%1").arg(912345670 + i),
                        year - 3 - i,
                        year - 2 - i,
                        s(items[size_t(v.fuel)].combustivel),
                        Decimal((60 + 20 * i) * 100, 2),
                        s(v.vinculo),
                        s("N"),
                        0,
                        ceded ? Value(jan1) : Value(),
                        ceded ? Value(QDate(year, 12, 31)) : Value(),
                        rented ? Value(Decimal(450000, 2)) : Value(),
                        rented ? Value(s("1")) : Value(),
                        rented ? Value(QStringLiteral("CW-%1/%2").arg(code(i + 1, 6)).arg(year % 100)) : Value(),
                        s(v.tipo)});
        centro.insert({i + 1, db, code(i + 1, 4), QStringLiteral("FROTA - ") + s(v.modelo), code(v.sector + 1, 3),
                       sectors[size_t(v.sector)].entity, i + 1, plate});
    }
    // The office's centre comes right after the vehicles' centres: number 4 for the first client,
    // 5 for the second.
    const int office = int(fleet.size()) + 1;
    centro.insert({office, db, code(office, 4), s("MATERIAL DE EXPEDIENTE"), code(2, 3), 1, Value(), Value()});

    // Requisitions: the stock bought in January, then every month each
    // vehicle's fuel and the office's paper, with the odometer going on.
    Table requi(c, s("REQUI"),
                names({"PK_REQUI", "DB", "REQUI", "DATAE", "DTPAG", "ENTR", "SAID", "FK_CENTROCUSTO", "CODCCUSTO"}));
    Table icadreq(c, s("ICADREQ"), names({"PK_ICADREQ", "DB", "REQUI", "CADPRO", "QUAN1", "QUAN2", "VATO1", "KM"}));
    int nreq = 0, nitem = 0;
    // Adds a line to the requisition whose number nreq holds now, so the REQUI row must be written
    // first. Callers pass either in or out as zero, and the sum prices whichever moved: 300 litres
    // of diesel at 598 give 179400, or 1794.00. A km of zero means no odometer and is stored as
    // null.
    const auto item = [&](int i, std::int64_t in, std::int64_t out, std::int64_t km) {
        const std::int64_t quantity = in + out;
        icadreq.insert({++nitem, db, nreq, cadpro(i), Decimal(in * 1000, 3), Decimal(out * 1000, 3),
                        Decimal(quantity * items[size_t(i)].centavos, 2), km ? Value(Decimal(km * 10, 1)) : Value()});
    };
    // A braced list is evaluated from left to right, so the second nreq already holds the raised
    // number. The same holds for the other inserts that raise a counter in their first value.
    requi.insert({++nreq, db, nreq, QDate(year, 1, 5), QDate(year, 1, 5), s("S"), s("N"), office, code(office, 4)});
    for (int i = 0; i < int(items.size()); ++i)
        item(i, 5000, 0, 0);
    for (int month = 1; month <= 12; ++month) {
        const QDate d(year, month, 10);
        for (int i = 0; i < int(fleet.size()); ++i) {
            requi.insert({++nreq, db, nreq, d, d, s("N"), s("S"), i + 1, code(i + 1, 4)});
            // The reading starts from 12000 per vehicle number and gains 850 a month, so it never
            // falls: the first vehicle shows 12850 in January and 22200 in December.
            item(fleet[size_t(i)].fuel, 0, fleet[size_t(i)].litros, 12000 * (i + 1) + 850 * month);
        }
        requi.insert({++nreq, db, nreq, d, d, s("N"), s("S"), office, code(office, 4)});
        // Paper goes from 11 reams in January to 22 in December, 198 over the year.
        item(2, 0, 10 + month, 0);
    }

    // The asset register: destinations, sectors, goods, and their
    // movements (registrations before and in the year, a write-off) on the
    // court's movable and immovable accounts.
    Table destinos(c, s("PT_CADPATD"), names({"PK_PT_CADPATD", "DB", "CODIGO_DES"}));
    Table setores(c, s("PT_CADPATS"), names({"PK_PT_CADPATS", "DB", "CODIGO_SET", "CODIGO_DES_SET"}));
    for (int i = 1; i <= 2; ++i)
        destinos.insert({i, db, i});
    // Sector codes are multiples of ten, and the movements below rebuild them by the same rule;
    // the two destinations alternate, so sectors 10 and 30 share the first.
    for (int i = 1; i <= 3 + extra; ++i)
        setores.insert({i, db, 10 * i, 1 + (i - 1) % 2});
    struct Good {
        int entity;
        const char *account;
        std::int64_t reais;
        int month; // of its registration; 0 the year before
    };
    // The second good must stay second and be registered the year before: the write-off below
    // names it by number and dates it in March.
    static const Good baseGoods[] = {{1, "123110301", 185000, 0}, {1, "123110201", 4500, 0},
                                     {1, "123210101", 980000, 0}, {1, "123110301", 32000, 2},
                                     {2, "123110201", 7800, 1},   {3, "123110201", 5200, 3}};
    std::vector<Good> goods(std::begin(baseGoods), std::end(baseGoods));
    // The values step up by 1000 so that added goods differ: 12500, 13500 and so on.
    for (int k = 0; k < extra; ++k)
        goods.push_back({1, "123110301", 12500 + 1000 * k, 3});
    Table bens(c, s("PT_CADPAT"), names({"PK_PT_CADPAT", "DB", "CODIGO_PAT", "EMPRESA_PAT"}));
    Table movimentos(c, s("PT_MOVBEM"),
                     names({"PK_PT_MOVBEM", "DB", "CODIGO_PAT_MOV", "CODIGO_SET_MOV", "CODIGO_CPL_MOV", "TIPO_MOV",
                            "DATA_MOV", "VALOR_MOV"}));
    int nmov = 0;
    for (int i = 0; i < int(goods.size()); ++i) {
        const Good &g = goods[size_t(i)];
        bens.insert({i + 1, db, i + 1, g.entity});
        const QDate when = g.month == 0 ? QDate(year - 1, 6, 15) : QDate(year, g.month, 20);
        // The remainder keeps the sector within those written above. With three sectors, the
        // fourth good returns to sector 10.
        movimentos.insert(
            {++nmov, db, i + 1, 10 * (1 + i % (3 + extra)), s(g.account), s("A"), when, Decimal(g.reais * 100, 2)});
    }
    // The second good is written off in March, at its book value.
    movimentos.insert(
        {++nmov, db, 2, 20, s(goods[1].account), s("B"), QDate(year, 3, 25), Decimal(-goods[1].reais * 100, 2)});

    // Agreements with their amendments and sources, and the tenders.
    Table conv(c, s("CADCONV"),
               names({"PK_CADCONV", "DB", "CONVENIO", "ANO", "EMPRESA", "DATA", "CODIF_CONC", "ESPECIF", "VALOR",
                      "VALORCONTRAPARTIDA", "VINGRUPO", "VINCODIGO"}));
    Table aditamento(c, s("CADCONVADITAMENTO"), names({"PK_CADCONVADITAMENTO", "DB", "CONVENIO", "DATA", "VALOR"}));
    Table fontes(
        c, s("CADCONV_DETALHE"),
        names({"PK_CADCONV_DETALHE", "DB", "CONVENIO", "FONINDUSO", "FONGRUPO", "FONCODIGO", "FONRO", "FONTE_STN"}));
    static const char *const purposes[] = {"PAVIMENTAÇÃO ASFÁLTICA DE VIAS URBANAS",
                                           "AQUISIÇÃO DE EQUIPAMENTOS PARA A UNIDADE BÁSICA DE SAÚDE",
                                           "TRANSPORTE ESCOLAR DE ALUNOS DA ZONA RURAL"};
    // The amounts grow with k, and the counterpart stays at 5 percent: 250000.00 and 12500.00 for
    // the first, twice that for the second. The month wraps after twelve agreements, which keeps
    // the date valid.
    for (int k = 1; k <= 2 + extra; ++k) {
        // Since k starts at 1, the first agreement takes the second source when there are several;
        // the remainder brings later ones back to the first.
        const Source &x = m_sources[size_t(k % int(m_sources.size()))];
        conv.insert({k, db, k, year, 1, QDateTime(QDate(year, 1 + (k - 1) % 12, 3), QTime(0, 0)), lessor + k,
                     s(purposes[(k - 1) % int(std::size(purposes))]), Decimal(25000000 * k, 2), Decimal(1250000 * k, 2),
                     x.vingrupo, x.vincodigo});
        fontes.insert({k, db, k, x.iduso, x.grupo, x.codigo, x.fonro, x.stn});
    }
    // Only the first agreement is amended, by 30000.00.
    aditamento.insert({1, db, 1, QDate(year, 6, 1), Decimal(3000000, 2)});

    Table licitacao(c, s("CADLICITACAO"), names({"PK_CADLICITACAO", "DB", "NLICITACAO", "PROCLIC"}));
    // The tender and its process are numbered ten apart: 001 goes with process 011, both followed
    // by the year.
    for (int k = 1; k <= 3 + extra; ++k)
        licitacao.insert({k, db, QStringLiteral("%1/%2").arg(code(k, 3)).arg(year),
                          QStringLiteral("%1/%2").arg(code(10 + k, 3)).arg(year)});
}

} // namespace orb::demo::gen
