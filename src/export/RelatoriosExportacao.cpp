/*
 * Turns the export's log and its check results into reports ready to print. Each builder copies
 * its rows into a memory pipeline, points a report at it and starts from the same page header, so
 * the finished pair carries its own data. The error log is sorted first and printed as one block
 * per row; a check becomes a landscape table whose column widths are measured from its texts. What
 * depends on the row being printed is left to functions that run at print time, after the builder
 * has returned.
 */
#include "export/RelatoriosExportacao.h"

#include "core/ClasseCadcli.h"
#include "platform/report/ReportDocument.h"

#include <QFontMetricsF>

#include <algorithm>
#include <numeric>

namespace orb::exporta {

using namespace orb::report;
using orb::Value;

namespace {

// Lays out the shared page header from top to bottom: name, address with CNPJ, year beside the
// page number, title, then a rule that ends at 24. RelVerificacao relies on that height when it
// puts its column headings right below.
void cabecalho(Report &r, const QString &titulo, const CabecalhoCliente &c, double largura)
{
    r.pageHeader.height = 24;
    Font negrito;
    negrito.bold = true;
    negrito.pointSize = 11;
    auto &nome = r.pageHeader.addLabel({0, 0, largura, 6}, c.nome);
    nome.font = negrito;
    r.pageHeader.addLabel({0, 6, largura, 5},
                          c.endereco + (c.cnpj.isEmpty() ? QString() : QStringLiteral("  -  CNPJ: ") + c.cnpj));
    r.pageHeader.addLabel({0, 11, largura / 2, 5}, QStringLiteral("Exercício: ") + c.exercicio);
    r.pageHeader.addSystem({largura / 2, 11, largura / 2, 5}, SystemKind::PageNofM).alignment = Qt::AlignRight;
    auto &t = r.pageHeader.addLabel({0, 17, largura, 6}, titulo);
    t.font = negrito;
    t.alignment = Qt::AlignHCenter;
    r.pageHeader.addLine({0, 23.5, largura, 0.5});
}

// A key compared in runs: digits as numbers, the rest as text.
int comparaChave(const QString &a, const QString &b)
{
    qsizetype i = 0, j = 0;
    // Both positions advance run by run; a digit facing a non-digit falls through to the plain
    // character comparison.
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            qsizetype fi = i, fj = j;
            while (fi < a.size() && a[fi].isDigit())
                ++fi;
            while (fj < b.size() && b[fj].isDigit())
                ++fj;
            QStringView na = QStringView(a).mid(i, fi - i), nb = QStringView(b).mid(j, fj - j);
            // Leading zeros go but one digit stays, so "007" equals "7" and "000" equals "0".
            while (na.size() > 1 && na.front() == u'0')
                na = na.mid(1);
            while (nb.size() > 1 && nb.front() == u'0')
                nb = nb.mid(1);
            // Without leading zeros the longer run is the larger number: "9" comes before "10" on
            // length alone. Nothing is converted to an integer, so a long run cannot overflow.
            if (na.size() != nb.size())
                return na.size() < nb.size() ? -1 : 1;
            if (const int c = na.compare(nb); c != 0)
                return c;
            i = fi;
            j = fj;
            continue;
        }
        if (a[i] != b[j])
            return a[i] < b[j] ? -1 : 1;
        ++i;
        ++j;
    }
    // One text is used up here. The one with characters left comes later, so "6" goes before
    // "6/1"; 0 means that both ended together.
    return (a.size() - i > 0) - (b.size() - j > 0);
}

} // namespace

CabecalhoCliente CabecalhoDoCliente(orb::db::Connection &conexao, const QString &exercicio, int cliente)
{
    const orb::db::ResultSet cli = conexao.query(QStringLiteral("SELECT FIRST 1 CLNT1, ENDERE, CGC FROM CADCLI")
                                                 + FiltroClienteDB(cliente, QString(), QStringLiteral("WHERE")));
    // Without a client row the year still prints, and the other header texts stay empty.
    if (cli.isEmpty())
        return {exercicio, {}, {}, {}};
    return {exercicio, cli.rows[0][0].toString(), cli.rows[0][1].toString(), cli.rows[0][2].toString()};
}

