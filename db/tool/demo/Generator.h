#pragma once
// What the demo generator's areas share: the numbers, the row writer, the
// registers as the simulation keeps them, and the generator itself, whose
// members lie in one file per area beside the definitions they fill.

#include "DemoData.h"

#include "platform/base/Decimal.h"

#include <QDate>
#include <QDir>
#include <QHash>
#include <array>
#include <map>
#include <stdexcept>
#include <vector>

namespace orb::demo::gen {

using db::Connection;
using db::Statement;

inline QString s(const char *t) { return QString::fromUtf8(t); }

// ---------------------------------------------------------------------------
// Deterministic numbers: SplitMix64, so that a seed gives the same year on
// every machine (no library distribution in between).

class Random {
public:
    explicit Random(std::uint64_t seed) : m_state(seed * 0x2545F4914F6CDD1DULL + 0x9E3779B97F4A7C15ULL) {}
    std::uint64_t next()
    {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    int below(int n) { return n <= 1 ? 0 : int(next() % std::uint64_t(n)); }
    int range(int lo, int hi) { return lo + below(hi - lo + 1); }
    bool chance(int percent) { return below(100) < percent; }
    // Names are drawn from their lists moved by this many places (a later
    // client's people), the draws themselves unchanged.
    int nameShift = 0;
    // An amount in cents between lo and hi reais, rounded to the cent.
    Decimal money(std::int64_t loReais, std::int64_t hiReais)
    {
        const std::int64_t span = (hiReais - loReais) * 100;
        return Decimal(loReais * 100 + std::int64_t(next() % std::uint64_t(span + 1)), 2);
    }

private:
    std::uint64_t m_state;
};

inline Decimal zero() { return Decimal(0, 2); }
inline Decimal percentOf(const Decimal &v, int percentTimes100)
{
    return (v * Decimal(percentTimes100, 4)).rescaled(2);
}

// ---------------------------------------------------------------------------
// A client after the first of one database is the first's copy with other
// amounts and names: client n's amounts are the first's times n, its keys lie
// n - 1 hundred millions past the first's, its people and firms take other
// names, and it holds n - 1 rows more in the registers a command lists
// (works, assets, vehicles, goals ...). The rows depend on the client number
// alone, so client 2 beside client 1 and client 2 alone in its database are
// the same rows.

struct ClientVariant {
    int client = 1;
    std::int64_t keyOffset() const { return std::int64_t(client - 1) * 100000000; }
    // Columns that hold a surrogate key or point at one; the court registers'
    // codes are unique across the whole table.
    static bool isKey(const QString &table, const QString &column)
    {
        return column.startsWith(u"PK_") || column.startsWith(u"FK_") || column == u"SEQUENCIA"
               || (table.startsWith(u"ORBQZ_") && (column == u"CODIGO" || column == u"CODIGO_AG"));
    }
    Value apply(const QString &table, const QString &column, const Value &v) const
    {
        if (client == 1)
            return v;
        if (v.type() == Value::Type::Int && isKey(table, column))
            return Value(v.toInt64() + keyOffset());
        if (const Decimal *d = v.get<Decimal>(); d && d->scale() == 2)
            return Value(*d * Decimal(client, 0));
        return v;
    }
};

// The client whose rows the tables are being written for.
inline ClientVariant &currentVariant()
{
    static ClientVariant v;
    return v;
}

// ---------------------------------------------------------------------------
// Inserts through prepared statements. A row names only the columns it
// fills; rows of the same shape share one statement (the connection caches
// it by its text), so the journal's rows bind a dozen values, not a hundred.

class Table {
public:
    Table(Connection &c, const QString &name, const QStringList &columns)
        : m_c(c), m_name(name), m_upperName(name.toUpper()), m_columns(columns)
    {
        for (const QString &col : columns)
            m_upper << col.toUpper();
    }
    int columnCount() const { return int(m_columns.size()); }
    int index(const QString &col) const { return int(m_upper.indexOf(col.toUpper())); }
    // Values in the order of the columns; nulls are left out of the statement.
    void insert(const std::vector<Value> &values)
    {
        std::vector<int> used;
        QString key;
        for (int i = 0; i < int(values.size()); ++i)
            if (!values[size_t(i)].isNull()) {
                used.push_back(i);
                key += QChar(char16_t(i + 1));
            }
        auto it = m_statements.find(key);
        if (it == m_statements.end()) {
            QStringList cols, params;
            for (int i : used) {
                cols << m_columns[i];
                params << u':' + m_upper[i];
            }
            const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                    .arg(m_name, cols.join(QStringLiteral(", ")), params.join(QStringLiteral(", ")));
            it = m_statements.insert(key, m_c.prepare(sql));
        }
        Statement &st = *it.value();
        const ClientVariant &variant = currentVariant();
        for (int i : used)
            st.setParam(m_upper[i], variant.apply(m_upperName, m_upper[i], values[size_t(i)]));
        st.execute();
        ++m_rows;
    }
    int rows() const { return m_rows; }

private:
    Connection &m_c;
    QString m_name, m_upperName;
    QStringList m_columns, m_upper;
    QHash<QString, std::shared_ptr<Statement>> m_statements;
    int m_rows = 0;
};

// Documents: CPF and CNPJ with their check digits, from the validators the
// program itself uses.
QString makeCpf(Random &r);
QString makeCnpj(Random &r);

// An empty text is stored as null.
inline Value orNull(const QString &t) { return t.isEmpty() ? Value() : Value(t); }

QString onlyDigits(const QString &t);

// The complement type of an account of the court's chart.
int chartType(const QString &balco);

// ---------------------------------------------------------------------------
// The municipality's registers, as the simulation keeps them.

struct Source {
    QString iduso, grupo, codigo, fonro, stn, vingrupo, vincodigo, nome;
    bool free = false;
};

// A share of the opening availability of a source's accounts written under
// another group.
struct CarriedGroup {
    int source;
    int percent;
    Source group;
};

struct Entity {
    int code;
    QString nome;
    int tipo;
    QString cnpj, codloOrb;
    int supplier = -1; // the entity as a supplier (creditor of its payroll)
    std::vector<int> units{};
    int nempg = 0; // document counters
    int accountant = -1, manager = -1;
};

struct Unit {
    int entity;
    QString poder, orgao, unidade, codlo, nome;
    int head = -1; // the agent who manages and authorizes
};

struct Area {
    QString funcao, subfuncao, programa, programaNome, projativ, projativNome, tipo;
    int programKey = 0; // PK_TABPROGRAMA of its programme
};

struct Account {
    int pk;
    int entity;
    QString conta, banco, agencia, dvAgencia, contaXml, dvConta, recur, balco, balcoOrb, classqz;
    int source;
    Decimal opening, balance;
};

struct Ficha {
    int ficha = 0;
    int entity = 0, unit = 0, area = -1, source = 0;
    QString categoria, grupo, modalidade, elemento, desdobro;
    bool payroll = false;
    bool carried = false;   // extra-budget ficha of commitments carried over
    bool processed = false; // for those: processed (liquidated) ones
    int withholding = -1;   // extra-budget ficha that pays a withholding over
    Decimal dotac, available;
    QString catec() const
    {
        return categoria.isEmpty() ? QString()
                                   : categoria + u'.' + grupo + u'.' + modalidade + u'.' + elemento + u'.' + desdobro;
    }
    bool budget() const { return !carried && withholding < 0; }
};

struct RevFicha {
    int ficha;
    int entity, source;
    QString codre, nome, vpa;
    int withholding = -1; // extra-budget ficha that receives a withholding
    int weight = 0;
    Decimal totor{}, collected{};
    QString digits() const { return onlyDigits(codre); }
};

struct Withholding {
    int entity;
    int extra;        // EXTRA.EXTRA
    int revFicha;     // index of the revenue ficha that receives it
    int expFicha;     // index of the expense ficha that pays it over
    QString balcoOrb; // the consignation account
    int tipoOrb;
    QString tipoRecurso, nome;
    Decimal pending; // withheld, not yet paid over
};

struct Supplier {
    int codif;
    QString nome, insmf, ender, numero, bairro, cep, telef, cidade, uf, codtip;
    bool person;
};

struct Agent {
    int codigo;
    QString cpf, nome, tipo, cargo;
};

struct Commitment {
    int pkemp = 0;
    int ficha = 0;  // index of its ficha
    int origin = 0; // index of the ficha it was first made on (carried ones)
    int supplier = 0;
    int entity = 0;
    int annulOf = -1; // an annulment: the index of the commitment it annuls
    QString nempg, tpem, anoDoc, produ;
    QDate date;
    Decimal vadem, annulled, liquidated, paid;
    int liquidations = 0, payments = 0;
    bool carried = false, processed = false;
    int pkempPrevious = 0;
    Decimal paidBefore; // carried ones: what the previous year already paid
    QDate liquidatedOn; // carried processed ones: their liquidation
    int obra = 0;
};

// What a journal line's complements come from.
struct Ctx {
    const Ficha *ficha = nullptr;
    const RevFicha *rev = nullptr;
    const Account *bank = nullptr;
    const Supplier *creditor = nullptr;
    const Commitment *doc = nullptr;
    const Source *src = nullptr;
    QString ndoc, numliq, ordpgseq, ndoca, numeroAto, tipoAlt, tipoMov, tipoRecurso, ndocTipo;
    QString orgaoRecebedor, orgaoConcessor, grupo;
    QDate dataXml, dtref, atoData;
};

enum Ie {
    IeAbertura = 1,
    IeOrcamento = 2,
    IeReceita = 4,
    IeEmpenho = 5,
    IeAnulacao = 6,
    IeLiquidacao = 7,
    IeCredito = 8,
    IePagamento = 9,
    IeExtra = 10,
    IeRpLiquidacao = 11,
    IeRpPagamento = 12,
    IeRpCancelamento = 13,
    IeTransferencia = 14,
    IeAplicacao = 15,
    IeDepreciacao = 16,
    IeInscricaoRp = 32,
    IeEncerramento = 33,
    IeEncerramentoOrcamento = 34
};

// Columns of the journal rows the demo writes, in this order.
enum J {
    jSEQUENCIA,
    jDB,
    jSEQ_VIDUDE,
    jDATAE,
    jMES,
    jUG,
    jBALCO,
    jIE,
    jESTORNO,
    jEVENTO,
    jCHAVE,
    jDISCRI,
    jDEBIT,
    jCREDI,
    jCODLO,
    jUO,
    jFONINDUSO,
    jFONGRUPO,
    jFONCODIGO,
    jFONRO,
    jFONTE_STN,
    jVINGRUPO,
    jVINCODIGO,
    jCODRE,
    jCDCATEC,
    jCDFUNCAO,
    jCDSUBFUNCAO,
    jCDPROGRAMA,
    jCDPROJATIV,
    jFICHA_DES,
    jNUMEROATO,
    jDECRETO_TIPOALT,
    jATO_DATA,
    jPKEMP,
    jNDOC,
    jNDOCA,
    jANO_DOC,
    jNDOC_TIPO,
    jNUMLIQ,
    jORDPGSEQ,
    jDATA_XML,
    jDTREF,
    jBANCO,
    jAGENCIA,
    jDVAGENCIA,
    jCONTA,
    jCONTA_XML,
    jDVCONTA_XML,
    jCONTA_TIPO,
    jTIPO_MOV,
    jTIPO_RECURSO,
    jFORN_TIPO,
    jFORN_IDENT,
    jCODIF,
    jORGAORECEBEDOR,
    jORGAOCONCESSOR,
    jGRUPO,
    jCount
};

inline QStringList names(std::initializer_list<const char *> l)
{
    QStringList out;
    for (const char *n : l)
        out << s(n);
    return out;
}

// The names people and firms are drawn from.
inline constexpr const char *kFirstNames[] = {
    "ANA",     "MARIA",  "JOSE",     "JOAO",     "ANTONIO", "FRANCISCO", "CARLOS",  "PAULO",  "PEDRO",   "LUCAS",
    "LUIZ",    "MARCOS", "LUIS",     "GABRIEL",  "RAFAEL",  "DANIEL",    "MARCELO", "BRUNO",  "EDUARDO", "FELIPE",
    "JULIANA", "MARCIA", "FERNANDA", "PATRICIA", "ALINE",   "SANDRA",    "CAMILA",  "AMANDA", "BEATRIZ", "HELENA"};
inline constexpr const char *kSurnames[] = {
    "SILVA", "SANTOS",  "OLIVEIRA",   "SOUZA",    "RODRIGUES", "FERREIRA", "ALVES",   "PEREIRA",   "LIMA",   "GOMES",
    "COSTA", "RIBEIRO", "MARTINS",    "CARVALHO", "ALMEIDA",   "LOPES",    "SOARES",  "FERNANDES", "VIEIRA", "BARBOSA",
    "ROCHA", "DIAS",    "NASCIMENTO", "ANDRADE",  "MOREIRA",   "NUNES",    "MARQUES", "MACHADO",   "MENDES", "FREITAS"};
template <size_t N> QString pickName(Random &r, const char *const (&list)[N])
{
    return s(list[(r.below(int(N)) + r.nameShift) % int(N)]);
}

inline QDate lastDay(int year, int month) { return QDate(year, month, 1).addMonths(1).addDays(-1); }

// ---------------------------------------------------------------------------

class Generator {
public:
    Generator(Connection &year, Connection *previous, Connection &chart, const DemoOptions &o);
    DemoSummary run();

private:
    // registers in memory
    void buildSources();
    void buildEntitiesAndUnits();
    void buildFichas();
    void buildRevenue();
    void buildAccounts();
    void buildSuppliers();
    void buildAgents();
    void buildCarriedOver();

