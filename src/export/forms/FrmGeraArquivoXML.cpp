/*
 * Runs the export window: the choices typed by the user or read from the parameter file are
 * gathered by escolhas() and handed to an ExecucaoExportacao, whose Executa works inside the
 * button's click. Meanwhile the callbacks set on the shared TudmGeral come back here to move the
 * bars, fill the status list and let pending events through, so a cancel or a close can arrive in
 * the middle of a run. m_executando, _Parar and m_fecharAoTerminar keep those requests in order.
 * When the run ends, the error log held by TudmGeral is bound to the grid again, and the pane
 * opens if errors were found. TudmGeral must outlive the window, whose destructor takes the
 * callbacks off.
 */
#include "export/forms/FrmGeraArquivoXML.h"

#include "core/BaseDados.h"
#include "core/ClasseCadcli.h"

#include "components/widgets/TEvGauge.h"
#include "core/Aplicacao.h"
#include "core/Caminhos.h"
#include "core/Dialogs.h"
#include "core/IniFile.h"
#include "core/forms/FrmPrincipalQZ.h"
#include "core/forms/JanelasComuns.h"
#include "core/forms/UFundo.h"
#include "export/RelatoriosExportacao.h"
#include "export/forms/FrmConfiguracao.h"
#include "platform/dataset/DataSetTableModel.h"
#include "platform/widgets/ReportPreview.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPen>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace orb::exporta {

namespace {

// Section of the parameter file that holds both the form's remembered values and the error pane's
// share; under another name, the values already stored would no longer be found.
const char *const kSecao = "PCEQZ";

// The state pictures of the status list: 0 refused values, 1 written,
// 2 being filled, 3 nothing found.
QIcon iconeEstado(int estado)
{
    // Each icon is drawn on its first use and kept. A pixmap needs the running application, so the
    // icons cannot be built as plain globals at start-up.
    static QIcon icones[5];
    // State 4 also exists: the dark disc with a cross, for a file removed after an interrupted
    // run. Anything outside 0 to 4 gets an empty icon.
    if (estado < 0 || estado > 4)
        return {};
    if (icones[estado].isNull()) {
        static const QColor cores[5] = {QColor(214, 48, 49), QColor(39, 174, 96), QColor(243, 156, 18),
                                        QColor(149, 165, 166), QColor(60, 60, 60)};
        QPixmap p(16, 16);
        p.fill(Qt::transparent);
        QPainter g(&p);
        g.setRenderHint(QPainter::Antialiasing);
        g.setBrush(cores[estado]);
        g.setPen(Qt::NoPen);
        g.drawEllipse(2, 2, 12, 12);
        if (estado == 4) { // a cross: the file is not there
            g.setPen(QPen(Qt::white, 2));
            g.drawLine(5, 5, 11, 11);
            g.drawLine(11, 5, 5, 11);
        }
        icones[estado] = QIcon(p);
    }
    return icones[estado];
}

// Uses the same numbering as iconeEstado, so a new state needs an entry in both. An unknown state
// gives an empty text, and therefore no tooltip.
QString legenda(int estado)
{
    switch (estado) {
    case 0: return QStringLiteral("Dados incorretos no arquivo");
    case 1: return QStringLiteral("Gerado com Sucesso");
    case 2: return QStringLiteral("Sendo Preenchido");
    case 3: return QStringLiteral("Nenhuma Informação Encontrada");
    case 4: return QStringLiteral("Arquivo não gravado: a geração foi interrompida e os arquivos removidos");
    default: return {};
    }
}

// Rows of the error grid in two colours, the selected one in a third.
class CoresErro : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *p, const QStyleOptionViewItem &o, const QModelIndex &i) const override
    {
        QStyleOptionViewItem op(o);
        const bool selecionada = op.state & (QStyle::State_Selected | QStyle::State_HasFocus);
        // Row 0 gives 1 % 2 = 1 and takes the light colour, row 1 gives 0 and takes the darker
        // one. The row is the one shown by the sorted view, so the stripes keep alternating
        // whatever the order in the log.
        p->fillRect(op.rect, selecionada ? QColor(255, 184, 149)
                                         : ((i.row() + 1) % 2 ? QColor(226, 241, 241) : QColor(184, 220, 220)));
        // The background is already painted. With the selected state left on, the style would draw
        // its own highlight over it and might change the text's colour.
        op.state &= ~QStyle::State_Selected;
        op.palette.setColor(QPalette::Text, Qt::black);
        QStyledItemDelegate::paint(p, op, i);
    }
};

// The log's rows by section number, then by key, and the whole text of a
// cell as its tooltip: the error and solution columns are too long for any width.
class TextoInteiro : public QSortFilterProxyModel {
public:
    // Both arguments are column numbers of the source model, not of the header's visual order.
    // Dynamic sorting moves rows to their place when the log changes.
    TextoInteiro(int secao, int chave) : m_secao(secao), m_chave(chave) { setDynamicSortFilter(true); }
    QVariant data(const QModelIndex &i, int role) const override
    {
        if (role == Qt::ToolTipRole)
            return QSortFilterProxyModel::data(i, Qt::DisplayRole);
        return QSortFilterProxyModel::data(i, role);
    }

protected:
    // Qt passes indexes of the source model, and only their rows are used: whatever column is
    // being sorted, the comparison is by section and key. The section is compared as a number, so
    // 10 comes after 9, where as text it would come before.
    bool lessThan(const QModelIndex &a, const QModelIndex &b) const override
    {
        const QAbstractItemModel *m = sourceModel();
        auto valor = [m](const QModelIndex &i, int coluna) { return m->index(i.row(), coluna).data(Qt::EditRole); };
        return ErroAntes(valor(a, m_secao).toLongLong(), valor(a, m_chave).toString(), valor(b, m_secao).toLongLong(),
                         valor(b, m_chave).toString());
    }

private:
    int m_secao, m_chave;
};

