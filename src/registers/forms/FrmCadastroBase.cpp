/*
 * Drives a register window that pairs a list with the record on show and switches between a
 * navigation and an edit mode. Moving in the list loads the record through carrega; Inserir and
 * Alterar enter edit mode, and Ok or Cancelar lead back. After a change lista rebinds the grid and
 * mostraCarregado brings list and record into agreement, with code 0 standing for no record. A
 * derived form must have called montaBarra and criaGrade before the first show, since showing uses
 * both the bar and the grid.
 */
#include "registers/forms/FrmCadastroBase.h"

#include "components/widgets/TEvDBDateEdit.h"
#include "core/Dialogs.h"
#include "core/OrdenaGrid.h"
#include "core/forms/FuncoesForm.h"
#include "core/uAppException.h"
#include "platform/dataset/DataSetTableModel.h"
#include "platform/widgets/FieldBinder.h"
#include "registers/forms/GradesCadastro.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>

using namespace orb::cadastros;

// m_cad is taken from m_cadastro, not from the parameter, which is empty after the move. Members
// are built in the order the class declares them, so m_cadastro has to stay declared ahead of
// m_cad.
TFrmCadastroBase::TFrmCadastroBase(std::unique_ptr<TCadastroBase> cadastro, QWidget *parent)
    : QDialog(parent), ContratoJanela(this), m_cadastro(std::move(cadastro)), m_cad(*m_cadastro)
{
    Binder = new orb::ds::FieldBinder(&m_cad.Registro.cds, this);
    // Titled as it opens, whoever opens it: a message shown right after
    // (register for all, an import) is read over the list's own titles.
    m_cad.cdsLista.cds.afterOpen = [this](orb::ds::DataSet &) {
        listaAberta();
        // On the first open there is no model yet; lista sizes the columns itself once it has made
        // one.
        if (Grade && m_modelo)
            ColunasPeloConteudo(Grade);
    };
}

TFrmCadastroBase::~TFrmCadastroBase()
{
    // The order matters here. The handler captures this and must not fire during teardown, the
    // grid lets go of the model before the model is deleted, and the datasets close last. All of
    // it runs in the destructor body because the members, m_cadastro among them, are destroyed
    // right after it, before QWidget would delete the children.
    m_cad.cdsLista.cds.afterOpen = nullptr;
    if (Grade)
        Grade->setModel(nullptr);
    delete m_modelo;
    delete Binder;
    // The bound edits go before the datasets they follow.
    qDeleteAll(findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly));
    m_cad.Registro.cds.close();
    m_cad.cdsLista.cds.close();
}

void TFrmCadastroBase::montaBarra(QHBoxLayout *topo, QHBoxLayout *baixo)
{
    Barra = std::make_unique<BarraCadastro>(this, topo, baixo);
    BarraCadastro &b = *Barra;
    connect(b.btnInserir, &QPushButton::clicked, this, [this] { Inserir(); });
    connect(b.btnAlterar, &QPushButton::clicked, this, [this] { Alterar(); });
    connect(b.btnExcluir, &QPushButton::clicked, this, [this] { Excluir(); });
    connect(b.BTNOK, &QPushButton::clicked, this, [this] { Ok(); });
    connect(b.BTNCANCEL, &QPushButton::clicked, this, [this] { Cancelar(); });
    connect(b.btnVoltar, &QPushButton::clicked, this, &QDialog::reject);
    connect(b.btnImportar, &QPushButton::clicked, this, [this] { Importar(); });
    connect(b.btnPrimeiro, &QPushButton::clicked, this, [this] { Navega(Passo::Primeiro); });
    connect(b.btnAnterior, &QPushButton::clicked, this, [this] { Navega(Passo::Anterior); });
    connect(b.btnProximo, &QPushButton::clicked, this, [this] { Navega(Passo::Proximo); });
    connect(b.btnUltimo, &QPushButton::clicked, this, [this] { Navega(Passo::Ultimo); });
}

void TFrmCadastroBase::criaGrade(QWidget *pai, bool ordena)
{
    Grade = new QTableView(pai);
    Grade->setObjectName(QStringLiteral("Grade"));
    PreparaGrade(Grade, PaletaCadastro());
    connect(Grade, &QTableView::doubleClicked, this, [this] { CarregaDaLista(); });
    if (ordena)
        connect(Grade->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int coluna) {
            if (m_cad.cdsLista.cds.active() && !m_cad.cdsLista.cds.isEmpty()) {
                ExecutaProtegido([&] { OrdenaGrid(m_modelo, coluna); }, this);
                // Sorting moves the rows, so the loaded record is looked up again and made
                // current.
                mostraCarregado();
            }
        });
}

