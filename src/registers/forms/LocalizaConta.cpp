/*
 * Runs the account search dialog. Filters typed or ticked are turned into a CondicoesSQL, abre
 * opens cdsContas with it, and the grid shows the result through m_modelo. The first showing loads
 * the account types and an initial list; after that Procurar rebuilds the list from all the
 * filters together. Confirmar leaves the chosen account in ContaLembrada(), where the next dialog
 * finds it to place the cursor. The code relies on the shared dm, codemp and fundo, and checks dm
 * for null before using its connection.
 */
#include "registers/forms/LocalizaConta.h"

#include "core/Dialogs.h"
#include "core/forms/UFundo.h"
#include "platform/dataset/DataSetTableModel.h"
#include "registers/forms/CoresPesquisa.h"
#include "registers/forms/LocalizaVinculo.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The fields the grid shows, in display order; others in the result stay hidden. Adding a name
// here is enough to show a field that the query returns.
const char *const kColunas[] = {"BANCO", "CONTA", "RECUR", "DEBIT",    "CREDI",
                                "SALDO", "BALCO", "TIPO",  "VINGRUPO", "VINCODIGO"};

void mensagemAtencao(const QString &texto)
{
    DialogMessage m;
    m.caption = QStringLiteral("Atenção");
    m.icon = MsgIcon::Warning;
    m.text = texto;
    dialogs().show(m);
}

} // namespace

