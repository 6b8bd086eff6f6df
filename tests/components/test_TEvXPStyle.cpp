/*
 * Checks the XP look by reading pixels back: widgets are shown and grabbed into images, or a style
 * element is drawn straight into an image, and the colours found are compared with the palette,
 * with Blend and with the gradient that Faixa computes on its own. The tests that paint create a
 * TEvXPStyle before their widgets, so it is there when they are shown and outlives them. Palette
 * colours are reached through static calls and shared by the whole process, so a test that changes
 * one must put it back before it ends. Sizes are in image pixels, which match widget coordinates
 * at a device pixel ratio of 1.
 */
#include "components/widgets/TEvXPStyle.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetTableModel.h"

using namespace orb;

namespace {

TEST(XPStyle, PaletteBlendAndChangeColor)
{
    struct Entry {
        const char *id;
        QColor rgb;
    };
    for (const Entry &e :
         {Entry{"clEditBorder", QColor(117, 157, 195)}, Entry{"clBtnBorder", QColor(0, 60, 116)},
          Entry{"clCheckMark", QColor(33, 161, 33)}, Entry{"clGridHeaderSelected", QColor(229, 151, 0)}})
        EXPECT_EQ(TEvXPStyle::PaletteColor(QString::fromLatin1(e.id)), e.rgb) << e.id;
    EXPECT_EQ(TEvXPStyle::PaletteIds().size(), 30);
    EXPECT_EQ(TEvXPStyle::Bevel(QStringLiteral("HotBevel")).value(2), QColor(229, 151, 0));

    // Truncated toward zero, channel by channel.
    EXPECT_EQ(Blend(QColor(0, 0, 0), QColor(255, 255, 255), 50), QColor(127, 127, 127));
    // 33 is the percentage taken of the second colour: 200 - 33 = 167, 100 + 33 = 133, and 50 * 33
    // / 100 = 16.5, which becomes 16.
    EXPECT_EQ(Blend(QColor(200, 100, 0), QColor(100, 200, 50), 33), QColor(167, 133, 16));

    // Kept for the restore at the end. The checks between are EXPECT, not ASSERT, so a failure
    // among them still reaches that restore.
    const QColor before = TEvXPStyle::PaletteColor(QStringLiteral("clEditBorder"));
    TEvXPStyle::ChangeColor(QStringLiteral("cleditborder"), Qt::red); // other letter case: ignored
    TEvXPStyle::ChangeColor(QStringLiteral("clNoSuchColour"), Qt::red);
    EXPECT_EQ(TEvXPStyle::PaletteColor(QStringLiteral("clEditBorder")), before);
    EXPECT_FALSE(TEvXPStyle::PaletteColor(QStringLiteral("clNoSuchColour")).isValid());
    TEvXPStyle::ChangeColor(QStringLiteral("clEditBorder"), Qt::red);
    EXPECT_EQ(TEvXPStyle::PaletteColor(QStringLiteral("clEditBorder")), QColor(Qt::red));
    TEvXPStyle::ChangeColor(QStringLiteral("clEditBorder"), before);
}

// The border pixel of an edit as the form paints it.
QColor Border(QWidget &form, QLineEdit *edit)
{
    // The left edge at half the edit's height: mapTo gives its place in the form's image, and the
    // middle row stays clear of the corners.
    const QImage img = form.grab().toImage();
    return img.pixelColor(edit->mapTo(&form, QPoint(0, edit->height() / 2)));
}

TEST(XPStyle, SkipTagKeepsTheNativeLookAndNewColoursPaint)
{
    TEvXPStyle xp;
    xp.setSkipTag(99);
    QWidget form;
    auto *l = new QVBoxLayout(&form);
    auto *styled = new QLineEdit;
    auto *panel = new QWidget;
    // The tag sits on the panel, not on the edit inside it, so this also checks that a tagged
    // parent keeps its children native.
    panel->setProperty("Tag", 99);
    auto *native = new QLineEdit(panel);
    new QVBoxLayout(panel);
    panel->layout()->addWidget(native);
    l->addWidget(styled);
    l->addWidget(panel);
    form.resize(200, 100);
    form.show();
    QApplication::processEvents();

    EXPECT_TRUE(xp.Styled(styled));
    EXPECT_FALSE(xp.Styled(native));
    const QColor edge = TEvXPStyle::PaletteColor(QStringLiteral("clEditBorder"));
    EXPECT_EQ(Border(form, styled), edge);
    EXPECT_NE(Border(form, native), edge);

    // The same edit is grabbed again without being rebuilt, so the colour has to be looked up at
    // each paint rather than kept from the first one.
    TEvXPStyle::ChangeColor(QStringLiteral("clEditBorder"), QColor(200, 0, 0));
    EXPECT_EQ(Border(form, styled), QColor(200, 0, 0));
    TEvXPStyle::ChangeColor(QStringLiteral("clEditBorder"), edge);
}

TEST(XPStyle, FormsSeenWhileOffStayNativeAndMenusGrow)
{
    TEvXPStyle xp;
    xp.setActive(false);
    QWidget later;
    auto *edit = new QLineEdit(&later);
    later.show();
    QApplication::processEvents();
    EXPECT_FALSE(xp.Styled(edit));
    xp.setActive(true); // switching on takes every form on the screen
    EXPECT_TRUE(xp.Styled(edit));

    QMenu menu(&later);
    QAction *act = menu.addAction(QStringLiteral("Exportar"));
    QStyleOptionMenuItem opt;
    opt.initFrom(&menu);
    opt.text = act->text();
    opt.menuItemType = QStyleOptionMenuItem::Normal;
    // With the style active the application's style must be a proxy; the pointer is used on the
    // next line, hence the ASSERT.
    auto *style = qobject_cast<QProxyStyle *>(QApplication::style());
    ASSERT_NE(style, nullptr);
    // The base style's own answer is the reference, so the test does not depend on the font or
    // platform: only the 74 pixels of width and 5 of height added to it are fixed.
    const QSize base = style->baseStyle()->sizeFromContents(QStyle::CT_MenuItem, &opt, QSize(60, 16), &menu);
    const QSize ours = QApplication::style()->sizeFromContents(QStyle::CT_MenuItem, &opt, QSize(60, 16), &menu);
    EXPECT_EQ(ours, base + QSize(74, 5));
}

QColor Cor(const char *id) { return TEvXPStyle::PaletteColor(QString::fromLatin1(id)); }
QColor Base() { return QApplication::palette().color(QPalette::Base); }

// Row y of a gradient of that size: 256 bands, band i from + i * (to - from)
// / 255 per channel over [size * i / 255, size * (i + 1) / 255).
QColor Faixa(const QColor &de, const QColor &ate, int size, int y)
{
    // For sizes below 256 many bands are empty and get skipped, so the end rows are not quite the
    // end colours. With size 20, row 0 falls in band 12 (20 * 12 / 255 = 0, 20 * 13 / 255 = 1) and
    // row 19 in band 254.
    for (int i = 0; i < 256; ++i)
        if (size * i / 255 <= y && y < size * (i + 1) / 255)
            return QColor(de.red() + i * (ate.red() - de.red()) / 255,
                          de.green() + i * (ate.green() - de.green()) / 255,
                          de.blue() + i * (ate.blue() - de.blue()) / 255);
    // A row outside the gradient gives an invalid colour, which equals no painted pixel, so a
    // wrong row fails the comparison.
    return {};
}

// The widths of the rows of pixels in that colour inside a rectangle, top to bottom.
std::vector<int> Linhas(const QImage &img, const QRect &r, const QColor &cor)
{
    std::vector<int> out;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        int n = 0;
        for (int x = r.left(); x <= r.right(); ++x)
            n += img.pixelColor(x, y) == cor;
        // Rows without the colour are left out, so the result tells the mark's shape but not its
        // height in the rectangle: a triangle pointing down gives 7, 5, 3, 1 wherever it stands.
        if (n > 0)
            out.push_back(n);
    }
    return out;
}

