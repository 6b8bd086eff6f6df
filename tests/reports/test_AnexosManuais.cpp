/*
 * Exercises the hand-typed annexes against a test database: loading, seeding, editing, cancelling,
 * deleting and the arithmetic of their blocks. Each test builds an annex object on the fixture's
 * data module d and calls CARREGAR_XML before touching a block, because the tests count on that
 * call to fill the datasets. What has to survive is checked by loading a second object over the
 * same database, so that nothing can come from the first one's memory. Answers to questions are
 * queued in scripted before the call that asks them.
 */
#include "core/BaseDadosFixture.h"

#include "reports/AnexosManuais.h"

#include <memory>

using orb::Decimal;
using orb::Value;

namespace {

// Goes from text straight to Decimal, so an expected value such as 271.6032 is compared exactly,
// with no binary rounding in between.
Decimal dc(const char *t) { return Decimal::fromString(QString::fromLatin1(t)); }

class AnexosManuais : public BaseDadosFixture {
protected:
    // Reads the stored block names straight from the table, past the annex classes, so it shows
    // what was really written. The order by name lets the caller compare it with a sorted list.
    QStringList guardados()
    {
        QStringList r;
        for (const auto &row :
             conn().query(QStringLiteral("SELECT NOMEARQUIVO FROM XMLFORFILES WHERE DB = 1 ORDER BY NOMEARQUIVO")).rows)
            r << row[0].toString();
        return r;
    }
    // Walks the rows the dataset currently shows, so under a filter it returns the filtered ones
    // alone. The cursor is left past the last row: reposition before reading a field of the
    // current row.
    static QStringList coluna(orb::ds::DataSet &ds, const char *campo)
    {
        QStringList r;
        for (ds.first(); !ds.eof(); ds.next())
            r << ds.fieldByName(QString::fromLatin1(campo)).asString();
        return r;
    }
};

// What one annex must hold right after its first load. An entry of 0 in linhas stands for a block
// that exists but starts without rows.
struct Semeadura {
    const char *anexo;
    std::vector<int> linhas; // per block, in the order of the data file
    const char *primeira;    // seed value of the first block's first row
    const char *ultima;      // and of its last row
};

TEST_F(AnexosManuais, PrimeiroUsoGuardaAsLinhasIniciaisDeCadaBloco)
{
    const Semeadura casos[] = {
        {"III", {12, 12, 0, 0}, "Janeiro", "Dezembro"},
        {"XXIII", {1, 1}, "EXECUTIVO", "EXECUTIVO"},
        {"XXIV", {12}, "Janeiro", "Dezembro"},
        {"XXVII", {25, 25}, "Janeiro", "13º Salário"},
    };
    QStringList todos;
    for (const auto &c : casos) {
        SCOPED_TRACE(c.anexo);
        TAnexoManual m(QString::fromLatin1(c.anexo), *d);
        m.CARREGAR_XML();
        // Must stop the test on a mismatch, because the loop below uses the block number as an
        // index into linhas and would read past its end.
        ASSERT_EQ(m.blocos(), int(c.linhas.size()));
        for (int i = 0; i < m.blocos(); ++i) {
            EXPECT_EQ(m.bloco(i).cds->recordCount(), c.linhas[std::size_t(i)]) << m.bloco(i).arquivo.toStdString();
            todos << m.bloco(i).arquivo;
        }
        orb::TClientDataSet &b = *m.bloco(0).cds;
        // The rows of XXIII are told apart by PODER, those of the other three annexes by MES.
        const QString campo =
            QString::fromLatin1(c.anexo) == u"XXIII" ? QStringLiteral("PODER") : QStringLiteral("MES");
        b.first();
        // The expected text is decoded as UTF-8 because "13º Salário" has letters outside ASCII,
        // which a Latin-1 reading would turn into other characters.
        EXPECT_EQ(b.fieldByName(campo).asString(), QString::fromUtf8(c.primeira));
        b.last();
        EXPECT_EQ(b.fieldByName(campo).asString(), QString::fromUtf8(c.ultima));
    }
    // The names were gathered annex by annex, while the query returns them by name; without the
    // sort the same set would compare as different.
    todos.sort();
    // Blocks that start empty are stored all the same.
    EXPECT_EQ(guardados(), todos);

    // The counts alone would not show the order inside a block. The first four rows show each
    // month followed by its Cedidos row; twelve such pairs and the closing "13º Salário" make up
    // the 25 rows expected above.
    TdmModeloXXVII xxvii(*d);
    xxvii.CARREGAR_XML();
    EXPECT_EQ(coluna(xxvii.cdsBlocoF(), "MES").mid(0, 4),
              (QStringList{"Janeiro", "Cedidos-Janeiro", "Fevereiro", "Cedidos-Fevereiro"}));
    // The two blocks of XXIII have one row each, so the row count cannot tell them apart; the
    // value of PODER does.
    TanexoXXIII xxiii(*d);
    xxiii.CARREGAR_XML();
    EXPECT_EQ(coluna(xxiii.CdsBlocoL(), "PODER"), QStringList{"LEGISLATIVO"});
}

TEST_F(AnexosManuais, ConfirmarGuardaEExcluirVoltaAsLinhasIniciais)
{
    {
        TAnexoXXIV m(*d);
        m.CARREGAR_XML();
        m.Alterar();
        // Written on whichever row is current after the load. The second object below also reads
        // without moving, so the check relies on both loads ending on the same row.
        m.CdsBloco().fieldByName(QStringLiteral("VALOR_C")).setAsCurrency(dc("1500.25"));
        m.Confirmar();
    }
    // A fresh object, the first one being already destroyed, so 1500.25 can only have come from
    // storage.
    TAnexoXXIV outro(*d);
    outro.CARREGAR_XML();
    EXPECT_EQ(outro.CdsBloco().fieldByName(QStringLiteral("VALOR_C")).asDecimal(), dc("1500.25"));

    // "Excluir" answered No keeps the rows; Yes, then "Fechar", shows the seeds.
    scripted.answer(mbNo);
    EXPECT_FALSE(outro.ExcluirPerguntando());
    EXPECT_EQ(scripted.last().text, QStringLiteral("Deseja realmente excluir todos os dados?"));
    EXPECT_EQ(scripted.last().caption, QStringLiteral("Aviso!"));
    scripted.answer(mbYes);
    EXPECT_TRUE(outro.ExcluirPerguntando());
    outro.Cancelar();
    EXPECT_EQ(outro.CdsBloco().recordCount(), 12);
    outro.CdsBloco().first();
    // This field held 1500.25 before the deletion; null shows that the twelve rows are the initial
    // ones and not the confirmed ones loaded again.
    EXPECT_TRUE(outro.CdsBloco().fieldByName(QStringLiteral("VALOR_C")).isNull());

    // "Cancelar" drops what was typed.
    outro.Alterar();
    outro.CdsBloco().fieldByName(QStringLiteral("VALOR_R")).setAsCurrency(dc("9"));
    outro.Cancelar();
    EXPECT_TRUE(outro.CdsBloco().fieldByName(QStringLiteral("VALOR_R")).isNull());
}

TEST_F(AnexosManuais, BlocoADoAnexoIIICalculaDevidoEAReceber)
{
    // One row of input and its four expected results. In the second case 1234.56 x 22 / 100 =
    // 271.6032, so the due value keeps four places and is not rounded to cents. In the third
    // nothing is due and 50.00 was received, which gives -50: the balance may go negative.
    struct Caso {
        const char *valor, *aliqPat, *aliqServ, *recPat, *recServ;
        const char *devPat, *devServ, *aReceberPat, *aReceberServ;
    };
    // Due = rate x base / 100; to receive = due - received.
    const Caso casos[] = {
        {"10000.00", "14.00", "11.00", "1400.00", "1000.00", "1400", "1100", "0", "100"},
        {"1234.56", "22.00", "14.00", "0", "0", "271.6032", "172.8384", "271.6032", "172.8384"},
        {"0", "14.00", "11.00", "50.00", "0", "0", "0", "-50", "0"},
    };
    TDMAnexoIII m(*d);
    m.CARREGAR_XML();
    orb::TClientDataSet &a = m.CdsBlocoA();
    a.first();
    for (const auto &c : casos) {
        SCOPED_TRACE(c.valor);
        a.edit();
        a.fieldByName(QStringLiteral("VALOR")).setAsCurrency(dc(c.valor));
        a.fieldByName(QStringLiteral("ALIQ_PAT")).setAsCurrency(dc(c.aliqPat));
        a.fieldByName(QStringLiteral("ALIQ_SERV")).setAsCurrency(dc(c.aliqServ));
        a.fieldByName(QStringLiteral("RECEBIDO_PAT")).setAsCurrency(dc(c.recPat));
        a.fieldByName(QStringLiteral("RECEBIDO_SERV")).setAsCurrency(dc(c.recServ));
        // Read while the row is still being edited: the results must follow from setting the
        // fields, with no calculation call and before post.
        EXPECT_EQ(a.fieldByName(QStringLiteral("DEVIDO_PAT")).asDecimal(), dc(c.devPat));
        EXPECT_EQ(a.fieldByName(QStringLiteral("DEVIDO_SERV")).asDecimal(), dc(c.devServ));
        EXPECT_EQ(a.fieldByName(QStringLiteral("RECEBER_PAT")).asDecimal(), dc(c.aReceberPat));
        EXPECT_EQ(a.fieldByName(QStringLiteral("RECEBER_SERV")).asDecimal(), dc(c.aReceberServ));
        a.post();
        // Each case takes a seeded row of its own, so no value of the previous case is left in the
        // fields.
        a.next();
    }
    // Block B is typed as it stands.
    orb::TClientDataSet &b = m.CdsBlocoB();
    // With 100 at 10 per cent block A would show 10 as due; here the field has to stay null. The
    // cancel afterwards throws the typed values away.
    b.edit();
    b.fieldByName(QStringLiteral("VALOR")).setAsCurrency(dc("100"));
    b.fieldByName(QStringLiteral("ALIQ_PAT")).setAsCurrency(dc("10"));
    EXPECT_TRUE(b.fieldByName(QStringLiteral("DEVIDO_PAT")).isNull());
    b.cancel();
}

TEST_F(AnexosManuais, ModeloXXVIICalculaDevidoSoQuandoNaoDigitado)
{
    // A null pointer means the field is not typed at all, which differs from typing zero. The same
    // figures go into the _PAT and _SER columns, so one expected pair serves both.
    struct Caso {
        const char *sal, *aliq, *devDigitado, *rec;
        bool devVazio;
        const char *dev, *saldo;
    };
    // First case: 2000 x 14 / 100 = 280, less 100 received leaves 180. Second: the typed 300 wins
    // over the 280 of the rate and leaves 200. Third: the due value stays null but counts as zero
    // in the balance, 0 - 75 = -75.
    const Caso casos[] = {
        {"2000.00", "14.00", nullptr, "100.00", false, "280", "180"},  // due from the rate
        {"2000.00", "14.00", "300.00", "100.00", false, "300", "200"}, // typed due kept
        {"2000.00", nullptr, nullptr, "75.00", true, nullptr, "-75"},  // no rate: no due
    };
    TdmModeloXXVII m(*d);
    m.CARREGAR_XML();
    orb::TClientDataSet &p = m.CdsBlocoP();
    p.first();
    for (const auto &c : casos) {
        SCOPED_TRACE(c.devDigitado ? c.devDigitado : "-");
        p.edit();
        p.fieldByName(QStringLiteral("SAL_CON")).setAsCurrency(dc(c.sal));
        if (c.aliq)
            for (const char *f : {"ALIQ_PAT", "ALIQ_SER"})
                p.fieldByName(QString::fromLatin1(f)).setAsCurrency(dc(c.aliq));
        if (c.devDigitado)
            for (const char *f : {"DEV_PAT", "DEV_SER"})
                p.fieldByName(QString::fromLatin1(f)).setAsCurrency(dc(c.devDigitado));
        for (const char *f : {"REC_PAT", "REC_SER"})
            p.fieldByName(QString::fromLatin1(f)).setAsCurrency(dc(c.rec));
        // Unlike block A of annex III, this block is calculated by an explicit call, made after
        // the inputs are set and before post.
        m.CALCULAP();
        for (const char *f : {"DEV_PAT", "DEV_SER"}) {
            if (c.devVazio)
                EXPECT_TRUE(p.fieldByName(QString::fromLatin1(f)).isNull());
            else
                EXPECT_EQ(p.fieldByName(QString::fromLatin1(f)).asDecimal(), dc(c.dev));
        }
        for (const char *f : {"VAL_PAT", "VAL_SER"})
            EXPECT_EQ(p.fieldByName(QString::fromLatin1(f)).asDecimal(), dc(c.saldo));
        p.post();
        // Moving on matters here: a due value left in the row by one case would look like a typed
        // one to the next.
        p.next();
    }
}

TEST_F(AnexosManuais, ParcelamentosDoAnexoIII)
{
    TDMAnexoIII m(*d);
    m.CARREGAR_XML();
    // Values arrive as typed on screen: day first in dates, a comma before the cents, and "/  /"
    // for a date mask left blank, which must end up as null.
    ASSERT_TRUE(m.AdicionaParcelamento({"5", "10/2025", "10/03/2025", "12", "1200,00", "PATRONAL", "/  /"}));
    ASSERT_TRUE(m.AdicionaParcelamento({"7", "11/2025", "", "6", "600,00", "SERVIDOR", "15/04/2025"}));
    orb::TClientDataSet &c = m.CdsBlocoC();
    orb::TClientDataSet &c2 = m.CdsBlocoC2();
    EXPECT_EQ(c.recordCount(), 2);

    // Refusals: blank, "0", and a code of an earlier row while the grid
    // stands on a later one.
    struct Recusa {
        const char *codigo, *mensagem;
    };
    const Recusa recusas[] = {{"", "Digite um código único para o registro"},
                              {"0", "Digite um código único para o registro"},
                              {"5", "Código já existe! Digite um código único para o registro"}};
    c.last();
    for (const auto &r : recusas) {
        SCOPED_TRACE(r.codigo);
        EXPECT_FALSE(m.AdicionaParcelamento({r.codigo, "X", "", "1", "1", "", ""}));
        EXPECT_EQ(scripted.last().text, QString::fromUtf8(r.mensagem));
        EXPECT_EQ(scripted.last().caption, QStringLiteral("Aviso"));
    }
    EXPECT_EQ(c.recordCount(), 2);

    // Each agreement shows its own twelve instalments.
    ASSERT_TRUE(c.locate(QStringLiteral("ID"), Value(5)));
    EXPECT_EQ(c.fieldByName(QStringLiteral("DATATERMO")).asDate(), QDate(2025, 3, 10));
    EXPECT_TRUE(c.fieldByName(QStringLiteral("VENC_PARCELA")).isNull());
    EXPECT_EQ(c.fieldByName(QStringLiteral("TOTAL_CONFESSADO")).asDecimal(), dc("1200"));
    EXPECT_EQ(c2.recordCount(), 12);
    EXPECT_EQ(coluna(c2, "ID_BLOCOD"), QStringList(12, QStringLiteral("5")));
    ASSERT_TRUE(c.locate(QStringLiteral("ID"), Value(7)));
    // Agreement 7 was entered with "6" where agreement 5 had "12", yet it has twelve rows too: the
    // number of rows does not follow that value.
    EXPECT_EQ(coluna(c2, "ID_BLOCOD"), QStringList(12, QStringLiteral("7")));

    // Removing both leaves both stored files empty.
    scripted.answer(mbYes);
    // Removes the agreement under the cursor, still 7 after the locate above, so 5 is the one that
    // remains.
    ASSERT_TRUE(m.RemoveParcelamento());
    EXPECT_EQ(c.recordCount(), 1);
    c.first();
    EXPECT_EQ(c.fieldByName(QStringLiteral("ID")).asInteger(), 5);
    EXPECT_EQ(coluna(c2, "ID_BLOCOD"), QStringList(12, QStringLiteral("5")));
    scripted.answer(mbYes);
    ASSERT_TRUE(m.RemoveParcelamento());
    EXPECT_FALSE(m.RemoveParcelamento()); // nothing left to ask about

    TDMAnexoIII outro(*d);
    outro.CARREGAR_XML();
    EXPECT_EQ(outro.CdsBlocoC().recordCount(), 0);
    // With the filter on, instalments of a removed agreement would merely be hidden; switching it
    // off shows that none was left behind.
    outro.CdsBlocoC2().setFiltered(false);
    EXPECT_EQ(outro.CdsBlocoC2().recordCount(), 0);
}

} // namespace
