/*
 * Builds three small dialogs, a folder chooser, an entity search and a collector path form, plus
 * the confirm row that the search uses. The dialogs hold the widgets and the flow, while folder
 * operations, SQL text and stored settings come from functions called here. The chooser keeps its
 * current folder in the status label's text, which its buttons read back. The search and the path
 * form load their stored values each time they are shown, not in their constructors.
 */
#include "core/forms/JanelasComuns.h"

#include "core/Caminhos.h"
#include "core/JanelasComunsLogica.h"
#include "core/forms/CoresGrade.h"
#include "platform/dataset/DataSetTableModel.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

QPushButton *botao(const QString &texto, QWidget *pai)
{
    auto *b = new QPushButton(texto, pai);
    // Push buttons in a dialog are auto-default, so Enter could press whichever has the focus;
    // with this off, Enter goes to the button set as default.
    b->setAutoDefault(false);
    return b;
}

} // namespace

// The returned layout has no parent yet: the caller must add it to its own layout, which then owns
// it. The two buttons already belong to the dialog and close it with accept or reject. A null left
// widget just leaves the stretch at that side.
LinhaConfirmacao LinhaConfirma(QDialog *d, const QString &ok, const QString &voltar, QWidget *esquerda, bool okPadrao)
{
    LinhaConfirmacao r{new QHBoxLayout, botao(ok, d), botao(voltar, d)};
    r.ok->setDefault(okPadrao);
    if (esquerda)
        r.linha->addWidget(esquerda);
    r.linha->addStretch();
    r.linha->addWidget(r.ok);
    r.linha->addWidget(r.voltar);
    QObject::connect(r.ok, &QPushButton::clicked, d, &QDialog::accept);
    QObject::connect(r.voltar, &QPushButton::clicked, d, &QDialog::reject);
    return r;
}

TfrmOpenDiretorio::TfrmOpenDiretorio(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmOpenDiretorio"));
    setWindowTitle(QStringLiteral("Selecione o Diretório"));
    resize(420, 460);
    auto *v = new QVBoxLayout(this);
    auto *topo = new QHBoxLayout;
    auto *nova = botao(QStringLiteral("Nova Pasta"), this);
    auto *deleta = botao(QStringLiteral("Deletar Pasta"), this);
    topo->addWidget(nova);
    topo->addWidget(deleta);
    topo->addStretch();
    v->addLayout(topo);
    m_modelo = new QFileSystemModel(this);
    m_modelo->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    m_modelo->setRootPath(QDir::rootPath());
    m_arvore = new QTreeView(this);
    m_arvore->setObjectName(QStringLiteral("ShellTree"));
    m_arvore->setModel(m_modelo);
    // Column 0 is the folder name; the model's other columns are hidden.
    for (int c = 1; c < m_modelo->columnCount(); ++c)
        m_arvore->hideColumn(c);
    m_arvore->setHeaderHidden(true);
    v->addWidget(m_arvore, 1);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("StatusBar"));
    m_status->setFrameShape(QFrame::StyledPanel);
    v->addWidget(m_status);
    auto *baixo = new QHBoxLayout;
    auto *seleciona = botao(QStringLiteral("Selecionar"), this);
    seleciona->setDefault(true);
    auto *sair = botao(QStringLiteral("Sair"), this);
    baixo->addStretch();
    baixo->addWidget(seleciona);
    baixo->addWidget(sair);
    v->addLayout(baixo);
    // Connected after setModel, because setting a model gives the view a new selection model and a
    // connection to the old one would hear nothing.
    connect(m_arvore->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &i) { EscolhePasta(m_modelo->filePath(i)); });
    connect(seleciona, &QPushButton::clicked, this, [this] { Selecionar(); });
    connect(sair, &QPushButton::clicked, this, [this] { Sair(); });
    connect(nova, &QPushButton::clicked, this, [this] { NovaPasta(); });
    connect(deleta, &QPushButton::clicked, this, [this] { DeletarPasta(); });
    // Sets the label first, so a folder is on record even if the tree cannot find an index for it.
    EscolhePasta(QDir::homePath());
    m_arvore->setCurrentIndex(m_modelo->index(QDir::homePath()));
}

QString TfrmOpenDiretorio::PastaAtual() const { return m_status->text(); }

