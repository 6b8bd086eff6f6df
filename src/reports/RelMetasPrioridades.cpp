/*
 * Lays out a report of goals grouped by EMPRESA and, inside it, by PROGRAMA, with one line for
 * each goal. PreparaDados runs the query first, then builds the page header, the column headings,
 * the two group headers and the detail line. One column list gives the widths to both the headings
 * and the detail fields, so the two stay aligned. The position returned by MontaCabecalho is where
 * the headings start.
 */
#include "reports/AnexosListas.h"
#include "reports/RelAnexosExecucao.h"

namespace orb::anexos {

using namespace orb::report;

// Neither month nor entity: the goals are the plan's, whatever the selection.
TAnexoXVI::TAnexoXVI() : TModuloAnexo(QStringLiteral("TAnexoXVI")) { MostraReferencia = MostraEntidade = false; }

bool TAnexoXVI::PreparaDados()
{
    Report &r = relatorio;
    TituloLinha[0] = TituloMetas(Exercicio());
    // The result is kept in the member because the report holds only a pointer to it and reads it
    // after this method has returned.
    cdsMetas = MetasPrioridades(Conexao());
    r.pipeline = &cdsMetas;
    const double w = LarguraUtil();
    const double y = MontaCabecalho(r.pageHeader);
    // The caption is longer than an annex number: it takes room from the
    // client's name.
    const double legenda = 70;
    // Moving the left edge to w - 70 with a width of 70 keeps the right edge at w. A header
    // without this label is left as it is.
    if (auto *l = r.find<Label>(QStringLiteral("ppAnexo")))
        l->rect = {w - legenda, l->rect.y(), legenda, l->rect.height()};
    if (auto *l = r.find<Label>(QStringLiteral("ppCLNT1")))
        l->rect.setWidth(w - legenda);
    // The fixed widths 20 + 20 + 25 + 30 make 95, and the description takes the remaining w - 95,
    // so the columns fill the line exactly. A change to one width must be made up in that 95.
    const std::vector<Coluna> colunas = {
        {QStringLiteral("CLASSE"), QStringLiteral("CLASSE"), 20, {}},
        {QStringLiteral("CÓDIGO"), QStringLiteral("CODIGOMETA"), 20, {}},
        {QStringLiteral("DENOMINAÇÃO"), QStringLiteral("DESCRICAO_CODIGOMETA"), w - 95, {}},
        {QStringLiteral("META"), QStringLiteral("META"), 25, QStringLiteral("#,0.##"), false, Qt::AlignRight},
        {QStringLiteral("UNIDADE"), QStringLiteral("UNIDADE"), 30, {}}};
    // Headings only: the class column holds the word "Ação" on every line.
    double x = 0;
    for (const Coluna &c : colunas) {
        Label &t = r.pageHeader.addLabel({x, y, c.largura, 5}, c.titulo);
        t.font.bold = true;
        t.font.pointSize = 8;
        t.alignment = Qt::AlignCenter;
        r.pageHeader.addBox({x, y, c.largura, 5}).weight = 0.5;
        x += c.largura;
    }
    r.pageHeader.height = y + 6;
    Group &orgao = r.addGroup(QStringLiteral("EMPRESA"));
    orgao.header.addLabel({0, 1, 20, 4.5}, QStringLiteral("ORGÃO")).font.bold = true;
    orgao.header.addField({20, 1, 15, 4.5}, QStringLiteral("EMPRESA"));
    FieldText &nome = orgao.header.addField({35, 1, w - 35, 4.5}, QStringLiteral("NOME"));
    nome.wordWrap = nome.stretch = true;
    orgao.header.height = 6;
    // The key joins both codes, so programme 5 of entity 1 ("1/5") and programme 5 of entity 2
    // ("2/5") are different groups. The slash keeps "1" with "12" apart from "11" with "2".
    Group &programa = r.addGroup([](const ReportContext &c) {
        return Value(c.value(QStringLiteral("EMPRESA")).toString() + u'/'
                     + c.value(QStringLiteral("PROGRAMA")).toString());
    });
    programa.header.addLabel({0, 0.5, 20, 4.5}, QStringLiteral("Programa")).font.bold = true;
    programa.header.addField({20, 0.5, 15, 4.5}, QStringLiteral("PROGRAMA"));
    FieldText &nomePrograma = programa.header.addField({35, 0.5, w - 35, 4.5}, QStringLiteral("NOMEPROGRAMA"));
    nomePrograma.wordWrap = nomePrograma.stretch = true;
    programa.header.addLabel({0, 5, 20, 4.5}, QStringLiteral("Objetivo")).font.bold = true;
    FieldText &obj = programa.header.addField({20, 5, w - 20, 4.5}, QStringLiteral("OBJETIVO"));
    obj.wordWrap = obj.stretch = true;
    programa.header.height = 10;
    r.detail.addLabel({0, 0.5, 20, 4}, QStringLiteral("Ação")).font.pointSize = 8;
    x = 20;
    // Starts at 1, with x already at 20, because the fixed label above takes the place of the
    // first column.
    for (std::size_t i = 1; i < colunas.size(); ++i) {
        FieldText &f =
            r.detail.addField({x + 0.5, 0.5, colunas[i].largura - 1, 4}, colunas[i].campo, colunas[i].formato);
        f.font.pointSize = 8;
        f.alignment = colunas[i].alinhamento;
        // Only the description may wrap and grow; the other fields stay on one line.
        f.wordWrap = f.stretch = colunas[i].campo == QLatin1String("DESCRICAO_CODIGOMETA");
        x += colunas[i].largura;
    }
    r.detail.height = 5;
    return true;
}

} // namespace orb::anexos
