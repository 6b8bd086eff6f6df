/*
 * Runs a search whose command and column titles come from the derived class, and shows the rows of
 * Query1 in a grid. Pesquisar asks Comando for the command, opens Query1, renews the grid's model
 * and moves the focus to the grid. Query1's own hooks do the follow-up work: afterOpen applies the
 * titles and afterScroll refreshes the position label. Return searches from the text box and
 * accepts from the grid, after which the caller reads the current row.
 */
#include "registers/forms/PesquisaCadastro.h"

#include "core/OrdenaGrid.h"
#include "core/forms/FuncoesForm.h"
#include "core/uAppException.h"
#include "platform/dataset/DataSetTableModel.h"
#include "registers/forms/BarraCadastro.h"
#include "registers/forms/GradesCadastro.h"

#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace orb::cadastros;

TFrmPesquisaCadastro::TFrmPesquisaCadastro(const QString &nome, const QString &titulo, QWidget *parent)
    : QDialog(parent), Lista(QStringLiteral("Query1"), dm ? &dm->Conexao : nullptr)
{
    setObjectName(nome);
    setWindowTitle(titulo);
    resize(760, 520);
    auto *v = new QVBoxLayout(this);
    rgOpcoes = new QGroupBox(QStringLiteral(" Opções de Pesquisa: "), this);
    rgOpcoes->setObjectName(QStringLiteral("rgOpcoes"));
    auto *op = new QHBoxLayout(rgOpcoes);
    rbCodigo = new QRadioButton(QStringLiteral("&1- Código"), rgOpcoes);
    rbComeca = new QRadioButton(QStringLiteral("&2- Começa com"), rgOpcoes);
    rbContem = new QRadioButton(QStringLiteral("&3- Contém"), rgOpcoes);
    rbCodigo->setObjectName(QStringLiteral("rbCodigo"));
    rbComeca->setObjectName(QStringLiteral("rbComeca"));
    rbContem->setObjectName(QStringLiteral("rbContem"));
    rbComeca->setChecked(true);
    for (QRadioButton *r : {rbCodigo, rbComeca, rbContem}) {
        op->addWidget(r);
        // edPesquisa is created further down; that works because the body runs only on a click,
        // long after the constructor has assigned it.
        connect(r, &QRadioButton::clicked, this, [this] {
            edPesquisa->setInputMask({});
            edPesquisa->setFocus();
        });
    }
    v->addWidget(rgOpcoes);
    auto *linha = new QHBoxLayout;
    edPesquisa = new QLineEdit(this);
    edPesquisa->setObjectName(QStringLiteral("edPesquisa"));
    btnPesquisar = Botao(QStringLiteral("&Pesquisar"), QStringLiteral("btnPesquisar"), this);
    linha->addWidget(edPesquisa, 1);
    linha->addWidget(btnPesquisar);
    v->addLayout(linha);

    Grade = new QTableView(this);
    Grade->setObjectName(QStringLiteral("Grade"));
    PreparaGrade(Grade, PaletaPesquisa());
    m_modelo = TrocaModelo(Grade, &Query1, nullptr);
    v->addWidget(Grade, 1);

    auto *baixo = new QHBoxLayout;
    btnPrimeiro = Botao(QStringLiteral("|<"), QStringLiteral("btnPrimeiro"), this);
    btnAnterior = Botao(QStringLiteral("<"), QStringLiteral("btnAnterior"), this);
    btnProximo = Botao(QStringLiteral(">"), QStringLiteral("btnProximo"), this);
    btnUltimo = Botao(QStringLiteral(">|"), QStringLiteral("btnUltimo"), this);
    btnOK = Botao(QStringLiteral("&OK"), QStringLiteral("btnOK"), this);
    btnVoltar = Botao(QStringLiteral("&Voltar"), QStringLiteral("btnVoltar"), this);
    for (QPushButton *b : {btnPrimeiro, btnAnterior, btnProximo, btnUltimo})
        baixo->addWidget(b);
    baixo->addStretch();
    baixo->addWidget(btnOK);
    baixo->addWidget(btnVoltar);
    v->addLayout(baixo);
    StatusBar1 = new QLabel(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setFrameShape(QFrame::StyledPanel);
    v->addWidget(StatusBar1);

    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnVoltar, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnPesquisar, &QPushButton::clicked, this, [this] { Pesquisar(); });
    connect(Grade, &QTableView::doubleClicked, this, &QDialog::accept);
    // Shared guard of the four navigation buttons: before the first search, or after a failed one,
    // Query1 is closed and the step is skipped. The label needs no call here, since afterScroll
    // updates it.
    auto move = [this](auto passo) {
        if (Query1.active())
            passo(Query1);
    };
    connect(btnPrimeiro, &QPushButton::clicked, this, [=] { move([](auto &q) { q.first(); }); });
    connect(btnAnterior, &QPushButton::clicked, this, [=] { move([](auto &q) { q.prior(); }); });
    connect(btnProximo, &QPushButton::clicked, this, [=] { move([](auto &q) { q.next(); }); });
    connect(btnUltimo, &QPushButton::clicked, this, [=] { move([](auto &q) { q.last(); }); });
    // m_modelo is read at the moment of the click, so the sort reaches the model left by the
    // latest search and not the one made in this constructor.
    connect(Grade->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int coluna) {
        if (Query1.active() && !Query1.isEmpty())
            ExecutaProtegido([&] { OrdenaGrid(m_modelo, coluna); }, this);
    });
    Query1.afterScroll = [this](orb::ds::DataSet &) { mostraPosicao(); };
    // Titulos is pure virtual here, so it must not be called while this constructor runs. Inside
    // the hook it is called only when a search opens Query1, with the derived object complete. A
    // listed field that the result lacks is skipped.
    Query1.afterOpen = [this](orb::ds::DataSet &ds) {
        for (const auto &[campo, titulo] : Titulos())
            if (orb::ds::Field *f = ds.findField(campo))
                f->setDisplayLabel(titulo);
        mostraPosicao();
    };
    edPesquisa->installEventFilter(this);
    Grade->installEventFilter(this);
}