TFrmpesqconta::TFrmpesqconta(QWidget *parent)
    : QDialog(parent), cdsContas(QStringLiteral("cdsContas"), dm ? &dm->Conexao : nullptr)
{
    setObjectName(QStringLiteral("Frmpesqconta"));
    setWindowTitle(QStringLiteral("Pesquisa de dazaru"));
    resize(860, 520);
    auto *v = new QVBoxLayout(this);
    auto *topo = new QLabel(QStringLiteral("PREENCHA O CAMPO DESEJADO E PRESSIONE <ENTER> PARA LOCALIZAR OU CLIQUE NO "
                                           "BOTÃO <PROCURAR>"),
                            this);
    topo->setStyleSheet(QStringLiteral("font-weight: bold;"));
    v->addWidget(topo);
    auto *filtros = new QHBoxLayout;
    auto *f = new QFormLayout;
    auto edit = [this, f](const char *nome, const char *rotulo, int max) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(nome));
        e->setMaxLength(max);
        f->addRow(QString::fromUtf8(rotulo), e);
        connect(e, &QLineEdit::returnPressed, this, &TFrmpesqconta::Procurar);
        return e;
    };
    edConta = edit("edConta", "N Conta", 16);
    edRecurso = edit("edRecurso", "Recurso", 20);
    edBanco = edit("edBanco", "N Banco", 3);
    edBalco = edit("edBalco", "Cod Patrim.", 6);
    filtros->addLayout(f);
    chkTipos = new QListWidget(this);
    chkTipos->setObjectName(QStringLiteral("chkTipos"));
    chkTipos->setMaximumWidth(120);
    // Ticking a type searches at once. The signal also fires when items are changed by code, which
    // is why showEvent blocks it while filling the list.
    connect(chkTipos, &QListWidget::itemChanged, this, [this] { Procurar(); });
    filtros->addWidget(chkTipos);
    auto *gv = new QGroupBox(QStringLiteral("Vínculo"), this);
    auto *g = new QFormLayout(gv);
    edGrupo = new QLineEdit(gv);
    edGrupo->setObjectName(QStringLiteral("edGrupo"));
    edGrupo->setMaxLength(3);
    lblGrupo = new QLabel(gv);
    edCodigo = new QLineEdit(gv);
    edCodigo->setObjectName(QStringLiteral("edCodigo"));
    edCodigo->setMaxLength(6);
    lblCodigo = new QLabel(gv);
    auto *linhaG = new QHBoxLayout;
    linhaG->addWidget(edGrupo);
    linhaG->addWidget(lblGrupo, 1);
    auto *btnVinculo = new QPushButton(QStringLiteral("..."), gv);
    btnVinculo->setObjectName(QStringLiteral("btnVinculo"));
    btnVinculo->setToolTip(QStringLiteral("Consulta tabela de Vinculos"));
    btnVinculo->setAutoDefault(false);
    linhaG->addWidget(btnVinculo);
    g->addRow(QStringLiteral("Grupo"), linhaG);
    auto *linhaC = new QHBoxLayout;
    linhaC->addWidget(edCodigo);
    linhaC->addWidget(lblCodigo, 1);
    g->addRow(QStringLiteral("Codigo"), linhaC);
    filtros->addWidget(gv, 1);
    v->addLayout(filtros);
    // editingFinished comes on Enter as well as on leaving the field, so both ways check the group
    // or code against the table.
    connect(edGrupo, &QLineEdit::editingFinished, this, &TFrmpesqconta::SaiGrupo);
    connect(edCodigo, &QLineEdit::editingFinished, this, &TFrmpesqconta::SaiCodigo);
    connect(edGrupo, &QLineEdit::returnPressed, this, &TFrmpesqconta::Procurar);
    connect(edCodigo, &QLineEdit::returnPressed, this, &TFrmpesqconta::Procurar);
    connect(btnVinculo, &QPushButton::clicked, this, &TFrmpesqconta::PesquisaVinculo);

    Grade = new QTableView(this);
    Grade->setObjectName(QStringLiteral("Grade"));
    PreparaGradePesquisa(Grade);
    m_modelo = new orb::ds::DataSetTableModel(&cdsContas.cds, this);
    Grade->setModel(m_modelo);
    m_modelo->followSelection(Grade->selectionModel());
    v->addWidget(Grade, 1);
    connect(Grade, &QTableView::doubleClicked, this, &TFrmpesqconta::Confirmar);
    // A reset may bring other columns, so visibility and order are set again each time: everything
    // is hidden first, then the listed fields are shown.
    connect(m_modelo, &QAbstractItemModel::modelReset, this, [this] {
        // Only the listed columns, in their order.
        QHeaderView *h = Grade->horizontalHeader();
        for (int c = 0; c < m_modelo->columnCount(); ++c)
            Grade->setColumnHidden(c, true);
        int pos = 0;
        for (const char *nome : kColunas)
            for (int c = 0; c < m_modelo->columnCount(); ++c)
                if (m_modelo->fieldAt(c)->fieldName().compare(QLatin1String(nome), Qt::CaseInsensitive) == 0) {
                    // pos advances only for fields that are found, so a missing one leaves no gap:
                    // without RECUR, DEBIT takes place 2, right after CONTA.
                    Grade->setColumnHidden(c, false);
                    h->moveSection(h->visualIndex(c), pos++);
                }
    });
    Grade->horizontalHeader()->setSectionsClickable(true);
    // The header passes the logical column, which still matches the model's numbering after the
    // sections have been moved. The rows are then ordered by that field and the cursor goes to the
    // first.
    connect(Grade->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) {
        if (orb::ds::Field *campo = m_modelo->fieldAt(c)) {
            cdsContas.cds.setIndexFieldNames(campo->fieldName());
            cdsContas.cds.first();
        }
    });

    auto *baixo = new QHBoxLayout;
    auto *procurar = new QPushButton(QStringLiteral("&Procurar"), this);
    auto *ok = new QPushButton(QStringLiteral("&Ok"), this);
    auto *novo = new QPushButton(QStringLiteral("&Novo"), this);
    novo->setToolTip(QStringLiteral("Cadastrar Nova Conta Corrente"));
    auto *voltar = new QPushButton(QStringLiteral("&Voltar"), this);
    // Enter in a filter already runs Procurar; an auto-default button would be pressed by the same
    // key.
    for (QPushButton *b : {procurar, ok, novo, voltar})
        b->setAutoDefault(false);
    baixo->addWidget(procurar);
    baixo->addStretch();
    baixo->addWidget(novo);
    baixo->addWidget(ok);
    baixo->addWidget(voltar);
    v->addLayout(baixo);
    connect(procurar, &QPushButton::clicked, this, &TFrmpesqconta::Procurar);
    connect(ok, &QPushButton::clicked, this, &TFrmpesqconta::Confirmar);
    connect(voltar, &QPushButton::clicked, this, &QDialog::reject);
}

TFrmpesqconta::~TFrmpesqconta()
{
    // m_modelo is a child of the dialog, and children are deleted after the members, so left alone
    // it would outlive the cdsContas it reads. It is detached from the grid and deleted by hand
    // first.
    Grade->setModel(nullptr);
    delete m_modelo;
    cdsContas.cds.close();
}

