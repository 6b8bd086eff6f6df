// Charts and classifications: the court's chart with its complement types,
// the municipality's chart, the expense classifications and the revenue table.

#include "Generator.h"

namespace orb::demo::gen {

// The court's chart. ESPECIFIC opens with the complement type; an empty
// ESPECIFIC is type (0).

struct ChartAccount {
    // Nine digits in each row here. The first digit decides the grouping and the closing value in
    // writeChart, and the first one, two and three digits become the synthetic levels.
    const char *balco;
    const char *titco;
    const char *dc;
    // Index into kTypeNames, so it must stay between 0 and 21. 0 means the account has no
    // complement type.
    int type;
    // Set only on the accounts starting with 1 or 2. nullptr on the rest makes writeChart store a
    // default Value in IDENTIFICADOR_SUP_FINAN.
    const char *isf;
};

// Row order sets the keys of the accounts in CONPLA_ORB, so inserting in the middle shifts the
// later ones. Codes must stay unique: chartType would keep the last of two equal codes, while
// writeChart would insert both.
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

// The position is the type number: ChartAccount::type indexes this array directly. The empty slot
// 0 keeps text "(1)" at index 1, and a new type has to be appended with the number of its own
// position.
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

// Looks up the complement type by the full account code; a prefix such as "111" is not found.
int chartType(const QString &balco)
{
    // Built from kChart on the first call and reused afterwards, so later calls cost one hash
    // lookup.
    static const QHash<QString, int> types = [] {
        QHash<QString, int> h;
        for (const ChartAccount &a : kChart)
            h.insert(s(a.balco), a.type);
        return h;
    }();
    const auto it = types.find(balco);
    // An unknown account must throw rather than return 0, because 0 is a real answer: 123810100
    // has type 0.
    if (it == types.end())
        throw std::logic_error("demo: account not in the chart: " + balco.toStdString());
    return it.value();
}

// The variation account a liquidation of the line debits (for investments,
// the asset itself).
QString Generator::expenseAccount(const Ficha &f) const
{
    // The element is tested before the category, so the order matters: a line with element 30 in
    // category 4 gets 331110100, not the asset account. Each account returned from this method has
    // a row in kChart, which chartType needs if it is asked about it.
    if (f.elemento == u"11" || f.elemento == u"13")
        return s("311110100");
    if (f.elemento == u"01")
        return s("321110100");
    if (f.elemento == u"30")
        return s("331110100");
    // Reached only by elements other than 01, 11, 13 and 30.
    if (f.categoria == u"4")
        return s("123110100");
    // The fallback for all remaining lines, including one with an empty element.
    return s("332310100");
}

void Generator::writeChart(Connection &c, int year)
{
    const int db = m_o.client;
    Table t(c, s("CONPLA_ORB"),
            names({"PK_CONPLA_ORB", "DB", "BALCO", "TITCO", "D_C", "TIPO", "GRUPO", "ESPECIFIC",
                   "IDENTIFICADOR_SUP_FINAN", "ENCERRA"}));
    // One counter runs through both loops below, so the synthetic rows take the first keys and the
    // accounts continue after them without overlap.
    int pk = 1;
    // The synthetic levels of the accounts used, then the accounts.
    std::map<QString, bool> levels;
    // The map removes repeated prefixes and sorts them. 111110100 gives 1, 11 and 111; 111111901
    // then adds nothing. In text order a prefix comes before its extensions, so a parent level
    // gets a lower key than its children.
    for (const ChartAccount &a : kChart)
        for (int len : {1, 2, 3})
            levels.emplace(s(a.balco).left(len), true);
    // TIPO "S" marks a level and "A" an account that has its own row in kChart. Levels carry no
    // D_C, ESPECIFIC or closing value.
    for (const auto &level : levels)
        t.insert({pk++, db, level.first, QStringLiteral("GRUPO %1").arg(level.first), Value(), s("S"),
                  level.first.left(1), Value(), Value(), Value()});
    for (const ChartAccount &a : kChart) {
        const QString b = s(a.balco);
        // Only accounts starting with 3 or 4 get a value in ENCERRA: 311110100 stores 13,
        // 211110101 a default Value.
        const bool closes = b.startsWith(u'3') || b.startsWith(u'4');
        // Type 0 passes a QString without text instead of the default Value used for the other
        // absent columns. Slot 0 of kTypeNames is therefore not read here.
        t.insert({pk++, db, b, s(a.titco), s(a.dc), s("A"), b.left(1),
                  a.type == 0 ? Value(QString()) : Value(s(kTypeNames[a.type])), a.isf ? Value(s(a.isf)) : Value(),
                  closes ? Value(13) : Value()});
    }
    // The local chart uses its own six-digit codes and its own key sequence, independent of
    // kChart.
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

    // The accounts of the fiscal reports' items (the debt annex's), a later
    // client one item more per client number.
    Table stn(c, s("STN_SQL"), names({"PK_STN_SQL", "DB", "ANEXO", "ITEM", "BALCO", "EXERCICIO"}));
    const char *const items[] = {"211110101", "213110101", "218810101", "211410101", "212110101"};
    // Client 1 gets 3 rows, client 2 gets 4, and from client 3 on the array size caps it at 5,
    // which keeps k inside items. The key and ITEM are both k + 1.
    for (int k = 0; k < std::min(3 + m_o.client - 1, int(std::size(items))); ++k)
        stn.insert({k + 1, db, s("RGF02"), k + 1, s(items[k]), QString::number(year)});
}

// Reads m_fichas and m_areas, so both must be filled before this runs; if they are empty the
// tables get no rows.
void Generator::writeClassifications(Connection &c)
{
    const int db = m_o.client;
    Table tc(c, s("TABCATEC"),
             names({"PK_TABCATEC", "DB", "CATEC", "NOME", "TIPO_CAT", "VALIDO", "CATEGORIA", "GRUPO", "MODALIDADE",
                    "ELEMENTO", "DESDOBRO", "COD_ORB"}));
    Table te(c, s("TABELEMENTO"), names({"PK_TABELEMENTO", "DB", "ELEMENTO", "NOME"}));
    Table fsf(c, s("TABFUNCAOSUBFUNCAO"),
              names({"PK_TABFUNCAOSUBFUNCAO", "DB", "FUNCAO", "SUBFUNCAO", "CONTA_MATRIZ"}));
    // Each table has its own set of codes already written and its own key counter. The first line
    // or area with a code supplies the row, and later ones with the same code are skipped.
    QHash<QString, bool> seen, elements, areas;
    int cpk = 1, epk = 1, apk = 1;
    for (const Ficha &f : m_fichas) {
        if (!f.catec().isEmpty() && !seen.contains(f.catec())) {
            seen.insert(f.catec(), true);
            tc.insert({cpk++, db, f.catec(), QStringLiteral("ELEMENTO %1 - %2").arg(f.elemento, f.catec()), s("A"),
                       s("S"), f.categoria, f.grupo, f.modalidade, f.elemento, f.desdobro, f.catec() + s("0")});
        }
        // Tested apart from the classification above, so a line whose classification is empty or
        // already written can still add its element.
        if (!f.elemento.isEmpty() && !elements.contains(f.elemento)) {
            elements.insert(f.elemento, true);
            te.insert({epk++, db, f.elemento, QStringLiteral("ELEMENTO DE DESPESA %1").arg(f.elemento)});
        }
    }
    for (const Area &a : m_areas)
        if (!areas.contains(a.funcao + a.subfuncao)) {
            // The joined function and subfunction serve as the duplicate key and are also what
            // CONTA_MATRIZ stores.
            areas.insert(a.funcao + a.subfuncao, true);
            fsf.insert({apk++, db, a.funcao, a.subfuncao, a.funcao + a.subfuncao});
        }
    // The sub-classification rules state RS reads (the commitment's and the
    // variation's accounts of a classification), for the first
    // classifications in use; a later client one rule more per client number.
    Table sub(c, s("TABCATEC_SUB"),
              names({"PK_TABCATEC_SUB", "DB", "CATECSUB", "VALIDO", "IMPORTADO", "EMPENHO_DEBITO", "EMPENHO_CREDITO",
                     "CONTA_VARIACAO", "CONTA_COMPETEN"}));
    // A list rather than a hash, so the rules follow the order of m_fichas and k + 1 gives
    // repeatable keys. Client 1 takes up to 3 distinct classifications and client 2 up to 4; fewer
    // are written when fewer are in use.
    QStringList ruled;
    for (const Ficha &f : m_fichas)
        if (!f.catec().isEmpty() && !ruled.contains(f.catec()) && ruled.size() < 3 + m_o.client - 1)
            ruled << f.catec();
    // The variation account depends only on the first character of the classification here, not on
    // expenseAccount.
    for (int k = 0; k < int(ruled.size()); ++k)
        sub.insert({k + 1, db, ruled[k], s("S"), s("N"), s("622110000"), s("622130100"),
                    ruled[k].startsWith(u'4') ? s("123110301") : s("331110100"), s("213110100")});
}

void Generator::writeRevenueTable(Connection &c)
{
    const int db = m_o.client;
    // The revenue table: every level of the codes in use.
    static const QHash<QString, QString> levelNames{
        {s("1"), s("RECEITAS CORRENTES")},    {s("1.1"), s("IMPOSTOS, TAXAS E CONTRIBUIÇÕES DE MELHORIA")},
        {s("1.1.1"), s("IMPOSTOS")},          {s("1.2"), s("CONTRIBUIÇÕES")},
        {s("1.3"), s("RECEITA PATRIMONIAL")}, {s("1.7"), s("TRANSFERÊNCIAS CORRENTES")},
        {s("2"), s("RECEITAS DE CAPITAL")},
    };
    Table rectab(c, s("RECTAB"), names({"PK_RECTAB", "DB", "CODRE", "NOMRE", "VALIDO", "CODRENUMERO", "CODRE_ORIGEM"}));
    // Sorted by code, so "1" is written before "1.1" and "1.1" before "1.1.1", with keys in that
    // order.
    std::map<QString, QString> codes;
    for (const RevFicha &r : m_rev) {
        const QStringList parts = r.codre.split(u'.');
        // Cuts the code into its prefixes: "1.1.1" yields "1", "1.1" and "1.1.1".
        for (int k = 1; k <= parts.size(); ++k) {
            const QString code = parts.mid(0, k).join(u'.');
            // The full code always takes the line's own name, replacing a level name stored
            // earlier, while a prefix is named only if still absent. A code that is both a line
            // and a parent thus keeps the line's name whichever comes first.
            if (k == parts.size())
                codes[code] = r.nome;
            else if (!codes.count(code))
                codes[code] = levelNames.value(code, QStringLiteral("RECEITA %1").arg(code));
        }
    }
    int tpk = 1;
    // Names are cut to 60 characters.
    for (const auto &[code, nome] : codes)
        rectab.insert({tpk++, db, code, nome.left(60), s("S"), onlyDigits(code), code});
}

} // namespace orb::demo::gen