TFrmPesquisaCadastro::~TFrmPesquisaCadastro()
{
    // The hooks go first: the derived part is already destroyed, so a call to Titulos from here on
    // would hit a pure virtual function. The model is then deleted before Query1 closes and before
    // its dataset member is destroyed.
    Query1.afterScroll = nullptr;
    Query1.afterOpen = nullptr;
    Grade->setModel(nullptr);
    delete m_modelo;
    Query1.close();
}

OpcaoPesquisa TFrmPesquisaCadastro::Opcao() const
{
    // Anything other than the first or third button counts as ComecaCom.
    return rbCodigo->isChecked()   ? OpcaoPesquisa::Codigo
           : rbContem->isChecked() ? OpcaoPesquisa::Contem
                                   : OpcaoPesquisa::ComecaCom;
}

void TFrmPesquisaCadastro::Pesquisar()
{
    // A search that fails closes Query1, so the caller cannot take a row of an earlier result for
    // a new one. The steps below still run and leave the position label blank.
    if (!ExecutaProtegido([this] { AbreComando(Query1, Comando()); }, this))
        Query1.close();
    // The returned model must be kept, because the sort handler uses it and the destructor deletes
    // it.
    m_modelo = TrocaModelo(Grade, &Query1, m_modelo);
    ColunasPeloConteudo(Grade);
    mostraPosicao();
    Grade->setFocus();
}

void TFrmPesquisaCadastro::showEvent(QShowEvent *e)
{
    // Each show only moves the focus; the text and result of an earlier search stay.
    QDialog::showEvent(e);
    edPesquisa->setFocus();
}

void TFrmPesquisaCadastro::mostraPosicao()
{
    StatusBar1->setText(Query1.active()
                            ? QStringLiteral(" Registro %1 de %2").arg(Query1.recNo()).arg(Query1.recordCount())
                            : QString());
}

// Installed on the grid and the search box alone, so any object other than Grade is the search
// box.
bool TFrmPesquisaCadastro::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent *>(e)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            // A pick needs a row under the cursor: an empty result picks nothing.
            if (o == Grade) {
                if (Query1.active() && !Query1.isEmpty())
                    accept();
            } else
                Pesquisar();
            // Return and keypad Enter stop here even when nothing was picked; passed on, they
            // could also trigger the dialog's default button.
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}
