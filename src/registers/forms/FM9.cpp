/*
 * Shows the table relationship dialog: an entity box above six tabs, each with a grid over one
 * dataset of m_logica, which does the reading, marking and saving. The constructor builds the
 * widgets and the first show loads the data, so the caller can still set properties or hide tabs
 * in between. Filtering and leaving both pass through PodeDeixar, which settles unsaved work
 * first. F2 in a grid asks the pick list for a code and hands it to m_logica.
 */
#include "registers/forms/FM9.h"

#include "core/uAppException.h"
#include "registers/forms/Escolhas.h"
#include "registers/forms/FormsComum.h"
#include "registers/forms/GradeRelacionamento.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QShowEvent>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace orb::cadastros {

namespace {

using Colunas = QList<QPair<QString, QString>>;

// The fields and titles of a tab's grid, in display order. The switch has no default, so a new tab
// needs its own case here; without one it gets the empty list at the end.
Colunas colunasDe(AbaTabela aba)
{
    // Field names are plain ASCII, but the titles carry accents and must be read as UTF-8.
    auto c = [](const char *f, const char *t) {
        return QPair<QString, QString>(QString::fromLatin1(f), QString::fromUtf8(t));
    };
    switch (aba) {
    case AbaTabela::Receita:
    case AbaTabela::Orcamentaria:
        return {c("EXP_ORB", "ORB"),   c("COD_ORB", "PLANO ORB [F2]"), c("FICHA", "Ficha"),
                c("CODRE", "RECEITA"), c("NOMRE", "DESCRIÇÃO"),        c("BALCOEMP", "CONTA")};
    case AbaTabela::Despesa:
        return {c("EXP_ORB", "ORB"),        c("COD_ORB", "PLANO ORB [F2]"), c("FICHA", "Ficha"),
                c("CODLO", "COD. DESPESA"), c("NOME", "DESCRIÇÃO"),         c("BALCOEMP", "CONTA")};
    case AbaTabela::Deducao:
        return {c("COD_ORB", "PLANO ORB [F2]"), c("CODRE", "REFERÊNCIA"),    c("FICHA", "Ficha"),
                c("CODRE_REF", "RECEITA"),      c("CODRE_ORIGEM", "ORIGEM"), c("NOMRE", "DESCRIÇÃO")};
    case AbaTabela::FichaExtra:
        return {c("EMPRESA", "Entidade"), c("EXTRA", "Ficha Extra"), c("DESCRICAO", "Descrição"),
                c("TIPO_ORB", "Tipo Extra ORB [F2]")};
    case AbaTabela::Obras:
        return {c("CODOBRA", "OBRA"), c("NEMPG", "EMPENHO"), c("DATAE", "DATA"), c("VADEM", "VALOR"),
                c("NOME", "CREDOR")};
    }
    return {};
}

} // namespace

// Already percent-encoded and plain ASCII, so the label's click can turn it into a QUrl as it
// stands.
const char *const TFM9::EnderecoPortaria303 =
    "https://www.gov.br/tesouronacional/pt-br/search?SearchableText=Portaria%20STN%20303%202005";

