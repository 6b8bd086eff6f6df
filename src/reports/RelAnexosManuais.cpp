// The printed reports of the manual-entry annexes: the stored blocks copied
// into the report's rows at every print, the bands laid out once per module.

#include "reports/AnexosManuais.h"
#include "reports/RelAnexo.h"

using orb::Value;
using orb::anexos::Coluna;
using orb::anexos::kValor;
using namespace orb::report;

namespace {

// Name of the row field that holds the section letter. It is both a column of the rows and the
// break field of the section groups, so the rows of one section have to stay together.
const QString kSecao = QStringLiteral("SECAO");
const QString kData = QStringLiteral("dd/mm/yyyy");

// Shows the band only on the rows of the given sections.
void SoNasSecoes(Band &b, const QStringList &secoes)
{
    // The test runs at print time against the current row. The list is copied into the lambda
    // because the caller's is gone by then.
    b.beforePrint = [secoes](Band &band, const ReportContext &c) {
        band.visible = secoes.contains(c.value(kSecao).toString());
    };
}

// A field's value for the report's rows: amounts as exact decimals, so that
// the totals add up to the cent.
Value ValorDe(const orb::ds::Field &f)
{
    // A null is passed on as it is, so an empty amount does not turn into 0,00; only non-null
    // currency fields are converted.
    return f.isNull() || f.dataType() != orb::ds::FieldType::Currency ? f.value() : Value(f.asDecimal());
}

// The values come out in the order of campos, which has to be the order given to setFields, since
// rows are added by position.
std::vector<Value> Valores(orb::ds::DataSet &ds, const QStringList &campos)
{
    std::vector<Value> v;
    for (const QString &c : campos)
        v.push_back(ValorDe(ds.fieldByName(c)));
    return v;
}

Label &Legenda(Container &onde, const QRectF &mm, const QString &texto, bool negrito = true, double pontos = 7)
{
    Label &l = onde.addLabel(mm, texto);
    l.font.pointSize = pontos;
    l.font.bold = negrito;
    l.alignment = Qt::AlignLeft | Qt::AlignVCenter;
    return l;
}

} // namespace

// Walks the dataset's own cursor, then puts it back on the row it was on, so that printing does
// not move the user's place in the block.
void TAnexoManual::CopiaLinhas(orb::ds::DataSet &ds, const QString &secao, const QStringList &campos)
{
    const orb::ds::Bookmark posicao = ds.bookmark();
    for (ds.first(); !ds.eof(); ds.next()) {
        std::vector<Value> linha;
        // A null secao means rows without a section column. TanexoXXIII passes QString() and adds
        // 5 values for 5 fields; TdmModeloXXVII passes "F" and adds 11 values for SECAO plus 10
        // fields. An empty but non-null string would still add the column.
        if (!secao.isNull())
            linha.push_back(Value(secao));
        for (Value &v : Valores(ds, campos))
            linha.push_back(std::move(v));
        m_linhas.addRow(std::move(linha));
    }
    if (ds.bookmarkValid(posicao))
        ds.gotoBookmark(posicao);
}

// Each entry holds the section letter, its title and the key given to MontaAssinaturas. This has
// to run before MontaPlanos or any other group is added, because the groups added later are the
// inner ones and their footers print before the signatures.
void TAnexoManual::MontaSecoes(const std::vector<std::array<QString, 3>> &secoes)
{
    relatorio.pipeline = &m_linhas;
    const double w = LarguraUtil();
    MontaCabecalho(relatorio.pageHeader);
    // One group per section for its signatures: the footers print from the
    // innermost out, so these come after the section's totals.
    for (const auto &s : secoes) {
        Group &g = relatorio.addGroup(kSecao);
        MontaAssinaturas(g.footer, 8, s[2]);
        SoNasSecoes(g.footer, {s[0]});
    }
    Group &g = relatorio.addGroup(kSecao);
    // Each section starts on a new page, and its title is set from the row when the header prints.
    // The label is captured by reference, so it has to live as long as the report; the section
    // list is copied.
    g.newPage = true;
    Label &titulo = Legenda(g.header, QRectF(0, 1, w, 6), QString(), true, 9);
    titulo.name = QStringLiteral("ppTituloSecao");
    titulo.alignment = Qt::AlignHCenter | Qt::AlignVCenter;
    g.header.height = 8;
    g.header.beforePrint = [secoes, &titulo](Band &, const ReportContext &c) {
        const QString s = c.value(kSecao).toString();
        for (const auto &x : secoes)
            if (x[0] == s)
                titulo.text = x[1];
    };
}

