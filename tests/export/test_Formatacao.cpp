/*
 * Pins the exact output of the export's text, amount, rounding and date functions against literal
 * expected values. Most tests build a table of rows, each holding a result already computed and
 * the text it must equal, and pass it to a shared checker. Literals go through one UTF-8 helper,
 * so accented input and expectations are decoded alike. The tests are independent of each other
 * except for the process-wide default locale, which the amounts test changes and puts back.
 */
#include "export/Formatacao.h"

#include "platform/base/Value.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace orb::exporta;
using orb::Decimal;

namespace {

// The call under test runs while the table is being built, so an exception in one row ends the
// test before any row is compared.
struct Case {
    const char *what;
    QString got;
    QString expected;
};

// EXPECT_EQ does not stop the loop, so one run reports every failing row, named by its label. A
// null and an empty QString both become "" here, so a row expecting QString() does not tell them
// apart.
void check(std::initializer_list<Case> cases)
{
    for (const Case &c : cases)
        EXPECT_EQ(c.got.toStdString(), c.expected.toStdString()) << c.what;
}

QString s(const char *utf8) { return QString::fromUtf8(utf8); }

} // namespace

TEST(Formatacao, PaddingAndCutting)
{
    // The fixed form keeps the leading characters when it cuts: 1234567 at width 5 becomes 12345.
    // The signed form does not count the minus in the width, so -12.5 at width 6 yields seven
    // characters. In CompletaCaractere '-' fills in front and '+' at the end; another mark returns
    // the text unchanged.
    check({
        {"fixo cuts", ZerosEsquerdaFixo(s("1234567"), 5), s("12345")},
        {"fixo pads", ZerosEsquerdaFixo(s("12"), 5), s("00012")},
        {"fixo exact", ZerosEsquerdaFixo(s("12345"), 5), s("12345")},
        {"zeros never cuts", ZerosEsquerda(s("1234567"), 5), s("1234567")},
        {"zeros pads", ZerosEsquerda(s("12"), 5), s("00012")},
        {"sinal without sign", ZerosEsquerdaSinal(s("12.5"), 6), s("0012.5")},
        {"sinal keeps sign in front", ZerosEsquerdaSinal(s("-12.5"), 6), s("-0012.5")},
        {"sinal longer than width", ZerosEsquerdaSinal(s("-1234567"), 5), s("-1234567")},
        {"espacos cuts", EspacosDireita(5, s("abcdefg")), s("abcde")},
        {"espacos pads", EspacosDireita(5, s("ab")), s("ab   ")},
        {"completa front", CompletaCaractere(s("7"), 3, u'0', u'-'), s("007")},
        {"completa end", CompletaCaractere(s("7"), 3, u'0', u'+'), s("700")},
        {"completa other side", CompletaCaractere(s("7"), 3, u'0', u'x'), s("7")},
        {"completa long", CompletaCaractere(s("1234"), 3, u'0', u'-'), s("1234")},
    });
}

TEST(Formatacao, CodesAccountsAndIntegers)
{
    // For FormataCodigo the width is only a minimum, and a kept hyphen counts towards it: 12-3 has
    // four characters and gets two zeros at width 6. FormataInteiroZeros takes the digits, drops
    // leading zeros and then pads: 00042/2025 gives 422025, then 0422025. Values past 2147483647
    // must survive, so a 32-bit integer is not enough inside it.
    check({
        {"codigo keeps hyphen, no cut", FormataCodigo(s("123.456.789-01"), 11), s("123456789-01")},
        {"codigo pads", FormataCodigo(s("12"), 6), s("000012")},
        {"codigo drops blanks", FormataCodigo(s(" 1 2 "), 4), s("0012")},
        {"codigo cleans", FormataCodigo(s("ab/c"), 5), s("00ABC")},
        {"codigo already clean", FormataCodigo(s("1001"), 6), s("001001")},
        {"codigo clean with hyphen", FormataCodigo(s("12-3"), 6), s("0012-3")},
        {"conta with letter digit", RetornaContaDigito(s("12.345-x")), s("12345X")},
        {"conta blank digit", RetornaContaDigito(s("12345 ")), QString()},
        {"conta empty", RetornaContaDigito(QString()), QString()},
        {"agencia four digits", RetornaAgencia(s("1234-5")), s("01234")},
        {"agencia short", RetornaAgencia(s("12-3")), s("00123")},
        {"agencia empty", RetornaAgencia(QString()), s("00000")},
        {"inteiro no digits", FormataInteiroZeros(s("abc"), 7), s("0000000")},
        {"inteiro leading zeros", FormataInteiroZeros(s("00042/2025"), 7), s("0422025")},
        {"inteiro 32-bit max", FormataInteiroZeros(s("2147483647"), 7), s("2147483647")},
        {"inteiro beyond 32 bits", FormataInteiroZeros(s("0002147483648"), 12), s("002147483648")},
        {"ultimo caractere", UltimoCaractere(s("abc")), s("C")},
        {"ultimo caractere empty", UltimoCaractere(QString()), QString()},
        {"so numeros", SoNumeros(s("a1b2-3 ½")), s("123")},
        {"remove pontos", RemovePontos(s("1.234.5")), s("12345")},
        {"remove quebra", RemoveQuebraLinha(s("a\r\nb\nc\rd")), s("abcd")},
    });
}

