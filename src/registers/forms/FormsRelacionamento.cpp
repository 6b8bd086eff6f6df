/*
 * Lays out five windows, each a grid over a dataset that belongs to the window's logic object, and
 * turns keys and clicks into calls on that object. The constructors build only the grid, the
 * buttons and their connections; the data is asked for by Mostra on the first show. Loading,
 * saving and changes run inside ExecutaProtegido with the window as parent, so a failure is
 * handled there and does not escape into Qt's event loop. Closing goes through reject, which four
 * of the windows guard with PodeDeixar, while the fifth runs Sai without asking.
 */
#include "registers/forms/FormsRelacionamento.h"

#include "core/uAppException.h"
#include "registers/forms/Escolhas.h"
#include "registers/forms/FormsComum.h"
#include "registers/forms/GradeRelacionamento.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QShowEvent>
#include <QVBoxLayout>
#include <algorithm>

namespace orb::cadastros {

namespace {

using Colunas = QList<QPair<QString, QString>>;
// The field name is plain ASCII, but the title may hold accents, so it is read as UTF-8; read as
// Latin-1, "Descrição" would show two wrong characters for each accented letter.
QPair<QString, QString> col(const char *f, const char *t) { return {QString::fromLatin1(f), QString::fromUtf8(t)}; }

// The frame of these forms: title panel, grid, hint labels and buttons.
QHBoxLayout *monta(QDialog *d, const QString &titulo, QWidget *grade, const QStringList &dicas)
{
    // The order of the items matters to callers: title at index 0, grid at 1, footer at 2. The
    // funding-source form inserts its status line at index 2 and relies on this.
    auto *l = new QVBoxLayout(d);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(PainelTitulo(titulo, d));
    // Stretch 1 gives the grid the spare height; the title and the footer keep their own.
    l->addWidget(grade, 1);
    auto *rodape = new QHBoxLayout;
    rodape->addWidget(PainelDicas(dicas, d), 1);
    l->addLayout(rodape);
    // The caller adds its buttons to this row, and they line up to the right of the hints, which
    // take the spare width.
    return rodape;
}

// Runs f once, on the first show.
template <class F> void primeiraVez(bool &mostrado, QWidget *w, F f)
{
    if (mostrado)
        return;
    // Set before f runs, so a show event that arrives while f is still working, from a message box
    // for instance, does not start it again. It also stays set when f fails, so a later show does
    // not retry.
    mostrado = true;
    ExecutaProtegido(f, w);
}

} // namespace

// --- Entities ---------------------------------------------------------------

TFVelmaEntidade::TFVelmaEntidade(orb::db::Connection &conexao, int exercicio, QWidget *parent)
    : QDialog(parent), ContratoJanela(this), m_logica(conexao, exercicio)
{
    setObjectName(QStringLiteral("FVelmaEntidade"));
    setWindowTitle(QStringLiteral("Relacionamento das Entidades Contábeis (NUVE - VIDUDE)"));
    resize(860, 480);
    // The grid works directly on the logic's dataset, so what is typed in a cell reaches the same
    // records that Salva and the lookups use.
    m_grade = new GradeRelacionamento(&m_logica.cdsEntidade.cds, CoresRelacionamento(), this);
    m_grade->setObjectName(QStringLiteral("grdEntidade"));
    m_grade->defineColunas({col("EMPRESA", "Empresa"), col("NOME", "Descrição da Unidade"),
                            col("CODAUDESP", "Código VIDUDE"), col("CODLO_ORB", "Cod. Unidade")});
    QHBoxLayout *r = monta(this, QStringLiteral("  Relacionamento do Códigos da Entidade com os Códigos VIDUDE"),
                           m_grade, {QStringLiteral("Cod. Unidade: F2 ou [...] = Pesquisa Unidade Orçamentária")});
    QPushButton *unidade = Botao("btnUnidade", QStringLiteral("..."), this);
    QPushButton *ok = Botao("btnOK", QStringLiteral("&OK"), this);
    QPushButton *voltar = Botao("btnVoltar", QStringLiteral("&Voltar"), this);
    r->addWidget(unidade);
    r->addWidget(ok);
    r->addWidget(voltar);
    connect(unidade, &QPushButton::clicked, this, [this] { escolheUnidade(); });
    connect(m_grade, &GradeRelacionamento::teclaF2, this, [this] { escolheUnidade(); });
    // OK saves and leaves the window open; closing is a separate step, through the Voltar button
    // or Esc. The result of Salva is not looked at here.
    connect(ok, &QPushButton::clicked, this, [this] { ExecutaProtegido([this] { m_logica.Salva(); }, this); });
    connect(voltar, &QPushButton::clicked, this, &QDialog::reject);
}

void TFVelmaEntidade::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Loading is tied to the first show, so hiding and showing the window again does not read the
    // data over edits in progress.
    primeiraVez(m_mostrado, this, [this] { m_logica.Mostra(); });
}