// A strict order, as the sort in RelErro needs: equal sections with equal keys give false both
// ways. Blanks around a key do not count.
bool ErroAntes(qint64 secaoA, const QString &chaveA, qint64 secaoB, const QString &chaveB)
{
    if (secaoA != secaoB)
        return secaoA < secaoB;
    return comparaChave(chaveA.trimmed(), chaveB.trimmed()) < 0;
}

// Copies the log before sorting, so the log's own row order is untouched, but its cursor is moved
// and left at the end.
RelatorioPronto RelErro(orb::ds::DataSet &log, const CabecalhoCliente &cliente)
{
    RelatorioPronto p;
    p.dados = std::make_unique<MemoryPipeline>(
        QStringList{QStringLiteral("TIPO"), QStringLiteral("ID"), QStringLiteral("ERRO"), QStringLiteral("SOLUCAO")});
    struct Erro {
        qint64 secao;
        std::vector<Value> valores;
    };
    std::vector<Erro> erros;
    // SEQ may be missing from the log; each row then gets section 0 and the key alone decides the
    // order.
    const orb::ds::Field *secao = log.findField(QStringLiteral("SEQ"));
    for (log.first(); !log.eof(); log.next())
        erros.push_back(
            {secao ? secao->value().toInt64() : 0,
             {log.fieldByName(QStringLiteral("TIPO")).value(), log.fieldByName(QStringLiteral("ID")).value(),
              log.fieldByName(QStringLiteral("ERRO")).value(), log.fieldByName(QStringLiteral("SOLUCAO")).value()}});
    // Stable, so rows with the same section and key stay in the order of the log. Index 1 is ID,
    // which follows from the field order given to the pipeline above.
    std::stable_sort(erros.begin(), erros.end(), [](const Erro &a, const Erro &b) {
        return ErroAntes(a.secao, a.valores[1].toString(), b.secao, b.valores[1].toString());
    });
    for (const Erro &e : erros)
        p.dados->addRow(e.valores);
    p.relatorio = std::make_unique<Report>();
    Report &r = *p.relatorio;
    // The preview window's caption.
    r.name = QStringLiteral("Relatório de Erros da Exportação");
    // A plain pointer to the rows: the report needs the pipeline kept beside it in
    // RelatorioPronto. Moving the pair does not change the pipeline's address.
    r.pipeline = p.dados.get();
    const double w = r.pageWidthMm() - r.margins.left() - r.margins.right();
    cabecalho(r, QStringLiteral("RELATORIO DE ERROS EXPORTAÇÃO VIDUDE"), cliente, w);
    r.detail.height = 22;
    // Four lines of 5 each fill the block from 1 to 21, above the rule at 21.5. The names in the
    // second column must match the pipeline's fields.
    const struct {
        const char *rotulo, *campo;
        double y;
    } linhas[] = {{"TIPO: ", "TIPO", 1}, {"ID: ", "ID", 6}, {"ERRO:", "ERRO", 11}, {"SOLUÇÃO: ", "SOLUCAO", 16}};
    for (const auto &l : linhas) {
        r.detail.addLabel({0, l.y, 22, 5}, QString::fromUtf8(l.rotulo)).font.bold = true;
        auto &f = r.detail.addField({22, l.y, w - 22, 5}, QString::fromLatin1(l.campo));
        f.wordWrap = f.stretch = true;
    }
    r.detail.addLine({0, 21.5, w, 0.5});
    r.noDataText = QStringLiteral("Nenhum erro encontrado.");
    return p;
}

