// The court's code pick lists: the built-in extra-budget lists and their copy
// in the data folder, the court files in code order, the searches, and the
// sub-element list of one element.

#include "ArquivosDanificados.h"

#include "core/ScriptedDialogs.h"
#include "export/UdmGeral.h"
#include "platform/dataset/ClientDataSet.h"
#include "registers/ListasCodigos.h"
#include "registers/forms/ULista.h"
#include "registers/forms/UListaCATEC.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

using namespace orb::cadastros;
using orb::Value;
using orb::ds::ClientDataSet;
using orb::ds::FieldType;

namespace {

// A court file (data packet) with the given rows, in the order given.
void arquivoTribunal(const QString &caminho, const QStringList &campos, const QList<QStringList> &linhas)
{
    // Fields must be defined before createDataSet builds the set from them. Each is a string of
    // 256, and the values of a row go in by position, so every row follows the order of campos.
    ClientDataSet c;
    for (const QString &f : campos)
        c.fieldDefs().add(f, FieldType::String, 256);
    c.createDataSet();
    for (const QStringList &l : linhas) {
        std::vector<Value> v;
        for (const QString &x : l)
            v.push_back(Value(x));
        c.appendRecord(v);
    }
    // Folds the appended rows into the base data before saving, so that the file holds plain rows
    // and not a log of pending inserts.
    c.mergeChangeLog();
    c.saveToFile(caminho);
}

// Reads one column in the order and under the filter the data set has at that moment. The walk
// leaves the cursor past the last row, so a caller that reads a field afterwards must position the
// set again.
QStringList coluna(orb::ds::DataSet &d, const QString &campo)
{
    QStringList r;
    for (d.first(); !d.eof(); d.next())
        r << d.fieldByName(campo).asString();
    return r;
}

class Listas : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both paths end in a slash because file names are appended to them directly. The folders
        // start empty: setting the names in geral creates no file, so a test that wants a court
        // file writes it first.
        tabelas = pastas.path() + QStringLiteral("/tabelas/");
        dados = pastas.path() + QStringLiteral("/dados/");
        QDir().mkpath(tabelas);
        QDir().mkpath(dados);
        geral._XML_RECEITA = QStringLiteral("ORBQZ_RECEITAORC_2025.XML");
        geral._XML_FR = QStringLiteral("ORBQZ_FONTE_RECURSO_2025.XML");
        geral._XML_SUBELEMENTO = QStringLiteral("ORBQZ_SUBELEMDESP_2025.XML");
    }
    QTemporaryDir pastas;
    QString tabelas, dados;
    TudmGeral geral{QStringLiteral("2025")};
    ClientDataSet cds;
    ScriptedDialogs scripted;
    // Declared after scripted, from which it is built. Members are destroyed in reverse order, so
    // the scope ends while the scripted dialogs still exist.
    ScopedDialogs escopo{scripted};
};

} // namespace

TEST_F(Listas, BuiltInExtraBudgetListsStandInForMissingCourtFilesAndLeaveACopyInTheDataFolder)
{
    struct Caso {
        const char *lista, *arquivo;
        int linhas;
        const char *primeiro, *ultimo, *descricaoUltimo;
    };
    // The years in these file names are fixed for each list and do not follow the 2025 given to
    // geral. Revenue codes start with 1 and expense codes with 2.
    const Caso casos[] = {
        {"08", "ORBQZ_RECEITAEXT_2014.XML", 26, "10000010", "10000075", "Transferência para a Câmara"},
        {"03", "ORBQZ_DESPESAEXT_2013.XML", 27, "20000010", "20000076", "Outras transferências"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.lista);
        ASSERT_EQ(CarregaLista(cds, QString::fromLatin1(c.lista), &geral, tabelas, dados), CargaLista::Carregada);
        const QStringList codigos = coluna(cds, QStringLiteral("CODIGO"));
        // An assertion that stops the test, because first() and last() below may not be called on
        // an empty list.
        ASSERT_EQ(codigos.size(), c.linhas);
        EXPECT_EQ(codigos.first(), QLatin1String(c.primeiro));
        EXPECT_EQ(codigos.last(), QLatin1String(c.ultimo));
        // coluna left the cursor at the end of the set, so it is brought back to the last row
        // before the description is read.
        cds.last();
        EXPECT_EQ(cds.fieldByName(QStringLiteral("DESCRICAO")).asString(), QString::fromUtf8(c.descricaoUltimo));

        // The copy is read back by a separate data set and must hold the same codes in the same
        // order. It goes to the data folder alone: the court folder stays without the file, so
        // built-in rows do not pass for a court file there.
        ClientDataSet copia;
        copia.loadFromFile(dados + QLatin1String(c.arquivo));
        EXPECT_EQ(coluna(copia, QStringLiteral("CODIGO")), codigos);
        EXPECT_FALSE(QFile::exists(tabelas + QLatin1String(c.arquivo)));
    }
    // The shared descriptions sit under the same two last digits in both lists.
    CarregaLista(cds, QStringLiteral("08"), &geral, tabelas, dados);
    // The loop ended on list "03", hence the reload above. locate is asserted because a failed
    // search would leave the description of some other row to be compared.
    ASSERT_TRUE(cds.locate(QStringLiteral("CODIGO"), Value(QStringLiteral("10000061"))));
    EXPECT_EQ(cds.fieldByName(QStringLiteral("DESCRICAO")).asString(),
              QStringLiteral("Restos a Pagar - Educação (FUNDEB)"));
    ASSERT_TRUE(cds.locate(QStringLiteral("CODIGO"), Value(QStringLiteral("10000010"))));
    EXPECT_EQ(cds.fieldByName(QStringLiteral("DESCRICAO")).asString(), QStringLiteral("CONSIGNAÇÕES - INSS"));
}