TFM9::TFM9(orb::db::Connection &conexao, ServicosGeral &servicos, int exercicio, const QString &pastaTabelas,
           QWidget *parent)
    : QDialog(parent), ContratoJanela(this),
      m_logica(std::make_unique<TRelacionamentoTabelas>(conexao, servicos, exercicio, pastaTabelas))
{
    setObjectName(QStringLiteral("FM9"));
    setWindowTitle(QStringLiteral("Relacionamento das Tabelas"));
    resize(980, 600);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(PainelTitulo(QStringLiteral("..."), this));

    auto *grupo = new QGroupBox(QStringLiteral(" Selecione a Entidade "), this);
    auto *lg = new QHBoxLayout(grupo);
    cboEnt = new QComboBox(grupo);
    cboEnt->setObjectName(QStringLiteral("cboEnt"));
    cboEnt->setMinimumWidth(420);
    lg->addWidget(cboEnt);
    // The object name comes first here and the text second, the other way round from the Botao of
    // the register forms' button bar.
    QPushButton *filtrar = Botao("btnFiltrar", QStringLiteral("Filtrar"), grupo);
    lg->addWidget(filtrar);
    lg->addStretch();
    l->addWidget(grupo);

    m_abas = new QTabWidget(this);
    m_abas->setObjectName(QStringLiteral("PageControl1"));
    // The names given to the pages are the ones mostra() looks up to learn which tabs are visible;
    // a name changed here must change there too. Each page asks m_logica for its dataset while it
    // is built, so m_logica has to exist before this point.
    m_abas->addTab(criaAba(AbaTabela::Obras, "tConta", false), QStringLiteral("EMPENHOS RELACIONADOS A OBRAS"));
    m_abas->addTab(criaAba(AbaTabela::Receita, "tReceita", true), QStringLiteral("FICHA DE RECEITA"));
    m_abas->addTab(criaAba(AbaTabela::Despesa, "tDespesa", true), QStringLiteral("FICHA DE DESPESA"));
    m_abas->addTab(criaAba(AbaTabela::Orcamentaria, "tabOrcamentaria", true), QStringLiteral("RECEITA ORÇAMENTÁRIA"));
    m_abas->addTab(criaAba(AbaTabela::Deducao, "tabDeducao", false), QStringLiteral("RECEITA DE DEDUÇÃO"));
    m_abas->addTab(criaAba(AbaTabela::FichaExtra, "tFichaExtra", false), QStringLiteral("FICHAS EXTRAORÇAMENTÁRIAS"));
    l->addWidget(m_abas, 1);

    auto *rodape = new QHBoxLayout;
    rodape->addWidget(
        PainelDicas({QStringLiteral("Setas de Direção = Navegação"), QStringLiteral("F2 - para Relacionar com o ORB ")},
                    this),
        1);
    // Kept out of sight, as the form always had it.
    auto *portaria = new RotuloClicavel(QStringLiteral("PORTARIA Nº 303, DE 28 DE ABRIL DE 2005"), this);
    portaria->setObjectName(QStringLiteral("lblPortaria"));
    portaria->setCursor(Qt::PointingHandCursor);
    portaria->setStyleSheet(QStringLiteral("color: blue; text-decoration: underline;"));
    portaria->aoClicar = [] { AbreEndereco(QUrl(QString::fromLatin1(EnderecoPortaria303))); };
    portaria->hide();
    rodape->addWidget(portaria);
    QPushButton *salvar = Botao("btnSalvar", QStringLiteral("&Salvar"), this);
    QPushButton *voltar = Botao("btnVoltar", QStringLiteral("&Voltar"), this);
    rodape->addWidget(salvar);
    rodape->addWidget(voltar);
    l->addLayout(rodape);

    connect(filtrar, &QPushButton::clicked, this, [this] {
        // Asked before anything is read again: a refusal or Cancelar leaves the grids as they are.
        if (!PodeDeixar())
            return;
        ExecutaProtegido(
            [this] {
                // The item's data is the entity's number put there by mostra(); with nothing
                // chosen (index -1) the filter receives no entity at all.
                m_logica->Filtra(cboEnt->currentIndex() < 0 ? std::nullopt
                                                            : std::optional<int>(cboEnt->currentData().toInt()));
                // Reached only when Filtra did not raise, so the title and the notice follow a
                // filter that worked.
                atualiza();
            },
            this);
    });
    connect(salvar, &QPushButton::clicked, this, [this] { ExecutaProtegido([this] { m_logica->Salva(); }, this); });
    connect(voltar, &QPushButton::clicked, this, [this] { reject(); });
}

TFM9::~TFM9() = default;

