// The generator's driver: the documents it draws, the order in which the
// areas are built and written, one transaction per database.

#include "Generator.h"

#include "components/TEvCheckCNPJ.h"
#include "components/TEvCheckCPF.h"

namespace orb::demo::gen {

QString digitsText(Random &r, int n)
{
    QString t;
    for (int i = 0; i < n; ++i)
        t += QChar(u'0' + r.below(10));
    return t;
}

// Draws nine digits and tries the endings 00 to 99 until the validator accepts one, so the check
// digit rule stays in TEvCheckCPF. If none passes, a new base is drawn, which takes nine more
// numbers from r.
QString makeCpf(Random &r)
{
    static const TEvCheckCPF check;
    for (;;) {
        const QString base = digitsText(r, 9);
        for (int dv = 0; dv < 100; ++dv) {
            const QString d = base + QStringLiteral("%1").arg(dv, 2, 10, QLatin1Char('0'));
            if (check.IsValid(d))
                return d.left(3) + u'.' + d.mid(3, 3) + u'.' + d.mid(6, 3) + u'-' + d.mid(9, 2);
        }
    }
}

// The validator computes the check digits here, so a single draw of eight digits is enough.
QString makeCnpj(Random &r)
{
    static const TEvCheckCNPJ check;
    const QString base = digitsText(r, 8) + QStringLiteral("0001");
    const QString d = base + check.CalculaDV(base);
    return d.left(2) + u'.' + d.mid(2, 3) + u'.' + d.mid(5, 3) + u'/' + d.mid(8, 4) + u'-' + d.mid(12, 2);
}

QString onlyDigits(const QString &t)
{
    QString out;
    for (QChar c : t)
        if (c.isDigit())
            out += c;
    return out;
}

Generator::Generator(Connection &year, Connection *previous, Connection &chart, const DemoOptions &o)
    : m_c(year), m_prev(previous), m_chart(chart), m_o(o), m_r(o.seed), m_y(o.year)
{
    checkOptions(o);
    m_r.nameShift = o.client - 1;
    // A commitment's life (issue, liquidation, payment) takes about twenty
    // journal lines, a receipt six; payroll, withholdings, transfers and
    // depreciation about 150 a month whatever the size.
    const int free = std::max(0, o.linesPerMonth - 150);
    // Six tenths of the free lines go to commitments at twenty lines each, three tenths to
    // receipts at six. With 1000 lines a month, 850 are free, giving 850 * 6 / 200 = 25
    // commitments and 42 receipts; at 150 lines or fewer both take the minimum of 4.
    m_commitmentsPerMonth = std::max(4, free * 6 / 200);
    m_receiptsPerMonth = std::max(4, free * 3 / 60);
}

// The registers both years' databases hold.
void Generator::writeRegisters(Connection &c, int year)
{
    writeClient(c, year);
    writeOrganisation(c, year);
    writeRegisterTables(c, year);
    writeRevenueRecords(c);
    writeRevenueTable(c);
    writeCourtRegisters(c, year);
}

DemoSummary Generator::run()
{
    // Table::insert reads currentVariant for each row, so the client must be set before the first
    // write and stay set through the last. The destructor puts the previous one back even when a
    // step throws.
    struct VariantScope {
        ClientVariant saved = currentVariant();
        explicit VariantScope(int client) { currentVariant() = ClientVariant{client}; }
        ~VariantScope() { currentVariant() = saved; }
    } scope(m_o.client);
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
    // up row by row: the plain ones this database has (definitions of an
    // earlier version lack some), never a key's or a unique one.
    QStringList journalIndexes;
    // Indexes that are already inactive are not listed, so the reactivation after the load leaves
    // them as they were.
    for (const auto &r :
         m_c.query(QStringLiteral("SELECT TRIM(I.RDB$INDEX_NAME) FROM RDB$INDICES I WHERE I.RDB$RELATION_NAME = "
                                  "'CONDIA_ORB' AND COALESCE(I.RDB$SYSTEM_FLAG, 0) = 0 AND COALESCE(I.RDB$UNIQUE_FLAG, "
                                  "0) = 0 AND COALESCE(I.RDB$INDEX_INACTIVE, 0) = 0 AND NOT EXISTS (SELECT 1 FROM "
                                  "RDB$RELATION_CONSTRAINTS K WHERE K.RDB$INDEX_NAME = I.RDB$INDEX_NAME) ORDER BY 1"))
             .rows)
        journalIndexes << r[0].toString();
    if (m_c.inTransaction())
        m_c.commit();
    for (const QString &ix : journalIndexes)
        m_c.execute(QStringLiteral("ALTER INDEX %1 INACTIVE").arg(ix));
    m_c.startTransaction();
    writeChart(m_c, m_y);
    writeCodeTables(m_c);
    writeClassifications(m_c);
    writeRegisters(m_c, m_y);
    writeFichas(m_c, m_y);
    openStreams();
    opening();
    budget();
    for (QDate d(m_y, 1, 2); d.year() == m_y; d = d.addDays(1))
        day(d);
    closing();
    // Commitments hold running totals of what was annulled, liquidated and paid, so their rows
    // wait until the year is over.
    writeCommitments();
    m_c.commit();
    // Reactivation follows the commit, so that each index is built from the loaded rows; the
    // statistics are measured after that.
    for (const QString &ix : journalIndexes)
        m_c.execute(QStringLiteral("ALTER INDEX %1 ACTIVE").arg(ix));
    resyncGenerators(m_c);
    refreshIndexStatistics(m_c);

    // The current year is already committed, so a failure from here on leaves it in place.
    if (m_prev) {
        m_prev->startTransaction();
        writeChart(*m_prev, m_y - 1);
        writeCodeTables(*m_prev);
        writeClassifications(*m_prev);
        writeRegisters(*m_prev, m_y - 1);
        writeFichas(*m_prev, m_y - 1);
        writePrevious();
        m_prev->commit();
        resyncGenerators(*m_prev);
        refreshIndexStatistics(*m_prev);
    }

    // Without shared databases the run ends here, and courtTablesFolder has no effect even when
    // set.
    if (!m_o.sharedDatabases)
        return m_sum;
    m_chart.startTransaction();
    writeChartDatabase();
    m_chart.commit();
    refreshIndexStatistics(m_chart);
    if (!m_o.courtTablesFolder.isEmpty())
        writeCourtTables(m_o.courtTablesFolder);
    return m_sum;
}

} // namespace orb::demo::gen

namespace orb::demo {

void checkOptions(const DemoOptions &o)
{
    if (o.linesPerMonth < 1)
        throw std::invalid_argument("demo: the journal lines per month must be positive");
    if (o.year < 2000 || o.year > 2100)
        throw std::invalid_argument("demo: the fiscal year is out of range (2000 to 2100)");
    // A client of 0 would give a negative key offset and a name shift of -1, which could index
    // before the start of a name list.
    if (o.client < 1)
        throw std::invalid_argument("demo: the client number must be positive");
}

// The constructor checks the options, so bad ones throw before any database is touched.
DemoSummary generateDemo(db::Connection &year, db::Connection *previous, db::Connection &chart,
                         const DemoOptions &options)
{
    gen::Generator g(year, previous, chart, options);
    return g.run();
}

} // namespace orb::demo