RelatorioPronto RelVerificacao(const RelatorioVerificacao &v, const CabecalhoCliente &cliente)
{
    RelatorioPronto p;
    QStringList campos;
    // Fields are named by position (C0, C1...), so two columns with the same alias stay apart.
    for (int i = 0; i < int(v.linhas.columns.size()); ++i)
        campos << QStringLiteral("C%1").arg(i);
    p.dados = std::make_unique<MemoryPipeline>(campos);
    for (const auto &linha : v.linhas.rows)
        p.dados->addRow(linha);
    p.relatorio = std::make_unique<Report>();
    Report &r = *p.relatorio;
    r.orientation = QPageLayout::Landscape;
    r.pipeline = p.dados.get();
    const double w = r.pageWidthMm() - r.margins.left() - r.margins.right();
    cabecalho(r, v.titulo, cliente, w);
    // Each column as wide as its heading or its widest value prints (a long
    // text within bounds), so that names are not shrunk while short codes
    // have room; a row too full for the page shares what there is.
    const auto larguraMm = [](const Font &f) {
        QFont q;
        q.setFamilies({f.family, QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
        // Sized in report units, so that an advance divided by kUnitsPerMm comes out in
        // millimetres.
        q.setPixelSize(qRound(f.pointSize * kUnitsPerPoint));
        q.setBold(f.bold);
        return [m = QFontMetricsF(q)](const QString &t) { return m.horizontalAdvance(t) / kUnitsPerMm; };
    };
    Font negrito;
    negrito.bold = true;
    const auto doCabecalho = larguraMm(negrito);
    const auto doValor = larguraMm(Font());
    std::vector<double> larguras;
    for (int i = 0; i < campos.size(); ++i) {
        double mm = doCabecalho(v.cabecalhos.value(i, v.linhas.columns[std::size_t(i)].alias));
        for (const auto &l : v.linhas.rows)
            mm =
                std::max(mm, doValor(l[std::size_t(i)].toString().trimmed()) * 1.15); // amounts print with their points
        // A widest value of 40 mm counts as 46 and ends as 48 with the extra room. The limits keep
        // each first width between 10 and 112.
        larguras.push_back(std::clamp(mm, 8.0, 110.0) + 2);
    }
    const double soma = std::accumulate(larguras.begin(), larguras.end(), 0.0);
    if (soma <= w) {
        // Room left over goes to every column alike.
        for (double &l : larguras)
            l += (w - soma) / double(larguras.size());
    } else {
        // Too full: the narrow columns keep what they need, the wide ones
        // share the rest (their texts then wrap).
        std::vector<bool> fixa(larguras.size(), false);
        double resto = w;
        // One column is fixed per round, because each one taken out raises the share of those
        // left. With widths 20, 70 and 112 on 200, the first share is 66.7 and fixes 20; the next
        // is 90 and now fixes 70 too; 112 is over the remaining 110 and stays free.
        for (bool mudou = true; mudou;) {
            mudou = false;
            const auto livres = std::count(fixa.begin(), fixa.end(), false);
            for (std::size_t i = 0; i < larguras.size() && livres > 0; ++i)
                if (!fixa[i] && larguras[i] <= resto / double(livres)) {
                    fixa[i] = mudou = true;
                    resto -= larguras[i];
                    break;
                }
        }
        // At least one column is still free, since fixing them all would mean that their sum
        // fitted the page. The division below therefore has a divisor above zero.
        double largas = 0;
        for (std::size_t i = 0; i < larguras.size(); ++i)
            largas += fixa[i] ? 0 : larguras[i];
        // Shared in proportion to the measured widths: 20, 100 and 112 on 200 leave 180 for the
        // last two, about 85 and 95.
        for (std::size_t i = 0; i < larguras.size(); ++i)
            if (!fixa[i])
                larguras[i] = resto * larguras[i] / largas;
    }
    std::vector<double> esquerdas;
    double x = 0;
    for (double &l : larguras) {
        esquerdas.push_back(x);
        x += l;
    }
    // The column headings stand under the title, or at the head of each group.
    Band *cabecalhos = &r.pageHeader;
    // Directly below the rule of the page header, which grows to 30 further down to hold the
    // headings. Inside a group header the offset starts again near zero.
    double topo = 24;
    const int agrupamento = v.agrupamento.isEmpty() ? -1 : v.linhas.columnIndex(v.agrupamento);
    if (agrupamento >= 0) {
        // The group breaks on the pipeline's positional name, not on the query's alias.
        Group &g = r.addGroup(campos[agrupamento]);
        g.header.height = 6;
        cabecalhos = &g.header;
        topo = 0.5;
    } else {
        r.pageHeader.height = 30;
    }
    // Kept by column index so that the print-time functions below can reach the labels and fields
    // again.
    std::vector<Label *> rotulos;
    std::vector<FieldText *> valores;
    for (int i = 0; i < campos.size(); ++i) {
        const double esq = esquerdas[std::size_t(i)], larg = larguras[std::size_t(i)];
        // A gap between columns: a heading never runs into the next one.
        auto &t = cabecalhos->addLabel({esq, topo, larg - 1, 5},
                                       v.cabecalhos.value(i, v.linhas.columns[std::size_t(i)].alias));
        t.font.bold = true;
        auto &f = r.detail.addField({esq, 0.5, larg - 1, 4.5}, campos[i]);
        rotulos.push_back(&t);
        valores.push_back(&f);
        // Amounts as every report of the program prints them.
        const orb::db::Column &c = v.linhas.columns[std::size_t(i)];
        // Decimals without a scale, whole numbers and texts keep the default format and alignment.
        if ((c.type == orb::db::ColumnType::Decimal && c.scale > 0) || c.type == orb::db::ColumnType::Float
            || c.type == orb::db::ColumnType::Double) {
            f.displayFormat = QStringLiteral("#,0.00;-#,0.00");
            f.alignment = Qt::AlignRight | Qt::AlignTop;
            t.alignment = Qt::AlignRight | Qt::AlignTop;
        }
    }
    r.detail.height = 5;
    // A row of the pipeline as the rules read it.
    auto linha = [campos](const ReportContext &ctx) {
        std::vector<Value> l;
        for (const QString &c : campos)
            l.push_back(ctx.value(c));
        return l;
    };
    if (agrupamento >= 0 && (v.cabecalhoDoGrupo || v.mostraColuna)) {
        // The rules overwrite the label texts group after group, so the standard headings are
        // saved here to be put back.
        QStringList padrao;
        for (const Label *t : rotulos)
            padrao << t->text;
        // Captured by value, with the two rules copied out of v, since the caller's object may no
        // longer exist at print time.
        cabecalhos->beforePrint = [=, regra = v.cabecalhoDoGrupo, mostra = v.mostraColuna](Band &,
                                                                                           const ReportContext &ctx) {
            const std::vector<Value> l = linha(ctx);
            for (int i = 0; i < int(rotulos.size()); ++i) {
                const QString t = regra ? regra(i, l) : QString();
                // A null text from the rule means the standard heading; an empty text that is not
                // null prints a blank one.
                rotulos[std::size_t(i)]->text = t.isNull() ? padrao[i] : t;
                rotulos[std::size_t(i)]->visible = !mostra || mostra(i, l);
            }
        };
    }
    // Visibility is set again for each row, so a value hidden in one row can return in the next.
    if (v.mostraColuna)
        r.detail.beforePrint = [=, mostra = v.mostraColuna](Band &, const ReportContext &ctx) {
            const std::vector<Value> l = linha(ctx);
            for (int i = 0; i < int(valores.size()); ++i)
                valores[std::size_t(i)]->visible = mostra(i, l);
        };
    return p;
}

} // namespace orb::exporta
