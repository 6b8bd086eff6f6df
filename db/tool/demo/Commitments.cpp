// Commitments and their execution: the ones carried over from the previous
// year, issue, liquidation, payment, annulment, payroll and withholdings
// paid over, and their rows in both years' databases.

#include "Generator.h"

namespace orb::demo::gen {

// Commitments of the previous year still to pay at its end. They lie on an
// extra-budget ficha per entity and kind (processed or not) whose account
// begins 3211, and keep their first classification in the _ANT columns.
void Generator::buildCarriedOver()
{
    // Three entities with two kinds each take the numbers 8001 to 8006. For entity 1 the
    // unprocessed ficha is 8001 and the processed one 8002.
    int fichaNo = 8001;
    // Maps entity code and kind to the position in m_fichas, so the loop below can place a
    // commitment on its extra-budget ficha.
    std::map<std::pair<int, bool>, int> carried;
    for (const Entity &e : m_entities)
        for (bool processed : {false, true}) {
            Ficha f;
            f.ficha = fichaNo++;
            f.entity = e.code;
            f.unit = e.units.front();
            // The pension entity draws on the source at position 3, the other two on position 0.
            // pay() later finds the bank account through this source.
            f.source = e.code == 3 ? 3 : 0;
            f.carried = true;
            f.processed = processed;
            // These fichas have no appropriation of their own; what is owed on them stands in the
            // commitments.
            f.dotac = f.available = zero();
            carried[{e.code, processed}] = int(m_fichas.size());
            m_fichas.push_back(f);
        }
    // At least six, so the three fixed fates always occur. With 100 commitments a month this gives
    // 1200 / 25 = 48; with 10 the division gives 4 and the minimum applies.
    const int n = std::max(6, m_commitmentsPerMonth * 12 / 25);
    // Keys in the previous year's database start at 500001, a series apart from m_pkemp. The same
    // commitment therefore has one key in each database.
    int previous = 500000;
    for (int i = 0; i < n; ++i) {
        const int origin = pickFicha();
        const Ficha &o = m_fichas[size_t(origin)];
        Entity &e = m_entities[size_t(o.entity - 1)];
        Commitment c;
        c.pkemp = ++m_pkemp;
        c.carried = true;
        // The first three are one of each fate (processed and paid, not
        // processed and liquidated, cancelled), the rest by chance.
        c.processed = i == 0 || (i > 2 && m_r.chance(40));
        // The origin keeps the budget classification the commitment was made under, while the
        // ficha is the extra-budget one it lies on now. Later steps need both, and for carried
        // commitments they differ.
        c.origin = origin;
        c.ficha = carried[{o.entity, c.processed}];
        c.entity = o.entity;
        c.supplier = pickSupplier(m_r.chance(30));
        c.nempg = QString::number(++e.nempg);
        c.tpem = s("OR");
        c.anoDoc = QString::number(m_y - 1);
        // The day goes no further than 28, so it is valid in whichever month is drawn.
        c.date = QDate(m_y - 1, m_r.range(6, 12), m_r.range(1, 28));
        // This is what was still unpaid when the year turned, not the original value. Whatever was
        // paid before comes on top: 10,000.00 open and 3,000.00 paid before make a commitment of
        // 13,000.00 in the previous year's database.
        c.vadem = m_r.money(500, 60000);
        c.annulled = c.paid = zero();
        c.paidBefore = m_r.chance(30) ? percentOf(c.vadem, 3000) : zero();
        // A processed commitment arrives fully liquidated. That leaves nothing open for annul() to
        // cancel.
        c.liquidated = c.processed ? c.vadem : zero();
        // The liquidation has to fall within the previous year: one of 20 December plus 15 days is
        // pulled back to the 28th. Since no commitment is dated after the 28th, the limit cannot
        // put the liquidation before it.
        if (c.processed)
            c.liquidatedOn = std::min(c.date.addDays(m_r.range(5, 20)), QDate(m_y - 1, 12, 28));
        c.pkempPrevious = ++previous;
        c.produ = QStringLiteral("%1 - %2").arg(m_suppliers[size_t(c.supplier)].nome, o.catec());
        m_commitments.push_back(c);
    }
    // The previous year's numbering goes on in this year's database.
    for (Entity &e : m_entities)
        e.nempg = 0;
}

// Records a commitment of this year and returns its position in m_commitments, not its pkemp.
// Callers and scheduled tasks hold that position because it stays valid when the vector grows,
// which a reference would not.
int Generator::newCommitment(const QDate &d, int fi, const Decimal &amount, const QString &tpem, int supplier)
{
    // A budget ficha that falls short is supplemented first, by exactly the shortfall: with 300.00
    // available and 1,000.00 wanted, 700.00 is requested. The ficha is addressed by index until
    // that call has returned, and the reference is taken afterwards.
    if (m_fichas[size_t(fi)].budget() && m_fichas[size_t(fi)].available < amount)
        supplement(d, fi, amount - m_fichas[size_t(fi)].available);
    Ficha &f = m_fichas[size_t(fi)];
    if (f.budget())
        f.available = f.available - amount;
    Entity &e = m_entities[size_t(f.entity - 1)];
    Commitment c;
    // The key runs across all entities, whereas the printed number below counts within one entity.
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
    // A withholding is tested before payroll, so paying one over is described as such. The index
    // is negative for a ficha that holds no withholding.
    c.produ = f.withholding >= 0 ? s("RECOLHIMENTO DE ") + m_withholdings[size_t(f.withholding)].nome
              : f.payroll
                  ? QStringLiteral("FOLHA DE PAGAMENTO DE %1/%2").arg(d.month(), 2, 10, QLatin1Char('0')).arg(m_y)
                  : QStringLiteral("DESPESA COM %1 - %2").arg(f.catec(), sup.nome);
    m_commitments.push_back(c);
    const int ci = int(m_commitments.size()) - 1;
    // Extra-budget commitments use up no appropriation, so they post no entry here; their accounts
    // move when they are paid.
    if (f.budget()) {
        const Commitment &k = m_commitments.back();
        Ctx x;
        x.ficha = &f;
        x.doc = &k;
        std::vector<Line> lines;
        // The two pairs follow the commitment through its stages, each stage starting from the
        // account the last one reached: 622110000 to 622130100 here, on to 622130300 at
        // liquidation and 622130400 at payment. The 8211 accounts move in the same way.
        pair(lines, "622110000", "622130100", amount, x, x);
        pair(lines, "821110100", "821120100", amount, x, x);
        entry(d, f.entity, IeEmpenho, "4.E.001", QStringLiteral("EMP:%1").arg(k.pkemp),
              QStringLiteral("EMPENHO Nº %1 - %2 - %3").arg(k.nempg, sup.nome, k.produ), lines);
    }
    return ci;
}

// Adds one liquidation to a commitment, posts it, and arranges its payment for the same amount.
// The amount is taken as given, so the caller has to keep it within what is still open.
void Generator::liquidate(int ci, const QDate &d, const Decimal &amount)
{
    Commitment &c = m_commitments[size_t(ci)];
    if (amount.isZero())
        return;
    const Ficha &o = originOf(c);
    c.liquidated = c.liquidated + amount;
    // Numbers the liquidations within the commitment from 1. The payment carries this number
    // along, so DESSUB can name the liquidation it settles.
    const int numsub = ++c.liquidations;
    m_desliq->insert({m_desliq->rows() + 1, m_o.client, c.pkemp, c.pkemp, numsub, Value(), d, amount});
    // Withheld money was booked as owed when it was held back, so paying it over has no expense to
    // recognise and skips the entry.
    const bool withholding = m_fichas[size_t(c.ficha)].withholding >= 0;
    if (!withholding) {
        Ctx x;
        x.doc = &c;
        x.creditor = &m_suppliers[size_t(c.supplier)];
        x.numliq = QString::number(numsub);
        x.dataXml = d;
        x.grupo = s("1");
        x.ndocTipo = s("2");
        // pay() chooses between the same two accounts by the same test. If one side changes alone,
        // the liability booked here is no longer the one cleared there.
        const QString liability = o.payroll ? s("211110101") : s("213110100");
        const QString expense = expenseAccount(o);
        std::vector<Line> lines;
        if (c.carried)
            pair(lines, "631100000", "631300000", amount, x, x);
        else
            pair(lines, "622130100", "622130300", amount, x, x);
        lines.push_back({expense, true, amount, x});
        lines.push_back({liability, false, amount, x});
        // Carried commitments have no counterpart in this pair, as no 8211 movement was posted for
        // them when they were set up.
        if (!c.carried)
            pair(lines, "821120100", "821130100", amount, x, x);
        entry(d, c.entity, c.carried ? IeRpLiquidacao : IeLiquidacao, c.carried ? "7.R.001" : "5.L.001",
              QStringLiteral("LIQ:%1/%2").arg(c.pkemp).arg(numsub),
              QStringLiteral("LIQUIDAÇÃO %1 DO EMPENHO Nº %2/%3 - %4")
                  .arg(numsub)
                  .arg(c.nempg, c.anoDoc, m_suppliers[size_t(c.supplier)].nome),
              lines);
    }
    // Withholdings are paid the same day, payroll on the month's last day, and other expenses one
    // to twenty days later. The random delay is drawn for that last case alone, so changing the
    // conditions shifts later draws.
    const QDate when = withholding ? d : o.payroll ? lastDay(m_y, d.month()) : d.addDays(m_r.range(1, 20));
    if (withholding)
        pay(ci, d, amount, numsub);
    else
        schedule(when, {Task::Pay, ci, amount, numsub});
}

// Pays one liquidation. The commitment is settled for the gross amount, the bank gives up the net,
// and the difference is receipted and kept as pending until payWithholdings() hands it over.
void Generator::pay(int ci, const QDate &d, const Decimal &amount, int numliq)
{
    Commitment &c = m_commitments[size_t(ci)];
    // For a carried commitment these are two different fichas: the origin tells what kind of
    // expense it was, the current one supplies the source that selects the bank account.
    const Ficha &o = originOf(c);
    const Ficha &f = m_fichas[size_t(c.ficha)];
    const Supplier &sup = m_suppliers[size_t(c.supplier)];
    Account &a = m_accounts[size_t(accountFor(c.entity, f.source))];
    // What is withheld: the employee's social security and income tax on
    // payroll, social security on services of persons, service tax and
    // income tax on some services of companies.
    std::vector<std::pair<int, Decimal>> held;
    // Rates are in hundredths of a percent, so 1100 is 11%. The withholding must belong to the
    // paying entity; if it has none of that kind, nothing is held.
    auto hold = [&](int kind, int percentTimes100) {
        for (int w = 0; w < int(m_withholdings.size()); ++w)
            if (m_withholdings[size_t(w)].entity == c.entity && m_withholdings[size_t(w)].tipoOrb == kind)
                held.emplace_back(w, percentOf(amount, percentTimes100));
    };
    // A payment that hands over withheld money has nothing withheld from it, otherwise the pending
    // balance would never clear.
    if (f.withholding < 0) {
        if (o.payroll) {
            // On a payroll of 10,000.00 this holds 1,100.00 and 500.00, so the bank pays out
            // 8,400.00.
            hold(1, 1100);
            hold(2, 500);
        } else if (sup.person && o.elemento == u"36") {
            hold(1, 1100);
        } else if (!sup.person && o.elemento == u"39") {
            // The two draws are independent, so one payment may have both, one or neither. With
            // both, 1,000.00 loses 50.00 and 15.00.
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
    // Counted gross, since the withheld part also settles the debt to the supplier.
    c.paid = c.paid + amount;
    const int numsub = ++c.payments;
    const int ordpg = ++m_ordpg;
    const int cheqord = ++m_cheqordNo;
    // Six digits, padded with zeros and wrapping after 999999: order 42 gives 000042.
    const QString cheqn = QStringLiteral("%1").arg(cheqord % 1000000, 6, 10, QLatin1Char('0'));
    m_ordpag->insert({ordpg, m_o.client, ordpg, QString::number(ordpg), c.entity, d, amount, s("S")});
    m_subord->insert({m_subord->rows() + 1, m_o.client, ordpg, c.pkemp, numsub, numliq});
    // This row must be written before the one in DESCSUB, which takes the current row count of
    // DESSUB as the key of its instalment.
    m_dessub->insert({m_dessub->rows() + 1, m_o.client, Value(), c.pkemp, numsub, numliq, d, amount, withheld});
    // The withholdings are carried to the instalment that holds them.
    if (withheld > zero())
        m_descsub->insert({m_descsub->rows() + 1, m_o.client, m_dessub->rows()});
    // The split carries the commitment's gross payment, as the court's check compares it with DESSUB.VAPAG.
    m_rateio->insert({m_rateio->rows() + 1, m_o.client, ordpg, 1, s("1"), c.nempg, c.pkemp, numsub, d, a.conta, cheqn,
                      amount, withheld});
    m_cheqord->insert({cheqord, m_o.client, cheqord, ordpg, a.conta});
    // Just the net leaves the account; the withheld part stays in it.
    bankMove(d, a, zero(), net, QStringLiteral("PAGTO EMP %1 - %2").arg(c.nempg, sup.nome), 0, cheqord, 0, cheqn);
    // What was held comes in as extra-budget revenue on the same account. Pending grows by the
    // same value as collected, and it is the sum the next handover pays.
    for (const auto &[w, value] : held) {
        Withholding &wh = m_withholdings[size_t(w)];
        RevFicha &r = m_rev[size_t(wh.revFicha)];
        const int nlanc = ++m_nlanc;
        m_receit->insert({nlanc, m_o.client, nlanc, r.ficha, sup.codif, QDateTime(d, QTime(10, 0)), d, value, a.conta,
                          c.pkemp, numsub});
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
    // Nothing was withheld in this case, so the full amount leaves the bank against the
    // withholding's own liability account.
    if (f.withholding >= 0) {
        const Withholding &wh = m_withholdings[size_t(f.withholding)];
        x.tipoRecurso = wh.tipoRecurso;
        lines.push_back({wh.balcoOrb, true, amount, x});
        lines.push_back({a.balcoOrb, false, amount, x});
        ie = IeExtra;
    } else {
        // Processed commitments were liquidated last year and start from 632100000. The others
        // continue from 631300000, where liquidate() left them.
        if (c.carried) {
            if (c.processed)
                pair(lines, "632100000", "632200000", amount, x, x);
            else
                pair(lines, "631300000", "631400000", amount, x, x);
            ie = IeRpPagamento;
        } else {
            pair(lines, "622130300", "622130400", amount, x, x);
            pair(lines, "821130100", "821140100", amount, x, x);
        }
        // The entry balances because the liability is cleared gross and the other side is net plus
        // withholdings: 10,000.00 against 8,400.00 + 1,100.00 + 500.00.
        lines.push_back({o.payroll ? s("211110101") : s("213110100"), true, amount, x});
        lines.push_back({a.balcoOrb, false, net, x});
        for (const auto &[w, value] : held) {
            // A copy, so the tipoRecurso of one withholding does not reach the bank line or the
            // next withholding.
            Ctx y = x;
            y.tipoRecurso = m_withholdings[size_t(w)].tipoRecurso;
            lines.push_back({m_withholdings[size_t(w)].balcoOrb, false, value, y});
        }
    }
    entry(d, c.entity, ie,
          ie == IeExtra         ? "6.X.001"
          : ie == IeRpPagamento ? "7.R.002"
                                : "6.P.001",
          QStringLiteral("PAG:%1/%2").arg(c.pkemp).arg(numsub),
          QStringLiteral("PAGAMENTO DO EMPENHO Nº %1/%2 - %3 - OP %4").arg(c.nempg, c.anoDoc, sup.nome).arg(ordpg),
          lines);
}

// An annulment of part of a commitment (or, carried over, the cancellation
// of what it has not liquidated): a DESPES row of its own.
void Generator::annul(int ci, const QDate &d, const Decimal &requested)
{
    // The request is cut to what is neither annulled nor liquidated. With 1,000.00 committed,
    // 200.00 annulled and 500.00 liquidated, a request for 400.00 annuls 300.00; when nothing is
    // open, no row or entry is made.
    Decimal amount = requested;
    {
        const Commitment &c = m_commitments[size_t(ci)];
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
        // The copy brings along the ficha, origin, supplier and entity; the lines after it replace
        // what belongs to the annulled commitment alone.
        an = c;
        an.pkemp = ++m_pkemp;
        an.annulOf = ci;
        an.nempg = QString::number(++e.nempg);
        an.tpem = s("AN");
        an.anoDoc = QString::number(m_y);
        an.date = d;
        // The annulment carries the value as a negative, while the original keeps its vadem and
        // adds up its annulled total.
        an.vadem = -amount;
        an.annulled = an.liquidated = an.paid = zero();
        // Cleared even when the original was carried over, because the annulment belongs to this
        // year and must stay out of the previous year's database.
        an.carried = false;
        an.liquidations = an.payments = 0;
        an.produ = QStringLiteral("ANULAÇÃO DO EMPENHO Nº %1/%2").arg(c.nempg, c.anoDoc);
        Ficha &f = m_fichas[size_t(c.ficha)];
        // The annulled amount can be committed again, but just on a budget ficha, as
        // newCommitment() reduced the balance there and nowhere else.
        if (f.budget())
            f.available = f.available + amount;
    }
    m_commitments.push_back(an);
    // The append may move the vector's contents, so the earlier reference ends with its block and
    // the commitment is looked up again here.
    const Commitment &c = m_commitments[size_t(ci)];
    Ctx x;
    x.doc = &c;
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

// What was withheld is paid over to its creditor on the tenth: an
// extra-budget commitment, liquidated and paid at once.
void Generator::payWithholdings(const QDate &d, int entity)
{
    for (int w = 0; w < int(m_withholdings.size()); ++w) {
        Withholding &wh = m_withholdings[size_t(w)];
        if (wh.entity != entity || wh.pending.isZero())
            continue;
        // The amount is copied before the balance is cleared, so the commitment gets the full sum
        // and the next handover starts from zero.
        const Decimal amount = wh.pending;
        wh.pending = zero();
        const int ci = newCommitment(d, wh.expFicha, amount, s("EX"), m_entities[size_t(entity - 1)].supplier);
        // Because the ficha is a withholding's, liquidate() calls pay() directly and the money
        // leaves the bank on this same day.
        liquidate(ci, d, amount);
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
        // A twelfth of the year's appropriation, varied by a few percent and worked out in whole
        // cents. For 1,200,000.00 and a draw of 98, 120,000,000 / 12 * 98 / 100 is 9,800,000
        // cents, or 98,000.00.
        const Decimal amount(f.dotac.units() / 12 * m_r.range(96, 104) / 100, 2);
        const int ci = newCommitment(d, fi, amount, s("ES"), m_entities[size_t(f.entity - 1)].supplier);
        schedule(QDate(m_y, d.month(), 25), {Task::Liquidate, ci, amount});
    }
}

// Writes the commitments with their final totals, so it has to run after the year's payments and
// annulments; later changes to paid or annulled would not reach the rows.
void Generator::writeCommitments()
{
    Table t(m_c, s("DESPES"),
            names({"PK_DESPES", "DB",        "PKEMP",      "PKEMPA",    "PKEMPE",   "FK_DESDIS", "FICHA",
                   "NEMPG",     "TPEM",      "DATAE",      "VADEM",     "VAPAG",    "ANULA",     "CODIF",
                   "CATEGORIA", "GRUPO",     "MODALIDADE", "ELEMENTO",  "DESDOBRO", "CATEC",     "CATEC_ANT",
                   "CODLO_ANT", "CFPRO_ANT", "ANO_RESTO",  "LICIT",     "PROCLIC",  "PRODU",     "FONRO",
                   "FRI",       "FRG",       "VINGRUPO",   "VINCODIGO", "CODOBRA",  "CONTRATO"}));
    for (const Commitment &c : m_commitments) {
        // The classification columns come from the origin, whereas FICHA and FK_DESDIS come from
        // the ficha the commitment lies on.
        const Ficha &o = originOf(c);
        const Source &x = m_sources[size_t(o.source)];
        const Area *a = o.area >= 0 ? &m_areas[size_t(o.area)] : nullptr;
        // Above 17,600.00 a purchase counts as tendered; exactly that value does not. Payroll and
        // withholdings are left out whatever their size.
        const bool tender = c.vadem > Decimal(1760000, 2) && !o.payroll && o.withholding < 0;
        // PKEMPA links an annulment to the commitment it reduces, and PKEMPE holds a carried
        // commitment's key in the previous year's database. Both stay null elsewhere.
        t.insert({c.pkemp,
                  m_o.client,
                  c.pkemp,
                  c.annulOf >= 0 ? Value(m_commitments[size_t(c.annulOf)].pkemp) : Value(),
                  c.carried ? Value(c.pkempPrevious) : Value(),
                  c.ficha + 1,
                  m_fichas[size_t(c.ficha)].ficha,
                  c.nempg,
                  c.tpem,
                  c.date,
                  c.vadem,
                  c.paid,
                  c.annulled,
                  m_suppliers[size_t(c.supplier)].codif,
                  orNull(o.categoria),
                  orNull(o.grupo),
                  orNull(o.modalidade),
                  orNull(o.elemento),
                  orNull(o.desdobro),
                  orNull(o.catec()),
                  c.carried ? Value(o.catec()) : Value(),
                  c.carried ? Value(m_units[size_t(o.unit)].codlo) : Value(),
                  c.carried && a ? Value(a->funcao + u'.' + a->subfuncao + u'.' + a->programa + u'.' + a->projativ)
                                 : Value(),
                  c.carried ? Value(c.anoDoc) : Value(),
                  tender ? s("PREGAO ELETRONICO") : s("DISPENSA"),
                  QStringLiteral("%1/%2").arg(c.pkemp % 200 + 1, 5, 10, QLatin1Char('0')).arg(c.date.year() % 100),
                  c.produ,
                  x.fonro,
                  x.iduso,
                  x.grupo,
                  x.vingrupo,
                  x.vincodigo,
                  c.obra ? Value(c.obra) : Value(),
                  c.obra ? Value(c.obra) : Value()});
        ++m_sum.commitments;
    }
}

// The previous year's database: the same registers, and the commitments
// this year carries over as that year made, liquidated and paid them.
void Generator::writePrevious()
{
    Connection &c = *m_prev;
    Table despes(c, s("DESPES"),
                 names({"PK_DESPES", "DB",    "PKEMP", "FK_DESDIS", "FICHA",     "NEMPG", "TPEM",       "DATAE",
                        "VADEM",     "VAPAG", "ANULA", "CODIF",     "CATEGORIA", "GRUPO", "MODALIDADE", "ELEMENTO",
                        "DESDOBRO",  "CATEC", "PRODU", "FONRO",     "FRI",       "FRG",   "VINGRUPO",   "VINCODIGO"}));
    Table desliq(c, s("DESLIQ"), names({"PK_DESLIQ", "DB", "FK_DESPES", "PKEMP", "NUMSUB", "DATAE", "VADEM"}));
    Table dessub(c, s("DESSUB"), names({"PK_DESSUB", "DB", "PKEMP", "NUMSUB", "NUMLIQ", "DTPAG", "VAPAG", "DESCO"}));
    for (const Commitment &k : m_commitments) {
        if (!k.carried)
            continue;
        const Ficha &o = originOf(k);
        const Source &x = m_sources[size_t(o.source)];
        // Restores the original value, since this year's database keeps just the part that was
        // still to be paid.
        const Decimal total = k.vadem + k.paidBefore;
        // The key is the one this year's DESPES stores in PKEMPE, which ties the two databases
        // together. The ficha is the original budget one, not the extra-budget one numbered from
        // 8001.
        despes.insert({k.pkempPrevious,
                       m_o.client,
                       k.pkempPrevious,
                       k.origin + 1,
                       o.ficha,
                       k.nempg,
                       k.tpem,
                       k.date,
                       total,
                       k.paidBefore,
                       zero(),
                       m_suppliers[size_t(k.supplier)].codif,
                       orNull(o.categoria),
                       orNull(o.grupo),
                       orNull(o.modalidade),
                       orNull(o.elemento),
                       orNull(o.desdobro),
                       orNull(o.catec()),
                       k.produ,
                       x.fonro,
                       x.iduso,
                       x.grupo,
                       x.vingrupo,
                       x.vincodigo});
        // A processed commitment was liquidated in full, any other just as far as it was paid.
        // With nothing paid before, an unprocessed one gets neither a liquidation nor a payment
        // row.
        const Decimal liquidated = k.processed ? total : k.paidBefore;
        if (!liquidated.isZero())
            desliq.insert({desliq.rows() + 1, m_o.client, k.pkempPrevious, k.pkempPrevious, 1,
                           k.processed ? k.liquidatedOn : k.date.addDays(3), liquidated});
        if (!k.paidBefore.isZero())
            dessub.insert(
                {dessub.rows() + 1, m_o.client, k.pkempPrevious, 1, 1, k.date.addDays(5), k.paidBefore, zero()});
    }
}

} // namespace orb::demo::gen
