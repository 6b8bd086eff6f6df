/*
 * Lets the user set the sending reference of bank accounts, of suppliers or of a single register
 * row. The two list forms build their widgets in the constructor and open their list on the first
 * show, through prepara; filtering, the change of all rows, saving and discarding then go through
 * that list object, which also feeds the grid. TfrmAcerto holds no list: each of its four groups
 * hands a code and a reference straight to ExecutaAcerto. It opens TfrmCosulta to look a code up,
 * and that dialog runs its query as soon as it is shown.
 */
#include "registers/forms/FrmCorrecaoEnvio.h"

#include "components/widgets/TEvDateEdit.h"
#include "core/ClasseCadcli.h"
#include "core/Dialogs.h"
#include "core/forms/ColunasCabem.h"
#include "core/forms/FuncoesForm.h"
#include "core/uAppException.h"
#include "export/UdmGeral.h"
#include "platform/dataset/DataSetTableModel.h"
#include "platform/widgets/FieldBinder.h"
#include "registers/CorrecaoComum.h"
#include "registers/forms/FrmCorrecaoComum.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

using orb::Value;

namespace orb::registros {

namespace {

QLabel *Cabecalho(QWidget *pai, const QString &texto)
{
    auto *l = new QLabel(texto, pai);
    l->setObjectName(QStringLiteral("lblCabecalho"));
    QFont f = l->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 2);
    l->setFont(f);
    return l;
}

// Both lists share the first line of the instruction; `segunda` finishes the sentence on the next
// one.
QLabel *Instrucao(QWidget *pai, const QString &segunda)
{
    auto *l = new QLabel(QStringLiteral("Altere a Coluna Data de Acordo com a Refêrencia que\n") + segunda, pai);
    l->setObjectName(QStringLiteral("lblInstrucao"));
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("color: rgb(128, 0, 0);"));
    return l;
}

// The layout moves `conteudo` under the group box, whatever parent it was created with.
QGroupBox *Grupo(QWidget *pai, const QString &titulo, QWidget *conteudo)
{
    auto *g = new QGroupBox(titulo, pai);
    auto *l = new QHBoxLayout(g);
    l->addWidget(conteudo);
    return g;
}

// The cell of the column is painted as missing when it is empty.
void MarcaVazia(QTableView *g, orb::ds::DataSetTableModel *m, const QString &campo)
{
    // The cast is unchecked: it holds because GradeDados installs a PintaGrade on each grid it
    // makes. Another delegate on the grid would break it.
    auto *p = static_cast<PintaGrade *>(g->itemDelegate());
    // The lambda keeps the bare model pointer. The model and the delegate that holds the lambda
    // are both children of the grid. The column is matched by field name and not by position, and
    // text made only of spaces counts as empty.
    p->vazia = [m, campo](const QModelIndex &i) {
        const orb::ds::Field *f = m->fieldAt(i.column());
        return f && f->fieldName() == campo && i.data(Qt::DisplayRole).toString().trimmed().isEmpty();
    };
}

} // namespace

// --- The frame of both lists ------------------------------------------------------

FrmReferencias::FrmReferencias(const QString &nome, const QString &titulo, const QString &cabecalho, QWidget *parent)
    : QDialog(parent), ContratoJanela(this)
{
    setObjectName(nome);
    setWindowTitle(titulo);
    resize(900, 560);
    // Comes before the list exists: FrmReferenciasDe builds m_lista from the same connection only
    // once this constructor has returned. For that reason referencias() cannot be called here, and
    // the grid waits for criaGrade.
    RenovaConexao(ConexaoAno(), ClienteAno());
    m_corpo = new QVBoxLayout(this);
    m_corpo->addWidget(Cabecalho(this, cabecalho));
}