TEST(Formatacao, AmountsAreExactAndIgnoreTheLocale)
{
    // A QLocale built without arguments copies the default in force now, which makes it the value
    // to restore.
    const QLocale before;
    // Brazilian Portuguese groups thousands with dots, so a formatter that leaned on the default
    // locale could slip them into amounts such as 1234567,89.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // FormataValor writes a decimal comma; the two zero-filling functions accept that text and
    // write a point. Width 16 includes the point but not the minus, so the signed result has 17
    // characters. Rounding must happen in one step: 0.1249996 taken first to six decimals would
    // become 0.125000 and then 0,13 instead of 0,12.
    check({
        {"valor negative", FormataValor(2, -1234.5), s("-1234,50")},
        {"valor zeros drops sign", FormataValorZeros(FormataValor(2, -1234.5), 16), s("0000000001234.50")},
        {"valor sinal keeps sign", FormataValorSinal(FormataValor(2, -1234.5), 16), s("-0000000001234.50")},
        {"valor sinal positive", FormataValorSinal(FormataValor(2, 1234.5), 16), s("0000000001234.50")},
        {"valor zeros thousands", FormataValorZeros(s("1.234.567,89"), 16), s("0000001234567.89")},
        {"valor zeros plain", FormataValorZeros(s("1234,50"), 16), s("0000000001234.50")},
        {"valor zeros plain negative", FormataValorZeros(s("-0,01"), 16), s("0000000000000.01")},
        {"valor zeros longer", FormataValorZeros(s("12345678901234,56"), 16), s("12345678901234.56")},
        {"valor no thousands mark", FormataValor(2, 1234567.891), s("1234567,89")},
        {"valor decimal half away", FormataValor(2, Decimal(-12345, 3)), s("-12,35")},
        {"valor double half away", FormataValor(2, 0.005), s("0,01")},
        {"valor no decimals", FormataValor(0, 2.5), s("3")},
        // Rounded once: just below a half stays below, and large values do not overflow.
        {"valor just below half", FormataValor(2, 0.1249996), s("0,12")},
        {"valor half", FormataValor(2, 0.125), s("0,13")},
        {"valor no decimals below half", FormataValor(0, 0.4999996), s("0")},
        {"valor many nines", FormataValor(2, 1.0049999999), s("1,00")},
        {"valor 1e14", FormataValor(2, 1e14), s("100000000000000,00")},
        {"valor -1e15", FormataValor(2, -1e15), s("-1000000000000000,00")},
        {"valor big decimal", FormataValor(2, Decimal(123456789012345678, 2)), s("1234567890123456,78")},
        {"valor zero", FormataValorZeros(FormataValor(2, Decimal()), 16), s("0000000000000.00")},
    });
    // -1.005 goes to -1.01, since halves move away from zero for negative amounts too.
    EXPECT_EQ(Arredonda(2, Decimal(-1005, 3)), Decimal(-101, 2));
    // The double nearest 2.675 lies slightly below it, so rounding the raw binary value would give
    // 2.67. The next check limits the allowance: 2.3449999 must still go down.
    EXPECT_DOUBLE_EQ(Arredonda(2, 2.675), 2.68);
    EXPECT_DOUBLE_EQ(Arredonda(2, 2.3449999), 2.34);
    EXPECT_DOUBLE_EQ(Arredonda(2, 2.345), 2.35);
    EXPECT_DOUBLE_EQ(Arredonda(1, -0.05), -0.1);
    // The checks above are EXPECT and do not return on failure, so this line is still reached; an
    // ASSERT there could leave the Brazilian locale set for later tests.
    QLocale::setDefault(before);
}

