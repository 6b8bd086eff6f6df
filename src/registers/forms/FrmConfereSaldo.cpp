/*
 * Runs the account check for one account, entity and unit, and shows its result in a grid and in a
 * printed report. The grid, the account title label and the report all read the same data set,
 * held by the ConfereSaldo object, so they share one current row. An entity comes in either from
 * the search window or from a typed code, and both ways end in mostraEntidade. Visualizar settles
 * the entity first and then runs the check, whose ResultadoAberto callback lays out the grid.
 * Imprimir works only on a result that is already open and has rows.
 */
#include "registers/forms/FrmConfereSaldo.h"

#include "core/Dialogs.h"
#include "core/forms/JanelasComuns.h"
#include "core/forms/UFundo.h"
#include "platform/dataset/DataSetTableModel.h"
#include "platform/report/DataSetPipeline.h"
#include "platform/report/Report.h"
#include "registers/CorrecaoComum.h"
#include "registers/forms/FrmCorrecaoComum.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace orb::registros {

namespace {

// The leading blanks are for the label in the window; the report trims them for its caption and
// page heading.
const QString kTitulo = QStringLiteral("  ANÁLISE DA CONTA CONTÁBIL MÊS A MÊS CONFORME VEDEZE/RURUV");

} // namespace

// m_dados is built over the data set inside m_confere, so m_confere must stay declared before
// m_dados in the class: members are initialised in declaration order.
TFConfereSaldo::TFConfereSaldo(QWidget *parent)
    : QDialog(parent), ContratoJanela(this), m_confere(std::make_unique<ConfereSaldo>(ConexaoAno(), ClienteAno())),
      m_dados(std::make_unique<orb::report::DataSetPipeline>(m_confere->cdsConta()))
{
    setObjectName(QStringLiteral("FConfereSaldo"));
    setWindowTitle(QStringLiteral("Lista Resumida dos Valores do Diário para a Conta"));
    resize(820, 600);
    auto *v = new QVBoxLayout(this);
    auto *titulo = new QLabel(kTitulo, this);
    QFont f = titulo->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 2);
    titulo->setFont(f);
    v->addWidget(titulo);

    auto *topo = new QHBoxLayout;
    auto *conta = new QGroupBox(QStringLiteral("Conta Contábil"), this);
    auto *lc = new QVBoxLayout(conta);
    edConta = new QLineEdit(conta);
    edConta->setObjectName(QStringLiteral("edConta"));
    // Nine digits in seven groups. With a mask, text() keeps the dots, so an untouched field gives
    // "......" and not an empty string; Visualizar passes it on in that form.
    edConta->setInputMask(QStringLiteral("9.9.9.9.9.99.99;_"));
    edConta->setFixedWidth(140);
    lblTitco = new QLabel(conta);
    lblTitco->setObjectName(QStringLiteral("lblTitco"));
    lc->addWidget(edConta);
    lc->addWidget(lblTitco);
    topo->addWidget(conta);

    auto *entidade = new QGroupBox(QStringLiteral(" Entidade Contábil: "), this);
    auto *le = new QGridLayout(entidade);
    edEmpresa = new QLineEdit(entidade);
    edEmpresa->setObjectName(QStringLiteral("edEmpresa"));
    // Qt holds back editingFinished while the validator does not accept the text, and an empty
    // text is not accepted. An emptied code is therefore noticed only when Visualizar calls
    // localizaEmpresa.
    edEmpresa->setValidator(new QIntValidator(0, 999999, edEmpresa));
    edEmpresa->setFixedWidth(70);
    auto *pesquisa = new QToolButton(entidade);
    pesquisa->setObjectName(QStringLiteral("btnPesquisaEmpresa"));
    pesquisa->setText(QStringLiteral("..."));
    lblNome = new QLabel(entidade);
    lblNome->setObjectName(QStringLiteral("lblNome"));
    edUnidade = new QLineEdit(entidade);
    edUnidade->setObjectName(QStringLiteral("edUnidade"));
    edUnidade->setFixedWidth(70);
    le->addWidget(edEmpresa, 0, 0);
    le->addWidget(pesquisa, 0, 1);
    le->addWidget(lblNome, 0, 2, 1, 2);
    le->addWidget(new QLabel(QStringLiteral("Unidade Gestora: "), entidade), 1, 0, 1, 2);
    le->addWidget(edUnidade, 1, 2);
    le->setColumnStretch(3, 1);
    topo->addWidget(entidade, 1);
    v->addLayout(topo);

    auto *acoes = new QHBoxLayout;
    chkConsolidado = new QCheckBox(QStringLiteral("Filtrar Dados Consolidados"), this);
    chkConsolidado->setObjectName(QStringLiteral("chkConsolidado"));
    // Only the starting state: mostraEntidade sets the box again from the entity's type.
    chkConsolidado->setChecked(true);
    auto *visualizar = Botao(this, QStringLiteral("btnVisualizar"), QStringLiteral("&Visualizar Resultado"));
    acoes->addWidget(chkConsolidado);
    acoes->addStretch();
    acoes->addWidget(visualizar);
    v->addLayout(acoes);

    Grade = GradeDados(this, QStringLiteral("Grade"), m_confere->cdsConta(), CoresConfereSaldo(), false);
    v->addWidget(Grade, 1);
    auto *rodape = new QLabel(QStringLiteral("Lista Resumida dos Valores do Diário para a Conta"), this);
    v->addWidget(rodape);
    auto *baixo = new QHBoxLayout;
    auto *imprimir = Botao(this, QStringLiteral("btnImprimir"), QStringLiteral("Imprimir"));
    auto *sair = Botao(this, QStringLiteral("btnSair"), QStringLiteral("Sair"));
    baixo->addStretch();
    baixo->addWidget(imprimir);
    baixo->addWidget(sair);
    v->addLayout(baixo);

    connect(pesquisa, &QToolButton::clicked, this, [this] { PesquisaEmpresa(); });
    connect(edEmpresa, &QLineEdit::editingFinished, this, [this] { localizaEmpresa(); });
    connect(visualizar, &QPushButton::clicked, this, [this] { Visualizar(); });
    connect(imprimir, &QPushButton::clicked, this, [this] { Imprimir(); });
    connect(sair, &QPushButton::clicked, this, &QDialog::reject);
    // The cast is not checked at run time; it relies on GradeDados giving the grid a
    // DataSetTableModel, as mostraColunas does too.
    auto *m = static_cast<orb::ds::DataSetTableModel *>(Grade->model());
    connect(m, &orb::ds::DataSetTableModel::currentRowChanged, this, [this] { mostraTitulo(); });
    // Laid out before the outcome's message, not behind it.
    m_confere->ResultadoAberto = [this] {
        // Columns are hidden and titles refreshed before the widths are measured, so the widths
        // fit the header the user will see.
        mostraColunas();
        Grade->resizeColumnsToContents();
    };
}