// Expects at least two fields: the first is a 25 mm text column, the others share the remaining
// width, show amounts and are totalled. With 10 fields and a usable width of 277 mm, each amount
// gets (277 - 25) / 9 = 28 mm.
void TAnexoManual::MontaPlanos(const QStringList &planos, const QString &grupo, const QStringList &campos,
                               Region &detalhe)
{
    const double w = LarguraUtil();
    const double primeira = 25, largura = (w - primeira) / double(campos.size() - 1);
    std::vector<Coluna> colunas;
    for (int i = 0; i < campos.size(); ++i)
        colunas.push_back({Rotulo(grupo, campos[i]), campos[i], i == 0 ? primeira : largura,
                           i == 0 ? QString() : kValor, i > 0, i == 0 ? Qt::AlignLeft : Qt::AlignRight});
    // A further group on SECAO, inside those of MontaSecoes, so the totals restart with each
    // section and print above its signatures. Header and footer are hidden for sections outside
    // planos.
    Group &g = relatorio.addGroup(kSecao);
    orb::anexos::Colunas(g.header, detalhe, 0, 9, colunas);
    g.header.height = 10;
    SoNasSecoes(g.header, planos);
    orb::anexos::Totais(g.footer, 0.5, colunas, &g, QStringLiteral("TOTAL"));
    SoNasSecoes(g.footer, planos);
    relatorio.detail.height = std::max(relatorio.detail.height, 5.0);
}

// --- Annex III --------------------------------------------------------------