void TFVelmaEntidade::reject()
{
    if (PodeDeixar())
        QDialog::reject();
}

void TFVelmaEntidade::escolheUnidade()
{
    ExecutaProtegido(
        [this] {
            // There are three outcomes. No value at all leaves the row as it is; a value with ok
            // set stores its unidade; a value without ok passes nullopt to DefineUnidade, which is
            // a call of its own and not the same as giving up.
            const std::optional<EscolhaUnidade> u = EscolheUnidade(this);
            if (u)
                m_logica.DefineUnidade(u->ok ? std::optional<QString>(u->unidade) : std::nullopt);
        },
        this);
}

// --- Budget units -----------------------------------------------------------

TFVidudeUnidade::TFVidudeUnidade(orb::db::Connection &conexao, int exercicio, QWidget *parent)
    : QDialog(parent), ContratoJanela(this), m_logica(conexao, exercicio)
{
    setObjectName(QStringLiteral("FVidudeUnidade"));
    setWindowTitle(QStringLiteral("Relacionamento das Unidades Orçamentárias (NUVE - VIDUDE)"));
    resize(860, 480);
    m_grade = new GradeRelacionamento(&m_logica.cdsUnidade.cds, CoresRelacionamento(), this);
    m_grade->setObjectName(QStringLiteral("grdUnidade"));
    // No cell is typed in: the class is set only from the menu of escolheClasse, so a code outside
    // the list cannot be entered through the grid.
    m_grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grade->defineColunas(
        {col("CODLO", "Unidade"), col("NOME", "Descrição da Unidade Orçamentária"), col("CODORB", "Código VIDUDE")});
    QHBoxLayout *r =
        monta(this, QStringLiteral("  Relacionamento das Unidades Orçamentárias [Númeração Livre]"), m_grade,
              {QStringLiteral("Preencha a Coluna \"Código VIDUDE\" clicando 2 vezes sobre a mesma")});
    QPushButton *ok = Botao("btnOK", QStringLiteral("&OK"), this);
    QPushButton *voltar = Botao("btnVoltar", QStringLiteral("&Voltar"), this);
    r->addWidget(ok);
    r->addWidget(voltar);
    // Only the class column reacts to the mouse, while the keys work from any column. fieldAt can
    // give null, hence the test before the name is read.
    connect(m_grade, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &i) {
        orb::ds::Field *f = m_grade->modelo()->fieldAt(i.column());
        if (f && f->fieldName() == u"CODORB")
            escolheClasse();
    });
    // The keyboard opens the list too: F2, Enter or Space on any cell of the row.
    connect(m_grade, &GradeRelacionamento::teclaF2, this, [this] { escolheClasse(); });
    // Return, Enter and Space are caught by eventFilter before the grid sees them; F2 comes
    // through the grid's own signal instead.
    m_grade->installEventFilter(this);
    connect(ok, &QPushButton::clicked, this, [this] { ExecutaProtegido([this] { m_logica.Salva(); }, this); });
    connect(voltar, &QPushButton::clicked, this, &QDialog::reject);
}

