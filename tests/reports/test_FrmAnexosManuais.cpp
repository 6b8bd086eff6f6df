/*
 * Drives the four windows whose annexes are typed by hand, from opening to the printed PDF. The
 * fixture creates a window through the registered factory, hands it its parameters and shows it;
 * the tests then type into its grids by field name, press its buttons and read cells or PDF text
 * back. What "Confirmar" stores outlives a window, so many checks open a second one to see what
 * was really kept. Questions to the user are answered from a queue, which must be filled before
 * the click that asks them. The print tests compare exact lines and totals and then print again to
 * show that the result repeats.
 */
#include "AnexoFixture.h"

#include "PdfTools.h"
#include "Teclado.h"
#include "core/Formularios.h"
#include "platform/dataset/DataSetTableModel.h"
#include "reports/forms/FrmAnexosManuais.h"
#include "reports/forms/RegistroAnexos.h"

#include <QAbstractItemDelegate>
#include <QAbstractItemModel>
#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleOptionViewItem>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QValidator>

using namespace orb::anexos;
using orb::Value;

namespace {

// Collects what the tests share: opening a window, reaching grids and cells by name, and printing
// to text.
class FrmAnexosManuais : public AnexoFixture {
protected:
    void SetUp() override
    {
        // The base fixture comes first; the windows are then registered so that `FabricaDe` can
        // find them by class name.
        AnexoFixture::SetUp();
        RegistraFormulariosAnexosManuais();
    }

    // The window of the class as the selection opens it, shown.
    std::unique_ptr<TfrmAnexoManual> abre(const char *classe, int tag = 0,
                                          const QString &entidade = QStringLiteral("01 - PREFEITURA MUNICIPAL"))
    {
        // An unregistered class or a window of another type gives a null pointer.
        const FabricaFormulario f = FabricaDe(QString::fromLatin1(classe));
        if (!f)
            return nullptr;
        std::unique_ptr<TfrmAnexoManual> w(dynamic_cast<TfrmAnexoManual *>(f(nullptr)));
        if (!w)
            return nullptr;
        ParametrosAnexo p;
        p.cbmes = QStringLiteral("03 - Março");
        p.cboent = entidade;
        // The entity's code is the first two characters of its text: "01 - PREFEITURA MUNICIPAL"
        // gives "01".
        p.codemp = entidade.left(2);
        p.tag = tag;
        // The parameters go in through the interface before `show`, so the window appears already
        // set up for its entity, month and list.
        static_cast<IParametrosAnexo &>(*w).DefineParametros(p);
        w->show();
        return w;
    }

    // Looks the grid up by its object name and gives null when the window has none; callers that
    // are not sure assert on it.
    static QTableView *grade(QWidget &w, const char *nome)
    {
        return w.findChild<QTableView *>(QString::fromLatin1(nome));
    }

    // Types the text into the grid's cell of the field on the row.
    static bool digita(QTableView *g, int linha, const char *campo, const QString &texto)
    {
        // Finds the column by the dataset field, so the tests do not depend on the order of
        // columns. The cast assumes the grid runs on a `DataSetTableModel`, as do the other
        // helpers here. The function returns false when the field has no column or the value is
        // refused.
        auto *m = static_cast<orb::ds::DataSetTableModel *>(g->model());
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->fieldAt(c)->fieldName() == QLatin1String(campo)) {
                g->setCurrentIndex(m->index(linha, c));
                const bool ok = m->setData(m->index(linha, c), texto);
                if (!ok)
                    ADD_FAILURE() << m->lastError().toStdString() << " rows " << m->rowCount();
                // Posts after the cell, so the value belongs to the row before another cell is
                // typed or read.
                m->dataSet()->post();
                return ok;
            }
        return false;
    }

    // The grid column of the field, -1 when it has none.
    static int coluna(QTableView *g, const char *campo)
    {
        auto *m = static_cast<orb::ds::DataSetTableModel *>(g->model());
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->fieldAt(c)->fieldName() == QLatin1String(campo))
                return c;
        return -1;
    }

    // Returns the text as the grid displays it, for example "77,50". An unknown field gives "?",
    // which cannot be taken for an empty cell.
    static QString celula(QTableView *g, int linha, const char *campo)
    {
        auto *m = static_cast<orb::ds::DataSetTableModel *>(g->model());
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->fieldAt(c)->fieldName() == QLatin1String(campo))
                return m->data(m->index(linha, c)).toString();
        return QStringLiteral("?");
    }

    // Prints through the window's button and answers the PDF's text, its
    // lines with their blanks squeezed.
    QString imprime(TfrmAnexoManual &f, const QString &arquivo)
    {
        // Queued before the click, because the question about publishing comes up while the annex
        // is being printed.
        scripted.answer(mbNo); // not published
        f.BtnImprimirClick();
        const QString pdf = RetornaCaminho(QStringLiteral("AP")) + QStringLiteral("PORTAL/2025/CLIENTE_1/") + arquivo;
        // The missing path is returned as the text, so the comparisons fail and their messages
        // show where the PDF was looked for.
        if (!QFile::exists(pdf))
            return QStringLiteral("no file ") + pdf;
        QStringList linhas;
        // Joins the pages into one list of lines. The line with the print time is dropped, since
        // it could differ between two prints that the tests compare. Squeezing blanks turns the
        // gaps between columns into single spaces, so a whole row can be compared as "TOTAL
        // 1.100,00 1.434,61".
        for (const QString &p : orb::test::pdfPages(pdf))
            for (const QString &l : p.split(u'\n'))
                if (!l.trimmed().isEmpty() && !l.contains(QStringLiteral("Impresso em ")))
                    linhas << l.simplified();
        return linhas.join(u'\n');
    }

    // The lines of the text that start with the words.
    static QStringList linhas(const QString &texto, const QString &inicio)
    {
        // Matches from the start of the line, so the exact prefix matters: "TOTAL " and "TOTAL: "
        // pick different lines of annex III.
        QStringList r;
        for (const QString &l : texto.split(u'\n'))
            if (l.startsWith(inicio))
                r << l;
        return r;
    }
};

