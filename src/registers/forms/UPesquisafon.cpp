/*
 * Shows a search window in which the object Pesquisa does the searching and the grid displays
 * query1. The window passes it the typed texts and the valid-only flag, then copies its title,
 * flags and permission to confirm back to the widgets. Showing, searching and clicking the
 * valid-only box all end in atualiza, which renews the grid. Closing goes through done, which
 * calls Fecha, and the next show starts again with Mostra.
 */
#include "registers/forms/UPesquisafon.h"

#include "core/forms/CoresGrade.h"
#include "core/forms/JanelasComuns.h"
#include "core/uAppException.h"
#include "platform/dataset/DataSetTableModel.h"
#include "registers/forms/GradesCadastro.h"

#include <QCheckBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace orb::cadastros;

Tfrmpesquisa::Tfrmpesquisa(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmpesquisa"));
    setWindowTitle(QStringLiteral("Pesquisa..."));
    resize(760, 500);
    auto *v = new QVBoxLayout(this);
    pnlTitulo = new QLabel(Pesquisa.Titulo, this);
    pnlTitulo->setObjectName(QStringLiteral("pnlTitulo"));
    pnlTitulo->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 12pt; padding: 6px;"));
    v->addWidget(pnlTitulo);

    auto *g = new QGridLayout;
    editCodigo = new QLineEdit(this);
    editCodigo->setObjectName(QStringLiteral("editCodigo"));
    editNome = new QLineEdit(this);
    editNome->setObjectName(QStringLiteral("editNome"));
    editNome->setToolTip(QStringLiteral("Para pesquisar a palavra em qualquer lugar do texto\ndigite  a tecla \";\" "
                                        "(ponto e virgula) antes da palavra a ser pesquisada."));
    btnPesquisar = new QPushButton(QStringLiteral("&Pesquisar"), this);
    btnPesquisar->setObjectName(QStringLiteral("btnPesquisar"));
    btnPesquisar->setAutoDefault(false);
    g->addWidget(new QLabel(QStringLiteral("Código"), this), 0, 0);
    g->addWidget(
        new QLabel(QStringLiteral("Descrição (Pesquisa avançada digite ponto e virgula antes da palavra \";\")"), this),
        0, 1);
    g->addWidget(editCodigo, 1, 0);
    g->addWidget(editNome, 1, 1);
    g->addWidget(btnPesquisar, 1, 2);
    g->setColumnStretch(1, 1);
    v->addLayout(g);

    Grade = new QTableView(this);
    Grade->setObjectName(QStringLiteral("Grade"));
    PreparaGrade(Grade, PaletaPesquisa());
    // The cast relies on PreparaGrade having installed a CoresLinhas as the delegate; a delegate
    // of another class would make it invalid.
    auto *cores = static_cast<CoresLinhas *>(Grade->itemDelegate());
    // Marks a row red when its VALIDO is "0", but only while the valid-only box is visible. The
    // lambda uses chkSomenteValidos, which is created further down, so it must not be called
    // before then. A query without a VALIDO field marks no row.
    cores->Vermelha = [this](int linha) {
        if (!chkSomenteValidos->isVisible() || !query1.active())
            return false;
        bool zero = false;
        // The row being painted need not be the current record, so it is read through its own
        // bookmark.
        query1.withRecord(query1.bookmarkAt(linha), [&] {
            if (const orb::ds::Field *f = query1.findField(QStringLiteral("VALIDO")))
                zero = f->asString() == u"0";
        });
        return zero;
    };
    v->addWidget(Grade, 1);

    chkSomenteValidos = new QCheckBox(QStringLiteral("Somente Válidos"), this);
    chkSomenteValidos->setObjectName(QStringLiteral("chkSomenteValidos"));
    const LinhaConfirmacao baixo =
        LinhaConfirma(this, QStringLiteral("&Confirmar"), QStringLiteral("Cancela&r"), chkSomenteValidos, false);
    btnConfirmar = baixo.ok;
    btnConfirmar->setObjectName(QStringLiteral("btnConfirmar"));
    btnCancelar = baixo.voltar;
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    v->addLayout(baixo.linha);

    connect(btnPesquisar, &QPushButton::clicked, this, [this] { Pesquisar(); });
    connect(Grade, &QTableView::doubleClicked, this, [this] { Escolhe(); });
    // clicked fires for the user's click and not for setChecked, so showEvent and Pesquisar can
    // set the box without applying the filter again.
    connect(chkSomenteValidos, &QCheckBox::clicked, this, [this](bool marcado) {
        ExecutaProtegido([&] { Pesquisa.AplicaSomenteValidos(marcado); }, this);
        atualiza();
    });
    // Outside validation mode the hook leaves the button as it is. It captures this, so the
    // destructor clears it.
    Pesquisa.AoMover = [this] {
        if (Pesquisa.ModoValidacao())
            btnConfirmar->setEnabled(Pesquisa.PodeConfirmar());
    };
    for (QWidget *w :
         {static_cast<QWidget *>(editCodigo), static_cast<QWidget *>(editNome), static_cast<QWidget *>(Grade)})
        w->installEventFilter(this);
}