void TFrmpesqconta::abre(const CondicoesSQL &c)
{
    AbreComCondicoes(cdsContas.cds, SqlContas(c), c);
    Grade->resizeColumnsToContents();
    // A negative current row means the model has none, and the first row is selected instead. An
    // empty result selects nothing.
    if (!cdsContas.cds.isEmpty())
        Grade->selectRow(m_modelo->currentRow() < 0 ? 0 : m_modelo->currentRow());
}

void TFrmpesqconta::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Showing the dialog again must not repeat the set-up, which would add the legend to the
    // window title a second time and clear the types the user ticked.
    if (m_mostrou)
        return;
    m_mostrou = true;
    const CondicoesSQL c = CondicaoContaInicial(codemp, fundo);
    // Each item added and unticked below would otherwise fire itemChanged and run a search of its
    // own.
    chkTipos->blockSignals(true);
    chkTipos->clear();
    if (dm)
        for (const auto &row : dm->Conexao.query(SqlTiposConta(c), c.parametros).rows) {
            auto *item = new QListWidgetItem(row[0].toString(), chkTipos);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
    chkTipos->blockSignals(false);
    setWindowTitle(windowTitle() + LegendaPesquisaConta(codemp));
    abre(c);
    // The remembered account can only be located once abre has loaded the rows.
    if (!ContaLembrada().isEmpty())
        cdsContas.cds.locate(QStringLiteral("CONTA"), orb::Value(ContaLembrada()));
    Grade->setFocus();
}

void TFrmpesqconta::Procurar()
{
    FiltrosConta f;
    f.conta = edConta->text();
    f.recurso = edRecurso->text();
    f.banco = edBanco->text();
    f.balco = edBalco->text();
    f.grupo = edGrupo->text();
    f.codigo = edCodigo->text();
    // Every type is passed along with its tick, not just the ticked ones; the condition builder
    // receives the full list.
    for (int i = 0; i < chkTipos->count(); ++i)
        f.tipos << ItemMarcado{chkTipos->item(i)->text(), chkTipos->item(i)->checkState() == Qt::Checked};
    abre(CondicaoProcuraConta(codemp, fundo, f));
}

// Gives an empty string when the dataset is closed or has no rows, so callers need no check of
// their own.
QString TFrmpesqconta::ContaAtual() const
{
    const orb::TClientDataSet &c = cdsContas.cds;
    return c.active() && !c.isEmpty() ? c.fieldByName(QStringLiteral("CONTA")).asString() : QString();
}

void TFrmpesqconta::Confirmar()
{
    // ContaLembrada() returns a reference, so this assignment outlives the dialog. Confirming an
    // empty list stores an empty account, and the next showing then skips the locate.
    ContaLembrada() = ContaAtual();
    accept();
}

// A blank group, no dm or a known group ends quietly, and dm is tested before it is dereferenced.
// An unknown group gives a warning and then opens the search, so the user can pick a valid one.
void TFrmpesqconta::SaiGrupo()
{
    if (edGrupo->text().trimmed().isEmpty() || !dm || ExisteGrupoVinculo(dm->Conexao, edGrupo->text()))
        return;
    mensagemAtencao(MensagemGrupoInexistente(edGrupo->text()));
    PesquisaVinculo();
}

// The code is looked up within the group now in edGrupo, so the same code may exist under one
// group and not under another.
void TFrmpesqconta::SaiCodigo()
{
    if (edCodigo->text().trimmed().isEmpty() || !dm
        || ExisteCodigoVinculo(dm->Conexao, edGrupo->text(), edCodigo->text()))
        return;
    mensagemAtencao(MensagemCodigoInexistente(edGrupo->text(), edCodigo->text()));
    PesquisaVinculo();
}

void TFrmpesqconta::PesquisaVinculo()
{
    TFrmPesquisaVinculo p(this);
    if (ShowModalComFundo(&p) != 1 || !p.TemEscolha())
        return;
    // setText does not emit editingFinished, so filling in the pick does not set off the checks in
    // SaiGrupo and SaiCodigo. A cancelled search leaves the fields as they were.
    edGrupo->setText(p.VINGRUPO);
    edCodigo->setText(p.VINCODIGO);
    lblGrupo->setText(p.VINGRUPONOME);
    lblCodigo->setText(p.VINCODIGONOME);
}
