/*
 * Fills the databases with an invented municipality's fiscal year, simulated day by day from
 * seeded random numbers. The Generator builds registers in memory, writes them, then walks the
 * calendar: commitments are made, liquidated, paid or annulled through dated tasks, with receipts,
 * payroll and transfers beside them. These steps update running balances in shared vectors and
 * post journal lines through entry(), which adds the details the account's type calls for. Records
 * refer to one another by vector index or entity code, so the build order matters, and commitments
 * are written after the closing, when their totals are final.
 */
#include "DemoData.h"

#include "components/TEvCheckCNPJ.h"
#include "components/TEvCheckCPF.h"
#include "platform/base/Decimal.h"
#include "platform/dataset/ClientDataSet.h"

#include <QDate>
#include <QDir>
#include <QHash>
#include <array>
#include <map>
#include <stdexcept>
#include <vector>

namespace orb::demo {
namespace {

using db::Connection;
using db::Statement;

// Reads the literal as UTF-8, so the accented names below rely on the source being compiled with
// UTF-8 string literals.
QString s(const char *t) { return QString::fromUtf8(t); }

// ---------------------------------------------------------------------------
// Deterministic numbers: SplitMix64, so that a seed gives the same year on
// every machine (no library distribution in between).

class Random {
public:
    // The arithmetic wraps around in unsigned 64 bits, which the language defines, so a seed of 0
    // still starts from a non-zero state.
    explicit Random(std::uint64_t seed) : m_state(seed * 0x2545F4914F6CDD1DULL + 0x9E3779B97F4A7C15ULL) {}
    // Advances the state by a fixed step and then mixes a copy of it, so the state itself is a
    // plain counter. The whole simulation draws from one such object: a draw added, removed or
    // moved changes everything generated after it.
    std::uint64_t next()
    {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // Gives 0 to n - 1. For n of 1 or less it returns 0 without drawing, so such a call leaves the
    // sequence of later numbers as it was.
    int below(int n) { return n <= 1 ? 0 : int(next() % std::uint64_t(n)); }
    // Both ends are included: range(5, 20) is 5 + below(16), that is 5 to 20.
    int range(int lo, int hi) { return lo + below(hi - lo + 1); }
    // A roll of 0 to 99 is compared with the percentage, so chance(6) holds for the rolls 0 to 5.
    // It takes a number from the generator whatever the outcome.
    bool chance(int percent) { return below(100) < percent; }
    // An amount in cents between lo and hi reais, rounded to the cent.
    Decimal money(std::int64_t loReais, std::int64_t hiReais)
    {
        // The span is counted in cents and both ends can occur: for 100 to 2000 reais it is
        // 190000, and the result runs from 100.00 to 2000.00.
        const std::int64_t span = (hiReais - loReais) * 100;
        return Decimal(loReais * 100 + std::int64_t(next() % std::uint64_t(span + 1)), 2);
    }

private:
    std::uint64_t m_state;
};

// Running totals start from this value, so they carry two decimals before the first amount is
// added.
Decimal zero() { return Decimal(0, 2); }
// The rate is given in hundredths of a percent and read with four decimals: 1100 is 0.1100, or
// 11%, and turns 1000.00 into 110.00. The product has more decimals than an amount, hence the
// rescaling to cents.
Decimal percentOf(const Decimal &v, int percentTimes100)
{
    return (v * Decimal(percentTimes100, 4)).rescaled(2);
}

// ---------------------------------------------------------------------------
// Inserts through prepared statements. A row names only the columns it
// fills; rows of the same shape share one statement (the connection caches
// it by its text), so the journal's rows bind a dozen values, not a hundred.

class Table {
public:
    // Keeps the column names twice, as given for the SQL text and in upper case for the parameter
    // names. The connection is held by reference and has to outlive the table.
    Table(Connection &c, const QString &name, const QStringList &columns) : m_c(c), m_name(name), m_columns(columns)
    {
        for (const QString &col : columns)
            m_upper << col.toUpper();
    }
    int columnCount() const { return int(m_columns.size()); }
    int index(const QString &col) const { return int(m_upper.indexOf(col.toUpper())); }
    // Values in the order of the columns; nulls are left out of the statement.
    void insert(const std::vector<Value> &values)
    {
        // The set of filled columns decides which statement serves the row. Values are matched to
        // columns by position alone, so a list may be shorter than the columns but not longer, and
        // it needs at least one value that is not null.
        std::vector<int> used;
        QString key;
        for (int i = 0; i < int(values.size()); ++i)
            if (!values[size_t(i)].isNull()) {
                used.push_back(i);
                // The key has one character per filled column, its position plus one. A row
                // filling columns 0 and 2 has the key made of characters 1 and 3, and the next row
                // of that shape finds the same statement.
                key += QChar(char16_t(i + 1));
            }
        auto it = m_statements.find(key);
        if (it == m_statements.end()) {
            QStringList cols, params;
            for (int i : used) {
                cols << m_columns[i];
                // The parameter carries the upper-case column name, the same spelling that
                // setParam() is given below.
                params << u':' + m_upper[i];
            }
            const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                    .arg(m_name, cols.join(QStringLiteral(", ")), params.join(QStringLiteral(", ")));
            it = m_statements.insert(key, m_c.prepare(sql));
        }
        Statement &st = *it.value();
        // The statement has parameters for just these columns, so each of them is bound anew and
        // nothing is left over from the row before.
        for (int i : used)
            st.setParam(m_upper[i], values[size_t(i)]);
        st.execute();
        // Counted after the execution. Callers use rows() + 1 as the key of their next row, so a
        // table keyed that way must get its rows through this one object, and the count must not
        // move before the insert succeeds.
        ++m_rows;
    }
    int rows() const { return m_rows; }

private:
    Connection &m_c;
    QString m_name;
    QStringList m_columns, m_upper;
    // One prepared statement per shape of row, found by the key that insert() builds.
    QHash<QString, std::shared_ptr<Statement>> m_statements;
    int m_rows = 0;
};

// ---------------------------------------------------------------------------
// Documents: CPF and CNPJ with their check digits, from the validators the
// program itself uses.

QString digitsText(Random &r, int n)
{
    QString t;
    // One draw per digit. Leading zeros are kept because the result is text.
    for (int i = 0; i < n; ++i)
        t += QChar(u'0' + r.below(10));
    return t;
}

// Finds the check digits by trial: nine random digits are joined with the endings 00 to 99 until
// the validator accepts one. The number is returned with its punctuation, and onlyDigits() strips
// that where a column wants bare digits.
QString makeCpf(Random &r)
{
    static const TEvCheckCPF check;
    for (;;) {
        const QString base = digitsText(r, 9);
        // Should the validator refuse all hundred endings for a base, the outer loop draws a new
        // base, so the function returns only what the validator accepted.
        for (int dv = 0; dv < 100; ++dv) {
            const QString d = base + QStringLiteral("%1").arg(dv, 2, 10, QLatin1Char('0'));
            if (check.IsValid(d))
                return d.left(3) + u'.' + d.mid(3, 3) + u'.' + d.mid(6, 3) + u'-' + d.mid(9, 2);
        }
    }
}

// Eight random digits and the branch 0001 form the twelve-digit base, and the validator computes
// the two check digits. The slices below cut the fourteen digits as 2, 3, 3, 4 and 2.
QString makeCnpj(Random &r)
{
    static const TEvCheckCNPJ check;
    const QString base = digitsText(r, 8) + QStringLiteral("0001");
    const QString d = base + check.CalculaDV(base);
    return d.left(2) + u'.' + d.mid(2, 3) + u'.' + d.mid(5, 3) + u'/' + d.mid(8, 4) + u'-' + d.mid(12, 2);
}

// An empty text is stored as null.
Value orNull(const QString &t) { return t.isEmpty() ? Value() : Value(t); }

// Turns formatted codes into bare ones: 12.345-6 becomes 123456. A text without digits gives an
// empty string.
QString onlyDigits(const QString &t)
{
    QString out;
    for (QChar c : t)
        if (c.isDigit())
            out += c;
    return out;
}

// ---------------------------------------------------------------------------
// The court's chart. ESPECIFIC opens with the complement type; an empty
// ESPECIFIC is type (0).

struct ChartAccount {
    const char *balco;
    const char *titco;
    // The side on which the account normally has its balance, D or C. It is written to the chart;
    // posting does not check it.
    const char *dc;
    // Index into kTypeNames and, through chartType(), the case that complements() follows. It
    // therefore decides which columns a journal line on this account fills.
    int type;
    // A null pointer here becomes a database null in writeChart().
    const char *isf;
};

// Every account the simulation posts to has to be listed here, since entry() looks up its type and
// an unknown account raises an exception. The first digit matters too: 3 and 4 are gathered as
// result accounts and closed in month 13, 5 and 6 are numbered per budget unit, and 7 and 8 form
// the control group.
const ChartAccount kChart[] = {
    {"111110100", "CAIXA", "D", 2, "F"},
    {"111111901", "BANCOS CONTA MOVIMENTO", "D", 2, "F"},
    {"111115001", "APLICAÇÕES FINANCEIRAS DE LIQUIDEZ IMEDIATA", "D", 2, "F"},
    {"123110100", "BENS MÓVEIS", "D", 21, "P"},
    {"123810100", "DEPRECIAÇÃO ACUMULADA - BENS MÓVEIS", "C", 0, "P"},
    {"211110101", "PESSOAL A PAGAR", "C", 17, "F"},
    {"213110100", "FORNECEDORES E CONTAS A PAGAR", "C", 3, "F"},
    {"218810101", "CONSIGNAÇÕES - INSS", "C", 20, "F"},
    {"218810102", "CONSIGNAÇÕES - IRRF", "C", 20, "F"},
    {"218810103", "CONSIGNAÇÕES - ISS", "C", 20, "F"},
    {"237110100", "SUPERÁVITS OU DÉFICITS ACUMULADOS", "C", 21, "P"},
    {"311110100", "REMUNERAÇÃO A PESSOAL", "D", 21, nullptr},
    {"321110100", "APOSENTADORIAS E REFORMAS", "D", 21, nullptr},
    {"331110100", "USO DE MATERIAL DE CONSUMO", "D", 21, nullptr},
    {"332310100", "SERVIÇOS DE TERCEIROS", "D", 21, nullptr},
    {"333110100", "DEPRECIAÇÃO", "D", 21, nullptr},
    {"351120100", "TRANSFERÊNCIAS CONCEDIDAS INTRAGOVERNAMENTAIS", "D", 18, nullptr},
    {"411120100", "IMPOSTOS", "C", 4, nullptr},
    {"421110100", "CONTRIBUIÇÕES SOCIAIS - RPPS", "C", 4, nullptr},
    {"443110100", "REMUNERAÇÃO DE DEPÓSITOS BANCÁRIOS", "C", 4, nullptr},
    {"451120100", "TRANSFERÊNCIAS RECEBIDAS INTRAGOVERNAMENTAIS", "C", 19, nullptr},
    {"452130100", "TRANSFERÊNCIAS DA UNIÃO E DO ESTADO", "C", 4, nullptr},
    {"521110000", "PREVISÃO INICIAL DA RECEITA", "D", 6, nullptr},
    {"522110000", "DOTAÇÃO ORÇAMENTÁRIA INICIAL", "D", 7, nullptr},
    {"522120100", "CRÉDITOS ADICIONAIS SUPLEMENTARES", "D", 8, nullptr},
    {"522190400", "CANCELAMENTO DE DOTAÇÕES", "C", 8, nullptr},
    {"531100000", "RESTOS A PAGAR NÃO PROCESSADOS INSCRITOS", "D", 13, nullptr},
    {"532100000", "RESTOS A PAGAR PROCESSADOS INSCRITOS", "D", 13, nullptr},
    {"621100000", "RECEITA A REALIZAR", "C", 5, nullptr},
    {"621200000", "RECEITA REALIZADA", "C", 6, nullptr},
    {"622110000", "CRÉDITO DISPONÍVEL", "C", 7, nullptr},
    {"622130100", "CRÉDITO EMPENHADO A LIQUIDAR", "C", 9, nullptr},
    {"622130300", "CRÉDITO EMPENHADO LIQUIDADO A PAGAR", "C", 11, nullptr},
    {"622130400", "CRÉDITO EMPENHADO PAGO", "C", 12, nullptr},
    {"622130500", "EMPENHOS A LIQUIDAR INSCRITOS EM RP NÃO PROCESSADOS", "C", 13, nullptr},
    {"622130600", "EMPENHOS LIQUIDADOS INSCRITOS EM RP PROCESSADOS", "C", 13, nullptr},
    {"622139900", "CRÉDITO EMPENHADO ANULADO", "D", 10, nullptr},
    {"631100000", "RP NÃO PROCESSADOS A LIQUIDAR", "C", 13, nullptr},
    {"631300000", "RP NÃO PROCESSADOS LIQUIDADOS A PAGAR", "C", 15, nullptr},
    {"631400000", "RP NÃO PROCESSADOS PAGOS", "C", 16, nullptr},
    {"631900000", "RP NÃO PROCESSADOS CANCELADOS", "C", 14, nullptr},
    {"632100000", "RP PROCESSADOS A PAGAR", "C", 13, nullptr},
    {"632200000", "RP PROCESSADOS PAGOS", "C", 16, nullptr},
    {"721110000", "CONTROLE DA DISPONIBILIDADE DE RECURSOS", "D", 1, nullptr},
    {"821110100", "DDR - DISPONIBILIDADE LIVRE", "C", 1, nullptr},
    {"821120100", "DDR - COMPROMETIDA POR EMPENHO", "C", 1, nullptr},
    {"821130100", "DDR - COMPROMETIDA POR LIQUIDAÇÃO", "C", 1, nullptr},
    {"821140100", "DDR - UTILIZADA", "C", 1, nullptr},
};

// The position is the type number, so entry n has to stay at index n. Index 0 is the empty text of
// accounts that take no complement.
const char *const kTypeNames[] = {
    "",
    "(1) DISPONIBILIDADE FINANCEIRA",
    "(2) DOMICÍLIO BANCÁRIO",
    "(3) CREDOR/FORNECEDOR",
    "(4) IDENTIFICADOR DE RECEITAS",
    "(5) RECEITA A ARRECADAR",
    "(6) PREVISÃO/ARRECADAÇÃO DA RECEITA ORÇAMENTÁRIA",
    "(7) DOTAÇÃO ORÇAMENTÁRIA",
    "(8) ALTERAÇÃO DA DOTAÇÃO ORÇAMENTÁRIA",
    "(9) EMISSÃO DE EMPENHO",
    "(10) ANULAÇÃO DE EMPENHO",
    "(11) LIQUIDAÇÃO DE EMPENHO",
    "(12) PAGAMENTO DE EMPENHO",
    "(13) INSCRIÇÃO DE RESTOS A PAGAR",
    "(14) CANCELAMENTO DE RESTOS A PAGAR",
    "(15) LIQUIDAÇÃO DE RESTOS A PAGAR",
    "(16) PAGAMENTO DE RESTOS A PAGAR",
    "(17) CRÉDITOS A PAGAR",
    "(18) UNIDADE ORÇAMENTÁRIA RECEBEDORA",
    "(19) UNIDADE ORÇAMENTÁRIA CONCESSORA",
    "(20) COMPETÊNCIA",
    "(21) CONTA GENÉRICA",
};

// The lookup table is built from kChart on the first call and kept afterwards. An account outside
// the chart raises an exception, so a mistyped account number stops the generation instead of
// reaching the journal.
int chartType(const QString &balco)
{
    static const QHash<QString, int> types = [] {
        QHash<QString, int> h;
        for (const ChartAccount &a : kChart)
            h.insert(s(a.balco), a.type);
        return h;
    }();
    const auto it = types.find(balco);
    if (it == types.end())
        throw std::logic_error("demo: account not in the chart: " + balco.toStdString());
    return it.value();
}

// ---------------------------------------------------------------------------
// The municipality's registers, as the simulation keeps them.

struct Source {
    // Other records refer to a source by its index in m_sources, not by one of these codes.
    QString iduso, grupo, codigo, fonro, stn, vingrupo, vincodigo, nome;
};

// The code is 1, 2 or 3 and equals the position in m_entities plus one. Many lookups use code - 1
// as the index, so the order and the codes must stay in step.
struct Entity {
    int code;
    QString nome;
    int tipo;
    QString cnpj, codloOrb;
    int supplier = -1;  // the entity as a supplier (creditor of its payroll)
    // Indexes into m_units. The first one also serves as the unit of the entity's extra-budget
    // lines, so the list must not be empty when those are built.
    std::vector<int> units{};
    // Numbers the entity's commitments and annulments in one common series.
    int nempg = 0;      // document counters
    // Both are indexes into m_agents and are set in buildAgents(). Until then -1 marks them as
    // unset.
    int accountant = -1, manager = -1;
};

struct Unit {
    // An entity code, where head below is an index.
    int entity;
    QString poder, orgao, unidade, codlo, nome;
    int head = -1; // the agent who manages and authorizes
};

// Kept in step with m_units: area i belongs to unit i, which is why a budget line stores the same
// number for both.
struct Area {
    QString funcao, subfuncao, programa, programaNome, projativ, projativNome, tipo;
    // Units that share a programme share this key. Three units of the prefeitura use programme
    // 0002 and all get key 2.
    int programKey = 0; // PK_TABPROGRAMA of its programme
};

struct Account {
    int pk;
    int entity;
    // The account number exists in two forms: conta with its check digit, as in 12345-6, and
    // contaXml and dvConta with the two parts kept separate for the journal. classqz sorts the
    // accounts for accountFor(): 0 is left out there, 6 is an investment account.
    QString conta, banco, agencia, dvAgencia, contaXml, dvConta, recur, balco, balcoOrb, classqz;
    int source;
    // The opening amount is kept as given, while bankMove() keeps the balance current.
    // investments() relies on that balance to decide whether money moves.
    Decimal opening, balance;
};

// Covers three kinds of line: those of the budget, those holding commitments carried over, and
// those that pay withholdings over. The last two have no area, an empty classification and no
// appropriation.
struct Ficha {
    int ficha = 0;
    // The entity is a code, the unit, the area and the source are indexes, and an area of -1 means
    // none. The ficha number above is a business number and says nothing about the position in
    // m_fichas.
    int entity = 0, unit = 0, area = -1, source = 0;
    QString categoria, grupo, modalidade, elemento, desdobro;
    bool payroll = false;
    bool carried = false;     // extra-budget ficha of commitments carried over
    bool processed = false;   // for those: processed (liquidated) ones
    int withholding = -1;     // extra-budget ficha that pays a withholding over
    // The appropriation stays as first set, while available falls with commitments and rises with
    // annulments and decrees. Payroll and the chamber's monthly share are computed from the first,
    // so supplements do not change them.
    Decimal dotac, available;
    // Joins the five parts with dots, as in 3.3.90.30.00. An extra-budget line has no category and
    // gives an empty text, which callers store as null or skip.
    QString catec() const
    {
        return categoria.isEmpty() ? QString()
                                   : categoria + u'.' + grupo + u'.' + modalidade + u'.' + elemento + u'.' + desdobro;
    }
    // Tells the three kinds apart. Only lines for which this holds have an available amount to
    // check, an appropriation entry and a closing in month 14.
    bool budget() const { return !carried && withholding < 0; }
};

struct RevFicha {
    int ficha;
    int entity, source;
    QString codre, nome, vpa;
    int withholding = -1; // extra-budget ficha that receives a withholding
    // Relative chance of being picked for a receipt. Withholding lines keep 0, so pickRevenue()
    // cannot return them; their receipts come from pay().
    int weight = 0;
    // The forecast for the year and what came in so far. Reversals lower the second, and the
    // difference between the two is closed in month 14.
    Decimal totor{}, collected{};
    QString digits() const { return onlyDigits(codre); }
};

// Links the two sides of a withholding: pay() books what it holds back on the revenue ficha and
// adds it to pending, and payWithholdings() later commits that sum on the expense ficha. The
// number extra is the ficha number of both.
struct Withholding {
    int entity;
    int extra;         // EXTRA.EXTRA
    int revFicha;      // index of the revenue ficha that receives it
    int expFicha;      // index of the expense ficha that pays it over
    QString balcoOrb;  // the consignation account
    int tipoOrb;
    QString tipoRecurso, nome;
    Decimal pending;   // withheld, not yet paid over
};

struct Supplier {
    int codif;
    QString nome, insmf, ender, numero, bairro, cep, telef, cidade, uf, codtip;
    // True for a natural person. It decides the form of the document number, the identification
    // type in the journal and which withholdings pay() applies.
    bool person;
};

// Other records point to an agent by index in m_agents; codigo is that index plus one.
struct Agent {
    int codigo;
    QString cpf, nome, tipo, cargo;
};

struct Commitment {
    int pkemp = 0;
    // For a commitment made this year ficha and origin are the same index. A carried one lies on
    // an extra-budget line but keeps its first line as origin, which supplies its classification
    // through originOf().
    int ficha = 0;         // index of its ficha
    int origin = 0;        // index of the ficha it was first made on (carried ones)
    int supplier = 0;
    int entity = 0;
    int annulOf = -1;      // an annulment: the index of the commitment it annuls
    QString nempg, tpem, anoDoc, produ;
    QDate date;
    // For a normal commitment vadem stays as issued and the other three grow towards it: vadem -
    // annulled - liquidated is still to liquidate, and liquidated - paid is still to pay. An
    // annulment is a record of its own with a negative vadem.
    Decimal vadem, annulled, liquidated, paid;
    // These counters number the liquidations and the payments within the commitment, and the
    // numbers appear in DESLIQ, DESSUB and the journal.
    int liquidations = 0, payments = 0;
    bool carried = false, processed = false;
    // The key of the same commitment in the previous year's database. writeCommitments() stores it
    // beside the new key, so the two records can be matched.
    int pkempPrevious = 0;
    // Comes on top of vadem, which for a carried commitment is just the part still to pay. With
    // vadem 1000.00 and 300.00 paid before, the previous year shows 1300.00.
    Decimal paidBefore;    // carried ones: what the previous year already paid
    QDate liquidatedOn;    // carried processed ones: their liquidation
    // Number of a work from 1 to 3, or 0 for none. The works and contracts with these numbers are
    // written in writeRegisters().
    int obra = 0;
};

// What a journal line's complements come from.
struct Ctx {
    // The pointers borrow from the generator's vectors and hold just as long as those vectors do
    // not grow, so a context is built, posted and dropped within one step. rev must point into
    // m_rev itself, since entry() turns it back into an index.
    const Ficha *ficha = nullptr;
    const RevFicha *rev = nullptr;
    const Account *bank = nullptr;
    const Supplier *creditor = nullptr;
    const Commitment *doc = nullptr;
    const Source *src = nullptr;
    QString ndoc, numliq, ordpgseq, ndoca, numeroAto, tipoAlt, tipoMov, tipoRecurso, ndocTipo;
    // Each applies to one account type: the receiving body to type 18, the granting body to type
    // 19. grupo goes with the liquidation and payment types.
    QString orgaoRecebedor, orgaoConcessor, grupo;
    QDate dataXml, dtref, atoData;
};

enum Ie {
    // Numbers stored with the journal lines to tell what kind of event produced them. The values
    // are fixed by hand, so a new one must be given a number that is not taken.
    IeAbertura = 1, IeOrcamento = 2, IeReceita = 4, IeEmpenho = 5, IeAnulacao = 6, IeLiquidacao = 7,
    IeCredito = 8, IePagamento = 9, IeExtra = 10, IeRpLiquidacao = 11, IeRpPagamento = 12, IeRpCancelamento = 13,
    IeTransferencia = 14, IeAplicacao = 15, IeDepreciacao = 16, IeInscricaoRp = 32, IeEncerramento = 33,
    IeEncerramentoOrcamento = 34
};

// Columns of the journal rows the demo writes, in this order.
enum J {
    // These are positions in the value row built by entry(). They have to follow the order of
    // kJournalColumns exactly, because Table matches by position and a shift would put values into
    // the wrong columns.
    jSEQUENCIA, jDB, jSEQ_VIDUDE, jDATAE, jMES, jUG, jBALCO, jIE, jESTORNO, jEVENTO, jCHAVE, jDISCRI, jDEBIT, jCREDI,
    jCODLO, jUO, jFONINDUSO, jFONGRUPO, jFONCODIGO, jFONRO, jFONTE_STN, jVINGRUPO, jVINCODIGO, jCODRE, jCDCATEC,
    jCDFUNCAO, jCDSUBFUNCAO, jCDPROGRAMA, jCDPROJATIV, jFICHA_DES, jNUMEROATO, jDECRETO_TIPOALT, jATO_DATA, jPKEMP,
    jNDOC, jNDOCA, jANO_DOC, jNDOC_TIPO, jNUMLIQ, jORDPGSEQ, jDATA_XML, jDTREF, jBANCO, jAGENCIA, jDVAGENCIA,
    jCONTA, jCONTA_XML, jDVCONTA_XML, jCONTA_TIPO, jTIPO_MOV, jTIPO_RECURSO, jFORN_TIPO, jFORN_IDENT, jCODIF,
    // Being the last, jCount equals the number of columns and sizes both the name list and each
    // value row.
    jORGAORECEBEDOR, jORGAOCONCESSOR, jGRUPO, jCount
};

// The declared size makes surplus names a compile error. A missing name would not be one: it would
// leave a null pointer at the end.
const char *const kJournalColumns[jCount] = {
    "SEQUENCIA", "DB", "SEQ_VIDUDE", "DATAE", "MES", "UG", "BALCO", "IE", "ESTORNO", "EVENTO", "CHAVE", "DISCRI",
    "DEBIT", "CREDI", "CODLO", "UO", "FONINDUSO", "FONGRUPO", "FONCODIGO", "FONRO", "FONTE_STN", "VINGRUPO",
    "VINCODIGO", "CODRE", "CDCATEC", "CDFUNCAO", "CDSUBFUNCAO", "CDPROGRAMA", "CDPROJATIV", "FICHA_DES",
    "NUMEROATO", "DECRETO_TIPOALT", "ATO_DATA", "PKEMP", "NDOC", "NDOCA", "ANO_DOC", "NDOC_TIPO", "NUMLIQ",
    "ORDPGSEQ", "DATA_XML", "DTREF", "BANCO", "AGENCIA", "DVAGENCIA", "CONTA", "CONTA_XML", "DVCONTA_XML",
    "CONTA_TIPO", "TIPO_MOV", "TIPO_RECURSO", "FORN_TIPO", "FORN_IDENT", "CODIF", "ORGAORECEBEDOR",
    "ORGAOCONCESSOR", "GRUPO",
};

QStringList names(std::initializer_list<const char *> l)
{
    QStringList out;
    for (const char *n : l)
        out << s(n);
    return out;
}

const char *const kFirstNames[] = {"ANA", "MARIA", "JOSE", "JOAO", "ANTONIO", "FRANCISCO", "CARLOS", "PAULO",
                                   "PEDRO", "LUCAS", "LUIZ", "MARCOS", "LUIS", "GABRIEL", "RAFAEL", "DANIEL",
                                   "MARCELO", "BRUNO", "EDUARDO", "FELIPE", "JULIANA", "MARCIA", "FERNANDA",
                                   "PATRICIA", "ALINE", "SANDRA", "CAMILA", "AMANDA", "BEATRIZ", "HELENA"};
const char *const kSurnames[] = {"SILVA", "SANTOS", "OLIVEIRA", "SOUZA", "RODRIGUES", "FERREIRA", "ALVES",
                                 "PEREIRA", "LIMA", "GOMES", "COSTA", "RIBEIRO", "MARTINS", "CARVALHO", "ALMEIDA",
                                 "LOPES", "SOARES", "FERNANDES", "VIEIRA", "BARBOSA", "ROCHA", "DIAS", "NASCIMENTO",
                                 "ANDRADE", "MOREIRA", "NUNES", "MARQUES", "MACHADO", "MENDES", "FREITAS"};
const char *const kTrades[] = {"COMERCIO DE MATERIAIS", "CONSTRUCOES", "SERVICOS DE LIMPEZA", "DISTRIBUIDORA",
                               "INFORMATICA", "TRANSPORTES", "PAPELARIA", "MEDICAMENTOS", "ALIMENTOS",
                               "ENGENHARIA", "COMBUSTIVEIS", "MATERIAL ELETRICO", "CONSULTORIA", "GRAFICA"};
const char *const kStreets[] = {"RUA DAS FLORES", "AVENIDA BRASIL", "RUA SAO JOSE", "RUA QUINZE DE NOVEMBRO",
                                "AVENIDA CENTRAL", "RUA DO COMERCIO", "RUA SETE DE SETEMBRO", "TRAVESSA DA PAZ"};
const char *const kDistricts[] = {"CENTRO", "JARDIM AMERICA", "VILA NOVA", "SAO CRISTOVAO", "BELA VISTA",
                                  "INDUSTRIAL"};

// The list's length is deduced from the array, so names can be added without changing a count,
// though every later draw may then pick differently.
template <size_t N> QString pickName(Random &r, const char *const (&list)[N]) { return s(list[r.below(int(N))]); }

// Steps to the first of the next month and back by one day, which handles December and leap years
// without special cases.
QDate lastDay(int year, int month) { return QDate(year, month, 1).addMonths(1).addDays(-1); }

// ---------------------------------------------------------------------------

class Generator {
public:
    // The connections are kept by reference and the previous one as a pointer that may be null, in
    // which case no previous year is written.
    Generator(Connection &year, Connection *previous, Connection &chart, const DemoOptions &o);
    DemoSummary run();

private:
    // registers in memory
    void buildSources();
    // The build methods fill the vectors and write nothing. Later ones use earlier ones: revenue
    // is sized from the budget lines, and carried commitments need both lines and suppliers.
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
    void writeFichas(Connection &c, int year);
    void writeCommitments();
    void writePrevious();
    void writeChartDatabase();
    void writeCourtTables(const QString &folder);
    static void resyncGenerators(Connection &c);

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
        // The side before any reversal; entry() swaps it when it posts a reversal.
        bool debit;
        Decimal value;
        // A copy, so each line can carry its own details even when the caller goes on changing the
        // context it was taken from.
        Ctx ctx;
    };
    void entry(const QDate &d, int entity, int ie, const char *evento, const QString &chave, const QString &discri,
               const std::vector<Line> &lines, bool reversal = false, int month = 0);
    // Adds a debit and a credit of the same value, so entries built from pairs balance by
    // construction. The first context describes the debited account and the second the credited
    // one; they differ, for instance, when a bank account faces one that needs no details.
    static void pair(std::vector<Line> &lines, const char *debit, const char *credit, const Decimal &v,
                     const Ctx &dc, const Ctx &cc)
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
    // The line that gives a commitment its classification: for carried commitments the one of the
    // previous year, not the extra-budget line they now lie on.
    const Ficha &originOf(const Commitment &c) const { return m_fichas[size_t(c.origin)]; }

