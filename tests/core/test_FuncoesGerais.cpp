/*
 * Compares the text, date, filter, rounding and message helpers with exact expected results,
 * mostly through small tables of inputs. The filter tests fix the SQL text down to its spaces, so
 * a change of layout there fails them as a change of logic would. Two tests touch state outside
 * themselves: TituloComVersao changes the application version and puts it back, and the message
 * test directs dialogs to a scripted object while its scope lasts.
 */
#include "ImprimeQt.h"
#include "core/FuncoesGerais.h"
#include "core/ScriptedDialogs.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

TEST(FuncoesGerais, DataVazia)
{
    // A date is empty when only spaces and separators are left, when all its digits are zeros in
    // the full eight-digit form, or when it is 30 December 1899, day or month first, with or
    // without separators. That day is what a VCL TDateTime of 0 stands for.
    for (const char *vazia : {"", "   ", "/  /", "  /  /  ", "30.12.1899", "12.30.1899", "30/12/1899", "12/30/1899",
                              "30121899", "12301899", "00/00/0000", "00.00.0000", "00000000", "//"})
        EXPECT_TRUE(DataVazia(QString::fromLatin1(vazia))) << vazia;
    // Near misses: the day after that date, a lone digit between separators, and a single 0, which
    // is not taken for eight zeros.
    for (const char *data : {"31/12/1899", "01/02/2025", "/ 1 /", "0"})
        EXPECT_FALSE(DataVazia(QString::fromLatin1(data))) << data;
}

TEST(FuncoesGerais, DigitsAndPadding)
{
    struct Caso {
        const char *texto;
        int largura;
        const char *esperado;
    };
    // Digits are kept first, then the width is applied from the right: "12.345-6" gives 123456,
    // which becomes 00123456 at width 8 and 3456 at width 4, losing the leading digits. Width 0
    // gives an empty string.
    for (const Caso &c : {Caso{"12.345-6", 8, "00123456"}, Caso{"12.345-6", 4, "3456"}, Caso{"", 3, "000"},
                          Caso{"abc", 0, ""}, Caso{"7", 1, "7"}})
        EXPECT_EQ(NumeroComZeros(QString::fromLatin1(c.texto), c.largura), QLatin1String(c.esperado)) << c.texto;
    EXPECT_EQ(ApenasDigitos(QStringLiteral("12.345-6/x9")), QStringLiteral("1234569"));
    // Asking for more characters than there are returns the whole text, without padding.
    EXPECT_EQ(UltimosCaracteres(QStringLiteral("abc"), 5), QStringLiteral("abc"));
    EXPECT_EQ(UltimosCaracteres(QStringLiteral("abcdef"), 2), QStringLiteral("ef"));
    EXPECT_EQ(UltimosCaracteres(QStringLiteral("abc"), 0), QString());
    EXPECT_EQ(RepeteCaractere(3, u'x'), QStringLiteral("xxx"));
    EXPECT_EQ(RepeteCaractere(0, u'x'), QString());
    EXPECT_EQ(RepeteCaractere(-2, u'x'), QString());
    // Each space gets its own underscore; a run of spaces is not merged.
    EXPECT_EQ(TrocaEspacos(QStringLiteral("a b  c")), QStringLiteral("a_b__c"));
    EXPECT_EQ(QuebraLinha(), QStringLiteral("\r"));
}

TEST(FuncoesGerais, CharacterTests)
{
    EXPECT_TRUE(EhDigito(QStringLiteral("5")));
    EXPECT_FALSE(EhDigito(QStringLiteral("a")));
    // An empty string occurs in every string, so a plain substring search would give true here; it
    // needs its own answer.
    EXPECT_FALSE(EhDigito(QString()));
    EXPECT_TRUE(EhDigito(QStringLiteral("12"))); // occurs in the digit string
    // 1 and 3 are not neighbours in 0123456789, so the argument is searched for as a whole and not
    // digit by digit.
    EXPECT_FALSE(EhDigito(QStringLiteral("13")));
    EXPECT_TRUE(SoEspacos(QString(300, u' ')));
    // The letter is character 301, so the whole text has to be looked at, however long.
    EXPECT_FALSE(SoEspacos(QString(300, u' ') + u'a'));
    EXPECT_TRUE(SoEspacos(QString()));
    EXPECT_EQ(IIfVar(true, 1, QStringLiteral("b")), orb::Value(1));
    EXPECT_EQ(IIfVar(false, 1, QStringLiteral("b")), orb::Value(QStringLiteral("b")));
}

TEST(FuncoesGerais, FiltroLike)
{
    // The semicolon separates search terms. The first must start the field (JO%), later ones may
    // stand anywhere in it (%SI%), and all must match. The terms are upper-cased because the field
    // is.
    EXPECT_EQ(FiltroLike(QStringLiteral("NOME"), QStringLiteral("jo;si")),
              QStringLiteral(" (Upper(NOME) like 'JO%') AND  (Upper(NOME) like '%SI%')"));
    // An empty first term still gives a condition; like '%' accepts any text but not NULL, so rows
    // without a name drop out.
    EXPECT_EQ(FiltroLike(QStringLiteral("NOME"), QStringLiteral(";si")),
              QStringLiteral(" (Upper(NOME) like '%') AND  (Upper(NOME) like '%SI%')"));
    // Outer spaces are trimmed, the quote is doubled inside the SQL literal, and upper-casing
    // covers accented letters.
    EXPECT_EQ(FiltroLike(QStringLiteral("A.NOME"), QStringLiteral(" d'ávila ")),
              QStringLiteral(" (Upper(A.NOME) like 'D''ÁVILA%')"));
    // The quote stays inside its literal by being doubled, and what follows the semicolon is just
    // a second term to search for.
    EXPECT_EQ(FiltroLike(QStringLiteral("NOME"), QStringLiteral("x';DROP")),
              QStringLiteral(" (Upper(NOME) like 'X''%') AND  (Upper(NOME) like '%DROP%')"));
}