// One row per window, so that the same steps can be run on the four of them with their own grid
// and field.
struct Janela {
    const char *classe, *grade;
    int linhas;           // seed rows on first opening
    const char *primeira; // the first row's seed
    const char *campo;    // a field typed in the edit state
};

// The expected first opening. Annex XXIII starts with one row per power and model XXVII with 25
// rows in the grid shown, while the other two have one row per month.
const Janela kJanelas[] = {
    {"TFrmAnexoIII", "DBGridA", 12, "Janeiro", "VALOR"},
    {"TfrmAnexoXXIII", "DBGridE", 1, "EXECUTIVO", "VALOR"},
    {"TfrmAnexoXXIV", "DBGrid", 12, "Janeiro", "VALOR_C"},
    {"TfrmModeloXXVII", "DBGridF", 25, "Janeiro", "SAL_CON"},
};

} // namespace

// First opening shows the seeds in a browse state; "Alterar" edits,
// "Cancelar" drops, "Confirmar" stores; "Excluir" then "Fechar" leaves the
// seeds stored again.
TEST_F(FrmAnexosManuais, WindowsOpenOnTheSeedsAndSwitchStates)
{
    for (const Janela &j : kJanelas) {
        SCOPED_TRACE(j.classe);
        auto f = abre(j.classe);
        ASSERT_NE(f, nullptr);
        QTableView *g = grade(*f, j.grade);
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(f->PageControl->currentIndex(), 0);
        EXPECT_EQ(g->model()->rowCount(), j.linhas);
        // The rows of annex XXIII are keyed by the power, those of the other windows by the month,
        // so the seed is looked for in a different column.
        EXPECT_EQ(celula(g, 0, f->modulo()->anexo() == u"XXIII" ? "PODER" : "MES"), QString::fromUtf8(j.primeira));
        EXPECT_FALSE(g->isEnabled());
        EXPECT_TRUE(f->BtnAlterar->isEnabled());
        EXPECT_TRUE(f->BtnExcluir->isEnabled());
        EXPECT_TRUE(f->BtnImprimir->isEnabled());
        EXPECT_FALSE(f->BtnConfirmar->isEnabled());
        EXPECT_EQ(f->BtnFechar->text(), "Fechar");

        // The same two buttons change their role: while editing, "Fechar" reads "Cancelar" and
        // leaves the edit state without closing the window.
        f->BtnAlterarClick();
        EXPECT_TRUE(g->isEnabled());
        EXPECT_FALSE(f->BtnAlterar->isEnabled());
        EXPECT_TRUE(f->BtnConfirmar->isEnabled());
        EXPECT_EQ(f->BtnFechar->text(), "Cancelar");
        ASSERT_TRUE(digita(g, 0, j.campo, QStringLiteral("77,50")));
        scripted.answer(mbNo); // typed rows are asked about; "Não" drops them
        f->BtnFecharClick();   // cancels
        EXPECT_EQ(scripted.last().text, "Deseja salvar as alterações?");
        EXPECT_TRUE(f->isVisible());
        EXPECT_EQ(f->BtnFechar->text(), "Fechar");
        EXPECT_FALSE(g->isEnabled());
        // Back to the empty seed value, which shows that the refused entry was not kept in the
        // grid either.
        EXPECT_EQ(celula(g, 0, j.campo), "");

        f->BtnAlterarClick();
        ASSERT_TRUE(digita(g, 0, j.campo, QStringLiteral("77,50")));
        f->BtnConfirmarClick();
        EXPECT_FALSE(g->isEnabled());
        EXPECT_TRUE(f->BtnAlterar->isEnabled());
        // A second window loads its data afresh, so the value it shows must have been stored and
        // not just left in the first window's grid.
        auto outra = abre(j.classe);
        EXPECT_EQ(celula(grade(*outra, j.grade), 0, j.campo), "77,50");
        // Closed before the deletion, so no second window is open on the same data.
        outra.reset();

        scripted.answer(mbYes);
        f->BtnExcluirClick();
        EXPECT_EQ(scripted.last().text, "Deseja realmente excluir todos os dados?");
        // The deletion has already returned the window to the browse state, so this click closes
        // it and asks nothing further.
        f->BtnFecharClick(); // browse state: closes
        EXPECT_FALSE(f->isVisible());
        // A new window finds the full number of seed rows with the typed value gone: the deletion
        // emptied the data and did not leave the annex without rows.
        auto depois = abre(j.classe);
        QTableView *g2 = grade(*depois, j.grade);
        EXPECT_EQ(g2->model()->rowCount(), j.linhas);
        EXPECT_EQ(celula(g2, 0, j.campo), "");
    }
}

