/*
 * Offers the CSV exports in a list and runs the chosen one in a modal form. The row clicked
 * becomes the number the form hands to its ExportacaoCSV, which holds the rows and does the
 * export, while the form passes on the month and the folder and shows the rows in a grid. The
 * first show starts that object and then binds the grid to its list, so the grid has no model
 * before then. That model points into the export object and has to be gone before it is.
 */
#include "reports/forms/FrmExportaCSV.h"

#include "core/Dialogs.h"
#include "core/OrdenaGrid.h"
#include "core/forms/CoresGrade.h"
#include "core/forms/JanelasComuns.h"
#include "core/forms/UFundo.h"
#include "core/uAppException.h"
#include "platform/dataset/DataSetTableModel.h"

#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const char *const kMeses[] = {"01 - Janeiro",  "02 - Fevereiro", "03 - Março",    "04 - Abril",
                              "05 - Maio",     "06 - Junho",     "07 - Julho",    "08 - Agosto",
                              "09 - Setembro", "10 - Outubro",   "11 - Novembro", "12 - Dezembro"};

} // namespace

TfrmGerarRelatorio::TfrmGerarRelatorio(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmGerarRelatorio"));
    setWindowTitle(QStringLiteral("Exportar em CSV"));
    // Closing the window destroys it, so it has to be created with new, and a pointer kept to it
    // is stale after the close.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(660, 240); // the demonstratives' texts whole
    auto *v = new QVBoxLayout(this);
    lstRelatorio = new QTreeWidget(this);
    lstRelatorio->setObjectName(QStringLiteral("lstRelatorio"));
    lstRelatorio->setHeaderLabels({QStringLiteral("ANEXOS"), QStringLiteral("DEMONSTRATIVOS")});
    lstRelatorio->setRootIsDecorated(false);
    lstRelatorio->setColumnWidth(0, 120);
    lstRelatorio->setColumnWidth(1, 500);
    lstRelatorio->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The row order is the key: lstRelatorioClick passes the row's index on as the export number,
    // so the third row opens number 2. Sorting this tree would break that match.
    for (const ItemExportacaoCSV &i : ExportacoesCSV())
        lstRelatorio->addTopLevelItem(new QTreeWidgetItem({QStringLiteral("..."), i.texto}));
    v->addWidget(lstRelatorio);
    connect(lstRelatorio, &QTreeWidget::itemClicked, this,
            [this] { ExecutaProtegido([this] { lstRelatorioClick(); }, this); });
}

void TfrmGerarRelatorio::lstRelatorioClick()
{
    QTreeWidgetItem *item = lstRelatorio->currentItem();
    if (!item)
        return;
    const int n = lstRelatorio->indexOfTopLevelItem(item);
    if (n < 0 || n >= ExportacoesCSV().size())
        return;
    // The form lives on the stack and exec() blocks until it closes, so its destructor runs at the
    // end of this method, before the list window could delete it as a child.
    TfrmExportaRelatorio f(n, this);
    if (AntesDeMostrar)
        AntesDeMostrar(f);
    f.exec();
}

TfrmExportaRelatorio::TfrmExportaRelatorio(int numero, QWidget *parent)
    : QDialog(parent), m_exp(std::make_unique<ExportacaoCSV>(numero, *dm))
{
    setObjectName(QStringLiteral("frmExportaRelatorio"));
    setProperty("Tag", numero);
    resize(900, 560);
    auto *v = new QVBoxLayout(this);

    auto *grpPasta = new QGroupBox(QStringLiteral(" Salvo Arquivos em: "), this);
    auto *hp = new QHBoxLayout(grpPasta);
    edCaminho = new QLineEdit(grpPasta);
    edCaminho->setObjectName(QStringLiteral("edCaminho"));
    edCaminho->installEventFilter(this);
    btnAbrir = new QToolButton(grpPasta);
    btnAbrir->setObjectName(QStringLiteral("btnAbrir"));
    btnAbrir->setText(QStringLiteral("..."));
    hp->addWidget(edCaminho, 1);
    hp->addWidget(btnAbrir);
    v->addWidget(grpPasta);

    grpReferencia = new QGroupBox(QStringLiteral("Referência"), this);
    grpReferencia->setObjectName(QStringLiteral("grpReferencia"));
    auto *hr = new QHBoxLayout(grpReferencia);
    cboMes = new QComboBox(grpReferencia);
    cboMes->setObjectName(QStringLiteral("cboMes"));
    for (const char *m : kMeses)
        cboMes->addItem(QString::fromUtf8(m));
    // Adding the first item to an empty combo selects it, so the choice is cleared here to start
    // with no month. The change signal is connected further down, and this reset does not reach
    // cboMesChange.
    cboMes->setCurrentIndex(-1);
    hr->addWidget(cboMes);
    hr->addStretch();
    v->addWidget(grpReferencia);

    gridpesquisa = new QTableView(this);
    gridpesquisa->setObjectName(QStringLiteral("gridpesquisa"));
    gridpesquisa->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridpesquisa->setSelectionBehavior(QAbstractItemView::SelectRows);
    gridpesquisa->setSelectionMode(QAbstractItemView::SingleSelection);
    gridpesquisa->setItemDelegate(
        new CoresLinhas(QColor(239, 239, 230), QColor(247, 247, 239), QColor(247, 222, 156), gridpesquisa));
    gridpesquisa->verticalHeader()->hide();
    gridpesquisa->horizontalHeader()->setSectionsClickable(true);
    v->addWidget(gridpesquisa, 1);

    auto *hb = new QHBoxLayout;
    hb->addStretch();
    btnExportar = new QPushButton(QStringLiteral("&Exportar"), this);
    btnExportar->setObjectName(QStringLiteral("btnExportar"));
    btnSair = new QPushButton(QStringLiteral("Sair (Esc)"), this);
    btnSair->setObjectName(QStringLiteral("btnSair"));
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter in the folder
    // field would then press one of them.
    btnExportar->setAutoDefault(false);
    btnSair->setAutoDefault(false);
    hb->addWidget(btnExportar);
    hb->addWidget(btnSair);
    v->addLayout(hb);

    connect(btnExportar, &QPushButton::clicked, this,
            [this] { ExecutaProtegido([this] { btnExportarClick(); }, this); });
    connect(btnSair, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnAbrir, &QToolButton::clicked, this, [this] { ExecutaProtegido([this] { btnAbrirClick(); }, this); });
    connect(cboMes, &QComboBox::currentTextChanged, this,
            [this] { ExecutaProtegido([this] { cboMesChange(); }, this); });
    connect(gridpesquisa->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int c) { ExecutaProtegido([this, c] { OrdenaColuna(c); }, this); });
}