bool TFVidudeUnidade::eventFilter(QObject *o, QEvent *e)
{
    if (o == m_grade && e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Space) {
            escolheClasse();
            // Returning true ends the key here. Passed on, it would also reach the grid's own key
            // handling and, if ignored there, the dialog.
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void TFVidudeUnidade::reject()
{
    if (PodeDeixar())
        QDialog::reject();
}

void TFVidudeUnidade::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    primeiraVez(m_mostrado, this, [this] { m_logica.Mostra(); });
}

void TFVidudeUnidade::escolheClasse()
{
    // With the dataset closed or without rows there is no current record whose class could be read
    // or set, so no menu opens.
    orb::ds::DataSet &ds = m_logica.cdsUnidade.cds;
    if (!ds.active() || ds.isEmpty())
        return;
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("mnuClasses"));
    // As a drop-down opens: the row's class highlighted, else the first.
    const QString atual = ds.fieldByName(QStringLiteral("CODORB")).asString().trimmed();
    QAction *primeira = nullptr, *daLinha = nullptr;
    for (const QString &item : m_logica.Classes()) {
        QAction *a = menu.addAction(item);
        primeira = primeira ? primeira : a;
        // The row holds just the code while an item may carry more text after it, so the match is
        // by prefix and the first item that fits wins. An empty code matches nothing and leaves
        // the first item highlighted.
        if (!daLinha && !atual.isEmpty() && item.startsWith(atual))
            daLinha = a;
    }
    menu.setActiveAction(daLinha ? daLinha : primeira);
    // Opened under the current row's class cell, wherever the mouse is.
    QPoint onde = QCursor::pos();
    // The column is looked up by field name, so the menu follows it if the columns are reordered.
    // With no current cell the row is -1 and max raises it to 0, the first row. If the grid has no
    // CODORB column, the mouse position taken above remains.
    for (int c = 0; c < m_grade->modelo()->columnCount(); ++c)
        if (orb::ds::Field *f = m_grade->modelo()->fieldAt(c); f && f->fieldName() == u"CODORB") {
            const QRect r =
                m_grade->visualRect(m_grade->modelo()->index(std::max(m_grade->currentIndex().row(), 0), c));
            // visualRect answers in viewport coordinates, so the viewport does the mapping; the
            // grid itself would be off by the height of its header.
            onde = m_grade->viewport()->mapToGlobal(r.bottomLeft());
        }
    // exec gives null when the menu is dismissed, and the row then stays untouched. DefineClasse
    // receives the whole text of the item, not only the code.
    if (QAction *a = menu.exec(onde))
        ExecutaProtegido([&] { m_logica.DefineClasse(a->text()); }, this);
}

// --- Funding sources --------------------------------------------------------

TFrmRelacionarFonte::TFrmRelacionarFonte(orb::db::Connection &conexao, const QString &arquivoFontes, QWidget *parent)
    : QDialog(parent), ContratoJanela(this), m_logica(conexao, arquivoFontes)
{
    setObjectName(QStringLiteral("FrmRelacionarFonte"));
    setWindowTitle(QStringLiteral("Relacionamento dos Vinculos de Aplicação com a Tabelas do VIDUDE"));
    resize(760, 520);
    m_grade = new GradeRelacionamento(&m_logica.cdsVinculo.cds, CoresRelacionamento(), this);
    m_grade->setObjectName(QStringLiteral("grdVinculo"));
    m_grade->defineColunas(
        {col("CODIGO", " Código"), col("DESCRICAO", " Descrição"), col("VINCODIGO_ORB", " VIDUDE ")});
    // The callback is given the field name and the selection but no row. It reads the code from
    // the dataset's current record, so the colour is right only while the dataset stands on the
    // row being painted.
    m_grade->corCelula = [this](const QString &campo, bool sel) -> std::optional<QColor> {
        if (campo != u"VINCODIGO_ORB")
            return std::nullopt;
        // The last argument is false, so a code that is found keeps the row's own colour and only
        // empty or unknown ones stand out.
        return CorCodigo(
            int(m_logica.Situacao(m_logica.cdsVinculo.cds.fieldByName(QStringLiteral("VINCODIGO_ORB")).asString())),
            sel, false);
    };
    QHBoxLayout *r =
        monta(this, QStringLiteral("   Relação de Vinculos de Aplicação"), m_grade,
              {QStringLiteral("Setas de Direção = Navegação"), QStringLiteral("F2 - para Localizar Vinculo")});
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("lblStatus"));
    auto *painel = new QHBoxLayout;
    painel->addWidget(new QLabel(QStringLiteral("ORB-QZ: "), this));
    painel->addWidget(m_status, 1);
    // Index 2 is the footer's place in the frame made by monta, so the status line lands between
    // the grid and the footer. The cast holds because monta installs a QVBoxLayout.
    static_cast<QVBoxLayout *>(layout())->insertLayout(2, painel);
    QPushButton *salvar = Botao("btnSalvar", QStringLiteral("&Salvar"), this);
    QPushButton *voltar = Botao("btnVoltar", QStringLiteral("&Voltar"), this);
    r->addWidget(salvar);
    r->addWidget(voltar);
    connect(m_grade, &GradeRelacionamento::teclaF2, this, [this] { escolhe(); });
    connect(m_grade, &QAbstractItemView::clicked, this, [this] { status(); });
    // The status follows the record whether the row changes by key or by code; the click
    // connection above covers a click on the row that is already current.
    connect(m_grade->modelo(), &orb::ds::DataSetTableModel::currentRowChanged, this, [this] { status(); });
    connect(salvar, &QPushButton::clicked, this, [this] { ExecutaProtegido([this] { m_logica.Salva(); }, this); });
    connect(voltar, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmRelacionarFonte::reject()
{
    if (!PodeDeixar())
        return;
    // Sai runs only after PodeDeixar has agreed, so edits are settled before the logic leaves. The
    // outcome of the guarded call is not tested, and the window closes either way.
    ExecutaProtegido([this] { m_logica.Sai(); }, this);
    QDialog::reject();
}

void TFrmRelacionarFonte::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    primeiraVez(m_mostrado, this, [this] {
        m_logica.Mostra();
        status();
    });
}

