/*
 * Builds and drives the dialog that ties an agent and a budget unit to a period. Typed codes go to
 * Cadastro for look-up when their field loses focus, or from tomaCampos before a button acts;
 * picks from the search dialogs go into the record through DefineAgente and DefineUnidade. After
 * such a change Binder->refresh() and mostra() bring the fields and labels back in line with the
 * record. m_digitados holds the codes still waiting for a look-up, so leaving an untouched field
 * triggers none.
 */
#include "registers/forms/FrmRegistroUnidade.h"

#include "components/widgets/TEvDBDateEdit.h"
#include "core/OrdenaGrid.h"
#include "core/forms/FuncoesForm.h"
#include "core/forms/UFundo.h"
#include "core/uAppException.h"
#include "platform/dataset/DataSetTableModel.h"
#include "platform/widgets/FieldBinder.h"
#include "registers/forms/GradesCadastro.h"
#include "registers/forms/PesqAgentePublico.h"
#include "registers/forms/PesqUnidadeOrc.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace orb::cadastros;

// The register is handed to the base class, and Cadastro is a typed reference to it, not a second
// owner. The base has to be built first, and the cast holds because the object made here is a
// TCadastroGestores.
TFrmRegistroUnidade::TFrmRegistroUnidade(TipoRegistroUnidade tipo, const QString &nome, const QString &titulo,
                                         QWidget *parent)
    : TFrmCadastroBase(std::make_unique<TCadastroGestores>(tipo), parent),
      Cadastro(static_cast<TCadastroGestores &>(cadastro()))
{
    setObjectName(nome);
    setWindowTitle(titulo);
    // Room for every column of the list.
    resize(1000, 620);
    const TextosRegistroUnidade &t = Cadastro.Textos();
    auto *v = new QVBoxLayout(this);
    auto *painel = new QLabel(t.titulo, this);
    painel->setObjectName(QStringLiteral("pnlTitulo"));
    painel->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 12pt; padding: 6px;"));
    v->addWidget(painel);
    auto *topo = new QHBoxLayout;
    auto *baixo = new QHBoxLayout;
    montaBarra(topo, baixo);
    // Alt+E is "&Excluir"'s.
    btnExcluirTodos = new QPushButton(QStringLiteral("Excluir &Todos"), this);
    btnExcluirTodos->setObjectName(QStringLiteral("btnExcluirTodos"));
    // Push buttons in a dialog are auto-default, so Enter could press this one; turning that off
    // keeps delete-all away from the Enter key.
    btnExcluirTodos->setAutoDefault(false);
    topo->addWidget(btnExcluirTodos);
    auto *aviso = new QLabel(t.aviso1 + u'\n' + t.aviso2, this);
    aviso->setObjectName(QStringLiteral("lblAviso"));
    aviso->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    topo->addSpacing(20);
    topo->addWidget(aviso);
    topo->addStretch();
    v->addLayout(topo);

    auto *g = new QGridLayout;
    edCODIGO_AG = new QLineEdit(this);
    edCODIGO_AG->setObjectName(QStringLiteral("edCODIGO_AG"));
    edCODIGO_AG->setProperty("DataField", QStringLiteral("CODIGO_AG"));
    btnPesqAgente = BotaoEdicao(QStringLiteral("..."), QStringLiteral("btnPesqAgente"), this);
    lblCPF = new QLabel(this);
    lblCPF->setObjectName(QStringLiteral("lblCPF"));
    // Room for a CPF from the start: the name beside it does not move when
    // the agent appears.
    lblCPF->setMinimumWidth(lblCPF->fontMetrics().horizontalAdvance(QStringLiteral("000.000.000-00 ")));
    lblNOME = new QLabel(this);
    lblNOME->setObjectName(QStringLiteral("lblNOME"));
    edUNIDADE = new QLineEdit(this);
    edUNIDADE->setObjectName(QStringLiteral("edUNIDADE"));
    edUNIDADE->setProperty("DataField", QStringLiteral("UNIDADE"));
    edUNIDADE->setMaxLength(6);
    btnPesqUnidade = BotaoEdicao(QStringLiteral("..."), QStringLiteral("btnPesqUnidade"), this);
    lblNOME_UNIDADE = new QLabel(this);
    lblNOME_UNIDADE->setObjectName(QStringLiteral("lblNOME_UNIDADE"));
    edDTINI = new orb::TEvDBDateEdit(this);
    edDTINI->setObjectName(QStringLiteral("edDTINI"));
    edDTFIM = new orb::TEvDBDateEdit(this);
    edDTFIM->setObjectName(QStringLiteral("edDTFIM"));
    btnTodas = BotaoEdicao(t.botaoTodas, QStringLiteral("btnTodas"), this);
    const auto rotulo = [this](const QString &texto, QWidget *campo) {
        auto *l = new QLabel(texto, this);
        l->setBuddy(campo);
        return l;
    };
    g->addWidget(rotulo(QStringLiteral("Selecione o Agente Político:"), edCODIGO_AG), 0, 0);
    g->addWidget(edCODIGO_AG, 0, 1);
    g->addWidget(btnPesqAgente, 0, 2);
    g->addWidget(lblCPF, 0, 3);
    g->addWidget(lblNOME, 0, 4);
    g->addWidget(rotulo(QStringLiteral("Selecione a Unidade Orçamentária:"), edUNIDADE), 1, 0);
    g->addWidget(edUNIDADE, 1, 1);
    g->addWidget(btnPesqUnidade, 1, 2);
    g->addWidget(lblNOME_UNIDADE, 1, 3, 1, 2);
    g->addWidget(rotulo(QStringLiteral("Data Início:"), edDTINI), 2, 0);
    g->addWidget(edDTINI, 2, 1);
    g->addWidget(rotulo(QStringLiteral("Data Final:"), edDTFIM), 3, 0);
    g->addWidget(edDTFIM, 3, 1);
    g->addWidget(btnTodas, 4, 0, 1, 3);
    g->setColumnStretch(4, 1);
    v->addLayout(g);

    criaGrade(this, tipo == TipoRegistroUnidade::Ordenador);
    v->addWidget(Grade, 1);
    v->addLayout(baixo);

    Binder->bind(edCODIGO_AG, QStringLiteral("CODIGO_AG"));
    Binder->bind(edUNIDADE, QStringLiteral("UNIDADE"));
    // The two dates are tied to the dataset by their own data source instead of by Binder, which
    // is why tomaCampos has to call UpdateRecord on each of them.
    edDTINI->setDataSource(&Cadastro.cdsRegistro);
    edDTINI->setDataField(QStringLiteral("DTINI"));
    edDTFIM->setDataSource(&Cadastro.cdsRegistro);
    edDTFIM->setDataField(QStringLiteral("DTFIM"));

    auto *teclas = new TeclasCampos(this);
    for (QWidget *w : std::initializer_list<QWidget *>{edCODIGO_AG, edUNIDADE, edDTINI, edDTFIM})
        teclas->adiciona(w);
    for (QLineEdit *e : {edCODIGO_AG, edUNIDADE}) {
        // The filter lets eventFilter see the field lose focus. textEdited fires for the user's
        // typing but not for setText, so a value written by the program does not count as a code
        // to look up.
        e->installEventFilter(this);
        connect(e, &QLineEdit::textEdited, this, [this, e] { m_digitados.insert(e); });
    }

    connect(btnExcluirTodos, &QPushButton::clicked, this, [this] { ExcluirTodos(); });
    connect(btnPesqAgente, &QPushButton::clicked, this, [this] { PesquisaAgente(); });
    connect(btnPesqUnidade, &QPushButton::clicked, this, [this] { PesquisaUnidade(); });
    connect(btnTodas, &QPushButton::clicked, this, [this] { CadastrarTodas(); });
}

