// Qt's own dialogs speak Portuguese once the program installed Qt's
// translations.

#include "core/RecursosPrograma.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTranslator>
#include <gtest/gtest.h>

namespace {

// Builds a new box on each call, so the text is looked up with the translators installed at that
// moment. The & that marks the shortcut letter is removed.
QString textoBotao(QDialogButtonBox::StandardButton b)
{
    QDialogButtonBox caixa(b);
    return caixa.button(b)->text().remove(u'&');
}

} // namespace

TEST(RecursosPrograma, StandardButtonsSpeakPortugueseWithQtsTranslations)
{
    // English first, which shows that the later change comes from the installation.
    EXPECT_EQ(textoBotao(QDialogButtonBox::Cancel), QStringLiteral("Cancel"));
    QTranslator *t = InstalaTraducoesQt(*qApp);
    ASSERT_NE(t, nullptr) << "Qt's translations are not installed";
    EXPECT_EQ(textoBotao(QDialogButtonBox::Cancel), QStringLiteral("Cancelar"));
    EXPECT_EQ(textoBotao(QDialogButtonBox::Open), QStringLiteral("Abrir"));
    EXPECT_EQ(textoBotao(QDialogButtonBox::Save), QStringLiteral("Salvar"));
    // Puts English back for the tests that run afterwards.
    QCoreApplication::removeTranslator(t);
    delete t;
}