void TfrmOpenDiretorio::EscolhePasta(const QString &pasta)
{
    // An empty path stays empty instead of turning into a lone separator.
    m_status->setText(pasta.isEmpty() ? QString() : PastaComSeparador(pasta));
}

void TfrmOpenDiretorio::Selecionar()
{
    // An empty answer means the folder was not confirmed, and the dialog stays open for another
    // choice.
    const QString escolhida = ConfirmaPastaSelecionada(PastaAtual());
    if (escolhida.isEmpty())
        return;
    // Stored before accept, so the caller finds it once the dialog has closed.
    DiretorioSelecionado = escolhida;
    accept();
}

void TfrmOpenDiretorio::Sair()
{
    // Cleared so that a dialog shown again does not hand back an earlier choice.
    DiretorioSelecionado.clear();
    reject();
}

// Creates the folder starting from the current one; an empty result leaves label and tree as they
// were, otherwise both move to the new folder.
void TfrmOpenDiretorio::NovaPasta()
{
    const QString nova = CriaNovaPasta(PastaAtual());
    if (nova.isEmpty())
        return;
    EscolhePasta(nova);
    m_arvore->setCurrentIndex(m_modelo->index(nova));
}

void TfrmOpenDiretorio::DeletarPasta()
{
    const QString pasta = PastaAtual();
    if (!DeletaPasta(pasta))
        return;
    QString acima = pasta;
    // The label's text ends in a separator, which must go before path() can give the parent:
    // "/a/b/" becomes "/a/b" and then "/a". Left on, path() would return "/a/b", the folder just
    // deleted.
    acima.chop(1);
    EscolhePasta(QFileInfo(acima).path());
}

// Without the data module the list gets a null connection, so the dialog can still be constructed.
TFrmPesquisaEmpresa::TFrmPesquisaEmpresa(QWidget *parent)
    : QDialog(parent), cdsLocEmpresa(QStringLiteral("cdsLocEmpresa"), dm ? &dm->Conexao : nullptr)
{
    setObjectName(QStringLiteral("FrmPesquisaEmpresa"));
    setWindowTitle(QStringLiteral("Pesquisa de Empresas"));
    resize(900, 400); // every column in sight, both CPFs too
    auto *v = new QVBoxLayout(this);
    Grade = new QTableView(this);
    Grade->setObjectName(QStringLiteral("Grade"));
    Grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grade->setSelectionMode(QAbstractItemView::SingleSelection);
    Grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A view does not take ownership of its delegate; the grid is passed as parent so that the two
    // go together.
    Grade->setItemDelegate(
        new CoresLinhas(QColor(0xDA, 0xDA, 0xC5), QColor(0xF9, 0xF9, 0xF7), QColor(0xFF, 0xB6, 0x6C), Grade));
    Grade->verticalHeader()->hide();
    Grade->horizontalHeader()->setStretchLastSection(true);
    // The model works on a pointer to the member's data set, so it must not outlive it; the
    // destructor sees to the order.
    m_modelo = new orb::ds::DataSetTableModel(&cdsLocEmpresa.cds, this);
    Grade->setModel(m_modelo);
    m_modelo->followSelection(Grade->selectionModel());
    v->addWidget(Grade, 1);
    chkTodas = new QCheckBox(QStringLiteral("Mostrar Todas Entidades"), this);
    chkTodas->setObjectName(QStringLiteral("chkTodas"));
    v->addLayout(LinhaConfirma(this, QStringLiteral("&Ok"), QStringLiteral("&Voltar"), chkTodas).linha);
    connect(Grade, &QTableView::doubleClicked, this, &QDialog::accept);
    // Uses clicked and not toggled: setChecked in showEvent emits no click, so the list is opened
    // once per showing and not twice.
    connect(chkTodas, &QCheckBox::clicked, this, [this] { AbreLista(); });
}

TFrmPesquisaEmpresa::~TFrmPesquisaEmpresa()
{
    // A destructor is noexcept by default, so an exception leaving it would end the program.
    try {
        GravaMostraTodasEmpresas(chkTodas->isChecked());
    } catch (const std::exception &) {
        // The option is a convenience; a read-only data folder keeps the old one.
    }
    // The grid's model follows the list, which goes before the children do.
    Grade->setModel(nullptr);
    delete m_modelo;
    cdsLocEmpresa.cds.close();
}

