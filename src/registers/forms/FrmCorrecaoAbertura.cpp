/*
 * Provides the common window for correcting the ledger's opening entries, with its explanation,
 * list area and buttons, and the concrete windows built on it. The base constructor lays out the
 * frame and connects the buttons, while the derived windows supply the lists and the work behind
 * Analisar and ExecutarCorrecao. Two of them only pass texts, a data set member and column names
 * to FrmCorrecaoUmaLista; the one for units runs its own correction object with two lists and a
 * progress bar. There, column widths are read before each run and put back after it, because a run
 * can rebuild the lists.
 */
#include "registers/forms/FrmCorrecaoAbertura.h"

#include "core/BaseDados.h"
#include "core/ClasseCadcli.h"
#include "platform/dataset/DataSetTableModel.h"
#include "registers/CorrecaoComum.h"
#include "registers/forms/FrmCorrecaoComum.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace orb::registros {

namespace {

// Only the listed columns, in that order.
void MostraColunas(orb::ds::DataSet &dados, const QStringList &colunas)
{
    // Only visibility is set here; the order comes from the section moves in ListaAbertura. Names
    // must match the field names exactly, including case, or the column is hidden.
    for (int i = 0; i < dados.fieldCount(); ++i)
        dados.field(i).setVisible(colunas.contains(dados.field(i).fieldName()));
}

// Works on the fields the data set has at the time of the call; with no fields yet, both the
// visibility and the ordering loops do nothing.
QTableView *ListaAbertura(QWidget *pai, const QString &nome, orb::ds::DataSet &dados, const QStringList &colunas)
{
    MostraColunas(dados, colunas);
    auto *g = GradeDados(pai, nome, dados, CoresAbertura(), false);
    // The model shows the fields in their order; put the grid's in the listed one.
    auto *m = static_cast<orb::ds::DataSetTableModel *>(g->model());
    // The index c is the model's, but moveSection wants positions on the screen, which earlier
    // moves have shifted, so visualIndex is asked each time. With model columns A, B and the list
    // B, A, B moves from 1 to 0, and A is then found at 1, already in place. A listed name without
    // a column is skipped.
    for (int destino = 0; destino < colunas.size(); ++destino)
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->fieldAt(c) && m->fieldAt(c)->fieldName() == colunas[destino]) {
                g->horizontalHeader()->moveSection(g->horizontalHeader()->visualIndex(c), destino);
                break;
            }
    return g;
}

} // namespace

// Widths are indexed by model column, not by screen position, so they still fit after the sections
// were moved. A grid without a model gives an empty list, which AjustaListaAbertura takes as
// nothing to restore.
QList<int> LargurasLista(const QTableView *g)
{
    QList<int> l;
    for (int c = 0; g->model() && c < g->model()->columnCount(); ++c)
        l << g->columnWidth(c);
    return l;
}

void AjustaListaAbertura(QTableView *g, const QList<int> &antes)
{
    // A new analysis rebuilds the list, and the grid forgets its widths.
    g->resizeColumnsToContents();
    // Each column keeps the larger of its earlier width and the fit to its contents: 120 before
    // and 80 fitted goes back to 120, 60 before and 80 fitted stays at 80. The double bound covers
    // a list that now has more or fewer columns than before.
    for (int c = 0; c < antes.size() && c < g->model()->columnCount(); ++c)
        if (antes[c] > g->columnWidth(c))
            g->setColumnWidth(c, antes[c]);
    g->horizontalHeader()->setStretchLastSection(true);
}