    Connection &m_c;
    Connection *m_prev;
    Connection &m_chart;
    DemoOptions m_o;
    Random m_r;
    int m_y;
    // Set once in the constructor from the wanted journal size. Besides the daily work they scale
    // the number of budget lines, suppliers and carried commitments.
    int m_commitmentsPerMonth, m_receiptsPerMonth;

    std::vector<Source> m_sources;
    std::vector<Entity> m_entities;
    std::vector<Unit> m_units;
    std::vector<Area> m_areas;
    std::vector<Ficha> m_fichas;
    std::vector<RevFicha> m_rev;
    std::vector<Withholding> m_withholdings;
    std::vector<Account> m_accounts;
    std::vector<Supplier> m_suppliers;
    std::vector<Agent> m_agents;
    // Grows during the year, which can move its elements. Methods therefore hand commitments
    // around by index and take a new reference after adding one.
    std::vector<Commitment> m_commitments; // annulments included
    // The upper limits for the draws of pickRevenue() and pickFicha(): the sum of the revenue
    // weights, and the number of budget lines that are not payroll.
    int m_revWeight = 0, m_fichaWeight = 0;

    // Work for a later day. The commitment is an index, and numliq, needed for payments only,
    // names the liquidation being paid.
    struct Task {
        enum Kind { Liquidate, Pay, Annul } kind;
        int commitment;
        Decimal amount;
        int numliq = 0;
    };
    // Sorted by date, and within one date the tasks run in the order in which they were scheduled.
    std::map<QDate, std::vector<Task>> m_tasks;
    // A date outside the fiscal year is dropped without notice. A payment due on 5 January is thus
    // never made, the commitment keeps its open amount, and closing() carries that amount over.
    void schedule(const QDate &d, const Task &t)
    {
        if (d.year() == m_y)
            m_tasks[d].push_back(t);
    }

    // Balances of the result accounts for their closing: by entity, account,
    // revenue ficha and other entity.
    std::map<std::tuple<int, QString, int, QString>, Decimal> m_results;