TEST(FuncoesGerais, FiltroCheckList)
{
    // Nothing checked gives an empty string and not "()", which would not be valid SQL.
    EXPECT_EQ(FiltroCheckList({{QStringLiteral("a"), false}}, QStringLiteral("TIPO")), QString());
    EXPECT_EQ(FiltroCheckList({{QString(), true}}, QStringLiteral("TIPO")), QStringLiteral("(  TIPO IS NULL)"));
    EXPECT_EQ(
        FiltroCheckList({{QStringLiteral("a"), true}, {QStringLiteral("b"), false}, {QStringLiteral("O'Brien"), true}},
                        QStringLiteral("TIPO")),
        QStringLiteral("(  TIPO = 'a' or   TIPO = 'O''Brien')"));
    // Every checked item counts, beyond fifteen too.
    QList<ItemMarcado> itens;
    // Sixteen items need fifteen joins, and the last value must close the text, so both the count
    // and the end of the list are checked.
    for (int i = 1; i <= 16; ++i)
        itens.push_back({QString::number(i), true});
    const QString filtro = FiltroCheckList(itens, QStringLiteral("C"));
    EXPECT_EQ(filtro.count(QStringLiteral(" or ")), 15);
    EXPECT_TRUE(filtro.endsWith(QStringLiteral("C = '16')")));
}

TEST(FuncoesGerais, TituloComVersao)
{
    // The version belongs to the whole process, so it is kept here and restored at the end; tests
    // running later would otherwise see the changed one.
    const QString antes = QCoreApplication::applicationVersion();
    QCoreApplication::setApplicationVersion(QStringLiteral("1.2.3"));
    // A version of three parts is filled up to four with a zero. The title is not trimmed, so its
    // own trailing space and the separator make two.
    EXPECT_EQ(TituloComVersao(QStringLiteral("ORB-QZ ")), QStringLiteral("ORB-QZ  (1.2.3.0)"));
    // A title of blanks counts as none and gives the bare version, without parentheses.
    EXPECT_EQ(TituloComVersao(QStringLiteral("   ")), QStringLiteral("1.2.3.0"));
    QCoreApplication::setApplicationVersion(QString());
    EXPECT_EQ(TituloComVersao(QString()), QStringLiteral("0.0.0.0"));
    QCoreApplication::setApplicationVersion(antes);
}

TEST(FuncoesGerais, ArredondaDecimais)
{
    struct Caso {
        int decimais;
        double valor, esperado;
    };
    // 0.125 and 2.5 are exact in binary and round up, while 2.675 is stored as
    // 2.67499999999999982... and 1.005 as 1.00499999999999989..., so both go down.
    const Caso casos[] = {
        {2, 0.125, 0.13},                                                 // an exact half goes away from zero
        {2, -0.125, -0.13}, {0, 2.5, 3.0},           {2, 2.675, 2.67},    // stored just below the half
        {2, 1.005, 1.0},    {2, 1234.5678, 1234.57}, {4, 0.1 + 0.2, 0.3}, // 18 digits drop the binary tail
        {2, 0.001, 0.0},    {2, 1e20, 1e20},                              // no room for decimals in 18 digits
        {-1, 7.6, 8.0},                                                   // decimals below zero count as zero
    };
    // EXPECT_DOUBLE_EQ allows four units in the last place, far less than one wrong rounding step
    // in this table.
    for (const auto &c : casos)
        EXPECT_DOUBLE_EQ(ArredondaDecimais(c.decimais, c.valor), c.esperado) << c.valor;
    EXPECT_EQ(ArredondaDecimais(3, 0.0), 0.0);
}

TEST(FuncoesGerais, DiasNoMes)
{
    EXPECT_EQ(DiasNoMes(2, 2024), 29);
    EXPECT_EQ(DiasNoMes(2, 2023), 28);
    EXPECT_EQ(DiasNoMes(12, 2023), 31);
    EXPECT_EQ(DiasNoMes(4, 2025), 30);
    // The first values outside the ranges: months run from 1 to 12 and years from 1 to 9999.
    // Beyond them an error is raised instead of a day count.
    for (const auto &[mes, ano] : {std::pair{13, 2024}, std::pair{0, 2024}, std::pair{1, 0}, std::pair{1, 10000}})
        EXPECT_THROW(DiasNoMes(mes, ano), orb::ConversionError) << mes << "/" << ano;
}

TEST(FuncoesGerais, MessagesGoThroughDialogs)
{
    ScriptedDialogs d;
    // Declared after d, so it is destroyed first and never outlives the dialogs it refers to.
    ScopedDialogs escopo(d);
    MostraMensagem(QStringLiteral("Dados Salvos"), mtInformation);
    // The answer has to be queued before the question is asked.
    d.answer(mbNo);
    MostraMensagemBotoes(QStringLiteral("Excluir?"), mtConfirmation, mbYesNo);
    // ASSERT ends the test here if a message is missing; the indexing below would otherwise run
    // past the end.
    ASSERT_EQ(d.messages().size(), 2u);
    EXPECT_EQ(d.messages()[0].buttons, MsgButtons(mbOK));
    EXPECT_EQ(d.messages()[0].icon, MsgIcon::Information);
    EXPECT_EQ(d.messages()[1].buttons, mbYesNo);
}

} // namespace