// Builds a masked CPF field. With this mask, text() drops the blanks but keeps the separators, so
// an untouched field reads "..-" and not an empty string; code that tests for an empty CPF has to
// allow for that.
QLineEdit *cpf(QWidget *pai, const char *nome)
{
    auto *e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setInputMask(QStringLiteral("000.000.000-00;_"));
    // The sample has one digit more than the mask, which leaves some room beyond the 16 pixels
    // added.
    e->setFixedWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("000.000.000-000")) + 16);
    return e;
}

} // namespace

TfrmGeraArquivoXML::TfrmGeraArquivoXML(ContextoExportacao ctx, QWidget *parent) : QWidget(parent), m_ctx(std::move(ctx))
{
    setObjectName(QStringLiteral("frmGeraArquivoXML"));
    // Closing the window deletes it, so no pointer to it may be used after a close.
    setAttribute(Qt::WA_DeleteOnClose);
    const QString ano = m_ctx.exercicio;
    bool ok = false;
    const int nAno = ano.toInt(&ok);
    setWindowTitle(QStringLiteral("V E L M A S  -  ") + ano);

    auto *raiz = new QVBoxLayout(this);
    lblTitulo = new QLabel(QStringLiteral("V E L M A S  -  ") + ano, this);
    lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
    QFont ft = lblTitulo->font();
    ft.setPointSize(ft.pointSize() + 2);
    ft.setBold(true);
    lblTitulo->setFont(ft);
    raiz->addWidget(lblTitulo);

    auto *escolhasBox = new QGroupBox(QStringLiteral("Parâmetros da Exportação"), this);
    auto *form = new QFormLayout(escolhasBox);
    cboMesVIDUDE = new QComboBox(escolhasBox);
    cboMesVIDUDE->setObjectName(QStringLiteral("cboMesVIDUDE"));
    cboMesVIDUDE->setPlaceholderText(QStringLiteral(" <Escolha o Mês>"));
    for (int m = 1; m <= 12; ++m)
        cboMesVIDUDE->addItem(TudmGeral::NomeMes(m));
    // The separator takes index 12, so month 1 is at index 0 but month 13 is at index 13. The
    // month is therefore read from the item's text and never worked out from the index.
    cboMesVIDUDE->insertSeparator(12);
    cboMesVIDUDE->addItem(TudmGeral::NomeMes(13));
    cboMesVIDUDE->addItem(TudmGeral::NomeMes(14));
    cboMesVIDUDE->setMaxVisibleItems(15);
    // Leaves no month chosen, so the placeholder shows. The signal is connected further down, so
    // mesEscolhido does not run for this.
    cboMesVIDUDE->setCurrentIndex(-1);
    CbParcial = new QCheckBox(QStringLiteral("Gerar Mês Parcial"), escolhasBox);
    CbParcial->setObjectName(QStringLiteral("CbParcial"));
    DATAINI = new QLineEdit(escolhasBox);
    DATAINI->setObjectName(QStringLiteral("DATAINI"));
    DATAFIM = new QLineEdit(escolhasBox);
    DATAFIM->setObjectName(QStringLiteral("DATAFIM"));
    for (QLineEdit *d : {DATAINI, DATAFIM}) {
        d->setInputMask(QStringLiteral("00/00/0000;_"));
        d->setVisible(false);
    }
    auto *linhaMes = new QHBoxLayout;
    linhaMes->addWidget(cboMesVIDUDE, 1);
    linhaMes->addWidget(CbParcial);
    linhaMes->addWidget(DATAINI);
    linhaMes->addWidget(DATAFIM);
    form->addRow(QStringLiteral("Mês de Referência:"), linhaMes);

    edCaminho = new QLineEdit(escolhasBox);
    edCaminho->setObjectName(QStringLiteral("edCaminho"));
    btnAbrir = new QPushButton(QStringLiteral("..."), escolhasBox);
    btnAbrir->setObjectName(QStringLiteral("btnAbrir"));
    auto *linhaPasta = new QHBoxLayout;
    linhaPasta->addWidget(edCaminho, 1);
    linhaPasta->addWidget(btnAbrir);
    form->addRow(QStringLiteral("Salvo Arquivos em: "), linhaPasta);

    edEmpresa = new QLineEdit(escolhasBox);
    edEmpresa->setObjectName(QStringLiteral("edEmpresa"));
    edEmpresa->setMaximumWidth(80);
    btnEntidade = new QPushButton(QStringLiteral("..."), escolhasBox);
    btnEntidade->setObjectName(QStringLiteral("btnEntidade"));
    lblNome = new QLabel(escolhasBox);
    lblNome->setObjectName(QStringLiteral("lblNome"));
    auto *linhaEnt = new QHBoxLayout;
    linhaEnt->addWidget(edEmpresa);
    linhaEnt->addWidget(btnEntidade);
    linhaEnt->addWidget(lblNome, 1);
    form->addRow(QStringLiteral("Entidade Contábil: "), linhaEnt);
    edUnidade = new QLineEdit(escolhasBox);
    edUnidade->setObjectName(QStringLiteral("edUnidade"));
    edUnidade->setMaximumWidth(120);
    // Taken as typed or pasted: a letter or a code too long is refused by the
    // run with its reason, never dropped or cut here.
    chConsolidado = new QCheckBox(QStringLiteral("Exportar Dados Consolidados"), escolhasBox);
    chConsolidado->setObjectName(QStringLiteral("chConsolidado"));
    chConsolidado->setChecked(true);
    auto *linhaUn = new QHBoxLayout;
    linhaUn->addWidget(edUnidade);
    linhaUn->addWidget(chConsolidado);
    linhaUn->addStretch();
    form->addRow(QStringLiteral("Unidade Gestora: "), linhaUn);
    // The three CPFs on one row: the error pane below needs the height.
    edContador = cpf(escolhasBox, "edContador");
    edGestor = cpf(escolhasBox, "edGestor");
    edControlador = cpf(escolhasBox, "edControlador");
    lblControlador = new QLabel(QStringLiteral("CPF do Controlador"), escolhasBox);
    auto *linhaCPF = new QHBoxLayout;
    linhaCPF->addWidget(edContador);
    linhaCPF->addSpacing(12);
    linhaCPF->addWidget(new QLabel(QStringLiteral("CPF do Gestor"), escolhasBox));
    linhaCPF->addWidget(edGestor);
    linhaCPF->addSpacing(12);
    linhaCPF->addWidget(lblControlador);
    linhaCPF->addWidget(edControlador);
    linhaCPF->addStretch();
    form->addRow(QStringLiteral("CPF do Contador:"), linhaCPF);
    // The controller's CPF belongs to fiscal years from 2025 on: 2024, or a year that is not a
    // number, hides it. leParametros relies on this visibility to decide whether to load the
    // value, so it must be set before that call.
    const bool comControlador = ok && nAno >= 2025;
    lblControlador->setVisible(comControlador);
    edControlador->setVisible(comControlador);
    raiz->addWidget(escolhasBox);

    auto *botoes = new QHBoxLayout;
    btnGeraArq = new QPushButton(QStringLiteral("&Gerar Arquivos"), this);
    btnGeraArq->setObjectName(QStringLiteral("btnGeraArq"));
    btnGeraArq->setDefault(true);
    btnVisualizar = new QPushButton(QStringLiteral("&Imprimir Erros"), this);
    btnVisualizar->setObjectName(QStringLiteral("btnVisualizar"));
    btnVisualizar->setVisible(false);
    BitParar = new QPushButton(QStringLiteral("&Cancelar"), this);
    BitParar->setObjectName(QStringLiteral("BitParar"));
    btnconfig = new QPushButton(QStringLiteral("C&onfiguração"), this);
    btnconfig->setObjectName(QStringLiteral("btnconfig"));
    btnconfig->setVisible(ok && nAno > 2020); // a year that is not a number counts as 2020
    botoes->addWidget(btnGeraArq);
    botoes->addWidget(btnVisualizar);
    botoes->addWidget(BitParar);
    // The run's caption beside its buttons.
    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    botoes->addSpacing(12);
    botoes->addWidget(lblStatus, 1);
    botoes->addWidget(btnconfig);
    raiz->addLayout(botoes);
    GParte = new orb::TEvGauge(this);
    GParte->setObjectName(QStringLiteral("GParte"));
    GTodos = new orb::TEvGauge(this);
    GTodos->setObjectName(QStringLiteral("GTodos"));
    // Both bars rest at 0 of 1; progresso keeps the same lower limit of 1 for the maximum.
    for (orb::TEvGauge *g : {GParte, GTodos}) {
        g->setMinimumHeight(18);
        g->setShowPercent(true);
        g->setMaxValue(1);
        g->setProgress(0);
        raiz->addWidget(g);
    }

    RzSplitter1 = new QSplitter(Qt::Vertical, this);
    RzSplitter1->setObjectName(QStringLiteral("RzSplitter1"));
    lstStatus = new QTreeWidget(RzSplitter1);
    lstStatus->setObjectName(QStringLiteral("lstStatus"));
    lstStatus->setRootIsDecorated(false);
    lstStatus->setHeaderLabels(
        {QStringLiteral("Nome do Elemento"), QStringLiteral("Registros"), QStringLiteral("Arquivo")});
    lstStatus->setColumnWidth(0, 300);
    lstStatus->setColumnWidth(1, 100);
    lstStatus->setColumnWidth(2, 220);
    auto *painelErro = new QGroupBox(QStringLiteral("Loq de Erros - Arquivos Exportados"), RzSplitter1);
    auto *le = new QVBoxLayout(painelErro);
    DBGridErro = new QTableView(painelErro);
    DBGridErro->setObjectName(QStringLiteral("DBGridErro"));
    DBGridErro->setItemDelegate(new CoresErro(DBGridErro));
    DBGridErro->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridErro->verticalHeader()->setVisible(false);
    // One line of text a row: more errors in sight at once.
    const int linha = DBGridErro->fontMetrics().height() + 6;
    DBGridErro->verticalHeader()->setMinimumSectionSize(linha);
    DBGridErro->verticalHeader()->setDefaultSectionSize(linha);
    le->addWidget(DBGridErro);
    RzSplitter1->setCollapsible(0, false);
    RzSplitter1->setSizes({1000, 0}); // the error pane hidden until a run logs errors
    raiz->addWidget(RzSplitter1, 1);

    TudmGeral &g = *m_ctx.geral;
    // The log belongs to TudmGeral and may already be active, in which case its rows are kept and
    // shown in this window. It must have its fields before mostraLogErros looks them up.
    if (!g.cdsXML_Erros.active())
        g.cdsXML_Erros.createDataSet();
    mostraLogErros();

    // The callbacks capture this window. The first bar follows the current part and the second the
    // whole run; the flags and the total go on to progresso unchanged.
    g.setOnProgresso1([this](void *, bool a, bool i, int t) { progresso(GParte, a, i, t); });
    g.setOnProgresso2([this](void *, bool a, bool i, int t) { progresso(GTodos, a, i, t); });
    g.OnStatus = [this](int linha, bool nova) { statusMudou(linha, nova); };

    connect(cboMesVIDUDE, &QComboBox::currentIndexChanged, this, &TfrmGeraArquivoXML::mesEscolhido);
    connect(CbParcial, &QCheckBox::toggled, this, &TfrmGeraArquivoXML::parcialMarcado);
    connect(edEmpresa, &QLineEdit::editingFinished, this, &TfrmGeraArquivoXML::entidadeSaida);
    connect(chConsolidado, &QCheckBox::clicked, this, &TfrmGeraArquivoXML::consolidadoClick);
    connect(btnAbrir, &QPushButton::clicked, this, &TfrmGeraArquivoXML::abrePasta);
    connect(edCaminho, &QLineEdit::editingFinished, this, &TfrmGeraArquivoXML::pastaDigitada);
    connect(btnGeraArq, &QPushButton::clicked, this, [this] { btnGeraArqClick(); });
    connect(BitParar, &QPushButton::clicked, this, &TfrmGeraArquivoXML::BitPararClick);
    connect(btnVisualizar, &QPushButton::clicked, this, &TfrmGeraArquivoXML::imprimeErros);
    connect(lstStatus, &QTreeWidget::itemDoubleClicked, this, &TfrmGeraArquivoXML::abreArquivo);
    connect(btnEntidade, &QPushButton::clicked, this, &TfrmGeraArquivoXML::pesquisaEntidade);
    connect(btnconfig, &QPushButton::clicked, this, &TfrmGeraArquivoXML::abreConfiguracao);
    // Loaded last, with all the widgets in place. Text set by code does not emit editingFinished,
    // so filling the fields neither starts a search nor rewrites the folder.
    leParametros();
}

