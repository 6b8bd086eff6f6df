/*
 * Lets the user choose a month, entity, fund and link and open an annex from a list of entries
 * held by selecao. The first show fills the entity combo and the rows. After that, a click or
 * Enter passes through eventFilter and abreDepois to lstMunicipaisClick, which hands the row to
 * selecao.Clique together with this window as its JanelaAnexos. Month and entity go to selecao as
 * soon as they are picked, while fund and link are read only when an entry is opened. Rows and
 * entries are matched by position alone, so the tree must keep the order of selecao.entradas.
 */
#include "reports/forms/UAnexosORB.h"

#include <utility>

#include "core/BaseDados.h"
#include "core/Formularios.h"
#include "core/forms/UFundo.h"
#include "export/UdmGeral.h"
#include "registers/forms/LocalizaVinculo.h"
#include "registers/forms/uPesqFundo.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

// The year is the open client record's, or the current one when there is no dm or Cadcli, so the
// window can be built before a year is open.
TfrmListaAnexos::TfrmListaAnexos(TSelecaoAnexos::Lista lista, QWidget *parent)
    : QWidget(parent), selecao(lista, dm && dm->Cadcli ? dm->Cadcli->Exercicio().toInt() : QDate::currentDate().year())
{
    setWindowTitle(QStringLiteral("Anexos ORB"));
    // Closing the window destroys it, so it must be created with new and no pointer to it kept
    // past the close.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(900, 620);
    auto *v = new QVBoxLayout(this);
    auto *topo = new QHBoxLayout;
    auto *f = new QFormLayout;
    CBMES = new QComboBox(this);
    CBMES->setObjectName(QStringLiteral("CBMES"));
    CBMES->addItems(TSelecaoAnexos::Meses());
    CBMES->setPlaceholderText(QStringLiteral(" <Escolha o Mês>"));
    // No month is preselected: the placeholder shows, and DefineMes is not called until the user
    // picks one.
    CBMES->setCurrentIndex(-1);
    f->addRow(QStringLiteral("Mês:"), CBMES);
    cboEnt = new QComboBox(this);
    cboEnt->setObjectName(QStringLiteral("cboEnt"));
    cboEnt->setMinimumWidth(320);
    // Long entity names and the norm's title must not widen the window
    // past the screen: the list scrolls, the title wraps.
    cboEnt->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cboEnt->setMinimumContentsLength(40);
    f->addRow(QStringLiteral("Entidade:"), cboEnt);
    auto *fundo = new QHBoxLayout;
    VFUNDO = new QLineEdit(this);
    VFUNDO->setObjectName(QStringLiteral("VFUNDO"));
    auto *btnFundo = new QPushButton(QStringLiteral("..."), this);
    btnFundo->setObjectName(QStringLiteral("btnFundo"));
    btnFundo->setMaximumWidth(30);
    fundo->addWidget(VFUNDO);
    fundo->addWidget(btnFundo);
    f->addRow(QStringLiteral("Fundo:"), fundo);
    topo->addLayout(f);
    GVin = new QGroupBox(QStringLiteral("Vínculo"), this);
    GVin->setObjectName(QStringLiteral("GVin"));
    auto *g = new QHBoxLayout(GVin);
    VGRUPO = new QLineEdit(GVin);
    VGRUPO->setObjectName(QStringLiteral("VGRUPO"));
    // The mask admits digits only, three at most. A shorter entry is still returned by text(), so
    // selecao can receive fewer than three digits.
    VGRUPO->setInputMask(QStringLiteral("999"));
    VCODIGO = new QLineEdit(GVin);
    VCODIGO->setObjectName(QStringLiteral("VCODIGO"));
    VCODIGO->setInputMask(QStringLiteral("999"));
    auto *btnVin = new QPushButton(QStringLiteral("..."), GVin);
    btnVin->setObjectName(QStringLiteral("btnVinculo"));
    btnVin->setMaximumWidth(30);
    g->addWidget(new QLabel(QStringLiteral("Grupo"), GVin));
    g->addWidget(VGRUPO);
    g->addWidget(new QLabel(QStringLiteral("Código"), GVin));
    g->addWidget(VCODIGO);
    g->addWidget(btnVin);
    topo->addWidget(GVin);
    topo->addStretch();
    v->addLayout(topo);
    lblResolucao = new QLabel(this);
    lblResolucao->setObjectName(QStringLiteral("lblResolucao"));
    lblResolucao->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 11pt;"));
    lblResolucao->setWordWrap(true);
    v->addWidget(lblResolucao);
    lstMunicipais = new QTreeWidget(this);
    lstMunicipais->setObjectName(QStringLiteral("lstMunicipais"));
    lstMunicipais->setRootIsDecorated(false);
    lstMunicipais->setColumnCount(2);
    const bool portaria = lista == TSelecaoAnexos::Lista::Portaria;
    lstMunicipais->setHeaderLabels(portaria ? QStringList{QStringLiteral("MODELOS"), QStringLiteral("Demonstrativos")}
                                            : QStringList{QStringLiteral("ANEXOS"), QStringLiteral("DEMONSTRATIVOS")});
    lstMunicipais->setColumnWidth(0, 120);
    lstMunicipais->setColumnWidth(1, portaria ? 830 : 500);
    v->addWidget(lstMunicipais, 1);

    // activated comes only from a choice by the user, so the setCurrentIndex(0) in FormShow does
    // not reach DefineEmpresa. The code travels as the item's data, and the text carries the code
    // prefix too.
    connect(cboEnt, &QComboBox::activated, this,
            [this] { selecao.DefineEmpresa(cboEnt->currentData().toInt(), cboEnt->currentText()); });
    // Combo rows count from 0 and months from 1: the third row, index 2, gives month 3.
    connect(CBMES, &QComboBox::activated, this, [this](int i) { selecao.DefineMes(i + 1); });
    connect(btnVin, &QPushButton::clicked, this, &TfrmListaAnexos::pesquisaVinculo);
    connect(btnFundo, &QPushButton::clicked, this, &TfrmListaAnexos::pesquisaFundo);
    // Every click on an entry opens it, the selected one too, and Enter opens
    // the selected one: taken from the mouse release and the key itself, and
    // run once the list has finished with the event (the annex may hold a
    // modal window for long).
    lstMunicipais->viewport()->installEventFilter(this);
    // Both filters are needed, since mouse events arrive at the tree's viewport and key events at
    // the tree itself.
    lstMunicipais->installEventFilter(this);
}