    // registers written
    void writeChart(Connection &c, int year);
    void writeCodeTables(Connection &c);
    void writeRegisters(Connection &c, int year);
    void writeClient(Connection &c, int year);
    void writeClassifications(Connection &c);
    void writeRevenueTable(Connection &c);
    void writeOrganisation(Connection &c, int year);
    void writeRevenueRecords(Connection &c);
    void writeRegisterTables(Connection &c, int year);
    void writeCourtRegisters(Connection &c, int year);
    void writeHoldings(Connection &c, int year);
    void writeFichas(Connection &c, int year);
    void writeCommitments();
    void writePrevious();
    void writeChartDatabase();
    void writeCourtTables(const QString &folder);
    static void resyncGenerators(Connection &c);
    // Every index's selectivity measured on the loaded rows, as a restored
    // database has it: built on empty tables, the optimizer would plan the
    // month's queries for empty tables.
    static void refreshIndexStatistics(Connection &c);

    // the year, day by day
    void openStreams();
    void opening();
    void budget();
    void day(const QDate &d);
    int newCommitment(const QDate &d, int fi, const Decimal &amount, const QString &tpem, int supplier);
    void liquidate(int ci, const QDate &d, const Decimal &amount);
    void pay(int ci, const QDate &d, const Decimal &amount, int numliq);
    void annul(int ci, const QDate &d, const Decimal &amount);
    void receipt(const QDate &d, int rf, const Decimal &amount, bool reversal);
    void supplement(const QDate &d, int fi, const Decimal &needed);
    void payWithholdings(const QDate &d, int entity);
    void transfers(const QDate &d);
    void investments(const QDate &d);
    void depreciation(const QDate &d);
    void payroll(const QDate &d);
    void closing();