TEST(XPStyle, GridTitlesShowTheSortMarkAndTheIndicatorMarksTheCurrentRow)
{
    TEvXPStyle xp;
    orb::ds::ClientDataSet cds;
    cds.fieldDefs().add(QStringLiteral("CODIGO"), orb::ds::FieldType::Integer);
    cds.fieldDefs().add(QStringLiteral("NOME"), orb::ds::FieldType::String, 20);
    cds.createDataSet();
    for (int i = 1; i <= 3; ++i)
        cds.appendRecord({orb::Value(i), orb::Value(QStringLiteral("LINHA %1").arg(i))});
    orb::ds::DataSetTableModel modelo(&cds);
    QWidget form;
    auto *l = new QVBoxLayout(&form);
    auto *grade = new QTableView;
    l->addWidget(grade);
    grade->setModel(&modelo);
    form.resize(400, 200);
    form.show();
    QApplication::processEvents();

    QHeaderView *titulos = grade->horizontalHeader();
    const auto secao = [&](int i) {
        return QRect(titulos->sectionViewportPosition(i), 0, titulos->sectionSize(i), titulos->height());
    };
    const QColor marca(100, 161, 201);
    struct Caso {
        const char *indice;
        bool decrescente;
        std::vector<int> codigo, nome; // rows of the mark on each title
    } const casos[] = {
        {"", false, {}, {}},
        {"CODIGO", false, {7, 5, 3, 1}, {}}, // down: sorted by that column
        {"CODIGO", true, {1, 3, 5, 7}, {}},  // up: descending
        {"NOME", false, {}, {7, 5, 3, 1}},
    };
    // The cases share one dataset and run in order, each replacing the sort left by the one
    // before.
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.indice) + (c.decrescente ? " desc" : ""));
        if (c.decrescente) {
            // The direction is given by a named index, which must be defined before it is
            // selected. The name is fixed, so a second descending case would need another one.
            cds.addIndex(QStringLiteral("idxDec"), QString::fromLatin1(c.indice), orb::ds::ixDescending);
            cds.setIndexName(QStringLiteral("idxDec"));
        } else {
            // After the descending case this must also displace the index chosen by name: the NOME
            // case expects no mark left on CODIGO.
            cds.setIndexFieldNames(QString::fromLatin1(c.indice));
        }
        const QImage img = titulos->grab().toImage();
        EXPECT_EQ(Linhas(img, secao(0), marca), c.codigo);
        EXPECT_EQ(Linhas(img, secao(1), marca), c.nome);
    }

    // The indicator column: the arrow only on the current row.
    grade->setCurrentIndex(modelo.index(1, 1));
    QApplication::processEvents();
    QHeaderView *indicador = grade->verticalHeader();
    const QImage img = indicador->grab().toImage();
    const auto linha = [&](int i) {
        return QRect(0, indicador->sectionViewportPosition(i), indicador->width(), indicador->sectionSize(i));
    };
    EXPECT_FALSE(Linhas(img, linha(1), Cor("clArrow")).empty());
    EXPECT_TRUE(Linhas(img, linha(0), Cor("clArrow")).empty());
    EXPECT_TRUE(Linhas(img, linha(2), Cor("clArrow")).empty());
    // Framed: grid-header face above, border colour below.
    EXPECT_EQ(img.pixelColor(3, linha(0).top()), Cor("clGridHeaderFace"));
    EXPECT_EQ(img.pixelColor(3, linha(0).bottom()), Cor("clGridHeaderBorder"));
}

