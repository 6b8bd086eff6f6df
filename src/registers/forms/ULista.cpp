/*
 * Runs a pick dialog: the base lays out two search edits, a grid over cdsDados and the buttons,
 * while a derived dialog supplies Carrega and Pesquisa. The caller fills the public members first,
 * because the first show runs Carrega, which loads cdsDados and calls MostraColunas to put it in
 * the grid. After that, searches work on the rows already loaded. The choice is the current row of
 * cdsDados, which must be read before the dialog is destroyed.
 */
#include "registers/forms/ULista.h"

#include "core/Caminhos.h"
#include "core/forms/JanelasComuns.h"
#include "core/uAppException.h"
#include "export/UdmGeral.h"
#include "platform/dataset/DataSetTableModel.h"
#include "registers/ListasCodigos.h"
#include "registers/forms/GradesCadastro.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace orb::cadastros;

// Geral takes the value udmGeral has at this moment, which can be null; another export state must
// be set before the dialog shows.
TFListaBase::TFListaBase(QWidget *parent) : QDialog(parent), cdsDados(QStringLiteral("cdsDados")), Geral(udmGeral)
{
    setWindowTitle(QStringLiteral("LISTA"));
    resize(720, 480);
    auto *v = new QVBoxLayout(this);
    pNome = new QLabel(QStringLiteral("..."), this);
    pNome->setObjectName(QStringLiteral("pNome"));
    pNome->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 12pt; padding: 6px;"));
    v->addWidget(pNome);
    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    v->addWidget(lblStatus);

    auto *g = new QGridLayout;
    edCodigo = new QLineEdit(this);
    edCodigo->setObjectName(QStringLiteral("edCodigo"));
    edPesquisa = new QLineEdit(this);
    edPesquisa->setObjectName(QStringLiteral("edPesquisa"));
    btnPesquisa = new QPushButton(QStringLiteral("Pesquisa"), this);
    btnPesquisa->setObjectName(QStringLiteral("btnPesquisa"));
    // In a QDialog an auto-default button can take Enter as its click; here eventFilter decides
    // what Enter does.
    btnPesquisa->setAutoDefault(false);
    g->addWidget(new QLabel(QStringLiteral("Código:"), this), 0, 0);
    g->addWidget(new QLabel(QStringLiteral("Descrição:"), this), 0, 1);
    g->addWidget(edCodigo, 1, 0);
    g->addWidget(edPesquisa, 1, 1);
    g->addWidget(btnPesquisa, 1, 2);
    g->setColumnStretch(1, 1);
    v->addLayout(g);

    Grade = new QTableView(this);
    Grade->setObjectName(QStringLiteral("Grade"));
    PreparaGrade(Grade, PaletaCadastro());
    v->addWidget(Grade, 1);

    btnAjuda = new QPushButton(QStringLiteral("Ajuda"), this);
    btnAjuda->setObjectName(QStringLiteral("btnAjuda"));
    btnAjuda->setAutoDefault(false);
    // Enter belongs to the search boxes.
    const LinhaConfirmacao baixo =
        LinhaConfirma(this, QStringLiteral("&OK"), QStringLiteral("&Voltar"), btnAjuda, false);
    btnOK = baixo.ok;
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnVoltar = baixo.voltar;
    btnVoltar->setObjectName(QStringLiteral("btnVoltar"));
    v->addLayout(baixo.linha);

    connect(btnPesquisa, &QPushButton::clicked, this, [this] { ExecutaProtegido([this] { Pesquisa(); }, this); });
    // Qt emits doubleClicked only for a valid index, so a double click on the empty part of the
    // grid does not accept.
    connect(Grade, &QTableView::doubleClicked, this, &QDialog::accept);
    for (QWidget *w :
         {static_cast<QWidget *>(edCodigo), static_cast<QWidget *>(edPesquisa), static_cast<QWidget *>(Grade)})
        w->installEventFilter(this);
    // Rows of a court list are never deleted.
    cdsDados.beforeDelete = [](orb::ds::DataSet &) { throw orb::ds::EAbort(); };
    // cdsDados is still closed, so this only gives the grid its model; the column titles come with
    // Carrega.
    MostraColunas({});
}