void TFrmCadastroBase::rotulosDosCampos()
{
    // Each edit's caption is the label that leads to it ("Cidade:").
    std::vector<std::pair<QString, QString>> rotulos;
    for (const QLabel *l : findChildren<QLabel *>()) {
        QWidget *w = l->buddy();
        if (!w)
            continue;
        // The field name comes from one of three places: the binder, the date edit's own
        // DataField, or a "DataField" property set on the widget. A label that leads to none of
        // them is skipped.
        QString campo = Binder->fieldOf(w);
        if (campo.isEmpty()) {
            const auto *d = qobject_cast<orb::TEvDBDateEdit *>(w);
            campo = d ? d->DataField() : w->property("DataField").toString();
        }
        // "&Cidade :" loses the accelerator mark, then the colon, and the last trim drops the
        // space left over, giving "Cidade".
        QString rotulo = l->text().remove(u'&').trimmed();
        if (rotulo.endsWith(u':'))
            rotulo.chop(1);
        if (!campo.isEmpty() && !rotulo.isEmpty())
            rotulos.emplace_back(campo, rotulo.trimmed());
    }
    m_cad.RotulosDosCampos(std::move(rotulos));
}

void TFrmCadastroBase::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    RecusaDatasImpossiveis(this);
    rotulosDosCampos();
    if (!ExecutaProtegido([this] { m_cad.AbreLista(); }, this)) {
        // Told already. A lost connection the message has brought back is
        // read again; a list still unread is no empty register to show.
        bool aberta = false;
        try {
            m_cad.AbreLista();
            aberta = true;
        } catch (const std::exception &) {
        }
        if (!aberta) {
            // Queued because the window is still inside its show event; the close runs once
            // control is back in the event loop. Within an MDI area the subwindow is closed, since
            // ending only the dialog would leave its frame behind.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
                        sub->close();
                    else
                        done(QDialog::Rejected);
                },
                Qt::QueuedConnection);
            return;
        }
    }
    lista();
    navegacao();
}

void TFrmCadastroBase::lista()
{
    m_modelo = TrocaModelo(Grade, &m_cad.cdsLista.cds, m_modelo);
    // A view gets a new selection model whenever a model is set, so the connection is made again
    // after each swap.
    connect(Grade->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { segueLista(); });
    mostraCarregado();
    ColunasPeloConteudo(Grade);
}

int TFrmCadastroBase::codigoEscolhido() const
{
    const orb::TClientDataSet &l = m_cad.cdsLista.cds;
    // Returns 0 when nothing is chosen, which callers read as no record.
    if (!Grade || !Grade->currentIndex().isValid() || !l.active() || l.isEmpty())
        return 0;
    return l.fieldByName(QStringLiteral("CODIGO")).asInteger();
}

bool TFrmCadastroBase::carrega(int codigo)
{
    // On failure the mode and buttons are left alone, and false tells the caller not to go on as
    // if the record were loaded.
    if (!ExecutaProtegido([&] { m_cad.AbreRegistro(codigo); }, this))
        return false;
    navegacao();
    return true;
}

