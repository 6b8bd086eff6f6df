// Registers: suppliers, bank and cash accounts, works and their contracts.

#include "Generator.h"

namespace orb::demo::gen {

const char *const kTrades[] = {
    "COMERCIO DE MATERIAIS", "CONSTRUCOES",       "SERVICOS DE LIMPEZA", "DISTRIBUIDORA", "INFORMATICA",
    "TRANSPORTES",           "PAPELARIA",         "MEDICAMENTOS",        "ALIMENTOS",     "ENGENHARIA",
    "COMBUSTIVEIS",          "MATERIAL ELETRICO", "CONSULTORIA",         "GRAFICA"};
const char *const kStreets[] = {"RUA DAS FLORES",  "AVENIDA BRASIL",  "RUA SAO JOSE",         "RUA QUINZE DE NOVEMBRO",
                                "AVENIDA CENTRAL", "RUA DO COMERCIO", "RUA SETE DE SETEMBRO", "TRAVESSA DA PAZ"};
const char *const kDistricts[] = {"CENTRO", "JARDIM AMERICA", "VILA NOVA", "SAO CRISTOVAO", "BELA VISTA", "INDUSTRIAL"};

void Generator::buildAccounts()
{
    // In these rows source is an index into m_sources, not a code, and opening is in whole
    // currency units. The position of a row matters too: accountFor searches from the top, so the
    // first fitting account of an entity is its fallback.
    struct A {
        int entity;
        const char *banco, *agencia, *dvag, *conta, *dv, *balcoOrb, *classqz, *recur;
        int source;
        std::int64_t opening;
    } const rows[] = {
        {1, "000", "0000", "", "1", "", "111110100", "0", "CAIXA", 0, 1500},
        {1, "001", "1234", "5", "12345", "6", "111111901", "5", "BB MOVIMENTO", 0, 850000},
        {1, "001", "1234", "5", "23456", "X", "111111901", "5", "BB FUNDEB", 1, 210000},
        {1, "104", "0987", "1", "34567", "2", "111111901", "5", "CEF SUS", 2, 160000},
        {1, "001", "1234", "5", "45678", "3", "111115001", "6", "BB APLICACAO", 0, 1200000},
        {2, "001", "1234", "5", "56789", "0", "111111901", "5", "BB CAMARA", 4, 90000},
        {3, "001", "1234", "5", "67890", "1", "111111901", "5", "BB PREVIDENCIA", 3, 300000},
        {3, "001", "1234", "5", "78901", "7", "111115001", "6", "BB PREV APLIC", 3, 4800000},
    };
    // Keys follow the order of the rows from 1, so a row inserted in the middle renumbers the
    // accounts after it.
    int pk = 1;
    for (const A &a : rows) {
        Account x;
        x.pk = pk++;
        x.entity = a.entity;
        x.banco = s(a.banco);
        x.dvAgencia = s(a.dvag);
        // The check digit is joined with a hyphen only when there is one: "1234" and "5" give
        // "1234-5", while the cash row stays "0000". The account number below is built the same
        // way, and contaXml keeps it without the digit.
        x.agencia = s(a.agencia) + (x.dvAgencia.isEmpty() ? QString() : u'-' + x.dvAgencia);
        x.contaXml = s(a.conta);
        x.dvConta = s(a.dv);
        x.conta = x.contaXml + (x.dvConta.isEmpty() ? QString() : u'-' + x.dvConta);
        x.recur = s(a.recur);
        x.balcoOrb = s(a.balcoOrb);
        x.classqz = s(a.classqz);
        // Class "0" marks the cash row, which accountFor skips; the bank accounts share the other
        // code.
        x.balco = x.classqz == u"0" ? s("311101") : s("311201");
        x.source = a.source;
        // Decimal takes the unscaled number and its scale: 1500 becomes 150000 with scale 2, that
        // is 1500.00.
        x.opening = Decimal(a.opening * 100, 2);
        x.balance = zero(); // the opening enters by the first day's treasury line
        m_accounts.push_back(x);
    }
}

void Generator::buildSuppliers()
{
    // One counter runs through the entities and the drawn suppliers, so codif is the index in
    // m_suppliers plus one when the list starts empty.
    int codif = 1;
    // The entities as suppliers: the court wants them registered, and they
    // are the creditors of their own payroll and of the withholdings.
    for (Entity &e : m_entities) {
        // The index is taken before the push, so it is that of the element about to be added.
        // Entities must stay at the front of the list, because pickSupplier skips as many elements
        // as there are entities.
        e.supplier = int(m_suppliers.size());
        m_suppliers.push_back({codif++, e.nome, e.cnpj, s("PRAÇA DA MATRIZ"), QString::number(100 + e.code),
                               s("CENTRO"), s("99990000"), QStringLiteral("(99) 3333-000%1").arg(e.code),
                               s("VILA SERENA"), s("QZ"), s("01"), false});
    }
    // One and a half suppliers per monthly commitment, within 15 and 4000: 100 commitments a month
    // give 150, and 4 would give 6 and are raised to 15. The product comes first, as 12 / 8 alone
    // would be 1 in whole numbers. The lower bound also guarantees that pickSupplier has something
    // to draw from.
    const int n = std::clamp(m_commitmentsPerMonth * 12 / 8, 15, 4000);
    for (int i = 0; i < n; ++i) {
        Supplier x;
        x.codif = codif++;
        // About a third are persons, with a CPF and type "02"; the others are companies with a
        // CNPJ and type "01". The flag has to agree with the document number, since
        // writeRegisterTables derives AUDESP_TIPO from it.
        x.person = m_r.chance(35);
        if (x.person) {
            x.nome = pickName(m_r, kFirstNames) + u' ' + pickName(m_r, kSurnames) + u' ' + pickName(m_r, kSurnames);
            x.insmf = makeCpf(m_r);
            x.codtip = s("02");
        } else {
            x.nome =
                pickName(m_r, kSurnames) + u' ' + pickName(m_r, kTrades) + (m_r.chance(50) ? s(" LTDA") : s(" ME"));
            x.insmf = makeCnpj(m_r);
            x.codtip = s("01");
        }
        x.ender = pickName(m_r, kStreets);
        x.numero = QString::number(m_r.range(1, 2500));
        x.bairro = pickName(m_r, kDistricts);
        // The drawn part is padded to four digits, so 37 gives 99990037 and the code keeps its
        // eight digits.
        x.cep = QStringLiteral("9999%1").arg(m_r.range(0, 9999), 4, 10, QLatin1Char('0'));
        x.telef = QStringLiteral("(99) 9%1-%2").arg(m_r.range(1000, 9999)).arg(m_r.range(1000, 9999));
        x.cidade = m_r.chance(80) ? s("VILA SERENA") : s("PORTO DAS ÁGUAS");
        x.uf = s("QZ");
        m_suppliers.push_back(x);
    }
}

// Draws an index into m_suppliers, not a codif, among those that are not entities, and redraws
// until the kind fits. After 50 misses it settles for whatever comes next, so the caller may get a
// company where it asked for a person. buildSuppliers must have run before, or the range to draw
// from is empty.
int Generator::pickSupplier(bool person)
{
    const int first = int(m_entities.size());
    for (int tries = 0; tries < 50; ++tries) {
        const int i = first + m_r.below(int(m_suppliers.size()) - first);
        if (m_suppliers[size_t(i)].person == person)
            return i;
    }
    return first + m_r.below(int(m_suppliers.size()) - first);
}

// Returns an index into m_accounts, not the account's key. An exact match on the source wins;
// otherwise the entity's first account of the wanted kind serves. Entity 1 with source 3 and no
// investment has no match and gets index 1, BB MOVIMENTO. Cash is not offered.
int Generator::accountFor(int entity, int source, bool investment) const
{
    int fallback = -1;
    for (int i = 0; i < int(m_accounts.size()); ++i) {
        const Account &a = m_accounts[size_t(i)];
        if (a.entity != entity || a.classqz == u"0")
            continue;
        if ((a.classqz == u"6") != investment)
            continue;
        if (a.source == source)
            return i;
        if (fallback < 0)
            fallback = i;
    }
    // An entity without an investment account uses its ordinary ones: entity 2 ends at BB CAMARA.
    // The second call passes false, so it cannot recurse again.
    if (fallback < 0 && investment)
        return accountFor(entity, source, false);
    if (fallback < 0)
        throw std::logic_error("demo: an entity without a bank account");
    return fallback;
}

void Generator::writeRegisterTables(Connection &c, int year)
{
    // This client number fills the DB column of the rows inserted below.
    const int db = m_o.client;
    const QDate jan1(year, 1, 1);

    // The values of an insert are matched to this list by position, so a column added or moved
    // here needs the same change in the insert. CODIF doubles as the primary key, and CEPCI takes
    // the city.
    Table desfor(c, s("DESFOR"),
                 names({"PK_DESFOR", "DB", "CODIF", "NOME", "INSMF", "ENDER", "NUMERO", "BAIRRO", "CEP", "TELEF",
                        "CEPCI", "UF", "CODTIP", "AUDESP_NUMERO", "AUDESP_TIPO"}));
    for (const Supplier &x : m_suppliers)
        desfor.insert({x.codif, db, x.codif, x.nome, x.insmf, x.ender, x.numero, x.bairro, x.cep, x.telef, x.cidade,
                       x.uf, x.codtip, onlyDigits(x.insmf), x.person ? s("1") : s("2")});

    // CONTA and CONTAC receive the same number with its check digit. SALDOINICIAL carries the
    // opening amount, although buildAccounts leaves the running balance at zero.
    Table descon(c, s("DESCON"), names({"PK_DESCON",  "DB",
                                        "CONTA",      "EMPRESA",
                                        "BANCO",      "AGENCIA",
                                        "CONTAC",     "RECUR",
                                        "BALCO",      "BALCO_ORB",
                                        "CLASSQZ",    "TIPO",
                                        "DTLAN",      "SALDOINICIAL",
                                        "FONINDUSO",  "FONGRUPO",
                                        "FONCODIGO",  "FONRO",
                                        "VINGRUPO",   "VINCODIGO",
                                        "DT_INSERIR", "DT_INSERIR_CORVALIA"}));
    Table detalhe(c, s("DESCON_DETALHE"),
                  names({"PK_DESCON_DETALHE", "DB", "FK_DESCON", "CONTA", "CONTAD", "CONTADNUM", "BALCO_ORB", "ISF",
                         "FONINDUSO", "FONGRUPO", "FONCODIGO", "FONRO", "FONTE_STN"}));
    for (const Account &a : m_accounts) {
        const Source &x = m_sources[size_t(a.source)];
        descon.insert({a.pk,       db,          a.conta, a.entity,   a.banco,   a.agencia,
                       a.conta,    a.recur,     a.balco, a.balcoOrb, a.classqz, a.classqz == u"6" ? s("AP") : s("CM"),
                       jan1,       a.opening,   x.iduso, x.grupo,    x.codigo,  x.fonro,
                       x.vingrupo, x.vincodigo, jan1,    jan1});
        // One detail row per account, sharing the account's key, so PK_DESCON_DETALHE and
        // FK_DESCON are equal. It repeats the funding source codes of the account row, and the two
        // must agree.
        detalhe.insert(
            {a.pk, db, a.pk, a.conta, 1, s("1"), a.balcoOrb, s("F"), x.iduso, x.grupo, x.codigo, x.fonro, x.stn});
    }

    // Works and their contracts, for the investment commitments.
    Table obra(c, s("CADOBRA"),
               names({"PK_CADOBRA", "DB", "SEQUENCIAL", "NUMERO", "ANO", "NUMEROORB", "DESCRICAO", "SITUACAO",
                      "LAT_INICIAL", "LAT_FINAL", "LONG_INICIAL", "LONG_FINAL", "DATAINI", "EMPRESA"}));
    Table contrato(c, s("CONTRATOS"), names({"PK_CONTRATOS", "DB", "CODIGO", "SACOP", "NUMOBRA"}));
    // A later client has one work more per client number.
    const char *const works[] = {"PAVIMENTAÇÃO DA RUA DAS FLORES",
                                 "REFORMA DA ESCOLA MUNICIPAL CENTRAL",
                                 "CONSTRUÇÃO DA UNIDADE BÁSICA DE SAÚDE DO BAIRRO INDUSTRIAL",
                                 "AMPLIAÇÃO DA CRECHE MUNICIPAL",
                                 "DRENAGEM DA AVENIDA CENTRAL",
                                 "CONSTRUÇÃO DA PRAÇA DE ESPORTES"};
    // Client 1 gets 3 works and client 4 all six titles; from client 5 on the titles repeat, work
    // 7 taking the first again. For k = 1 in 2025 the number is CW-000001/25 and the initial
    // latitude -12.346600, the final one 0.01 degree further. Start dates run from February to
    // December and then begin again, so they stay within the year.
    for (int k = 1; k <= 3 + m_o.client - 1; ++k) {
        // The work's number without its year (the lists join "number/year"),
        // and the status digit the court reads: 1 under way.
        obra.insert({k, db, k, QString::number(k), year,
                     QStringLiteral("CW-%1/%2").arg(k, 6, 10, QLatin1Char('0')).arg(year % 100),
                     s(works[(k - 1) % int(std::size(works))]), s("1 - EM ANDAMENTO"), Decimal(-12345600 - k * 1000, 6),
                     Decimal(-12355600 - k * 1000, 6), Decimal(-45678900 - k * 1000, 6),
                     Decimal(-45688900 - k * 1000, 6), jan1.addMonths(1 + (k - 1) % 11), 1});
        // NUMOBRA holds the key of the work inserted just above, one contract per work; the first
        // in 2025 is numbered 001/2025.
        contrato.insert({k, db, k, QStringLiteral("%1/%2").arg(k, 3, 10, QLatin1Char('0')).arg(year), k});
    }
    writeHoldings(c, year);
}

} // namespace orb::demo::gen