void TFrmRegistroUnidade::listaAberta()
{
    orb::TClientDataSet &l = Cadastro.cdsLista.cds;
    tituloLista({{"CODIGO", "Código"},
                 {"CODIGO_AG", "Agente"},
                 {"NOME", "Nome"},
                 {"UNIDADE", "Unidade"},
                 {"NOME_UNIDADE", "Nome da Unidade"},
                 {"DTINI", "Data Início"},
                 {"DTFIM", "Data Final"}});
    // For Ordenador the second call names just the columns whose titles differ: CODIGO and UNIDADE
    // both read "COD", and the unit's name takes the title "UNIDADE".
    if (Cadastro.Tipo() == TipoRegistroUnidade::Ordenador) {
        tituloLista({{"CODIGO", "COD"}, {"UNIDADE", "COD"}, {"NOME_UNIDADE", "UNIDADE"}});
        l.fieldByName(QStringLiteral("CODIGO_AG")).setVisible(false);
    }
}

// These labels are copied by hand from Cadastro, not bound to fields, so code that changes the
// agent or the unit must call this afterwards or the old names stay on screen.
void TFrmRegistroUnidade::mostra()
{
    lblCPF->setText(Cadastro.CPF);
    lblNOME->setText(Cadastro.NOME);
    lblNOME_UNIDADE->setText(Cadastro.NOME_UNIDADE);
}

void TFrmRegistroUnidade::focaPrimeiro()
{
    // A mark left from earlier typing would make the next loss of focus look up a code the user
    // did not type for this record.
    m_digitados.clear();
    edCODIGO_AG->setFocus();
}

// The list is read again only when ExecutaProtegido reports success; otherwise it stays as shown.
void TFrmRegistroUnidade::ExcluirTodos()
{
    if (ExecutaProtegido([this] { Cadastro.ExcluiTodos(); }, this))
        lista();
}

void TFrmRegistroUnidade::CadastrarTodas()
{
    // What the fields show is what registers, as "&Ok" takes it.
    Binder->updateRecord();
    // The codes must be looked up and the dates stored before the rows are created; a refused date
    // ends the operation here.
    if (!tomaCampos())
        return;
    // CadastraTodas gives its own answer, apart from whether the call ran through. Starting from
    // false, a call that fails and a call that answers false both take the second branch, which
    // only shows the record again.
    bool feito = false;
    ExecutaProtegido([&] { feito = Cadastro.CadastraTodas(); }, this);
    if (feito) {
        lista();
        navegacao();
    } else {
        Binder->refresh();
        mostra();
    }
}