    // These tables get their rows while the year runs. openStreams() has to create them before the
    // first posting.
    std::unique_ptr<Table> m_journal, m_desliq, m_dessub, m_ordpag, m_subord, m_rateio, m_receit, m_ordcai, m_ordcre,
        m_cheqord, m_transf, m_decreto, m_desald;
    DemoSummary m_sum;
    // Last group number given out by entry(), the SEQ_VIDUDE of the journal. It is shared by all
    // entities.
    int m_seq = 0;
    // Last keys and document numbers given out. The counters are incremented before use, so the
    // first number of each is 1.
    int m_pkemp = 0, m_nlanc = 0, m_ordcreNo = 0, m_cheqordNo = 0, m_ntransf = 0, m_decretoNo = 0, m_ordpg = 0,
        m_pkDesald = 0;
    // The day of the latest decree. Being an invalid date at first, it differs from every real
    // day, so the first supplement issues a decree.
    QDate m_decreeDay;
};

// The commitments get about six tenths of the free lines and the receipts three tenths, which with
// 20 and 6 lines apiece gives the factors 6/200 and 3/60. For 1000 lines a month, 850 are free: 25
// commitments and 42 receipts. Very small years still get 4 of each. An unusable size or year is
// refused before anything is written.
Generator::Generator(Connection &year, Connection *previous, Connection &chart, const DemoOptions &o)
    : m_c(year), m_prev(previous), m_chart(chart), m_o(o), m_r(o.seed), m_y(o.year)
{
    if (o.linesPerMonth < 1)
        throw std::invalid_argument("demo: the journal lines per month must be positive");
    if (o.year < 2000 || o.year > 2100)
        throw std::invalid_argument("demo: the fiscal year is out of range");
    // A commitment's life (issue, liquidation, payment) takes about twenty
    // journal lines, a receipt six; payroll, withholdings, transfers and
    // depreciation about 150 a month whatever the size.
    const int free = std::max(0, o.linesPerMonth - 150);
    m_commitmentsPerMonth = std::max(4, free * 6 / 200);
    m_receiptsPerMonth = std::max(4, free * 3 / 60);
}

// ---------------------------------------------------------------------------
// Registers in memory

void Generator::buildSources()
{
    // The order is fixed by its users: index 0 serves the general lines, 1 education, 2 health, 3
    // the pension fund and 4 the yields and the chamber's bank account. New sources belong at the
    // end.
    m_sources = {
        {s("1"), s("500"), s("001"), s("0000"), s("1.500.0000"), s("001"), s("0000"),
         s("RECURSOS NÃO VINCULADOS DE IMPOSTOS")},
        {s("1"), s("540"), s("002"), s("0000"), s("1.540.0000"), s("002"), s("0001"),
         s("TRANSFERÊNCIAS DO FUNDEB - IMPOSTOS")},
        {s("1"), s("600"), s("003"), s("0000"), s("1.600.0000"), s("003"), s("0001"),
         s("TRANSFERÊNCIAS FUNDO A FUNDO DO SUS")},
        {s("1"), s("800"), s("004"), s("0000"), s("1.800.0000"), s("004"), s("0001"),
         s("RECURSOS VINCULADOS AO RPPS")},
        {s("1"), s("501"), s("005"), s("0000"), s("1.501.0000"), s("005"), s("0000"),
         s("OUTROS RECURSOS NÃO VINCULADOS")},
    };
}

void Generator::buildEntitiesAndUnits()
{
    // The codes 1, 2 and 3 follow the positions, as the code - 1 lookups expect. Names and
    // register numbers are set here, while units, supplier and agents are filled in by later
    // steps.
    m_entities = {
        {1, s("PREFEITURA MUNICIPAL DE VILA SERENA"), 1, makeCnpj(m_r), s("020100")},
        {2, s("CÂMARA MUNICIPAL DE VILA SERENA"), 2, makeCnpj(m_r), s("010100")},
        {3, s("FUNDO MUNICIPAL DE PREVIDÊNCIA DE VILA SERENA"), 8, makeCnpj(m_r), s("030100")},
    };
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
    // One pass adds a unit and its area, so both get the same index. The unit's code joins body
    // and unit, giving 02.04 for the fourth unit of body 02.
    for (const U &u : units) {
        m_entities[size_t(u.entity - 1)].units.push_back(int(m_units.size()));
        m_units.push_back({u.entity, u.entity == 2 ? s("1") : s("2"), s(u.orgao), s(u.unidade),
                           s(u.orgao) + u'.' + s(u.unidade), s(u.nome)});
        m_areas.push_back({s(u.funcao), s(u.subfuncao), s(u.programa), s(u.programaNome), s(u.projativ),
                           s(u.projativNome), s(u.tipo)});
    }
    // Programmes are numbered from 1 in the order in which they first appear, and a repeated
    // programme reuses its number. The key is later the primary key in TABPROGRAMA and the
    // reference in DESORC.
    QHash<QString, int> programs;
    for (Area &a : m_areas) {
        if (!programs.contains(a.programa))
            programs.insert(a.programa, int(programs.size()) + 1);
        a.programKey = programs.value(a.programa);
    }
}

// Budget lines: per unit its payroll and a spread of classifications, more
// of them for larger years; each on the source its area spends.
void Generator::buildFichas()
{
    struct Class {
        const char *cat, *grp, *mod, *ele;
        bool payroll;
        int weight;
    };
    // The weight is a chance in eighths that a later pass adds another line of the class: 5 means
    // five times in eight. Payroll has 0 and is added in the first pass alone, so a unit has one
    // payroll line.
    const Class classes[] = {
        {"3", "1", "90", "11", true, 0},  {"3", "3", "90", "30", false, 4}, {"3", "3", "90", "39", false, 5},
        {"3", "3", "90", "36", false, 2}, {"3", "3", "90", "14", false, 1}, {"4", "4", "90", "52", false, 1},
        {"4", "4", "90", "51", false, 1},
    };
    // The target follows the volume, between 30 and 600 lines. It is a goal rather than a limit,
    // since the first pass gives every unit its full set, 59 lines with the present tables.
    const int wanted = std::clamp(m_commitmentsPerMonth * 2, 30, 600);
    int number = 1;
    // The first pass runs whatever the target. Later ones add lines by chance until the target is
    // met, and the limit of 100 passes ends the loop in any case. The target is tested between
    // units, so the last unit can go a little over it.
    for (int pass = 0; pass == 0 || (int(m_fichas.size()) < wanted && pass < 100); ++pass) {
        for (int u = 0; u < int(m_units.size()) && (pass == 0 || int(m_fichas.size()) < wanted); ++u) {
            const Unit &unit = m_units[size_t(u)];
            for (const Class &k : classes) {
                if (pass > 0 && (k.payroll || m_r.below(8) >= k.weight))
                    continue;
                // Capital classes exist for the prefeitura alone. The test comes after the
                // weight's draw, so a skipped class has still used a random number in the later
                // passes.
                if (unit.entity != 1 && k.cat[0] == '4')
                    continue;
                Ficha f;
                f.ficha = number++;
                f.entity = unit.entity;
                f.unit = u;
                f.area = u;
                f.categoria = s(k.cat);
                f.grupo = s(k.grp);
                f.modalidade = s(k.mod);
                // The fund pays pensions (element 01) where the others pay salaries.
                f.elemento = unit.entity == 3 && k.payroll ? s("01") : s(k.ele);
                f.desdobro = s("00");
                f.payroll = k.payroll;
                const QString funcao = m_areas[size_t(u)].funcao;
                // Chooses the source by position in m_sources: the pension fund 3, education 1,
                // health 2, everything else 0. buildRevenue() then forecasts income for these same
                // pairs of entity and source.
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
    // How many commitments a line can expect in the year, at least one. With 25 a month and 50
    // lines that are not payroll it is 300 / 50 = 6.
    const std::int64_t perLine = std::max<std::int64_t>(1, std::int64_t(m_commitmentsPerMonth) * 12 / std::max(1, lines));
    for (Ficha &f : m_fichas) {
        // These are the midpoints of the amounts drawn in day(): 5000 to 150000 gives 77500, 100
        // to 2000 gives 1050, 200 to 15000 gives 7600 and 500 to 30000 gives 15250. Change the
        // ranges there and these must follow, or the budget no longer fits the spending.
        const std::int64_t mean = f.categoria == u"4"   ? 77500
                                  : f.elemento == u"14" ? 1050
                                  : f.elemento == u"30" ? 7600
                                                        : 15250;
        const std::int64_t base = f.payroll ? (f.entity == 1 ? 1200000 : 300000) : mean * perLine;
        const std::int64_t reais = base * m_r.range(90, 130) / 100;
        // Rounds up to the next hundred reais and converts to cents. 45600 reais become (456 + 1)
        // * 100 * 100 = 4570000 cents, or 45700.00; even a round figure moves up by one hundred.
        f.dotac = Decimal((reais / 100 + 1) * 100 * 100, 2); // whole hundreds
        f.available = f.dotac;
        // Counts the lines pickFicha() can choose from. The extra-budget lines added later are not
        // counted, and pickFicha() skips them as well.
        m_fichaWeight += f.payroll ? 0 : 1;
    }
}

void Generator::buildRevenue()
{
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
        {1, "1.3.2.1.00.1.1", "REMUNERAÇÃO DE DEPÓSITOS BANCÁRIOS", "443110100", 4, 1, 300000},
        {2, "1.3.2.1.00.1.1", "REMUNERAÇÃO DE DEPÓSITOS BANCÁRIOS", "443110100", 4, 1, 20000},
        {3, "1.2.1.5.01.1.1", "CONTRIBUIÇÃO DO SERVIDOR AO RPPS", "421110100", 3, 3, 3000000},
        {3, "1.3.2.1.00.1.1", "REMUNERAÇÃO DE DEPÓSITOS BANCÁRIOS", "443110100", 3, 1, 200000},
    };
    // The forecast covers the appropriations of the same entity and source,
    // the rows sharing it by their weight; the prefeitura's free source also
    // covers the câmara's budget, which it hands over month by month. The
    // câmara's and the deposits' yields are as given.
    std::map<std::pair<int, int>, std::int64_t> need, shares;
    for (const Ficha &f : m_fichas)
        if (f.budget())
            need[{f.entity == 2 ? 1 : f.entity, f.entity == 2 ? 0 : f.source}] += f.dotac.units();
    // These rows keep their own forecast. They are left out of the shares too, so that they do not
    // thin out what the other rows have to cover.
    auto fixed = [](const R &x) { return x.entity == 2 || x.source == 4; };
    for (const R &x : rows)
        if (!fixed(x))
            shares[{x.entity, x.source}] += x.forecast;
    int number = 1;
    for (const R &x : rows) {
        RevFicha f{number++, x.entity, x.source, s(x.codre), s(x.nome), s(x.vpa)};
        f.weight = x.weight;
        const std::pair<int, int> key{x.entity, x.source};
        // Cents needed per real of forecast, times the row's forecast, plus 5%. With 20000000.00
        // needed and shares of 40000000, the factor is 50, and a row of 18000000 gets 945000000
        // cents, or 9450000.00. Dividing first keeps the product small, and the next line drops
        // odd cents.
        const std::int64_t whole =
            fixed(x) ? x.forecast * 100 : need[key] / shares[key] * x.forecast * 105 / 100;
        f.totor = Decimal(whole / 100 * 100, 2);
        f.collected = zero();
        // Sums the weights for pickRevenue(). Withholding lines are added further down without
        // one.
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
    // Runs from 9001 to 9009 for three entities with three kinds each. The same number serves the
    // extra-budget record, its revenue ficha and its expense ficha.
    int extra = 9001;
    for (const Entity &e : m_entities) {
        for (const W &k : kinds) {
            // The three indexes are taken from the current sizes, before the elements exist. The
            // record, the revenue ficha and the expense ficha must then each be added exactly once
            // in this round, or the links point to the wrong lines.
            const int w = int(m_withholdings.size());
            m_withholdings.push_back({e.code, extra, int(m_rev.size()), int(m_fichas.size()), s(k.balco), k.tipo,
                                      s(k.recurso), s(k.nome), zero()});
            RevFicha rf{extra, e.code, e.code == 3 ? 3 : 0, QStringLiteral("2.1.8.8.1.01.%1").arg(k.tipo), s(k.nome),
                        QString()};
            rf.withholding = w;
            rf.totor = rf.collected = zero();
            m_rev.push_back(rf);
            Ficha f;
            f.ficha = extra;
            f.entity = e.code;
            // Extra-budget lines have no area, yet the registers want a unit, so the entity's
            // first one stands in.
            f.unit = e.units.front();
            f.source = rf.source;
            f.withholding = w;
            f.dotac = f.available = zero();
            m_fichas.push_back(f);
            ++extra;
        }
    }
}

void Generator::buildAccounts()
{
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
    int pk = 1;
    for (const A &a : rows) {
        Account x;
        x.pk = pk++;
        x.entity = a.entity;
        x.banco = s(a.banco);
        x.dvAgencia = s(a.dvag);
        // Joins the check digit with a hyphen when there is one, so 1234 and 5 give 1234-5 while
        // the cash box keeps its bare number.
        x.agencia = s(a.agencia) + (x.dvAgencia.isEmpty() ? QString() : u'-' + x.dvAgencia);
        x.contaXml = s(a.conta);
        x.dvConta = s(a.dv);
        x.conta = x.contaXml + (x.dvConta.isEmpty() ? QString() : u'-' + x.dvConta);
        x.recur = s(a.recur);
        x.balcoOrb = s(a.balcoOrb);
        x.classqz = s(a.classqz);
        x.balco = x.classqz == u"0" ? s("311101") : s("311201");
        x.source = a.source;
        // The running balance starts at the opening amount. No bank movement is written for it;
        // opening() posts it to the journal.
        x.opening = x.balance = Decimal(a.opening * 100, 2);
        m_accounts.push_back(x);
    }
}

void Generator::buildSuppliers()
{
    int codif = 1;
    // The entities as suppliers: the court wants them registered, and they
    // are the creditors of their own payroll and of the withholdings.
    for (Entity &e : m_entities) {
        e.supplier = int(m_suppliers.size());
        m_suppliers.push_back({codif++, e.nome, e.cnpj, s("PRAÇA DA MATRIZ"), QString::number(100 + e.code),
                               s("CENTRO"), s("99990000"), QStringLiteral("(99) 3333-000%1").arg(e.code),
                               s("VILA SERENA"), s("QZ"), s("01"), false});
    }
    // One supplier for about eight commitments a year, between 15 and 4000. With 25 commitments a
    // month that is 300 / 8 = 37.
    const int n = std::clamp(m_commitmentsPerMonth * 12 / 8, 15, 4000);
    for (int i = 0; i < n; ++i) {
        Supplier x;
        x.codif = codif++;
        // About a third are natural persons. The choice decides the name's form, the kind of
        // document number and the supplier type together, and these have to agree.
        x.person = m_r.chance(35);
        if (x.person) {
            x.nome = pickName(m_r, kFirstNames) + u' ' + pickName(m_r, kSurnames) + u' ' + pickName(m_r, kSurnames);
            x.insmf = makeCpf(m_r);
            x.codtip = s("02");
        } else {
            x.nome = pickName(m_r, kSurnames) + u' ' + pickName(m_r, kTrades) + (m_r.chance(50) ? s(" LTDA") : s(" ME"));
            x.insmf = makeCnpj(m_r);
            x.codtip = s("01");
        }
        x.ender = pickName(m_r, kStreets);
        x.numero = QString::number(m_r.range(1, 2500));
        x.bairro = pickName(m_r, kDistricts);
        x.cep = QStringLiteral("9999%1").arg(m_r.range(0, 9999), 4, 10, QLatin1Char('0'));
        x.telef = QStringLiteral("(99) 9%1-%2").arg(m_r.range(1000, 9999)).arg(m_r.range(1000, 9999));
        x.cidade = m_r.chance(80) ? s("VILA SERENA") : s("PORTO DAS ÁGUAS");
        x.uf = s("QZ");
        m_suppliers.push_back(x);
    }
}

// Political agents: the mayor and deputy, the chamber's president, one head
// per unit of the prefeitura, the fund's manager, the accountant.
void Generator::buildAgents()
{
    // Adds an agent and returns its index, while the stored code is the index plus one. Units and
    // entities keep the index.
    auto add = [&](const char *tipo, const char *cargo) {
        Agent a{int(m_agents.size()) + 1, makeCpf(m_r),
                pickName(m_r, kFirstNames) + u' ' + pickName(m_r, kSurnames) + u' ' + pickName(m_r, kSurnames),
                s(tipo), s(cargo)};
        m_agents.push_back(a);
        return int(m_agents.size()) - 1;
    };
    const int prefeito = add("1", "PREFEITO MUNICIPAL");
    add("2", "VICE-PREFEITO");
    const int presidente = add("3", "PRESIDENTE DA CÂMARA");
    const int gestorFundo = add("6", "GESTOR DO FUNDO DE PREVIDÊNCIA");
    const int contador = add("5", "CONTADOR");
    for (int u = 0; u < int(m_units.size()); ++u) {
        Unit &unit = m_units[size_t(u)];
        // The chamber and the pension fund are tested first because their only units are also
        // numbered 01. With the test for 01 in front, the mayor would be made head of both.
        if (unit.entity == 2)
            unit.head = presidente;
        else if (unit.entity == 3)
            unit.head = gestorFundo;
        else if (unit.unidade == u"01")
            unit.head = prefeito;
        else
            unit.head = add("4", "SECRETÁRIO MUNICIPAL");
    }
    m_entities[0].manager = prefeito;
    m_entities[1].manager = presidente;
    m_entities[2].manager = gestorFundo;
    for (Entity &e : m_entities)
        e.accountant = contador;
}

// Commitments of the previous year still to pay at its end. They lie on an
// extra-budget ficha per entity and kind (processed or not) whose account
// begins 3211, and keep their first classification in the _ANT columns.
void Generator::buildCarriedOver()
{
    // Two lines per entity, numbered 8001 to 8006, the one for commitments not processed coming
    // first. The map finds the line for an entity and a kind.
    int fichaNo = 8001;
    std::map<std::pair<int, bool>, int> carried;
    for (const Entity &e : m_entities)
        for (bool processed : {false, true}) {
            Ficha f;
            f.ficha = fichaNo++;
            f.entity = e.code;
            f.unit = e.units.front();
            f.source = e.code == 3 ? 3 : 0;
            f.carried = true;
            f.processed = processed;
            f.dotac = f.available = zero();
            carried[{e.code, processed}] = int(m_fichas.size());
            m_fichas.push_back(f);
        }
    // About one for every 25 commitments of a year, but at least six, so that the three fixed
    // cases below have company. With 25 a month it is 300 / 25 = 12.
    const int n = std::max(6, m_commitmentsPerMonth * 12 / 25);
    int previous = 500000;
    for (int i = 0; i < n; ++i) {
        const int origin = pickFicha();
        const Ficha &o = m_fichas[size_t(origin)];
        Entity &e = m_entities[size_t(o.entity - 1)];
        Commitment c;
        // Being the first to draw keys, carried commitments get 1 to n and the first positions in
        // m_commitments. opening() relies on this when it gives the first three their fixed fates.
        c.pkemp = ++m_pkemp;
        c.carried = true;
        // The first three are one of each fate (processed and paid, not
        // processed and liquidated, cancelled), the rest by chance.
        c.processed = i == 0 || (i > 2 && m_r.chance(40));
        c.origin = origin;
        c.ficha = carried[{o.entity, c.processed}];
        c.entity = o.entity;
        c.supplier = pickSupplier(m_r.chance(30));
        c.nempg = QString::number(++e.nempg);
        c.tpem = s("OR");
        c.anoDoc = QString::number(m_y - 1);
        // Days stop at 28, so the date exists in every month.
        c.date = QDate(m_y - 1, m_r.range(6, 12), m_r.range(1, 28));
        c.vadem = m_r.money(500, 60000);
        c.annulled = c.paid = zero();
        // For three in ten, a further 30% of vadem was already paid last year. It is kept beside
        // vadem and not subtracted from it.
        c.paidBefore = m_r.chance(30) ? percentOf(c.vadem, 3000) : zero();
        c.liquidated = c.processed ? c.vadem : zero();
        if (c.processed)
            c.liquidatedOn = std::min(c.date.addDays(m_r.range(5, 20)), QDate(m_y - 1, 12, 28));
        // Old keys start at 500001, well apart from the new ones that count up from 1.
        c.pkempPrevious = ++previous;
        c.produ = QStringLiteral("%1 - %2").arg(m_suppliers[size_t(c.supplier)].nome, o.catec());
        m_commitments.push_back(c);
    }
    // The previous year's numbering goes on in this year's database.
    for (Entity &e : m_entities)
        e.nempg = 0;
}

// Draws a position among the eligible lines and walks to it, so each budget line that is not
// payroll has the same chance. m_fichaWeight must equal the number of eligible lines: a larger
// value could run past the last one and end in the exception.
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
    throw std::logic_error("demo: no budget line to pick");
}

// Draws among the suppliers behind the entities until the kind matches. After 50 misses it takes
// whichever comes, so a register lacking the wanted kind cannot make it loop forever.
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

// Subtracts the weights from a random number until it falls below zero. With weights 3, 4 and 5 a
// draw of 6 gives 3, then -1, and picks the second row. A weight of 0 cannot cause the step below
// zero.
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

// Returns the index of an account of the wanted kind, one with the same source if there is one, or
// else the entity's first of that kind. The chamber's lines on source 0, for example, end at its
// only account, which has source 4. Asked for an investment account an entity lacks, it tries the
// movement accounts. No account at all is an error.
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
    if (fallback < 0 && investment)
        return accountFor(entity, source, false);
    if (fallback < 0)
        throw std::logic_error("demo: an entity without a bank account");
    return fallback;
}

// The variation account a liquidation of the line debits (for investments,
// the asset itself).
QString Generator::expenseAccount(const Ficha &f) const
{
    // The element is tested before the category. Capital lines have none of the elements named
    // here and reach the test on category 4; whatever matches nothing counts as services.
    if (f.elemento == u"11" || f.elemento == u"13")
        return s("311110100");
    if (f.elemento == u"01")
        return s("321110100");
    if (f.elemento == u"30")
        return s("331110100");
    if (f.categoria == u"4")
        return s("123110100");
    return s("332310100");
}

// ---------------------------------------------------------------------------
// Registers written

void Generator::writeChart(Connection &c, int year)
{
    // The client number goes into the DB column of the rows, in both years alike.
    const int db = m_o.client;
    Table t(c, s("CONPLA_ORB"), names({"PK_CONPLA_ORB", "DB", "BALCO", "TITCO", "D_C", "TIPO", "GRUPO", "ESPECIFIC",
                                       "IDENTIFICADOR_SUP_FINAN", "ENCERRA"}));
    int pk = 1;
    // The synthetic levels of the accounts used, then the accounts.
    std::map<QString, bool> levels;
    for (const ChartAccount &a : kChart)
        for (int len : {1, 2, 3})
            levels.emplace(s(a.balco).left(len), true);
    for (const auto &level : levels)
        t.insert({pk++, db, level.first, QStringLiteral("GRUPO %1").arg(level.first), Value(), s("S"),
                  level.first.left(1), Value(), Value(), Value()});
    for (const ChartAccount &a : kChart) {
        const QString b = s(a.balco);
        // Accounts of classes 3 and 4 are marked with month 13, the month in which closing()
        // empties them.
        const bool closes = b.startsWith(u'3') || b.startsWith(u'4');
        t.insert({pk++, db, b, s(a.titco), s(a.dc), s("A"), b.left(1),
                  a.type == 0 ? Value(QString()) : Value(s(kTypeNames[a.type])), a.isf ? Value(s(a.isf)) : Value(),
                  closes ? Value(13) : Value()});
    }
    Table local(c, s("CONPLA"), names({"PK_CONPLA", "DB", "BALCO", "TITCO", "DT_INSERIR"}));
    const char *const rows[][2] = {{"311101", "CAIXA"},
                                   {"311201", "BANCOS CONTA MOVIMENTO"},
                                   {"321101", "RESTOS A PAGAR NÃO PROCESSADOS"},
                                   {"321102", "RESTOS A PAGAR PROCESSADOS"},
                                   {"522110", "DOTAÇÃO ORÇAMENTÁRIA"},
                                   {"218810", "CONSIGNAÇÕES"}};
    int lpk = 1;
    for (const auto &r : rows)
        local.insert({lpk++, db, s(r[0]), s(r[1]), QDate(year, 1, 1)});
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
        // The two groups treated as unrestricted. The flag sets both the type and the linked mark
        // below, which must not contradict each other.
        const bool free = x.grupo == u"500" || x.grupo == u"501";
        fg.insert({pk, db, x.grupo, s("1"), x.nome, x.grupo});
        fc.insert({pk, db, x.codigo, free ? s("P") : s("S"), x.nome, free ? s("N") : s("S")});
        fs.insert({pk, db, x.stn, x.nome, s("S")});
        vg.insert({pk, db, x.vingrupo, x.nome});
        vc.insert({pk, db, x.vingrupo, x.vincodigo, x.nome, s("S"), x.vincodigo});
        // One key per source, used in the five tables above. They are filled without a check for
        // repeats, so the codes in m_sources must differ from row to row.
        ++pk;
    }
    Table fr(c, s("FONRO"), names({"PK_FONRO", "DB", "FONRO", "DESCRICAO"}));
    fr.insert({1, db, std::int64_t(0), s("SEM DETALHAMENTO")});
    Table bancos(c, s("BANCOS"), names({"PK_BANCOS", "DB", "BANCO", "NOME"}));
    bancos.insert({1, db, s("000"), s("CAIXA DA TESOURARIA")});
    bancos.insert({2, db, s("001"), s("BANCO DO BRASIL S.A.")});
    bancos.insert({3, db, s("104"), s("CAIXA ECONÔMICA FEDERAL")});
    Table tc(c, s("TABCATEC"), names({"PK_TABCATEC", "DB", "CATEC", "NOME", "TIPO_CAT", "VALIDO", "CATEGORIA", "GRUPO",
                                      "MODALIDADE", "ELEMENTO", "DESDOBRO", "COD_ORB"}));
    Table te(c, s("TABELEMENTO"), names({"PK_TABELEMENTO", "DB", "ELEMENTO", "NOME"}));
    Table fsf(c, s("TABFUNCAOSUBFUNCAO"), names({"PK_TABFUNCAOSUBFUNCAO", "DB", "FUNCAO", "SUBFUNCAO", "CONTA_MATRIZ"}));
    // Lines and areas repeat their codes, and these sets let a code through the first time only.
    // Extra-budget lines have no classification and are skipped by the tests for empty text.
    QHash<QString, bool> seen, elements, areas;
    int cpk = 1, epk = 1, apk = 1;
    for (const Ficha &f : m_fichas) {
        if (!f.catec().isEmpty() && !seen.contains(f.catec())) {
            seen.insert(f.catec(), true);
            tc.insert({cpk++, db, f.catec(), QStringLiteral("ELEMENTO %1 - %2").arg(f.elemento, f.catec()), s("A"),
                       s("S"), f.categoria, f.grupo, f.modalidade, f.elemento, f.desdobro, f.catec() + s("0")});
        }
        if (!f.elemento.isEmpty() && !elements.contains(f.elemento)) {
            elements.insert(f.elemento, true);
            te.insert({epk++, db, f.elemento, QStringLiteral("ELEMENTO DE DESPESA %1").arg(f.elemento)});
        }
    }
    for (const Area &a : m_areas)
        if (!areas.contains(a.funcao + a.subfuncao)) {
            areas.insert(a.funcao + a.subfuncao, true);
            fsf.insert({apk++, db, a.funcao, a.subfuncao, a.funcao + a.subfuncao});
        }
}

// The registers both years' databases hold.
void Generator::writeRegisters(Connection &c, int year)
{
    // This method draws random numbers for the plan's figures. For the current year it runs before
    // the simulation, so a change in the number of draws here changes the whole year that follows.
    const int db = m_o.client;
    const QDate jan1(year, 1, 1);
    const Entity &pref = m_entities.front();

    Table cadcli(c, s("CADCLI"),
                 names({"DB", "CLNT1", "ENDERE", "CID", "EST", "CGC", "CIDADE_IBGE", "MEXER", "EMPRESA", "PCASP",
                        "CONTROLE_RESERVA", "SEMXML", "CARREGA_XML", "CICLO_PPA", "ORDCRE", "ORCAMENTO", "TRANSP_WEB",
                        "BLOQBANCO", "FORMATO_EMP"}));
    cadcli.insert({db, pref.nome, s("PRAÇA DA MATRIZ, 101"), s("VILA SERENA"), s("QZ"), pref.cnpj, s("9900104"),
                   QString::number(year), 1, s("S"), s("N"), s("N"), s("N"), 2022, s("S"), s("IMPLANTADO"), s("N"),
                   s("N"), s("P")});

    Table emp(c, s("TABEMPRESA"),
              names({"PK_TABEMPRESA", "DB", "EMPRESA", "NOME", "TIPO", "CGC", "CODAUDESP", "CODLO_ORB", "ENDERECO",
                     "BAIRRO", "CEP", "FONE", "INCORPORADO", "CPF_CONT", "CPF_GESTOR", "NOME_AUTORID", "CARGO_AUTORID",
                     "CPF_AUTORID", "NOME_CONT", "CARGO_CONTADOR"}));
    for (const Entity &e : m_entities) {
        const Agent &m = m_agents[size_t(e.manager)];
        const Agent &a = m_agents[size_t(e.accountant)];
        // The manager fills both the manager's and the authorizing person's columns. buildAgents()
        // must have run, since an unset index of -1 has no agent behind it.
        emp.insert({e.code, db, e.code, e.nome, e.tipo, e.cnpj, 1000 + e.code, e.codloOrb, s("PRAÇA DA MATRIZ"),
                    s("CENTRO"), s("99990000"), QStringLiteral("(99) 3333-000%1").arg(e.code), s("N"), a.cpf, m.cpf,
                    m.nome, m.cargo, m.cpf, a.nome, a.cargo});
    }

    Table poder(c, s("TABPODER"), names({"PK_TABPODER", "DB", "PODER", "NOME"}));
    poder.insert({1, db, s("1"), s("PODER LEGISLATIVO")});
    poder.insert({2, db, s("2"), s("PODER EXECUTIVO")});
    Table orgao(c, s("TABORGAO"), names({"PK_TABORGAO", "DB", "PODER", "ORGAO", "NOME"}));
    orgao.insert({1, db, s("1"), s("01"), s("CÂMARA MUNICIPAL")});
    orgao.insert({2, db, s("2"), s("02"), s("PREFEITURA MUNICIPAL")});
    orgao.insert({3, db, s("2"), s("03"), s("FUNDO MUNICIPAL DE PREVIDÊNCIA")});
    Table unidade(c, s("TABUNIDADE"), names({"PK_TABUNIDADE", "DB", "PODER", "ORGAO", "UNIDADE", "CODLO", "NOME",
                                            "CODORB", "CODAUDESP", "DT_INSERIR"}));
    Table programa(c, s("TABPROGRAMA"), names({"PK_TABPROGRAMA", "DB", "PROGRAMA", "NOME", "CLASSIF", "OBJETIVO",
                                              "PUBLICO", "DT_INSERIR"}));
    Table acao(c, s("TABPROJATIV"), names({"PK_TABPROJATIV", "DB", "PROJATIV", "NOME", "TIPO", "UNIDADE", "DT_INSERIR"}));
    Table ppaPrograma(c, s("PPA_PROGRAMA"), names({"PK_PPA_PROGRAMA", "DB", "CODPROG", "PROGRAMA", "CODLEI"}));
    Table objetivos(c, s("PPATABPROGRAMAS"), names({"PK_PPATABPROGRAMAS", "DB", "PROGRAMA", "NOME", "OBJETIVOS"}));
    Table ppaAcao(c, s("PPA_ACOES"), names({"PK_PPA_ACOES", "DB", "CODACAO", "CODPROG", "CODLEI", "EMPRESA", "PODER",
                                            "ORGAO", "UNIDADE", "PROJATIV", "CATEGORIA", "FONINDUSO", "FONGRUPO",
                                            "FONCODIGO", "FONTE_STN", "ANO1", "ANO2", "ANO3", "ANO4"}));
    Table ppaExec(c, s("PPA_ACOES_EXEC"),
                  names({"PK_PPA_ACOES_EXEC", "DB", "CODACAO", "META1_INICIAL", "META2_INICIAL", "META3_INICIAL",
                         "META4_INICIAL", "META1_FINAL", "META2_FINAL", "META3_FINAL", "META4_FINAL"}));
    Table medida(c, s("PPA_CADUNIMEDIDA"), names({"PK_PPA_CADUNIMEDIDA", "DB", "CODIGO", "DESCRICAO"}));
    Table metas(c, s("PPA_METAS"), names({"PK_PPA_METAS", "DB", "CODMETA", "CODPROG", "CODCADUNIMEDIDA", "DESCRICAO",
                                          "INDICER"}));
    Table metasExec(c, s("PPA_METAS_EXEC"), names({"PK_PPA_METAS_EXEC", "DB", "CODMETA", "INDICEF", "DATA_EXEC"}));
    medida.insert({1, db, 1, s("PERCENTUAL")});
    medida.insert({2, db, 2, s("UNIDADE")});
    QHash<QString, bool> programs;
    for (int u = 0; u < int(m_units.size()); ++u) {
        const Unit &x = m_units[size_t(u)];
        const Area &a = m_areas[size_t(u)];
        // Three codes for three entities; the prefeitura is the remaining case.
        const QString codorb = x.entity == 2 ? s("1") : x.entity == 3 ? s("3") : s("2");
        unidade.insert({u + 1, db, x.poder, x.orgao, x.unidade, x.codlo, x.nome, codorb,
                        QStringLiteral("%1%2").arg(x.orgao, x.unidade), jan1});
        // Units can share a programme, so its rows in the five programme tables are written at the
        // first unit that has it. The key comes from programKey, which keeps it equal to the
        // reference written in DESORC.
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
        const Source &src = m_sources[size_t(x.entity == 3 ? 3 : 0)];
        // Between 200000.00 and 2000000.00 in whole thousands, and the same figure is used for the
        // four years of the plan.
        const Decimal ano = Decimal(std::int64_t(m_r.range(200, 2000)) * 100000, 2);
        ppaAcao.insert({u + 1, db, u + 1, a.programKey, 1, x.entity, x.poder, x.orgao, x.unidade,
                        a.projativ, a.tipo == u"1" ? 4 : 3, src.iduso, src.grupo, src.codigo, src.stn, ano, ano, ano,
                        ano});
        ppaExec.insert({u + 1, db, u + 1, Decimal(100, 0), Decimal(100, 0), Decimal(100, 0), Decimal(100, 0),
                        Decimal(m_r.range(60, 100), 0), Decimal(m_r.range(60, 100), 0), Value(), Value()});
    }

    // The plans: the four-year plan that covers the year, the year's
    // guidelines law, the budget law.
    const int planStart = year - ((year - 2022) % 4 + 4) % 4;
    Table cad(c, s("PPA_CADASTRO"),
              names({"PK_PPA_CADASTRO", "DB", "CODLEI", "MODULO", "TIPO_LANC", "LEI", "DTLEI", "DTPUBL", "ANOINI",
                     "ANOFIM"}));
    cad.insert({1, db, 1, s("PPA"), s("NV"), QStringLiteral("%1").arg(1100 + planStart % 100),
                QDate(planStart - 1, 11, 20), QDate(planStart - 1, 11, 22), planStart, planStart + 3});
    cad.insert({2, db, 2, s("LDO"), s("NV"), QStringLiteral("%1").arg(1200 + year % 100), QDate(year - 1, 7, 10),
                QDate(year - 1, 7, 12), year, year});
    Table autorcam(c, s("AUTORCAM"), names({"PK_AUTORCAM", "DB", "LEI", "TIPOLEI"}));
    autorcam.insert({1, db, QStringLiteral("%1").arg(1100 + planStart % 100), s("PPA")});
    autorcam.insert({2, db, QStringLiteral("%1").arg(1200 + year % 100), s("LDO")});
    Table paramorc(c, s("PARAMORC"), names({"PK_PARAMORC", "DB", "LEI", "DTLEI", "DTPUBLICACAO", "PERCE"}));
    // The budget law's number, 1300 plus the two last digits of the year, and its date are
    // repeated in supplement(), where decrees cite this law. Both places have to agree.
    paramorc.insert({1, db, QStringLiteral("%1").arg(1300 + year % 100), QDate(year - 1, 12, 15),
                     QDate(year - 1, 12, 16), Decimal(200000, 4)});
    Table ldo(c, s("LDO_META"), names({"PK_LDO_META", "DB", "COD", "VCRRA", "ANO"}));
    int lpk = 1;
    for (int cod : {1, 3, 5, 6, 7, 8})
        ldo.insert({lpk++, db, cod, Decimal(std::int64_t(m_r.range(100, 5000)) * 100000, 2), year});
    Table rreo(c, s("ANEXO_RREO_06"), names({"PK_ANEXO_RREO_06", "DB", "BIMESTRE", "CODIGO", "DESCRICAO", "VALOR"}));
    rreo.insert({1, db, 1, 57, s("META DE RESULTADO PRIMÁRIO"), Decimal(-150000000, 2)});
    rreo.insert({2, db, 1, 61, s("META DE RESULTADO NOMINAL"), Decimal(250000000, 2)});

    Table desfor(c, s("DESFOR"), names({"PK_DESFOR", "DB", "CODIF", "NOME", "INSMF", "ENDER", "NUMERO", "BAIRRO",
                                        "CEP", "TELEF", "CEPCI", "UF", "CODTIP", "AUDESP_NUMERO", "AUDESP_TIPO"}));
    for (const Supplier &x : m_suppliers)
        desfor.insert({x.codif, db, x.codif, x.nome, x.insmf, x.ender, x.numero, x.bairro, x.cep, x.telef, x.cidade,
                       x.uf, x.codtip, onlyDigits(x.insmf), x.person ? s("1") : s("2")});

    Table descon(c, s("DESCON"), names({"PK_DESCON", "DB", "CONTA", "EMPRESA", "BANCO", "AGENCIA", "CONTAC", "RECUR",
                                        "BALCO", "BALCO_ORB", "CLASSQZ", "TIPO", "DTLAN", "SALDOINICIAL", "FONINDUSO",
                                        "FONGRUPO", "FONCODIGO", "FONRO", "VINGRUPO", "VINCODIGO", "DT_INSERIR",
                                        "DT_INSERIR_CORVALIA"}));
    Table detalhe(c, s("DESCON_DETALHE"),
                  names({"PK_DESCON_DETALHE", "DB", "FK_DESCON", "CONTA", "CONTAD", "CONTADNUM", "BALCO_ORB", "ISF",
                         "FONINDUSO", "FONGRUPO", "FONCODIGO", "FONRO", "FONTE_STN"}));
    for (const Account &a : m_accounts) {
        const Source &x = m_sources[size_t(a.source)];
        // The account's key is also the key and the reference of its single detail row below.
        descon.insert({a.pk, db, a.conta, a.entity, a.banco, a.agencia, a.conta, a.recur, a.balco, a.balcoOrb,
                       a.classqz, a.classqz == u"6" ? s("AP") : s("CM"), jan1, a.opening, x.iduso, x.grupo, x.codigo,
                       x.fonro, x.vingrupo, x.vincodigo, jan1, jan1});
        detalhe.insert({a.pk, db, a.pk, a.conta, 1, s("1"), a.balcoOrb, s("F"), x.iduso, x.grupo, x.codigo, x.fonro,
                        x.stn});
    }

    Table extra(c, s("EXTRA"), names({"PK_EXTRA", "DB", "EMPRESA", "EXTRA", "DESCRICAO", "BALCO", "BALCO_ORB",
                                      "TIPO_ORB", "CODIF", "RPROC", "FONINDUSO", "FONGRUPO", "FONCODIGO", "FONRO",
                                      "FONTE_STN", "VINGRUPO", "VINCODIGO"}));
    int xpk = 1;
    for (const Withholding &w : m_withholdings) {
        // The source is that of the withholding's revenue ficha. The creditor is the entity itself
        // in its role as supplier, the one payWithholdings() pays.
        const Source &x = m_sources[size_t(m_rev[size_t(w.revFicha)].source)];
        extra.insert({xpk++, db, w.entity, w.extra, w.nome, s("218810"), w.balcoOrb, w.tipoOrb,
                      m_suppliers[size_t(m_entities[size_t(w.entity - 1)].supplier)].codif, s("N"), x.iduso, x.grupo,
                      x.codigo, x.fonro, x.stn, x.vingrupo, x.vincodigo});
    }

    Table recdis(c, s("RECDIS"), names({"PK_RECDIS", "DB", "FICHA", "EMPRESA", "EXTRA", "CODRE", "COD_ORB", "EXP_ORB",
                                        "BALCO", "BALCO_ORB", "TOTOR", "CONTR_VARIACAO", "FONINDUSO", "FONGRUPO",
                                        "FONCODIGO", "FONRO", "FONTE_STN", "VINGRUPO", "VINCODIGO", "FICHA_EXTRA"}));
    Table recorc(c, s("RECORC"), names({"PK_RECORC", "DB", "FICHA", "CODRE", "CONTR_VARIACAO", "FONINDUSO",
                                        "FONGRUPO", "FONCODIGO", "FONRO", "FONTE_STN", "VINGRUPO", "VINCODIGO"}));
    int rpk = 1;
    for (const RevFicha &r : m_rev) {
        const Source &x = m_sources[size_t(r.source)];
        // Withholding lines are written with their liability account and the number of their
        // extra-budget record. Budget lines get the variation account, and they alone get a RECORC
        // row.
        const bool isExtra = r.withholding >= 0;
        recdis.insert({rpk, db, r.ficha, r.entity, isExtra ? s("S") : s("N"), r.codre, r.digits().left(8), s("S"),
                       isExtra ? Value(s("218810")) : Value(s("621200")),
                       isExtra ? Value(m_withholdings[size_t(r.withholding)].balcoOrb) : Value(r.vpa), r.totor, s("0"),
                       x.iduso, x.grupo, x.codigo, x.fonro, x.stn, x.vingrupo, x.vincodigo,
                       isExtra ? Value(m_withholdings[size_t(r.withholding)].extra) : Value()});
        if (!isExtra)
            recorc.insert({rpk, db, r.ficha, r.codre, s("0"), x.iduso, x.grupo, x.codigo, x.fonro, x.stn, x.vingrupo,
                           x.vincodigo});
        ++rpk;
    }
    // The FUNDEB deductions of the shared taxes.
    Table deducoes(c, s("RECORC_DEDUCOES"), names({"PK_RECORC_DEDUCOES", "DB", "FICHA", "CODRE", "CODRE_REF", "COD_ORB"}));
    // The fichas 3 and 4 are the third and fourth rows in buildRevenue(). If rows are inserted
    // before them there, these numbers must move along.
    deducoes.insert({1, db, 3, s("9.7.1.1.51.1.1"), s("9510000000"), s("97111511")});
    deducoes.insert({2, db, 4, s("9.7.2.1.50.0.1"), s("9510000000"), s("97215001")});

    // The revenue table: every level of the codes in use.
    static const QHash<QString, QString> levelNames{
        {s("1"), s("RECEITAS CORRENTES")},
        {s("1.1"), s("IMPOSTOS, TAXAS E CONTRIBUIÇÕES DE MELHORIA")},
        {s("1.1.1"), s("IMPOSTOS")},
        {s("1.2"), s("CONTRIBUIÇÕES")},
        {s("1.3"), s("RECEITA PATRIMONIAL")},
        {s("1.7"), s("TRANSFERÊNCIAS CORRENTES")},
        {s("2"), s("RECEITAS EXTRAORÇAMENTÁRIAS")},
    };
    Table rectab(c, s("RECTAB"), names({"PK_RECTAB", "DB", "CODRE", "NOMRE", "VALIDO", "CODRENUMERO", "CODRE_ORIGEM"}));
    std::map<QString, QString> codes;
    for (const RevFicha &r : m_rev) {
        const QStringList parts = r.codre.split(u'.');
        for (int k = 1; k <= parts.size(); ++k) {
            const QString code = parts.mid(0, k).join(u'.');
            // A full code takes the ficha's own name, even over an earlier entry. A level gets its
            // name only if nothing stands there yet, from the list above or as a generic text.
            if (k == parts.size())
                codes[code] = r.nome;
            else if (!codes.count(code))
                codes[code] = levelNames.value(code, QStringLiteral("RECEITA %1").arg(code));
        }
    }
    int tpk = 1;
    for (const auto &[code, nome] : codes)
        rectab.insert({tpk++, db, code, nome.left(60), s("S"), onlyDigits(code), code});

    Table agentes(c, s("ORBQZ_AGENTEPOLITICO"), names({"PK_ORBQZ_AGENTEPOLITICO", "DB", "CODIGO", "CPF", "RG", "ORGAO",
                                                      "NOME", "MUNICIPIO", "UF", "EMAIL", "TIPO", "DATA"}));
    for (const Agent &a : m_agents)
        agentes.insert({a.codigo, db, a.codigo, a.cpf, QString::number(1000000 + a.codigo * 7919), s("SSP/QZ"),
                        a.nome, s("VILA SERENA"), s("QZ"),
                        QStringLiteral("agente%1@vilaserena.qz.gov.br").arg(a.codigo), a.tipo, QDate(year, 1, 2)});
    Table gestor(c, s("ORBQZ_GESTOR"), names({"PK_ORBQZ_GESTOR", "DB", "CODIGO", "CODIGO_AG",
                                             "FK_ORBQZ_AGENTEPOLITICO", "UNIDADE", "DTINI", "DTFIM"}));
    Table ordenador(c, s("ORBQZ_ORDENADOR"),
                    names({"PK_ORBQZ_ORDENADOR", "DB", "CODIGO", "CODIGO_AG", "UNIDADE", "DTINI", "DTFIM"}));
    for (int u = 0; u < int(m_units.size()); ++u) {
        const Unit &x = m_units[size_t(u)];
        const int ag = m_agents[size_t(x.head)].codigo;
        // The manager's term is left open with a null end date, while the authorizing agent's term
        // ends with the year.
        gestor.insert({u + 1, db, u + 1, ag, ag, x.codlo, jan1, Value()});
        ordenador.insert({u + 1, db, u + 1, ag, x.codlo, jan1, QDate(year, 12, 31)});
    }

    Table numliq(c, s("ORBQZ_NUM_LIQUIDACAO"), names({"PK_ORBQZ_NUM_LIQUIDACAO", "DB", "ANO", "QNT"}));
    numliq.insert({1, db, year - 1, 7});
    numliq.insert({2, db, year, 7});
    Table log(c, s("PCASP_LOG"), names({"PK_PCASP_LOG", "DB", "REF", "SEQ", "VRS_EXE", "VRS_EVENTO", "DATAHORA"}));
    // Fourteen rows because the journal has fourteen months: 13 and 14 are the closing months, and
    // both take the last day of December as their date.
    for (int m = 1; m <= 14; ++m)
        log.insert({m, db, QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')), m, s("8.2.1.0"),
                    QStringLiteral("%1.1").arg(year), QDateTime(lastDay(year, std::min(m, 12)), QTime(18, 0))});

    // Works and their contracts, for the investment commitments.
    Table obra(c, s("CADOBRA"), names({"PK_CADOBRA", "DB", "SEQUENCIAL", "NUMERO", "ANO", "NUMEROORB", "DESCRICAO",
                                       "SITUACAO", "LAT_INICIAL", "LAT_FINAL", "LONG_INICIAL", "LONG_FINAL",
                                       "DATAINI", "EMPRESA"}));
    Table contrato(c, s("CONTRATOS"), names({"PK_CONTRATOS", "DB", "CODIGO", "SACOP", "NUMOBRA"}));
    const char *const works[] = {"PAVIMENTAÇÃO DA RUA DAS FLORES", "REFORMA DA ESCOLA MUNICIPAL CENTRAL",
                                 "CONSTRUÇÃO DA UNIDADE BÁSICA DE SAÚDE DO BAIRRO INDUSTRIAL"};
    // The works are numbered 1 to 3, the range day() draws from for investment commitments, and
    // contract k belongs to work k. A commitment can therefore store one number for both.
    for (int k = 1; k <= 3; ++k) {
        obra.insert({k, db, k, QStringLiteral("%1/%2").arg(k).arg(year), year,
                     QStringLiteral("CW-%1/%2").arg(k, 6, 10, QLatin1Char('0')).arg(year % 100), s(works[k - 1]),
                     s("2 - EM ANDAMENTO"), Decimal(-12345600 - k * 1000, 6), Decimal(-12355600 - k * 1000, 6),
                     Decimal(-45678900 - k * 1000, 6), Decimal(-45688900 - k * 1000, 6), jan1.addMonths(k), 1});
        contrato.insert({k, db, k, QStringLiteral("%1/%2").arg(k, 3, 10, QLatin1Char('0')).arg(year), k});
    }
}

void Generator::writeFichas(Connection &c, int year)
{
    const int db = m_o.client;
    // The carried lines belong to the current year alone, as they hold what the previous year left
    // open.
    const bool previous = year != m_y;
    Table desdis(c, s("DESDIS"),
                 names({"PK_DESDIS", "DB", "FICHA", "EMPRESA", "EXTRA", "PODER", "ORGAO", "UNIDADE", "CODLO", "FUNCAO",
                        "SUBFUNCAO", "PROGRAMA", "PROJATIV", "CFPRO", "CATEC", "CATEGORIA", "BALCO", "DOTAC", "CREDITO",
                        "FONINDUSO", "FONGRUPO", "FONCODIGO", "FONRO", "FONTE_STN", "VINGRUPO", "VINCODIGO", "RPROC",
                        "FICHA_EXTRA", "DT_INSERIR"}));
    Table desorc(c, s("DESORC"), names({"PK_DESORC", "DB", "FK_TABPROGRAMA", "FICHA", "EMPRESA", "CODLO", "FUNCAO",
                                        "SUBFUNCAO", "PROGRAMA", "PROJATIV", "CATEC", "FONINDUSO", "FONGRUPO",
                                        "FONCODIGO", "FONRO", "FONTE_STN", "VINGRUPO", "VINCODIGO", "DOTAC"}));
    for (int i = 0; i < int(m_fichas.size()); ++i) {
        const Ficha &f = m_fichas[size_t(i)];
        if (previous && f.carried)
            continue;
        const Unit &u = m_units[size_t(f.unit)];
        const Source &x = m_sources[size_t(f.source)];
        const Area *a = f.area >= 0 ? &m_areas[size_t(f.area)] : nullptr;
        const QString cfpro = a ? a->funcao + u'.' + a->subfuncao + u'.' + a->programa + u'.' + a->projativ : QString();
        const QString balco = f.carried ? (f.processed ? s("321102") : s("321101"))
                                        : f.withholding >= 0 ? s("218810") : s("522110");
        // The key is the index in m_fichas plus one. Commitments and supplements build their
        // references the same way, so the position of a line must not change once it has been
        // written. The extra-budget lines leave the functional columns null.
        desdis.insert({i + 1, db, f.ficha, f.entity, f.budget() ? s("N") : s("S"), u.poder, u.orgao, u.unidade,
                       u.codlo, a ? Value(a->funcao) : Value(), a ? Value(a->subfuncao) : Value(),
                       a ? Value(a->programa) : Value(), a ? Value(a->projativ) : Value(), orNull(cfpro),
                       orNull(f.catec()), orNull(f.categoria), balco, f.dotac, s("OR"), x.iduso, x.grupo, x.codigo, x.fonro, x.stn, x.vingrupo,
                       x.vincodigo, f.carried ? Value(f.processed ? s("S") : s("N")) : Value(),
                       f.withholding >= 0 ? Value(m_withholdings[size_t(f.withholding)].extra) : Value(),
                       QDate(year, 1, 1)});
        if (f.budget())
            desorc.insert({i + 1, db, a->programKey, f.ficha, f.entity, u.codlo, a->funcao, a->subfuncao, a->programa,
                           a->projativ, f.catec(), x.iduso, x.grupo, x.codigo, x.fonro, x.stn, x.vingrupo, x.vincodigo,
                           f.dotac});
    }
}

// ---------------------------------------------------------------------------
// The journal

void Generator::complements(std::vector<Value> &v, int type, const Ctx &x, const QDate &d)
{
    // Fills the columns an account type requires into a row that already has the common ones. A
    // commitment's original line takes precedence over a line in the context, so entries for
    // carried commitments show the classification of their first year.
    const Ficha *ficha = x.doc ? &originOf(*x.doc) : x.ficha;
    // The source is found by falling back: one named outright, then that of the budget line, the
    // revenue line and the bank account. Nothing found leaves null, and the helpers then leave
    // their columns untouched.
    const Source *src = x.src                   ? x.src
                        : ficha                 ? &m_sources[size_t(ficha->source)]
                        : x.rev                 ? &m_sources[size_t(x.rev->source)]
                        : x.bank                ? &m_sources[size_t(x.bank->source)]
                                                : nullptr;
    auto source = [&](const Source *y) {
        if (!y)
            return;
        v[jFONINDUSO] = y->iduso;
        v[jFONGRUPO] = y->grupo;
        v[jFONCODIGO] = y->codigo;
        v[jFONRO] = y->fonro;
        v[jFONTE_STN] = y->stn;
    };
    auto application = [&] {
        if (src) {
            v[jVINGRUPO] = src->vingrupo;
            v[jVINCODIGO] = src->vincodigo;
        }
    };
    auto unit = [&] {
        if (ficha) {
            v[jCODLO] = m_units[size_t(ficha->unit)].codlo;
            v[jUO] = m_units[size_t(ficha->unit)].codlo;
        }
    };
    auto classification = [&] {
        unit();
        if (!ficha)
            return;
        v[jCDCATEC] = ficha->catec();
        if (ficha->area >= 0) {
            const Area &a = m_areas[size_t(ficha->area)];
            v[jCDFUNCAO] = a.funcao;
            v[jCDSUBFUNCAO] = a.subfuncao;
            v[jCDPROGRAMA] = a.programa;
            v[jCDPROJATIV] = a.projativ;
        }
        v[jFICHA_DES] = ficha->ficha;
    };
    auto document = [&] {
        unit();
        if (x.doc) {
            // An annulment sets ndoc to its own number. Other entries leave it empty and show the
            // number of the commitment itself.
            v[jNDOC] = x.ndoc.isEmpty() ? x.doc->nempg : x.ndoc;
            v[jANO_DOC] = x.doc->anoDoc;
            // Even for an annulment this is the key of the commitment being annulled, since the
            // context points to that one.
            v[jPKEMP] = x.doc->pkemp;
        }
        // Falls back to the entry's date when the context gives no document date.
        v[jDATA_XML] = x.dataXml.isValid() ? x.dataXml : d;
    };
    auto bank = [&] {
        if (!x.bank)
            return;
        v[jBANCO] = x.bank->banco;
        v[jAGENCIA] = x.bank->agencia;
        v[jDVAGENCIA] = x.bank->dvAgencia;
        v[jCONTA] = x.bank->conta;
        v[jCONTA_XML] = x.bank->contaXml;
        v[jDVCONTA_XML] = x.bank->dvConta;
        v[jCONTA_TIPO] = x.bank->classqz;
    };
    auto creditor = [&] {
        if (!x.creditor)
            return;
        v[jFORN_TIPO] = x.creditor->person ? s("1") : s("2");
        v[jFORN_IDENT] = onlyDigits(x.creditor->insmf);
        v[jCODIF] = x.creditor->codif;
    };
    auto text = [&](int col, const QString &t) {
        // An empty text leaves the column null, so the insert omits it.
        if (!t.isEmpty())
            v[size_t(col)] = t;
    };
    switch (type) {
    case 1: source(src); break;
    case 2:
        bank();
        // A bank line shows the account's own source, whatever the context's budget line spends,
        // so that one account does not appear under several sources.
        source(x.bank ? &m_sources[size_t(x.bank->source)] : src);
        text(jTIPO_MOV, x.tipoMov);
        break;
    case 3: creditor(); break;
    case 4:
    case 5:
    case 6:
        if (x.rev)
            v[jCODRE] = x.rev->digits().left(8);
        source(src);
        break;
    case 7:
        classification();
        source(src);
        break;
    case 8:
        classification();
        source(src);
        text(jNUMEROATO, x.numeroAto);
        text(jDECRETO_TIPOALT, x.tipoAlt);
        if (x.atoData.isValid())
            v[jATO_DATA] = x.atoData;
        break;
    case 9: document(); break;
    case 10:
        document();
        text(jNDOCA, x.ndoca);
        text(jTIPO_MOV, x.tipoMov);
        break;
    case 11:
        document();
        text(jNUMLIQ, x.numliq);
        text(jGRUPO, x.grupo);
        break;
    case 12:
        document();
        text(jNUMLIQ, x.numliq);
        text(jORDPGSEQ, x.ordpgseq);
        text(jGRUPO, x.grupo);
        source(src);
        application();
        bank();
        creditor();
        break;
    case 13:
        document();
        // Clears the date that document() has just set, because this type states its reference
        // date in DTREF instead. The order of the two steps matters.
        v[jDATA_XML] = Value();
        v[jDTREF] = x.dtref.isValid() ? x.dtref : d;
        text(jNDOC_TIPO, x.ndocTipo);
        text(jNUMLIQ, x.numliq);
        break;
    case 14:
    case 15:
        document();
        text(jNDOC_TIPO, x.ndocTipo);
        text(jNUMLIQ, x.numliq);
        break;
    case 16:
        document();
        text(jNDOC_TIPO, x.ndocTipo);
        text(jNUMLIQ, x.numliq);
        text(jORDPGSEQ, x.ordpgseq);
        v[jATO_DATA] = x.atoData.isValid() ? x.atoData : d;
        source(src);
        bank();
        creditor();
        break;
    case 17:
        document();
        creditor();
        break;
    case 18: text(jORGAORECEBEDOR, x.orgaoRecebedor); break;
    case 19: text(jORGAOCONCESSOR, x.orgaoConcessor); break;
    case 20:
        document();
        text(jNUMLIQ, x.numliq);
        text(jTIPO_RECURSO, x.tipoRecurso);
        creditor();
        break;
    // Types 0 and 21 come here and add nothing.
    default: break;
    }
}

void Generator::entry(const QDate &d, int entity, int ie, const char *evento, const QString &chave,
                      const QString &discri, const std::vector<Line> &lines, bool reversal, int month)
{
    // The court's sequence groups an entry's lines by class and unit, as the
    // journal program numbers them: equity 1-4, budget 5-6 per budget unit,
    // control 7-8 (each group balances on its own).
    std::map<QString, int> sequencias;
    for (const Line &l : lines) {
        // Lines of zero are skipped and use up no number, so callers can pass amounts without
        // testing them first.
        if (l.value.isZero())
            continue;
        std::vector<Value> v(jCount);
        // A reversal posts the same lines with the sides swapped and the mark S, so the amounts
        // stay positive.
        const bool debit = reversal ? !l.debit : l.debit;
        // The running count of lines is also the row's sequence number, which makes it unique and
        // free of gaps within the generated journal.
        v[jSEQUENCIA] = ++m_sum.lines;
        v[jDB] = m_o.client;

        v[jDATAE] = d;
        // The months 13 and 14 are given by closing(), while the date stays 31 December. With 0
        // the month comes from the date.
        v[jMES] = month ? month : d.month();
        v[jUG] = entity;
        v[jBALCO] = l.balco;
        v[jIE] = ie;
        v[jESTORNO] = reversal ? s("S") : s("N");
        v[jEVENTO] = s(evento);
        v[jCHAVE] = chave.left(20);
        v[jDISCRI] = discri.left(180);
        v[debit ? jDEBIT : jCREDI] = l.value;
        const int type = chartType(l.balco);
        // Must come before the grouping below, which reads the unit that the complements may have
        // filled.
        complements(v, type, l.ctx, d);
        // Budget lines are grouped by unit, so a unit missing after the complements is taken from
        // the commitment or the budget line. Revenue entries have neither and share the group with
        // an empty unit.
        if ((l.balco.startsWith(u'5') || l.balco.startsWith(u'6')) && v[jCODLO].isNull()) {
            const Ficha *f = l.ctx.doc ? &originOf(*l.ctx.doc) : l.ctx.ficha;
            if (f)
                v[jCODLO] = v[jUO] = m_units[size_t(f->unit)].codlo;
        }
        const QChar classe = l.balco.isEmpty() ? QChar(u'1') : l.balco.at(0);
        const QString grupo = classe <= u'4' ? QStringLiteral("P")
                              : classe <= u'6' ? QStringLiteral("O") + v[jCODLO].toString()
                                               : QStringLiteral("C");
        // A commitment on unit 02.04 posts two lines of class 6 and two of class 8: the first two
        // share group O02.04, the others group C, and the entry uses up two numbers. A budget
        // payment adds group P and uses three. The summary counts these groups as entries.
        int &seq = sequencias[grupo];
        if (!seq) {
            seq = ++m_seq;
            ++m_sum.entries;
        }
        v[jSEQ_VIDUDE] = seq;
        m_journal->insert(v);
        if (l.balco.startsWith(u'3') || l.balco.startsWith(u'4')) {
            // The key is as fine as the details the account needs: the revenue line for type 4 and
            // the other body for types 18 and 19. closing() can then rebuild the same details when
            // it empties the balance.
            const int rev = type == 4 && l.ctx.rev ? int(l.ctx.rev - m_rev.data()) : -1;
            const QString other = type == 18 ? l.ctx.orgaoRecebedor : type == 19 ? l.ctx.orgaoConcessor : QString();
            Decimal &b = m_results[{entity, l.balco, rev, other}];
            // Uses the side after a reversal, so a reversed receipt reduces what the closing has
            // to clear.
            b = debit ? b + l.value : b - l.value;
        }
    }
}

void Generator::bankMove(const QDate &d, Account &a, const Decimal &in, const Decimal &out, const QString &nome,
                         int ordcre, int cheqord, int ntransf, const QString &cheqn)
{
    // Records one movement of an account and keeps its balance. Zero stands for absent in the
    // document numbers and in the two amounts, and is stored as null. The money coming in goes to
    // DEBIT, the money going out to CREDI.
    m_ordcai->insert({m_ordcai->rows() + 1, m_o.client, a.entity, a.conta, 1, d, ordcre ? Value(ordcre) : Value(),
                      cheqord ? Value(cheqord) : Value(), ntransf ? Value(ntransf) : Value(),
                      cheqn.isEmpty() ? Value() : Value(cheqn), nome.left(50), in.isZero() ? Value() : Value(in),
                      out.isZero() ? Value() : Value(out)});
    // Every change of a bank balance passes through here, so the rows and the running balance
    // cannot drift apart.
    a.balance = a.balance + in - out;
}

// ---------------------------------------------------------------------------
// The year, day by day

void Generator::openStreams()
{
    QStringList journal;
    for (const char *c : kJournalColumns)
        journal << s(c);
    // The journal takes its columns from the same list that the J positions index.
    m_journal = std::make_unique<Table>(m_c, s("CONDIA_ORB"), journal);
    m_desliq = std::make_unique<Table>(
        m_c, s("DESLIQ"), names({"PK_DESLIQ", "DB", "FK_DESPES", "PKEMP", "NUMSUB", "NUMSUBA", "DATAE", "VADEM"}));
    m_dessub = std::make_unique<Table>(m_c, s("DESSUB"), names({"PK_DESSUB", "DB", "FK_VIEWLIQ", "PKEMP", "NUMSUB",
                                                               "NUMLIQ", "DTPAG", "VAPAG", "DESCO"}));
    m_ordpag = std::make_unique<Table>(
        m_c, s("ORDPAG"), names({"PK_ORDPAG", "DB", "ORDPG", "ORDPGSEQ", "EMPRESA", "DTPAG", "VALOR", "COMP"}));
    m_subord = std::make_unique<Table>(m_c, s("SUBORD"),
                                       names({"PK_SUBORD", "DB", "ORDPG", "PKEMP", "NUMSUB", "NUMLIQ"}));
    m_rateio = std::make_unique<Table>(m_c, s("RATEIO_PAGAMENTO"),
                                       names({"PK_RATEIO_PAGAMENTO", "DB", "ORDPG", "ID", "ITEM", "NEMPG", "PKEMP",
                                              "NUMSUB", "DTLAN", "CONTA", "CHEQN", "VALOR", "DESCO"}));
    m_receit = std::make_unique<Table>(m_c, s("RECEIT"), names({"PK_RECEIT", "DB", "NLANC", "FICHA", "CODIF", "DTREC",
                                                               "DTLAN", "VAREC", "CONTA", "PKEMP", "NUMSUB"}));
    m_ordcai = std::make_unique<Table>(m_c, s("ORDCAI"),
                                       names({"PK_ORDCAI", "DB", "EMPRESA", "CONTA", "CONTAD", "DTLAN", "ORDCRE",
                                              "CHEQORD", "NTRANSF", "CHEQN", "NOME", "DEBIT", "CREDI"}));
    m_ordcre = std::make_unique<Table>(m_c, s("ORDCRE"), names({"PK_ORDCRE", "DB", "ORDCRE"}));
    m_cheqord = std::make_unique<Table>(m_c, s("CHEQORD"), names({"PK_CHEQORD", "DB", "CHEQORD", "ORDPG", "CONTA"}));
    m_transf = std::make_unique<Table>(m_c, s("TRANSFERENCIA"),
                                       names({"PK_TRANSFERENCIA", "DB", "NTRANSF", "CONTAORIGEM", "CONTADESTINO"}));
    m_decreto = std::make_unique<Table>(m_c, s("CADDECRETO"),
                                        names({"PK_CADDECRETO", "DB", "DECRETO", "DECRETONUM", "LEI", "DTLAN", "DTLEI",
                                               "DATAPUB", "VEICPUB", "NUMPUB"}));
    m_desald = std::make_unique<Table>(m_c, s("DESALD"), names({"PK_DESALD", "DB", "FICHA", "FK_DESDIS", "DECRETO",
                                                               "FK_DECRETO", "DTLAN", "VALOR", "IE", "EXCECAO"}));
}

// The first day: the balances carried from the previous year, the
// commitments carried over, and their schedule in the new year.
void Generator::opening()
{
    const QDate d(m_y, 1, 1);
    for (Account &a : m_accounts) {
        // An account opening with nothing gets no entry.
        if (a.opening.isZero())
            continue;
        Ctx bank;
        bank.bank = &a;
        Ctx src;
        src.src = &m_sources[size_t(a.source)];
        std::vector<Line> lines;
        // The pointer from constData() lives until the end of this call. That is enough, because
        // pair() copies the text into a line at once.
        pair(lines, a.balcoOrb.toUtf8().constData(), "237110100", a.opening, bank, Ctx());
        pair(lines, "721110000", "821110100", a.opening, src, src);
        entry(d, a.entity, IeAbertura, "1.A.001", s("SALDO:") + a.conta, s("SALDO DE ABERTURA DA CONTA ") + a.recur,
              lines);
    }
    for (int ci = 0; ci < int(m_commitments.size()); ++ci) {
        Commitment &c = m_commitments[size_t(ci)];
        if (!c.carried)
            continue;
        Ctx x;
        x.doc = &c;
        x.creditor = &m_suppliers[size_t(c.supplier)];
        x.dtref = d;
        x.ndocTipo = c.processed ? s("1") : s("2");
        std::vector<Line> lines;
        if (c.processed) {
            // The liquidation happened last year, so it is counted as number 1 and copied to
            // DESLIQ with its old date. The payment scheduled below refers to that number.
            c.liquidations = 1;
            m_desliq->insert({m_desliq->rows() + 1, m_o.client, c.pkemp, c.pkemp, 1, Value(), c.liquidatedOn, c.vadem});
            x.numliq = s("1");
            pair(lines, "532100000", "632100000", c.vadem, x, x);
            // The debt is already owed, so a processed commitment also enters the equity accounts
            // as a liability against the accumulated result. One not processed is no debt yet and
            // gets the control entry alone.
            pair(lines, "237110100", "213110100", c.vadem, Ctx(), x);
        } else {
            pair(lines, "531100000", "631100000", c.vadem, x, x);
        }
        entry(d, c.entity, IeAbertura, "1.R.001", QStringLiteral("RP:%1").arg(c.pkemp),
              QStringLiteral("INSCRIÇÃO DE RESTOS A PAGAR - EMPENHO %1/%2").arg(c.nempg, c.anoDoc), lines);
        // The first three have fixed fates equal to their positions: 0 pays, 1 liquidates and 2
        // cancels, so each case occurs in every generated year.
        const int fate = ci < 3 ? ci : m_r.below(100);
        if (c.processed) {
            if (fate < 80)
                schedule(d.addDays(m_r.range(5, 120)), {Task::Pay, ci, c.vadem, 1});
        } else if (fate == 1 || (fate > 2 && fate < 70)) {
            // From the fourth on, the draw liquidates for 1 and 3 to 69, 68 in 100, and cancels
            // for 0, 2 and 70 to 84, 17 in 100. The remaining 15 get no task. Among processed ones
            // 80 in 100 are paid.
            schedule(d.addDays(m_r.range(10, 170)), {Task::Liquidate, ci, c.vadem});
        } else if (fate == 2 || fate < 85) {
            schedule(d.addDays(m_r.range(30, 300)), {Task::Annul, ci, c.vadem});
        }
    }
}

// The approved budget: revenue forecast and appropriations.
void Generator::budget()
{
    const QDate d(m_y, 1, 1);
    for (const RevFicha &r : m_rev) {
        // Money held back for others is not part of the budget and has no forecast entry.
        if (r.withholding >= 0)
            continue;
        Ctx x;
        x.rev = &r;
        std::vector<Line> lines;
        pair(lines, "521110000", "621100000", r.totor, x, x);
        entry(d, r.entity, IeOrcamento, "2.O.001", QStringLiteral("REC:%1").arg(r.ficha),
              s("PREVISÃO INICIAL DA RECEITA - ") + r.nome, lines);
    }
    for (const Ficha &f : m_fichas) {
        // Carried and withholding lines have no appropriation to post.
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

namespace {
// Counts Monday to Friday; holidays are not considered.
int workingDays(int year, int month)
{
    int n = 0;
    for (QDate d(year, month, 1); d.month() == month; d = d.addDays(1))
        n += d.dayOfWeek() <= 5 ? 1 : 0;
    return n;
}
// The share of `total` that falls on the index-th of n days.
int share(int total, int index, int n) { return total * (index + 1) / n - total * index / n; }
} // namespace

void Generator::day(const QDate &d)
{
    if (d.dayOfWeek() <= 5) {
        const int wd = workingDays(m_y, d.month());
        int index = 0;
        // Counts the working days before this one, which gives its zero-based place in the month
        // for share().
        for (QDate x(m_y, d.month(), 1); x < d; x = x.addDays(1))
            index += x.dayOfWeek() <= 5 ? 1 : 0;
        for (int k = share(m_commitmentsPerMonth, index, wd); k > 0; --k) {
            const int fi = pickFicha();
            const Ficha &f = m_fichas[size_t(fi)];
            // The ranges have to match the midpoints in buildFichas(), from which the
            // appropriations were computed.
            Decimal amount = f.categoria == u"4"   ? m_r.money(5000, 150000)
                             : f.elemento == u"14" ? m_r.money(100, 2000)
                             : f.elemento == u"30" ? m_r.money(200, 15000)
                                                   : m_r.money(500, 30000);
            const int roll = m_r.below(100);
            const QString tpem = roll < 70 ? s("OR") : roll < 85 ? s("ES") : s("GL");
            const bool person = f.elemento == u"36" || f.elemento == u"14";
            // An index and not a reference, because the next new commitment can move the vector's
            // elements.
            const int ci = newCommitment(d, fi, amount, tpem, pickSupplier(person));
            if (f.categoria == u"4" && f.elemento == u"51")
                m_commitments[size_t(ci)].obra = m_r.range(1, 3);
            // Its life: perhaps an annulment, one or two liquidations, each
            // paid some days later (scheduled when it is liquidated).
            Decimal rest = amount;
            // The annulment falls 1 to 5 days after the issue and the first liquidation 6 days or
            // later, so the cut is taken off while the whole amount is still open.
            if (m_r.chance(6)) {
                const Decimal cut = percentOf(amount, m_r.range(1000, 4000));
                schedule(d.addDays(m_r.range(1, 5)), {Task::Annul, ci, cut});
                rest = rest - cut;
            }
            if (m_r.chance(10))
                rest = rest - percentOf(rest, 2000); // left to liquidate next year
            QDate t = d.addDays(m_r.range(6, 25));
            if (m_r.chance(25)) {
                // The second part is the rest minus the first, so rounding loses no cent. Of
                // 1000.00 with a cut of 200.00 and a fifth of the remainder left open, 640.00 is
                // liquidated; a first part of 60% is 384.00 and the second 256.00.
                const Decimal first = percentOf(rest, m_r.range(5000, 7000));
                schedule(t, {Task::Liquidate, ci, first});
                schedule(t.addDays(m_r.range(10, 40)), {Task::Liquidate, ci, rest - first});
            } else {
                schedule(t, {Task::Liquidate, ci, rest});
            }
        }
        for (int k = share(m_receiptsPerMonth, index, wd); k > 0; --k) {
            const int rf = pickRevenue();
            const RevFicha &r = m_rev[size_t(rf)];
            // Divides the forecast by the number of receipts the line can expect, which follows
            // from its weight. For 9450000.00, weight 5 out of 29 and 42 receipts a month:
            // 945000000 * 29 / (12 * 42 * 5) = 10875000 cents, or 108750.00. The drawn amount is
            // 50% to 150% of it and at least 10.00.
            const std::int64_t mean =
                r.totor.units() * m_revWeight / (std::int64_t(12) * m_receiptsPerMonth * std::max(1, r.weight));
            const Decimal amount(std::max<std::int64_t>(1000, mean * m_r.range(50, 150) / 100), 2);
            receipt(d, rf, amount, false);
            if (m_r.chance(1))
                receipt(d, rf, amount, true);
        }
    }
    const auto it = m_tasks.find(d);
    if (it != m_tasks.end()) {
        // Works on a copy, because liquidate() schedules payments while the loop runs. The erase
        // afterwards removes the whole day, so a task must be scheduled for a later day than the
        // one being processed.
        const std::vector<Task> tasks = it->second;
        for (const Task &t : tasks) {
            switch (t.kind) {
            case Task::Liquidate: liquidate(t.commitment, d, t.amount); break;
            case Task::Pay: pay(t.commitment, d, t.amount, t.numliq); break;
            case Task::Annul: annul(t.commitment, d, t.amount); break;
            }
        }
        m_tasks.erase(d);
    }
    // The fixed dates apply on weekends too, as they stand outside the working-day test. Running
    // after the tasks, the month's end sees the bank balances with that day's payments already
    // taken off.
    if (d.day() == 5)
        payroll(d);
    if (d.day() == 10)
        for (const Entity &e : m_entities)
            payWithholdings(d, e.code);
    if (d.day() == 20)
        transfers(d);
    if (d == lastDay(m_y, d.month())) {
        investments(d);
        depreciation(d);
    }
}

int Generator::newCommitment(const QDate &d, int fi, const Decimal &amount, const QString &tpem, int supplier)
{
    // The supplement comes first, so the subtraction below cannot make a budget line's available
    // amount negative. Extra-budget lines have no such amount and skip both steps.
    if (m_fichas[size_t(fi)].budget() && m_fichas[size_t(fi)].available < amount)
        supplement(d, fi, amount - m_fichas[size_t(fi)].available);
    Ficha &f = m_fichas[size_t(fi)];
    if (f.budget())
        f.available = f.available - amount;
    Entity &e = m_entities[size_t(f.entity - 1)];
    Commitment c;
    // Sets up the record, adds it to m_commitments and returns its index. For a budget line it
    // also posts the entry that moves the credit from available to committed, together with the
    // matching control accounts. Nothing is written to DESPES yet.
    c.pkemp = ++m_pkemp;
    c.ficha = c.origin = fi;
    c.entity = f.entity;
    c.supplier = supplier;
    c.nempg = QString::number(++e.nempg);
    c.tpem = tpem;
    c.anoDoc = QString::number(m_y);
    c.date = d;
    c.vadem = amount;
    c.annulled = c.liquidated = c.paid = zero();
    const Supplier &sup = m_suppliers[size_t(supplier)];
    c.produ = f.withholding >= 0 ? s("RECOLHIMENTO DE ") + m_withholdings[size_t(f.withholding)].nome
              : f.payroll        ? QStringLiteral("FOLHA DE PAGAMENTO DE %1/%2").arg(d.month(), 2, 10, QLatin1Char('0')).arg(m_y)
                                 : QStringLiteral("DESPESA COM %1 - %2").arg(f.catec(), sup.nome);
    m_commitments.push_back(c);
    const int ci = int(m_commitments.size()) - 1;
    // A withholding's commitment gets no budget entry, as it spends money that is not the entity's
    // own.
    if (f.budget()) {
        const Commitment &k = m_commitments.back();
        Ctx x;
        x.ficha = &f;
        x.doc = &k;
        std::vector<Line> lines;
        pair(lines, "622110000", "622130100", amount, x, x);
        pair(lines, "821110100", "821120100", amount, x, x);
        entry(d, f.entity, IeEmpenho, "4.E.001", QStringLiteral("EMP:%1").arg(k.pkemp),
              QStringLiteral("EMPENHO Nº %1 - %2 - %3").arg(k.nempg, sup.nome, k.produ), lines);
    }
    return ci;
}

void Generator::liquidate(int ci, const QDate &d, const Decimal &amount)
{
    // Books a liquidation and arranges its payment. The amount is taken as given: day() plans
    // liquidations and cuts so that together they stay within the commitment. An amount of zero
    // ends the method before a number is used up.
    Commitment &c = m_commitments[size_t(ci)];
    if (amount.isZero())
        return;
    const Ficha &o = originOf(c);
    c.liquidated = c.liquidated + amount;
    const int numsub = ++c.liquidations;
    m_desliq->insert({m_desliq->rows() + 1, m_o.client, c.pkemp, c.pkemp, numsub, Value(), d, amount});
    // Decided by the line the commitment lies on. Its liability was already credited when the
    // money was held back, so no journal entry is made here and the payment follows at once.
    const bool withholding = m_fichas[size_t(c.ficha)].withholding >= 0;
    if (!withholding) {
        Ctx x;
        x.doc = &c;
        x.creditor = &m_suppliers[size_t(c.supplier)];
        x.numliq = QString::number(numsub);
        x.dataXml = d;
        x.grupo = s("1");
        x.ndocTipo = s("2");
        // Payroll owes the staff, other spending the suppliers. pay() debits the same account by
        // the same rule; if the two differed, the liability would stay open.
        const QString liability = o.payroll ? s("211110101") : s("213110100");
        const QString expense = expenseAccount(o);
        std::vector<Line> lines;
        if (c.carried)
            pair(lines, "631100000", "631300000", amount, x, x);
        else
            pair(lines, "622130100", "622130300", amount, x, x);
        lines.push_back({expense, true, amount, x});
        lines.push_back({liability, false, amount, x});
        // The control accounts for available funds move for this year's commitments only.
        // opening() posts no such lines for carried ones, so there is nothing to move.
        if (!c.carried)
            pair(lines, "821120100", "821130100", amount, x, x);
        entry(d, c.entity, c.carried ? IeRpLiquidacao : IeLiquidacao, c.carried ? "7.R.001" : "5.L.001",
              QStringLiteral("LIQ:%1/%2").arg(c.pkemp).arg(numsub),
              QStringLiteral("LIQUIDAÇÃO %1 DO EMPENHO Nº %2/%3 - %4")
                  .arg(numsub)
                  .arg(c.nempg, c.anoDoc, m_suppliers[size_t(c.supplier)].nome),
              lines);
    }
    // Payroll is paid on the last day of the month, other commitments 1 to 20 days later. A date
    // in the next year is dropped by schedule(), and the commitment then ends the year liquidated
    // but unpaid.
    const QDate when = withholding ? d : o.payroll ? lastDay(m_y, d.month()) : d.addDays(m_r.range(1, 20));
    if (withholding)
        pay(ci, d, amount, numsub);
    else
        schedule(when, {Task::Pay, ci, amount, numsub});
}

void Generator::pay(int ci, const QDate &d, const Decimal &amount, int numliq)
{
    Commitment &c = m_commitments[size_t(ci)];
    // Two lines are in play: the origin decides what kind of spending it is and what is withheld,
    // while the line it now lies on gives the source and so the bank account. They differ for
    // carried commitments.
    const Ficha &o = originOf(c);
    const Ficha &f = m_fichas[size_t(c.ficha)];
    const Supplier &sup = m_suppliers[size_t(c.supplier)];
    Account &a = m_accounts[size_t(accountFor(c.entity, f.source))];
    // What is withheld: the employee's social security and income tax on
    // payroll, social security on services of persons, service tax and
    // income tax on some services of companies.
    std::vector<std::pair<int, Decimal>> held;
    auto hold = [&](int kind, int percentTimes100) {
        // Finds the entity's record for the kind and computes its part of the gross amount.
        // Payroll of 100000.00 holds back 11000.00 and 5000.00, which leaves 84000.00 to leave the
        // bank.
        for (int w = 0; w < int(m_withholdings.size()); ++w)
            if (m_withholdings[size_t(w)].entity == c.entity && m_withholdings[size_t(w)].tipoOrb == kind)
                held.emplace_back(w, percentOf(amount, percentTimes100));
    };
    // Paying over what was withheld must not withhold again, or part of it would return to
    // pending.
    if (f.withholding < 0) {
        if (o.payroll) {
            hold(1, 1100);
            hold(2, 500);
        } else if (sup.person && o.elemento == u"36") {
            hold(1, 1100);
        } else if (!sup.person && o.elemento == u"39") {
            if (m_r.chance(30))
                hold(3, 500);
            if (m_r.chance(20))
                hold(2, 150);
        }
    }
    Decimal withheld = zero();
    for (const auto &h : held)
        withheld = withheld + h.second;
    const Decimal net = amount - withheld;
    // The commitment is settled by the gross amount. The bank movement further down carries the
    // net amount alone.
    c.paid = c.paid + amount;
    const int numsub = ++c.payments;
    const int ordpg = ++m_ordpg;
    const int cheqord = ++m_cheqordNo;
    // Six digits with leading zeros; the remainder keeps the width when the counter passes 999999.
    const QString cheqn = QStringLiteral("%1").arg(cheqord % 1000000, 6, 10, QLatin1Char('0'));
    m_ordpag->insert({ordpg, m_o.client, ordpg, QString::number(ordpg), c.entity, d, amount, s("S")});
    m_subord->insert({m_subord->rows() + 1, m_o.client, ordpg, c.pkemp, numsub, numliq});
    m_dessub->insert({m_dessub->rows() + 1, m_o.client, Value(), c.pkemp, numsub, numliq, d, amount, withheld});
    // The split carries the commitment's gross payment, as the court's check compares it with DESSUB.VAPAG.
    m_rateio->insert({m_rateio->rows() + 1, m_o.client, ordpg, 1, s("1"), c.nempg, c.pkemp, numsub, d, a.conta, cheqn,
                      amount, withheld});
    m_cheqord->insert({cheqord, m_o.client, cheqord, ordpg, a.conta});
    bankMove(d, a, zero(), net, QStringLiteral("PAGTO EMP %1 - %2").arg(c.nempg, sup.nome), 0, cheqord, 0, cheqn);
    // What is held back is booked as a receipt on the extra revenue ficha. There is no bank
    // movement for it, as the money has not left the account, and pending remembers it for the
    // tenth.
    for (const auto &[w, value] : held) {
        Withholding &wh = m_withholdings[size_t(w)];
        RevFicha &r = m_rev[size_t(wh.revFicha)];
        const int nlanc = ++m_nlanc;
        m_receit->insert({nlanc, m_o.client, nlanc, r.ficha, sup.codif, QDateTime(d, QTime(10, 0)), d, value,
                          a.conta, c.pkemp, numsub});
        ++m_sum.receipts;
        r.collected = r.collected + value;
        wh.pending = wh.pending + value;
    }

    Ctx x;
    x.doc = &c;
    x.creditor = &sup;
    x.bank = &a;
    x.numliq = QString::number(numliq);
    x.ordpgseq = QString::number(ordpg);
    x.dataXml = d;
    x.atoData = d;
    x.grupo = s("1");
    x.tipoMov = s("2");
    x.ndocTipo = c.processed ? s("1") : s("2");
    std::vector<Line> lines;
    int ie = IePagamento;
    if (f.withholding >= 0) {
        const Withholding &wh = m_withholdings[size_t(f.withholding)];
        x.tipoRecurso = wh.tipoRecurso;
        // Clears the liability that earlier payments built up, against the bank. The budget
        // accounts are not touched.
        lines.push_back({wh.balcoOrb, true, amount, x});
        lines.push_back({a.balcoOrb, false, amount, x});
        ie = IeExtra;
    } else {
        if (c.carried) {
            // Carried commitments move between accounts of their own, chosen by whether they came
            // in processed. These match the accounts that opening() and liquidate() credited
            // before.
            if (c.processed)
                pair(lines, "632100000", "632200000", amount, x, x);
            else
                pair(lines, "631300000", "631400000", amount, x, x);
            ie = IeRpPagamento;
        } else {
            pair(lines, "622130300", "622130400", amount, x, x);
            pair(lines, "821130100", "821140100", amount, x, x);
        }
        // Debits the gross amount and credits the net to the bank and the rest to the withholding
        // accounts: 100000.00 against 84000.00, 11000.00 and 5000.00.
        lines.push_back({o.payroll ? s("211110101") : s("213110100"), true, amount, x});
        lines.push_back({a.balcoOrb, false, net, x});
        for (const auto &[w, value] : held) {
            // A copy per withholding, since each credit line names its own kind of resource.
            Ctx y = x;
            y.tipoRecurso = m_withholdings[size_t(w)].tipoRecurso;
            lines.push_back({m_withholdings[size_t(w)].balcoOrb, false, value, y});
        }
    }
    entry(d, c.entity, ie, ie == IeExtra ? "6.X.001" : ie == IeRpPagamento ? "7.R.002" : "6.P.001",
          QStringLiteral("PAG:%1/%2").arg(c.pkemp).arg(numsub),
          QStringLiteral("PAGAMENTO DO EMPENHO Nº %1/%2 - %3 - OP %4").arg(c.nempg, c.anoDoc, sup.nome).arg(ordpg),
          lines);
}

// An annulment of part of a commitment (or, carried over, the cancellation
// of what it has not liquidated): a DESPES row of its own.
void Generator::annul(int ci, const QDate &d, const Decimal &requested)
{
    Decimal amount = requested;
    {
        const Commitment &c = m_commitments[size_t(ci)];
        // Only what is neither annulled nor liquidated can still be annulled. A larger request is
        // cut down to that, and with nothing open the method returns without using up a number.
        const Decimal open = c.vadem - c.annulled - c.liquidated;
        if (open < amount)
            amount = open;
        if (amount <= zero())
            return;
    }
    Commitment an;
    {
        Commitment &c = m_commitments[size_t(ci)];
        c.annulled = c.annulled + amount;
        Entity &e = m_entities[size_t(c.entity - 1)];
        // Starts as a copy, which keeps the supplier, the line and the origin, and then takes its
        // own key and number, a negative value and empty totals. carried is cleared so that the
        // record is written without last year's references.
        an = c;
        an.pkemp = ++m_pkemp;
        an.annulOf = ci;
        an.nempg = QString::number(++e.nempg);
        an.tpem = s("AN");
        an.anoDoc = QString::number(m_y);
        an.date = d;
        an.vadem = -amount;
        an.annulled = an.liquidated = an.paid = zero();
        an.carried = false;
        an.liquidations = an.payments = 0;
        an.produ = QStringLiteral("ANULAÇÃO DO EMPENHO Nº %1/%2").arg(c.nempg, c.anoDoc);
        Ficha &f = m_fichas[size_t(c.ficha)];
        // The annulled part can be committed again. Carried commitments lie on a line without an
        // appropriation, so nothing goes back there.
        if (f.budget())
            f.available = f.available + amount;
    }
    // Adding can move the elements, which is why the references above end with their block and the
    // commitment is looked up again below.
    m_commitments.push_back(an);
    const Commitment &c = m_commitments[size_t(ci)];
    Ctx x;
    x.doc = &c;
    // The document number is the annulment's, with the annulled commitment's number beside it. The
    // context still points to the original commitment, from which the classification is taken.
    x.ndoc = an.nempg;
    x.ndoca = c.nempg;
    x.dataXml = d;
    x.tipoMov = s("2");
    x.ndocTipo = s("2");
    x.creditor = &m_suppliers[size_t(c.supplier)];
    std::vector<Line> lines;
    if (c.carried) {
        pair(lines, "631100000", "631900000", amount, x, x);
    } else {
        pair(lines, "622139900", "622110000", amount, x, x);
        pair(lines, "821120100", "821110100", amount, x, x);
    }
    entry(d, c.entity, c.carried ? IeRpCancelamento : IeAnulacao, c.carried ? "7.R.003" : "4.E.002",
          QStringLiteral("ANU:%1").arg(an.pkemp), an.produ, lines);
}

void Generator::receipt(const QDate &d, int rf, const Decimal &amount, bool reversal)
{
    RevFicha &r = m_rev[size_t(rf)];
    // Yields on deposits go to an investment account, other income to a movement account. The
    // chamber has no investment account, so its yields end at the one account it has.
    Account &a = m_accounts[size_t(accountFor(r.entity, r.source, r.vpa == u"443110100"))];
    const int ordcre = ++m_ordcreNo;
    const int nlanc = ++m_nlanc;
    // The receipt row carries a negative amount for a reversal, whereas the journal below gets the
    // positive one and swaps the sides.
    const Decimal signedAmount = reversal ? -amount : amount;
    m_ordcre->insert({ordcre, m_o.client, ordcre});
    m_receit->insert({nlanc, m_o.client, nlanc, r.ficha, Value(), QDateTime(d, QTime(9, 0)), d, signedAmount, a.conta,
                      Value(), Value()});
    ++m_sum.receipts;
    // A reversal takes the money out again, in the opposite column, so the bank balance returns to
    // where it was.
    bankMove(d, a, reversal ? zero() : amount, reversal ? amount : zero(),
             (reversal ? s("ESTORNO ") : s("RECEITA ")) + r.nome, ordcre, 0, 0, QString());
    r.collected = r.collected + signedAmount;
    Ctx x;
    x.rev = &r;
    x.bank = &a;
    x.tipoMov = s("1");
    std::vector<Line> lines;
    // Three balanced pairs: the bank against the revenue account, the forecast turned into
    // collected revenue, and the control of available funds.
    pair(lines, a.balcoOrb.toUtf8().constData(), r.vpa.toUtf8().constData(), amount, x, x);
    pair(lines, "621100000", "621200000", amount, x, x);
    pair(lines, "721110000", "821110100", amount, x, x);
    entry(d, r.entity, IeReceita, "3.R.010", QStringLiteral("REC:%1").arg(nlanc),
          (reversal ? s("ESTORNO DE ARRECADAÇÃO - ") : s("ARRECADAÇÃO - ")) + r.nome, lines, reversal);
}

// A decree supplements the line: from a line of the same entity with room
// to spare (cancellation) or from the excess of collection.
void Generator::supplement(const QDate &d, int fi, const Decimal &needed)
{
    const std::int64_t step = 10000 * 100; // R$ 10.000,00
    // Takes 120% of what is missing and goes up to the next step of 10000.00. If 15000.00 is
    // missing, 18000.00 is 1.8 steps, cut to 1, plus 1 gives 20000.00. The result is larger than
    // the need in every case.
    const Decimal amount((percentOf(needed, 12000).units() / step + 1) * step, 2);
    // Supplements made on the same day share one decree.
    if (m_decreeDay != d) {
        m_decreeDay = d;
        ++m_decretoNo;
        m_decreto->insert({m_decretoNo, m_o.client, m_decretoNo, m_decretoNo, QStringLiteral("%1").arg(1300 + m_y % 100),
                           d, QDateTime(QDate(m_y - 1, 12, 15), QTime(0, 0)), d, s("DIÁRIO OFICIAL DO MUNICÍPIO"),
                           QString::number(1000 + m_decretoNo)});
    }
    int donor = -1;
    // In half of the cases a donor is looked for, and the first that fits is taken. It must have
    // more than twice the amount, so more than the amount itself stays with it. Without a donor
    // the credit counts as excess of collection, marked 2.
    if (m_r.chance(50))
        for (int i = 0; i < int(m_fichas.size()); ++i) {
            const Ficha &g = m_fichas[size_t(i)];
            if (i != fi && g.budget() && !g.payroll && g.entity == m_fichas[size_t(fi)].entity
                && g.available > amount + amount) {
                donor = i;
                break;
            }
        }
    Ficha &f = m_fichas[size_t(fi)];
    f.available = f.available + amount;
    // The line's reference is its index plus one, the key that writeFichas() gave it. A donor gets
    // a second row with the amount negative.
    m_desald->insert({++m_pkDesald, m_o.client, f.ficha, fi + 1, m_decretoNo, m_decretoNo, d, amount,
                      donor >= 0 ? 1 : 2, s("N")});
    Ctx x;
    x.ficha = &f;
    x.numeroAto = QStringLiteral("%1/%2").arg(m_decretoNo).arg(m_y);
    x.tipoAlt = donor >= 0 ? s("1") : s("2");
    x.atoData = d;
    std::vector<Line> lines;
    pair(lines, "522120100", "622110000", amount, x, x);
    if (donor >= 0) {
        Ficha &g = m_fichas[size_t(donor)];
        g.available = g.available - amount;
        m_desald->insert({++m_pkDesald, m_o.client, g.ficha, donor + 1, m_decretoNo, m_decretoNo, d, -amount, 1, s("N")});
        // The donor's lines need its own budget line as classification, but the same decree.
        Ctx y = x;
        y.ficha = &g;
        pair(lines, "622110000", "522190400", amount, y, y);
    }
    entry(d, f.entity, IeCredito, "2.C.001", QStringLiteral("DEC:%1").arg(m_decretoNo),
          QStringLiteral("CRÉDITO SUPLEMENTAR - DECRETO Nº %1/%2 - FICHA %3").arg(m_decretoNo).arg(m_y).arg(f.ficha),
          lines);
}

// What was withheld is paid over to its creditor on the tenth: an
// extra-budget commitment, liquidated and paid at once.
void Generator::payWithholdings(const QDate &d, int entity)
{
    for (int w = 0; w < int(m_withholdings.size()); ++w) {
        Withholding &wh = m_withholdings[size_t(w)];
        if (wh.entity != entity || wh.pending.isZero())
            continue;
        const Decimal amount = wh.pending;
        // Set to zero before the payment, with the amount kept in a copy, so the same money is not
        // committed again next month. The payment runs inside liquidate(), so nothing is
        // scheduled.
        wh.pending = zero();
        const int ci = newCommitment(d, wh.expFicha, amount, s("EX"), m_entities[size_t(entity - 1)].supplier);
        liquidate(ci, d, amount);
    }
}

void Generator::transfers(const QDate &d)
{
    // The chamber's monthly share of the budget (duodécimo).
    Decimal yearly = zero();
    for (const Ficha &f : m_fichas)
        if (f.budget() && f.entity == 2)
            yearly = yearly + f.dotac;
    // A twelfth of the chamber's first appropriations, rounded to the cent. Decrees during the
    // year do not change it.
    const Decimal amount = yearly.divided(Decimal(12, 0), 2);
    Account &from = m_accounts[size_t(accountFor(1, 0))];
    Account &to = m_accounts[size_t(accountFor(2, 4))];
    // One transfer number links the TRANSFERENCIA row, both bank movements and the two entries.
    const int nt = ++m_ntransf;
    m_transf->insert({nt, m_o.client, nt, from.conta, to.conta});
    bankMove(d, from, zero(), amount, s("REPASSE DUODÉCIMO CÂMARA"), 0, 0, nt, QString());
    bankMove(d, to, amount, zero(), s("REPASSE DUODÉCIMO PREFEITURA"), 0, 0, nt, QString());
    const QString historico = QStringLiteral("REPASSE DO DUODÉCIMO DE %1/%2 À CÂMARA MUNICIPAL")
                                  .arg(d.month(), 2, 10, QLatin1Char('0'))
                                  .arg(m_y);
    {
        // The transfer is booked twice, once in the books of each entity, and each entry names the
        // other side. The names become part of the key under which the balance is closed at the
        // year's end.
        Ctx x;
        x.orgaoRecebedor = m_entities[1].codloOrb;
        Ctx b;
        b.bank = &from;
        b.tipoMov = s("2");
        std::vector<Line> lines{{s("351120100"), true, amount, x}, {from.balcoOrb, false, amount, b}};
        entry(d, 1, IeTransferencia, "8.T.001", QStringLiteral("TRF:%1").arg(nt), historico, lines);
    }
    {
        Ctx x;
        x.orgaoConcessor = m_entities[0].codloOrb;
        Ctx b;
        b.bank = &to;
        b.tipoMov = s("1");
        std::vector<Line> lines{{to.balcoOrb, true, amount, b}, {s("451120100"), false, amount, x}};
        entry(d, 2, IeTransferencia, "8.T.002", QStringLiteral("TRF:%1").arg(nt), historico, lines);
    }
    // Runs again here because the transfer has just drawn on the prefeitura's account. Together
    // with the month's end this makes two chances a month.
    investments(d);
}

// The prefeitura puts part of what it holds into its investment account,
// or draws from it when the movement account runs low.
void Generator::investments(const QDate &d)
{
    Account &mov = m_accounts[size_t(accountFor(1, 0))];
    Account &apl = m_accounts[size_t(accountFor(1, 0, true))];
    // The unit of 50000.00 sets both limits. Above 100000.00 one unit is invested, below 50000.00
    // money is drawn to bring the account back to 100000.00, or as much as there is, and in
    // between nothing happens. With 30000.00 in the account the draw is 70000.00.
    const Decimal invest = Decimal(5000000, 2);
    Decimal move = zero();
    if (mov.balance > invest + invest)
        move = invest;
    else if (mov.balance < invest && apl.balance > zero())
        move = -std::min(apl.balance, invest + invest - mov.balance);
    // accountFor() falls back on the movement account when there is no investment account, and a
    // transfer from an account to itself must not be written.
    if (&mov != &apl && !move.isZero()) {
        const bool in = move > zero();
        Account &from = in ? mov : apl;
        Account &to = in ? apl : mov;
        const Decimal value = move.abs();
        const int n2 = ++m_ntransf;
        m_transf->insert({n2, m_o.client, n2, from.conta, to.conta});
        const QString what = in ? s("APLICAÇÃO FINANCEIRA") : s("RESGATE DE APLICAÇÃO FINANCEIRA");
        bankMove(d, from, zero(), value, what, 0, 0, n2, QString());
        bankMove(d, to, value, zero(), what, 0, 0, n2, QString());
        Ctx a, b;
        a.bank = &to;
        a.tipoMov = s("1");
        b.bank = &from;
        b.tipoMov = s("2");
        std::vector<Line> lines{{to.balcoOrb, true, value, a}, {from.balcoOrb, false, value, b}};
        entry(d, 1, IeAplicacao, in ? "8.A.001" : "8.A.002", QStringLiteral("TRF:%1").arg(n2), what + s(" DO MÊS"),
              lines);
    }
}

void Generator::depreciation(const QDate &d)
{
    // Posted for the prefeitura and the chamber. Neither account takes complements, hence the
    // empty contexts.
    for (int entity : {1, 2}) {
        std::vector<Line> lines;
        pair(lines, "333110100", "123810100", m_r.money(entity == 1 ? 2000 : 300, entity == 1 ? 20000 : 2000), Ctx(),
             Ctx());
        entry(d, entity, IeDepreciacao, "9.D.001", QStringLiteral("DEP:%1").arg(d.month()),
              QStringLiteral("DEPRECIAÇÃO DOS BENS MÓVEIS DE %1/%2").arg(d.month(), 2, 10, QLatin1Char('0')).arg(m_y),
              lines);
    }
}

// Each entity commits its month's payroll on the fifth, liquidates it on the
// twenty-fifth and pays it on the month's last day.
void Generator::payroll(const QDate &d)
{
    for (int fi = 0; fi < int(m_fichas.size()); ++fi) {
        const Ficha &f = m_fichas[size_t(fi)];
        if (!f.payroll || !f.budget())
            continue;
        // A twelfth of the first appropriation, varied between 96% and 104%. For 1200000.00 that
        // is 96000.00 to 104000.00. Twelve months can add up to more than the appropriation, and
        // newCommitment() then supplements the line.
        const Decimal amount(f.dotac.units() / 12 * m_r.range(96, 104) / 100, 2);
        const int ci = newCommitment(d, fi, amount, s("ES"), m_entities[size_t(f.entity - 1)].supplier);
        schedule(QDate(m_y, d.month(), 25), {Task::Liquidate, ci, amount});
    }
}

// The last day: month 13 inscribes what is still to pay as carried over and
// closes the result accounts; month 14 closes the budget's accounts.
void Generator::closing()
{
    const QDate d(m_y, 12, 31);
    for (const Commitment &c : m_commitments) {
        // Carried commitments, annulments and withholdings are left out. An annulment's effect is
        // already in the annulled total of the commitment it belongs to.
        if (c.carried || c.annulOf >= 0 || !m_fichas[size_t(c.ficha)].budget())
            continue;
        // Of 1000.00 with 100.00 annulled, 600.00 liquidated and 400.00 paid, 300.00 is inscribed
        // as not processed and 200.00 as processed.
        const Decimal unprocessed = c.vadem - c.annulled - c.liquidated;
        const Decimal processed = c.liquidated - c.paid;
        if (unprocessed <= zero() && processed <= zero())
            continue;
        Ctx x;
        x.doc = &c;
        x.dtref = d;
        x.numliq = c.liquidations ? QString::number(c.liquidations) : QString();
        std::vector<Line> lines;
        if (unprocessed > zero()) {
            // Set before each pair, which copies the context, so the two parts of one entry can
            // carry different types.
            x.ndocTipo = s("2");
            pair(lines, "622130100", "622130500", unprocessed, x, x);
        }
        if (processed > zero()) {
            x.ndocTipo = s("1");
            pair(lines, "622130300", "622130600", processed, x, x);
        }
        entry(d, c.entity, IeInscricaoRp, "13.I.001", QStringLiteral("RP:%1").arg(c.pkemp),
              QStringLiteral("INSCRIÇÃO EM RESTOS A PAGAR - EMPENHO Nº %1/%2").arg(c.nempg, c.anoDoc), lines, false,
              13);
    }
    // A copy, since entry() changes m_results while it posts the closing lines. The loop needs the
    // balances as they stood before.
    const auto results = m_results;
    for (const Entity &e : m_entities) {
        std::vector<Line> lines;
        Decimal net = zero();
        for (const auto &[key, balance] : results) {
            const auto &[entity, balco, rev, other] = key;
            if (entity != e.code || balance.isZero())
                continue;
            Ctx x;
            if (rev >= 0)
                x.rev = &m_rev[size_t(rev)];
            // Both fields get the value because the account's type decides which one is read.
            x.orgaoRecebedor = x.orgaoConcessor = other;
            // Posts the balance on the opposite side. With expenses of 900.00 in debit and revenue
            // of 1000.00 in credit, the lines are 900.00 credit and 1000.00 debit, net is -100.00,
            // and the accumulated result gets 100.00 in credit.
            lines.push_back({balco, balance < zero(), balance.abs(), x});
            net = net + balance;
        }
        if (!net.isZero())
            lines.push_back({s("237110100"), net > zero(), net.abs(), Ctx()});
        if (!lines.empty())
            entry(d, e.code, IeEncerramento, "13.E.001", QStringLiteral("ENC:%1").arg(e.code),
                  s("ENCERRAMENTO DAS CONTAS DE RESULTADO DO EXERCÍCIO"), lines, false, 13);
    }
    for (const RevFicha &r : m_rev) {
        if (r.withholding >= 0)
            continue;
        Ctx x;
        x.rev = &r;
        std::vector<Line> lines;
        pair(lines, "621200000", "521110000", r.collected, x, x);
        const Decimal rest = r.totor - r.collected;
        // When more came in than forecast, the account of revenue still to collect has been drawn
        // below its start, so the excess is posted the other way round. With 100 forecast and 130
        // collected, 30 goes back.
        if (rest > zero())
            pair(lines, "621100000", "521110000", rest, x, x);
        else if (rest < zero())
            pair(lines, "521110000", "621100000", rest.abs(), x, x);
        entry(d, r.entity, IeEncerramentoOrcamento, "14.E.001", QStringLiteral("REC:%1").arg(r.ficha),
              s("ENCERRAMENTO DA EXECUÇÃO DA RECEITA - ") + r.nome, lines, false, 14);
    }
    for (const Ficha &f : m_fichas) {
        // Closes what was never committed. A line used up to the last cent has nothing to post.
        if (!f.budget() || f.available <= zero())
            continue;
        Ctx x;
        x.ficha = &f;
        std::vector<Line> lines;
        pair(lines, "622110000", "522110000", f.available, x, x);
        entry(d, f.entity, IeEncerramentoOrcamento, "14.E.002", QStringLiteral("DOT:%1").arg(f.ficha),
              QStringLiteral("ENCERRAMENTO DO CRÉDITO DISPONÍVEL DA FICHA %1").arg(f.ficha), lines, false, 14);
    }
}

void Generator::writeCommitments()
{
    // Runs after the year is over because the row holds the final paid and annulled totals, which
    // kept changing until then.
    Table t(m_c, s("DESPES"),
            names({"PK_DESPES", "DB", "PKEMP", "PKEMPA", "PKEMPE", "FK_DESDIS", "FICHA", "NEMPG", "TPEM", "DATAE",
                   "VADEM", "VAPAG", "ANULA", "CODIF", "CATEGORIA", "GRUPO", "MODALIDADE", "ELEMENTO", "DESDOBRO",
                   "CATEC", "CATEC_ANT", "CODLO_ANT", "CFPRO_ANT", "ANO_RESTO", "LICIT", "PROCLIC", "PRODU", "FONRO",
                   "FRI", "FRG", "VINGRUPO", "VINCODIGO", "CODOBRA", "CONTRATO"}));
    for (const Commitment &c : m_commitments) {
        const Ficha &o = originOf(c);
        const Source &x = m_sources[size_t(o.source)];
        const Area *a = o.area >= 0 ? &m_areas[size_t(o.area)] : nullptr;
        // Amounts above 17600.00 are shown as tenders. Payroll and withholdings are excluded, and
        // an annulment stays below the limit through its negative value.
        const bool tender = c.vadem > Decimal(1760000, 2) && !o.payroll && o.withholding < 0;
        t.insert({c.pkemp, m_o.client, c.pkemp,
                  c.annulOf >= 0 ? Value(m_commitments[size_t(c.annulOf)].pkemp) : Value(),
                  c.carried ? Value(c.pkempPrevious) : Value(), c.ficha + 1, m_fichas[size_t(c.ficha)].ficha, c.nempg,
                  c.tpem, c.date, c.vadem, c.paid, c.annulled, m_suppliers[size_t(c.supplier)].codif, orNull(o.categoria),
                  orNull(o.grupo), orNull(o.modalidade), orNull(o.elemento), orNull(o.desdobro), orNull(o.catec()), c.carried ? Value(o.catec()) : Value(),
                  c.carried ? Value(m_units[size_t(o.unit)].codlo) : Value(),
                  c.carried && a ? Value(a->funcao + u'.' + a->subfuncao + u'.' + a->programa + u'.' + a->projativ)
                                 : Value(),
                  c.carried ? Value(c.anoDoc) : Value(), tender ? s("PREGAO ELETRONICO") : s("DISPENSA"),
                  QStringLiteral("%1/%2").arg(c.pkemp % 200 + 1, 5, 10, QLatin1Char('0')).arg(c.date.year() % 100),
                  c.produ, x.fonro, x.iduso, x.grupo, x.vingrupo, x.vincodigo, c.obra ? Value(c.obra) : Value(),
                  c.obra ? Value(c.obra) : Value()});
        ++m_sum.commitments;
    }
}

// The previous year's database: the same registers, and the commitments
// this year carries over as that year made, liquidated and paid them.
void Generator::writePrevious()
{
    Connection &c = *m_prev;
    Table despes(c, s("DESPES"), names({"PK_DESPES", "DB", "PKEMP", "FK_DESDIS", "FICHA", "NEMPG", "TPEM", "DATAE",
                                        "VADEM", "VAPAG", "ANULA", "CODIF", "CATEGORIA", "GRUPO", "MODALIDADE",
                                        "ELEMENTO", "DESDOBRO", "CATEC", "PRODU", "FONRO", "FRI", "FRG", "VINGRUPO",
                                        "VINCODIGO"}));
    Table desliq(c, s("DESLIQ"), names({"PK_DESLIQ", "DB", "FK_DESPES", "PKEMP", "NUMSUB", "DATAE", "VADEM"}));
    Table dessub(c, s("DESSUB"), names({"PK_DESSUB", "DB", "PKEMP", "NUMSUB", "NUMLIQ", "DTPAG", "VAPAG", "DESCO"}));
    // Writes the carried commitments alone; the rest of the previous year's spending is not
    // simulated.
    for (const Commitment &k : m_commitments) {
        if (!k.carried)
            continue;
        const Ficha &o = originOf(k);
        const Source &x = m_sources[size_t(o.source)];
        const Decimal total = k.vadem + k.paidBefore;
        // Uses the old key and the original line. The reference origin + 1 fits because
        // writeFichas() gives the budget lines the same keys in both databases.
        despes.insert({k.pkempPrevious, m_o.client, k.pkempPrevious, k.origin + 1, o.ficha, k.nempg, k.tpem, k.date,
                       total, k.paidBefore, zero(), m_suppliers[size_t(k.supplier)].codif, orNull(o.categoria),
                       orNull(o.grupo), orNull(o.modalidade), orNull(o.elemento), orNull(o.desdobro), orNull(o.catec()), k.produ, x.fonro, x.iduso, x.grupo, x.vingrupo,
                       x.vincodigo});
        // A processed commitment was liquidated in full. Another one had liquidated just what was
        // paid, so the part still open reaches this year not liquidated.
        const Decimal liquidated = k.processed ? total : k.paidBefore;
        if (!liquidated.isZero())
            desliq.insert({desliq.rows() + 1, m_o.client, k.pkempPrevious, k.pkempPrevious, 1,
                           k.processed ? k.liquidatedOn : k.date.addDays(3), liquidated});
        if (!k.paidBefore.isZero())
            dessub.insert({dessub.rows() + 1, m_o.client, k.pkempPrevious, 1, 1, k.date.addDays(5), k.paidBefore,
                           zero()});
    }
}

// The chart database: this state's variant, the classifications and revenue
// codes of the year with their accounts, the event the rules look up.
void Generator::writeChartDatabase()
{
    Connection &c = m_chart;
    const QString year = QString::number(m_y);
    Table estados(c, s("ESTADOS_PCASP"), names({"UF", "UTILIZA_RECEITA_PADRAO", "UTILIZA_DESPESA_PADRAO",
                                                "UTILIZA_PLANO_PADRAO", "EXERC_INICIAL"}));
    estados.insert({s("QZ"), s("N"), s("N"), s("N"), s("2014")});
    Table catec(c, s("TABCATEC"), names({"CATEC", "UF", "ANO", "TIPO", "CATEGORIA", "GRUPO", "MODALIDADE", "ELEMENTO",
                                         "DESDOBRO", "DESCRICAO", "EMPENHO_DEBITO", "EMPENHO_CREDITO",
                                         "CONTA_VARIACAO", "CONTA_COMPETEN"}));
    QHash<QString, bool> seen;
    for (const Ficha &f : m_fichas) {
        const QString code = onlyDigits(f.catec());
        // Extra-budget lines have no code, and a code used by several lines is written once. The
        // account it gets is that of expenseAccount(), the same one that liquidations debit.
        if (code.isEmpty() || seen.contains(code))
            continue;
        seen.insert(code, true);
        const QString variation = expenseAccount(f);
        catec.insert({code + s("00"), s("QZ"), year, s("A"), f.categoria, f.grupo, f.modalidade, f.elemento,
                      f.desdobro, QStringLiteral("ELEMENTO DE DESPESA %1").arg(f.elemento),
                      s("/*CONTA*/ LIKE '") + variation.left(5) + s("%'"), s("/*CONTA*/ LIKE '21%'"), variation,
                      f.payroll ? s("211110101") : s("213110100")});
    }
    Table receita(c, s("TABRECEITA"), names({"CODRE", "UF", "ANO", "FILTRO_VARIACAO", "CONTA_VARIACAO",
                                             "FILTRO_COMPETEN", "CONTA_COMPETEN"}));
    // The set is used again for revenue codes and must be empty first. The code for yields on
    // deposits, for example, occurs for three entities but is written once.
    seen.clear();
    for (const RevFicha &r : m_rev) {
        if (r.withholding >= 0 || seen.contains(r.digits()))
            continue;
        seen.insert(r.digits(), true);
        receita.insert({r.digits(), s("QZ"), year, s("/*CONTA*/ LIKE '4%'"), r.vpa, s("/*CONTA*/ LIKE '1%'"),
                        s("111111901")});
    }
    Table grupo(c, s("GRUPO"), names({"GRUPO", "EVENTO", "CONTA", "D_C", "ANO", "UF"}));
    grupo.insert({1, s("8.13-22"), s("237110100"), s("D"), QString::number(m_y - 1), s("QZ")});
    grupo.insert({2, s("8.13-22"), s("213110100"), s("C"), QString::number(m_y - 1), s("QZ")});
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
    // The year in the file names below, not always the fiscal year: a fiscal year of 2024 gives
    // 2022 for the first and 2023 for the second, and 2026 uses itself for both.
    const int aplicacao = y <= 2021 ? 2019 : y <= 2025 ? 2022 : y;
    const int subelemento = y <= 2021 ? 2020 : y == 2022 ? 2022 : y <= 2024 ? 2023 : y;
    // The rows were appended as changes. Merging the change log first makes them plain data, so
    // the file does not carry the log along.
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
        for (const RevFicha &r : m_rev) {
            const QString code = r.digits().left(8);
            // Codes are cut to eight digits, as in the journal, and repeats are left out. The two
            // deduction codes are added by hand because no revenue line has them; they match those
            // written in RECORC_DEDUCOES.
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
        std::map<QString, bool> elements;
        // Each element in use gets two sub-elements, 00 and 99, in sorted order.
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

// The keys written here were given; the generators go on from them.
void Generator::resyncGenerators(Connection &c)
{
    // Looks in the system tables for user tables, not views, that have a column named PK_ followed
    // by the table's name. The names are padded there, hence the trimming. For each one a sequence
    // named GEN_ plus the table's name is expected.
    const auto tables = c.query(s("SELECT TRIM(R.RDB$RELATION_NAME) FROM RDB$RELATIONS R "
                                  "JOIN RDB$RELATION_FIELDS F ON F.RDB$RELATION_NAME = R.RDB$RELATION_NAME "
                                  "WHERE COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0 AND R.RDB$VIEW_BLR IS NULL "
                                  "AND TRIM(F.RDB$FIELD_NAME) = 'PK_' || TRIM(R.RDB$RELATION_NAME)"));
    std::vector<std::pair<QString, QString>> pairs;
    for (const auto &row : tables.rows) {
        const QString t = row[0].toString();
        pairs.emplace_back(s("GEN_") + t, QStringLiteral("SELECT MAX(PK_%1) FROM %1").arg(t));
    }
    // Sequences that do not follow the pattern and number columns other than the primary key.
    pairs.emplace_back(s("GEN_CONDIA_ORB_SEQUENCIA"), s("SELECT MAX(SEQUENCIA) FROM CONDIA_ORB"));
    pairs.emplace_back(s("GEN_CONPLA_VIDUDE_ID"), s("SELECT MAX(SEQ_VIDUDE) FROM CONDIA_ORB"));
    pairs.emplace_back(s("GEN_ORBQZ_AGENTEPOLITICO_COD"), s("SELECT MAX(CODIGO) FROM ORBQZ_AGENTEPOLITICO"));
    pairs.emplace_back(s("GEN_ORBQZ_GESTOR_COD"), s("SELECT MAX(CODIGO) FROM ORBQZ_GESTOR"));
    pairs.emplace_back(s("GEN_ORBQZ_ORDENADOR_COD"), s("SELECT MAX(CODIGO) FROM ORBQZ_ORDENADOR"));
    for (const auto &[generator, sql] : pairs) {
        const Value max = c.scalar(sql);
        // An empty table gives null, and its sequence stays as it is.
        if (!max.isNull() && max.toInt64() > 0)
            c.execute(QStringLiteral("ALTER SEQUENCE %1 RESTART WITH %2").arg(generator).arg(max.toInt64()));
    }
}

DemoSummary Generator::run()
{
    // The order is needed: revenue is computed from the budget lines, entities must be suppliers
    // before anything is owed to them, and carried commitments draw on both. It also fixes the
    // order of the random draws, so swapping two steps changes the generated data.
    buildSources();
    buildEntitiesAndUnits();
    buildFichas();
    buildRevenue();
    buildAccounts();
    buildSuppliers();
    buildAgents();
    buildCarriedOver();
    m_sum.suppliers = int(m_suppliers.size());

    // The journal's indexes are rebuilt once after the load rather than kept
    // up row by row.
    const QStringList journalIndexes = names({"IX_CONDIA_ORB_SEQ", "IX_CONDIA_ORB_DATAE", "IX_CONDIA_ORB_BALCO"});
    for (const QString &ix : journalIndexes)
        m_c.execute(QStringLiteral("ALTER INDEX %1 INACTIVE").arg(ix));
    m_c.startTransaction();
    writeChart(m_c, m_y);
    writeCodeTables(m_c);
    writeRegisters(m_c, m_y);
    writeFichas(m_c, m_y);
    // Opening and budget are posted on 1 January, so the daily loop starts on the 2nd. The
    // registers are written by then, and the commitments follow after the closing, all in one
    // transaction.
    openStreams();
    opening();
    budget();
    for (QDate d(m_y, 1, 2); d.year() == m_y; d = d.addDays(1))
        day(d);
    closing();
    writeCommitments();
    m_c.commit();
    for (const QString &ix : journalIndexes)
        m_c.execute(QStringLiteral("ALTER INDEX %1 ACTIVE").arg(ix));
    // Comes after the commit, when the highest keys are final.
    resyncGenerators(m_c);

    // Runs after the current year is complete, so the random numbers it draws do not affect that
    // year: the data is the same with or without a previous database.
    if (m_prev) {
        m_prev->startTransaction();
        writeChart(*m_prev, m_y - 1);
        writeCodeTables(*m_prev);
        writeRegisters(*m_prev, m_y - 1);
        writeFichas(*m_prev, m_y - 1);
        writePrevious();
        m_prev->commit();
        resyncGenerators(*m_prev);
    }

    m_chart.startTransaction();
    writeChartDatabase();
    m_chart.commit();
    // Without a folder the parameter files are left out.
    if (!m_o.courtTablesFolder.isEmpty())
        writeCourtTables(m_o.courtTablesFolder);
    return m_sum;
}

} // namespace

DemoSummary generateDemo(db::Connection &year, db::Connection *previous, db::Connection &chart,
                         const DemoOptions &options)
{
    // The generator lives for this one call, and run() is meant to be called once on it, as its
    // counters and registers are not reset. Invalid options raise an exception here, before the
    // databases are touched.
    Generator g(year, previous, chart, options);
    return g.run();
}

} // namespace orb::demo