// The grid is a child widget, deleted by the QWidget base after m_confere and its data set are
// already gone. Taking the model away here keeps the view from reaching a destroyed data set.
TFConfereSaldo::~TFConfereSaldo() { Grade->setModel(nullptr); }

// Runs on each change of the current row and at the end of Visualizar. The field is read only from
// an open data set with rows; otherwise the label is blanked.
void TFConfereSaldo::mostraTitulo()
{
    orb::TClientDataSet &c = m_confere->cdsConta();
    lblTitco->setText(c.active() && !c.isEmpty() ? c.fieldByName(QStringLiteral("TITCO")).asString() : QString());
}

void TFConfereSaldo::mostraEntidade(const EntidadeConfere &e)
{
    // Recorded before the warning below can open, so a localizaEmpresa that runs from then on
    // finds this code already shown and does not look it up again.
    m_empresaMostrada = e.empresa;
    edEmpresa->setText(e.empresa);
    lblNome->setText(e.nome);
    edUnidade->setText(e.unidade);
    if (e.unidade.isEmpty())
        MessageDlg(QStringLiteral("Antes de Gerar os Arquivos Certifique-se que os Relacionamentos da "
                                  "\"Unidade Gestora\"\rEstão Corretos e de Acordo Com os Códigos do V E L M A "
                                  "S!\r\rPara isso Utilize o Menu:\r   >Relacionamentos\r   >    >Relacionamento "
                                  "das Entidades (UG./UO.)"),
                   mtWarning, mbOK);
    // Overrides whatever the user had chosen: type "1" ticks the box, any other type clears it.
    chkConsolidado->setChecked(e.tipo == QLatin1String("1"));
}

// The entity on the screen changes only when the search closes with 1 and its data set is open
// with rows; otherwise the fields stay as they were.
void TFConfereSaldo::PesquisaEmpresa()
{
    auto *p = new TFrmPesquisaEmpresa(this);
    if (ShowModalComFundo(p) == 1 && p->cdsLocEmpresa.cds.active() && !p->cdsLocEmpresa.cds.isEmpty()) {
        orb::TClientDataSet &e = p->cdsLocEmpresa.cds;
        // Codes are trimmed because they are compared exactly later: a type of "1 " would not
        // match "1" in mostraEntidade. The name is taken as it is.
        const auto campo = [&](const char *n) { return e.fieldByName(QLatin1String(n)).asString().trimmed(); };
        mostraEntidade(
            {campo("EMPRESA"), e.fieldByName(QStringLiteral("NOME")).asString(), campo("CODAUDESP"), campo("TIPO")});
    }
    // The data set read above belongs to this dialog, so it can be deleted only after the values
    // have been taken.
    delete p;
    edEmpresa->setFocus();
}

// m_empresaMostrada saves repeated queries: with "12" shown, "12" again returns at once, while
// "13" clears the old entity and is looked up.
bool TFConfereSaldo::localizaEmpresa()
{
    const QString codigo = edEmpresa->text().trimmed();
    if (codigo == m_empresaMostrada)
        return true;
    // Cleared before the lookup, so a failed one leaves no old name or unit beside the new code,
    // and the same unknown code is looked up again next time.
    m_empresaMostrada.clear();
    lblNome->clear();
    edUnidade->clear();
    if (codigo.isEmpty())
        return true; // the check itself asks for it
    const std::optional<EntidadeConfere> e = m_confere->Entidade(codigo);
    if (!e) {
        edEmpresa->setFocus();
        return false;
    }
    mostraEntidade(*e);
    return true;
}