// DefineAgente runs only for an accepted dialog with a code in it, and escolhido only if
// DefineAgente succeeded. The refresh, the labels and the return of the focus happen in every
// case, a cancelled search included.
void TFrmRegistroUnidade::PesquisaAgente()
{
    TFrmPesqAgentePublico p(this);
    // A cancelled search keeps the agent chosen before; a pick replaces
    // whatever the field shows, a code refused there included.
    if (ShowModalComFundo(&p) == 1 && !p.Campo(QStringLiteral("CODIGO")).isEmpty()
        && ExecutaProtegido(
            [&] {
                Cadastro.DefineAgente(p.Campo(QStringLiteral("CODIGO")), p.Campo(QStringLiteral("CPF")),
                                      p.Campo(QStringLiteral("NOME")));
            },
            this))
        escolhido(edCODIGO_AG);
    Binder->refresh();
    mostra();
    volta();
}

// Works like PesquisaAgente, but the code is trimmed first, so one made only of spaces counts as
// no pick.
void TFrmRegistroUnidade::PesquisaUnidade()
{
    TFrmPesqUnidadeOrc p(this);
    // A cancelled search keeps the unit chosen before; a pick replaces
    // whatever the field shows.
    if (ShowModalComFundo(&p) == 1 && !p.Campo(QStringLiteral("UNIDADE")).trimmed().isEmpty()
        && ExecutaProtegido(
            [&] {
                Cadastro.DefineUnidade(p.Campo(QStringLiteral("UNIDADE")).trimmed(), p.Campo(QStringLiteral("NOME")));
            },
            this))
        escolhido(edUNIDADE);
    Binder->refresh();
    mostra();
    volta();
}

// Dropping the mark matters as much as showing the pick: with it still set, the next loss of focus
// or button would run a look-up for a field that the search has already settled.
void TFrmRegistroUnidade::escolhido(QLineEdit *ed)
{
    m_digitados.remove(ed);
    Binder->reshow(ed);
}

void TFrmRegistroUnidade::volta()
{
    // The search and its backdrop are gone: the keys come back here, not to
    // whatever window the window system activates next.
    activateWindow();
    edCODIGO_AG->setFocus();
}

// Does nothing unless the user typed in the field and the record is open for change. Typing 12 in
// the agent code and pressing Tab marks the field, the focus change leads here, and LocalizaAgente
// receives "12"; a second Tab through the field finds no mark and returns.
void TFrmRegistroUnidade::confereCodigo(QLineEdit *ed)
{
    if (!m_digitados.contains(ed) || !Cadastro.cdsRegistro.active()
        || Cadastro.cdsRegistro.state() == orb::ds::DataSetState::Browse)
        return;
    // The mark goes before the look-up, so a focus change during it, for instance from a message,
    // cannot start the same look-up again.
    m_digitados.remove(ed);
    const QString texto = ed->text();
    ExecutaProtegido(
        [&] {
            if (ed == edCODIGO_AG)
                Cadastro.LocalizaAgente(texto);
            else
                Cadastro.LocalizaUnidade(texto);
        },
        this);
    // Runs after a failed look-up too, so the field and labels show what the record holds.
    Binder->refresh();
    mostra();
}

bool TFrmRegistroUnidade::tomaCampos()
{
    // A button pressed by its key leaves no field: what was typed is looked up first.
    confereCodigo(edCODIGO_AG);
    confereCodigo(edUNIDADE);
    // A date edit refuses its text by throwing EAbort; turning that into false lets the callers
    // stop without handling an exception themselves.
    try {
        edDTINI->UpdateRecord();
        edDTFIM->UpdateRecord();
    } catch (const orb::ds::EAbort &) {
        return false;
    }
    return true;
}

bool TFrmRegistroUnidade::validaAntes()
{
    if (!tomaCampos())
        return false;
    // Valida answers with the field to correct, so the focus can go straight there. Nenhum leaves
    // the switch and lets the operation go on.
    switch (Cadastro.Valida()) {
    case TCadastroGestores::Campo::Agente: edCODIGO_AG->setFocus(); return false;
    case TCadastroGestores::Campo::Unidade: edUNIDADE->setFocus(); return false;
    case TCadastroGestores::Campo::Inicio: edDTINI->setFocus(); return false;
    case TCadastroGestores::Campo::Fim: edDTFIM->setFocus(); return false;
    case TCadastroGestores::Campo::Nenhum: break;
    }
    return true;
}

bool TFrmRegistroUnidade::eventFilter(QObject *o, QEvent *e)
{
    // Leaving the agent or unit code looks it up.
    if (e->type() == QEvent::FocusOut && (o == edCODIGO_AG || o == edUNIDADE))
        confereCodigo(static_cast<QLineEdit *>(o));
    // The focus event is passed on, not swallowed, so the edit still does its own work on losing
    // focus.
    return QDialog::eventFilter(o, e);
}