// "Incluir" of annex XXIII appends a row of the power of the page shown,
// with only that page's grid enabled.
TEST_F(FrmAnexosManuais, IncluirAddsARowOfThePagesPower)
{
    // The two pages in turn, each naming its own grid, the grid that must stay disabled and the
    // power the new row should get.
    const struct {
        int pagina;
        const char *grade, *outra, *poder;
    } casos[] = {{0, "DBGridE", "DBGridL", "EXECUTIVO"}, {1, "DBGridL", "DBGridE", "LEGISLATIVO"}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.poder);
        auto f = abre("TfrmAnexoXXIII");
        auto *x = static_cast<TfrmAnexoXXIII *>(f.get());
        EXPECT_TRUE(x->BtnIncluir->isEnabled());
        // The page has to be chosen before the click, because "Incluir" takes the power from the
        // page shown.
        f->PageControl->setCurrentIndex(c.pagina);
        x->BtnIncluirClick();
        EXPECT_FALSE(x->BtnIncluir->isEnabled());
        EXPECT_EQ(f->BtnFechar->text(), "Cancelar");
        EXPECT_TRUE(f->BtnConfirmar->isEnabled());
        QTableView *g = grade(*f, c.grade);
        EXPECT_TRUE(g->isEnabled());
        EXPECT_FALSE(grade(*f, c.outra)->isEnabled());
        // Row 0 is the seed, so the appended row is row 1.
        ASSERT_TRUE(digita(g, 1, "LEI", QStringLiteral("77/2024")));
        f->BtnConfirmarClick();
        auto outra = abre("TfrmAnexoXXIII");
        EXPECT_EQ(grade(*outra, c.grade)->model()->rowCount(), 2);
        EXPECT_EQ(celula(grade(*outra, c.grade), 1, "PODER"), QString::fromLatin1(c.poder));
        EXPECT_EQ(celula(grade(*outra, c.grade), 1, "LEI"), "77/2024");
        // The stored rows last through the loop. In the first pass the legislative grid still has
        // just its seed; in the second the executive one already holds the row added before, hence
        // 2.
        EXPECT_EQ(grade(*outra, c.outra)->model()->rowCount(), c.pagina == 0 ? 1 : 2);
    }
}

// The agreements' page of annex III: digit-only entries, "+" refusing a code
// already stored wherever the grid stands, the lower grid showing the
// current agreement's instalments, the titles ordering, and "-" down to none.
TEST_F(FrmAnexosManuais, AnnexIIIAgreementsPage)
{
    auto w = abre("TFrmAnexoIII");
    auto &f = static_cast<TFrmAnexoIII &>(*w);
    // The four number fields take digits and one decimal comma; a letter, a dot or a minus sign
    // must be refused.
    for (QLineEdit *e : {f.EdID, f.EdTermo, f.EdParcelas, f.EdTotal}) {
        SCOPED_TRACE(e->objectName().toStdString());
        ASSERT_NE(e->validator(), nullptr);
        for (const auto &[texto, aceito] :
             {std::pair{"1200,50", true}, {"12a", false}, {"1.2", false}, {"-1", false}}) {
            QString t = QString::fromLatin1(texto);
            int pos = 0;
            // Qt also knows an intermediate state for unfinished input. Only Invalid blocks a
            // keystroke, so anything else counts as accepted.
            EXPECT_EQ(e->validator()->validate(t, pos) != QValidator::Invalid, aceito) << texto;
        }
    }
    EXPECT_FALSE(f.EdVencimento->inputMask().isEmpty());
    EXPECT_FALSE(f.BtnMais->isEnabled()); // browse state

    f.BtnAlterarClick();
    EXPECT_TRUE(f.BtnMais->isEnabled());
    // Fills the entry fields and presses "+". The date is given as bare digits because the field's
    // mask supplies the slashes: "10032025" becomes 10/03/2025. An empty date is allowed.
    const auto acordo = [&](const char *id, const char *termo, const char *data) {
        f.EdID->setText(QString::fromLatin1(id));
        f.EdTermo->setText(QString::fromLatin1(termo));
        f.EdDataTermo->setText(QString::fromLatin1(data));
        f.EdParcelas->setText(QStringLiteral("12"));
        f.EdTotal->setText(QStringLiteral("1200,00"));
        f.EdTipo->setText(QStringLiteral("PATRONAL"));
        f.BtnMaisClick();
    };
    acordo("5", "200", "10032025");
    EXPECT_EQ(f.EdID->text(), ""); // cleared after the addition
    acordo("7", "100", "");
    QTableView *c = grade(f, "DBGridC");
    QTableView *c2 = grade(f, "DBGridC2");
    ASSERT_EQ(c->model()->rowCount(), 2);
    EXPECT_EQ(celula(c, 0, "DATATERMO"), "10/03/2025");
    EXPECT_EQ(celula(c, 1, "DATATERMO"), "");

    // The grid on the second agreement: its instalments below, and the
    // first one's code still refused.
    c->setCurrentIndex(c->model()->index(1, 0));
    // The agreement was entered with 12 instalments, so "+" created twelve rows below it, and the
    // lower grid shows those of the current agreement alone.
    ASSERT_EQ(c2->model()->rowCount(), 12);
    EXPECT_EQ(f.anexo().CdsBlocoC2().fieldByName(QStringLiteral("ID_BLOCOD")).asInteger(), 7);
    EXPECT_EQ(celula(c2, 11, "MES"), "Dezembro");
    // The grid stands on agreement 7 while code 5 is tried again, so a check against the current
    // row would let it pass; the search has to cover the stored agreements.
    acordo("5", "300", "");
    EXPECT_EQ(scripted.last().text, "Código já existe! Digite um código único para o registro");
    EXPECT_EQ(c->model()->rowCount(), 2);

    // Ordered by the term's title: "100" first.
    auto *m = static_cast<orb::ds::DataSetTableModel *>(c->model());
    int termo = -1;
    for (int i = 0; i < m->columnCount(); ++i)
        if (m->fieldAt(i)->fieldName() == u"TERMO")
            termo = i;
    ASSERT_GE(termo, 0);
    // Sends the signal Qt emits for a click on the title, without needing the title's position on
    // the screen.
    emit c->horizontalHeader()->sectionClicked(termo);
    EXPECT_EQ(celula(c, 0, "TERMO"), "100");
    EXPECT_EQ(celula(c, 1, "TERMO"), "200");

    // "-" twice: both stored blocks end up empty.
    scripted.answer(mbYes);
    // Each removal asks for its own confirmation, so an answer is queued before either click.
    f.BtnMenosClick();
    scripted.answer(mbYes);
    f.BtnMenosClick();
    EXPECT_EQ(c->model()->rowCount(), 0);
    // A fresh module reads the stored data, so the check does not depend on what the window still
    // holds in memory.
    TDMAnexoIII outro(*d);
    outro.CARREGAR_XML();
    EXPECT_EQ(outro.CdsBlocoC().recordCount(), 0);
    // The instalments are filtered by the current agreement. Without lifting the filter, rows left
    // over from a removed agreement would stay hidden and the count would be zero regardless.
    outro.CdsBlocoC2().setFiltered(false);
    EXPECT_EQ(outro.CdsBlocoC2().recordCount(), 0);
}