void TFrmRelacionarFonte::status()
{
    m_status->setText(m_logica.Status());
    // Cell colours are worked out while painting, so a change of code shows only after a repaint.
    // Any new path that changes a code should end in this method.
    m_grade->viewport()->update();
}

void TFrmRelacionarFonte::escolhe()
{
    ExecutaProtegido(
        [this] {
            orb::ds::ClientDataSet &ds = m_logica.cdsVinculo.cds;
            if (!ds.active() || ds.isEmpty())
                return;
            // The third text names the record being related: CODIGO 12 with DESCRICAO "Ensino"
            // gives "12 - Ensino". It is read before the list opens, so it describes the row the
            // user started from.
            PedidoLista p{QStringLiteral("01"),
                          QStringLiteral("01 - Relação de Vinculos de Aplicação"),
                          ds.fieldByName(QStringLiteral("CODIGO")).asString() + QStringLiteral(" - ")
                              + ds.fieldByName(QStringLiteral("DESCRICAO")).asString(),
                          {},
                          true};
            // No value means the user gave up and nothing is applied. The status is refreshed in
            // both cases.
            if (const std::optional<QString> c = EscolheCodigo(p, this))
                m_logica.AplicaEscolha(*c);
            status();
        },
        this);
}

// --- Court funding-source table ---------------------------------------------

TfrmParamFonte::TfrmParamFonte(Tdm &dm, const QString &arquivoFontes, QWidget *parent)
    : QDialog(parent), ContratoJanela(this), m_logica(dm, arquivoFontes)
{
    setObjectName(QStringLiteral("frmParamFonte"));
    setWindowTitle(QStringLiteral("Relacionar Fontes"));
    resize(860, 520);
    m_grade = new GradeRelacionamento(&m_logica.cdsFonte, CoresPesquisa(), this);
    m_grade->setObjectName(QStringLiteral("grdFonte"));
    m_grade->defineColunas(
        {col("CODIGO", "Código"), col("DESCRICAO", "DESCRIÇÃO"), col("IOC", "IOC"), col("ANO", "Ano")});
    QHBoxLayout *r = monta(this, QStringLiteral("Relacionar Fontes"), m_grade, {});
    QPushButton *sair = Botao("btnSair", QStringLiteral("Sair (Esc)"), this);
    r->addWidget(sair);
    connect(sair, &QPushButton::clicked, this, &TfrmParamFonte::reject);
    connect(m_grade, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &i) {
        orb::ds::Field *f = m_grade->modelo()->fieldAt(i.column());
        // Double clicks on the other columns end here, so only an IOC cell offers the menu.
        if (!f || f->fieldName() != u"IOC")
            return;
        QMenu menu(this);
        for (const QString &item : ItensIOC())
            menu.addAction(item);
        // The menu opens at the mouse, since only a double click leads here. The text chosen is
        // passed on whole, and a dismissed menu changes nothing.
        if (QAction *a = menu.exec(QCursor::pos()))
            ExecutaProtegido([&] { m_logica.DefineIOC(a->text()); }, this);
    });
}

void TfrmParamFonte::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    primeiraVez(m_mostrado, this, [this] { m_logica.Mostra(); });
}

void TfrmParamFonte::reject()
{
    // There is no question to ask, because Alterado is fixed at false in this form; Sai does the
    // leaving work and has to come before the dialog closes.
    ExecutaProtegido([this] { m_logica.Sai(); }, this);
    QDialog::reject();
}

// --- Economic categories ----------------------------------------------------