QWidget *TFM9::criaAba(AbaTabela aba, const char *nome, bool marcacao)
{
    // Made without a parent: addTab takes the page over.
    auto *w = new QWidget;
    w->setObjectName(QString::fromLatin1(nome));
    auto *l = new QVBoxLayout(w);
    // The extra-budget accounts only alternate, in the editors' colours.
    auto *g = new GradeRelacionamento(&m_logica->Dados(aba),
                                      aba == AbaTabela::FichaExtra ? CoresPesquisa() : CoresRelacionamento(), w);
    g->setObjectName(QStringLiteral("grd") + QString::fromLatin1(nome));
    g->defineColunas(colunasDe(aba));
    if (aba == AbaTabela::Orcamentaria || aba == AbaTabela::Despesa)
        g->defineCaixas({QStringLiteral("EXP_ORB")});
    if (aba == AbaTabela::FichaExtra) {
        // Only a type the court does not have is marked.
        g->corCelula = [this](const QString &campo, bool sel) -> std::optional<QColor> {
            if (campo != u"TIPO_ORB")
                return std::nullopt;
            const QString tipo = m_logica->Dados(AbaTabela::FichaExtra).fieldByName(campo).asString();
            if (m_logica->Situacao(AbaTabela::FichaExtra, tipo) != SituacaoCodigo::NaoEncontrado)
                return std::nullopt;
            return CorCodigo(int(SituacaoCodigo::NaoEncontrado), sel, false);
        };
    }
    if (aba != AbaTabela::FichaExtra && aba != AbaTabela::Obras) {
        // The court's codes are looked up by their digits: nothing else is typed.
        g->defineSoDigitos({QStringLiteral("COD_ORB")});
        const bool azul = aba == AbaTabela::Orcamentaria || aba == AbaTabela::Deducao;
        g->corCelula = [this, aba, azul](const QString &campo, bool sel) -> std::optional<QColor> {
            if (campo != u"COD_ORB")
                return std::nullopt;
            const QString cod = m_logica->Dados(aba).fieldByName(QStringLiteral("COD_ORB")).asString();
            // The state travels as its number, from Vazio = 0 to SemTabela = 3, so reordering
            // SituacaoCodigo would change the colours.
            return CorCodigo(int(m_logica->Situacao(aba, cod)), sel, azul);
        };
    }
    m_grades.insert(int(aba), g);
    l->addWidget(g, 1);
    // Connected for every tab; escolhe() itself turns the works tab away.
    connect(g, &GradeRelacionamento::teclaF2, this, [this, aba] { escolhe(aba); });
    connect(g, &GradeRelacionamento::cliqueCaixa, this,
            [this, aba] { ExecutaProtegido([this, aba] { m_logica->AlternaExportar(aba); }, this); });
    auto *barra = new QHBoxLayout;
    barra->addWidget(new QLabel(QStringLiteral("ORB-QZ: "), w));
    barra->addStretch();
    // The notice exists only once this page is built, which is why atualiza() tests the pointer.
    if (aba == AbaTabela::Orcamentaria) {
        lblCorrigidas =
            new QLabel(QStringLiteral("Algumas Receitas foram Corrigidas Automáticamente, Clique em \"Salvar\""), w);
        lblCorrigidas->setObjectName(QStringLiteral("lblCorrigidas"));
        lblCorrigidas->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
        lblCorrigidas->hide();
        barra->addWidget(lblCorrigidas);
        QPushButton *auto_ = Botao("btnClassificacao", QStringLiteral("Classificação Automática"), w);
        connect(auto_, &QPushButton::clicked, this,
                [this] { ExecutaProtegido([this] { m_logica->ClassificacaoAutomatica(); }, this); });
        barra->addWidget(auto_);
    }
    if (marcacao) {
        QPushButton *marca = Botao("btnMarcar", QStringLiteral("Marcar Todos"), w);
        QPushButton *desmarca = Botao("btnDesmarcar", QStringLiteral("Desmarcar Todos"), w);
        connect(marca, &QPushButton::clicked, this, [this, aba] { m_logica->MarcaTodos(aba, true); });
        connect(desmarca, &QPushButton::clicked, this, [this, aba] { m_logica->MarcaTodos(aba, false); });
        barra->addWidget(marca);
        barra->addWidget(desmarca);
    }
    l->addLayout(barra);
    return w;
}