// The row goes into the body where the call stands: m_corpo is a vertical layout, so the order in
// which a form's constructor calls linhaFiltros, criaGrade and rodape is the order on the screen.
void FrmReferencias::linhaFiltros(const QList<QPair<QString, QWidget *>> &grupos)
{
    auto *filtros = new QHBoxLayout;
    for (const auto &g : grupos)
        filtros->addWidget(Grupo(this, g.first, g.second));
    auto *filtrar = Botao(this, QStringLiteral("btnFiltrar"), QStringLiteral("Filtrar"));
    filtros->addWidget(filtrar, 0, Qt::AlignBottom);
    filtros->addStretch();
    m_corpo->addLayout(filtros);
    // A reload drops what is not saved: asked first.
    const auto filtra = [this] {
        if (PodeDeixar())
            Filtrar();
    };
    connect(filtrar, &QPushButton::clicked, this, filtra);
    // Enter filters from the text boxes only. A choice in a combo box waits for the button.
    for (const auto &g : grupos)
        if (auto *e = qobject_cast<QLineEdit *>(g.second))
            connect(e, &QLineEdit::returnPressed, this, filtra);
}

// Calls the virtual referencias(), so it may run only from the body of a concrete form's
// constructor or later, when FrmReferenciasDe has already made the list.
void FrmReferencias::criaGrade(const QString &campoVazio)
{
    orb::ds::DataSetTableModel *modelo = nullptr;
    Grade = GradeDados(this, QStringLiteral("Grade"), referencias().cds(), CoresCadastro(), true, &modelo);
    MarcaVazia(Grade, modelo, campoVazio);
    m_corpo->addWidget(Grade, 1);
}

// The button is returned without being placed: each form puts it in its own row. The click reaches
// the form's own AlterarTodas through the virtual call.
QPushButton *FrmReferencias::botaoTodas()
{
    auto *todas = Botao(this, QStringLiteral("btnAlterarTodas"), QStringLiteral("Alterar Todas"));
    connect(todas, &QPushButton::clicked, this, [this] { AlterarTodas(); });
    return todas;
}

void FrmReferencias::rodape(QWidget *esquerda)
{
    auto *baixo = new QHBoxLayout;
    auto *salvar = Botao(this, QStringLiteral("BTNOK"), QStringLiteral("&Salvar"));
    auto *voltar = Botao(this, QStringLiteral("BTNCANCEL"), QStringLiteral("&Voltar"));
    if (esquerda)
        baixo->addWidget(esquerda);
    baixo->addStretch();
    baixo->addWidget(salvar);
    baixo->addWidget(voltar);
    m_corpo->addLayout(baixo);
    // The result is not used here: the window stays open whether or not the save went through. The
    // virtual call lets a form add its own step before saving.
    connect(salvar, &QPushButton::clicked, this, [this] { Salvar(); });
    connect(voltar, &QPushButton::clicked, this, [this] { Voltar(); });
}

void FrmReferencias::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Show events come again when a window is hidden and reopened or restored. Without this test
    // prepara would open the list again and fill the supplier form's combo boxes twice.
    if (m_mostrou)
        return;
    // Set before prepara runs, so a show event arriving meanwhile does not start it again. It also
    // means that a prepara that throws is not tried again on the next show.
    m_mostrou = true;
    orb::cadastros::RecusaDatasImpossiveis(this);
    prepara();
    // Sized after prepara, since the rows the widths are measured from arrive there.
    ColunasPeloConteudo(Grade);
}

bool FrmReferencias::Salvar() { return referencias().Salva(); }

void FrmReferencias::Voltar()
{
    // A refusal leaves the window open with its changes still pending.
    if (!PodeDeixar())
        return;
    // Leaving has been agreed by now, so whatever is still pending in the list is dropped.
    referencias().Descarta();
    // The qualified call is essential: reject() is overridden to call Voltar, and calling it
    // plainly would recurse without end. The override also brings Esc and the window's close
    // button through the same question.
    QDialog::reject();
}

// --- Bank accounts ------------------------------------------------------------------