void TFrmCadastroBase::segueLista()
{
    // The list's own following of a reopen or a step is not the user's move.
    if (!m_modelo || m_modelo->followingCursor() || Editando())
        return;
    const int codigo = codigoEscolhido();
    // The record already on show is not read again: with 7 loaded, a move that ends on 7 stops
    // here.
    if (codigo == 0 || (m_cad.Carregado() && codigo == m_cad.CodigoCarregado()))
        return;
    if (carrega(codigo))
        Grade->selectionModel()->select(Grade->currentIndex(),
                                        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void TFrmCadastroBase::mostraCarregado()
{
    orb::TClientDataSet &l = m_cad.cdsLista.cds;
    const int codigo = m_cad.CodigoCarregado();
    // The current row is tested first and locate is tried only if it differs. With 7 loaded and
    // the cursor on 3, locate moves to 7; if 7 is gone from the list, the selection is cleared and
    // the record closed below.
    if (codigo != 0 && l.active() && !l.isEmpty()
        && (l.fieldByName(QStringLiteral("CODIGO")).asInteger() == codigo
            || l.locate(QStringLiteral("CODIGO"), orb::Value(codigo))))
        return;
    // Nothing on show that the list does not show chosen.
    Grade->selectionModel()->clear();
    // Skipped while editing, so a new row still being typed is not thrown away because the list
    // lacks it.
    if (m_cad.Carregado() && !Editando() && ExecutaProtegido([this] { m_cad.AbreRegistro(0); }, this))
        navegacao();
}

void TFrmCadastroBase::tituloLista(const QList<QPair<const char *, const char *>> &titulos)
{
    orb::TClientDataSet &l = m_cad.cdsLista.cds;
    for (const auto &[campo, titulo] : titulos)
        if (orb::ds::Field *f = l.findField(QString::fromLatin1(campo)))
            f->setDisplayLabel(QString::fromUtf8(titulo));
}

void TFrmCadastroBase::navegacao()
{
    ModoNavegacao(this);
    // Nothing loaded: nothing to alter or delete.
    for (QPushButton *b : {Barra->btnAlterar, Barra->btnExcluir})
        b->setEnabled(m_cad.Carregado());
    Binder->refresh();
    mostra();
}

void TFrmCadastroBase::edicao()
{
    ModoEdicao(this);
    Binder->refresh();
    mostra();
    focaPrimeiro();
}

void TFrmCadastroBase::Inserir()
{
    if (ExecutaProtegido([this] { m_cad.Insere(); }, this))
        edicao();
}

void TFrmCadastroBase::Alterar()
{
    // When Altera answers false the form stays in navigation mode.
    if (m_cad.Altera())
        edicao();
}

void TFrmCadastroBase::Ok()
{
    // Moves what is typed in the edits into the record; without it the check and the save below
    // would miss the last field.
    Binder->updateRecord();
    if (!validaAntes())
        return;
    if (!m_cad.Grava()) {
        // The record stays to be corrected, unless the user asked for the
        // stored row instead.
        if (m_cad.Recarregado()) {
            lista();
            navegacao();
        } else if (m_cad.Carregado()) {
            // Puts the record back into edit state, so Editando stays true and SalvaAlteracoes
            // reports that the save did not go through.
            m_cad.Registro.cds.edit();
        }
        return;
    }
    lista();
    navegacao();
}

bool TFrmCadastroBase::Editando() const
{
    const orb::ds::DataSetState s = m_cad.Registro.cds.state();
    return m_cad.Registro.cds.active() && (s == orb::ds::DataSetState::Edit || s == orb::ds::DataSetState::Insert);
}

bool TFrmCadastroBase::SalvaAlteracoes()
{
    Ok();
    // Ok returns nothing, so success is read from the state: a refused save leaves the record in
    // edit or insert.
    return !Editando();
}

void TFrmCadastroBase::reject()
{
    if (PodeDeixar())
        QDialog::reject();
}

void TFrmCadastroBase::Cancelar()
{
    m_cad.Cancela();
    // A new row dropped: the row still highlighted in the list comes back.
    const int codigo = m_cad.CodigoCarregado() != 0 ? m_cad.CodigoCarregado() : codigoEscolhido();
    // Both codes can be 0, and then no record is left on show.
    ExecutaProtegido([&] { m_cad.AbreRegistro(codigo); }, this);
    navegacao();
}

void TFrmCadastroBase::Excluir()
{
    if (!m_cad.Carregado())
        return;
    // The register refuses a row in use, then asks ("Não" the default).
    if (ExecutaProtegido([this] { m_cad.Exclui(); }, this))
        lista();
    // Runs after a refusal too, so the buttons match whatever is loaded now.
    navegacao();
}

void TFrmCadastroBase::Navega(Passo passo)
{
    m_cad.Navega(passo);
    // Through mostraCarregado this also moves the list to the record stepped to.
    lista();
    navegacao();
}

void TFrmCadastroBase::Importar()
{
    if (ExecutaProtegido([this] { m_cad.Importa(); }, this))
        lista();
}

void TFrmCadastroBase::CarregaDaLista()
{
    orb::TClientDataSet &l = m_cad.cdsLista.cds;
    if (!l.active() || l.isEmpty())
        return;
    // Loads even the record already on show, unlike segueLista, so a double click reads it afresh;
    // registroCarregado follows only a successful load.
    if (carrega(l.fieldByName(QStringLiteral("CODIGO")).asInteger()))
        registroCarregado();
}