// The callbacks hold a pointer to this window while TudmGeral lives on; left in place, the next
// progress step would call into a destroyed object.
TfrmGeraArquivoXML::~TfrmGeraArquivoXML()
{
    TudmGeral &g = *m_ctx.geral;
    g.setOnProgresso1({});
    g.setOnProgresso2({});
    g.OnStatus = {};
}

// A path set through setArquivoParametros wins; otherwise the path is worked out again at each
// call from the connection and the client.
QString TfrmGeraArquivoXML::arquivoParametros() const
{
    return m_arquivoParametros.isEmpty() ? ArquivoParametrosQZ(m_ctx.conexao, m_ctx.cliente) : m_arquivoParametros;
}

// Reloads the form at once, so whatever was typed in the fields leParametros fills is replaced.
void TfrmGeraArquivoXML::setArquivoParametros(const QString &f)
{
    m_arquivoParametros = f;
    leParametros();
}

void TfrmGeraArquivoXML::leParametros()
{
    const IniFile ini(arquivoParametros());
    const QString s = QString::fromLatin1(kSecao);
    edCaminho->setText(ini.readString(s, QStringLiteral("XML_CAMINHO")));
    edUnidade->setText(ini.readString(s, QStringLiteral("XML_UNIDADE")));
    edContador->setText(ini.readString(s, QStringLiteral("XML_CONTADOR")));
    edGestor->setText(ini.readString(s, QStringLiteral("XML_GESTOR")));
    // isVisibleTo and not isVisible: during the constructor the window is not on screen yet, and
    // isVisible would be false for every field. This asks whether the field would show along with
    // its window.
    if (edControlador->isVisibleTo(this))
        edControlador->setText(ini.readString(s, QStringLiteral("XML_CONTROLADOR")));
}