namespace {
// Kept outside the test because a Qt message handler is a plain function pointer and cannot
// capture a local list.
QStringList avisosQt;
void guardaAviso(QtMsgType, const QMessageLogContext &, const QString &m) { avisosQt << m; }
} // namespace

// Typing in the grid and leaving the cell with Tab, Enter or an arrow keeps
// every value typed, and Qt never finds an editor that left the grid.
TEST_F(FrmAnexosManuais, AnnexIIIGridKeepsWhatIsTypedAcrossTabEnterAndArrows)
{
    auto w = abre("TFrmAnexoIII");
    auto &f = static_cast<TFrmAnexoIII &>(*w);
    f.activateWindow();
    // Keyboard input goes to the widget with the focus, and a window that is not active gives it
    // none; the test would otherwise type into nothing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    f.BtnAlterarClick();
    QTableView *g = grade(f, "DBGridA");
    const int valor = coluna(g, "VALOR");
    ASSERT_GE(valor, 0);
    avisosQt.clear();
    // Catches Qt's warnings during the typing alone. The previous handler is put back before the
    // checks, so later tests are not affected.
    const QtMessageHandler anterior = qInstallMessageHandler(guardaAviso);
    const auto digita = orb::test::DigitaNoFoco;
    const auto tecla = orb::test::TeclaNoFoco;
    g->setFocus();
    // The path starts on row 0 in VALOR. Tab goes to ALIQ_PAT and again to ALIQ_SERV; Enter closes
    // the entry and stays on the row. Down then leads to rows 1 and 2 in the same column, and the
    // final Up makes the last editor give up its value.
    g->setCurrentIndex(g->model()->index(0, valor));
    digita(QStringLiteral("900,00"));
    tecla(Qt::Key_Tab);
    digita(QStringLiteral("20,00"));
    tecla(Qt::Key_Tab);
    digita(QStringLiteral("11,00"));
    tecla(Qt::Key_Return);
    tecla(Qt::Key_Down);
    digita(QStringLiteral("12,00"));
    tecla(Qt::Key_Down);
    digita(QStringLiteral("13,00"));
    tecla(Qt::Key_Up);
    qInstallMessageHandler(anterior);
    // Qt warns with this word when an editor hands over its value after it stopped belonging to
    // the view. The value would then be lost without an error in the program.
    EXPECT_TRUE(avisosQt.filter(QStringLiteral("commitData")).isEmpty()) << avisosQt.join(u'|').toStdString();
    EXPECT_EQ(celula(g, 0, "VALOR"), "900,00");
    EXPECT_EQ(celula(g, 0, "ALIQ_PAT"), "20,00");
    EXPECT_EQ(celula(g, 0, "ALIQ_SERV"), "11,00");
    EXPECT_EQ(celula(g, 1, "ALIQ_SERV"), "12,00");
    EXPECT_EQ(celula(g, 2, "ALIQ_SERV"), "13,00");
}

