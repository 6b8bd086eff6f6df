/*
 * Checks a widget style at three levels: the colour table and its blend arithmetic, the pixels an
 * edit paints, and the size of a menu item. The table is reached through static calls and shared
 * between tests, so a test that changes an entry writes the old colour back before it ends. The
 * widget tests set up the style object before their forms, because its state when a form is shown
 * affects how that form is treated.
 */
#include "components/TEvXPStyle.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace orb;

namespace {

TEST(XPStyle, PaletteBlendAndChangeColor)
{
    struct Entry {
        const char *id;
        QColor rgb;
    };
    for (const Entry &e : {Entry{"clEditBorder", QColor(117, 157, 195)}, Entry{"clBtnBorder", QColor(0, 60, 116)},
                           Entry{"clCheckMark", QColor(33, 161, 33)}, Entry{"clGridHeaderSelected", QColor(229, 151, 0)}})
        EXPECT_EQ(TEvXPStyle::PaletteColor(QString::fromLatin1(e.id)), e.rgb) << e.id;
    EXPECT_EQ(TEvXPStyle::PaletteIds().size(), 30);
    EXPECT_EQ(TEvXPStyle::Bevel(QStringLiteral("HotBevel")).value(2), QColor(229, 151, 0));

    // Truncated toward zero, channel by channel.
    EXPECT_EQ(Blend(QColor(0, 0, 0), QColor(255, 255, 255), 50), QColor(127, 127, 127));
    // The third argument is the percentage of the second colour: red is 200 - 33 = 167, green is
    // 100 + 33 = 133, and blue, 16.5, becomes 16.
    EXPECT_EQ(Blend(QColor(200, 100, 0), QColor(100, 200, 50), 33), QColor(167, 133, 16));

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
    const QImage img = form.grab().toImage();
    // Column 0 at half height lies on the left border, clear of the corners; mapTo gives form
    // coordinates even when the edit sits inside a panel.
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
    // The tag goes on the container, not on the edit inside it, so the skip has to reach child
    // widgets.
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

    TEvXPStyle::ChangeColor(QStringLiteral("clEditBorder"), QColor(200, 0, 0));
    // Border grabs the form anew, so the changed entry must show without a new style object.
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
    auto *style = qobject_cast<QProxyStyle *>(QApplication::style());
    ASSERT_NE(style, nullptr);
    // The same 60x16 contents go to the wrapped style and to the application style, so the
    // difference is what the wrapper adds: 74 pixels in width and 5 in height.
    const QSize base = style->baseStyle()->sizeFromContents(QStyle::CT_MenuItem, &opt, QSize(60, 16), &menu);
    const QSize ours = QApplication::style()->sizeFromContents(QStyle::CT_MenuItem, &opt, QSize(60, 16), &menu);
    EXPECT_EQ(ours, base + QSize(74, 5));
}

} // namespace
