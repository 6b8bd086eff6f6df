// Journal and treasury: the journal's rows with their complements, the
// treasury's moves, revenue receipts, and the year day by day.

#include "Generator.h"

namespace orb::demo::gen {

// The order must follow the j indexes: entry() fills a row by index, and openStreams() hands these
// names to the table in this order. A name out of place would put values under the wrong column.
// Extra names fail to compile, but missing ones leave null pointers at the end.
const char *const kJournalColumns[jCount] = {
    "SEQUENCIA",  "DB",        "SEQ_VIDUDE",     "DATAE",
    "MES",        "UG",        "BALCO",          "IE",
    "ESTORNO",    "EVENTO",    "CHAVE",          "DISCRI",
    "DEBIT",      "CREDI",     "CODLO",          "UO",
    "FONINDUSO",  "FONGRUPO",  "FONCODIGO",      "FONRO",
    "FONTE_STN",  "VINGRUPO",  "VINCODIGO",      "CODRE",
    "CDCATEC",    "CDFUNCAO",  "CDSUBFUNCAO",    "CDPROGRAMA",
    "CDPROJATIV", "FICHA_DES", "NUMEROATO",      "DECRETO_TIPOALT",
    "ATO_DATA",   "PKEMP",     "NDOC",           "NDOCA",
    "ANO_DOC",    "NDOC_TIPO", "NUMLIQ",         "ORDPGSEQ",
    "DATA_XML",   "DTREF",     "BANCO",          "AGENCIA",
    "DVAGENCIA",  "CONTA",     "CONTA_XML",      "DVCONTA_XML",
    "CONTA_TIPO", "TIPO_MOV",  "TIPO_RECURSO",   "FORN_TIPO",
    "FORN_IDENT", "CODIF",     "ORGAORECEBEDOR", "ORGAOCONCESSOR",
    "GRUPO",
};

// Fills only the columns that the account's type calls for; the rest stay null. A part missing
// from the context is skipped, so a caller may pass an empty Ctx. entry() calls it after the
// common columns are set and before it groups the line, because the grouping reads CODLO.
void Generator::complements(std::vector<Value> &v, int type, const Ctx &x, const QDate &d)
{
    // A commitment wins over a ficha given directly, as it leads to the ficha it was made on.
    const Ficha *ficha = x.doc ? &originOf(*x.doc) : x.ficha;
    // The first one present wins: a source named outright, then the ficha's, the revenue's and the
    // bank account's. This is how opening() can post carried money under its old group though the
    // account has another source.
    const Source *src = x.src    ? x.src
                        : ficha  ? &m_sources[size_t(ficha->source)]
                        : x.rev  ? &m_sources[size_t(x.rev->source)]
                        : x.bank ? &m_sources[size_t(x.bank->source)]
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
    // Both columns take the same unit code; without a ficha they stay null.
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
        // A negative area means that the ficha has none, so the function and programme columns are
        // left null instead of indexing m_areas.
        if (ficha->area >= 0) {
            const Area &a = m_areas[size_t(ficha->area)];
            v[jCDFUNCAO] = a.funcao;
            v[jCDSUBFUNCAO] = a.subfuncao;
            v[jCDPROGRAMA] = a.programa;
            v[jCDPROJATIV] = a.projativ;
        }
        v[jFICHA_DES] = ficha->ficha;
    };
    // The commitment's own number serves unless the context gives another document number.
    // DATA_XML is set even when there is no commitment, with the entry's date as the fallback.
    auto document = [&] {
        unit();
        if (x.doc) {
            v[jNDOC] = x.ndoc.isEmpty() ? x.doc->nempg : x.ndoc;
            v[jANO_DOC] = x.doc->anoDoc;
            v[jPKEMP] = x.doc->pkemp;
        }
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
    // Keeps the column null when the text is empty, so optional fields need no test at the call.
    auto text = [&](int col, const QString &t) {
        if (!t.isEmpty())
            v[size_t(col)] = t;
    };
    switch (type) {
    case 1: source(src); break;
    case 2:
        bank();
        // Here the account's source comes before all others, unlike in src above. A receipt
        // carries both a revenue and a bank account, and its bank line must show the account's
        // source.
        source(x.bank ? &m_sources[size_t(x.bank->source)] : src);
        text(jTIPO_MOV, x.tipoMov);
        break;
    case 3: creditor(); break;
    case 4:
    case 5:
    case 6:
        // Only the first eight digits of the revenue's code are kept.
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
    // The fullest case of the commitment types: besides the document it needs the source with its
    // application, the bank account and the creditor.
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
        // Undoes what document() has just set, so it must come after that call; this type carries
        // its date in DTREF instead.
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
        // Unlike in case 8, the date falls back to the entry's day and is never left null.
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
    default: break;
    }
}

// Writes one row for each line that is not zero, and keeps the running result balances that
// closing() clears. A reversal swaps debit and credit while the amounts stay as given. A month
// other than zero replaces only MES, so closing() can post to months 13 and 14 on a date in
// December. If every line is zero, nothing is written and no sequence number is used.
void Generator::entry(const QDate &d, int entity, int ie, const char *evento, const QString &chave,
                      const QString &discri, const std::vector<Line> &lines, bool reversal, int month)
{
    // The court's sequence groups an entry's lines by class and unit, as the
    // journal program numbers them: equity 1-4, budget 5-6 per budget unit,
    // control 7-8 (each group balances on its own).
    std::map<QString, int> sequencias;
    for (const Line &l : lines) {
        if (l.value.isZero())
            continue;
        std::vector<Value> v(jCount);
        const bool debit = reversal ? !l.debit : l.debit;
        // Runs on through the whole journal and doubles as the count of lines, while SEQ_VIDUDE
        // below is shared by the lines of a group.
        v[jSEQUENCIA] = ++m_sum.lines;
        v[jDB] = m_o.client;

        v[jDATAE] = d;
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
        complements(v, type, l.ctx, d);
        // The type may not have filled the unit, yet budget lines are grouped by it below. It is
        // therefore taken from the ficha here; lines with neither commitment nor ficha, such as
        // those of revenue, keep it null and share one group.
        if ((l.balco.startsWith(u'5') || l.balco.startsWith(u'6')) && v[jCODLO].isNull()) {
            const Ficha *f = l.ctx.doc ? &originOf(*l.ctx.doc) : l.ctx.ficha;
            if (f)
                v[jCODLO] = v[jUO] = m_units[size_t(f->unit)].codlo;
        }
        // An empty account code counts as class 1, which avoids reading a first character that is
        // not there.
        const QChar classe = l.balco.isEmpty() ? QChar(u'1') : l.balco.at(0);
        const QString grupo = classe <= u'4'   ? QStringLiteral("P")
                              : classe <= u'6' ? QStringLiteral("O") + v[jCODLO].toString()
                                               : QStringLiteral("C");
        // A new key in the map starts at zero, which marks a group not yet numbered. A receipt
        // posted to a bank account of class 1 has equity, budget and control lines, so it uses
        // three numbers and adds three to the count of entries.
        int &seq = sequencias[grupo];
        if (!seq) {
            seq = ++m_seq;
            ++m_sum.entries;
        }
        v[jSEQ_VIDUDE] = seq;
        m_journal->insert(v);
        if (l.balco.startsWith(u'3') || l.balco.startsWith(u'4')) {
            // The revenue is kept as its position in m_rev, found by subtracting pointers. So the
            // context must point into that vector itself, not to a copy; -1 stands for no revenue.
            const int rev = type == 4 && l.ctx.rev ? int(l.ctx.rev - m_rev.data()) : -1;
            const QString other = type == 18 ? l.ctx.orgaoRecebedor : type == 19 ? l.ctx.orgaoConcessor : QString();
            // The key holds what closing() needs to rebuild the line's context. Debits add and
            // credits subtract: a revenue of 100.00 leaves -100.00, an expense of the same size
            // 100.00.
            Decimal &b = m_results[{entity, l.balco, rev, other}];
            b = debit ? b + l.value : b - l.value;
        }
    }
}

// Writes one line of the treasury book and moves the account's balance with it. Movements must go
// through here, because investments() decides by that balance. Zero amounts, zero document numbers
// and an empty cheque number are stored as null.
void Generator::bankMove(const QDate &d, Account &a, const Decimal &in, const Decimal &out, const QString &nome,
                         int ordcre, int cheqord, int ntransf, const QString &cheqn)
{
    // The key is the count of rows so far plus one, so it stays unique only while rows are added
    // one at a time in this way.
    m_ordcai->insert({m_ordcai->rows() + 1, m_o.client, a.entity, a.conta, 1, d, ordcre ? Value(ordcre) : Value(),
                      cheqord ? Value(cheqord) : Value(), ntransf ? Value(ntransf) : Value(),
                      cheqn.isEmpty() ? Value() : Value(cheqn), nome.left(50),
                      // The treasury book credits what enters the account (CREDI) and debits what leaves it.
                      out.isZero() ? Value() : Value(out), in.isZero() ? Value() : Value(in)});
    a.balance = a.balance + in - out;
}

// Must run before the first entry or bank movement, since those write through these pointers. The
// names given for a table fix the order of the values in its inserts, so a column added here needs
// a value at the same place there. A second call would replace the tables already open.
void Generator::openStreams()
{
    QStringList journal;
    for (const char *c : kJournalColumns)
        journal << s(c);
    m_journal = std::make_unique<Table>(m_c, s("CONDIA_ORB"), journal);
    m_desliq = std::make_unique<Table>(
        m_c, s("DESLIQ"), names({"PK_DESLIQ", "DB", "FK_DESPES", "PKEMP", "NUMSUB", "NUMSUBA", "DATAE", "VADEM"}));
    m_dessub = std::make_unique<Table>(
        m_c, s("DESSUB"),
        names({"PK_DESSUB", "DB", "FK_VIEWLIQ", "PKEMP", "NUMSUB", "NUMLIQ", "DTPAG", "VAPAG", "DESCO"}));
    m_descsub = std::make_unique<Table>(m_c, s("DESCSUB"), names({"PK_DESCSUB", "DB", "FK_DESSUB"}));
    m_ordpag = std::make_unique<Table>(
        m_c, s("ORDPAG"), names({"PK_ORDPAG", "DB", "ORDPG", "ORDPGSEQ", "EMPRESA", "DTPAG", "VALOR", "COMP"}));
    m_subord =
        std::make_unique<Table>(m_c, s("SUBORD"), names({"PK_SUBORD", "DB", "ORDPG", "PKEMP", "NUMSUB", "NUMLIQ"}));
    m_rateio = std::make_unique<Table>(m_c, s("RATEIO_PAGAMENTO"),
                                       names({"PK_RATEIO_PAGAMENTO", "DB", "ORDPG", "ID", "ITEM", "NEMPG", "PKEMP",
                                              "NUMSUB", "DTLAN", "CONTA", "CHEQN", "VALOR", "DESCO"}));
    m_receit = std::make_unique<Table>(
        m_c, s("RECEIT"),
        names({"PK_RECEIT", "DB", "NLANC", "FICHA", "CODIF", "DTREC", "DTLAN", "VAREC", "CONTA", "PKEMP", "NUMSUB"}));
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
    m_desald = std::make_unique<Table>(
        m_c, s("DESALD"),
        names({"PK_DESALD", "DB", "FICHA", "FK_DESDIS", "DECRETO", "FK_DECRETO", "DTLAN", "VALOR", "IE", "EXCECAO"}));
}

// The first day: the balances carried from the previous year, the
// commitments carried over, and their schedule in the new year.
void Generator::opening()
{
    const QDate d(m_y, 1, 1);
    for (Account &a : m_accounts) {
        if (a.opening.isZero())
            continue;
        Ctx bank;
        bank.bank = &a;
        Ctx src;
        src.src = &m_sources[size_t(a.source)];
        std::vector<Line> lines;
        pair(lines, a.balcoOrb.toUtf8().constData(), "237110100", a.opening, bank, Ctx());
        // Splits the balance among the groups carried from before; the remainder goes to the
        // account's own source and absorbs any rounding. With 1000.00 and groups of 30 and 20
        // percent, the parts are 300.00 and 200.00, and 500.00 is left.
        Decimal rest = a.opening;
        // The loop variable has to be a reference: the context keeps the address of its group, and
        // entry() reads it after this loop has ended.
        for (const CarriedGroup &g : m_carried)
            if (g.source == a.source) {
                const Decimal part = percentOf(a.opening, g.percent * 100);
                Ctx old;
                old.src = &g.group;
                pair(lines, "721110000", "821110100", part, old, old);
                rest -= part;
            }
        pair(lines, "721110000", "821110100", rest, src, src);
        entry(d, a.entity, IeAbertura, "1.A.001", s("SALDO:") + a.conta, s("SALDO DE ABERTURA DA CONTA ") + a.recur,
              lines);
        // The treasury books open the year with the balance too: the annexes
        // read an account's balance from its treasury lines alone.
        bankMove(d, a, a.opening, zero(), s("SALDO DE ABERTURA"), 0, 0, 0, QString());
    }
    // Goes by index because the scheduled tasks refer to a commitment by its position.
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
        // A processed commitment was liquidated last year, so it enters with liquidation 1 already
        // counted and recorded under its old date. The payment scheduled below names that same
        // number.
        if (c.processed) {
            c.liquidations = 1;
            m_desliq->insert({m_desliq->rows() + 1, m_o.client, c.pkemp, c.pkemp, 1, Value(), c.liquidatedOn, c.vadem});
            x.numliq = s("1");
            pair(lines, "532100000", "632100000", c.vadem, x, x);
            pair(lines, "237110100", "213110100", c.vadem, Ctx(), x);
        } else {
            pair(lines, "531100000", "631100000", c.vadem, x, x);
        }
        entry(d, c.entity, IeAbertura, "1.R.001", QStringLiteral("RP:%1").arg(c.pkemp),
              QStringLiteral("INSCRIÇÃO DE RESTOS A PAGAR - EMPENHO %1/%2").arg(c.nempg, c.anoDoc), lines);
        // The first three positions have a fixed fate and use no draw, so changing this limit
        // would shift the draws that follow. Processed ones are paid when fate is below 80. Of the
        // others, 1 and 3 to 69 are liquidated, 0, 2 and 70 to 84 annulled, and 85 upwards left
        // open.
        const int fate = ci < 3 ? ci : m_r.below(100);
        if (c.processed) {
            if (fate < 80)
                schedule(d.addDays(m_r.range(5, 120)), {Task::Pay, ci, c.vadem, 1});
        } else if (fate == 1 || (fate > 2 && fate < 70)) {
            schedule(d.addDays(m_r.range(10, 170)), {Task::Liquidate, ci, c.vadem});
        } else if (fate == 2 || fate < 85) {
            schedule(d.addDays(m_r.range(30, 300)), {Task::Annul, ci, c.vadem});
        }
    }
}