void TFrmPesquisaEmpresa::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // The stored option has to be in the box first, as AbreLista builds its SQL from it.
    chkTodas->setChecked(LeMostraTodasEmpresas());
    AbreLista();
}

// Runs on each showing and on each click of the check box. The data set is closed before its
// command text is replaced, then opened, labelled and measured anew.
void TFrmPesquisaEmpresa::AbreLista()
{
    orb::TClientDataSet &c = cdsLocEmpresa.cds;
    c.close();
    c.setCommandText(SqlPesquisaEmpresa(chkTodas->isChecked()));
    c.open();
    // Headed as the user reads them, not by their column names.
    static const struct {
        const char *campo, *titulo;
    } titulos[] = {{"EMPRESA", "Entidade"},          {"NOME", "Nome"},
                   {"CODAUDESP", "Unidade Gestora"}, {"TIPO", "Tipo"},
                   {"CPF_CONT", "CPF do Contador"},  {"CPF_GESTOR", "CPF do Gestor"}};
    for (const auto &t : titulos)
        if (orb::ds::Field *f = c.findField(QString::fromLatin1(t.campo)))
            f->setDisplayLabel(QString::fromUtf8(t.titulo));
    // Tells the grid to read the headings again. Sections are counted from 0, so six columns give
    // 0 to 5; with no columns the range would end at -1, hence the test.
    if (m_modelo->columnCount() > 0)
        emit m_modelo->headerDataChanged(Qt::Horizontal, 0, m_modelo->columnCount() - 1);
    // Comes after the new headings because the widths take the titles into account as well as the
    // values.
    Grade->resizeColumnsToContents();
    // Gives the user a selected row from the start, so Ok can be pressed at once; an empty list
    // has no row to select.
    if (!c.isEmpty())
        Grade->selectRow(0);
}

TfrmCaminhoNotas::TfrmCaminhoNotas(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCaminhoNotas"));
    setWindowTitle(QStringLiteral("Coletor do VIDUDE"));
    resize(520, 150);
    auto *v = new QVBoxLayout(this);
    auto *titulo = new QLabel(QStringLiteral("  Selecione o Programa do Coletor do Vidude"), this);
    titulo->setStyleSheet(QStringLiteral("font-weight: bold;"));
    v->addWidget(titulo);
    auto *grupo = new QGroupBox(QStringLiteral(" Selecione o  Arquivos: "), this);
    auto *h = new QHBoxLayout(grupo);
    edCaminho = new QLineEdit(grupo);
    edCaminho->setObjectName(QStringLiteral("edCaminho"));
    auto *procura = new QPushButton(QStringLiteral("..."), grupo);
    procura->setAutoDefault(false);
    procura->setToolTip(QStringLiteral("Procurar o programa"));
    h->addWidget(edCaminho, 1);
    h->addWidget(procura);
    v->addWidget(grupo);
    auto *salvar = new QPushButton(QStringLiteral("&Salvar"), this);
    auto *baixo = new QHBoxLayout;
    baixo->addStretch();
    baixo->addWidget(salvar);
    v->addLayout(baixo);
    connect(salvar, &QPushButton::clicked, this, [this] { Salvar(); });
    connect(procura, &QPushButton::clicked, this, [this] {
        // A save dialog accepts a name that does not exist yet, and the option drops the overwrite
        // question, since the file is only being pointed at. Cancelling returns an empty name and
        // keeps the path already typed.
        const QString f = QFileDialog::getSaveFileName(this, windowTitle(), edCaminho->text(),
                                                       QStringLiteral("Coletor do Vidude (ValidadorVidude.bat)"),
                                                       nullptr, QFileDialog::DontConfirmOverwrite);
        if (!f.isEmpty())
            edCaminho->setText(f);
    });
}

void TfrmCaminhoNotas::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Read again on each showing, so text that was typed but not saved is dropped.
    edCaminho->setText(LeCaminhoColetor(Ambiente().pastaPrograma));
}

// Stores the path as typed, with no check here that the file exists, and leaves the dialog open.
void TfrmCaminhoNotas::Salvar() { GravaCaminhoColetor(Ambiente().pastaPrograma, edCaminho->text()); }
