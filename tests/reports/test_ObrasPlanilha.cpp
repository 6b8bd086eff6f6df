// The works list file: the court's columns, the value forms, which works
// enter it, the old file and the code page.

#include "reports/uDM_ANEXO_OBRAS.h"

#include "RelatoriosFixture.h"

#include <QDir>
#include <QStringDecoder>
#include <algorithm>

namespace {

// Both clients are given an EMPRESA numbered 1 under different names, so the name column comes out
// right only if the lookup takes the client into account as well as the entity.
class ObrasTest : public RelatoriosFixture {
protected:
    void SetUp() override
    {
        RelatoriosFixture::SetUp();
        insere("TABEMPRESA", 1, {{"EMPRESA", orb::Value(1)}, {"NOME", V("PREFEITURA MUNICIPAL")}});
        insere("TABEMPRESA", 2, {{"EMPRESA", orb::Value(1)}, {"NOME", V("CAMARA DO OUTRO")}});
    }
    // Inserts one work with enough columns to be listed for 2025. The parameter ano fills ANO
    // alone: a work of 2021 still starts on 1 March 2025 unless outras brings another DATAINI. A
    // column in outras replaces the default of the same name, so no column reaches the INSERT
    // twice.
    void obra(int cliente, int sequencial, const char *numero, int ano, std::vector<Coluna> outras = {})
    {
        std::vector<Coluna> c = {{"SEQUENCIAL", orb::Value(sequencial)},
                                 {"NUMERO", V(numero)},
                                 {"ANO", orb::Value(ano)},
                                 {"EMPRESA", orb::Value(1)},
                                 {"DESCRICAO", V("PAVIMENTACAO")},
                                 {"SITUACAO", V("1")},
                                 {"DATAINI", orb::Value(QDate(2025, 3, 1))}};
        // The given columns take the defaults' place.
        std::erase_if(c, [&](const Coluna &x) {
            // The names are compared as text, since two equal literals need not share an address.
            return std::any_of(outras.begin(), outras.end(),
                               [&](const Coluna &o) { return qstrcmp(x.first, o.first) == 0; });
        });
        c.insert(c.end(), outras.begin(), outras.end());
        insere("CADOBRA", cliente, c);
    }
    QString arquivo() const { return saida() + TDM_ANEXO_OBRAS::NomePlanilha(QStringLiteral("2025")); }
    // The file's lines (Windows-1252), without the header and the end.
    QStringList linhas(const QString &caminho)
    {
        // Each line, the last included, ends in CRLF, so the split leaves an empty element at the
        // end. Two works give four elements (header, two lines, empty), and mid(1, 4 - 2) returns
        // the two lines. A file cut short of its last CRLF fails the check for the empty element.
        QStringList l = windows1252(conteudo(caminho)).split(QStringLiteral("\r\n"));
        EXPECT_EQ(l.value(0), TDM_ANEXO_OBRAS::Cabecalho());
        EXPECT_EQ(l.value(l.size() - 1), QString());
        return l.mid(1, l.size() - 2);
    }
    static QString windows1252(const QByteArray &b)
    {
        QStringDecoder dec("windows-1252");
        return dec(b);
    }
    // Caminho has to be set before Planilha, which takes no folder. Both dates are in 2025, the
    // year arquivo() puts in the name it looks for.
    void gera(TDM_ANEXO_OBRAS &o)
    {
        o.Caminho = saida();
        o.Planilha(QStringLiteral("01.01.2025"), QStringLiteral("31.12.2025"));
    }
};

TEST(ObrasValores, ContractNumberGetsAtMostThreeZeros)
{
    // Zeros go before the part left of the slash until it has three digits: "1/2021" gains two,
    // "1234/2021" none. With nothing before the slash the part becomes 000, and an empty contract
    // gives 000 without a slash.
    const struct {
        const char *contrato, *esperado;
    } casos[] = {{"1/2021", "001/2021"},     {"12/2021", "012/2021"}, {"123/2021", "123/2021"},
                 {"1234/2021", "1234/2021"}, {"/2021", "000/2021"},   {"", "000"}};
    for (const auto &k : casos)
        EXPECT_EQ(TDM_ANEXO_OBRAS::ContratoObra(QString::fromLatin1(k.contrato)), QString::fromLatin1(k.esperado))
            << k.contrato;
}

TEST(ObrasValores, WorksCodeAndDescriptionForms)
{
    EXPECT_EQ(TDM_ANEXO_OBRAS::CodigoCW(QStringLiteral("000123/24")), QStringLiteral("CW-000123/24"));
    // A code that already has the prefix is left as it is, so applying the function twice does no
    // harm.
    EXPECT_EQ(TDM_ANEXO_OBRAS::CodigoCW(QStringLiteral("CW-000123/24")), QStringLiteral("CW-000123/24"));
    // Line breaks are removed with nothing in their place, which joins the words around them.
    EXPECT_EQ(TDM_ANEXO_OBRAS::DescricaoObra(QStringLiteral("PONTE\r\nNOVA")), QStringLiteral("PONTENOVA"));
    // The text is cut at 25 characters, here in the middle of a word.
    EXPECT_EQ(TDM_ANEXO_OBRAS::DescricaoObra(QStringLiteral("CONSTRUCAO DE ESCOLA MUNICIPAL NO BAIRRO")),
              QStringLiteral("CONSTRUCAO DE ESCOLA MUNI"));
    // A semicolon separates the fields of the file, so one inside a description would shift the
    // columns after it.
    EXPECT_EQ(TDM_ANEXO_OBRAS::DescricaoObra(QStringLiteral("A;B")), QStringLiteral("AB"));
}

TEST(ObrasValores, Windows1252Bytes)
{
    // The euro sign tells this code page from Latin-1, which has no such character; in
    // Windows-1252 it is the byte 80.
    EXPECT_EQ(ParaWindows1252(QStringLiteral("Ação €")), QByteArray("A\xE7\xE3o \x80"));
    // A character the code page lacks costs only itself.
    EXPECT_EQ(ParaWindows1252(QStringLiteral("a\u4E2Db")), QByteArray("a?b"));
}

TEST_F(ObrasTest, WritesOneLinePerWorkInTheCourtColumns)
{
    // This work fills the optional columns. It is numbered in 2021 but enters the 2025 list
    // through the default DATAINI.
    obra(1, 1, "1", 2021,
         {{"NUMEROORB", V("000123/24")},
          {"DESCRICAO", V("PONTE SOBRE O\r\nRIO; TRECHO NORTE DA CIDADE")},
          {"SITUACAO", V("6 - CONCLUIDA")},
          {"LAT_INICIAL", orb::Value(orb::Decimal(-15601234, 6))},
          {"LONG_INICIAL", orb::Value(orb::Decimal(-56097890, 6))},
          {"JUSTIFICATIVA", V("CHUVAS; ATRASO")}});
    // This work leaves the optional columns out, which brings up the substitutes: CW-000000/00 for
    // the code, empty coordinates and NAO INFORMADO for the justification.
    obra(1, 2, "123", 2021, {{"DESCRICAO", V("Calçada")}});
    TDM_ANEXO_OBRAS o(*d);
    gera(o);
    const QStringList l = linhas(arquivo());
    ASSERT_EQ(l.size(), 2);
    // The description is cleaned first and cut afterwards: without the line break and the
    // semicolon, "PONTE SOBRE ORIO TRECHO N" is exactly 25 characters. Cutting first would leave
    // 22, ending in TRECH. The coordinates take a decimal comma, so -15601234 at scale 6 reads
    // -15,601234.
    EXPECT_EQ(l[0], QStringLiteral("001/2021;CW-000123/24;PREFEITURA MUNICIPAL;PONTE SOBRE ORIO TRECHO N;CONCLUIDA;"
                                   "VERDADEIRO;-15,601234;-56,097890;;;CHUVAS ATRASO"));
    EXPECT_EQ(l[1], QStringLiteral("123/2021;CW-000000/00;PREFEITURA MUNICIPAL;Calçada;EM ANDAMENTO;VERDADEIRO;;;;;"
                                   "NAO INFORMADO"));
    // Ten separators mean eleven fields, also where the trailing ones are empty.
    for (const QString &x : l)
        EXPECT_EQ(x.count(u';'), 10);
    // The literal is split because a hexadecimal escape takes in every hex digit after it, and the
    // letters of "ada" are all hex digits.
    EXPECT_TRUE(conteudo(arquivo()).contains("Cal\xE7"
                                             "ada"));
    EXPECT_EQ(scripted.last().text, QStringLiteral("Arquivo ") + TDM_ANEXO_OBRAS::NomePlanilha(QStringLiteral("2025"))
                                        + QStringLiteral(" exportado com sucesso!"));
    EXPECT_EQ(scripted.last().caption, QStringLiteral("Aviso"));
}

TEST_F(ObrasTest, StatusFromTheFirstCharacter)
{
    const struct {
        const char *situacao, *status;
    } casos[] = {{"2", "PARALISADA"},   {"4 NAO INICIADA", "NAO INICIADA"},
                 {"5", "CANCELADA"},    {"6", "CONCLUIDA"},
                 {"1", "EM ANDAMENTO"}, {"3", "EM ANDAMENTO"}};
    int seq = 0;
    // The six works share one NUMERO, so a result is matched to its case by position: the lines
    // must come out in the order of SEQUENCIAL.
    for (const auto &k : casos)
        obra(1, ++seq, "1", 2025, {{"SITUACAO", V(k.situacao)}});
    TDM_ANEXO_OBRAS o(*d);
    gera(o);
    const QStringList l = linhas(arquivo());
    ASSERT_EQ(l.size(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(l[i].section(u';', 4, 4), QString::fromLatin1(casos[i].status)) << casos[i].situacao;
}

// A work enters by its dates in the year or by a commitment naming its key
// (SEQUENCIAL), never by a commitment that names its number; another
// client's works stay out.
TEST_F(ObrasTest, WhichWorksEnterTheYear)
{
    // Works 1 and 2 sit on the edges of the period: one starts on its first day, the other ends on
    // its last. Both days count as inside.
    obra(1, 1, "1", 2025, {{"DATAINI", orb::Value(QDate(2025, 1, 1))}});
    obra(1, 2, "2", 2024, {{"DATAINI", orb::Value(QDate(2024, 5, 1))}, {"DATACON", orb::Value(QDate(2025, 12, 31))}});
    // Work 3 has no date in 2025 and enters through the commitment whose CODOBRA is 3.
    obra(1, 3, "3", 2024, {{"DATAINI", orb::Value(QDate(2024, 5, 1))}});
    obra(1, 4, "4", 2024, {{"DATAINI", orb::Value(QDate(2024, 5, 1))}});
    // Work 5 runs through the whole of 2025 but starts a day before it and ends a day after.
    // Neither date falls in the year, so it stays out.
    obra(1, 5, "5", 2024, {{"DATAINI", orb::Value(QDate(2024, 12, 31))}, {"DATACON", orb::Value(QDate(2026, 1, 1))}});
    obra(2, 6, "6", 2025);
    insere("DESPES", 1, {{"PKEMP", orb::Value(1)}, {"CODOBRA", orb::Value(3)}});
    insere("DESPES", 1, {{"PKEMP", orb::Value(2)}, {"CODOBRA", orb::Value(40)}}); // work 4's NUMERO is "4", not 40
    // The key 4 matches a work of client 1, so a join on CODOBRA without the client would let work
    // 4 in.
    insere("DESPES", 2, {{"PKEMP", orb::Value(3)}, {"CODOBRA", orb::Value(4)}});  // another client's commitment
    TDM_ANEXO_OBRAS o(*d);
    gera(o);
    QStringList contratos;
    for (const QString &x : linhas(arquivo()))
        contratos << x.section(u';', 0, 0);
    EXPECT_EQ(contratos,
              (QStringList{QStringLiteral("001/2025"), QStringLiteral("002/2024"), QStringLiteral("003/2024")}));
}

TEST_F(ObrasTest, NoWorkDeletesTheOldFileAndWritesNone)
{
    // The old file is put there first; otherwise its absence at the end would prove nothing about
    // the deletion.
    QFile f(arquivo());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("lista antiga");
    f.close();
    TDM_ANEXO_OBRAS o(*d);
    gera(o);
    EXPECT_FALSE(QFile::exists(arquivo()));
    ASSERT_EQ(scripted.messages().size(), 1u);
    EXPECT_EQ(scripted.last().text, QStringLiteral("Sem dados para exportar"));
    EXPECT_EQ(scripted.last().caption, QStringLiteral("Aviso"));
}

TEST_F(ObrasTest, WrittenUnderTheNameTheUserChose)
{
    obra(1, 1, "1", 2025);
    TDM_ANEXO_OBRAS o(*d);
    // The chosen path is split: the folder goes to Caminho and the name, given without an
    // extension, gets .CSV. The listing below must hold that one file, so nothing is written under
    // the default name too.
    o.DefineArquivo(saida() + QStringLiteral("obras-do-ano"));
    EXPECT_EQ(o.Caminho, saida());
    o.Planilha(QStringLiteral("01.01.2025"), QStringLiteral("31.12.2025"));
    EXPECT_EQ(QDir(saida()).entryList(QDir::Files), QStringList{QStringLiteral("obras-do-ano.CSV")});
    EXPECT_EQ(linhas(saida() + QStringLiteral("obras-do-ano.CSV")).size(), 1);
}

TEST_F(ObrasTest, DatesThatAreNotDatesAreRefused)
{
    TDM_ANEXO_OBRAS o(*d);
    o.Caminho = saida();
    EXPECT_THROW(o.Planilha(QStringLiteral("31/12/2025"), QStringLiteral("31.12.2025")), orb::ConversionError);
    // A valid date at the start is not enough; the text as a whole must be a date.
    EXPECT_THROW(o.Planilha(QStringLiteral("01.01.2025"), QStringLiteral("31.12.2025' OR 1=1")), orb::ConversionError);
}

} // namespace

// The wait window is gone when the outcome is told, with and without works.
TEST_F(ObrasTest, TheWaitClosesBeforeTheMessage)
{
    // Notes, at the moment each message is shown, whether a wait window is still open, and then
    // lets the scripted dialogs answer. The list of waits keeps the closed ones, so the open flag
    // has to be read.
    struct Ordem : ScriptedDialogs {
        std::vector<bool> esperaAberta;
        MsgButton show(const DialogMessage &m) override
        {
            bool aberta = false;
            for (const auto &w : waits())
                aberta = aberta || w->open;
            esperaAberta.push_back(aberta);
            return ScriptedDialogs::show(m);
        }
    };
    // The round with a work comes first; the second empties CADOBRA to reach the other message.
    // Each round has its own Ordem, so the counts start from zero.
    for (bool comObra : {true, false}) {
        SCOPED_TRACE(comObra);
        if (comObra)
            obra(1, 1, "1", 2025);
        else
            conn().execute(QStringLiteral("DELETE FROM CADOBRA"));
        Ordem ordem;
        ScopedDialogs escopo(ordem);
        TDM_ANEXO_OBRAS o(*d);
        gera(o);
        ASSERT_EQ(ordem.waits().size(), 1u);
        EXPECT_EQ(ordem.waits()[0]->message, QStringLiteral("Aguarde..."));
        // A single false checks two things: exactly one message was shown, and no wait was open at
        // that moment.
        EXPECT_EQ(ordem.esperaAberta, std::vector<bool>{false});
        EXPECT_EQ(ordem.last().text, comObra ? QStringLiteral("Arquivo ")
                                                   + TDM_ANEXO_OBRAS::NomePlanilha(QStringLiteral("2025"))
                                                   + QStringLiteral(" exportado com sucesso!")
                                             : QStringLiteral("Sem dados para exportar"));
    }
}