// Takes a copy of the form, so edits made while the run is going do not reach it. Only the folder
// is trimmed; the other texts go as they stand, and the masked ones with their separators. The
// dates are read even while hidden, so parcial has to be looked at before they are used.
EscolhasExportacao TfrmGeraArquivoXML::escolhas() const
{
    EscolhasExportacao e;
    e.mes = cboMesVIDUDE->currentText();
    e.parcial = CbParcial->isChecked();
    e.dataInicial = DATAINI->text();
    e.dataFinal = DATAFIM->text();
    e.pasta = edCaminho->text().trimmed();
    e.empresa = edEmpresa->text();
    e.unidade = edUnidade->text();
    e.nomeEntidade = lblNome->text();
    e.contador = edContador->text();
    e.gestor = edGestor->text();
    e.controlador = edControlador->text();
    e.consolidado = chConsolidado->isChecked();
    return e;
}

void TfrmGeraArquivoXML::mesEscolhido(int indice)
{
    // The month is the number in the first two characters of the item's text. With no item chosen
    // (index -1) the text is empty, the number is 0, and the dates stay as they were.
    const int mes = cboMesVIDUDE->itemText(indice).left(2).toInt();
    if (mes < 1)
        return;
    QDate edicao, inicio, fim;
    // Of the three dates returned, the start field takes edicao and the end field takes fim. The
    // format must match the fields' 00/00/0000 mask.
    ExecucaoExportacao::PeriodoDoMes(mes, m_ctx.exercicio.toInt(), edicao, inicio, fim);
    DATAINI->setText(edicao.toString(QStringLiteral("dd/MM/yyyy")));
    DATAFIM->setText(fim.toString(QStringLiteral("dd/MM/yyyy")));
}

