/*
 * Checks the screen logic that relates VINCODIGO rows to the court's source codes, and the editor
 * of the court's table itself. In the first group a test inserts rows, Mostra loads them,
 * AplicaEscolha edits the current record in memory and Salva writes it. The result is then read
 * back with a separate SELECT and compared with the messages collected in scripted. The second
 * group puts an XML table on disk, opens it through TParamFonte and looks at the folder, the
 * database and the file rewritten by Sai.
 */
#include "RelacionamentoFixture.h"

#include "core/BaseDadosFixture.h"
#include "registers/RelacionamentoFontes.h"

#include <QFile>

namespace orb::cadastros::test {
namespace {

class Fontes : public BaseRelacionamento {
protected:
    // Group and code go into separate columns, which the screen shows joined as "110 000". A null
    // orb makes a row that is not related yet.
    void vinculo(const char *grupo, const char *codigo, const orb::Value &orb)
    {
        insere("VINCODIGO", {{"VINGRUPO", orb::Value(QString::fromLatin1(grupo))},
                             {"VINCODIGO", orb::Value(QString::fromLatin1(codigo))},
                             {"VINCODIGONOME", orb::Value(QStringLiteral("VINCULO ") + QString::fromLatin1(codigo))},
                             {"VINCODIGO_ORB", orb}});
    }
    QString arquivo() const { return pasta() + QStringLiteral("ORBQZ_FONTE_RECURSO_2025.XML"); }
};

TEST_F(Fontes, APickedCodeIsCutToFourCharactersAndSaved)
{
    arquivoTribunal(QStringLiteral("ORBQZ_FONTE_RECURSO_2025.XML"),
                    {QStringLiteral("CODIGO"), QStringLiteral("DESCRICAO")},
                    {{QStringLiteral("1500"), QStringLiteral("RECURSOS LIVRES")}});
    vinculo("110", "000", orb::Value());
    vinculo("110", "001", orb::Value(QStringLiteral("1500")));
    TRelacionamentoFontes f(conn(), arquivo());
    f.Mostra();
    orb::ds::ClientDataSet &ds = f.cdsVinculo.cds;
    ASSERT_EQ(ds.recordCount(), 2);
    EXPECT_EQ(ds.fieldByName(QStringLiteral("CODIGO")).asString(), QStringLiteral("110 000"));
    EXPECT_EQ(f.Status(), QString());
    // Acts on the current record, the unrelated "110 000". The six characters "150099" are cut to
    // "1500", a code the table holds, so the status line can show its description.
    f.AplicaEscolha(QStringLiteral("150099"));
    EXPECT_EQ(f.Status(), QString(17, u' ') + QStringLiteral("RECURSOS LIVRES"));
    EXPECT_EQ(f.Situacao(QStringLiteral("1501")), SituacaoCodigo::NaoEncontrado);
    ASSERT_TRUE(f.Salva());
    EXPECT_EQ(valor(QStringLiteral("SELECT VINCODIGO_ORB FROM VINCODIGO WHERE VINCODIGO = '000'")).toString(),
              QStringLiteral("1500"));
    EXPECT_EQ(scripted.texts(), QStringList{QStringLiteral("Alteração Salva Com Sucesso!")});
}

TEST_F(Fontes, AFailedSaveRollsBackAndIsShown)
{
    vinculo("110", "000", orb::Value());
    // The refusal matches the value 1234 alone, so loading and editing go through and the failure
    // comes from Salva.
    recusa("VINCODIGO", "NEW.VINCODIGO_ORB = '1234'");
    TRelacionamentoFontes f(conn(), arquivo());
    f.Mostra();
    f.AplicaEscolha(QStringLiteral("1234"));
    EXPECT_FALSE(f.Salva());
    EXPECT_TRUE(valor(QStringLiteral("SELECT VINCODIGO_ORB FROM VINCODIGO")).isNull());
    ASSERT_EQ(scripted.messages().size(), 1u);
    EXPECT_TRUE(scripted.last().text.contains(QStringLiteral("RECUSADO PELO TESTE")));
    // The edit is still pending after the rollback, so the user can save again without picking the
    // code a second time.
    EXPECT_EQ(f.cdsVinculo.cds.changeCount(), 1);
    // An empty code is reported as Vazio even though this test creates no table file.
    EXPECT_EQ(f.Situacao(QString()), SituacaoCodigo::Vazio);
}

// A code with a character the database cannot store: the message names the
// field and the character, nothing is written and the edit stays.
TEST_F(Fontes, ACharacterTheDatabaseCannotHoldIsNamed)
{
    vinculo("110", "000", orb::Value());
    TRelacionamentoFontes f(conn(), arquivo());
    f.Mostra();
    // The emoji takes two UTF-16 units, so the text is three units long and passes the
    // four-character cut unharmed.
    f.AplicaEscolha(QStringLiteral("1\U0001F600"));
    EXPECT_FALSE(f.Salva());
    EXPECT_TRUE(valor(QStringLiteral("SELECT VINCODIGO_ORB FROM VINCODIGO")).isNull());
    EXPECT_EQ(scripted.texts(), QStringList{QStringLiteral(
                                    "Não Foi Possivel Salvar o Relacionamento:\rO campo \"VINCODIGO_ORB\" contém um "
                                    "caractere que o banco de dados não aceita: \"\U0001F600\".\rRetire-o ou "
                                    "troque-o e grave novamente; o registro não foi gravado.")});
    EXPECT_EQ(f.cdsVinculo.cds.changeCount(), 1);
}

// The court's table is stored on opening (the file then only under its
// "_IMPORTADO_" name) and written back whole on leaving.
class EditorFontes : public BaseDadosFixture {};

TEST_F(EditorFontes, OpeningStoresTheFileAndLeavingWritesItBack)
{
    QTemporaryDir td;
    const QString arquivo = td.path() + QStringLiteral("/ORBQZ_FONTE_RECURSO_2025.XML");
    {
        orb::ds::ClientDataSet c;
        for (const char *n : {"CODIGO", "DESCRICAO", "IOC", "ANO"})
            c.fieldDefs().add(QString::fromLatin1(n), orb::ds::FieldType::String, 500);
        c.createDataSet();
        // Appended with 2500 before 1500, so the later check that 1500 comes first cannot pass by
        // insertion order.
        c.appendRecord({orb::Value(QStringLiteral("2500")), orb::Value(QStringLiteral("B")),
                        orb::Value(QStringLiteral("1")), orb::Value(QStringLiteral("2025"))});
        c.appendRecord({orb::Value(QStringLiteral("1500")), orb::Value(QStringLiteral("A")),
                        orb::Value(QStringLiteral("1")), orb::Value(QStringLiteral("2025"))});
        c.mergeChangeLog();
        c.saveToFile(arquivo);
    }
    TParamFonte f(*d, arquivo);
    ASSERT_TRUE(f.Mostra());
    // Has to be checked before Sai, which creates the file under this name again.
    EXPECT_FALSE(QFile::exists(arquivo));
    EXPECT_TRUE(QFile::exists(td.path() + QStringLiteral("/_IMPORTADO_ORBQZ_FONTE_RECURSO_2025.XML")));
    // Stored once for each client of the database (the folder is theirs).
    EXPECT_EQ(conn()
                  .scalar(QStringLiteral("SELECT COUNT(*) FROM XMLFORFILES WHERE NOMEARQUIVO = "
                                         "'ORBQZ_FONTE_RECURSO_2025.XML' AND DB = 1"))
                  .toInt(),
              1);
    EXPECT_EQ(conn()
                  .scalar(QStringLiteral("SELECT COUNT(*) FROM XMLFORFILES WHERE NOMEARQUIVO = "
                                         "'ORBQZ_FONTE_RECURSO_2025.XML' AND DB = 2"))
                  .toInt(),
              1);
    EXPECT_EQ(f.cdsFonte.fieldByName(QStringLiteral("CODIGO")).asString(), QStringLiteral("1500")); // by CODIGO
    // Changes the current record, 1500, from IOC "1" to "2", the value of the second item.
    f.DefineIOC(ItensIOC().at(1));
    f.Sai();
    EXPECT_EQ(scripted.last().text, QStringLiteral("Dados Salvos com Sucesso"));
    EXPECT_EQ(scripted.last().caption, QStringLiteral("OK"));
    // A fresh dataset loaded from disk, so the checks see what was written and not what the editor
    // holds in memory.
    orb::ds::ClientDataSet escrito;
    escrito.loadFromFile(arquivo);
    ASSERT_TRUE(escrito.locate(QStringLiteral("CODIGO"), orb::Value(QStringLiteral("1500"))));
    EXPECT_EQ(escrito.fieldByName(QStringLiteral("IOC")).asString(), QStringLiteral("2"));
    EXPECT_EQ(escrito.recordCount(), 2);
}

TEST_F(EditorFontes, WithNoTableLeavingWritesNothing)
{
    QTemporaryDir td;
    const QString arquivo = td.path() + QStringLiteral("/ORBQZ_FONTE_RECURSO_2025.XML");
    TParamFonte f(*d, arquivo);
    EXPECT_FALSE(f.Mostra());
    // Leaving after a failed Mostra must be harmless: with no rows loaded, no empty table may
    // appear on disk.
    f.Sai();
    EXPECT_FALSE(QFile::exists(arquivo));
}

} // namespace
} // namespace orb::cadastros::test