TEST_F(Listas, ACourtFileIsShownInCodeOrderAndAMissingYearFileLeavesNoRows)
{
    // The rows are written with the higher code first, so the expected order can come only from
    // sorting. Two rows instead of the 26 built-in ones also show that the court file takes
    // precedence.
    arquivoTribunal(
        tabelas + QStringLiteral("ORBQZ_RECEITAEXT_2014.XML"), {QStringLiteral("CODIGO"), QStringLiteral("DESCRICAO")},
        {{QStringLiteral("10000099"), QStringLiteral("B")}, {QStringLiteral("10000001"), QStringLiteral("A")}});
    ASSERT_EQ(CarregaLista(cds, QStringLiteral("08"), &geral, tabelas, dados), CargaLista::Carregada);
    EXPECT_EQ(coluna(cds, QStringLiteral("CODIGO")),
              (QStringList{QStringLiteral("10000001"), QStringLiteral("10000099")}));
    // With the court file present no copy is made in the data folder.
    EXPECT_FALSE(QFile::exists(dados + QStringLiteral("ORBQZ_RECEITAEXT_2014.XML")));

    // cds still holds the two rows of list "08" when this loop starts. A load that finds no file
    // must therefore close the set, or the rows of the earlier list would be taken for the ones
    // asked for.
    for (const char *lista : {"01", "11", "15"}) {
        SCOPED_TRACE(lista);
        EXPECT_EQ(CarregaLista(cds, QString::fromLatin1(lista), &geral, tabelas, dados), CargaLista::SemArquivo);
        EXPECT_FALSE(cds.active());
    }
}

TEST_F(Listas, ExtraBudgetTypesListTheExportStatesPairs)
{
    // This list loads with both folders empty: its rows come from the pairs geral holds and not
    // from a file.
    ASSERT_EQ(CarregaLista(cds, QStringLiteral("20"), &geral, tabelas, dados), CargaLista::Carregada);
    QStringList tipos;
    geral.getListaTipoExtra(&tipos);
    ASSERT_FALSE(tipos.isEmpty());
    ASSERT_EQ(cds.recordCount(), tipos.size());
    cds.first();
    // Each pair has the form "code=description", so the two columns of the first row joined by "="
    // must give back the first pair.
    EXPECT_EQ(cds.fieldByName(QStringLiteral("CODIGO")).asString() + u'='
                  + cds.fieldByName(QStringLiteral("DESCRICAO")).asString(),
              tipos.first());
}