void TfrmGeraArquivoXML::parcialMarcado(bool marcado)
{
    DATAINI->setVisible(marcado);
    DATAFIM->setVisible(marcado);
    // Unticking also drops the month. The signal reaches mesEscolhido with -1, which returns at
    // once, so the hidden dates keep their text until a month is chosen again.
    if (!marcado)
        cboMesVIDUDE->setCurrentIndex(-1);
}

// Turns the typed code into an entity and fills the fields that depend on it. A code that is not a
// number or is not found opens the search, which calls back here with the chosen code; this method
// and pesquisaEntidade therefore call each other, and m_pesquisando keeps the search from being
// opened twice.
void TfrmGeraArquivoXML::entidadeSaida()
{
    if (m_pesquisando)
        return;
    const QString texto = edEmpresa->text().trimmed();
    if (texto.isEmpty()) {
        lblNome->clear(); // no entity: no name of an earlier one
        return;
    }
    bool ok = false;
    const int codigo = texto.toInt(&ok);
    orb::db::ResultSet r;
    // Text that is not a number runs no query and leaves the result empty, so it shares the path
    // of a code that was not found.
    if (ok)
        r = m_ctx.conexao->query(
            QStringLiteral("SELECT FIRST 1 EMPRESA, NOME, CODAUDESP, CPF_CONT, CPF_GESTOR, TIPO FROM "
                           "TABEMPRESA WHERE EMPRESA = :E")
                + FiltroClienteDB(m_ctx.cliente, QString(), QStringLiteral("AND")),
            {{QStringLiteral("E"), orb::Value(codigo)}});
    if (r.isEmpty()) {
        lblNome->clear();
        pesquisaEntidade();
        return;
    }
    // The columns are read by position in the SELECT: 0 is EMPRESA and 5 is TIPO. A column added
    // in the middle would shift the ones after it.
    const auto &l = r.rows[0];
    // Kept in the shared TudmGeral, beyond this form. Trimmed so that padding does not spoil the
    // comparison with "1" below.
    m_ctx.geral->TipoEntidade = l[5].toString().trimmed();
    edEmpresa->setText(l[0].toString());
    lblNome->setText(l[1].toString());
    // An entity without a unit code leaves the field as it was, possibly with the unit read from
    // the parameter file, and warns the user. The CPFs further down are also kept when the
    // register has none, but without a message.
    if (!l[2].toString().trimmed().isEmpty())
        edUnidade->setText(l[2].toString());
    else
        MessageDlg(
            QStringLiteral("Antes de Gerar os Arquivos Certifique-se que os Relacionamentos da \"Unidade Gestora\"\r"
                           "Estão Corretos e de Acordo Com os Códigos do V E L M A S!\r\rPara isso Utilize o Menu:\r"
                           "   >Relacionamentos\r   >    >Relacionamento das Entidades (UG./UO.)"),
            mtWarning, mbOK);
    // Choosing an entity overrides the user's tick: on for type 1, off for the others. It can
    // still be changed by hand afterwards.
    chConsolidado->setChecked(m_ctx.geral->TipoEntidade == QLatin1String("1"));
    if (!l[3].toString().trimmed().isEmpty())
        edContador->setText(l[3].toString());
    if (!l[4].toString().trimmed().isEmpty())
        edGestor->setText(l[4].toString());
}

void TfrmGeraArquivoXML::consolidadoClick(bool) {}

// ExibeModal, when set, takes the place of the real modal display. The search, configuration and
// folder dialogs all pass through here, so one replacement covers the three.
int TfrmGeraArquivoXML::modal(QDialog *d) { return ExibeModal ? ExibeModal(d) : ShowModalComFundo(d); }

// The chosen code is written to the field while the dialog still exists, as it is read from the
// dialog's own dataset. A cancelled search, an empty list or a null code leaves the field
// untouched.
void TfrmGeraArquivoXML::pesquisaEntidade()
{
    // The field loses the focus to the search: that exit must not search again.
    if (m_pesquisando)
        return;
    m_pesquisando = true;
    bool escolhida = false;
    {
        TFrmPesquisaEmpresa pesquisa(this);
        if (modal(&pesquisa) == QDialog::Accepted && pesquisa.cdsLocEmpresa.cds.active()
            && !pesquisa.cdsLocEmpresa.cds.isEmpty()) {
            const orb::ds::Field *f = pesquisa.cdsLocEmpresa.cds.findField(QStringLiteral("EMPRESA"));
            if (f && !f->isNull()) {
                edEmpresa->setText(f->asString());
                escolhida = true;
            }
        }
    }
    // Cleared before entidadeSaida is called, which would otherwise return at once and leave the
    // name and unit of the earlier entity.
    m_pesquisando = false;
    if (escolhida)
        entidadeSaida();
    edEmpresa->setFocus();
}

void TfrmGeraArquivoXML::abreConfiguracao()
{
    // A new dialog at each opening, so its table is opened afresh and closed again when the object
    // goes out of scope.
    TFrmConfiguracao configuracao(*m_ctx.conexao, m_ctx.exercicio, this);
    modal(&configuracao);
}

void TfrmGeraArquivoXML::pastaDigitada()
{
    // Shown as the run takes it and remembers it: a relative folder absolute.
    const QString pasta = ExecucaoExportacao::PastaSaida(edCaminho->text());
    // An empty result leaves the typed text alone, and an unchanged one is not written back.
    if (!pasta.isEmpty() && pasta != edCaminho->text())
        edCaminho->setText(pasta);
}