// The caption in botaoAnalise serves both the button and the hint that names it, so the two cannot
// drift apart.
FrmCorrecaoAbertura::FrmCorrecaoAbertura(const QString &nome, const QString &titulo, const QString &explicacao,
                                         const QString &botaoAnalise, QWidget *parent)
    : QDialog(parent), ContratoJanela(this)
{
    setObjectName(nome);
    setWindowTitle(titulo);
    resize(860, 560);
    // The base constructor runs before the derived members are made, so the connection is renewed
    // before TfrmAcertaCODLO_RP creates its correction object on it.
    RenovaConexao(ConexaoAno(), ClienteAno());
    auto *v = new QVBoxLayout(this);
    auto *quadro = new QGroupBox(this);
    auto *q = new QVBoxLayout(quadro);
    auto *texto = new QLabel(explicacao, quadro);
    texto->setWordWrap(true);
    q->addWidget(texto);
    // The ampersand marks the shortcut key on a button but would show as a plain character inside
    // the hint: "&Analisar" is quoted as "Analisar". The removal works on a copy because the
    // caption is still needed for the button.
    auto *nota = new QLabel(QStringLiteral("Clique no botão \"") + QString(botaoAnalise).remove(u'&')
                                + QStringLiteral("\" para iniciar a verificação com o Diário."),
                            quadro);
    nota->setStyleSheet(QStringLiteral("color: rgb(128, 0, 0);"));
    q->addWidget(nota);
    v->addWidget(quadro);
    // Left empty here; the derived windows add their lists to it, and its stretch gives them the
    // height left over.
    m_listas = new QVBoxLayout;
    v->addLayout(m_listas, 1);
    auto *baixo = new QHBoxLayout;
    auto *analisar = Botao(this, QStringLiteral("btnAnalisar"), botaoAnalise);
    auto *corrigir = Botao(this, QStringLiteral("btnCorrigir"), QStringLiteral("&Executar Correção"));
    auto *voltar = Botao(this, QStringLiteral("BTNCANCEL"), QStringLiteral("&Voltar"));
    baixo->addWidget(analisar);
    baixo->addWidget(corrigir);
    baixo->addStretch();
    baixo->addWidget(voltar);
    v->addLayout(baixo);
    // The call is made at the click, when the derived window is fully built, so its own Analisar
    // runs; the same holds for the correction button.
    connect(analisar, &QPushButton::clicked, this, [this] { Analisar(); });
    connect(corrigir, &QPushButton::clicked, this, [this] { ExecutarCorrecao(); });
    connect(voltar, &QPushButton::clicked, this, &QDialog::reject);
}

// The object name is fixed, which suits a window with a single list. The window with two lists
// calls ListaAbertura itself to give each grid its own name.
QTableView *FrmCorrecaoAbertura::poeLista(orb::ds::DataSet &dados, const QStringList &colunas)
{
    QTableView *g = ListaAbertura(this, QStringLiteral("Grade"), dados, colunas);
    m_listas->addWidget(g);
    return g;
}

// The client query is opened again at each show event, and skipped when there is no dm. The SELECT
// has no WHERE of its own: the keyword is handed to FiltraDB together with the request for the
// filter.
void FrmCorrecaoAbertura::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // The client's record, as the reports of the fixes print it.
    if (dm)
        dm->qrCliente.Abre(QStringLiteral("SELECT * FROM CADCLI") + dm->FiltraDB(QString(), QStringLiteral("WHERE")));
}

// --- Bank-account types ---------------------------------------------------------

TfrmAcertaContaBancariaTipo::TfrmAcertaContaBancariaTipo(QWidget *parent)
    : FrmCorrecaoUmaLista(QStringLiteral("frmAcertaContaBancariaTipo"),
                          QStringLiteral("Acerta Tipo Conta Bancária para o  VIDUDE"),
                          QStringLiteral("As Dazaru Bancárias listadas abaixo estão com o tipo diferente dos "
                                         "lançamentos de abertura do Diário (o tipo da conta pode ter mudado de um "
                                         "ano para o outro). \"Executar Correção\" acerta a abertura do Diário."),
                          QStringLiteral("Analisar Dazaru *"), parent, &CorrecaoTipoConta::cdsContas,
                          {QStringLiteral("BANCO"), QStringLiteral("AGENCIA"), QStringLiteral("CONTA"),
                           QStringLiteral("TIPO"), QStringLiteral("TIPODIARIO")})
{
}

// --- Units of the carried-over commitments -------------------------------------------