TEST(XPStyle, ListViewHeaderCellsHaveTheirFaceLinesAndSeparators)
{
    TEvXPStyle xp;
    QWidget form;
    auto *l = new QVBoxLayout(&form);
    auto *lista = new QTreeWidget;
    lista->setHeaderLabels({QStringLiteral("Nome do Elemento"), QStringLiteral("Registros")});
    // With 150 pixels the column sampled below, 140, stays inside the first cell and clear of its
    // right line at 149.
    lista->header()->resizeSection(0, 150);
    l->addWidget(lista);
    form.resize(400, 200);
    form.show();
    QApplication::processEvents();

    QHeaderView *h = lista->header();
    const QImage img = h->grab().toImage();
    const QColor face = Cor("clGridHeaderFace"), borda = Cor("clGridHeaderBorder");
    const int altura = h->height();
    const int x = 140; // inside the first cell, right of its text
    // The face: light at the top, the face colour at the bottom.
    const int faixa = altura + 1 - 3;
    // The gradient is altura - 2 rows high, but its last row is covered by the first bottom line.
    // For a height of 20 it spans rows 0 to 17, and row 16 is the last one still showing it.
    for (int y : {0, altura / 2, altura - 4})
        EXPECT_EQ(img.pixelColor(x, y), Faixa(Blend(face, Base(), 40), face, faixa, y)) << y;
    // The three bottom rows darken in steps of 33, 66 and 99 percent towards the border colour, so
    // even the last is not exactly that colour.
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(img.pixelColor(x, altura - 4 + i), Blend(face, borda, 33 * i)) << i;
    const int segunda = h->sectionViewportPosition(1);
    EXPECT_EQ(img.pixelColor(segunda - 1, altura / 2), borda);                // the first cell's right line
    EXPECT_EQ(img.pixelColor(segunda, altura / 2), Blend(borda, Base(), 90)); // the second cell's left line
    EXPECT_NE(img.pixelColor(0, altura / 2), Blend(borda, Base(), 90));       // none before the first
}

