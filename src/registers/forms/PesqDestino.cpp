/*
 * Searches destinations by one of three options and lists the result in a grid whose current row
 * the caller reads after OK. Showing the dialog restores the stored option through EscolheOpcao,
 * which also sets the input mask; Pesquisar then turns option and text into conditions, opens the
 * dataset and selects its first row. The grid and the navigation buttons work on that one dataset,
 * and mostraStatus reports its position. The destructor stores the option for the next dialog.
 */
#include "registers/forms/PesqDestino.h"

#include "platform/dataset/DataSetTableModel.h"
#include "registers/PesquisasAnexos.h"
#include "registers/forms/CoresPesquisa.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

TFrmPesqDestino::TFrmPesqDestino(QWidget *parent)
    : QDialog(parent), cdsDestino(QStringLiteral("cdsDestino"), dm ? &dm->Conexao : nullptr)
{
    setObjectName(QStringLiteral("FrmPesqDestino"));
    setWindowTitle(QStringLiteral("Pesquisa Unidade / Setor"));
    resize(640, 460);
    auto *v = new QVBoxLayout(this);
    auto *op = new QGroupBox(QStringLiteral(" Opções de Pesquisa: "), this);
    auto *oh = new QHBoxLayout(op);
    rgOpcoes = new QButtonGroup(this);
    // The position in this array becomes the button's id (0, 1, 2), which Opcao returns and
    // EscolheOpcao compares with PorCodigo. Reordering the texts would change what each option
    // searches.
    const char *textos[] = {"&1- Código", "&2- Começa com", "&3- Contém"};
    for (int i = 0; i < 3; ++i) {
        auto *r = new QRadioButton(QString::fromUtf8(textos[i]), op);
        rgOpcoes->addButton(r, i);
        oh->addWidget(r);
    }
    v->addWidget(op);
    auto *linha = new QHBoxLayout;
    edPesquisa = new QLineEdit(this);
    edPesquisa->setObjectName(QStringLiteral("edPesquisa"));
    auto *pesquisar = new QPushButton(QStringLiteral("&Pesquisar"), this);
    // Push buttons in a QDialog are auto-default, so Return in the text box would also click one
    // of them. Switched off here and below, Return only runs Pesquisar through returnPressed.
    pesquisar->setAutoDefault(false);
    linha->addWidget(edPesquisa, 1);
    linha->addWidget(pesquisar);
    v->addLayout(linha);
    Grade = new QTableView(this);
    Grade->setObjectName(QStringLiteral("Grade"));
    PreparaGradePesquisa(Grade);
    m_modelo = new orb::ds::DataSetTableModel(&cdsDestino.cds, this);
    Grade->setModel(m_modelo);
    m_modelo->followSelection(Grade->selectionModel());
    v->addWidget(Grade, 1);
    auto *baixo = new QHBoxLayout;
    const char *nav[] = {"|<", "<", ">", ">|"};
    for (int i = 0; i < 4; ++i) {
        auto *b = new QPushButton(QLatin1String(nav[i]), this);
        b->setAutoDefault(false);
        b->setMaximumWidth(40);
        baixo->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, i] {
            orb::TClientDataSet &c = cdsDestino.cds;
            // Until a search has opened the dataset, the four buttons do nothing.
            if (!c.active())
                return;
            switch (i) {
            case 0: c.first(); break;
            case 1: c.prior(); break;
            case 2: c.next(); break;
            default: c.last(); break;
            }
            mostraStatus();
        });
    }
    baixo->addStretch();
    auto *ok = new QPushButton(QStringLiteral("&OK"), this);
    auto *voltar = new QPushButton(QStringLiteral("&Voltar"), this);
    ok->setAutoDefault(false);
    voltar->setAutoDefault(false);
    baixo->addWidget(ok);
    baixo->addWidget(voltar);
    v->addLayout(baixo);
    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    v->addWidget(lblStatus);
    // idClicked comes from user clicks only, so the setChecked call inside EscolheOpcao does not
    // call it again.
    connect(rgOpcoes, &QButtonGroup::idClicked, this, &TFrmPesqDestino::EscolheOpcao);
    connect(pesquisar, &QPushButton::clicked, this, &TFrmPesqDestino::Pesquisar);
    connect(edPesquisa, &QLineEdit::returnPressed, this, &TFrmPesqDestino::Pesquisar);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(voltar, &QPushButton::clicked, this, &QDialog::reject);
    connect(Grade, &QTableView::doubleClicked, this, &QDialog::accept);
    connect(m_modelo, &orb::ds::DataSetTableModel::currentRowChanged, this, [this] { mostraStatus(); });
}

TFrmPesqDestino::~TFrmPesqDestino()
{
    // An exception leaving a destructor would end the program.
    try {
        GravaOpcaoDestino(Opcao());
    } catch (const std::exception &) {
        // The option is a convenience: a read-only folder keeps the old one.
    }
    // The model is a child of the dialog, and Qt would delete it only after the member cdsDestino
    // is gone. It is therefore detached from the view and deleted while its dataset still exists.
    Grade->setModel(nullptr);
    delete m_modelo;
    cdsDestino.cds.close();
}

int TFrmPesqDestino::Opcao() const
{
    const int o = rgOpcoes->checkedId();
    // checkedId is -1 while no button is checked.
    return o < 0 ? ComecaCom : o;
}

void TFrmPesqDestino::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // The stored option is read again at every show; if reading fails, ComecaCom stands.
    int o = ComecaCom;
    try {
        o = LeOpcaoDestino();
    } catch (const std::exception &) {
    }
    EscolheOpcao(o);
}

void TFrmPesqDestino::EscolheOpcao(int opcao)
{
    // An id without a button leaves the checked one as it was.
    if (QAbstractButton *b = rgOpcoes->button(opcao))
        b->setChecked(true);
    // Each # takes an optional digit or sign, so a code has at most nine characters; the empty
    // mask lifts the limit for names.
    edPesquisa->setInputMask(opcao == PorCodigo ? QStringLiteral("#########") : QString());
    edPesquisa->setFocus();
}

void TFrmPesqDestino::Pesquisar()
{
    QString escrito;
    // CondicaoDestino may hand back a rewritten search text, which then replaces what was typed;
    // an empty one leaves the box alone.
    const CondicoesSQL c = CondicaoDestino(Opcao(), edPesquisa->text(), &escrito);
    if (!escrito.isEmpty())
        edPesquisa->setText(escrito);
    AbreComCondicoes(cdsDestino.cds, SqlDestinos(c), c);
    Grade->resizeColumnsToContents();
    if (!cdsDestino.cds.isEmpty())
        Grade->selectRow(0);
    mostraStatus();
    Grade->setFocus();
}

QString TFrmPesqDestino::Codigo() const
{
    const orb::TClientDataSet &c = cdsDestino.cds;
    // A closed dataset and an empty result both give an empty string.
    return c.active() && !c.isEmpty() ? c.fieldByName(QStringLiteral("CODIGO")).asString() : QString();
}

QString TFrmPesqDestino::Descricao() const
{
    const orb::TClientDataSet &c = cdsDestino.cds;
    return c.active() && !c.isEmpty() ? c.fieldByName(QStringLiteral("DESCRICAO")).asString() : QString();
}

void TFrmPesqDestino::mostraStatus()
{
    const orb::TClientDataSet &c = cdsDestino.cds;
    // On the third of twelve rows this reads " Registro 3 de 12".
    lblStatus->setText(c.active() ? QStringLiteral(" Registro %1 de %2").arg(c.recNo()).arg(c.recordCount())
                                  : QString());
}