void TfrmGeraArquivoXML::abrePasta()
{
    TfrmOpenDiretorio seletor(this);
    // The chooser starts at the typed folder only when that folder exists.
    if (QFileInfo(edCaminho->text()).isDir())
        seletor.EscolhePasta(edCaminho->text());
    modal(&seletor);
    // The dialog's return value is not looked at: what decides is whether DiretorioSelecionado
    // names an existing folder. If not, the field keeps its text.
    QString pasta = seletor.DiretorioSelecionado;
    if (pasta.isEmpty() || !QFileInfo(pasta).isDir())
        return;
    // The chosen folder is shown with a closing slash, so "/dados/xml" becomes "/dados/xml/".
    if (!pasta.endsWith(u'/'))
        pasta += u'/';
    edCaminho->setText(pasta);
}

// The bar itself holds the state: its maximum and progress are read, changed by BarraProgresso and
// written back, so no separate counter has to be kept in step. The maximum never goes below 1,
// even when the total is 0.
void TfrmGeraArquivoXML::progresso(orb::TEvGauge *barra, bool pAddTotal, bool pInc, int pTotal)
{
    BarraProgresso b{barra->MaxValue(), barra->Progress()};
    b.Aplica(pAddTotal, pInc, pTotal);
    barra->setMaxValue(std::max(1, b.total));
    barra->setProgress(b.feitos);
    // The window is drawn at a human pace, and at every step of the whole-run
    // bar (a section's end); the run still tests the stop request at every record.
    if (barra == GTodos || !m_ultimoDesenho.isValid()
        || m_ultimoDesenho.elapsed() >= orb::TEvGauge::kIntervaloDesenhoMs)
        desenhaAndamento();
}

// Besides drawing, processEvents delivers clicks and close requests in the middle of the run. Any
// slot of this window may therefore run before this returns, which is why btnGeraArqClick and
// closeEvent test m_executando.
void TfrmGeraArquivoXML::desenhaAndamento()
{
    // The stop flag changes the caption only while a run is going, since it can also be set by a
    // click on Cancelar with nothing running.
    lblStatus->setText(m_executando && m_ctx.geral->_Parar ? QStringLiteral("Cancelando...")
                                                           : m_ctx.geral->_lblStatusCaption);
    QCoreApplication::processEvents();
    // Started after the events are handled, so the time they take does not count towards the next
    // interval.
    m_ultimoDesenho.start();
}

// The line number serves both TudmGeral's list and the tree: each new line adds one item at the
// end, so the two stay in step. Sorting the tree or removing single items would break that match.
void TfrmGeraArquivoXML::statusMudou(int linha, bool nova)
{
    const LinhaStatus &l = m_ctx.geral->lstStatus.at(linha);
    // A section's caption shows as it opens, not at its first record.
    if (nova && !m_ctx.geral->_Parar)
        lblStatus->setText(m_ctx.geral->_lblStatusCaption);
    QTreeWidgetItem *item = nova ? new QTreeWidgetItem(lstStatus) : lstStatus->topLevelItem(linha);
    // The tree may have no item for the line, for instance after it was cleared; the update is
    // then dropped.
    if (!item)
        return;
    item->setText(0, l.elemento);
    item->setText(1, l.registros);
    item->setText(2, l.arquivo);
    item->setIcon(0, iconeEstado(l.estado));
    item->setToolTip(0, legenda(l.estado));
    if (!l.tamanho.isEmpty())
        item->setToolTip(2, l.data + QStringLiteral("  ") + l.tamanho);
    if (nova) {
        lstStatus->scrollToItem(item);
        lstStatus->setFocus();
    }
    // A section that starts or ends is always drawn, with its bar as it stands.
    desenhaAndamento();
}

// Opens the error pane after a run with errors. The stored number is the status list's share in
// percent, as closeEvent saved it, and the pane gets the rest. A missing, unreadable or
// out-of-range value becomes 70, which leaves 30 for the pane.
void TfrmGeraArquivoXML::abrePainelErros()
{
    const IniFile ini(arquivoParametros());
    const QString v = ini.readString(QString::fromLatin1(kSecao), QStringLiteral("PNLERRO")).trimmed();
    bool ok = false;
    int p = v.toInt(&ok);
    // A stored 99 or more would keep the pane closed for good.
    if (!ok || p >= 99 || p <= 0)
        p = 70;
    const QList<int> s = RzSplitter1->sizes();
    const int total = s.value(0) + s.value(1);
    // A splitter that has not been laid out reports no sizes. The share is then given as
    // proportions, such as 700 and 300 for 70, and the splitter scales them to its real height.
    if (total <= 0) {
        RzSplitter1->setSizes({p * 10, (100 - p) * 10});
        return;
    }
    // Whatever the stored share, the pane has room for eight errors while
    // the status list keeps its heading and a few rows.
    QWidget *painel = DBGridErro->parentWidget();
    const QMargins mp = painel->contentsMargins(), ml = painel->layout()->contentsMargins();
    const int oitoLinhas = DBGridErro->horizontalHeader()->sizeHint().height()
                           + 8 * DBGridErro->verticalHeader()->defaultSectionSize() + 2 * DBGridErro->frameWidth()
                           + mp.top() + mp.bottom() + ml.top() + ml.bottom();
    // Room for the heading and three rows of one and a half text heights. Integer arithmetic runs
    // from left to right: with a height of 16, 3 * 16 * 3 / 2 gives 72.
    const int lista = lstStatus->header()->sizeHint().height() + 3 * lstStatus->fontMetrics().height() * 3 / 2;
    // The pane takes the larger of its share and eight rows, but the eight rows cannot push the
    // list below its minimum. With total 600, p 70, oitoLinhas 220 and lista 80: the share is 180,
    // min(220, 520) is 220, and so the pane gets 220 and the list 380.
    const int baixo = std::max(total * (100 - p) / 100, std::min(oitoLinhas, total - lista));
    RzSplitter1->setSizes({total - baixo, baixo});
}