void TFConfereSaldo::mostraColunas()
{
    // The result's columns are the query's: hide and title them once it is open.
    auto *m = static_cast<orb::ds::DataSetTableModel *>(Grade->model());
    // A column without a field keeps its present visibility.
    for (int i = 0; i < m->columnCount(); ++i)
        if (orb::ds::Field *f = m->fieldAt(i))
            Grade->setColumnHidden(i, !f->visible());
    // Makes the header read its titles again. The last index is inclusive, 0 to 4 for five
    // columns, so with no columns it would be -1; hence the test.
    if (m->columnCount() > 0)
        emit m->headerDataChanged(Qt::Horizontal, 0, m->columnCount() - 1);
}

void TFConfereSaldo::Visualizar()
{
    // The figures are always those of the entity on the screen.
    if (!localizaEmpresa())
        return;
    // The returned reason decides which field gets the focus; any other outcome leaves the focus
    // alone.
    switch (
        m_confere->Visualiza({edEmpresa->text(), edUnidade->text(), edConta->text(), chkConsolidado->isChecked()})) {
    case ConfereSaldo::Recusa::Empresa: edEmpresa->setFocus(); break;
    case ConfereSaldo::Recusa::Unidade: edUnidade->setFocus(); break;
    case ConfereSaldo::Recusa::Conta: edConta->setFocus(); break;
    default: break;
    }
    // Reached after a refusal too, so the label matches the data set whatever the outcome.
    mostraTitulo();
}

// The report keeps a plain pointer to m_dados, so it must not outlive this window. The account
// title is copied from the label, so it is the one of the row current when the report is built.
std::unique_ptr<orb::report::Report> TFConfereSaldo::MontaRelatorio()
{
    using namespace orb::report;
    auto r = std::make_unique<Report>();
    r->name = QStringLiteral("ConfereSaldo");
    r->caption = kTitulo.trimmed();
    r->pipeline = m_dados.get();
    Label &t = r->pageHeader.addLabel({0, 0, 190, 7}, kTitulo.trimmed());
    t.font.bold = true;
    t.font.pointSize = 12;
    t.alignment = Qt::AlignHCenter | Qt::AlignTop;
    r->pageHeader.addLabel({0, 9, 20, 5}, QStringLiteral("CONTA:")).font.bold = true;
    r->pageHeader.addLabel({20, 9, 170, 5}, lblTitco->text());
    // One table drives both the headings and the detail fields, which keeps them aligned. Each x
    // is the previous x plus its width (22 + 48 = 70, 70 + 40 = 110), and the last column ends at
    // 190, the width of the rule and the grey box.
    const struct {
        double x, w;
        const char *titulo, *campo;
        bool valor;
    } colunas[] = {{0, 22, "Movimento", "MOVIMENTO", false},
                   {22, 48, "Conta Contábel", "BALCO", false},
                   {70, 40, "Total Débito", "DEBIT", true},
                   {110, 40, "Total Crédito", "CREDI", true},
                   {150, 40, "Saldo", "SALDO_CONTA", true}};
    for (const auto &c : colunas) {
        Label &l = r->pageHeader.addLabel({c.x, 16, c.w, 5}, QString::fromUtf8(c.titulo));
        l.font.bold = true;
        if (c.valor)
            l.alignment = Qt::AlignRight | Qt::AlignTop;
    }
    // The headings end at 16 + 5 = 21, the rule fills 21.5 to 22, and the band closes at 23;
    // moving one means moving the others.
    r->pageHeader.addLine({0, 21.5, 190, 0.5});
    r->pageHeader.height = 23;
    // Every other line on grey.
    Box &fundo = r->detail.addBox({0, 0, 190, 5});
    fundo.weight = 0;
    fundo.fill = QColor(0xE6, 0xE6, 0xE6);
    fundo.lines = Lines::Even;
    for (const auto &c : colunas) {
        // The part after the semicolon formats negative amounts, with a leading minus. Text
        // columns get an empty format.
        FieldText &f = r->detail.addField({c.x, 0, c.w, 5}, QLatin1String(c.campo),
                                          c.valor ? QStringLiteral("#,0.00;-#,0.00") : QString());
        if (c.valor)
            f.alignment = Qt::AlignRight | Qt::AlignTop;
    }
    r->detail.height = 5;
    return r;
}

void TFConfereSaldo::Imprimir()
{
    orb::TClientDataSet &c = m_confere->cdsConta();
    if (!c.active() || c.isEmpty()) {
        MessageDlg(QStringLiteral("Nenhuma Informação para ser Impresso!"), mtWarning, mbOK);
        return;
    }
    // The report reads the data set that the grid shows, so printing can move its current row; the
    // bookmark brings the user back to it.
    const auto marca = c.bookmark();
    MontaRelatorio()->print();
    if (c.bookmarkValid(marca))
        c.gotoBookmark(marca);
}

} // namespace orb::registros