// cdsDados is a member and is destroyed before QDialog deletes its child widgets. The grid
// therefore drops the model first, then the model goes, and the dataset closes last.
TFListaBase::~TFListaBase()
{
    Grade->setModel(nullptr);
    delete m_modelo;
    cdsDados.close();
}

void TFListaBase::MostraColunas(const QList<QPair<QString, QString>> &colunas)
{
    if (cdsDados.active()) {
        // With titles given, each field starts hidden and the loop below shows the named ones;
        // with none, they are all visible. A name the dataset does not have is skipped.
        for (int i = 0; i < cdsDados.fieldCount(); ++i)
            cdsDados.field(i).setVisible(colunas.isEmpty());
        for (const auto &c : colunas)
            if (orb::ds::Field *f = cdsDados.findField(c.first)) {
                f->setVisible(true);
                f->setDisplayLabel(c.second);
            }
    }
    // The result must be kept: m_modelo is what Modelo() hands out, what the next swap receives
    // and what the destructor deletes.
    m_modelo = TrocaModelo(Grade, &cdsDados, m_modelo);
    Grade->horizontalHeader()->setStretchLastSection(true);
    if (cdsDados.active())
        Grade->resizeColumnToContents(0);
}

// A dialog can receive several show events, so m_carregou limits the load to the first. It is set
// before Carrega runs, so a load that fails is not tried again on a later show.
void TFListaBase::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (m_carregou)
        return;
    m_carregou = true;
    ExecutaProtegido([this] { Carrega(); }, this);
}

// Returning true consumes the key, so Enter in an edit searches without reaching the dialog's own
// Enter handling. Down in an edit moves to the rows, where Enter chooses.
bool TFListaBase::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent *>(e)->key();
        const bool enter = tecla == Qt::Key_Return || tecla == Qt::Key_Enter;
        if (o == Grade && enter) {
            // Going through click() means that a disabled OK button also blocks Enter.
            btnOK->click();
            return true;
        }
        if (o != Grade && enter) {
            ExecutaProtegido([this] { Pesquisa(); }, this);
            return true;
        }
        if (o != Grade && tecla == Qt::Key_Down) {
            Grade->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

TFLista::TFLista(QWidget *parent) : TFListaBase(parent)
{
    setObjectName(QStringLiteral("FLista"));
    btnAjuda->hide();
    // The code searches at each change of its text; the description waits for Enter or the button.
    connect(edCodigo, &QLineEdit::textChanged, this, [this] { ExecutaProtegido([this] { Pesquisa(); }, this); });
}

void TFLista::Carrega()
{
    const QString tabelas = PastaTabelas.isEmpty() ? RetornaCaminho(QStringLiteral("TD")) : PastaTabelas;
    const QString dados = PastaDados.isEmpty() ? RetornaCaminho(QStringLiteral("D")) : PastaDados;
    const CargaLista r = CarregaLista(cdsDados, LISTA, Geral, tabelas, dados);
    MostraColunas({{QStringLiteral("CODIGO"), QStringLiteral(" Código")},
                   {QStringLiteral("DESCRICAO"), QStringLiteral(" Descrição")}});
    // Only lists 11 and 15 warn about a missing file; for another list nothing is said here.
    if (r == CargaLista::SemArquivo && (LISTA == u"11" || LISTA == u"15"))
        AvisaArquivoNaoEncontrado();
    // The cursor goes after the fourth character, or to the end of a shorter text: with 2
    // characters, min(4, 2) gives 2.
    if (LISTA == u"11")
        edCodigo->setCursorPosition(std::min<int>(4, int(edCodigo->text().size())));
    // The starting code was set before there were rows, so its filter is applied now.
    if (!edCodigo->text().isEmpty())
        Pesquisa();
}

void TFLista::Pesquisa() { FiltraLista(cdsDados, edCodigo->text(), edPesquisa->text()); }