// Runs one export from start to end and returns how it finished. The call blocks until Executa
// returns, while the progress callbacks keep the window alive. A second call during a run,
// possible because events are handled meanwhile, is refused without touching the first.
FimExecucao TfrmGeraArquivoXML::btnGeraArqClick()
{
    if (m_executando)
        return FimExecucao::Recusada;
    m_executando = true;
    // Taken before anything that can fail (a lost connection included), so
    // the window is always ready for the next try.
    struct Restaura {
        // Its destructor runs on each way out from here on, exceptions included. It is declared
        // before the run object, so it acts after that object is gone, and a close booked during
        // the run finds m_executando already false.
        TfrmGeraArquivoXML &f;
        ~Restaura()
        {
            f.btnGeraArq->setEnabled(true);
            f.BitParar->setEnabled(true);
            f.lblStatus->clear();
            f.m_executando = false;
            if (f.m_fecharAoTerminar) {
                f.m_fecharAoTerminar = false;
                // Once the run's calls have left this window.
                QTimer::singleShot(0, &f, [w = &f] {
                    if (auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget()))
                        sub->close();
                    else
                        w->close();
                });
            }
        }
    } restaura{*this};
    TudmGeral &g = *m_ctx.geral;
    lstStatus->clear();
    btnVisualizar->setVisible(false);
    RzSplitter1->setSizes({1000, 0});
    btnGeraArq->setEnabled(false);
    ExecucaoExportacao x(m_ctx);
    x.ArquivoParametros = arquivoParametros();
    x.PastaTabelas = m_pastaTabelas;
    x.ModoDesign = ParamStr(2) == QLatin1String("design");
    const CabecalhoCliente cliente = CabecalhoDoCliente(*m_ctx.conexao, m_ctx.exercicio, m_ctx.cliente);
    // A MostraRelatorio set on the window replaces the preview. The lambda keeps its own copy of
    // the client's header, read once before the run, so the checks' reports share the same
    // heading.
    x.MostraRelatorio = MostraRelatorio ? MostraRelatorio : [this, cliente](const RelatorioVerificacao &r) {
        RelatorioPronto p = RelVerificacao(r, cliente);
        orb::report::showPreview(*p.relatorio, this);
    };
    // Enabling the buttons and clearing the caption here and again in Restaura does no harm, as
    // both can be repeated. m_executando is left alone: until Executa has returned, a new run is
    // still refused.
    x.AoTerminar = [this] {
        btnGeraArq->setEnabled(true);
        BitParar->setEnabled(true);
        lblStatus->clear();
    };
    // A click by keyboard shortcut can leave the focus in the folder field, without
    // editingFinished. Done here too, and before escolhas() reads the field, so the run receives
    // the folder in its final form.
    pastaDigitada();
    const FimExecucao fim = x.Executa(escolhas());
    // The grid is bound again to the log as the run left it, with the columns measured on the new
    // rows. It comes before abrePainelErros, which takes the heights of the grid's header and
    // rows.
    mostraLogErros();
    if (g.ErrosEncontrados) {
        btnVisualizar->setVisible(true);
        abrePainelErros();
    }
    return fim;
}

// Only asks for the stop: the run tests _Parar by itself and ends in its own way, so the window
// stays busy until Executa returns. Without a run the flag is set but the caption is not touched.
void TfrmGeraArquivoXML::BitPararClick()
{
    m_ctx.geral->_Parar = true;
    if (m_executando)
        lblStatus->setText(QStringLiteral("Cancelando..."));
    QCoreApplication::processEvents();
}

void TfrmGeraArquivoXML::mostraLogErros()
{
    orb::ds::ClientDataSet &log = m_ctx.geral->cdsXML_Erros;
    // The grid's columns and titles; the whole solution stays for the print.
    static const struct {
        const char *campo, *titulo;
    } colunas[] = {{"STATUS", "..."}, {"SEQ", "SEQ"},   {"TIPO", "TIPO"},
                   {"ID", "CHAVE"},   {"ERRO", "ERRO"}, {"RESUMO_SOULUCAO", "SOLUÇÃO"}};
    // Everything is hidden first, and then the six listed fields are shown, so a field added to
    // the log stays out of the grid until it is listed here.
    for (int i = 0; i < log.fieldCount(); ++i)
        log.field(i).setVisible(false);
    for (const auto &c : colunas)
        if (orb::ds::Field *f = log.findField(QString::fromLatin1(c.campo))) {
            f->setVisible(true);
            // The titles carry accents and are read as UTF-8; as Latin-1, "SOLUÇÃO" would come out
            // garbled.
            f->setDisplayLabel(QString::fromUtf8(c.titulo));
        }
    // Taken apart from the outside in: the view lets go of the proxy, the proxy goes, and then the
    // model it points to is replaced. Building goes the other way, source first and view last.
    DBGridErro->setModel(nullptr);
    m_textoInteiro.reset();
    m_modeloErros = std::make_unique<orb::ds::DataSetTableModel>(&log);
    // The positions are looked up by field name, because they depend on the order of the log's
    // fields. A name that is not found leaves column 0.
    int secao = 0, chave = 0;
    for (int i = 0; i < m_modeloErros->columnCount(); ++i) {
        if (m_modeloErros->fieldAt(i)->fieldName() == QLatin1String("SEQ"))
            secao = i;
        else if (m_modeloErros->fieldAt(i)->fieldName() == QLatin1String("ID"))
            chave = i;
    }
    auto ordem = std::make_unique<TextoInteiro>(secao, chave);
    ordem->setSourceModel(m_modeloErros.get());
    // This call is what turns the sorting on. The column number has no effect on the order, since
    // lessThan looks only at the section and the key.
    ordem->sort(0);
    m_textoInteiro = std::move(ordem);
    DBGridErro->setModel(m_textoInteiro.get());
    // In the order above, whatever the order of the fields.
    QHeaderView *cab = DBGridErro->horizontalHeader();
    // Only the header's visual order changes; the model's columns keep their numbers. Each move
    // shifts the sections after it, so the current visual position is read again for each column,
    // filling the places from left to right.
    for (int destino = 0; destino < int(std::size(colunas)); ++destino)
        for (int i = 0; i < m_modeloErros->columnCount(); ++i)
            if (m_modeloErros->fieldAt(i)->fieldName() == QLatin1String(colunas[destino].campo)) {
                cab->moveSection(cab->visualIndex(i), destino);
                break;
            }
    DBGridErro->resizeColumnsToContents();
    // No column starts wider than about 60 average characters, with 200 pixels as the least limit:
    // at 7 pixels a character the limit is 420. Longer text is still readable in the tooltip.
    const int maxima = std::max(200, DBGridErro->fontMetrics().averageCharWidth() * 60);
    for (int i = 0; i < m_modeloErros->columnCount(); ++i)
        if (DBGridErro->columnWidth(i) > maxima)
            DBGridErro->setColumnWidth(i, maxima);
    cab->setStretchLastSection(true);
}

