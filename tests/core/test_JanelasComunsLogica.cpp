/*
 * Runs the folder helpers against a real temporary folder and the entity search form against the
 * fixture's database. Dialogs are answered by the fixture's scripted object: an answer is queued
 * before the call that asks, and the messages and prompts shown are read back afterwards. The
 * steps within each test build on one another, through the folders already created or the option
 * already saved, so their order matters.
 */
#include "BaseDadosFixture.h"
#include "core/IniFile.h"

#include "core/JanelasComunsLogica.h"
#include "core/forms/JanelasComuns.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QTableView>

using orb::Value;

namespace {

class Dialogos : public BaseDadosFixture {
protected:
    // A trailing slash in nome is kept, so sub("a/b/") has the form the folder functions return
    // and sub("a/b") the form used for the checks on disk.
    QString sub(const QString &nome) { return pasta.path() + u'/' + nome; }
};

} // namespace

TEST_F(Dialogos, FolderPickerChecksAsksBeforeDeletingAndReportsARefusal)
{
    // A separator is added only where none ends the path: "/tmp" becomes "/tmp/", while a final
    // backslash already counts and the root stays a single "/".
    const struct {
        const char *entrada, *saida;
    } separadores[] = {{"/tmp", "/tmp/"}, {"/tmp/", "/tmp/"}, {"C:\\X\\", "C:\\X\\"}, {"/", "/"}};
    for (const auto &s : separadores)
        EXPECT_EQ(PastaComSeparador(QLatin1String(s.entrada)), QLatin1String(s.saida));

    EXPECT_EQ(ConfirmaPastaSelecionada(PastaComSeparador(pasta.path())), PastaComSeparador(pasta.path()));
    // The root exists and is still refused, like a missing folder and an empty path. Clearing the
    // script on each pass makes the count of one message belong to that pass alone.
    for (const QString &invalida : {sub(QStringLiteral("nao_ha/")), QStringLiteral("/"), QString()}) {
        scripted.clear();
        EXPECT_TRUE(ConfirmaPastaSelecionada(invalida).isEmpty());
        ASSERT_EQ(scripted.messages().size(), 1u);
        EXPECT_EQ(scripted.last().text, QStringLiteral("Diretório Selecionado Não Existe ou Caminho Inválido!"));
    }

    // New folder: every missing level; an existing one is refused.
    scripted.answerInput(QStringLiteral("a/b"));
    // The name may hold several levels: "a/b" creates a and then b, and the result ends in a
    // separator. That also makes "a" an existing folder for the refusal below.
    EXPECT_EQ(CriaNovaPasta(PastaComSeparador(pasta.path())), sub(QStringLiteral("a/b/")));
    EXPECT_TRUE(QFileInfo(sub(QStringLiteral("a/b"))).isDir());
    EXPECT_EQ(scripted.inputs().back().caption, QStringLiteral("Nova Pasta"));
    EXPECT_EQ(scripted.inputs().back().prompt, QStringLiteral("Digite o Nome:"));
    scripted.answerInput(QStringLiteral("a"));
    EXPECT_TRUE(CriaNovaPasta(PastaComSeparador(pasta.path())).isEmpty());
    EXPECT_EQ(scripted.last().text, QStringLiteral("Diretório Já Existe!"));

    // Delete: No keeps it; a folder that is not empty is refused aloud; Yes removes an empty one.
    scripted.clear();
    scripted.answer(mbNo);
    EXPECT_FALSE(DeletaPasta(sub(QStringLiteral("a/b/"))));
    EXPECT_TRUE(QFileInfo(sub(QStringLiteral("a/b"))).isDir());
    // No is the default button, so a confirmation by habit keeps the folder.
    EXPECT_EQ(scripted.last().defaultButton, mbNo);
    scripted.answer(mbYes);
    // Here the answer is Yes, but a still holds b, so the removal fails and the folder stays.
    // Deleting a/b first would leave a empty and this case untested.
    EXPECT_FALSE(DeletaPasta(sub(QStringLiteral("a/"))));
    EXPECT_TRUE(QFileInfo(sub(QStringLiteral("a"))).isDir());
    EXPECT_TRUE(scripted.last().text.startsWith(QStringLiteral("Não foi possível excluir a pasta")))
        << scripted.last().text.toStdString();
    scripted.answer(mbYes);
    EXPECT_TRUE(DeletaPasta(sub(QStringLiteral("a/b/"))));
    EXPECT_FALSE(QFileInfo(sub(QStringLiteral("a/b"))).exists());
}

TEST_F(Dialogos, EntitySearchListsTheClientsEntitiesAndKeepsItsOption)
{
    // Client 1 has entities 1 to 4, with types 1, 2, 5 and 8. Entity 3, of type 5, is listed only
    // when the box is checked; entity 9 belongs to client 2 and must not show in either list.
    const struct {
        int db, empresa, tipo;
    } empresas[] = {{1, 1, 1}, {1, 2, 2}, {1, 3, 5}, {1, 4, 8}, {2, 9, 1}};
    for (const auto &e : empresas)
        conn().execute(
            QStringLiteral(
                "INSERT INTO TABEMPRESA (PK_TABEMPRESA, DB, EMPRESA, NOME, TIPO) VALUES (-1, :DB, :E, 'X', :T)"),
            {{QStringLiteral("DB"), Value(e.db)},
             {QStringLiteral("E"), Value(e.empresa)},
             {QStringLiteral("T"), Value(e.tipo)}});
    // Walks the form's own dataset, not a copy, and leaves its cursor at the end.
    auto lista = [](TFrmPesquisaEmpresa &f) {
        QList<int> r;
        auto &c = f.cdsLocEmpresa.cds;
        for (c.first(); !c.eof(); c.next())
            r << c.fieldByName(QStringLiteral("EMPRESA")).asInteger();
        return r;
    };
    {
        TFrmPesquisaEmpresa f;
        f.show();
        EXPECT_FALSE(f.chkTodas->isChecked());
        EXPECT_EQ(lista(f), (QList<int>{1, 2, 4}));
        // click() acts as the user does and emits clicked, which setChecked() would not.
        f.chkTodas->click();
        EXPECT_EQ(lista(f), (QList<int>{1, 2, 3, 4}));
        // The columns headed as the user reads them, after the list is reopened too.
        QStringList titulos;
        for (int c = 0; c < f.Grade->model()->columnCount(); ++c)
            titulos << f.Grade->model()->headerData(c, Qt::Horizontal).toString();
        EXPECT_EQ(titulos,
                  (QStringList{"Entidade", "Nome", "Unidade Gestora", "Tipo", "CPF do Contador", "CPF do Gestor"}));
    }
    // The fixture's database holds several clients: the choice is the client's.
    EXPECT_EQ(IniFile(PastaDoCliente(RetornaCaminho(QStringLiteral("D"))) + QStringLiteral("ORBQZPARAM.ini"))
                  .readString(QStringLiteral("PCEQZ"), QStringLiteral("MOSTRA_EMP")),
              QStringLiteral("-1"));
    // The first form is already destroyed here, so the checked box can only come from the saved
    // option, stored as -1.
    TFrmPesquisaEmpresa outra;
    outra.show();
    EXPECT_TRUE(outra.chkTodas->isChecked());
    EXPECT_EQ(lista(outra), (QList<int>{1, 2, 3, 4}));
}