bool TDMAnexoIII::PreparaDados()
{
    const QStringList plano = {"MES",         "VALOR",        "ALIQ_PAT",      "ALIQ_SERV",   "DEVIDO_PAT",
                               "DEVIDO_SERV", "RECEBIDO_PAT", "RECEBIDO_SERV", "RECEBER_PAT", "RECEBER_SERV"};
    const QStringList acordo = {"ID", "TERMO", "DATATERMO", "TOTAL_PARCELAS", "TOTAL_CONFESSADO", "TIPO_PARC"};
    const QStringList parcela = {"MES", "PARCELA", "VALOR", "DATAVENC", "VALOR_PAGO", "DATAPAGTO", "SALDO_RECEBER"};
    // One row shape serves all three sections: SECAO, 10 plan fields, 6 agreement fields and 7
    // instalment fields, 24 in all. The C_ and P_ prefixes keep apart names that repeat, such as
    // MES and VALOR.
    QStringList campos{kSecao};
    campos << plano;
    for (const QString &c : acordo)
        campos << QStringLiteral("C_") + c;
    for (const QString &c : parcela)
        campos << QStringLiteral("P_") + c;

    m_linhas.clear();
    m_linhas.setFields(campos);
    const auto linha = [&](const QString &secao, const std::vector<Value> &a, const std::vector<Value> &c,
                           const std::vector<Value> &p) {
        std::vector<Value> l{Value(secao)};
        l.insert(l.end(), a.begin(), a.end());
        l.insert(l.end(), c.begin(), c.end());
        l.insert(l.end(), p.begin(), p.end());
        // Short rows are padded to the full 24 values: a row of section A brings 1 + 10 + 6 = 17
        // and gets 7 empty ones.
        l.resize(std::size_t(campos.size()));
        m_linhas.addRow(std::move(l));
    };
    for (const char *s : {"A", "B"}) {
        orb::TClientDataSet &b = Bloco(QStringLiteral("CdsBloco") + QLatin1String(s));
        for (b.first(); !b.eof(); b.next())
            linha(QString::fromLatin1(s), Valores(b, plano), std::vector<Value>(std::size_t(acordo.size())), {});
    }
    // Each agreement with its instalments; with none, the section still
    // prints its heading and signatures.
    orb::TClientDataSet &c = CdsBlocoC();
    orb::TClientDataSet &c2 = CdsBlocoC2();
    // The scroll handler is taken off while the loop below walks the agreements, so it does not
    // run at each step. It is cleared explicitly because a move does not guarantee an empty
    // source.
    const auto rolagem = std::move(c.afterScroll);
    c.afterScroll = {};
    // The loop matches instalments to agreements itself, by ID_BLOCOD, so it has to see the
    // instalments of all agreements and not just a filtered set.
    c2.setFiltered(false);
    // Counted so that the code after the loop can tell whether section C got a row. An agreement
    // without instalments adds none.
    const std::size_t antes = std::size_t(m_linhas.recordCount());
    for (c.first(); !c.eof(); c.next()) {
        const Value id = c.fieldByName(QStringLiteral("ID")).value();
        for (c2.first(); !c2.eof(); c2.next())
            if (c2.fieldByName(QStringLiteral("ID_BLOCOD")).value() == id)
                linha(QStringLiteral("C"), std::vector<Value>(std::size_t(plano.size())), Valores(c, acordo),
                      Valores(c2, parcela));
    }
    // This row carries only the letter C. Its C_ID is empty, which is how the bands below know to
    // hide the agreement data and the detail.
    if (std::size_t(m_linhas.recordCount()) == antes)
        linha(QStringLiteral("C"), {}, {}, {});
    // The handler goes back before the cursor moves to the first agreement, and FiltraParcelas is
    // called last because the filter was switched off above.
    c.afterScroll = rolagem;
    c.first();
    FiltraParcelas();

    // The rows are reloaded at every call, but the layout below adds groups and regions to the
    // same report, so a second pass would print them twice.
    if (m_montado)
        return true;
    m_montado = true;
    relatorio.orientation = QPageLayout::Landscape;
    const double w = LarguraUtil();
    MontaSecoes(
        {{{QStringLiteral("A"), QStringLiteral("REGIME PRÓPRIO DE PREVIDÊNCIA SOCIAL (RPPS) - PLANO FINANCEIRO "),
           QStringLiteral("A")}},
         {{QStringLiteral("B"), QStringLiteral("REGIME PRÓPRIO DE PREVIDÊNCIA SOCIAL (RPPS) - PLANO PREVIDENCIÁRIO"),
           QStringLiteral("B")}},
         {{QStringLiteral("C"), QStringLiteral("RELAÇÃO DE PARCELAMENTOS EFETUADOS"), QStringLiteral("C")}}});
    // Both regions cover the same rectangle of the detail band. The band's beforePrint shows
    // exactly one of them for each row.
    Region &detPlano = relatorio.detail.addRegion(QRectF(0, 0, w, 5), QStringLiteral("ppDetPlano"));
    Region &detParcela = relatorio.detail.addRegion(QRectF(0, 0, w, 5), QStringLiteral("ppDetParcela"));
    MontaPlanos({QStringLiteral("A"), QStringLiteral("B")}, QStringLiteral("III_AB"), plano, detPlano);

    // Per agreement: its data and the instalments' headings above, the
    // totals paid and to receive below.
    Group &g = relatorio.addGroup(QStringLiteral("C_ID"));
    // formato is a reference, and some entries bind it to a temporary QString(). Brace
    // initialisation of this aggregate keeps those temporaries alive as long as dados; a
    // constructor taking the reference would not.
    const struct {
        const char *rotulo, *campo;
        double x, y, largura, largCampo;
        const QString &formato;
    } dados[] = {{"Nº Termo:", "C_TERMO", 0, 0, 16, 40, QString()},
                 {"Data do acordo: ", "C_DATATERMO", 62, 0, 22, 22, kData},
                 {"Valor Total Parcelado:", "C_TOTAL_CONFESSADO", 112, 0, 32, 30, kValor},
                 {"Quantidade de Parcelas:", "C_TOTAL_PARCELAS", 182, 0, 34, 20, QString()},
                 {"Tipo de Contribuição Parcelada:", "C_TIPO_PARC", 0, 5, 44, w - 44, QString()}};
    // Each value starts where its label ends: the agreement date has its label at 62, 22 mm wide,
    // and its field from 84 to 106. The second line of data ends at 1 + 5 + 4.5 = 10.5 mm.
    for (const auto &d : dados) {
        Legenda(g.header, QRectF(d.x, 1 + d.y, d.largura, 4.5), QString::fromUtf8(d.rotulo));
        FieldText &f = g.header.addField(QRectF(d.x + d.largura, 1 + d.y, d.largCampo, 4.5),
                                         QString::fromLatin1(d.campo), d.formato);
        f.font.pointSize = 7;
        f.alignment = Qt::AlignLeft | Qt::AlignVCenter;
    }
    std::vector<Coluna> colunas;
    // One width per field of parcela, in the same order, so a new field needs a width here too.
    // They add up to 211 mm.
    const double largParcela[] = {30, 20, 35, 28, 35, 28, 35};
    for (int i = 0; i < parcela.size(); ++i) {
        const QString &f = parcela[i];
        // The prefix takes in VALOR and VALOR_PAGO, and DATA takes in DATAVENC and DATAPAGTO.
        // VALOR is shown as an amount but not totalled, so the total's label can run up to
        // VALOR_PAGO.
        const bool valor = f.startsWith(u"VALOR") || f == u"SALDO_RECEBER";
        const bool data = f.startsWith(u"DATA");
        colunas.push_back({Rotulo(QStringLiteral("III_C2"), f), QStringLiteral("P_") + f, largParcela[i],
                           valor  ? kValor
                           : data ? kData
                                  : QString(),
                           f == u"VALOR_PAGO" || f == u"SALDO_RECEBER",
                           valor                     ? Qt::AlignRight
                           : data || f == u"PARCELA" ? Qt::AlignHCenter
                                                     : Qt::AlignLeft});
    }
    // The headings start at 12 mm, clear of the agreement data, and are 8 mm high, so the header's
    // 21 mm leave 1 mm below them.
    orb::anexos::Colunas(g.header, detParcela, 12, 8, colunas);
    g.header.height = 21;
    orb::anexos::Totais(g.footer, 0.5, colunas, &g, QStringLiteral("TOTAL: "));
    g.footer.height += 3;
    // True only for a real instalment row. Rows of A and B fail on the section, and the row added
    // for an empty section C fails on its null C_ID.
    const auto doAcordo = [](const ReportContext &ctx) {
        return ctx.value(kSecao).toString() == u"C" && !ctx.value(QStringLiteral("C_ID")).isNull();
    };
    // Rows of sections A and B also pass through this group, so its header and footer have to be
    // hidden for them.
    for (Band *b : {&g.header, &g.footer})
        b->beforePrint = [doAcordo](Band &band, const ReportContext &ctx) { band.visible = doAcordo(ctx); };
    // The regions are captured by reference and belong to this same detail band. For the lone row
    // of an empty section C the whole band is hidden, while the section's title and signatures
    // still print.
    relatorio.detail.beforePrint = [&detPlano, &detParcela, doAcordo](Band &band, const ReportContext &ctx) {
        const bool c = ctx.value(kSecao).toString() == u"C";
        detPlano.visible = !c;
        detParcela.visible = c;
        band.visible = !c || doAcordo(ctx);
    };
    return true;
}