TEST(Formatacao, LimpaTexto)
{
    // Quotes and slashes turn into blanks before runs are shortened to two, so a spaced quote
    // makes three blanks and leaves two. A hyphen loses its blanks only when it has one on both
    // sides. The unit separator literal is split because \x1F followed directly by b would be read
    // as one longer hex escape. The rows with clean or nearly clean text guard any shortcut that
    // returns its input early.
    check({
        {"empty", LimpaTexto(QString()), QString()},
        {"accents and hyphen", LimpaTexto(s("São João - Centro")), s("SAO JOAO-CENTRO")},
        {"quote between words", LimpaTexto(s("a\"b")), s("A B")},
        {"apostrophe", LimpaTexto(s("d'água")), s("D AGUA")},
        {"slashes", LimpaTexto(s("x/y\\z")), s("X Y Z")},
        {"three blanks become two", LimpaTexto(s("a   b")), s("A  B")},
        {"four blanks become two", LimpaTexto(s("a    b")), s("A  B")},
        {"spaced quote leaves two", LimpaTexto(s("a \" b")), s("A  B")},
        {"backquote and acute removed", LimpaTexto(s("a`b\u00B4c")), s("ABC")},
        // A field of the court's files is one line.
        {"carriage return and line feed", LimpaTexto(s("linha\r\nnova")), s("LINHA NOVA")},
        {"line feed alone", LimpaTexto(s("Maria\nda Silva")), s("MARIA DA SILVA")},
        {"line breaks at the ends", LimpaTexto(s("\r\nJoão\n")), s("JOAO")},
        {"blank before a line break", LimpaTexto(s("Maria \r\nSilva")), s("MARIA SILVA")},
        {"unit separator",
         LimpaTexto(s("a\x1F"
                      "b")),
         s("A-B")},
        {"trim blanks and controls", LimpaTexto(s("\t  ñandú \x01")), s("NANDU")},
        {"only ascii upper-cased", LimpaTexto(s("øß")), s("øß")},
        {"cedilla", LimpaTexto(s("ação ÇÃO")), s("ACAO CAO")},
        {"ampersand and angle kept", LimpaTexto(s("a & <b>")), s("A & <B>")},
        // Texts that are clean already, or nearly.
        {"clean text kept", LimpaTexto(s("PAGTO NF 12.345,67 (A-B)")), s("PAGTO NF 12.345,67 (A-B)")},
        {"spaced hyphen in upper case", LimpaTexto(s("LOTE - 2")), s("LOTE-2")},
        {"hyphen blank on one side kept", LimpaTexto(s("LOTE -2 E 3- 4")), s("LOTE -2 E 3- 4")},
        {"two blanks in upper case", LimpaTexto(s("A   B")), s("A  B")},
        {"trailing blank in upper case", LimpaTexto(s("AB ")), s("AB")},
        {"leading blank in upper case", LimpaTexto(s(" AB")), s("AB")},
        {"one lower-case letter", LimpaTexto(s("ABc")), s("ABC")},
    });
    // Case is preserved here. Ÿ stays as it is although ÿ becomes y, so stripping every combining
    // mark generically would break this row.
    check({
        {"remove acentos", RemoveAcentos(s("áâãàäåÁÂÃÀÄÅéêèëÉÊÈËíîìïÍÎÌÏóôõòöÓÔÕÒÖúûùüÚÛÙÜçÇñÑýÿÝŸ")),
         s("aaaaaaAAAAAAeeeeEEEEiiiiIIIIoooooOOOOOuuuuUUUUcCnNyyYŸ")},
    });
}