// Every column of annex III's grids is as wide as its title and its widest
// value, typed or computed, so no value shows cut; the first block's grid
// fits the window without scrolling sideways.
TEST_F(FrmAnexosManuais, AnnexIIIColumnsFitTheirValues)
{
    auto w = abre("TFrmAnexoIII");
    auto &f = static_cast<TFrmAnexoIII &>(*w);
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    f.BtnAlterarClick();
    QTableView *a = grade(f, "DBGridA");
    ASSERT_GE(coluna(a, "VALOR"), 0);
    a->setFocus();
    a->setCurrentIndex(a->model()->index(0, coluna(a, "VALOR")));
    // Large on purpose, so that both the typed and the computed column need room: 98765432.10 x 22
    // / 100 = 21728395.062, shown as 21.728.395,06.
    orb::test::DigitaNoFoco(QStringLiteral("98765432,10"));
    orb::test::TeclaNoFoco(Qt::Key_Tab);
    orb::test::DigitaNoFoco(QStringLiteral("22,00"));
    orb::test::TeclaNoFoco(Qt::Key_Tab);
    ASSERT_EQ(celula(a, 0, "VALOR"), "98.765.432,10");
    // Makes sure that the computed value is there before widths are measured; an empty cell would
    // fit in any column.
    ASSERT_EQ(celula(a, 0, "DEVIDO_PAT"), "21.728.395,06");
    f.EdID->setText(QStringLiteral("5"));
    f.EdTermo->setText(QStringLiteral("200"));
    f.EdParcelas->setText(QStringLiteral("12"));
    f.EdTotal->setText(QStringLiteral("1234567,89"));
    // A long text and a total above a million do the same for the agreements' grids.
    f.EdTipo->setText(QStringLiteral("PATRONAL E SERVIDOR, COMPETÊNCIAS DE 2019 A 2021"));
    f.BtnMaisClick();

    for (const char *nome : {"DBGridA", "DBGridB", "DBGridC", "DBGridC2"}) {
        SCOPED_TRACE(nome);
        QTableView *g = grade(f, nome);
        ASSERT_NE(g, nullptr);
        ASSERT_GT(g->model()->rowCount(), 0);
        // Gives the delegate the grid's own font and asks it for the size of a displayed text, so
        // the measure matches what the grid paints.
        QStyleOptionViewItem o;
        o.initFrom(g);
        o.features = QStyleOptionViewItem::HasDisplay;
        for (int c = 0; c < g->model()->columnCount(); ++c) {
            // A hidden column has no width to compare, and its values are not shown.
            if (g->isColumnHidden(c))
                continue;
            const QString titulo = g->model()->headerData(c, Qt::Horizontal).toString();
            // The title's own need comes from the header; the cells are measured one by one below.
            EXPECT_GE(g->columnWidth(c), g->horizontalHeader()->sectionSizeHint(c)) << titulo.toStdString();
            for (int l = 0; l < g->model()->rowCount(); ++l) {
                const QModelIndex i = g->model()->index(l, c);
                EXPECT_GE(g->columnWidth(c), g->itemDelegateForIndex(i)->sizeHint(o, i).width())
                    << titulo.toStdString() << " " << i.data().toString().toStdString();
            }
        }
    }
    // The scroll bar's range is updated when the pending layout events are handled. A maximum of 0
    // then means that there is nothing left to scroll sideways.
    QCoreApplication::processEvents();
    EXPECT_EQ(a->horizontalScrollBar()->maximum(), 0) << "window " << w->width();
}

// The modules open by their names with the signature codes of both lists.
TEST_F(FrmAnexosManuais, ModulesOpenByTheirNames)
{
    // The module names are spelled as the commands use them, capitals included. Annex III has no
    // signature code in the ordinance list, so an empty one is expected.
    const struct {
        const char *modulo, *resolucao, *portaria;
    } casos[] = {{"TDMAnexoIII", "III", ""},
                 {"TanexoXXIII", "XXIII", "MOD XXXII"},
                 {"TAnexoXXIV", "XXIV", "MOD XXXIII"},
                 {"TdmModeloXXVII", "MOD XXVII", "MOD XXVII"}};
    for (const auto &c : casos)
        for (int tag : {0, 1}) {
            std::unique_ptr<TModuloAnexo> a = CriaAnexo(QString::fromLatin1(c.modulo));
            ASSERT_NE(a, nullptr) << c.modulo;
            // The tag says from which list the annex was chosen: 0 takes the resolution's code, 1
            // the ordinance's. The module XXIII answers "XXIII" for the first and "MOD XXXII" for
            // the second.
            a->tag = tag;
            EXPECT_EQ(a->Modulo(), QString::fromLatin1(c.modulo));
            EXPECT_EQ(a->CodigoAssinatura(), QString::fromLatin1(tag ? c.portaria : c.resolucao)) << c.modulo;
        }
}

// No signatories for the entity and the user chooses to define them: the
// window prints nothing.
TEST_F(FrmAnexosManuais, RefusedSignatoryCheckPrintsNothing)
{
    for (const Janela &j : kJanelas) {
        SCOPED_TRACE(j.classe);
        auto f = abre(j.classe);
        scripted.clear();
        // "Yes" here means going to define the signatures, which ends the printing; it is not a
        // consent to print.
        scripted.answer(mbYes);
        f->BtnImprimirClick();
        ASSERT_EQ(scripted.messages().size(), 1u);
        EXPECT_EQ(scripted.last().caption, "Definir Assinaturas?");
        // Neither a preview nor a PDF name may exist after the refusal, so the check must come
        // before the report is built.
        EXPECT_EQ(previas, 0);
        EXPECT_TRUE(f->modulo()->ArquivoPDF().isEmpty());
    }
}

