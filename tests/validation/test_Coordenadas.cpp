// A municipality's coordinate box: the range texts, values inside, on the
// edge and outside, MG's positive bounds, and the errors shown to the user.

#include "ValidacaoFixture.h"

#include "core/ScriptedDialogs.h"

using orb::Value;
using orb::validation::test::BasesValidacao;
using orb::validation::test::q;

namespace {

class Coordenadas : public BasesValidacao {
protected:
    void SetUp() override
    {
        BasesValidacao::SetUp();
        nuve().execute(QStringLiteral("DELETE FROM TABMUNICIPIO"));
        // Municipality 1 has signed bounds, with the minimum the more negative number.
        // Municipality 2 has positive bounds, which are read as negated once UF is MG.
        municipio(1, "3550308", "-25.3", "-19.8", "-53.1", "-44.2");
        municipio(2, "3106200", "19.5", "22.9", "41", "51.05");
    }
    static void municipio(int pk, const char *codigo, const char *latMin, const char *latMax, const char *lonMin,
                          const char *lonMax)
    {
        // The bounds go in as Decimal values made from their text, not through floating-point
        // literals, since the cases below test the exact edges.
        const auto d = [](const char *t) { return Value(orb::Decimal::fromString(QString::fromLatin1(t))); };
        nuve().execute(QStringLiteral("INSERT INTO TABMUNICIPIO (DB, PK_TABMUNICIPIO, CODIGO, LATITUDE_MINIMA, "
                                      "LATITUDE_MAXIMA, LONGITUDE_MINIMA, LONGITUDE_MAXIMA) "
                                      "VALUES (1, :PK, :C, :A, :B, :D, :E)"),
                       {{QStringLiteral("PK"), Value(pk)},
                        {QStringLiteral("C"), Value(codigo)},
                        {QStringLiteral("A"), d(latMin)},
                        {QStringLiteral("B"), d(latMax)},
                        {QStringLiteral("D"), d(lonMin)},
                        {QStringLiteral("E"), d(lonMax)}});
    }
    // The dialogs must be declared before the scope that refers to them: members are constructed
    // in this order and destroyed in reverse.
    ScriptedDialogs dialogos;
    ScopedDialogs escopo{dialogos};
};

TEST_F(Coordenadas, RangesAsTextSignedOrNegatedForMg)
{
    auto v = objeto(QStringLiteral("SP"), QStringLiteral("2025"));
    // The blanks around the code are ignored, and the bounds are printed with a decimal comma.
    EXPECT_EQ(v->GetIntervaloLatitude(QStringLiteral(" 3550308 ")), QStringLiteral("Latitude entre: -25,3 e -19,8"));
    EXPECT_EQ(v->GetIntervaloLongitude(QStringLiteral("3550308")), QStringLiteral("Longitude entre: -53,1 e -44,2"));
    // Both range queries have run by now, yet the object's connection is closed again.
    EXPECT_FALSE(v->Conexao.isConnected());
    v->UF = QStringLiteral("MG");
    // Negating also swaps the ends: 19.5 to 22.9 becomes -22.9 to -19.5, so the lower number still
    // comes first.
    EXPECT_EQ(v->GetIntervaloLatitude(QStringLiteral("3106200")), QStringLiteral("Latitude entre: -22,9 e -19,5"));
    EXPECT_EQ(v->GetIntervaloLongitude(QStringLiteral("3106200")), QStringLiteral("Longitude entre: -51,05 e -41"));
    // A code it does not hold, or one with a quote in it, has no range.
    for (const char *codigo : {"9999999", "35'0308", " "}) {
        EXPECT_TRUE(v->GetIntervaloLatitude(q(codigo)).isEmpty()) << codigo;
        EXPECT_TRUE(v->GetIntervaloLongitude(q(codigo)).isEmpty()) << codigo;
    }
    EXPECT_TRUE(dialogos.messages().empty());
}

TEST_F(Coordenadas, ValuesInsideOnTheEdgeAndOutside)
{
    // The edges belong to the box: -25.3 passes and -25.31 fails. Point and comma are both
    // accepted as decimal separator. An unknown code refuses the value, while a blank code or a
    // blank value permits it, and with a blank code even "abc" passes because it is never judged
    // as a number.
    struct Caso {
        const char *uf, *codigo, *latitude, *longitude;
        bool latOk, lonOk;
    } casos[] = {
        {"SP", "3550308", "-20.5", "-45", true, true},
        {"SP", "3550308", "-20,5", "-45,0", true, true},
        {"SP", "3550308", "-25.3", "-53,1", true, true},
        {"SP", "3550308", "-19,8", "-44.2", true, true},
        {"SP", "3550308", "-25.31", "-53.11", false, false},
        {"SP", "3550308", "-19.79", "-44.19", false, false},
        {"SP", "3550308", "20.5", "45", false, false},
        {"MG", "3106200", "-20,1", "-41", true, true},
        {"MG", "3106200", "20,1", "45", false, false},
        {"MG", "3106200", "-22.9", "-51.05", true, true},
        {"MG", "3106200", "-22.91", "-51.06", false, false},
        {"SP", "9999999", "-20.5", "-45", false, false},
        {"SP", "", "abc", "abc", true, true},
        {"SP", "3550308", " ", "", true, true},
    };
    auto v = objeto(QStringLiteral("SP"), QStringLiteral("2025"));
    for (const Caso &c : casos) {
        // One object serves both states, so the bounds have to follow the current UF at each call.
        // For MG, "-20,1" lies within -22.9 to -19.5, while "20,1" is refused although the stored
        // bounds are positive.
        v->UF = q(c.uf);
        EXPECT_EQ(v->LatitudePermitida(q(c.codigo), q(c.latitude)), c.latOk) << c.uf << c.codigo << c.latitude;
        EXPECT_EQ(v->LongitudePermitida(q(c.codigo), q(c.longitude)), c.lonOk) << c.uf << c.codigo << c.longitude;
    }
    EXPECT_TRUE(dialogos.messages().empty());
    // A blank answers without a query: the closed connection stays closed.
    v->FechaConexoes();
    EXPECT_TRUE(v->LatitudePermitida(QString(), QStringLiteral("-20")));
    EXPECT_FALSE(v->Conexao.isConnected());
}

TEST_F(Coordenadas, AValueThatIsNotANumberIsShownAndRefusedOnBothAxes)
{
    auto v = objeto(QStringLiteral("SP"), QStringLiteral("2025"));
    EXPECT_FALSE(v->LatitudePermitida(QStringLiteral("3550308"), QStringLiteral("abc")));
    // The count shows that a failure gives one message, not several; the second call below brings
    // it to two.
    ASSERT_EQ(dialogos.messages().size(), 1u);
    EXPECT_EQ(dialogos.last().icon, MsgIcon::Error);
    EXPECT_TRUE(dialogos.last().text.startsWith(
        QStringLiteral("Erro ao verificar se a latitude está dentro do intervalo permitido! \r")));
    // Reading commas as decimal points does not make "1,2,3" a number, so it takes the error path
    // as "abc" does.
    EXPECT_FALSE(v->LongitudePermitida(QStringLiteral("3550308"), QStringLiteral("1,2,3")));
    ASSERT_EQ(dialogos.messages().size(), 2u);
    EXPECT_TRUE(dialogos.last().text.startsWith(
        QStringLiteral("Erro ao verificar se a longitude esta dentro do intervalo permitido! \r")));
    // The error path must not leave the connection open either.
    EXPECT_FALSE(v->Conexao.isConnected());
}

} // namespace
