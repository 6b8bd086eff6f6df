// The layout's measure of texts agrees with Qt's own shaped measure, in
// every box width: a text that fits keeps its font, one that does not prints
// smaller, and a stretching text grows to the height of its wrapped lines.

#include "platform/report/Report.h"
#include "platform/report/ReportEngine.h"

#include <QFontMetricsF>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace orb;
using namespace orb::report;

namespace {

const QStringList &textos()
{
    // Kerned pairs such as AV and Ty, doubled and edge spaces, a long run with no space, and line
    // breaks at the start, middle and end are the places where a measure made of single glyph
    // widths could part from the shaped one.
    static const QStringList t = {
        QStringLiteral("PAGTO EMP 26 - LIMA ENGENHARIA LTDA"),
        QStringLiteral("PAGTO EMP 2589 - SILVA SERVICOS DE LIMPEZA ME"),
        QStringLiteral("AVATAR TYPO LTDA - ATLAS VIAGENS, AV. TAVARES"),
        QStringLiteral("Lt. Yvonne Tavares; Wave AV. 7, Ty Pay, Fjord"),
        QStringLiteral("AQUISIÇÃO DE MATERIAL DE CONSTRUÇÃO PARA A SECRETARIA DE OBRAS"),
        QStringLiteral("aquisição de gêneros alimentícios para a merenda escolar fff"),
        QStringLiteral("  DOIS  ESPAÇOS   ENTRE AS PALAVRAS  "),
        QStringLiteral("PRÉ-ESCOLA MUNICIPAL NF 123/2025 (PARCELA 1/3)"),
        QStringLiteral("RECEITA COTA-PARTE DO FUNDO DE PARTICIPAÇÃO DOS MUNICÍPIOS - FPM"),
        QStringLiteral("AUXÍLIO-ALIMENTAÇÃO SÓCIO-ECONÔMICO A-1 LTDA-ME"),
        QStringLiteral("TRANSFERÊNCIACONSTITUCIONALSEMESPAÇOSNENHUM"),
        QStringLiteral("1.234.567,89"),
        QStringLiteral("003577"),
        QStringLiteral("CONVÊNIO Nº 12/2025 – SAÚDE"),
        QStringLiteral("Doc. de\nSustentação"),
        QStringLiteral("LINHA FINAL\n"),
        QStringLiteral("\nDEPOIS DE UMA LINHA VAZIA\n\nE OUTRA"),
    };
    return t;
}

struct Fonte {
    double pontos;
    bool negrito, italico;
};

class MedidaTextos : public testing::TestWithParam<Fonte> {};

TEST_P(MedidaTextos, EveryWidthAgreesWithTheShapedMeasure)
{
    const Fonte f = GetParam();
    int crescidos = 0, reduzidos = 0;
    for (double largura = 12; largura <= 75; largura += 0.37) {
        MemoryPipeline rows({"T"});
        for (const QString &t : textos())
            rows.addRow({Value(t)});
        Report report;
        report.pipeline = &rows;
        report.detail.height = 4;
        for (const bool quebra : {false, true}) {
            // The same column T is laid out twice per row: at 0 mm on one line, and at 100 mm
            // wrapped and stretching. The widest box is 75 mm, so the two never overlap and an
            // item's left edge tells which field it came from.
            FieldText &c = report.detail.addField({quebra ? 100.0 : 0.0, 0, largura, 4}, "T");
            c.font.pointSize = f.pontos;
            c.font.bold = f.negrito;
            c.font.italic = f.italico;
            c.wordWrap = c.stretch = quebra;
        }
        const Document doc = layoutReport(report);
        int vistos = 0;
        for (const Page &page : doc.pages) {
            for (const DrawItem &item : page.items) {
                if (item.kind != DrawItem::Kind::Text || !textos().contains(item.text))
                    continue;
                ++vistos;
                const double w = largura * kUnitsPerMm;
                const QFont &impressa = doc.fonts.at(std::size_t(item.font));
                QFont desenhada = impressa;
                // The printed font with only its size put back to the designed one, so that
                // comparing pixel sizes later shows whether the layout shrank the text.
                desenhada.setPixelSize(qRound(f.pontos * kUnitsPerPoint));
                const QFontMetricsF fm(desenhada);
                // Taken from the printed item, not from the field: a one-line field can come out
                // wrapped, and that case is told apart by its column.
                const bool quebra = item.flags & Qt::TextWordWrap;
                const bool projetadoQuebrado = item.rect.left() > 60 * kUnitsPerMm; // the right-hand column
                SCOPED_TRACE(QStringLiteral("%1 em %2 mm%3")
                                 .arg(item.text)
                                 .arg(largura)
                                 .arg(quebra ? ", quebrado" : "")
                                 .toStdString());
                if (quebra && !projetadoQuebrado) {
                    // Too small below the floor: wrapped at the floor in a
                    // taller row, every line inside it.
                    const QRectF b = QFontMetricsF(impressa).boundingRect(QRectF(0, 0, w, 1e9), item.flags, item.text);
                    QFont piso = impressa;
                    // The floor is 6 points, or the designed size if that is smaller; for the 7
                    // and 9 point fonts used here it is 6.
                    piso.setPixelSize(qRound(std::min(6.0, f.pontos) * kUnitsPerPoint));
                    bool palavraLarga = false; // a word wider than the box at the floor prints smaller
                    for (const QString &p :
                         item.text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
                        palavraLarga = palavraLarga || QFontMetricsF(piso).horizontalAdvance(p) > w + 0.5;
                    if (!palavraLarga) {
                        EXPECT_GE(impressa.pixelSize(), piso.pixelSize());
                    }
                    EXPECT_LE(b.width(), w + 0.5);
                    EXPECT_LE(b.height(), item.rect.height() + 0.5);
                    reduzidos += 1;
                    continue;
                }
                // The advance below measures the text as a single line, so it says nothing about
                // one that holds line breaks.
                if (!quebra && item.text.contains(u'\n'))
                    continue;
                if (!quebra) {
                    const double avanco = fm.horizontalAdvance(item.text);
                    const bool cabe = avanco <= w + 0.5;
                    // Scales the size by the ratio of box to text: a 7 point text five times as
                    // wide as its box would need 7 / 5 = 1.4 points, below 1.5, and is left out.
                    if (!cabe && f.pontos * w / avanco < 1.5)
                        continue; // no font small enough

                    // Checks both directions at once: a text that fits must keep its size, and one
                    // that does not must change it.
                    EXPECT_EQ(impressa.pixelSize() == desenhada.pixelSize(), cabe);
                    reduzidos += !cabe;
                    continue;
                }
                // The height of 1e9 leaves the box open downwards, so the result is the natural
                // height of the wrapped lines.
                const QRectF b = fm.boundingRect(QRectF(0, 0, w, 1e9), item.flags, item.text);
                if (b.width() > w + 0.5) { // a word wider than the box: smaller, then grown
                    EXPECT_LT(impressa.pixelSize(), desenhada.pixelSize());
                    continue;
                }
                EXPECT_EQ(impressa.pixelSize(), desenhada.pixelSize());
                // A row never gets lower than its designed 4 mm; beyond that it is as high as the
                // wrapped text.
                EXPECT_NEAR(item.rect.height(), std::max(4 * kUnitsPerMm, b.height()), 0.01);
                crescidos += b.height() > 4 * kUnitsPerMm;
            }
        }
        // Each of the 17 texts must be seen once per column, 34 in all. Without this count, items
        // that the text filter skips would let the checks above pass unrun.
        ASSERT_EQ(vistos, 2 * int(textos().size()));
    }
    // The table does reach both sides of every edge.
    EXPECT_GT(crescidos, 100);
    // Both tallies start from zero for each font, so every font has to meet more than 100 cases of
    // each kind. This one adds up one-line texts printed smaller and those wrapped at the floor.
    EXPECT_GT(reduzidos, 100);
}

INSTANTIATE_TEST_SUITE_P(Fontes, MedidaTextos,
                         testing::Values(Fonte{7, false, false}, Fonte{7, true, false}, Fonte{9, false, true}));

} // namespace