// Annex XXIV from the ordinance list: caption, months, the two funds'
// totals, the chosen signatures, the publish question; printed twice the
// same.
TEST_F(FrmAnexosManuais, AnnexXXIVPrints)
{
    // The three flags stand for the left, centre and right signatures. The code is that of the
    // ordinance list, as the window below is opened with tag 1.
    assinaturas(QStringLiteral("1"), QStringLiteral("MOD XXXIII"), true, false, true);
    usuario(QStringLiteral("34"), u'S');
    auto f = abre("TfrmAnexoXXIV", 1);
    QTableView *g = grade(*f, "DBGrid");
    f->BtnAlterarClick();
    // The columns add up to 1000.10 + 0.20 + 99.70 = 1100.00 and 200.05 + 1234.56 = 1434.61.
    // December has no second value: the cell is skipped and must print blank.
    for (const auto &[linha, c, r] : {std::tuple{0, "1000,10", "200,05"}, {1, "0,20", "1234,56"}, {11, "99,70", ""}}) {
        ASSERT_TRUE(digita(g, linha, "VALOR_C", QString::fromLatin1(c)));
        if (*r) {
            ASSERT_TRUE(digita(g, linha, "VALOR_R", QString::fromLatin1(r)));
        }
    }
    f->BtnConfirmarClick();
    // With the signatures defined, printing asks one thing only, whether to publish; clearing the
    // list lets the count below show it.
    scripted.clear();
    // The file name carries the annex, the month and the entity: 24, 03 and 01.
    const QString t = imprime(*f, QStringLiteral("ORBQZ_ANX24_03_ENT01.PDF"));
    EXPECT_EQ(previas, 1);
    ASSERT_EQ(scripted.messages().size(), 1u);
    EXPECT_EQ(scripted.last().caption, "PUBLICAR WEB ?");
    for (const char *e : {"MODELO XXXIII", "APORTES PARA COBERTURA DE INSUFICIÊNCIA FINANCEIRA",
                          "Referência : Março de 2025", "Entidade: PREFEITURA MUNICIPAL", "Janeiro 1.000,10 200,05",
                          "Fevereiro 0,20 1.234,56", "Dezembro 99,70", "NOME ESQUERDA", "NOME DIREITA"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(e))) << e << "\n" << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("NOME CENTRO")));
    // One line for the whole annex, with the exact totals of both funds.
    EXPECT_EQ(linhas(t, QStringLiteral("TOTAL")), QStringList{"TOTAL 1.100,00 1.434,61"});

    // Copied now, because the next print fills `pagina` again and the two have to be compared.
    const QStringList primeira = pagina;
    EXPECT_EQ(imprime(*f, QStringLiteral("ORBQZ_ANX24_03_ENT01.PDF")), t);
    EXPECT_EQ(previas, 2);
    EXPECT_EQ(pagina, primeira);
}

// Annex XXIII: the executive rows then the legislative ones, a total per
// power and the general one; the entity's name up to 100 characters.
TEST_F(FrmAnexosManuais, AnnexXXIIIPrints)
{
    // Long enough to show that the heading does not cut the name.
    const QString nome = QStringLiteral("INSTITUTO DE PREVIDENCIA DOS SERVIDORES PUBLICOS DO MUNICIPIO DE EXEMPLO");
    assinaturas(QStringLiteral("2"), QStringLiteral("XXIII"), false, true, false);
    auto w = abre("TfrmAnexoXXIII", 0, QStringLiteral("02 - ") + nome);
    auto &f = static_cast<TfrmAnexoXXIII &>(*w);
    f.BtnAlterarClick();
    QTableView *e = grade(f, "DBGridE");
    ASSERT_TRUE(digita(e, 0, "VALOR", QStringLiteral("500,25")));
    ASSERT_TRUE(digita(e, 0, "LEI", QStringLiteral("123/2023")));
    ASSERT_TRUE(digita(e, 0, "PUBLIC", QStringLiteral("DIARIO OFICIAL")));
    ASSERT_TRUE(digita(e, 0, "DATALEI", QStringLiteral("10/03/2023")));
    ASSERT_TRUE(digita(grade(f, "DBGridL"), 0, "VALOR", QStringLiteral("100,00")));
    f.BtnConfirmarClick();
    // "Incluir" is available in the browse state only, so the first entries are confirmed before
    // it. The executive page is the one shown, and the new row becomes its row 1.
    f.BtnIncluirClick();
    ASSERT_TRUE(digita(e, 1, "VALOR", QStringLiteral("250,50")));
    f.BtnConfirmarClick();

    const QString t = imprime(f, QStringLiteral("ORBQZ_ANX23_03_ENT02.PDF"));
    for (const char *x : {"ANEXO XXIII", "APORTES PARA COBERTURA DE DÉFICIT ATUARIAL", "123/2023", "DIARIO OFICIAL",
                          "10/03/2023", "NOME CENTRO"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(x))) << x << "\n" << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("Entidade: ") + nome)) << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("NOME ESQUERDA")));
    // The executive total is 500.25 + 250.50 = 750.75, the legislative one 100.00, and the general
    // one their sum, 850.75.
    EXPECT_EQ(linhas(t, QStringLiteral("TOTAL")), (QStringList{"TOTAL 750,75", "TOTAL 100,00", "TOTAL GERAL 850,75"}));
    EXPECT_LT(t.indexOf(QStringLiteral("EXECUTIVO")), t.indexOf(QStringLiteral("LEGISLATIVO")));
    EXPECT_EQ(imprime(f, QStringLiteral("ORBQZ_ANX23_03_ENT02.PDF")), t);
}