// Both cleaners in the two orders the files use: a register's name is cleaned
// first (the CR leaves a blank), a history loses its line breaks first.
TEST(Formatacao, TextoCadastroAndTextoHistorico)
{
    // In a register text a lone LF joins its neighbours, whereas LimpaTexto by itself leaves a
    // blank. The cut comes after cleaning and is not trimmed again, hence "ABC " at length 4; -1
    // means no limit. In a history only a blank already beside the break separates the words.
    check({
        {"register: CR LF between words", TextoCadastro(s("MUNICIPAL.\r\nAMPLIAR")), s("MUNICIPAL. AMPLIAR")},
        {"register: blank and CR LF", TextoCadastro(s("MUNICIPAL. \r\nAMPLIAR")), s("MUNICIPAL. AMPLIAR")},
        {"register: LF alone", TextoCadastro(s("a\nb")), s("AB")},
        {"register: CR LF at the end", TextoCadastro(s("gestão\r\n")), s("GESTAO")},
        {"register: cut after the blank", TextoCadastro(s("abc\r\ndef"), 4), s("ABC ")},
        {"register: cut counts the blank", TextoCadastro(s("abc\r\ndef"), 5), s("ABC D")},
        {"register: not cut", TextoCadastro(s("abc"), -1), s("ABC")},
        {"history: CR LF between words", TextoHistorico(s("MUNICIPAL.\r\nAMPLIAR")), s("MUNICIPAL.AMPLIAR")},
        {"history: cleaned after", TextoHistorico(s("tarifa\r\n d'água")), s("TARIFA D AGUA")},
    });
}

TEST(Formatacao, CompletaHistorico)
{
    // The blanks at both ends belong to the appended text.
    const QString complemento = s(" COMPLEMENTO DE HISTORICO - COMPLEMENTO DE HISTORICO - COMPLEMENTO DE HISTORICO ");
    const QString h50(50, u'H');
    const QString h51(51, u'H');
    // The limit is inclusive: 50 characters still get the complement, 51 do not. The accents of
    // the third row come back untouched, so this function only appends and does no cleaning.
    check({
        {"at the minimum", CompletaHistorico(h50, 50), h50 + complemento},
        {"above the minimum", CompletaHistorico(h51, 50), h51},
        {"not informed", CompletaHistorico(s("HISTÓRICO NÃO INFORMADO"), 50),
         s("HISTÓRICO NÃO INFORMADO") + complemento},
    });
}

TEST(Formatacao, Dates)
{
    struct Month {
        int month, year, last;
    };
    // February is tried in a leap and a common year, and December because a method that steps to
    // the next month must cross into the next year.
    const Month months[] = {{2, 2024, 29}, {2, 2025, 28}, {12, 2025, 31}, {4, 2025, 30}, {1, 2025, 31}};
    for (const Month &m : months)
        EXPECT_EQ(UltimoDiaMes(m.month, m.year), m.last) << m.month << "/" << m.year;
    // A month out of range must raise and not wrap round to January.
    EXPECT_THROW(UltimoDiaMes(13, 2025), orb::ConversionError);

    // This is a real calendar date to Qt, yet it counts as missing, because it is what
    // FormataDataXML writes for a null date.
    EXPECT_FALSE(DataValida(QDate(1899, 12, 30)));
    EXPECT_FALSE(DataValida(QDate()));
    EXPECT_FALSE(DataValida(QDateTime()));
    EXPECT_TRUE(DataValida(QDate(2025, 2, 28)));
    EXPECT_TRUE(DataValida(QDateTime(QDate(2024, 2, 29), QTime(23, 59))));

    // The time of day is dropped, and the year is padded to four digits, so 999 becomes 0999.
    check({
        {"date with time", FormataDataXML(QDateTime(QDate(2025, 3, 5), QTime(14, 30))), s("2025-03-05")},
        {"plain date", FormataDataXML(QDate(2025, 12, 31)), s("2025-12-31")},
        {"missing date is day zero", FormataDataXML(QDate()), s("1899-12-30")},
        {"first day of a year", FormataDataXML(QDate(2020, 1, 1)), s("2020-01-01")},
        {"year of three digits", FormataDataXML(QDate(999, 10, 9)), s("0999-10-09")},
    });
}