    // journal
    struct Line {
        QString balco;
        bool debit;
        Decimal value;
        Ctx ctx;
    };
    void entry(const QDate &d, int entity, int ie, const char *evento, const QString &chave, const QString &discri,
               const std::vector<Line> &lines, bool reversal = false, int month = 0);
    static void pair(std::vector<Line> &lines, const char *debit, const char *credit, const Decimal &v, const Ctx &dc,
                     const Ctx &cc)
    {
        lines.push_back({s(debit), true, v, dc});
        lines.push_back({s(credit), false, v, cc});
    }
    void complements(std::vector<Value> &v, int type, const Ctx &x, const QDate &d);
    void bankMove(const QDate &d, Account &a, const Decimal &in, const Decimal &out, const QString &nome, int ordcre,
                  int cheqord, int ntransf, const QString &cheqn);

    int accountFor(int entity, int source, bool investment = false) const;
    int pickFicha();
    int pickSupplier(bool person);
    int pickRevenue();
    QString expenseAccount(const Ficha &f) const;
    const Ficha &originOf(const Commitment &c) const { return m_fichas[size_t(c.origin)]; }

    Connection &m_c;
    Connection *m_prev;
    Connection &m_chart;
    DemoOptions m_o;
    Random m_r;
    int m_y;
    int m_commitmentsPerMonth, m_receiptsPerMonth;