// --- Annex XXIII ------------------------------------------------------------

bool TanexoXXIII::PreparaDados()
{
    const QStringList campos = {"PODER", "VALOR", "LEI", "PUBLIC", "DATALEI"};
    m_linhas.clear();
    m_linhas.setFields(campos);
    // The executive's contributions, then the legislative's.
    CopiaLinhas(CdsBlocoE(), QString(), campos);
    CopiaLinhas(CdsBlocoL(), QString(), campos);
    if (m_montado)
        return true;
    m_montado = true;
    relatorio.pipeline = &m_linhas;
    const double y = MontaCabecalho(relatorio.pageHeader) + 1;
    const double w = LarguraUtil();
    // The 0 marks PUBLIC, which takes what the fixed columns leave: 32 + 34 + 30 + 28 = 124, so a
    // usable width of 190 mm gives it 66.
    const double larguras[] = {32, 34, 30, 0, 28};
    std::vector<Coluna> colunas;
    for (int i = 0; i < campos.size(); ++i) {
        const QString &f = campos[i];
        colunas.push_back({Rotulo(QStringLiteral("XXIII"), f), f, larguras[i] > 0 ? larguras[i] : w - 124,
                           f == u"VALOR"     ? kValor
                           : f == u"DATALEI" ? kData
                                             : QString(),
                           f == u"VALOR",
                           f == u"VALOR"                    ? Qt::AlignRight
                           : f == u"DATALEI" || f == u"LEI" ? Qt::AlignHCenter
                                                            : Qt::AlignLeft});
    }
    orb::anexos::Colunas(relatorio, relatorio.pageHeader, y, 9, colunas);
    // The subtotals restart when PODER changes from one row to the next, so they rely on each
    // block's rows being copied in one run.
    Group &g = relatorio.addGroup(QStringLiteral("PODER"));
    orb::anexos::Totais(g.footer, 0.5, colunas, &g, QStringLiteral("TOTAL"));
    orb::anexos::Totais(relatorio.summary, 2, colunas, nullptr, QStringLiteral("TOTAL GERAL"));
    // The grand total placed at 2 needs the summary band down to 8 mm, so signatures at 12 stay
    // clear of it.
    MontaAssinaturas(relatorio.summary, 12);
    return true;
}