// Prints from the log file on disk and not from the dataset behind the grid. The separate dataset
// can be ordered by section and key without disturbing the grid, and without the file nothing is
// printed.
void TfrmGeraArquivoXML::imprimeErros()
{
    TudmGeral &g = *m_ctx.geral;
    auto espera = dialogs().pleaseWait(QStringLiteral("Aguarde..."));
    orb::ds::ClientDataSet log;
    if (QFileInfo::exists(g.ArquivoLogErros()))
        log.loadFromFile(g.ArquivoLogErros());
    else
        return;
    log.setIndexFieldNames(QStringLiteral("SEQ;ID"));
    RelatorioPronto p = RelErro(log, CabecalhoDoCliente(*m_ctx.conexao, m_ctx.exercicio, m_ctx.cliente));
    // The wait notice is taken down before the preview opens; otherwise it would stay up for as
    // long as this method is running.
    espera.reset();
    orb::report::showPreview(*p.relatorio, this);
}

void TfrmGeraArquivoXML::abreArquivo(QTreeWidgetItem *item)
{
    if (!item || item->text(2).isEmpty())
        return;
    const int mes = cboMesVIDUDE->currentText().left(2).toInt();
    // The path is put together from the folder and month now in the form and the name in the third
    // column. Rows without a file name were left out above, and a path that does not exist ends
    // quietly.
    const QString arquivo = ExecucaoExportacao::PastaDoMes(edCaminho->text().trimmed(), mes) + item->text(2);
    if (!QFileInfo::exists(arquivo))
        return;
    // The editor comes from a different ini file than the form's values. With none configured, or
    // a path that does not exist, the double click does nothing; only a failed start gives a
    // message.
    const IniFile ini(RetornaDiretorioIni(QStringLiteral("NUVE.INI"), false) + QStringLiteral("Nuve.ini"));
    const QString editor = ini.readString(QStringLiteral("ORBQZ"), QStringLiteral("BLOCO_NOTAS")).trimmed();
    if (editor.isEmpty() || !QFileInfo::exists(editor))
        return;
    // The program and the file as separate arguments: no shell in between.
    if (!QProcess::startDetached(editor, {arquivo}))
        MessageBox(QStringLiteral("Não foi possível abrir o editor: ") + editor, QStringLiteral("Atenção"),
                   MB_OK | MB_ICONWARNING);
}

void TfrmGeraArquivoXML::closeEvent(QCloseEvent *e)
{
    // The run writes into this window: it closes only after the run ends.
    if (m_executando) {
        // Refused before the question is asked, so that any answer leaves the window open while
        // the run still writes to it. Closing comes later, from Restaura, once the run has
        // unwound.
        e->ignore();
        // A close already booked does not ask again. m_executando is tested once more after the
        // answer, because a booking made without a run would make the next run close the window at
        // its end.
        if (!m_fecharAoTerminar
            && MessageDlg(QStringLiteral("Há uma exportação em andamento.\rDeseja cancelá-la e fechar a janela?"),
                          mtConfirmation, mbYesNo)
                   == mrYes
            && m_executando) {
            m_fecharAoTerminar = true;
            setProperty(kFechaAoTerminar, true);
            BitPararClick();
        }
        return;
    }
    const QList<int> s = RzSplitter1->sizes();
    const int total = s.value(0) + s.value(1);
    // Saved as the list's share in percent: 420 of 600 gives 70. A hidden pane gives 100, and so
    // does a splitter without sizes; abrePainelErros reads that as its default of 70.
    const int p = total > 0 ? s.value(0) * 100 / total : 100;
    try {
        IniFile ini(arquivoParametros());
        ini.writeString(QString::fromLatin1(kSecao), QStringLiteral("PNLERRO"), QString::number(p));
    } catch (const std::exception &) {
        // The pane size is a convenience; closing goes on.
    }
    QWidget::closeEvent(e);
}

} // namespace orb::exporta