TfrmAcertaCODLO_RP::TfrmAcertaCODLO_RP(QWidget *parent)
    : FrmCorrecaoAbertura(QStringLiteral("frmAcertaCODLO_RP"),
                          QStringLiteral("Acertar Unidades Orçamentárias dos Restos para o  VIDUDE"),
                          QStringLiteral("Os Empenhos de Restos a Pagar listados abaixo estão com a Unidade "
                                         "Orçamentária diferente dos lançamentos de abertura do Diário. \"Executar "
                                         "Correção\" acerta a abertura do Diário."),
                          QStringLiteral("Analisar Restos *"), parent),
      m_correcao(std::make_unique<CorrecaoUnidadeRestos>(ConexaoAno(), ClienteAno()))
{
    Paginas = new QTabWidget(this);
    Paginas->setObjectName(QStringLiteral("Paginas"));
    // CODLO and CODLO_DIARIO are listed side by side so that the two differing units can be
    // compared in one row.
    m_diferencas = ListaAbertura(
        Paginas, QStringLiteral("GradeDiferenca"), m_correcao->cdsDiferenca,
        {QStringLiteral("EMPENHO"), QStringLiteral("ANO"), QStringLiteral("CODLO"), QStringLiteral("CODLO_DIARIO")});
    m_faltam = ListaAbertura(Paginas, QStringLiteral("GradeNaoEncontrados"), m_correcao->cdsNaoEncontrados,
                             {QStringLiteral("EMPRESA"), QStringLiteral("CODLO"), QStringLiteral("EMPENHO"),
                              QStringLiteral("ANO"), QStringLiteral("EXCLUIR")});
    // The order of the tabs matters: Analisar opens the second one by its index, 1.
    Paginas->addTab(m_diferencas, QStringLiteral("Diferença (Execução x Diário)"));
    Paginas->addTab(m_faltam, QStringLiteral("Empenhos não Encontrados na Execução!"));
    m_listas->addWidget(Paginas, 1);
    Progresso = new QProgressBar(this);
    Progresso->setObjectName(QStringLiteral("Progresso"));
    m_listas->addWidget(Progresso);
    // A call with passo false starts a count, and each call with passo true advances it by one,
    // ignoring total. For 40 items, one (40, false) sets the bar to 0 of 40, and 40 calls with
    // true fill it.
    m_correcao->OnProgresso = [this](int total, bool passo) {
        if (passo) {
            Progresso->setValue(Progresso->value() + 1);
        } else {
            Progresso->setMaximum(total);
            Progresso->setValue(0);
        }
    };
}

// m_correcao owns both data sets and is destroyed before the base class deletes the child grids,
// so the grids must let go of their models first.
TfrmAcertaCODLO_RP::~TfrmAcertaCODLO_RP()
{
    m_diferencas->setModel(nullptr);
    m_faltam->setModel(nullptr);
}

void TfrmAcertaCODLO_RP::showEvent(QShowEvent *e)
{
    FrmCorrecaoAbertura::showEvent(e);
    Progresso->setMaximum(0);
    Progresso->setValue(0);
    // Qt shows a moving busy bar when minimum and maximum are both 0, so the range must end as 0
    // to 1; the reset then leaves the bar empty until a run reports progress.
    Progresso->setRange(0, 1);
    Progresso->reset();
}

// Both lists are measured first, since after Analisa the user's widths may be gone, and both are
// adjusted whatever the result.
void TfrmAcertaCODLO_RP::Analisar()
{
    const QList<int> diferencas = LargurasLista(m_diferencas), faltam = LargurasLista(m_faltam);
    // A true result brings the tab of commitments not found to the front; otherwise the tab the
    // user had open stays.
    if (m_correcao->Analisa())
        Paginas->setCurrentIndex(1);
    AjustaListaAbertura(m_diferencas, diferencas);
    AjustaListaAbertura(m_faltam, faltam);
}

// The same saving and restoring of widths as in Analisar, because the correction can change the
// lists too; the open tab is left alone.
void TfrmAcertaCODLO_RP::ExecutarCorrecao()
{
    const QList<int> diferencas = LargurasLista(m_diferencas), faltam = LargurasLista(m_faltam);
    m_correcao->Corrige();
    AjustaListaAbertura(m_diferencas, diferencas);
    AjustaListaAbertura(m_faltam, faltam);
}

// --- Creditors of the payroll deductions ----------------------------------------------

TfrmAcertaCNPJConsignacao::TfrmAcertaCNPJConsignacao(QWidget *parent)
    : FrmCorrecaoUmaLista(QStringLiteral("frmAcertaCNPJConsignacao"),
                          QStringLiteral("Acertar CNPJ das Consignações para o Vidude"),
                          QStringLiteral("As Consignações listadas abaixo estão com o credor diferente dos "
                                         "lançamentos de abertura do Diário. \"Executar Correção\" acerta a "
                                         "abertura do Diário."),
                          QStringLiteral("Analisar *"), parent, &CorrecaoCredorConsignacao::cdsConsignacoes,
                          {QStringLiteral("SEQ"), QStringLiteral("UG"), QStringLiteral("BALCO"),
                           QStringLiteral("DIARIO"), QStringLiteral("EXTRA"), QStringLiteral("INSMF")})
{
}

} // namespace orb::registros