TfrmContaCorrenteQZ::TfrmContaCorrenteQZ(QWidget *parent)
    : FrmReferenciasDe(QStringLiteral("frmContaCorrenteQZ"),
                       QStringLiteral("Acerta Conta Corrente para Exportar para o  VIDUDE"),
                       QStringLiteral("Relação de Dazaru Corrente"), parent)
{
    cboEmpresa = new QComboBox(this);
    cboEmpresa->setObjectName(QStringLiteral("cboEmpresa"));
    cboEmpresa->setMinimumWidth(320);
    edConta = new QLineEdit(this);
    edConta->setObjectName(QStringLiteral("edConta"));
    linhaFiltros(
        {{QStringLiteral(" Selecione a Entidade "), cboEmpresa}, {QStringLiteral(" Conta Bancária "), edConta}});
    // An account whose sending column is empty stands out in the missing colour.
    criaGrade(QLatin1String(kColunaEnvioConta));

    auto *data = new QHBoxLayout;
    auto *rotulo = new QLabel(QStringLiteral("Selecione a Referência que Deseja Importar no VIDUDE"), this);
    edData = new TEvDateEdit(this);
    edData->setObjectName(QStringLiteral("edData"));
    edData->setFixedWidth(120);
    data->addWidget(rotulo);
    data->addWidget(edData);
    data->addWidget(botaoTodas());
    data->addSpacing(20);
    data->addWidget(Instrucao(this, QStringLiteral("Deseja que Conta seja Exportada para o VIDUDE.")));
    data->addStretch();
    m_corpo->addLayout(data);

    auto *diario = Botao(this, QStringLiteral("btnDiario"), QStringLiteral("Diário"));
    connect(diario, &QPushButton::clicked, this, [this] { Diario(); });
    // "Diário" is handed over as the left-hand widget, apart from the save and leave buttons.
    rodape(diario);
}

void TfrmContaCorrenteQZ::prepara()
{
    cboEmpresa->clear();
    // Without the general module there are no entities to list, and the box offers only the
    // consolidated entry, with code 0.
    if (udmGeral) {
        for (const ItemEmpresa &i : ItensEmpresas(udmGeral->cdsEntidade.cds))
            cboEmpresa->addItem(i.texto, i.codigo);
    } else {
        cboEmpresa->addItem(QStringLiteral("00 - CONSOLIDADO"), 0);
    }
    // This only selects the first entry; the rows come from Abre just below, not from a filter by
    // entity.
    cboEmpresa->setCurrentIndex(0);
    m_lista->Abre();
}

void TfrmContaCorrenteQZ::Filtrar()
{
    // The item's data carries the entity code, not its position in the box. With no current item
    // the empty variant converts to 0, the same number the consolidated entry has in prepara.
    m_lista->Filtra(edConta->text(), cboEmpresa->currentData().toInt());
    ColunasPeloConteudo(Grade);
}

void TfrmContaCorrenteQZ::AlterarTodas()
{
    const QDate data = orb::br::parseDate(edData->DateText());
    // Both an empty box and text that does not parse to a real date stop here, with a warning and
    // the focus back on the box, before any row is touched.
    if (edData->DateEmpty() || !data.isValid()) {
        MessageDlg(QStringLiteral("Data Inválida!"), mtWarning, mbOK);
        edData->setFocus();
        return;
    }
    m_lista->AlteraTodas(Value(data));
}

void TfrmContaCorrenteQZ::Diario() { ShowMessage(m_lista->TextoDiario()); }

// --- Suppliers ---------------------------------------------------------------------

TfrmAcertaFornecedorQZ::TfrmAcertaFornecedorQZ(QWidget *parent)
    : FrmReferenciasDe(QStringLiteral("frmAcertaFornecedorQZ"), QStringLiteral("Acerta de Forncedores para o  VIDUDE"),
                       QStringLiteral("Relação de Fornecedores e suas Referências de Envio para o VIDUDE"), parent)
{
    edNome = new QLineEdit(this);
    edNome->setObjectName(QStringLiteral("edNome"));
    edNome->setMinimumWidth(300);
    edCPF = new QLineEdit(this);
    edCPF->setObjectName(QStringLiteral("edCPF"));
    linhaFiltros(
        {{QStringLiteral(" Nome do Fornecedor "), edNome}, {QStringLiteral(" CPF/CNPJ (só os números) "), edCPF}});
    criaGrade(QStringLiteral("REF"));

    auto *refs = new QHBoxLayout;
    cboReferencia = new QComboBox(this);
    cboReferencia->setObjectName(QStringLiteral("cboReferencia"));
    // Editable, so a reference outside the year's list can be typed as well; AlterarTodas
    // therefore reads the text and not the index.
    cboReferencia->setEditable(true);
    cboREF = new QComboBox(this);
    cboREF->setObjectName(QStringLiteral("cboREF"));
    cboREF->setProperty("DataField", QStringLiteral("REF"));
    refs->addWidget(new QLabel(QStringLiteral("Selecione a Referência que Deseja Importar no VIDUDE"), this));
    refs->addWidget(cboReferencia);
    refs->addWidget(botaoTodas());
    refs->addSpacing(12);
    refs->addWidget(new QLabel(QStringLiteral("Referência da linha:"), this));
    refs->addWidget(cboREF);
    refs->addSpacing(12);
    refs->addWidget(Instrucao(this, QStringLiteral("Deseja que o Fornecedor seja Exportada para o VIDUDE.")));
    refs->addStretch();
    m_corpo->addLayout(refs);
    // Created here but bound only in prepara, when the dataset is open.
    m_binder = new orb::ds::FieldBinder(&m_lista->cds(), this);
    // The reference chosen goes into its row at once: picking another row
    // never drops it.
    connect(cboREF, &QComboBox::activated, this, [this] {
        // `activated` fires on a user's choice and not when code changes the box, so showing
        // another row's reference does not post anything.
        ExecutaProtegido(
            [this] {
                // Moves the box's choice into the current row's field; the post that follows then
                // closes the edit.
                m_binder->updateRecord();
                orb::ds::DataSet &c = m_lista->cds();
                // Posts only when a row is being edited or inserted; in any other state there is
                // no open edit to close.
                if (c.state() == orb::ds::DataSetState::Edit || c.state() == orb::ds::DataSetState::Insert)
                    c.post();
            },
            this);
    });
    rodape();
}