TEST(XPStyle, MenuBarItemsAndTheRestOfTheBar)
{
    TEvXPStyle xp;
    QMainWindow janela;
    janela.menuBar()->addMenu(QStringLiteral("Arquivo"));
    janela.menuBar()->addMenu(QStringLiteral("Ajuda"));
    janela.resize(500, 200);
    janela.show();
    QApplication::processEvents();
    QMenuBar *barra = janela.menuBar();
    const QImage img = barra->grab().toImage();
    // Near the right end, well past the two short items, where only the bar's own background is
    // painted.
    EXPECT_EQ(img.pixelColor(barra->width() - 3, barra->height() / 2), QColor(Qt::white));

    struct Caso {
        QStyle::State estado;
        QColor fundo; // the gradient's last colour
    } const casos[] = {{QStyle::State_Selected, QColor(255, 212, 151)},
                       {QStyle::State_Selected | QStyle::State_Sunken, QColor(135, 173, 228)},
                       {QStyle::State_None, Base()}};
    for (const Caso &c : casos) {
        QStyleOptionMenuItem opt;
        opt.initFrom(barra);
        opt.rect = QRect(0, 0, 80, 22);
        opt.text = QStringLiteral("Arquivo");
        opt.menuItemType = QStyleOptionMenuItem::Normal;
        // Replaces the state initFrom took from the bar, so that each case draws exactly its own
        // state without needing a mouse.
        opt.state = QStyle::State_Enabled | c.estado;
        QImage item(80, 22, QImage::Format_RGB32);
        // Black shows up anything left unpainted: an item in the plain state must still fill
        // itself with the base colour.
        item.fill(Qt::black);
        QPainter p(&item);
        QApplication::style()->drawControl(QStyle::CE_MenuBarItem, &opt, &p, barra);
        p.end();
        const QColor topo = c.estado == QStyle::State_None ? Base() : Blend(Base(), c.fundo, 25);
        // A one-pixel frame surrounds the gradient, leaving 20 of the 22 rows: image row 20 is
        // gradient row 19, and image row 1 is gradient row 0. Column 2 is inside the frame, while
        // pixel (0, 0) checked below is on it.
        EXPECT_EQ(item.pixelColor(2, 20), c.estado == QStyle::State_None ? Base() : Faixa(topo, c.fundo, 20, 19));
        EXPECT_EQ(item.pixelColor(2, 1), c.estado == QStyle::State_None ? Base() : Faixa(topo, c.fundo, 20, 0));
        EXPECT_EQ(item.pixelColor(0, 0), c.estado == QStyle::State_None ? Base() : QColor(0, 0, 128));
    }
}

} // namespace