// The hook goes first, so that nothing calls back into a window being torn down. The grid then
// drops the model before it is deleted, and query1 closes last.
Tfrmpesquisa::~Tfrmpesquisa()
{
    Pesquisa.AoMover = nullptr;
    Grade->setModel(nullptr);
    delete m_modelo;
    query1.close();
}

// Has to follow whatever reopens or filters query1, so that the grid, the title and the confirm
// button match the new rows.
void Tfrmpesquisa::atualiza()
{
    m_modelo = TrocaModelo(Grade, &query1, m_modelo);
    pnlTitulo->setText(Pesquisa.Titulo);
    if (Pesquisa.ModoValidacao())
        btnConfirmar->setEnabled(Pesquisa.PodeConfirmar());
    Grade->resizeColumnsToContents();
}

void Tfrmpesquisa::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // The label's text goes in as the title, so a text set on it before the show counts; atualiza
    // later writes back whatever Titulo holds after Mostra. There is no first-time flag: each show
    // event runs Mostra again, as done has called Fecha in between.
    Pesquisa.Titulo = pnlTitulo->text();
    ExecutaProtegido([this] { Pesquisa.Mostra(); }, this);
    chkSomenteValidos->setVisible(Pesquisa.SomenteValidosVisivel);
    chkSomenteValidos->setChecked(Pesquisa.SomenteValidos);
    atualiza();
}

void Tfrmpesquisa::Pesquisar()
{
    ExecutaProtegido([this] { Pesquisa.Pesquisa(editCodigo->text(), editNome->text()); }, this);
    // The box is read back from Pesquisa, in case the search changed the flag.
    chkSomenteValidos->setChecked(Pesquisa.SomenteValidos);
    atualiza();
    // With the focus on the grid, the next Enter chooses a row.
    Grade->setFocus();
}

// Outside validation mode, a double click or Enter on a row leaves the window open.
void Tfrmpesquisa::Escolhe()
{
    if (Pesquisa.ModoValidacao() && Pesquisa.PodeConfirmar())
        accept();
}

// OK, cancel and closing the window all pass through here in a QDialog. The description is cleared
// for the next show, but the code text stays. The label takes Titulo because the next showEvent
// reads the title from it.
void Tfrmpesquisa::done(int r)
{
    QDialog::done(r);
    Pesquisa.Fecha();
    editNome->clear();
    pnlTitulo->setText(Pesquisa.Titulo);
}

bool Tfrmpesquisa::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent *>(e)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            if (o == Grade)
                Escolhe();
            else if (o == editNome)
                Pesquisar();
            else
                focusNextChild();
            // Enter is consumed for all three widgets, so it does not go on to the dialog's own
            // Enter handling.
            return true;
        }
    } else if (e->type() == QEvent::FocusOut && o == editCodigo) {
        // Leaving the code edit by Tab, Shift+Tab or the mouse starts a search. Enter gets here as
        // well, because focusNextChild moves the focus with the Tab reason. Switching to another
        // window has a different reason and does not search.
        const auto razao = static_cast<QFocusEvent *>(e)->reason();
        if (razao == Qt::TabFocusReason || razao == Qt::BacktabFocusReason || razao == Qt::MouseFocusReason)
            Pesquisar();
    }
    return QDialog::eventFilter(o, e);
}