// --- Annex XXIV -------------------------------------------------------------

bool TAnexoXXIV::PreparaDados()
{
    const QStringList campos = {"MES", "VALOR_C", "VALOR_R"};
    m_linhas.clear();
    m_linhas.setFields(campos);
    CopiaLinhas(CdsBloco(), QString(), campos);
    if (m_montado)
        return true;
    m_montado = true;
    relatorio.pipeline = &m_linhas;
    const double y = MontaCabecalho(relatorio.pageHeader) + 1;
    // Centres the table: 170 is the sum of the column widths 50 + 60 + 60, and has to change with
    // them. A usable width of 190 mm gives x0 = 10.
    const double x0 = (LarguraUtil() - 170) / 2;
    const std::vector<Coluna> colunas = {
        {Rotulo(QStringLiteral("XXIV"), campos[0]), campos[0], 50, {}},
        {Rotulo(QStringLiteral("XXIV"), campos[1]), campos[1], 60, kValor, true, Qt::AlignRight},
        {Rotulo(QStringLiteral("XXIV"), campos[2]), campos[2], 60, kValor, true, Qt::AlignRight}};
    orb::anexos::Colunas(relatorio, relatorio.pageHeader, y, 9, colunas, x0);
    orb::anexos::Totais(relatorio.summary, 0.5, colunas, nullptr, QStringLiteral("TOTAL"), x0);
    MontaAssinaturas(relatorio.summary, 12);
    return true;
}

// --- Model XXVII ------------------------------------------------------------

bool TdmModeloXXVII::PreparaDados()
{
    const QStringList campos = {"MES",     "SAL_CON", "ALIQ_PAT", "ALIQ_SER", "DEV_PAT",
                                "DEV_SER", "REC_PAT", "REC_SER",  "VAL_PAT",  "VAL_SER"};
    m_linhas.clear();
    // SECAO has to be the first field, because CopiaLinhas puts the section letter ahead of the
    // copied values.
    m_linhas.setFields(QStringList{kSecao} + campos);
    // The financial plan first, then the social-security plan.
    CopiaLinhas(cdsBlocoF(), QStringLiteral("F"), campos);
    CopiaLinhas(CdsBlocoP(), QStringLiteral("P"), campos);
    if (m_montado)
        return true;
    m_montado = true;
    // The row letters F and P differ from the signature keys A and B: the first pick the rows and
    // titles, the second go to MontaAssinaturas.
    MontaSecoes(
        {{{QStringLiteral("F"), QStringLiteral("REGIME PRÓPRIO DE PREVIDÊNCIA SOCIAL (RPPS) - PLANO FINANCEIRO "),
           QStringLiteral("A")}},
         {{QStringLiteral("P"), QStringLiteral("REGIME PRÓPRIO DE PREVIDÊNCIA SOCIAL (RPPS) - PLANO PREVIDENCIÁRIO"),
           QStringLiteral("B")}}});
    // Both plans share this one detail region, as their rows have the same fields; only the
    // section groups tell them apart.
    Region &detalhe = relatorio.detail.addRegion(QRectF(0, 0, LarguraUtil(), 5), QStringLiteral("ppDetPlano"));
    MontaPlanos({QStringLiteral("F"), QStringLiteral("P")}, QStringLiteral("XXVII"), campos, detalhe);
    return true;
}