// Only watches the mouse, passing those events on so that the tree still selects rows, but
// consumes Enter.
bool TfrmListaAnexos::eventFilter(QObject *o, QEvent *e)
{
    if (o == lstMunicipais->viewport() && e->type() == QEvent::MouseButtonDblClick) {
        // Its first click has opened the entry already.
        m_soltaDoDuplo = true;
    } else if (o == lstMunicipais->viewport() && e->type() == QEvent::MouseButtonRelease) {
        const auto *m = static_cast<QMouseEvent *>(e);
        // A double click arrives as release, double click, release: the first release opens the
        // entry, and the second finds the flag set, clears it and opens nothing. Because the
        // button is tested first, only a left release uses up the flag.
        if (m->button() == Qt::LeftButton && !std::exchange(m_soltaDoDuplo, false))
            if (QTreeWidgetItem *item = lstMunicipais->itemAt(m->position().toPoint()))
                abreDepois(lstMunicipais->indexOfTopLevelItem(item));
    } else if (o == lstMunicipais && e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            if (QTreeWidgetItem *item = lstMunicipais->currentItem())
                abreDepois(lstMunicipais->indexOfTopLevelItem(item));
            // Enter stops here even with no current item, so the tree never handles it as well.
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

// Requests made before the timer fires collapse into one, and the first index wins. As the timer
// is bound to this window, nothing runs if the window is destroyed in the meantime.
void TfrmListaAnexos::abreDepois(int indice)
{
    if (m_pendente)
        return;
    m_pendente = true;
    QTimer::singleShot(0, this, [this, indice] {
        // Cleared before the entry opens, because opening may run a modal event loop. A request
        // queued during that loop is then turned away by m_abrindo instead.
        m_pendente = false;
        lstMunicipaisClick(indice);
    });
}

TfrmListaAnexos::~TfrmListaAnexos() = default;

// A window can be shown many times, but it is filled only on the first, so hiding and showing it
// again keeps the user's choices.
void TfrmListaAnexos::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (!m_mostrou) {
        m_mostrou = true;
        FormShow();
    }
}

void TfrmListaAnexos::FormShow()
{
    cboEnt->clear();
    // Code 0 stands for the consolidated entry and is offered even when udmGeral does not exist.
    cboEnt->addItem(QStringLiteral("00 - CONSOLIDADO"), 0);
    if (udmGeral) {
        orb::TClientDataSet &e = udmGeral->cdsEntidade.cds;
        // Closing before opening makes the dataset read the entities afresh.
        e.close();
        e.open();
        for (e.first(); !e.eof(); e.next()) {
            const int codigo = e.fieldByName(QStringLiteral("EMPRESA")).asInteger();
            // The code is padded to two digits for display only: 3 shows as "03 - " and the name,
            // while the item's data stays the integer 3.
            cboEnt->addItem(QStringLiteral("%1 - %2")
                                .arg(codigo, 2, 10, QLatin1Char('0'))
                                .arg(e.fieldByName(QStringLiteral("NOME")).asString()),
                            codigo);
        }
    }
    cboEnt->setCurrentIndex(0);
    // norma and entradas are read only after this call, and the rows below are added in the order
    // of entradas.
    selecao.Mostra();
    lblResolucao->setText(selecao.norma);
    lstMunicipais->clear();
    for (const EntradaAnexo &a : selecao.entradas) {
        auto *item = new QTreeWidgetItem(lstMunicipais, {a.anexo, a.descricao});
        item->setIcon(0, style()->standardIcon(a.imagem == 3 ? QStyle::SP_MessageBoxInformation : QStyle::SP_FileIcon));
    }
}

// The one place where fund and link reach selecao, so typed values and those filled in by the
// searches are treated alike.
void TfrmListaAnexos::copiaCampos()
{
    selecao.vGrupo = VGRUPO->text().trimmed();
    selecao.vCodigo = VCODIGO->text().trimmed();
    selecao.vFundo = VFUNDO->text().trimmed();
}

void TfrmListaAnexos::lstMunicipaisClick(int indice)
{
    // One annex at a time: a click that comes while one is being prepared
    // (the window keeps answering) is not another annex.
    if (m_abrindo)
        return;
    m_abrindo = true;
    // Clears m_abrindo on every way out, an exception from Clique included. If the flag stayed
    // set, the list would ignore every later click.
    struct Fim {
        bool &b;
        ~Fim() { b = false; }
    } fim{m_abrindo};
    copiaCampos();
    selecao.Clique(indice, *this);
}

void TfrmListaAnexos::FocaMes() { CBMES->setFocus(); }

// Hiding the group does not empty its fields: copiaCampos still passes on whatever they hold.
void TfrmListaAnexos::MostraVinculo(bool visivel) { GVin->setVisible(visivel); }

// The mark goes in the second column, leaving the entry's own icon in the first. An index outside
// the list finds no item and is ignored.
void TfrmListaAnexos::MarcaEntrada(int indice)
{
    if (QTreeWidgetItem *item = lstMunicipais->topLevelItem(indice))
        item->setIcon(1, style()->standardIcon(QStyle::SP_DialogApplyButton));
}

// False means that no factory is registered under the class name, so registration must have run
// before. True says nothing about how the user left the window.
bool TfrmListaAnexos::AbreFormulario(const QString &classe, const ParametrosAnexo &p)
{
    const FabricaFormulario fabrica = FabricaDe(classe);
    if (!fabrica)
        return false;
    QWidget *w = fabrica(this);
    // Parameters are handed over before the window is shown, so it can use them while opening. A
    // window without IParametrosAnexo opens without them.
    if (auto *par = dynamic_cast<IParametrosAnexo *>(w))
        par->DefineParametros(p);
    if (auto *d = qobject_cast<QDialog *>(w))
        ShowModalComFundo(d);
    // The window belongs to this method once created, so a class opened this way must not delete
    // itself on close.
    delete w;
    return true;
}

// Answers 0 for the official layout, 1 for the landscape one and -1 when neither button is
// reported as clicked.
int TfrmListaAnexos::EscolheLayoutReceita()
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("ATENÇÃO - Tipo de Relatório - IMPORTANTE"),
                    QStringLiteral("Qual relatório deseja emitir?\n"), QMessageBox::NoButton, this);
    QPushButton *oficial = box.addButton(QStringLiteral("- ORB-QZ (Oficial)"), QMessageBox::YesRole);
    QPushButton *paisagem = box.addButton(QStringLiteral("- Rel. A4-Paisagem"), QMessageBox::NoRole);
    for (QPushButton *b : {oficial, paisagem}) {
        b->setMinimumWidth(200);
        b->setCursor(Qt::PointingHandCursor);
    }
    box.setMinimumWidth(435);
    box.exec();
    if (box.clickedButton() == oficial)
        return 0;
    if (box.clickedButton() == paisagem)
        return 1;
    return -1;
}

