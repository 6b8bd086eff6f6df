/*
 * Exercises the relation of revenue and extra-budget records to the court's codes at two levels.
 * Tests that call forma() drive TRelacionamentoTabelas directly: rows are inserted, Mostra loads
 * the visible tabs, AplicaEscolha edits the current record and Salva writes the pending edits. The
 * others open the TFM9 window and send it keys and clicks, reaching the same logic through
 * logica(). Results are checked in three places: the dataset in memory, the database through a
 * separate query, and the messages gathered in scripted, whose answers must be queued before the
 * action that asks.
 */
#include "DigitaCelula.h"
#include "RelacionamentoFixture.h"

#include "registers/ChaveObra.h"
#include "registers/RelacionamentoTabelas.h"
#include "registers/forms/Escolhas.h"
#include "registers/forms/FM9.h"
#include "registers/forms/FormsComum.h"
#include "registers/forms/GradeRelacionamento.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyleOptionViewItem>
#include <QTabWidget>
#include <QTest>
#include <QUrl>

namespace orb::cadastros::test {
namespace {

using A = AbaTabela;

class Tabelas : public BaseRelacionamento {
protected:
    // Returns the form before Mostra, so a test can still set PrimeiroAcesso. Each call replaces
    // geral, on which the form is built, so a form from an earlier call should be gone by then.
    std::unique_ptr<TRelacionamentoTabelas> forma(const QSet<AbaTabela> &abas, int ano = 2025)
    {
        geral = std::make_unique<TudmGeral>(QString::number(ano), &conn());
        auto f = std::make_unique<TRelacionamentoTabelas>(conn(), *geral, ano, pasta());
        f->setVisiveis(abas);
        return f;
    }
    // A revenue needs two rows with the same CODRE: the record itself in RECDIS and its
    // description in RECTAB, marked valid. The value of extra decides the tab: the tests use "N"
    // for budget revenue and "S" for extra revenue.
    void receita(int ficha, const char *extra, const char *codre, const orb::Value &codOrb, int empresa = 1,
                 const char *balco = "")
    {
        insere("RECDIS", {{"FICHA", orb::Value(ficha)},
                          {"EMPRESA", orb::Value(empresa)},
                          {"EXTRA", orb::Value(QString::fromLatin1(extra))},
                          {"CODRE", orb::Value(QString::fromLatin1(codre))},
                          {"COD_ORB", codOrb},
                          {"BALCO", orb::Value(QString::fromLatin1(balco))}});
        insere("RECTAB", {{"CODRE", orb::Value(QString::fromLatin1(codre))},
                          {"NOMRE", orb::Value(QStringLiteral("RECEITA"))},
                          {"VALIDO", orb::Value(QStringLiteral("S"))}});
    }
    // Reads the database and not the dataset, so an edit that was not saved does not show here. A
    // null code comes back as an empty string.
    QString codOrb(int ficha)
    {
        return conn().scalar(QStringLiteral("SELECT COD_ORB FROM RECDIS WHERE FICHA = %1").arg(ficha)).toString();
    }
    void entidade(int empresa, const char *nome)
    {
        insere("TABEMPRESA", {{"EMPRESA", orb::Value(empresa)}, {"NOME", orb::Value(QString::fromLatin1(nome))}});
    }
    // Kept in the fixture because the forms are built on it: a form local to a test body is
    // destroyed before the fixture's members are.
    std::unique_ptr<TudmGeral> geral;
};

// Opening the budget revenue mode corrects the codes and saves them before
// the grid shows, without the success message.
TEST_F(Tabelas, BudgetRevenueCodesAreCorrectedAndSavedSilently)
{
    struct Caso {
        int ficha;
        const char *codre;
        orb::Value codOrb;
        const char *esperado;
    };
    // Removing the dots turns 1.1.1.2.50.0.1 into 11125001. A null code takes the first eight
    // digits of its CODRE, so 1113011100000 gives 11130111. A short dotted code stays short: 1.3.2
    // becomes 132 and is not filled up from CODRE.
    const std::vector<Caso> casos = {
        {1, "1112500100000", orb::Value(QStringLiteral("1.1.1.2.50.0.1")), "11125001"}, // dotted: 8 digits
        {2, "1113011100000", orb::Value(), "11130111"},                                 // null: digits of CODRE
        {3, "1.2.3.4", orb::Value(QStringLiteral("   ")), "1234"},                      // blank, dotted short CODRE
        {4, "1718012100000", orb::Value(QStringLiteral("17180121")), "17180121"},       // kept
        {5, "1321001100000", orb::Value(QStringLiteral("1.3.2")), "132"},               // dotted, short
    };
    for (const Caso &c : casos)
        receita(c.ficha, "N", c.codre, c.codOrb);
    // Carries the same "N" mark as the others, so it is the CODRE beginning with 95 that keeps it
    // out. Its null code must stay null, and the record count below is five, not six.
    receita(9, "N", "9510011100000", orb::Value()); // a deduction record is no budget revenue row
    // The database is not reset between the years: 2025 does the correcting, and 2019 then finds
    // codes already in order and must leave them as they are.
    for (int ano : {2025, 2019}) {
        auto f = forma({A::Orcamentaria}, ano);
        f->PrimeiroAcesso = true;
        f->Mostra();
        for (const Caso &c : casos)
            EXPECT_EQ(codOrb(c.ficha), QString::fromLatin1(c.esperado)) << ano << " ficha " << c.ficha;
        EXPECT_TRUE(codOrb(9).isEmpty());
        EXPECT_TRUE(scripted.messages().empty()) << scripted.texts().join(u'|').toStdString();
        // No pending change is left, which tells a correction that was saved from one that was
        // merely made in the dataset.
        EXPECT_EQ(f->QRRECDIS.cds.changeCount(), 0);
        EXPECT_EQ(f->QRRECDIS.cds.recordCount(), 5);
        EXPECT_FALSE(f->PrimeiroAcesso);
    }
}

// Filling a null code from CODRE does not count as a correction for the label, while removing dots
// from a stored code does.
TEST_F(Tabelas, OnlyDottedCodesRaiseTheCorrectionLabel)
{
    receita(1, "N", "1113011100000", orb::Value());
    auto f = forma({A::Orcamentaria});
    f->PrimeiroAcesso = true;
    f->Mostra();
    EXPECT_FALSE(f->ReceitasCorrigidas);
    conn().execute(QStringLiteral("UPDATE RECDIS SET COD_ORB = '1.1' WHERE FICHA = 1"));
    // Mostra puts this flag back to false, so it has to be set again for the second opening to
    // correct the code just written by SQL.
    f->PrimeiroAcesso = true;
    f->Mostra();
    EXPECT_TRUE(f->ReceitasCorrigidas);
}

TEST_F(Tabelas, ExtraBudgetTypesShowTheirTextAndStoreThePickedNumber)
{
    entidade(1, "PREFEITURA");
    insere("EXTRA", {{"EMPRESA", orb::Value(1)},
                     {"EXTRA", orb::Value(9001)},
                     {"DESCRICAO", orb::Value(QStringLiteral("A"))},
                     {"TIPO_ORB", orb::Value(5)}});
    insere("EXTRA",
           {{"EMPRESA", orb::Value(1)}, {"EXTRA", orb::Value(9002)}, {"DESCRICAO", orb::Value(QStringLiteral("B"))}});
    insere("EXTRA",
           {{"EMPRESA", orb::Value(1)}, {"EXTRA", orb::Value(8999)}, {"DESCRICAO", orb::Value(QStringLiteral("C"))}});
    auto f = forma({A::FichaExtra});
    f->Mostra();
    orb::ds::ClientDataSet &ds = f->Dados(A::FichaExtra);
    ASSERT_EQ(ds.recordCount(), 2); // below 9000 is not listed
    EXPECT_EQ(ds.fieldByName(QStringLiteral("TIPO_ORB")).displayText(), QStringLiteral("5 - Outras Consignações"));
    ds.next();
    EXPECT_EQ(ds.fieldByName(QStringLiteral("TIPO_ORB")).displayText(), QString());
    // The request describes the current record, which ds.next() has moved to 9002, hence the
    // status "9002 - B".
    const PedidoLista p = f->Pedido(A::FichaExtra);
    EXPECT_EQ(p.lista, QStringLiteral("20"));
    EXPECT_EQ(p.status, QStringLiteral("9002 - B"));
    // The picked text "20" is stored as the number 20 in the current row 9002. Row 9001 is read as
    // well, to show that its type 5 was not touched.
    f->AplicaEscolha(A::FichaExtra, QStringLiteral("20"));
    ASSERT_TRUE(f->Salva());
    EXPECT_EQ(valor(QStringLiteral("SELECT TIPO_ORB FROM EXTRA WHERE EXTRA = 9002")).toInt(), 20);
    EXPECT_EQ(valor(QStringLiteral("SELECT TIPO_ORB FROM EXTRA WHERE EXTRA = 9001")).toInt(), 5);
    EXPECT_EQ(scripted.texts(), QStringList{QStringLiteral("Informações Salvas Com Sucesso!")});
}

// A refused row rolls back every tab of the save, keeps the edits for a
// second try and never reports success.
TEST_F(Tabelas, AFailedSaveRollsBackEveryTabAndIsReported)
{
    entidade(1, "PREFEITURA");
    receita(1, "S", "1.1.8.01", orb::Value(QStringLiteral("10000051")));
    insere("EXTRA", {{"EMPRESA", orb::Value(1)}, {"EXTRA", orb::Value(9001)}, {"TIPO_ORB", orb::Value(5)}});
    auto f = forma({A::Receita, A::FichaExtra});
    f->Mostra();
    // Drops anything said while opening, so that the single message counted below belongs to
    // Salva.
    scripted.clear();
    f->AplicaEscolha(A::Receita, QStringLiteral("10000053"));
    f->AplicaEscolha(A::FichaExtra, QStringLiteral("7"));
    // Just the EXTRA row is refused; the revenue edit alone would be accepted. Finding the old
    // revenue code afterwards shows that both tabs are saved in one transaction.
    recusa("EXTRA", "NEW.TIPO_ORB = 7");
    EXPECT_FALSE(f->Salva());
    ASSERT_EQ(scripted.messages().size(), 1u);
    EXPECT_TRUE(scripted.last().text.startsWith(QStringLiteral("Ocorreram Problemas: ")))
        << scripted.last().text.toStdString();
    EXPECT_TRUE(scripted.last().text.contains(QStringLiteral("RECUSADO PELO TESTE")));
    EXPECT_EQ(codOrb(1), QStringLiteral("10000051"));
    EXPECT_EQ(valor(QStringLiteral("SELECT TIPO_ORB FROM EXTRA")).toInt(), 5);
    EXPECT_GT(f->Dados(A::Receita).changeCount(), 0);
    EXPECT_GT(f->Dados(A::FichaExtra).changeCount(), 0);

    // Lifts the refusal. No code is picked again, so the values stored by the second Salva come
    // from the edits kept after the rollback.
    aceita();
    scripted.clear();
    EXPECT_TRUE(f->Salva());
    EXPECT_EQ(codOrb(1), QStringLiteral("10000053"));
    EXPECT_EQ(valor(QStringLiteral("SELECT TIPO_ORB FROM EXTRA")).toInt(), 7);
    EXPECT_EQ(scripted.texts(), QStringList{QStringLiteral("Informações Salvas Com Sucesso!")});
}

TEST_F(Tabelas, SavingWithNothingChangedCommitsAndSaysSo)
{
    entidade(1, "PREFEITURA");
    insere("EXTRA", {{"EMPRESA", orb::Value(1)}, {"EXTRA", orb::Value(9001)}, {"TIPO_ORB", orb::Value(5)}});
    auto f = forma({A::FichaExtra});
    f->Mostra();
    EXPECT_TRUE(f->Salva());
    // Even a save with nothing to write must close its transaction, or the connection would stay
    // inside it for whatever runs next.
    EXPECT_FALSE(conn().inTransaction());
    EXPECT_EQ(scripted.texts(), QStringList{QStringLiteral("Informações Salvas Com Sucesso!")});
}

// Entities are told apart by their whole number, 100 from 10.
TEST_F(Tabelas, TheEntityFilterTakesTheWholeNumber)
{
    entidade(10, "DEZ");
    entidade(100, "CEM");
    // The record numbers follow the entity: 9000 + 10 gives 9010 and 9000 + 100 gives 9100, so the
    // lists read below show whose rows passed the filter.
    for (int e : {10, 100})
        insere("EXTRA", {{"EMPRESA", orb::Value(e)}, {"EXTRA", orb::Value(9000 + e)}});
    auto f = forma({A::FichaExtra});
    const auto itens = f->Entidades();
    // Two stored entities plus the consolidated item, which has number 0 and comes first.
    ASSERT_EQ(itens.size(), 3);
    EXPECT_EQ(itens[0], (QPair<int, QString>(0, QStringLiteral("00 - CONSOLIDADO"))));
    EXPECT_TRUE(itens.contains(QPair<int, QString>(100, QStringLiteral("100 - CEM"))));
    EXPECT_TRUE(itens.contains(QPair<int, QString>(10, QStringLiteral("10 - DEZ"))));
    f->Mostra();
    struct Caso {
        std::optional<int> empresa;
        std::vector<int> fichas;
    };
    // Entity 0 stands for the consolidated view and lists both records. Going from 100 to 10 also
    // shows that a new filter replaces the previous one instead of narrowing it.
    for (const Caso &c : {Caso{100, {9100}}, Caso{10, {9010}}, Caso{0, {9010, 9100}}}) {
        f->Filtra(c.empresa);
        std::vector<int> lidas;
        orb::ds::ClientDataSet &ds = f->Dados(A::FichaExtra);
        for (ds.first(); !ds.eof(); ds.next())
            lidas.push_back(ds.fieldByName(QStringLiteral("EXTRA")).asInteger());
        EXPECT_EQ(lidas, c.fichas);
    }
    scripted.clear();
    // An empty optional means that no entity is selected, which is answered with a request to
    // choose one; it is not the same as entity 0.
    f->Filtra(std::nullopt);
    EXPECT_EQ(scripted.texts(), QStringList{QStringLiteral("Selecione uma Entidade ...")});
}

// The budget revenue window as its command opens it.
std::unique_ptr<TFM9> JanelaReceitaOrcamentaria(orb::db::Connection &c, TudmGeral &geral, const QString &pasta)
{
    auto f = std::make_unique<TFM9>(c, geral, 2025, pasta);
    auto *abas = f->findChild<QTabWidget *>(QStringLiteral("PageControl1"));
    // The tab is found by its object name, so the helper does not depend on the order of the
    // pages.
    for (int i = 0; i < abas->count(); ++i)
        abas->setTabVisible(i, abas->widget(i)->objectName() == u"tabOrcamentaria");
    // Must be set before show(), because the stored codes are corrected while the window opens.
    f->setProperty("PrimeiroAcesso", true);
    f->show();
    // Keyboard tests need an active window. Activation is asynchronous, so callers wait with
    // qWaitForWindowActive before sending keys.
    f->activateWindow();
    return f;
}

// Typed into the first row's cell of the field.
void DigitaNaCelula(GradeRelacionamento *g, const char *campo, const QString &texto)
{
    int coluna = 0;
    // Finds the column by field name, so tests survive a change of column order. The field must be
    // one the grid shows, as the search ends on a match.
    while (g->modelo()->fieldAt(coluna)->fieldName() != QLatin1String(campo))
        ++coluna;
    DigitaNaCelula(g, 0, coluna, texto);
}

// The court's code is digits only, up to its column: letters and the rest
// cannot be typed, nor more than the column holds. F2 offers the codes
// beginning with the record's first four digits.
TEST_F(Tabelas, TheCourtCodeTakesDigitsOnlyAndF2FiltersByTheDigits)
{
    receita(1, "N", "1.1.1.2.50.01.00", orb::Value(QStringLiteral("11125001")));
    geral = std::make_unique<TudmGeral>(QStringLiteral("2025"), &conn());
    auto f = JanelaReceitaOrcamentaria(conn(), *geral, pasta());
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
    GradeRelacionamento *g = f->grade(A::Orcamentaria);
    scripted.clear();
    // Of this text the digits 12 and 1234 get through, which leaves 121234 in the cell.
    DigitaNaCelula(g, "COD_ORB", QStringLiteral("12ab'; DROP 1234"));
    const orb::ds::Field &cod = f->logica().Dados(A::Orcamentaria).fieldByName(QStringLiteral("COD_ORB"));
    EXPECT_EQ(cod.asString(), QStringLiteral("121234"));
    EXPECT_TRUE(scripted.messages().empty()) << scripted.texts().join(u'|').toStdString();
    // A code longer than its column is refused whole, and said: never cut.
    ASSERT_EQ(cod.size(), 21);
    // The lengths lie on both sides of the limit: 21 fits exactly, 22 is one too many and 40 far
    // too many. The order matters, since the refused entries are compared with the 21 sevens
    // accepted in the first round.
    for (const int n : {21, 22, 40}) {
        SCOPED_TRACE(n);
        scripted.clear();
        DigitaNaCelula(g, "COD_ORB", QString(n, u'7'));
        if (n <= cod.size()) {
            EXPECT_TRUE(scripted.messages().empty()) << scripted.texts().join(u'|').toStdString();
            EXPECT_EQ(cod.asString(), QString(n, u'7'));
        } else {
            EXPECT_EQ(scripted.texts(), QStringList{QStringLiteral("Valor não aceito em \"PLANO ORB [F2]\": cabem no "
                                                                   "máximo 21 caracteres.")});
            EXPECT_EQ(cod.asString(), QString(21, u'7')) << "the cell keeps what it held";
        }
    }

    std::optional<PedidoLista> pedido;
    // Takes the place of the pick list: it records the request and returns no choice, so F2
    // neither opens a dialog nor changes the cell.
    Escolhas().lista = [&](const PedidoLista &p, QWidget *) {
        pedido = p;
        return std::optional<QString>();
    };
    g->setFocus();
    QTest::keyClick(g, Qt::Key_F2);
    // Cleared before the assertion, which may leave the test early: the lambda holds a reference
    // to the local pedido.
    Escolhas().lista = nullptr;
    ASSERT_TRUE(pedido.has_value());
    // The cell holds nothing but sevens by now, so 1112 comes from the record's CODRE,
    // 1.1.1.2.50.01.00, and not from the code typed last.
    EXPECT_EQ(pedido->codigoInicial, QStringLiteral("1112"));
}

// The ORB (S/N) column of the budget revenue is a check column: Space
// toggles it, no letter is typed into it, and only S or N is stored.
TEST_F(Tabelas, TheExportMarkTogglesWithSpaceAndStoresOnlySOrN)
{
    receita(1, "N", "1.1.1.2.50.01.00", orb::Value(QStringLiteral("11125001")));
    // receita() does not set the mark, so it is set to S here; this is the value the first Space
    // turns into N.
    conn().execute(QStringLiteral("UPDATE RECDIS SET EXP_ORB = 'S'"));
    geral = std::make_unique<TudmGeral>(QStringLiteral("2025"), &conn());
    auto f = JanelaReceitaOrcamentaria(conn(), *geral, pasta());
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
    GradeRelacionamento *g = f->grade(A::Orcamentaria);
    int coluna = 0;
    while (g->modelo()->fieldAt(coluna)->fieldName() != u"EXP_ORB")
        ++coluna;
    const orb::ds::Field &marca = f->logica().Dados(A::Orcamentaria).fieldByName(QStringLiteral("EXP_ORB"));
    const auto salvo = [&] { return conn().scalar(QStringLiteral("SELECT EXP_ORB FROM RECDIS")).toString(); };
    g->setCurrentIndex(g->model()->index(0, coluna));
    g->setFocus();
    scripted.clear();
    // Each key is paired with the mark expected after it. From S, Space gives N, X changes
    // nothing, Space gives S, F2 changes nothing, and the last Space gives N, the value that is
    // then saved.
    const struct {
        Qt::Key tecla;
        const char *marca;
    } teclas[] = {
        {Qt::Key_Space, "N"}, {Qt::Key_X, "N"}, {Qt::Key_Space, "S"}, {Qt::Key_F2, "S"}, {Qt::Key_Space, "N"}};
    Escolhas().lista = [](const PedidoLista &, QWidget *) { return std::optional<QString>(); };
    for (const auto &t : teclas) {
        SCOPED_TRACE(t.tecla);
        QTest::keyClick(g, t.tecla);
        // A cell editor would take the focus from the grid, so focus staying on the grid shows
        // that none was opened.
        EXPECT_EQ(QApplication::focusWidget(), g) << "no editor opens on the check column";
        EXPECT_EQ(g->currentIndex().column(), coluna);
        EXPECT_EQ(marca.asString(), QString::fromLatin1(t.marca));
    }
    Escolhas().lista = nullptr;
    f->findChild<QPushButton *>(QStringLiteral("btnSalvar"))->click();
    EXPECT_EQ(salvo(), QStringLiteral("N"));

    // Whatever sets it, another letter is refused and said; a small s or n
    // is stored capital.
    orb::ds::ClientDataSet &ds = f->logica().Dados(A::Orcamentaria);
    // Writes through the model, past the key handling, so the rule must hold in the data itself.
    // Starting from N, "x" is refused and N stays, "s" is stored as S and "n" as N.
    for (const auto &[escrito, guardado, recusado] :
         {std::tuple{"x", "N", true}, std::tuple{"s", "S", false}, std::tuple{"n", "N", false}}) {
        SCOPED_TRACE(escrito);
        scripted.clear();
        EXPECT_EQ(g->model()->setData(g->model()->index(0, coluna), QString::fromLatin1(escrito)), !recusado);
        EXPECT_EQ(marca.asString(), QString::fromLatin1(guardado));
        EXPECT_EQ(scripted.texts().join(u'|').contains(QStringLiteral("aceita apenas S")), recusado);
        // After a refusal the record must not be left half edited, so the dataset has to be back
        // in Browse as it is after an accepted value.
        EXPECT_EQ(ds.state(), orb::ds::DataSetState::Browse);
    }
    f->findChild<QPushButton *>(QStringLiteral("btnSalvar"))->click();
    EXPECT_EQ(salvo(), QStringLiteral("N"));
}

// A long description shows whole while the grid has room for every column.
TEST_F(Tabelas, ALongDescriptionShowsWholeWhenThereIsRoom)
{
    receita(1, "N", "1.1.1.2.50.01.00", orb::Value(QStringLiteral("11125001")));
    conn().execute(
        QStringLiteral("UPDATE RECTAB SET NOMRE = 'IMPOSTO SOBRE A PROPRIEDADE PREDIAL E TERRITORIAL PRINCIPAL'"));
    geral = std::make_unique<TudmGeral>(QStringLiteral("2025"), &conn());
    auto f = JanelaReceitaOrcamentaria(conn(), *geral, pasta());
    // Wide enough for the columns to fit side by side. The resize takes effect through events,
    // which is why they are processed before any width is measured.
    f->resize(1300, 600);
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
    QCoreApplication::processEvents();
    GradeRelacionamento *g = f->grade(A::Orcamentaria);
    int coluna = 0;
    while (g->modelo()->fieldAt(coluna)->fieldName() != u"NOMRE")
        ++coluna;
    const QModelIndex i = g->modelo()->index(0, coluna);
    // Makes sure the model delivers the whole text; otherwise a shortened description could pass
    // the width check.
    ASSERT_TRUE(i.data().toString().endsWith(QStringLiteral("PRINCIPAL")));
    QStyleOptionViewItem o;
    o.initFrom(g);
    o.features = QStyleOptionViewItem::HasDisplay;
    // The delegate's size hint is the width the whole text needs in the grid's font. A narrower
    // column would show it cut.
    EXPECT_GE(g->columnWidth(coluna), g->itemDelegateForIndex(i)->sizeHint(o, i).width());
}

// "&Voltar" (and Esc) with an edit not saved asks first: Sim saves and
// closes, Não drops it and closes, Cancelar stays with the edit; with
// nothing edited the window closes at once.
TEST_F(Tabelas, VoltarAsksBeforeDroppingAnEditNotSaved)
{
    receita(1, "N", "1112500100000", orb::Value(QStringLiteral("11125001")));
    geral = std::make_unique<TudmGeral>(QStringLiteral("2025"), &conn());
    // Each case gives whether a code is typed, the answer to the question, whether the window
    // stays open and the code then found in the database.
    const struct {
        const char *nome;
        bool edita;
        MsgButton resposta;
        bool aberta;
        const char *gravado;
    } casos[] = {
        {"Sim", true, mbYes, false, "11125002"},
        {"Nao", true, mbNo, false, "11125001"},
        {"Cancelar", true, mbCancel, true, "11125001"},
        {"nothing edited", false, mbNone, false, "11125001"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        // The "Sim" case leaves 11125002 stored, so the code is put back before the next window
        // loads it.
        conn().execute(QStringLiteral("UPDATE RECDIS SET COD_ORB = '11125001'"));
        auto f = JanelaReceitaOrcamentaria(conn(), *geral, pasta());
        ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
        if (c.edita)
            DigitaNaCelula(f->grade(A::Orcamentaria), "COD_ORB", QStringLiteral("11125002"));
        scripted.clear();
        // The question is asked and answered inside the click, so the answer has to be waiting
        // beforehand.
        scripted.answer(c.resposta);
        QTest::mouseClick(f->findChild<QPushButton *>(QStringLiteral("btnVoltar")), Qt::LeftButton);
        EXPECT_EQ(f->isVisible(), c.aberta);
        if (c.edita)
            EXPECT_EQ(scripted.messages().at(0).text, QStringLiteral("Deseja salvar as alterações?"));
        else
            EXPECT_TRUE(scripted.messages().empty());
        EXPECT_EQ(codOrb(1), QString::fromLatin1(c.gravado));
        if (c.aberta) {
            // After Cancelar the two places differ: the dataset still has the typed 11125002 while
            // the database keeps 11125001. Esc with the answer Não then drops the edit and closes
            // the window.
            EXPECT_EQ(f->logica().Dados(A::Orcamentaria).fieldByName(QStringLiteral("COD_ORB")).asString(),
                      QStringLiteral("11125002"));
            scripted.answer(mbNo);
            QTest::keyClick(f.get(), Qt::Key_Escape);
            EXPECT_FALSE(f->isVisible());
        }
    }
}

TEST_F(Tabelas, CodesArePaintedAgainstTheLoadedCourtTable)
{
    arquivoTribunal(QStringLiteral("ORBQZ_RECEITAORC_2025.XML"),
                    {QStringLiteral("CODIGO"), QStringLiteral("DESCRICAO")},
                    {{QStringLiteral("11125001"), QStringLiteral("IPTU")}});
    receita(1, "N", "1112500100000", orb::Value());
    auto f = forma({A::Orcamentaria});
    f->Mostra();
    // Punctuation is ignored in the lookup: 1112.5001 is compared as 11125001. Blanks alone count
    // as an empty code, not as one that was not found.
    EXPECT_EQ(f->Situacao(A::Orcamentaria, QStringLiteral("1112.5001")), SituacaoCodigo::Encontrado);
    EXPECT_EQ(f->Situacao(A::Orcamentaria, QStringLiteral("11125002")), SituacaoCodigo::NaoEncontrado);
    EXPECT_EQ(f->Situacao(A::Orcamentaria, QStringLiteral("  ")), SituacaoCodigo::Vazio);
    // No extra revenue file: nothing is looked up.
    EXPECT_EQ(f->Situacao(A::Receita, QStringLiteral("10000051")), SituacaoCodigo::SemTabela);
    EXPECT_EQ(f->Pedido(A::Orcamentaria).codigoInicial, QStringLiteral("1112"));
    // The request can be asked for a tab that is not visible; here deductions do not let the code
    // be typed.
    EXPECT_FALSE(f->Pedido(A::Deducao).codigoEditavel);
}

// A budget revenue code the court's table does not hold is saved as the
// Part saves it, and the message says which row went with it: never the
// plain success.
TEST_F(Tabelas, ACodeOutsideTheCourtsTableIsSavedWithAWarning)
{
    arquivoTribunal(QStringLiteral("ORBQZ_RECEITAORC_2025.XML"),
                    {QStringLiteral("CODIGO"), QStringLiteral("DESCRICAO")},
                    {{QStringLiteral("11125001"), QStringLiteral("IPTU")}});
    // Record 1 keeps a code the table holds, so a correct warning names record 2 and leaves record
    // 1 out.
    receita(1, "N", "1112500100000", orb::Value(QStringLiteral("11125001")));
    receita(2, "N", "1112500200000", orb::Value(QStringLiteral("11125001")));
    auto f = forma({A::Orcamentaria});
    f->Mostra();
    struct Caso {
        const char *codigo;
        const char *aviso; // nullptr: the plain success
    };
    // The order is deliberate: the second round puts a valid code back on the same record and
    // shows that the warning does not outlast its cause.
    const Caso casos[] = {{"99999999", "Ficha 2: 99999999"}, {"11125001", nullptr}};
    for (const Caso &c : casos) {
        scripted.clear();
        orb::ds::ClientDataSet &ds = f->Dados(A::Orcamentaria);
        // AplicaEscolha writes to the current record, so the dataset is positioned on record 2 in
        // each round.
        ASSERT_TRUE(ds.locate(QStringLiteral("FICHA"), orb::Value(2)));
        f->AplicaEscolha(A::Orcamentaria, QString::fromLatin1(c.codigo));
        // Salva returns true for an unknown code as well: it is a warning given after the save,
        // not a refusal.
        ASSERT_TRUE(f->Salva());
        EXPECT_EQ(codOrb(2), QString::fromLatin1(c.codigo));
        ASSERT_EQ(scripted.messages().size(), 1u);
        if (c.aviso) {
            EXPECT_EQ(scripted.last().icon, MsgIcon::Warning);
            EXPECT_TRUE(scripted.last().text.contains(QString::fromLatin1(c.aviso)))
                << scripted.last().text.toStdString();
            EXPECT_FALSE(scripted.last().text.contains(QStringLiteral("Ficha 1")));
        } else {
            EXPECT_EQ(scripted.last().text, QStringLiteral("Informações Salvas Com Sucesso!"));
        }
    }
}

// The ordinance label is never shown; a click on it hands the treasury's
// address to the desktop and opens nothing else.
TEST_F(Tabelas, TheOrdinanceLabelStaysHiddenAndOpensTheTreasuryAddress)
{
    geral = std::make_unique<TudmGeral>(QStringLiteral("2025"), &conn());
    QList<QUrl> abertos;
    // The opener is a replaceable function shared by the program. It is kept here and put back at
    // the end, since the replacement refers to the local list abertos.
    const auto antes = AbreEndereco;
    AbreEndereco = [&](const QUrl &u) {
        abertos << u;
        return true;
    };
    {
        TFM9 form(conn(), *geral, 2025, pasta());
        auto *rotulo = form.findChild<QLabel *>(QStringLiteral("lblPortaria"));
        ASSERT_NE(rotulo, nullptr);
        EXPECT_EQ(rotulo->text(), QStringLiteral("PORTARIA Nº 303, DE 28 DE ABRIL DE 2005"));
        EXPECT_TRUE(rotulo->isHidden());
        const QPointF p(2, 2);
        // The events are sent straight to the label because it is hidden and could not be clicked
        // through the window. On release the button is already up, so the set of held buttons is
        // empty.
        for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent e(t, p, rotulo->mapToGlobal(p), Qt::LeftButton,
                          t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(rotulo, &e);
        }
    }
    AbreEndereco = antes;
    // Press and release together make one click, so the address must be opened once and not once
    // per event.
    ASSERT_EQ(abertos.size(), 1);
    EXPECT_EQ(abertos[0], QUrl(QString::fromLatin1(TFM9::EnderecoPortaria303)));
    EXPECT_EQ(abertos[0].scheme(), QStringLiteral("https"));
    EXPECT_TRUE(abertos[0].host().endsWith(QStringLiteral("gov.br")));
}

// A stored type the court does not have shows its code, marked invalid, so
// it never looks like a row not related yet; Esc and Voltar ask before
// dropping a pick.
TEST_F(Tabelas, AnExtraBudgetTypeTheCourtLacksIsShownMarkedAndClosingAsks)
{
    entidade(1, "PREFEITURA");
    insere("EXTRA", {{"EMPRESA", orb::Value(1)},
                     {"EXTRA", orb::Value(9001)},
                     {"DESCRICAO", orb::Value(QStringLiteral("A"))},
                     {"TIPO_ORB", orb::Value(3)}});
    insere("EXTRA", {{"EMPRESA", orb::Value(1)},
                     {"EXTRA", orb::Value(9002)},
                     {"DESCRICAO", orb::Value(QStringLiteral("B"))},
                     {"TIPO_ORB", orb::Value(5)}});
    insere("EXTRA",
           {{"EMPRESA", orb::Value(1)}, {"EXTRA", orb::Value(9003)}, {"DESCRICAO", orb::Value(QStringLiteral("C"))}});
    geral = std::make_unique<TudmGeral>(QStringLiteral("2025"), &conn());
    TFM9 form(conn(), *geral, 2025, pasta());
    auto *abas = form.findChild<QTabWidget *>(QStringLiteral("PageControl1"));
    for (int i = 0; i < abas->count(); ++i)
        abas->setTabVisible(i, abas->widget(i)->objectName() == u"tFichaExtra");
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    GradeRelacionamento *g = form.grade(A::FichaExtra);
    // Starts at -1 so that a missing column is caught by the assertion below and not read as
    // column 0.
    int coluna = -1;
    for (int c = 0; c < g->modelo()->columnCount(); ++c)
        if (g->modelo()->fieldAt(c)->fieldName() == u"TIPO_ORB")
            coluna = c;
    ASSERT_GE(coluna, 0);
    ASSERT_EQ(g->modelo()->rowCount(), 3);
    orb::ds::ClientDataSet &ds = form.logica().Dados(A::FichaExtra);
    // The expected rows follow the inserts: type 3, unknown to the court, has a text and a colour;
    // type 5 has its normal text; the null type is empty. No colour means that the cell is painted
    // as usual.
    const struct {
        const char *texto;
        std::optional<QColor> cor;
    } casos[] = {
        {"3 - Tipo inválido (não existe no VIDUDE)", QColor(255, 128, 128)},
        {"5 - Outras Consignações", std::nullopt},
        {"", std::nullopt}, // not related yet: empty, as before
    };
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(g->modelo()->index(r, coluna).data().toString(), QString::fromUtf8(casos[r].texto)) << r;
        // corCelula takes a field name but no row, so it judges the current record. withRecord
        // makes row r current for the length of the call.
        ds.withRecord(ds.bookmarkAt(r),
                      [&] { EXPECT_EQ(g->corCelula(QStringLiteral("TIPO_ORB"), false), casos[r].cor) << r; });
    }

    // Goes back to 9001, the row with the invalid type, so that the pick replaces 3 with 20.
    ds.first();
    form.logica().AplicaEscolha(A::FichaExtra, QStringLiteral("20"));
    // Cancelar keeps both the window and the pick, which is why the later Voltar with Sim still
    // has something to save.
    scripted.answer(mbCancel);
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_EQ(scripted.last().text, QStringLiteral("Deseja salvar as alterações?"));
    EXPECT_TRUE(form.isVisible());
    scripted.answer(mbYes);
    QTest::mouseClick(form.findChild<QPushButton *>(QStringLiteral("btnVoltar")), Qt::LeftButton);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(scripted.texts().last(), QStringLiteral("Informações Salvas Com Sucesso!"));
    EXPECT_EQ(valor(QStringLiteral("SELECT TIPO_ORB FROM EXTRA WHERE EXTRA = 9001")).toInt(), 20);
}

// The window's own saves of its corrections (on opening, with a filter)
// say nothing of a success nobody asked for, and its label does not ask to
// save what is saved; the user's "&Salvar" still answers once.
TEST_F(Tabelas, TheWindowsOwnSavesAreNotAnnouncedAndTheLabelSaysTheyAreStored)
{
    entidade(1, "PREFEITURA");
    // Stored with dots on purpose: 1.1.1.2.50.01 becomes 11125001 while the window opens, before
    // any button is pressed.
    receita(1, "N", "1.1.1.2.50.01.00", orb::Value(QStringLiteral("1.1.1.2.50.01")));
    geral = std::make_unique<TudmGeral>(QStringLiteral("2025"), &conn());
    auto f = JanelaReceitaOrcamentaria(conn(), *geral, pasta());
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
    EXPECT_EQ(codOrb(1), QStringLiteral("11125001")) << "the correction is stored on opening";
    auto *rotulo = f->findChild<QLabel *>(QStringLiteral("lblCorrigidas"));
    ASSERT_NE(rotulo, nullptr);
    ASSERT_TRUE(rotulo->isVisible());
    EXPECT_EQ(rotulo->text(), QStringLiteral("Algumas Receitas foram Corrigidas e Salvas Automáticamente"));
    scripted.clear();
    // Changed behind the window's back. The filter button has to read the rows again, correct
    // 1.1.1.2.50.02 to 11125002 and save it without a message.
    conn().execute(QStringLiteral("UPDATE RECDIS SET COD_ORB = '1.1.1.2.50.02' WHERE FICHA = 1"));
    QTest::mouseClick(f->findChild<QPushButton *>(QStringLiteral("btnFiltrar")), Qt::LeftButton);
    EXPECT_EQ(codOrb(1), QStringLiteral("11125002"));
    EXPECT_TRUE(scripted.messages().empty()) << scripted.texts().join(u'|').toStdString();
    // Nothing is pending at this point, yet a save asked for by the user still gets its one
    // answer.
    QTest::mouseClick(f->findChild<QPushButton *>(QStringLiteral("btnSalvar")), Qt::LeftButton);
    EXPECT_EQ(scripted.texts(), QStringList{QStringLiteral("Informações Salvas Com Sucesso!")});
}

} // namespace
} // namespace orb::cadastros::test