TFrmRelacionarCATEC::TFrmRelacionarCATEC(orb::db::Connection &conexao, const QString &arquivoSubelementos,
                                         QWidget *parent)
    : QDialog(parent), ContratoJanela(this), m_logica(conexao, arquivoSubelementos)
{
    setObjectName(QStringLiteral("FrmRelacionarCATEC"));
    setWindowTitle(QStringLiteral("Relacionamento das Categorias Econômicas - VIDUDE"));
    resize(980, 560);
    m_grade = new GradeRelacionamento(&m_logica.cdsCategoria.cds, CoresRelacionamento(), this);
    m_grade->setObjectName(QStringLiteral("grdCategoria"));
    m_grade->negritoAtual = true;
    // Double click is missing from the triggers on purpose: it opens the lookup, and an editor
    // opening on the same gesture would get in its way.
    m_grade->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    // Places that may stay blank, so an emptied or partial code is taken
    // with Enter too, as it is when the cell is left ("9" blanks are never
    // accepted; the grid lets only digits in).
    m_grade->mascaras.insert(QStringLiteral("COD_ORB"), QStringLiteral("#.#.##.##.###"));
    m_grade->defineColunas({col("CATEC", "Categoria NUVE"), col("ELEMENTO", "Elem."), col("DESDOBRO", "Desd."),
                            col("NOME", "Descrição da Categoria NUVE"), col("COD_ORB", "Categoria ORB"),
                            col("NDESDO_ORB", "Descrição da Categoria ORB")});
    // These four describe the source category and get a fixed pale green, which sets them apart
    // from the two ORB columns.
    for (const char *f : {"CATEC", "ELEMENTO", "DESDOBRO", "NOME"})
        m_grade->corColuna.insert(QString::fromLatin1(f), QColor(192, 220, 192));
    m_grade->corCelula = [this](const QString &campo, bool sel) -> std::optional<QColor> {
        if (campo != u"COD_ORB")
            return std::nullopt;
        orb::ds::ClientDataSet &ds = m_logica.cdsCategoria.cds;
        // The code is judged together with the row's ELEMENTO, so the same COD_ORB can be right on
        // one row and wrong on another. Both come from the current record, as in the
        // funding-source grid.
        return CorCodigo(int(m_logica.Situacao(ds.fieldByName(QStringLiteral("ELEMENTO")).asString(),
                                               ds.fieldByName(QStringLiteral("COD_ORB")).asString())),
                         sel, false);
    };
    QHBoxLayout *r = monta(
        this, QStringLiteral("   Relação de Categorias Econômicas Utilizadas"), m_grade,
        {QStringLiteral("Setas de Direção = Navegação"), QStringLiteral("F2 (Duplo Clique)- para Localizar ORB")});
    QPushButton *correlaciona = Botao("btnCorrelacionar", QStringLiteral("&Correlacionar Automáticamente"), this);
    QPushButton *salvar = Botao("btnSalvar", QStringLiteral("&Salvar"), this);
    QPushButton *cancelar = Botao("btnCancelar", QStringLiteral("Cancelar"), this);
    r->addWidget(correlaciona);
    r->addWidget(salvar);
    r->addWidget(cancelar);
    // Without this policy Qt does not emit customContextMenuRequested and the clearing menu would
    // not appear.
    m_grade->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_grade, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        QMenu menu(this);
        QAction *um = menu.addAction(QStringLiteral("Limpar Apenas Este Campo"));
        QAction *todos = menu.addAction(QStringLiteral("LIMPAR TODOS "));
        // The signal of a scroll area gives its point in viewport coordinates, so the viewport
        // maps it. A dismissed menu returns null, which equals neither action, and nothing is
        // cleared.
        QAction *a = menu.exec(m_grade->viewport()->mapToGlobal(p));
        if (a == um)
            ExecutaProtegido([this] { m_logica.LimpaAtual(); }, this);
        else if (a == todos)
            ExecutaProtegido([this] { m_logica.LimpaTodos(); }, this);
    });
    connect(m_grade, &GradeRelacionamento::teclaF2, this, [this] { escolhe(); });
    connect(m_grade, &QAbstractItemView::doubleClicked, this, [this] { escolhe(); });
    connect(correlaciona, &QPushButton::clicked, this,
            [this] { ExecutaProtegido([this] { m_logica.CorrelacionaAutomaticamente(); }, this); });
    connect(salvar, &QPushButton::clicked, this, [this] { ExecutaProtegido([this] { m_logica.Salva(); }, this); });
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmRelacionarCATEC::reject()
{
    if (PodeDeixar())
        QDialog::reject();
}

void TFrmRelacionarCATEC::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    primeiraVez(m_mostrado, this, [this] { m_logica.Mostra(); });
}

void TFrmRelacionarCATEC::escolhe()
{
    ExecutaProtegido(
        [this] {
            // Pedido describes the current row to the lookup. Without a choice AplicaEscolha is
            // not called and the row keeps its code.
            if (const std::optional<QString> s = EscolheSubelemento(m_logica.Pedido(), this))
                m_logica.AplicaEscolha(*s);
        },
        this);
}

} // namespace orb::cadastros