// An empty string means that the user cancelled the file dialog.
QString TfrmListaAnexos::EscolheArquivoPlanilha(const QString &nomeProposto)
{
    return QFileDialog::getSaveFileName(this, QStringLiteral("Destino do arquivo"), nomeProposto,
                                        QStringLiteral("Planilha do Excel (*.csv)"));
}

// Only a result of 1, QDialog::Accepted, changes the fields. The values picked reach selecao when
// the next entry is opened.
void TfrmListaAnexos::pesquisaVinculo()
{
    TFrmPesquisaVinculo p(this);
    if (ShowModalComFundo(&p) != 1)
        return;
    VGRUPO->setText(p.VINGRUPO);
    VCODIGO->setText(p.VINCODIGO);
}

void TfrmListaAnexos::pesquisaFundo()
{
    TFrmPesquisaFundo p(this);
    if (ShowModalComFundo(&p) != 1)
        return;
    VFUNDO->setText(p.FUNDO());
}

TfrmAnexosORB::TfrmAnexosORB(QWidget *parent) : TfrmListaAnexos(TSelecaoAnexos::Lista::Resolucao, parent)
{
    setObjectName(QStringLiteral("frmAnexosORB"));
}

// The list passed here also sets the base window's column titles and the width of its second
// column.
TfrmAnexosORB2024::TfrmAnexosORB2024(QWidget *parent) : TfrmListaAnexos(TSelecaoAnexos::Lista::Portaria, parent)
{
    setObjectName(QStringLiteral("frmAnexosORB2024"));
}