// The body runs while m_exp still exists; the members go next and the child widgets last, in the
// base class. Dropping the model here keeps it from outliving the list it reads.
TfrmExportaRelatorio::~TfrmExportaRelatorio()
{
    // The grid's model follows the list, which goes before the children do.
    gridpesquisa->setModel(nullptr);
    // The model was created without a parent, so nothing else frees it. It is still null if the
    // form was never shown, and deleting null does nothing.
    delete m_modelo;
}

void TfrmExportaRelatorio::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // A show event comes again whenever a hidden form is shown, but the export must start once.
    // The flag is set before Inicia, so a failed start is not repeated either.
    if (m_mostrado)
        return;
    m_mostrado = true;
    setWindowTitle(m_exp->ARQUIVO_DOC);
    grpReferencia->setVisible(m_exp->EscolheMes());
    ExecutaProtegido([this] { m_exp->Inicia(); }, this);
    ligaGrade();
}

void TfrmExportaRelatorio::ligaGrade()
{
    if (!m_modelo) {
        m_modelo = new orb::ds::DataSetTableModel(&m_exp->lista.cds);
        gridpesquisa->setModel(m_modelo);
        // setModel gives the grid a new selection model, so this has to come after it; taken
        // earlier, the model would follow a selection the grid no longer uses.
        m_modelo->followSelection(gridpesquisa->selectionModel());
    }
    // The court's column names are long: each column as wide as its name.
    gridpesquisa->resizeColumnsToContents();
}

void TfrmExportaRelatorio::cboMesChange()
{
    // Before the first show Inicia has not run, so a month set by then is not passed on.
    if (!m_mostrado)
        return;
    m_exp->EscolheMesTexto(cboMes->currentText());
    gridpesquisa->horizontalHeader()->setSortIndicatorShown(false);
    gridpesquisa->resizeColumnsToContents();
}

void TfrmExportaRelatorio::OrdenaColuna(int coluna)
{
    // The sort has to come first, because the arrow is read back from the index the list is left
    // with. An index with nonzero options gives a descending arrow; zero options, or no index by
    // that name, give an ascending one. The view's own sorting is not switched on, so setting the
    // indicator draws the arrow and sorts nothing.
    OrdenaGrid(m_modelo, coluna);
    const orb::ds::IndexDef *atual = m_exp->lista.cds.indexDefs().find(m_exp->lista.cds.indexName());
    auto *h = gridpesquisa->horizontalHeader();
    h->setSortIndicatorShown(true);
    h->setSortIndicator(coluna, atual && atual->options ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void TfrmExportaRelatorio::btnExportarClick()
{
    const ResultadoExportacaoCSV r = m_exp->Exportar(edCaminho->text());
    // The field gets the focus with its text selected, so the next thing typed replaces the
    // refused folder. Other results need nothing from the form.
    if (r == ResultadoExportacaoCSV::PastaInvalida) {
        edCaminho->setFocus();
        edCaminho->selectAll();
    }
}

void TfrmExportaRelatorio::edCaminhoExit()
{
    const QString t = edCaminho->text();
    // An empty path means the current directory to QDir, so a field of blanks would count as found
    // without the second test. With an existing folder, "/tmp/csv" becomes "/tmp/csv/", and
    // "/tmp/csv/" stays as it is.
    if (QDir(t.trimmed()).exists() && !t.trimmed().isEmpty()) {
        if (!t.endsWith(u'/') && !t.endsWith(u'\\'))
            edCaminho->setText(t + QDir::separator());
        return;
    }
    MessageDlg(MensagemVerifique(QStringLiteral("Pasta não encontrada.")), mtInformation, mbOK);
}

void TfrmExportaRelatorio::btnAbrirClick()
{
    TfrmOpenDiretorio f(this);
    ShowModalComFundo(&f);
    // A cancelled or vanished choice leaves the field alone. The closing separator is not added
    // here but by edCaminhoExit, when the field next loses the focus.
    if (!f.DiretorioSelecionado.isEmpty() && QDir(f.DiretorioSelecionado).exists())
        edCaminho->setText(f.DiretorioSelecionado);
}

bool TfrmExportaRelatorio::eventFilter(QObject *o, QEvent *e)
{
    // An empty field may be left without a message. The event is passed on afterwards, since the
    // line edit needs it for its own focus handling.
    if (o == edCaminho && e->type() == QEvent::FocusOut && !edCaminho->text().isEmpty())
        ExecutaProtegido([this] { edCaminhoExit(); }, this);
    return QDialog::eventFilter(o, e);
}