// A window hidden and shown again gets this event again, but the data is loaded only the first
// time. The flag is set before the load, so a load that fails is not tried again by a later show.
void TFM9::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (m_mostrado)
        return;
    m_mostrado = true;
    ExecutaProtegido([this] { mostra(); }, this);
}

void TFM9::mostra()
{
    static const QList<QPair<const char *, AbaTabela>> nomes = {
        {"tConta", AbaTabela::Obras},       {"tReceita", AbaTabela::Receita},
        {"tDespesa", AbaTabela::Despesa},   {"tabOrcamentaria", AbaTabela::Orcamentaria},
        {"tabDeducao", AbaTabela::Deducao}, {"tFichaExtra", AbaTabela::FichaExtra}};
    // Tabs hidden before the show are left out, and m_logica must know the set before Mostra()
    // runs.
    QSet<AbaTabela> visiveis;
    for (int i = 0; i < m_abas->count(); ++i)
        for (const auto &n : nomes)
            if (m_abas->widget(i)->objectName() == QLatin1String(n.first) && m_abas->isTabVisible(i))
                visiveis.insert(n.second);
    m_logica->setVisiveis(visiveis);
    // A dynamic property the opener may set before showing the dialog; when unset it reads as
    // false.
    m_logica->PrimeiroAcesso = property("PrimeiroAcesso").toBool();
    cboEnt->clear();
    for (const auto &e : m_logica->Entidades())
        cboEnt->addItem(e.second, e.first);
    // With no entities the box stays at index -1, which the filter treats as no entity.
    cboEnt->setCurrentIndex(0);
    m_logica->Mostra();
    atualiza();
}

// Carries what m_logica found to the window, so it is called after Mostra() or Filtra(). An empty
// Caption keeps the present title.
void TFM9::atualiza()
{
    if (!m_logica->Caption.isEmpty())
        setWindowTitle(m_logica->Caption);
    if (lblCorrigidas) {
        lblCorrigidas->setVisible(m_logica->ReceitasCorrigidas);
        // Corrections already stored need no "Salvar".
        if (m_logica->CorrecoesSalvas)
            lblCorrigidas->setText(QStringLiteral("Algumas Receitas foram Corrigidas e Salvas Automáticamente"));
    }
}

void TFM9::escolhe(AbaTabela aba)
{
    if (aba == AbaTabela::Obras)
        return;
    ExecutaProtegido(
        [&] {
            const std::optional<QString> c = EscolheCodigo(m_logica->Pedido(aba), this);
            // No code picked: the row is not touched.
            if (!c)
                return;
            try {
                m_logica->AplicaEscolha(aba, *c);
            } catch (const orb::ds::EAbort &) {
            } catch (const std::exception &e) {
                m_logica->Dados(aba).cancel();
                TrataErroBanco(MensagemDe(e));
            }
        },
        this);
}

// Voltar, Esc and the title bar all end here, since QDialog closes through reject(). When
// PodeDeixar answers false the base reject is not called and the dialog stays open.
void TFM9::reject()
{
    if (PodeDeixar())
        volta();
}

// Runs only after PodeDeixar agreed. The row in edit is cancelled first and the change log dropped
// after it.
void TFM9::volta()
{
    orb::ds::ClientDataSet &obras = m_logica->Dados(AbaTabela::Obras);
    if (obras.active()) {
        obras.cancel();
        obras.cancelUpdates();
    }
    // Ends a transaction still open on the connection. It has its own guard so that a failing
    // rollback does not keep the dialog from closing.
    ExecutaProtegido([this] {
        orb::db::Connection *c = m_logica->cdsEmpr.sql.connection();
        if (c && c->inTransaction())
            c->rollback();
    });
    obras.close();
    // The base version is named on purpose: the dialog's own reject() would ask again and come
    // back here without end.
    QDialog::reject();
}

} // namespace orb::cadastros