// Model XXVII: plan F then plan P, each with its "TOTAL" over every numeric
// column and its own signatures; entering "Devido Servidor" computes the row.
TEST_F(FrmAnexosManuais, ModelXXVIIPrints)
{
    assinaturas(QStringLiteral("1"), QStringLiteral("MOD XXVII"), false, true, false);
    auto f = abre("TfrmModeloXXVII", 1);
    QTableView *fg = grade(*f, "DBGridF");
    QTableView *pg = grade(*f, "DBGridP");
    f->BtnAlterarClick();
    // Row 0: due from the rates; row 1: no rate, collected only.
    for (const auto &[campo, valor] :
         {std::pair{"SAL_CON", "1000"}, {"ALIQ_PAT", "14"}, {"ALIQ_SER", "11"}, {"REC_PAT", "100"}, {"REC_SER", "110"}})
        ASSERT_TRUE(digita(fg, 0, campo, QString::fromLatin1(valor)));
    // Row 1 has a base and an amount collected but no rates, so no due amount can be computed for
    // it.
    ASSERT_TRUE(digita(fg, 1, "SAL_CON", QStringLiteral("500,50")));
    ASSERT_TRUE(digita(fg, 1, "REC_PAT", QStringLiteral("10")));
    // The computation runs when the cursor enters the column. Going to column 0 first guarantees a
    // real change of cell even if the grid already stood on column 5. The post then fixes the
    // computed values in the row.
    for (int linha : {0, 1}) {
        fg->setCurrentIndex(fg->model()->index(linha, 0));
        fg->setCurrentIndex(fg->model()->index(linha, 5));
        static_cast<orb::ds::DataSetTableModel *>(fg->model())->dataSet()->post();
    }
    // For row 0 the employer's due amount is 1000 x 14 / 100 = 140. The servant's is 110, all of
    // it collected, so the difference is 0,00.
    EXPECT_EQ(celula(fg, 0, "DEV_PAT"), "140,00");
    EXPECT_EQ(celula(fg, 0, "VAL_SER"), "0,00");
    EXPECT_EQ(celula(fg, 1, "DEV_PAT"), "");
    // With no due amount the collected 10 is still subtracted, and the difference goes below zero.
    EXPECT_EQ(celula(fg, 1, "VAL_PAT"), "-10,00");
    // A typed due amount is kept.
    for (const auto &[campo, valor] : {std::pair{"SAL_CON", "2000"}, {"ALIQ_PAT", "14"}, {"DEV_PAT", "300"}})
        ASSERT_TRUE(digita(pg, 0, campo, QString::fromLatin1(valor)));
    pg->setCurrentIndex(pg->model()->index(0, 0));
    pg->setCurrentIndex(pg->model()->index(0, 6));
    static_cast<orb::ds::DataSetTableModel *>(pg->model())->dataSet()->post();
    // 2000 x 14 / 100 would be 280; the difference starts from the typed 300, so the computation
    // has not overwritten it.
    EXPECT_EQ(celula(pg, 0, "VAL_PAT"), "300,00");
    f->BtnConfirmarClick();

    const QString t = imprime(*f, QStringLiteral("ORBQZ_ANX27_03_ENT01.PDF"));
    EXPECT_TRUE(t.contains(QStringLiteral("MODELO XXVII")));
    const qsizetype plF = t.indexOf(QStringLiteral("(RPPS) - PLANO FINANCEIRO"));
    const qsizetype plP = t.indexOf(QStringLiteral("(RPPS) - PLANO PREVIDENCIÁRIO"));
    ASSERT_GE(plF, 0);
    ASSERT_GT(plP, plF);
    // The rates are added like the other columns. For plan F the collected amounts are 100 + 10 =
    // 110 and the differences 40 - 10 = 30: the negative row reduces the total.
    EXPECT_EQ(linhas(t, QStringLiteral("TOTAL")),
              (QStringList{"TOTAL 1.500,50 14,00 11,00 140,00 110,00 110,00 110,00 30,00 0,00",
                           "TOTAL 2.000,00 14,00 0,00 300,00 0,00 0,00 0,00 300,00 0,00"}));
    // Each plan's signature after its total.
    const qsizetype s1 = t.indexOf(QStringLiteral("NOME CENTRO"));
    // Searching from the position after the first match finds the signature of the second plan.
    const qsizetype s2 = t.indexOf(QStringLiteral("NOME CENTRO"), s1 + 1);
    EXPECT_GT(s1, t.indexOf(QStringLiteral("TOTAL 1.500,50")));
    // The first signature stands before plan P begins, so it closes plan F and is not gathered
    // with the other at the end.
    EXPECT_LT(s1, plP);
    EXPECT_GT(s2, t.indexOf(QStringLiteral("TOTAL 2.000,00")));
    EXPECT_EQ(t.count(QStringLiteral("NOME CENTRO")), 2);
    EXPECT_FALSE(t.contains(QStringLiteral("NOME DIREITA")));
    EXPECT_EQ(imprime(*f, QStringLiteral("ORBQZ_ANX27_03_ENT01.PDF")), t);
}