// Deleted by hand although the form is its parent: children go in QObject's destructor, after
// FrmReferenciasDe has already destroyed the list and the dataset the binder points to.
TfrmAcertaFornecedorQZ::~TfrmAcertaFornecedorQZ() { delete m_binder; }

void TfrmAcertaFornecedorQZ::prepara()
{
    const QStringList refs = ReferenciasDoAno(ClienteAno() ? ClienteAno()->Exercicio() : QString());
    cboReferencia->addItems(refs);
    // Adding items to an empty combo box selects the first one. Clearing that makes the user
    // choose: pressing "Alterar Todas" straight away finds an empty text and gets the warning.
    cboReferencia->setCurrentIndex(-1);
    cboREF->addItems(refs);
    m_lista->Abre();
    escondeOcultos();
    // Bound last: the box already has its entries and the dataset is open, so the current row's
    // reference can be shown at once.
    m_binder->bind(cboREF, QStringLiteral("REF"));
}

void TfrmAcertaFornecedorQZ::Filtrar()
{
    m_lista->Filtra(edNome->text(), edCPF->text());
    // Done again after each reload, because the filter may have left no rows, or brought some
    // back, and the reference box must follow.
    escondeOcultos();
    ColunasPeloConteudo(Grade);
}

void TfrmAcertaFornecedorQZ::escondeOcultos()
{
    // The line's reference is a line's: with no line listed there is none
    // to set (it would make a row of nobody).
    cboREF->setEnabled(!m_lista->cds().isEmpty());
    escondeColunas();
}

void TfrmAcertaFornecedorQZ::escondeColunas()
{
    // The entity is part of the row's key, not a column a user reads.
    auto *m = static_cast<orb::ds::DataSetTableModel *>(Grade->model());
    // Sets the state both ways, so a column hidden earlier reappears if its field is visible now.
    // A column with no field behind it stays in view.
    for (int c = 0; c < m->columnCount(); ++c)
        Grade->setColumnHidden(c, m->fieldAt(c) && !m->fieldAt(c)->visible());
}

void TfrmAcertaFornecedorQZ::AlterarTodas()
{
    // Trimmed first, so a text of spaces counts as no reference and changes nothing.
    const QString ref = cboReferencia->currentText().trimmed();
    if (ref.isEmpty()) {
        MessageDlg(QStringLiteral("Referência Inválida!"), mtWarning, mbOK);
        cboReferencia->setFocus();
        return;
    }
    m_lista->AlteraTodas(Value(ref));
}

bool TfrmAcertaFornecedorQZ::Salvar()
{
    // Brings in a choice still waiting in the line's box before the list is saved. Both the save
    // button and SalvaAlteracoes come through this override.
    m_binder->updateRecord();
    return FrmReferencias::Salvar();
}

bool TfrmAcertaFornecedorQZ::alterada()
{
    // The reference chosen in its box counts before it reaches the row.
    m_binder->updateRecord();
    return FrmReferencias::alterada();
}