namespace {
// Counts Mondays to Fridays; holidays are not taken out.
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

// Runs one day: new commitments and receipts on weekdays, then the tasks due, then the fixed
// monthly work, which happens at weekends too. Days must come in order, once each, as balances and
// draws build on the days before. Adding or moving a draw changes the rest of the year.
void Generator::day(const QDate &d)
{
    if (d.dayOfWeek() <= 5) {
        const int wd = workingDays(m_y, d.month());
        int index = 0;
        // Counts the weekdays of the month before d, so the first one has index 0, as share()
        // expects.
        for (QDate x(m_y, d.month(), 1); x < d; x = x.addDays(1))
            index += x.dayOfWeek() <= 5 ? 1 : 0;
        for (int k = share(m_commitmentsPerMonth, index, wd); k > 0; --k) {
            const int fi = pickFicha();
            const Ficha &f = m_fichas[size_t(fi)];
            // The first match decides, so a ficha of category 4 takes the large range whatever its
            // elemento is.
            Decimal amount = f.categoria == u"4"   ? m_r.money(5000, 150000)
                             : f.elemento == u"14" ? m_r.money(100, 2000)
                             : f.elemento == u"30" ? m_r.money(200, 15000)
                                                   : m_r.money(500, 30000);
            // Out of 100 draws, 70 values give OR, 15 give ES and 15 give GL.
            const int roll = m_r.below(100);
            const QString tpem = roll < 70 ? s("OR") : roll < 85 ? s("ES") : s("GL");
            const bool person = f.elemento == u"36" || f.elemento == u"14";
            const int ci = newCommitment(d, fi, amount, tpem, pickSupplier(person));
            if (f.categoria == u"4" && f.elemento == u"51") {
                // A later client's own works take its first ones, the draw kept.
                const int drawn = m_r.range(1, 3);
                // For client 3 the first two works are 4 and 5, and later ones take the drawn 1 to
                // 3; client 1 uses the draw from the start.
                m_commitments[size_t(ci)].obra = m_worksGiven < m_o.client - 1 ? 4 + m_worksGiven : drawn;
                ++m_worksGiven;
            }
            // Its life: perhaps an annulment, one or two liquidations, each
            // paid some days later (scheduled when it is liquidated).
            Decimal rest = amount;
            // The cut of 10 to 40 percent leaves rest at once, though it is posted later. It falls
            // at most 5 days on and the first liquidation at least 6, so the annulment comes
            // first.
            if (m_r.chance(6)) {
                const Decimal cut = percentOf(amount, m_r.range(1000, 4000));
                schedule(d.addDays(m_r.range(1, 5)), {Task::Annul, ci, cut});
                rest = rest - cut;
            }
            if (m_r.chance(10))
                rest = rest - percentOf(rest, 2000); // left to liquidate next year
            QDate t = d.addDays(m_r.range(6, 25));
            // The second part is what remains, not a percentage of its own, so the two always make
            // up rest. From 1000.00, a cut of 20 percent leaves 800.00 and the amount held back
            // leaves 640.00; a first part of 60 percent is then 384.00 and the second 256.00.
            if (m_r.chance(25)) {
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
            // Divides the year's forecast by the number of receipts the ficha can expect from its
            // share of the weights. With 1200000.00 forecast, weight 2 of 20 and 100 receipts a
            // month, that is 120 receipts of 10000.00. A weight of zero counts as one, which
            // avoids dividing by zero.
            const std::int64_t mean =
                r.totor.units() * m_revWeight / (std::int64_t(12) * m_receiptsPerMonth * std::max(1, r.weight));
            // Varies between half and one and a half times the mean, but never falls below 10.00.
            const Decimal amount(std::max<std::int64_t>(1000, mean * m_r.range(50, 150) / 100), 2);
            receipt(d, rf, amount, false);
            if (m_r.chance(1))
                receipt(d, rf, amount, true);
        }
    }
    const auto it = m_tasks.find(d);
    if (it != m_tasks.end()) {
        // Works on a copy because a task may schedule others and so change the map. Whatever a
        // task adds for this same day would not run and would go with the erase below, so
        // follow-up tasks need a later date.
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

void Generator::receipt(const QDate &d, int rf, const Decimal &amount, bool reversal)
{
    RevFicha &r = m_rev[size_t(rf)];
    // The last argument is true for this one result account only; investments() uses the same flag
    // to find its investment account.
    Account &a = m_accounts[size_t(accountFor(r.entity, r.source, r.vpa == u"443110100"))];
    // This number ties the ORDCRE row to the treasury line, while nlanc ties the RECEIT row to the
    // journal key.
    const int ordcre = ++m_ordcreNo;
    const int nlanc = ++m_nlanc;
    // RECEIT and the collected total take the sign. The treasury and the journal get the positive
    // amount and show a reversal by the opposite side.
    const Decimal signedAmount = reversal ? -amount : amount;
    m_ordcre->insert({ordcre, m_o.client, ordcre});
    m_receit->insert({nlanc, m_o.client, nlanc, r.ficha, Value(), QDateTime(d, QTime(9, 0)), d, signedAmount, a.conta,
                      Value(), Value()});
    ++m_sum.receipts;
    bankMove(d, a, reversal ? zero() : amount, reversal ? amount : zero(),
             (reversal ? s("ESTORNO ") : s("RECEITA ")) + r.nome, ordcre, 0, 0, QString());
    r.collected = r.collected + signedAmount;
    Ctx x;
    x.rev = &r;
    x.bank = &a;
    x.tipoMov = s("1");
    std::vector<Line> lines;
    // The same amount goes through equity, budget and control, so each of the three groups
    // balances by itself.
    pair(lines, a.balcoOrb.toUtf8().constData(), r.vpa.toUtf8().constData(), amount, x, x);
    pair(lines, "621100000", "621200000", amount, x, x);
    pair(lines, "721110000", "821110100", amount, x, x);
    entry(d, r.entity, IeReceita, "3.R.010", QStringLiteral("REC:%1").arg(nlanc),
          (reversal ? s("ESTORNO DE ARRECADAÇÃO - ") : s("ARRECADAÇÃO - ")) + r.nome, lines, reversal);
}

void Generator::transfers(const QDate &d)
{
    // The chamber's monthly share of the budget (duodécimo).
    Decimal yearly = zero();
    for (const Ficha &f : m_fichas)
        if (f.budget() && f.entity == 2)
            yearly = yearly + f.dotac;
    // Rounded to two places, so twelve transfers can differ from the year's sum by some
    // hundredths: 100.00 gives 8.33 a month, 99.96 in all.
    const Decimal amount = yearly.divided(Decimal(12, 0), 2);
    Account &from = m_accounts[size_t(accountFor(1, 0))];
    Account &to = m_accounts[size_t(accountFor(2, 4))];
    // One number joins the transfer's row, both treasury lines and the journal entries of the two
    // entities.
    const int nt = ++m_ntransf;
    m_transf->insert({nt, m_o.client, nt, from.conta, to.conta});
    bankMove(d, from, zero(), amount, s("REPASSE DUODÉCIMO CÂMARA"), 0, 0, nt, QString());
    bankMove(d, to, amount, zero(), s("REPASSE DUODÉCIMO PREFEITURA"), 0, 0, nt, QString());
    const QString historico = QStringLiteral("REPASSE DO DUODÉCIMO DE %1/%2 À CÂMARA MUNICIPAL")
                                  .arg(d.month(), 2, 10, QLatin1Char('0'))
                                  .arg(m_y);
    {
        // Each entity gets its own entry, as the two keep separate books: expense against bank for
        // the payer here, bank against revenue for the receiver below. Each result line names the
        // other side's unit.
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
    // The transfer has just lowered the movement account, so its level is checked at once and not
    // only at the month's end.
    investments(d);
}

// The prefeitura puts part of what it holds into its investment account,
// or draws from it when the movement account runs low.
void Generator::investments(const QDate &d)
{
    Account &mov = m_accounts[size_t(accountFor(1, 0))];
    Account &apl = m_accounts[size_t(accountFor(1, 0, true))];
    const Decimal invest = Decimal(5000000, 2);
    Decimal move = zero();
    // Above 100000.00 a fixed 50000.00 is invested; below 50000.00 the account is filled up to
    // 100000.00, as far as the investment account reaches. A balance of 30000.00 draws 70000.00,
    // or 20000.00 if no more is held there. In between nothing moves.
    if (mov.balance > invest + invest)
        move = invest;
    else if (mov.balance < invest && apl.balance > zero())
        move = -std::min(apl.balance, invest + invest - mov.balance);
    // Both lookups may return the same account, and then there is nothing to move between.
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
    // Each pass draws an amount, so the order of the entities is part of the year's sequence. Both
    // entries share the key DEP and the month; UG tells them apart.
    for (int entity : {1, 2}) {
        std::vector<Line> lines;
        pair(lines, "333110100", "123810100", m_r.money(entity == 1 ? 2000 : 300, entity == 1 ? 20000 : 2000), Ctx(),
             Ctx());
        entry(d, entity, IeDepreciacao, "9.D.001", QStringLiteral("DEP:%1").arg(d.month()),
              QStringLiteral("DEPRECIAÇÃO DOS BENS MÓVEIS DE %1/%2").arg(d.month(), 2, 10, QLatin1Char('0')).arg(m_y),
              lines);
    }
}

// The last day: month 13 inscribes what is still to pay as carried over and
// closes the result accounts; month 14 closes the budget's accounts.
void Generator::closing()
{
    // Must follow the last day() call, because it reads the final paid, liquidated and collected
    // totals. Entries for months 13 and 14 all carry this date.
    const QDate d(m_y, 12, 31);
    for (const Commitment &c : m_commitments) {
        // Commitments carried in, documents that annul another, and those outside the budget are
        // not inscribed.
        if (c.carried || c.annulOf >= 0 || !m_fichas[size_t(c.ficha)].budget())
            continue;
        // With 1000.00 committed, 100.00 annulled, 600.00 liquidated and 400.00 paid, 300.00 is
        // unprocessed and 200.00 processed. One entry then holds both, with the document type
        // changed in between.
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
    // A copy, because the entries below post to the same accounts and so change m_results while
    // the loop reads the balances.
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
            // Both fields get the name; complements() writes only the one that the account's type
            // uses.
            x.orgaoRecebedor = x.orgaoConcessor = other;
            // Each balance is posted on its opposite side, which brings the account to zero.
            // Revenue of -500.00 and expense of 300.00 give a debit of 500.00 and a credit of
            // 300.00.
            lines.push_back({balco, balance < zero(), balance.abs(), x});
            net = net + balance;
        }
        // The net result balances the entry: in that example net is -200.00, so 237110100 is
        // credited with 200.00.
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
        // When nothing was collected these lines are zero, and entry() leaves them out.
        pair(lines, "621200000", "521110000", r.collected, x, x);
        // What was forecast but not collected is cleared from 621100000; an excess is cleared the
        // other way round. A forecast of 1000.00 with 900.00 collected leaves 100.00, and with
        // 1100.00 collected -100.00, posted as a positive amount with the accounts swapped.
        const Decimal rest = r.totor - r.collected;
        if (rest > zero())
            pair(lines, "621100000", "521110000", rest, x, x);
        else if (rest < zero())
            pair(lines, "521110000", "621100000", rest.abs(), x, x);
        entry(d, r.entity, IeEncerramentoOrcamento, "14.E.001", QStringLiteral("REC:%1").arg(r.ficha),
              s("ENCERRAMENTO DA EXECUÇÃO DA RECEITA - ") + r.nome, lines, false, 14);
    }
    for (const Ficha &f : m_fichas) {
        // Only credit still available is closed, so a ficha that was fully used gets no entry.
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

} // namespace orb::demo::gen