// Annex III: blocks A and B with their totals, block C per agreement with
// its data, instalments and totals paid and to receive; three signature sets.
TEST_F(FrmAnexosManuais, AnnexIIIPrints)
{
    assinaturas(QStringLiteral("1"), QStringLiteral("III"), true, true, false);
    auto w = abre("TFrmAnexoIII");
    auto &f = static_cast<TFrmAnexoIII &>(*w);
    f.BtnAlterarClick();
    QTableView *a = grade(f, "DBGridA");
    // Row 0 is collected in part: due 1400 and 1100, received 1400 and 1000, so 0 and 100 remain.
    // Row 1 has a base with cents and nothing received, to test the rounding: 1234.56 x 22 / 100 =
    // 271.6032 prints as 271,60, and at 14 per cent 172.8384 prints as 172,84.
    for (const auto &[linha, campo, valor] : {std::tuple{0, "VALOR", "10000"},
                                              {0, "ALIQ_PAT", "14"},
                                              {0, "ALIQ_SERV", "11"},
                                              {0, "RECEBIDO_PAT", "1400"},
                                              {0, "RECEBIDO_SERV", "1000"},
                                              {1, "VALOR", "1234,56"},
                                              {1, "ALIQ_PAT", "22"},
                                              {1, "ALIQ_SERV", "14"}})
        ASSERT_TRUE(digita(a, linha, campo, QString::fromLatin1(valor)));
    QTableView *b = grade(f, "DBGridB");
    // In this block the due and outstanding amounts are typed as well, so the print must show them
    // as entered.
    for (const auto &[campo, valor] : {std::pair{"VALOR", "500"},
                                       {"ALIQ_PAT", "10"},
                                       {"DEVIDO_PAT", "50"},
                                       {"RECEBIDO_PAT", "20"},
                                       {"RECEBER_PAT", "30"}})
        ASSERT_TRUE(digita(b, 0, campo, QString::fromLatin1(valor)));
    // Two agreements with the same terms; amounts are typed just for the first, so the second must
    // print its instalments with totals of zero.
    for (const char *id : {"5", "7"}) {
        f.EdID->setText(QString::fromLatin1(id));
        f.EdTermo->setText(QString::fromLatin1(id) + QStringLiteral("00"));
        f.EdDataTermo->setText(QStringLiteral("10032025"));
        f.EdParcelas->setText(QStringLiteral("12"));
        f.EdTotal->setText(QStringLiteral("1200,00"));
        f.EdTipo->setText(QStringLiteral("PATRONAL"));
        f.BtnMaisClick();
    }
    QTableView *c2 = grade(f, "DBGridC2"); // the first agreement's
    ASSERT_TRUE(digita(c2, 0, "VALOR", QStringLiteral("100")));
    ASSERT_TRUE(digita(c2, 0, "VALOR_PAGO", QStringLiteral("100")));
    ASSERT_TRUE(digita(c2, 0, "SALDO_RECEBER", QStringLiteral("0")));
    // The second instalment is paid in part. Together the two give 100 + 40.50 = 140.50 paid and 0
    // + 59.50 = 59.50 to receive.
    ASSERT_TRUE(digita(c2, 1, "VALOR", QStringLiteral("100")));
    ASSERT_TRUE(digita(c2, 1, "VALOR_PAGO", QStringLiteral("40,50")));
    ASSERT_TRUE(digita(c2, 1, "SALDO_RECEBER", QStringLiteral("59,50")));
    f.BtnConfirmarClick();

    const QString t = imprime(f, QStringLiteral("ORBQZ_ANX03_03_ENT01.PDF"));
    // The two headings belong together, so they must occur equally often whatever the number of
    // pages.
    EXPECT_EQ(t.count(QStringLiteral("ANEXO III")),
              t.count(QStringLiteral("RELAÇÃO DOS VALORES DEVIDOS E RECOLHIDOS")));
    const qsizetype secA = t.indexOf(QStringLiteral("(RPPS) - PLANO FINANCEIRO"));
    const qsizetype secB = t.indexOf(QStringLiteral("(RPPS) - PLANO PREVIDENCIÁRIO"));
    const qsizetype secC = t.indexOf(QStringLiteral("RELAÇÃO DE PARCELAMENTOS EFETUADOS"));
    // The section positions are asserted in order first, since the signature checks further down
    // use them as limits.
    ASSERT_GE(secA, 0);
    ASSERT_GT(secB, secA);
    ASSERT_GT(secC, secB);
    // Due = rate x base / 100, to receive = due - received (nothing received
    // prints blank); totals of the exact amounts.
    EXPECT_TRUE(t.contains(QStringLiteral("Fevereiro 1.234,56 22,00 14,00 271,60 172,84 271,60 172,84")))
        << t.toStdString();
    // The blank after the word leaves out the agreements' lines, which start with "TOTAL:". In
    // block A what remains is 0 + 271.60 for the employer and 100 + 172.84 = 272.84 for the
    // servants.
    EXPECT_EQ(linhas(t, QStringLiteral("TOTAL ")),
              (QStringList{"TOTAL 11.234,56 36,00 25,00 1.671,60 1.272,84 1.400,00 1.000,00 271,60 272,84",
                           "TOTAL 500,00 10,00 0,00 50,00 0,00 20,00 0,00 30,00 0,00"}));
    for (const char *x : {"Nº Termo: 500", "Data do acordo: 10/03/2025", "Valor Total Parcelado: 1.200,00",
                          "Quantidade de Parcelas: 12", "Tipo de Contribuição Parcelada: PATRONAL", "Nº Termo: 700"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(x))) << x << "\n" << t.toStdString();
    EXPECT_EQ(linhas(t, QStringLiteral("TOTAL: ")), (QStringList{"TOTAL: 140,50 59,50", "TOTAL: 0,00 0,00"}));
    EXPECT_EQ(t.count(QStringLiteral("Dezembro")), 4); // two plans, two agreements
    // A signature set per section, each after its section's rows.
    EXPECT_EQ(t.count(QStringLiteral("NOME ESQUERDA")), 3);
    EXPECT_EQ(t.count(QStringLiteral("NOME CENTRO")), 3);
    EXPECT_FALSE(t.contains(QStringLiteral("NOME DIREITA")));
    const qsizetype s1 = t.indexOf(QStringLiteral("NOME ESQUERDA"));
    const qsizetype s2 = t.indexOf(QStringLiteral("NOME ESQUERDA"), s1 + 1);
    // The first set closes block A and the second block B. The third, checked next, must come
    // after the last agreement's total, so the agreements share one set.
    EXPECT_TRUE(secA < s1 && s1 < secB && secB < s2 && s2 < secC) << t.toStdString();
    EXPECT_GT(t.lastIndexOf(QStringLiteral("NOME ESQUERDA")), t.indexOf(QStringLiteral("TOTAL: 0,00")));
    // Printing again gives the same text, which shows that building the report changes neither the
    // stored amounts nor the filters it works with.
    EXPECT_EQ(imprime(f, QStringLiteral("ORBQZ_ANX03_03_ENT01.PDF")), t);
}
