/*
 * Tests how entities and budget units are tied to the court's codes, through
 * TRelacionamentoEntidades and TRelacionamentoUnidades and through their windows. For entities
 * each post of the row saves at once, while the class chosen for a unit waits in the dataset until
 * it is saved explicitly. The saves must leave the entity's lock dates as they were, with a
 * trigger of the fixture refusing changes to a locked entity. In the window tests the unit search
 * is replaced by a function set in Escolhas, which stays set until cleared.
 */
#include "DigitaCelula.h"
#include "QuandoAparecer.h"
#include "RelacionamentoFixture.h"

#include "registers/RelacionamentoEntidades.h"
#include "registers/forms/Escolhas.h"
#include "registers/forms/FormsRelacionamento.h"
#include "registers/forms/GradeRelacionamento.h"

#include "registers/PesquisasCadastro.h"

#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <QDate>

namespace orb::cadastros::test {
namespace {

// Fixture with a database that guards locked entities. The tests set up rows with SQL and compare
// what the classes leave in the tables.
class Entidades : public BaseRelacionamento {
protected:
    void SetUp() override
    {
        BaseRelacionamento::SetUp();
        // The database refuses to change a locked entity, as a locked
        // period would be.
        conn().execute(QStringLiteral("CREATE EXCEPTION E_TRAVADA 'ENTIDADE TRAVADA'"));
        // The trigger refuses an update only when a lock date is filled both before and after it.
        // Clearing the dates passes, and so does filling them from null, so a save has to clear,
        // write, then restore. With both dates filled, one statement must clear both: clearing
        // TRAVA alone leaves TRAVADIARIO filled on both sides and is refused.
        conn().execute(QStringLiteral(
            "CREATE TRIGGER T_TRAVADA FOR TABEMPRESA BEFORE UPDATE AS BEGIN "
            "IF ((OLD.TRAVA IS NOT NULL AND NEW.TRAVA IS NOT NULL) OR "
            "(OLD.TRAVADIARIO IS NOT NULL AND NEW.TRAVADIARIO IS NOT NULL)) THEN EXCEPTION E_TRAVADA; END"));
    }
    // Inserting does not fire the update trigger, so an entity can be created already locked.
    // CODAUDESP starts as 1.
    void entidade(int empresa, const orb::Value &trava, const orb::Value &diario)
    {
        insere("TABEMPRESA", {{"EMPRESA", orb::Value(empresa)},
                              {"NOME", orb::Value(QStringLiteral("ENTIDADE"))},
                              {"CODAUDESP", orb::Value(1)},
                              {"TRAVA", trava},
                              {"TRAVADIARIO", diario}});
    }
    TravasEntidade travas(int empresa) { return LeTravas(conn(), empresa); }
    // A unit of the budget (TABUNIDADE), its code as the search gives it.
    void unidade(const char *codlo) { insere("TABUNIDADE", {{"CODLO", orb::Value(QString::fromLatin1(codlo))}}); }
};

// A default Value is null and stands for no lock date, in the rows inserted and in the comparisons
// alike.
const orb::Value kSem;
const orb::Value kTrava(QDate(2025, 3, 31));
const orb::Value kDiario(QDate(2025, 2, 28));

// The lock dates are lifted only inside the save's transaction and come
// back as they were, whether the save works or fails.
TEST_F(Entidades, LockDatesComeBackAfterASaveAndAfterAFailure)
{
    struct Caso {
        const char *nome;
        orb::Value trava, diario;
    };
    // The four ways the two dates can be filled or empty. The position in the list gives the
    // entity's number, 1 to 4, which the later loop counts again.
    const std::vector<Caso> casos = {{"trava only", kTrava, kSem},
                                     {"both", kTrava, kDiario},
                                     {"neither", kSem, kSem},
                                     {"diary only", kSem, kDiario}};
    int empresa = 0;
    for (const Caso &c : casos)
        entidade(++empresa, c.trava, c.diario);
    recusa("TABEMPRESA", "NEW.CODAUDESP = 999");
    TRelacionamentoEntidades f(conn(), 2025);
    f.Mostra();
    orb::ds::ClientDataSet &ds = f.cdsEntidade.cds;
    empresa = 0;
    for (const Caso &c : casos) {
        ++empresa;
        // The good code comes first so that the failure has something to preserve: entity 2 gets
        // 4002, then 999 is refused and 4002 must still be stored.
        for (int codigo : {4000 + empresa, 999}) {
            scripted.clear();
            ASSERT_TRUE(ds.locate(QStringLiteral("EMPRESA"), orb::Value(empresa)));
            ds.edit();
            ds.fieldByName(QStringLiteral("CODAUDESP")).setAsInteger(codigo);
            ds.post(); // every post saves
            const bool falha = codigo == 999;
            const TravasEntidade t = travas(empresa);
            EXPECT_EQ(t.trava, c.trava) << c.nome << " " << codigo;
            EXPECT_EQ(t.travaDiario, c.diario) << c.nome << " " << codigo;
            EXPECT_EQ(valor(QStringLiteral("SELECT CODAUDESP FROM TABEMPRESA WHERE EMPRESA = %1").arg(empresa)).toInt(),
                      4000 + empresa)
                << c.nome;
            ASSERT_EQ(scripted.messages().size(), 1u) << c.nome;
            if (falha) {
                EXPECT_TRUE(
                    scripted.last().text.startsWith(QStringLiteral("Não Foi Possivel Salvar o Relacionamento:\r")));
                EXPECT_TRUE(scripted.last().text.contains(QStringLiteral("RECUSADO PELO TESTE")));
                // The refused code stays pending in the row, and as every post saves, it could go
                // along with the next entity's save unless it is dropped here.
                ds.cancelUpdates();
            } else {
                EXPECT_EQ(scripted.last().text, QStringLiteral("Informações Salvas com Sucesso!")) << c.nome;
            }
            EXPECT_FALSE(conn().inTransaction());
        }
    }
}

// A picked unit is saved at once; a cancelled search leaves the stored unit
// and the row as they were, and saves nothing.
TEST_F(Entidades, CancellingTheUnitSearchChangesNothingStored)
{
    entidade(1, kSem, kSem);
    unidade("0201");
    unidade("020100");
    // One statement sets the unit and the lock: TRAVA goes from null to a date, which the trigger
    // allows, while a later update of the locked row that keeps the date would be refused.
    conn().execute(QStringLiteral("UPDATE TABEMPRESA SET CODLO_ORB = '0201', TRAVA = :T WHERE EMPRESA = 1"),
                   {{QStringLiteral("T"), kTrava}});
    TRelacionamentoEntidades f(conn(), 2025);
    f.Mostra();
    f.DefineUnidade(QStringLiteral("020100"));
    EXPECT_EQ(valor(QStringLiteral("SELECT CODLO_ORB FROM TABEMPRESA")).toString(), QStringLiteral("020100"));
    EXPECT_EQ(scripted.texts(), QStringList{QStringLiteral("Informações Salvas com Sucesso!")});
    scripted.clear();
    // No value means the search was cancelled, which is not the same as an empty unit: the row is
    // left alone, so neither a change nor a message follows.
    f.DefineUnidade(std::nullopt);
    EXPECT_EQ(valor(QStringLiteral("SELECT CODLO_ORB FROM TABEMPRESA")).toString(), QStringLiteral("020100"));
    EXPECT_EQ(f.cdsEntidade.cds.fieldByName(QStringLiteral("CODLO_ORB")).asString(), QStringLiteral("020100"));
    EXPECT_EQ(f.cdsEntidade.cds.changeCount(), 0);
    EXPECT_EQ(travas(1).trava, kTrava);
    EXPECT_TRUE(scripted.texts().isEmpty());
}

// F2 in the window with the search cancelled (Voltar or Esc) changes
// nothing stored and says nothing.
TEST_F(Entidades, TheWindowsSearchCancelledKeepsTheUnit)
{
    entidade(1, kSem, kSem);
    unidade("0201");
    conn().execute(QStringLiteral("UPDATE TABEMPRESA SET CODLO_ORB = '0201'"));
    int buscas = 0;
    // Stands in for the search window and counts its calls. An EscolhaUnidade left at its defaults
    // is a cancelled search.
    Escolhas().unidade = [&](QWidget *) {
        ++buscas;
        return EscolhaUnidade{};
    };
    TFVelmaEntidade f(conn(), 2025);
    f.show();
    auto *g = f.findChild<GradeRelacionamento *>(QStringLiteral("grdEntidade"));
    ASSERT_NE(g, nullptr);
    g->setFocus();
    QTest::keyClick(g, Qt::Key_F2);
    // Without this count the test would also pass if F2 did nothing at all.
    EXPECT_EQ(buscas, 1);
    EXPECT_EQ(valor(QStringLiteral("SELECT CODLO_ORB FROM TABEMPRESA")).toString(), QStringLiteral("0201"));
    EXPECT_EQ(f.logica().cdsEntidade.cds.changeCount(), 0);
    EXPECT_TRUE(scripted.texts().isEmpty());
    // The function captures a local by reference, and what is set in Escolhas stays after the
    // test, so it is cleared before the local goes.
    Escolhas().unidade = nullptr;
}

// The entity's unit is known as the managers' register knows it (the
// budget's units and the units in use, an entity's court unit among them):
// a court code typed beside such a unit is saved and told so. A unit known
// nowhere is refused naming the unit, its entity and its column; what was
// typed stays in the row, unsaved and not told saved, until a known unit
// lets the save through with everything typed.
TEST_F(Entidades, ATypedCodeStaysUntilSavedAndSuccessIsToldOnlyForWhatWasSaved)
{
    entidade(1, kSem, kSem);
    // 020100 gets no TABUNIDADE row, so the first save below succeeds only because an entity's own
    // court unit counts as known.
    conn().execute(QStringLiteral("UPDATE TABEMPRESA SET CODAUDESP = 1001, CODLO_ORB = '020100'"));
    unidade("02.01");
    TFVelmaEntidade f(conn(), 2025);
    f.show();
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    auto *g = f.findChild<GradeRelacionamento *>(QStringLiteral("grdEntidade"));
    ASSERT_NE(g, nullptr);
    // Finds a grid column by its field name. The field has to be in the grid, since the loop ends
    // only on a match.
    const auto coluna = [&](const char *campo) {
        int c = 0;
        while (g->modelo()->fieldAt(c)->fieldName() != QLatin1String(campo))
            ++c;
        return c;
    };
    const auto celula = [&](const char *campo) { return g->modelo()->index(0, coluna(campo)).data().toString(); };
    const auto gravado = [&](const char *campo) {
        return valor(QStringLiteral("SELECT %1 FROM TABEMPRESA").arg(QLatin1String(campo))).toString().trimmed();
    };
    const QString sucesso = QStringLiteral("Informações Salvas com Sucesso!");

    DigitaNaCelula(g, 0, coluna("CODAUDESP"), QStringLiteral("1011"));
    EXPECT_EQ(scripted.texts(), QStringList{sucesso});
    EXPECT_EQ(gravado("CODAUDESP"), QStringLiteral("1011"));

    // The order counts. 99.99 is refused first and stays in the row, so the 1022 typed next is
    // refused with it, by the same message about 99.99; the save takes the whole row or nothing.
    const struct {
        const char *campo, *texto;
    } recusados[] = {{"CODLO_ORB", "99.99"}, {"CODAUDESP", "1022"}};
    for (const auto &r : recusados) {
        SCOPED_TRACE(r.campo);
        scripted.clear();
        DigitaNaCelula(g, 0, coluna(r.campo), QString::fromLatin1(r.texto));
        ASSERT_EQ(scripted.messages().size(), 1u) << scripted.texts().join(u'|').toStdString();
        EXPECT_TRUE(scripted.last().text.startsWith(QStringLiteral(
            "A Unidade Orçamentária 99.99 da Entidade 1 (coluna \"Cod. Unidade\") não Existe no Orçamento")))
            << scripted.last().text.toStdString();
        EXPECT_EQ(celula(r.campo), QString::fromLatin1(r.texto)) << "the typed code stays in the cell";
        EXPECT_EQ(gravado("CODAUDESP"), QStringLiteral("1011"));
        EXPECT_EQ(gravado("CODLO_ORB"), QStringLiteral("020100"));
        EXPECT_TRUE(f.Alterado());
    }

    scripted.clear();
    // Picking 02.01 replaces the refused unit, and the same save then writes 1022, which had been
    // waiting in the row. One success text covers both.
    Escolhas().unidade = [](QWidget *) { return EscolhaUnidade{true, QStringLiteral("02.01")}; };
    g->setFocus();
    QTest::keyClick(g, Qt::Key_F2);
    Escolhas().unidade = nullptr;
    EXPECT_EQ(scripted.texts(), QStringList{sucesso});
    EXPECT_EQ(gravado("CODAUDESP"), QStringLiteral("1022"));
    EXPECT_EQ(gravado("CODLO_ORB"), QStringLiteral("02.01"));
    EXPECT_FALSE(f.Alterado());
}

// What the grid's columns refuse, with the reason the user reads; a value
// that fits passes.
TEST_F(Entidades, ACellTakesOnlyWhatItsColumnHolds)
{
    entidade(1, kSem, kSem);
    TRelacionamentoEntidades f(conn(), 2025);
    f.Mostra();
    orb::ds::DataSet &ds = f.cdsEntidade.cds;
    struct Caso {
        const char *campo, *texto;
        bool aceito;
    };
    // Eight characters are already too many for CODLO_ORB, while five fit. CODAUDESP takes a
    // number or nothing at all, but no letters.
    const Caso casos[] = {
        {"CODLO_ORB", "ABCDEFGHIJ", false}, {"CODLO_ORB", "02.01", true}, {"CODLO_ORB", "02010011", false},
        {"CODAUDESP", "abc", false},        {"CODAUDESP", "4001", true},  {"CODAUDESP", "", true},
    };
    for (const Caso &c : casos) {
        // ValorRecusado gives the reason for refusing, and an empty text means that the value
        // passes. It is asked with the field and the text, before anything is put in the row.
        const QString erro = ValorRecusado(ds.fieldByName(QLatin1String(c.campo)), QString::fromLatin1(c.texto));
        EXPECT_EQ(erro.isEmpty(), c.aceito) << c.campo << " " << c.texto << " " << erro.toStdString();
    }
}

// The list for 2024 has eight entries, lacks class 8 and still ends with class 9, so there number
// 9 sits in eighth place. A class's number must therefore be read from its text and not from its
// position.
TEST_F(Entidades, TheClassListFollowsTheYear)
{
    const QString oito = QStringLiteral("8 - Unidade Central do Sistema de Controle Interno ou Equivalente");
    struct Caso {
        int ano;
        int itens;
        bool comOito;
    };
    for (const Caso &c : {Caso{2024, 8, false}, Caso{2025, 9, true}}) {
        const QStringList l = ClassesUnidade(c.ano);
        EXPECT_EQ(l.size(), c.itens) << c.ano;
        EXPECT_EQ(l.contains(oito), c.comOito) << c.ano;
        EXPECT_EQ(l.first(), QStringLiteral("1 - Câmara Municipal"));
        EXPECT_EQ(l.last(),
                  QStringLiteral("9 - Demais Unidades Orçamentárias, inclusive Secretaria de Saúde ou Equivalente"));
    }
}

// Only the first unit has a budget record, and that is what brings it into the list; the second,
// without one, must be neither shown nor written. The record also links the unit to entity 1,
// whose two lock dates have to be the same after the save.
TEST_F(Entidades, AUnitInUseTakesThePickedClassAroundItsEntitysLocks)
{
    entidade(1, kTrava, kDiario);
    insere("TABUNIDADE", {{"PODER", orb::Value(QStringLiteral("02"))},
                          {"ORGAO", orb::Value(QStringLiteral("001"))},
                          {"UNIDADE", orb::Value(QStringLiteral("01"))},
                          {"CODLO", orb::Value(QStringLiteral("0200101"))},
                          {"NOME", orb::Value(QStringLiteral("SAUDE"))}});
    insere("TABUNIDADE", {{"PODER", orb::Value(QStringLiteral("02"))},
                          {"ORGAO", orb::Value(QStringLiteral("009"))},
                          {"UNIDADE", orb::Value(QStringLiteral("01"))},
                          {"CODLO", orb::Value(QStringLiteral("0200901"))},
                          {"NOME", orb::Value(QStringLiteral("SEM USO"))}});
    insere("DESDIS", {{"FICHA", orb::Value(1)},
                      {"EMPRESA", orb::Value(1)},
                      {"EXTRA", orb::Value(QStringLiteral("N"))},
                      {"PODER", orb::Value(QStringLiteral("02"))},
                      {"ORGAO", orb::Value(QStringLiteral("001"))},
                      {"UNIDADE", orb::Value(QStringLiteral("01"))},
                      {"CODLO", orb::Value(QStringLiteral("0200101"))}});
    TRelacionamentoUnidades f(conn(), 2025);
    f.Mostra();
    ASSERT_EQ(f.cdsUnidade.cds.recordCount(), 1);
    EXPECT_EQ(f.EntidadeDaUnidade(), std::optional<int>(1));
    // The whole label is passed and only its number is stored: CODORB becomes 7.
    f.DefineClasse(QStringLiteral("7 - Demais Unidades de Saúde, exceto Secretaria de Saúde ou Equivalente"));
    ASSERT_TRUE(f.Salva());
    EXPECT_EQ(valor(QStringLiteral("SELECT CODORB FROM TABUNIDADE WHERE CODLO = '0200101'")).toString(),
              QStringLiteral("7"));
    EXPECT_TRUE(valor(QStringLiteral("SELECT CODORB FROM TABUNIDADE WHERE CODLO = '0200901'")).isNull());
    EXPECT_EQ(travas(1).trava, kTrava);
    EXPECT_EQ(travas(1).travaDiario, kDiario);
    EXPECT_EQ(scripted.texts(), QStringList{QStringLiteral("Alteração Salva Com Sucesso!")});
}

// A unit alone in TABUNIDADE is not in use, as no budget record names it. Mostra then tells the
// user and leaves the dataset closed, so its active state has to be checked before rows are read.
TEST_F(Entidades, NoUnitInUseGivesTheMessageAndAnEmptyGrid)
{
    insere("TABUNIDADE", {{"PODER", orb::Value(QStringLiteral("02"))},
                          {"ORGAO", orb::Value(QStringLiteral("009"))},
                          {"UNIDADE", orb::Value(QStringLiteral("01"))},
                          {"CODLO", orb::Value(QStringLiteral("0200901"))}});
    TRelacionamentoUnidades f(conn(), 2025);
    f.Mostra();
    EXPECT_FALSE(f.cdsUnidade.cds.active());
    EXPECT_EQ(scripted.texts(),
              QStringList{QStringLiteral("Nenhuma Unidade Orçamentária foi Encontrada Nessa Base de Dados!")});
}

// The class list of a budget unit opens from the keyboard (F2, Enter,
// Space) under the unit's row, as a drop-down opens: the row's class
// highlighted, the first class when it has none, so Enter alone keeps it;
// a class chosen and not saved is asked about before the window goes.
TEST_F(Entidades, TheClassesOpenByKeyAndLeavingAsksAboutAChosenClass)
{
    entidade(1, kSem, kSem);
    insere("TABUNIDADE", {{"PODER", orb::Value(QStringLiteral("02"))},
                          {"ORGAO", orb::Value(QStringLiteral("001"))},
                          {"UNIDADE", orb::Value(QStringLiteral("01"))},
                          {"CODLO", orb::Value(QStringLiteral("0200101"))},
                          {"NOME", orb::Value(QStringLiteral("SAUDE"))}});
    insere("DESDIS", {{"FICHA", orb::Value(1)},
                      {"EMPRESA", orb::Value(1)},
                      {"EXTRA", orb::Value(QStringLiteral("N"))},
                      {"PODER", orb::Value(QStringLiteral("02"))},
                      {"ORGAO", orb::Value(QStringLiteral("001"))},
                      {"UNIDADE", orb::Value(QStringLiteral("01"))},
                      {"CODLO", orb::Value(QStringLiteral("0200101"))}});
    // Prepares the keys for a menu that is not open yet: once it appears, the given number of
    // Downs and then Enter. It has to be called before the key that opens the menu.
    const auto escolheNoMenu = [](int descidas) {
        QuandoAparecer<QMenu>([descidas](QMenu *m) {
            for (int i = 0; i < descidas; ++i)
                QTest::keyClick(m, Qt::Key_Down);
            QTest::keyClick(m, Qt::Key_Return);
        });
    };
    // Each row starts from the class the one before it left, so the order matters. F2 with no Down
    // takes class 1, as the unit has none yet; Enter and one Down go from 1 to 2, Space and one
    // Down from 2 to 3, and the last F2 keeps 3.
    const struct {
        Qt::Key tecla;
        int descidas;
        const char *classe;
    } teclas[] = {{Qt::Key_F2, 0, "1"}, {Qt::Key_Return, 1, "2"}, {Qt::Key_Space, 1, "3"}, {Qt::Key_F2, 0, "3"}};
    TFVidudeUnidade f(conn(), 2025);
    f.show();
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    auto *g = f.findChild<GradeRelacionamento *>(QStringLiteral("grdUnidade"));
    ASSERT_NE(g, nullptr);
    g->setFocus();
    for (const auto &t : teclas) {
        SCOPED_TRACE(t.classe);
        escolheNoMenu(t.descidas);
        QTest::keyClick(g, t.tecla);
        EXPECT_EQ(f.logica().cdsUnidade.cds.fieldByName(QStringLiteral("CODORB")).asString(),
                  QString::fromLatin1(t.classe));
    }
    EXPECT_TRUE(valor(QStringLiteral("SELECT CODORB FROM TABUNIDADE WHERE CODLO = '0200101'")).isNull());

    // Leaving is tried twice: the button with Cancel keeps the window and the choice, then Esc
    // with Yes saves class 3 and closes.
    scripted.answer(mbCancel);
    QTest::mouseClick(f.findChild<QPushButton *>(QStringLiteral("btnVoltar")), Qt::LeftButton);
    EXPECT_EQ(scripted.texts(), QStringList{QStringLiteral("Deseja salvar as alterações?")});
    EXPECT_TRUE(f.isVisible());
    scripted.clear();
    scripted.answer(mbYes);
    QTest::keyClick(g, Qt::Key_Escape);
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(valor(QStringLiteral("SELECT CODORB FROM TABUNIDADE WHERE CODLO = '0200101'")).toString(),
              QStringLiteral("3"));
}

// The entities' unit search offers what the managers' search offers (an
// entity's court unit without its TABUNIDADE row included), and the
// entities' save takes every unit it offers.
TEST_F(Entidades, TheEntitiesUnitSearchOffersWhatItsSaveTakes)
{
    // No budget record is inserted, so both units come from the entities: 020100 from entity 1
    // without a TABUNIDADE row, 0101 from entity 2 with one. Entity 3 has no unit and receives
    // each of them in turn.
    insere("TABEMPRESA", {{"EMPRESA", orb::Value(1)},
                          {"NOME", orb::Value(QStringLiteral("PREFEITURA"))},
                          {"CODLO_ORB", orb::Value(QStringLiteral("020100"))}});
    insere("TABEMPRESA", {{"EMPRESA", orb::Value(2)},
                          {"NOME", orb::Value(QStringLiteral("CAMARA"))},
                          {"CODLO_ORB", orb::Value(QStringLiteral("0101"))}});
    insere("TABEMPRESA", {{"EMPRESA", orb::Value(3)}, {"NOME", orb::Value(QStringLiteral("FUNDO"))}});
    unidade("0101");
    const ComandoPesquisa c = SqlUnidadesEmUso(2025);
    QStringList codigos;
    for (const auto &l : conn().query(c.sql, c.params).rows)
        codigos << l[0].toString().trimmed();
    EXPECT_EQ(codigos, (QStringList{"0101", "020100"}));
    TRelacionamentoEntidades f(conn(), 2025);
    f.Mostra();
    for (const QString &u : codigos) {
        SCOPED_TRACE(u.toStdString());
        scripted.clear();
        ASSERT_TRUE(f.cdsEntidade.cds.locate(QStringLiteral("EMPRESA"), orb::Value(3)));
        f.DefineUnidade(u);
        EXPECT_EQ(scripted.texts(), QStringList{QStringLiteral("Informações Salvas com Sucesso!")});
        EXPECT_EQ(valor(QStringLiteral("SELECT CODLO_ORB FROM TABEMPRESA WHERE EMPRESA = 3")).toString(), u);
    }
}

} // namespace
} // namespace orb::cadastros::test