    std::vector<Source> m_sources;
    std::vector<CarriedGroup> m_carried;
    std::vector<Entity> m_entities;
    std::vector<Unit> m_units;
    std::vector<Area> m_areas;
    std::vector<Ficha> m_fichas;
    std::vector<RevFicha> m_rev;
    std::vector<Withholding> m_withholdings;
    std::vector<Account> m_accounts;
    std::vector<Supplier> m_suppliers;
    std::vector<Agent> m_agents;
    std::vector<Commitment> m_commitments; // annulments included
    int m_revWeight = 0, m_fichaWeight = 0;

    struct Task {
        enum Kind { Liquidate, Pay, Annul } kind;
        int commitment;
        Decimal amount;
        int numliq = 0;
    };
    std::map<QDate, std::vector<Task>> m_tasks;
    void schedule(const QDate &d, const Task &t)
    {
        if (d.year() == m_y)
            m_tasks[d].push_back(t);
    }

    // Balances of the result accounts for their closing: by entity, account,
    // revenue ficha and other entity.
    std::map<std::tuple<int, QString, int, QString>, Decimal> m_results;

    std::unique_ptr<Table> m_journal, m_desliq, m_dessub, m_descsub, m_ordpag, m_subord, m_rateio, m_receit, m_ordcai,
        m_ordcre, m_cheqord, m_transf, m_decreto, m_desald;
    DemoSummary m_sum;
    int m_seq = 0;
    int m_worksGiven = 0; // investment commitments given a work
    int m_pkemp = 0, m_nlanc = 0, m_ordcreNo = 0, m_cheqordNo = 0, m_ntransf = 0, m_decretoNo = 0, m_ordpg = 0,
        m_pkDesald = 0;
    QDate m_decreeDay;
};

} // namespace orb::demo::gen
