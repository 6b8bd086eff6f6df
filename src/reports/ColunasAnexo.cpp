/*
 * Builds an annex table by walking the columns once with a running x, so headings, detail fields
 * and footer totals share the same left edges. The bands come from the caller and are only added
 * to and, where too low, made taller. Each label goes through one helper that also centres it
 * vertically.
 */
#include "reports/ColunasAnexo.h"

namespace rep = orb::report;

rep::Label &Texto(rep::Band &band, const QRectF &mm, const QString &texto, double pontos, bool negrito,
                  Qt::Alignment alinhamento)
{
    rep::Label &l = band.addLabel(mm, texto);
    l.font.pointSize = pontos;
    l.font.bold = negrito;
    l.alignment = alinhamento | Qt::AlignVCenter;
    return l;
}

std::vector<rep::FieldText *> MontaColunas(const LayoutColunas &l, const std::vector<ColunaAnexo> &colunas,
                                           const std::vector<std::pair<rep::Band *, const rep::Group *>> &totais,
                                           const QString &rotuloTotal)
{
    std::vector<rep::FieldText *> campos;
    double x = 0;
    bool rotulado = false;
    for (const ColunaAnexo &c : colunas) {
        // A mask starting with a lower-case d is taken as a date: "#,0.00" goes right,
        // "dd/mm/yyyy" and an empty mask go left.
        const bool numero = !c.formato.isEmpty() && !c.formato.startsWith(u'd');
        const Qt::Alignment a = numero ? Qt::AlignRight : Qt::AlignLeft;
        if (l.cabecalho) {
            rep::Label &t = Texto(*l.cabecalho, QRectF(x, l.topoCabecalho, c.largura, l.alturaCabecalho), c.titulo,
                                  l.fonte, true, numero ? Qt::AlignHCenter : Qt::AlignLeft);
            t.wordWrap = true;
            l.cabecalho->addBox(QRectF(x, l.topoCabecalho, c.largura, l.alturaCabecalho)).weight = 0.3;
        }
        // Half a millimetre is kept free on each side: a 20 mm column at x = 30 has its field from
        // 30.5 to 49.5.
        rep::FieldText &f = l.detalhe->addField(QRectF(x + 0.5, 0, c.largura - 1, l.alturaLinha), c.campo, c.formato);
        f.name = QStringLiteral("pp") + c.campo;
        f.font.pointSize = l.fonte;
        f.alignment = a | Qt::AlignVCenter;
        campos.push_back(&f);
        for (const auto &[banda, grupo] : totais) {
            if (!c.total) {
                // Only the column at x = 0 can carry the label, so a totalled first column leaves
                // it out.
                if (!rotulado && !rotuloTotal.isEmpty() && x == 0)
                    Texto(*banda, QRectF(0.5, 0.5, c.largura, l.alturaLinha), rotuloTotal, l.fonte, true);
                continue;
            }
            rep::Total &t = banda->addTotal(QRectF(x + 0.5, 0.5, c.largura - 1, l.alturaLinha), c.campo, c.formato, grupo);
            t.font.pointSize = l.fonte;
            t.font.bold = true;
            t.alignment = Qt::AlignRight | Qt::AlignVCenter;
        }
        x += c.largura;
    }
    for (const auto &[banda, grupo] : totais) {
        (void)grupo;
        // By now x is the width of the whole table, so the rule spans every column.
        banda->addLine(QRectF(0, 0, x, 0.3));
        if (banda->height < l.alturaLinha + 1)
            banda->height = l.alturaLinha + 1;
    }
    if (l.cabecalho && l.cabecalho->height < l.topoCabecalho + l.alturaCabecalho)
        l.cabecalho->height = l.topoCabecalho + l.alturaCabecalho;
    if (l.detalhe->height < l.alturaLinha)
        l.detalhe->height = l.alturaLinha;
    return campos;
}