TEST_F(Listas, SearchByCodeAsTypedAndByDescriptionInAnyCase)
{
    arquivoTribunal(tabelas + geral._XML_RECEITA, {QStringLiteral("CODIGO"), QStringLiteral("DESCRICAO")},
                    {{QStringLiteral("11120000"), QStringLiteral("Impostos sobre a Renda")},
                     {QStringLiteral("91120000"), QStringLiteral("Dedução de Impostos")},
                     {QStringLiteral("97000000"), QStringLiteral("Outras Deduções")}});
    ASSERT_EQ(CarregaLista(cds, QStringLiteral("15"), &geral, tabelas, dados), CargaLista::Carregada);
    struct Caso {
        const char *codigo, *descricao;
        QStringList esperados;
    };
    // The code and the description narrow the list together: "9" alone leaves two rows, and with
    // "impostos" just 91120000. The description is found anywhere in the text, as in "Dedução de
    // Impostos". The code is not trimmed, so " 9" finds nothing, and two empty texts bring back
    // the three rows.
    const Caso casos[] = {
        {"9", "", {QStringLiteral("91120000"), QStringLiteral("97000000")}},
        {" 9", "", {}},
        {"", "IMPOSTOS", {QStringLiteral("11120000"), QStringLiteral("91120000")}},
        {"9", "impostos", {QStringLiteral("91120000")}},
        {"", "", {QStringLiteral("11120000"), QStringLiteral("91120000"), QStringLiteral("97000000")}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE((QString::fromLatin1(c.codigo) + u'|' + QString::fromLatin1(c.descricao)).toStdString());
        // The set is loaded once and filtered again for each case, so a call must replace the
        // previous filter. After " 9" leaves no rows, "IMPOSTOS" still has to find two.
        FiltraLista(cds, QString::fromLatin1(c.codigo), QString::fromLatin1(c.descricao));
        EXPECT_EQ(coluna(cds, QStringLiteral("CODIGO")), c.esperados);
    }
}

// The extra-budget types are coded with two digits: "1" finds "01".
TEST_F(Listas, DigitsFindACodeWrittenWithLeadingZeros)
{
    ASSERT_EQ(CarregaLista(cds, QStringLiteral("20"), &geral, tabelas, dados), CargaLista::Carregada);
    QStringList tipos;
    geral.getListaTipoExtra(&tipos);
    // The searches below rest on the first type being coded "01", so this is checked before them.
    ASSERT_TRUE(tipos.first().startsWith(QStringLiteral("01="))) << tipos.first().toStdString();
    FiltraLista(cds, QStringLiteral("1"), QString());
    ASSERT_FALSE(cds.isEmpty());
    // Read with no call to first(), so FiltraLista has to leave the cursor on a matching row.
    EXPECT_EQ(cds.fieldByName(QStringLiteral("CODIGO")).asString(), QStringLiteral("01"));
    FiltraLista(cds, QStringLiteral("01"), QString());
    EXPECT_EQ(cds.fieldByName(QStringLiteral("CODIGO")).asString(), QStringLiteral("01"));
    FiltraLista(cds, QStringLiteral(" 1"), QString());
    EXPECT_TRUE(cds.isEmpty()) << "a blank typed is still typed";
}

TEST_F(Listas, DialogSearchesAsTheCodeIsTypedAndWarnsOfAMissingRevenueFile)
{
    arquivoTribunal(
        tabelas + geral._XML_RECEITA, {QStringLiteral("CODIGO"), QStringLiteral("DESCRICAO")},
        {{QStringLiteral("11120000"), QStringLiteral("A")}, {QStringLiteral("91120000"), QStringLiteral("B")}});
    {
        // The inner block closes this dialog before the file it reads is removed.
        TFLista f;
        f.Geral = &geral;
        f.PastaTabelas = tabelas;
        f.PastaDados = dados;
        f.LISTA = QStringLiteral("15");
        // Typed before show(), so the list must open already filtered: 91120000 alone.
        f.edCodigo->setText(QStringLiteral("9"));
        f.show();
        EXPECT_EQ(coluna(f.cdsDados, QStringLiteral("CODIGO")), QStringList{QStringLiteral("91120000")});
        // Changing the text is enough to search again. 91120000 has a 1 inside but does not start
        // with it, which shows that a code is matched from its beginning.
        f.edCodigo->setText(QStringLiteral("1"));
        EXPECT_EQ(coluna(f.cdsDados, QStringLiteral("CODIGO")), QStringList{QStringLiteral("11120000")});
        // A row of a court list is never deleted.
        f.cdsDados.first();
        // The cursor was put back on a row first, so the exception is the refusal to delete and
        // not the lack of a current row. The count of 1 is that of the filtered rows.
        EXPECT_ANY_THROW(f.cdsDados.deleteRecord());
        EXPECT_EQ(f.cdsDados.recordCount(), 1);
        EXPECT_TRUE(scripted.messages().empty());
    }
    QFile::remove(tabelas + geral._XML_RECEITA);
    TFLista f;
    f.Geral = &geral;
    f.PastaTabelas = tabelas;
    f.PastaDados = dados;
    f.LISTA = QStringLiteral("11");
    f.show();
    // The first dialog gave no message, so this one warning belongs to the second, which opens
    // list "11" without the revenue file.
    ASSERT_EQ(scripted.messages().size(), 1u);
    EXPECT_EQ(scripted.last().caption, QStringLiteral("ATENÇÃO"));
    EXPECT_EQ(scripted.last().text, QStringLiteral("Arquivo XML não encontrado, faça o Download do Módulo:\r\r"
                                                   "Arquivos Auxiliares (Durede)\r\rInstale a Atualização "));
    EXPECT_FALSE(f.cdsDados.active());
}

TEST_F(Listas, SubElementsOfTheElementOrEveryOneWhenTheElementHasNone)
{
    arquivoTribunal(tabelas + geral._XML_SUBELEMENTO,
                    {QStringLiteral("ELEMENTO"), QStringLiteral("SUB"), QStringLiteral("DESCRICAO")},
                    {{QStringLiteral("30"), QStringLiteral("01"), QStringLiteral("Combustíveis")},
                     {QStringLiteral("30"), QStringLiteral("07"), QStringLiteral("Gêneros de alimentação")},
                     {QStringLiteral("39"), QStringLiteral("05"), QStringLiteral("Serviços técnicos")}});
    TFListaCATEC f;
    f.Geral = &geral;
    f.PastaTabelas = tabelas;
    f.ELEMENTO = QStringLiteral("30");
    // The subdivision is given without its leading zero and must still place the cursor on "07".
    f.DESDOBRO = QStringLiteral("7");
    f.show();
    // Checked before coluna, which moves the cursor and would lose the row chosen on opening.
    EXPECT_EQ(f.cdsDados.fieldByName(QStringLiteral("SUB")).asString(), QStringLiteral("07"));
    EXPECT_EQ(coluna(f.cdsDados, QStringLiteral("SUB")), (QStringList{QStringLiteral("01"), QStringLiteral("07")}));
    // "ALIMENTA" stands inside "Gêneros de alimentação" in another case, so the search looks
    // anywhere in the description and ignores case.
    f.edPesquisa->setText(QStringLiteral("ALIMENTA"));
    f.Pesquisa();
    EXPECT_EQ(coluna(f.cdsDados, QStringLiteral("SUB")), QStringList{QStringLiteral("07")});

    TFListaCATEC outro;
    outro.Geral = &geral;
    outro.PastaTabelas = tabelas;
    // No row has element 52, so the three rows of the file are listed. Their order 01, 07, 05
    // shows they are not sorted by SUB alone. Since the file exists, no warning is given.
    outro.ELEMENTO = QStringLiteral("52");
    outro.show();
    EXPECT_EQ(coluna(outro.cdsDados, QStringLiteral("SUB")),
              (QStringList{QStringLiteral("01"), QStringLiteral("07"), QStringLiteral("05")}));
    EXPECT_TRUE(scripted.messages().empty());
}

// A damaged court file behind a pick list is told as the export tells it and
// the list opens as without the file: the built-in rows, or the warning of a
// missing file and no rows.
TEST_F(Listas, ADamagedCourtFileIsToldAndTheListOpensAsWithoutIt)
{
    // The file is closed when f leaves the lambda, so the bytes are on disk before a list is
    // loaded. Opening with WriteOnly replaces the content of the previous case.
    const auto grava = [&](const QString &nome, const QByteArray &bytes) {
        QFile f(tabelas + nome);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    // Checks the start of the message, with the full path, and its closing advice. The detail
    // between them may vary with the damage, but must not carry the raw "Invalid" error text. One
    // matching message among those shown is enough.
    const auto dito = [&](const QString &nome) {
        const QStringList textos = scripted.texts();
        EXPECT_TRUE(std::any_of(textos.cbegin(), textos.cend(), [&](const QString &t) {
            return t.startsWith(QStringLiteral("O arquivo de parâmetros não pôde ser lido:\r") + tabelas + nome + u'\r')
                   && t.endsWith(
                       QStringLiteral("\rAtualize o sistema baixando o módulo: \"NUVE - Auxiliares (Durede)\""))
                   && !t.contains(QStringLiteral("Invalid"));
        })) << textos.join(u'|').toStdString();
    };
    for (const auto &d : orb::cadastros::test::ArquivosDanificados()) {
        SCOPED_TRACE(d.caso);
        grava(QStringLiteral("ORBQZ_RECEITAEXT_2014.XML"), d.conteudo);
        // Cleared before each load, or a message from an earlier case would satisfy the check
        // below.
        scripted.clear();
        ASSERT_EQ(CarregaLista(cds, QStringLiteral("08"), &geral, tabelas, dados), CargaLista::Carregada);
        EXPECT_EQ(cds.recordCount(), 26); // the built-in list
        dito(QStringLiteral("ORBQZ_RECEITAEXT_2014.XML"));

        grava(geral._XML_SUBELEMENTO, d.conteudo);
        scripted.clear();
        TFListaCATEC f;
        f.Geral = &geral;
        f.PastaTabelas = tabelas;
        f.ELEMENTO = QStringLiteral("30");
        f.show();
        dito(geral._XML_SUBELEMENTO);
        // Exactly two messages: the damaged file is told first by its path, and the usual
        // missing-file warning must be there too, because sub-elements have no built-in list to
        // fall back on.
        EXPECT_EQ(scripted.texts().size(), 2);
        EXPECT_TRUE(scripted.texts().contains(TextoArquivoNaoEncontrado()));
        EXPECT_FALSE(f.cdsDados.active());
    }
}