// --- One register row --------------------------------------------------------------

TfrmAcerto::TfrmAcerto(QWidget *parent) : QDialog(parent), ContratoJanela(this)
{
    setObjectName(QStringLiteral("frmAcerto"));
    setWindowTitle(QStringLiteral("Acerta Informações Gerais para Importação"));
    resize(720, 560);
    auto *v = new QVBoxLayout(this);
    v->addWidget(Cabecalho(this, QStringLiteral("Acerta Informações Gerais para Importação")));
    // The order of these entries is the index into grupos[], which the button handlers use.
    // Programa must stay first: ColocarTodasContas takes its reference from grupos[0], and
    // showEvent checks that same group's box.
    const struct {
        GrupoAcerto grupo;
        const char *titulo, *rotulo, *nome;
    } defs[] = {
        {GrupoAcerto::Programa, " Acerto de Cadastro de Programas (Orçamento)  - [TABPROGRAMA]",
         "Informe o Programa:", "Programa"},
        {GrupoAcerto::Acao, " Acerto de Cadastro de Ação (Orçamento) - [TABPROJATIV]", "Informe a Ação:", "Acao"},
        {GrupoAcerto::Unidade, " Acerto de Cadastro de Unidades Orçamentárias (Orçamento) - [TABUNIDADE]",
         "Informe a Unidade:", "Unidade"},
        {GrupoAcerto::Ficha, " Acerto de Dotação (Orçamento)", "Informe a Ficha:", "Ficha"},
    };
    // The bound must match both `defs` and the declared size of grupos: four entries each.
    for (int i = 0; i < 4; ++i) {
        const auto &d = defs[i];
        auto *g = new QGroupBox(QString::fromUtf8(d.titulo), this);
        // The widgets' names are a prefix plus `nome`: the first group gives gbPrograma,
        // edPrograma, btnConsultaPrograma, cboPrograma and btnExecutarPrograma.
        g->setObjectName(QStringLiteral("gb") + QLatin1String(d.nome));
        auto *l = new QGridLayout(g);
        grupos[i].grupo = d.grupo;
        grupos[i].codigo = new QLineEdit(g);
        grupos[i].codigo->setObjectName(QStringLiteral("ed") + QLatin1String(d.nome));
        // Made in the order they stand, which is the order Tab takes.
        auto *consulta = new QToolButton(g);
        consulta->setObjectName(QStringLiteral("btnConsulta") + QLatin1String(d.nome));
        consulta->setText(QStringLiteral("..."));
        grupos[i].referencia = new QComboBox(g);
        grupos[i].referencia->setObjectName(QStringLiteral("cbo") + QLatin1String(d.nome));
        auto *executar = Botao(g, QStringLiteral("btnExecutar") + QLatin1String(d.nome), QStringLiteral("Executar"));
        l->addWidget(new QLabel(QString::fromUtf8(d.rotulo), g), 0, 0);
        l->addWidget(new QLabel(QStringLiteral("Selecione a Referência que Deseja Importar no VIDUDE"), g), 0, 2);
        l->addWidget(grupos[i].codigo, 1, 0);
        l->addWidget(consulta, 1, 1);
        l->addWidget(grupos[i].referencia, 1, 2);
        l->addWidget(executar, 1, 3);
        l->setColumnStretch(2, 1);
        // The index is captured by value, so each button keeps its own group after the loop has
        // moved on.
        connect(executar, &QPushButton::clicked, this, [this, i] { Executar(i); });
        connect(consulta, &QToolButton::clicked, this, [this, i] { Consultar(i); });
        if (d.grupo == GrupoAcerto::Programa) {
            // Kept for the support team; no command shows it.
            auto *todas =
                Botao(g, QStringLiteral("btnTodasContas"), QStringLiteral("Colocar todas as Dazaru na Referência"));
            todas->setVisible(false);
            l->addWidget(todas, 2, 0, 1, 4);
            connect(todas, &QPushButton::clicked, this, [this] { ColocarTodasContas(); });
        }
        v->addWidget(g);
    }
    v->addStretch();
    auto *baixo = new QHBoxLayout;
    auto *voltar = Botao(this, QStringLiteral("BTNCANCEL"), QStringLiteral("&Voltar"));
    baixo->addStretch();
    baixo->addWidget(voltar);
    v->addLayout(baixo);
    // Plain reject is enough here: this form holds nothing pending, so there is nothing to ask
    // about.
    connect(voltar, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmAcerto::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // The first box's entries serve as the "already filled" mark. Should the year give no
    // references, the boxes stay empty and the next show tries again.
    if (grupos[0].referencia->count() > 0)
        return;
    const QStringList refs = ReferenciasDoAno(ClienteAno() ? ClienteAno()->Exercicio() : QString());
    for (Grupo &g : grupos) {
        g.referencia->addItems(refs);
        // Undoes the automatic choice of the first entry, so that a reference is not written
        // without having been picked.
        g.referencia->setCurrentIndex(-1);
    }
}

void TfrmAcerto::Executar(int i)
{
    Grupo &g = grupos[i];
    // The result says which box, if any, lacks its value, and the focus goes there. Other results
    // need nothing from the form. ConexaoAno throws before anything runs when the data module is
    // absent.
    switch (ExecutaAcerto(ConexaoAno(), ClienteAno(), g.grupo, g.codigo->text(), g.referencia->currentText())) {
    case ResultadoAcerto::SemReferencia: g.referencia->setFocus(); break;
    case ResultadoAcerto::SemCodigo: g.codigo->setFocus(); break;
    default: break;
    }
}

void TfrmAcerto::ColocarTodasContas()
{
    // Uses the reference chosen in the Programa group, where the button stands.
    AcertaTodasContas(ConexaoAno(), ClienteAno(), grupos[0].referencia->currentText());
}

void TfrmAcerto::Consultar(int i)
{
    Grupo &g = grupos[i];
    const ConsultaAcerto c = ConsultaDoGrupo(g.grupo, ClienteAno());
    // `filtro` and `campo` must be set before exec(): showing the dialog runs the search at once,
    // and the query is built from them.
    auto *d = new TfrmCosulta(this);
    d->filtro = c.filtro;
    d->campo = c.campo;
    if (!c.titulo.isEmpty())
        d->setWindowTitle(c.titulo);
    // OK can be pressed with no result on the list, so acceptance alone is not enough: the dataset
    // must be open and hold a row. The code comes from the row under the cursor, which follows the
    // grid's selection; otherwise the box keeps its text.
    if (d->exec() == QDialog::Accepted && d->cds.cds.active() && !d->cds.cds.isEmpty())
        g.codigo->setText(d->cds.cds.fieldByName(c.retorno).asString());
    // Only after the code has been read, since the dataset is a member of the dialog.
    delete d;
    g.codigo->setFocus();
}

// --- Look-up dialog ----------------------------------------------------------------

TfrmCosulta::TfrmCosulta(QWidget *parent) : QDialog(parent), cds(QStringLiteral("cds"), &ConexaoAno())
{
    setObjectName(QStringLiteral("frmCosulta"));
    setWindowTitle(QStringLiteral("Cosulta ..."));
    resize(640, 420);
    auto *v = new QVBoxLayout(this);
    auto *topo = new QHBoxLayout;
    edPesquisa = new QLineEdit(this);
    edPesquisa->setObjectName(QStringLiteral("edPesquisa"));
    auto *pesquisar = Botao(this, QStringLiteral("btnPesquisar"), QStringLiteral("Pesquisar"));
    pesquisar->setDefault(true);
    topo->addWidget(edPesquisa, 1);
    topo->addWidget(pesquisar);
    v->addLayout(topo);
    Grade = GradeDados(this, QStringLiteral("Grade"), cds.cds, CoresCadastro(), false);
    // Turns off the stretching GradeDados set, because DimensionarGrid works out each column's
    // width itself.
    Grade->horizontalHeader()->setStretchLastSection(false);
    v->addWidget(Grade, 1);
    auto *baixo = new QHBoxLayout;
    auto *ok = Botao(this, QStringLiteral("BTNOK"), QStringLiteral("&OK"));
    auto *voltar = Botao(this, QStringLiteral("BTNCANCEL"), QStringLiteral("&Voltar"));
    baixo->addStretch();
    baixo->addWidget(ok);
    baixo->addWidget(voltar);
    v->addLayout(baixo);
    connect(pesquisar, &QPushButton::clicked, this, [this] { Pesquisar(); });
    connect(edPesquisa, &QLineEdit::returnPressed, this, [this] { Pesquisar(); });
    // The grid is read-only, so a double click opens no editor and can stand for OK.
    connect(Grade, &QTableView::doubleClicked, this, &QDialog::accept);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(voltar, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmCosulta::~TfrmCosulta()
{
    // Members are destroyed before the base class deletes the child widgets, so the grid would
    // outlive the dataset while still showing its model. It lets go here first.
    Grade->setModel(nullptr);
    cds.cds.close();
}

void TfrmCosulta::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // The first search runs with the box still empty, so the list opens without the user asking.
    // Each later show searches again with the text then in the box.
    Pesquisar();
}

void TfrmCosulta::resizeEvent(QResizeEvent *e)
{
    QDialog::resizeEvent(e);
    DimensionarGrid();
}

void TfrmCosulta::Pesquisar()
{
    // The SQL and its parameters are made together from the caller's filter, the field and the
    // text typed, and are used as a pair below.
    const ComandoConsulta q = MontaConsulta(filtro, campo, edPesquisa->text());
    Conectada(ConexaoAno(), ClienteAno());
    orb::TClientDataSet &c = cds.cds;
    // Closed before the command changes, so the new text and parameters take effect at the open
    // further down.
    c.close();
    c.setCommandText(q.sql);
    // Drops the previous search's parameters; they would otherwise pile up beside the new ones.
    c.params().clear();
    // Each value is bound by name as a string and does not become part of the SQL text here.
    for (const auto &p : q.params)
        c.params().createParam(orb::ds::FieldType::String, p.name).value = p.value;
    c.open();
    // Titled as a user reads them.
    const std::pair<const char *, const char *> titulos[] = {
        {"PROGRAMA", "Programa"}, {"PROJATIV", "Ação"}, {"CODLO", "Unidade"},       {"FICHA", "Ficha"},
        {"CATEC", "Categoria"},   {"NOME", "Nome"},     {"OBJETIVOS", "Objetivos"}, {"DT_INSERIR", "Data de Envio"}};
    // One table of titles serves every look-up: findField returns null for a column this query
    // does not bring, and that entry is skipped. The loop's `campo` hides the member of the same
    // name, which has already been used above.
    for (const auto &[campo, titulo] : titulos)
        if (orb::ds::Field *f = c.findField(QString::fromLatin1(campo)))
            f->setDisplayLabel(QString::fromUtf8(titulo));
    // After the titles, because the widths start from the header texts.
    DimensionarGrid();
}

void TfrmCosulta::DimensionarGrid()
{
    auto *m = static_cast<orb::ds::DataSetTableModel *>(Grade->model());
    // A resize can arrive before the first search has given the grid any columns, and there is
    // nothing to share out then.
    if (!m || m->columnCount() == 0)
        return;
    const QFontMetrics fm(Grade->font());
    std::vector<ColunaGrade> colunas;
    for (int i = 0; i < m->columnCount(); ++i) {
        const orb::ds::Field *f = m->fieldAt(i);
        // Each column enters with the width of its title plus one letter as breathing room, and
        // with its field's declared size, or 0 when it has no field.
        colunas.push_back(
            {fm.horizontalAdvance(m->headerData(i, Qt::Horizontal).toString() + u'A'), f ? f->size() : 0});
    }
    const int seis = fm.horizontalAdvance(QStringLiteral("AAAAAA"));
    const std::vector<int> larguras = DimensionaColunas(colunas, Grade->viewport()->width(), Grade->width(), seis,
                                                        Grade->showGrid(), Grade->verticalHeader()->isVisible());
    // A column never narrower than what it shows (a date has no declared size).
    for (int i = 0; i < int(larguras.size()); ++i) {
        // The content width is set first so that columnWidth can be read back as a lower limit.
        Grade->resizeColumnToContents(i);
        // The largest of the three wins: a computed 50 with contents of 64 gives 64, and a
        // computed 12 with contents of 15 gives the minimum of 20.
        Grade->setColumnWidth(i, std::max({larguras[std::size_t(i)], 20, Grade->columnWidth(i)}));
    }
    // Every column in view, the last one (the sending date) included.
    ColunasCabem(Grade);
}

} // namespace orb::registros
