/*
 * Builds the main window and runs its commands. One command table feeds the side bar, the popup
 * menus and the menu bar; a control carries only its command's name, and a click ends in
 * Executa(), which checks the command and passes it to dispara(). Forms come from registered
 * factories and open either as the single child of the MDI area or as a modal dialog. The
 * constructor fills m_comandos first and builds the bar and menus before AtualizaComandos(), which
 * looks their names up there. Closing passes through fechaFilhas(), where an open child can
 * refuse.
 */
#include "core/forms/FrmPrincipalQZ.h"

#include "core/Aplicacao.h"
#include "core/BaseDados.h"
#include "core/Caminhos.h"
#include "core/Dialogs.h"
#include "core/FuncoesGerais.h"
#include "core/forms/JanelasComuns.h"
#include "core/forms/UFundo.h"
#include "core/uAppException.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBox>
#include <QToolButton>
#include <QVBoxLayout>

// Points to the main window from the start of its constructor; the destructor clears it only if it
// still points to that same window.
TFrmPrincipalQZ *FrmPrincipalQZ = nullptr;

namespace {

// The decorators leave the window's own controls alone.
constexpr int kTagProprio = 99;

// Command texts mark their line breaks with a carriage return: "A\rB" is shown on two lines.
QString exibido(const QString &texto)
{
    QString t = texto;
    return t.replace(QStringLiteral("\r"), QStringLiteral("\n"));
}

// A command button: Enter and Return press it as Space does. "Sair" holds
// the focus when the window opens and after a form closes: an Enter pressed
// there ends nothing (its click, Space, Esc and the close box do).
class BotaoComando : public QToolButton {
public:
    explicit BotaoComando(QWidget *parent, bool enterClica = true) : QToolButton(parent), m_enterClica(enterClica) {}

protected:
    void keyPressEvent(QKeyEvent *e) override
    {
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            if (m_enterClica)
                animateClick();
            // Accepted even when nothing is clicked, so that the key does not travel on to the
            // parent widgets.
            e->accept();
            return;
        }
        QToolButton::keyPressEvent(e);
    }

private:
    bool m_enterClica;
};

// The header band's picture: the court's name over a gradient.
class FaixaLogo : public QWidget {
public:
    explicit FaixaLogo(QWidget *parent) : QWidget(parent) { setObjectName(QStringLiteral("ImgLogo")); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        QLinearGradient g(0, 0, width(), 0);
        g.setColorAt(0, QColor(0x0B, 0x3D, 0x2E));
        g.setColorAt(0.6, QColor(0x1E, 0x6B, 0x52));
        g.setColorAt(1, QColor(0x9C, 0xC9, 0xB4));
        p.fillRect(rect(), g);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0xF2, 0xC1, 0x4E), 3));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRect(14, 10, 50, 50));
        QFont f = font();
        f.setBold(true);
        f.setPointSize(16);
        p.setFont(f);
        p.setPen(QColor(0xF2, 0xC1, 0x4E));
        p.drawText(QRect(14, 10, 50, 50), Qt::AlignCenter, QStringLiteral("QZ"));
        p.setPen(Qt::white);
        f.setPointSize(15);
        p.setFont(f);
        // The text starts at 80 and is width() - 200 wide, so it ends 120 pixels before the right
        // edge, where the exit button lies: in a band of 1000 it runs from 80 to 880.
        p.drawText(QRect(80, 8, width() - 200, 30), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("ORB-QZ · VIDUDE"));
        f.setBold(false);
        f.setPointSize(10);
        p.setFont(f);
        p.drawText(QRect(80, 36, width() - 200, 24), Qt::AlignLeft | Qt::AlignVCenter,
                   QString::fromUtf8(kCaptionPrincipal));
    }
};

// The comando selectors match the dynamic property that montaBarra() sets on the group buttons;
// the help button in the footer lacks it and keeps the plain look.
const char *kEstiloBarra = R"(
QToolBox::tab { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #2E7D62, stop:1 #1E5A46);
                color: white; font-weight: bold; border: 1px solid #174536; border-radius: 3px; padding-left: 6px; }
QToolBox::tab:selected { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #F2C14E, stop:1 #D9A63A); color: #1B1B1B; }
QToolBox::tab:focus { border: 2px solid #F2C14E; }
QToolButton[comando="true"] { text-align: left; padding: 6px; border: 1px solid transparent; border-radius: 3px; background: transparent; }
QToolButton[comando="true"]:hover, QToolButton[comando="true"]:focus { border: 1px solid #2E7D62; background: #DCEFE6; }
QToolButton[comando="true"]:disabled { color: #9A9A9A; }
)";

} // namespace

TFrmPrincipalQZ::TFrmPrincipalQZ(int cliente, QWidget *parent) : QMainWindow(parent)
{
    FrmPrincipalQZ = this;
    setObjectName(QStringLiteral("FrmPrincipalQZ"));
    // The map holds pointers into the command table, so the table must live as long as the window.
    for (const ComandoPrincipal *c : ComandosPrincipal().todos())
        m_comandos.insert(c->nome, c);

    montaCabecalho();
    auto *corpo = new QWidget(this);
    corpo->setObjectName(QStringLiteral("Corpo"));
    auto *linha = new QHBoxLayout(corpo);
    linha->setContentsMargins(0, 0, 0, 0);
    linha->setSpacing(0);
    montaBarra();
    // The parent of GrupoBarra is the whole side panel, so the footer below the groups comes along
    // with it.
    linha->addWidget(GrupoBarra->parentWidget());

    // Two pages: PCenter while no form is open, m_mdi while one is. abreMdi() and mostraCentro()
    // switch between them.
    m_pilha = new QStackedWidget(corpo);
    PCenter = new QWidget(m_pilha);
    PCenter->setObjectName(QStringLiteral("PCenter"));
    PCenter->setAutoFillBackground(true);
    QPalette fundo = PCenter->palette();
    fundo.setColor(QPalette::Window, QColor(0xEE, 0xF3, 0xF0));
    PCenter->setPalette(fundo);
    auto *centro = new QHBoxLayout(PCenter);
    centro->setContentsMargins(0, 0, 0, 0);
    centro->setSpacing(0);
    PLeft = new QWidget(PCenter);
    PLeft->setObjectName(QStringLiteral("PLeft"));
    PRight = new QWidget(PCenter);
    PRight->setObjectName(QStringLiteral("PRight"));
    auto *marca = new QLabel(QString::fromUtf8(kCaptionPrincipal) + QStringLiteral("\nVIDUDE"), PCenter);
    marca->setObjectName(QStringLiteral("lbFundo"));
    marca->setAlignment(Qt::AlignCenter);
    marca->setStyleSheet(QStringLiteral("color: #9DB8AC; font-size: 20pt; font-weight: bold;"));
    centro->addWidget(PLeft);
    centro->addWidget(marca, 1);
    centro->addWidget(PRight);
    m_mdi = new QMdiArea(m_pilha);
    m_mdi->setObjectName(QStringLiteral("MdiArea"));
    m_pilha->addWidget(PCenter);
    m_pilha->addWidget(m_mdi);
    linha->addWidget(m_pilha, 1);
    // The margins follow the window's width; they and the open form must
    // not hold the window wider than the screen.
    m_pilha->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    marca->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setCentralWidget(corpo);

    auto *barra = new QStatusBar(this);
    barra->setObjectName(QStringLiteral("StatusBar"));
    setStatusBar(barra);
    const int larguras[4] = {108, 360, 110, 40};
    for (int i = 0; i < 4; ++i) {
        m_paineis[i] = new QLabel(barra);
        m_paineis[i]->setObjectName(QStringLiteral("Painel%1").arg(i));
        m_paineis[i]->setAlignment(Qt::AlignCenter);
        m_paineis[i]->setMinimumWidth(larguras[i]);
        // Only the last panel stretches and takes the width the others leave.
        barra->addWidget(m_paineis[i], i == 3 ? 1 : 0);
    }
    montaMenus();
    // The validator's path dialog is this module's own.
    if (!FormularioRegistrado(QStringLiteral("TfrmCaminhoNotas")))
        ::RegistraFormulario(QStringLiteral("TfrmCaminhoNotas"), [](QWidget *p) { return new TfrmCaminhoNotas(p); });
    // Comes after the bar, the menus and the registration above, so that the controls in both maps
    // get their first enabled state from the complete registry.
    AtualizaComandos();

    // FormCreate.
    setWindowTitle(TituloPrincipal(Ambiente().pastaPrograma, VersaoPrograma()));
    if (dm && dm->Cadcli)
        dm->Cadcli->refreshConnection(-1);
    InstalaTratamentoExcecao();
    // The refresh with -1 has already run; a specific client refreshes once more here, before the
    // panels below read its year and name. With cliente at -1 the first result stands.
    if (dm && dm->Cadcli && cliente != -1)
        dm->Cadcli->refreshConnection(cliente);
    const TCadCli *cli = dm ? dm->Cadcli.get() : nullptr;
    m_paineis[0]->setText(cli ? cli->Exercicio() : QString());
    m_paineis[1]->setText(cli ? cli->CLNT1() : QString());
    m_paineis[2]->setText(QStringLiteral("Versão : ") + VersaoPrograma());
    m_paineis[3]->setText(QStringLiteral("Usuário: ") + ParamStr(3));
    // Opens maximised; where no window manager maximises, it fills the work area.
    if (QScreen *tela = QGuiApplication::primaryScreen())
        setGeometry(tela->availableGeometry());
    else
        resize(1024, 700);
    setWindowState(windowState() | Qt::WindowMaximized);
}

TFrmPrincipalQZ::~TFrmPrincipalQZ()
{
    // The forms are closed before the connection is cut, so their closing code runs ahead of the
    // disconnect.
    fechaFilhas();
    // The window can exist without the data module, which is why dm is tested here and wherever
    // else it is used.
    if (dm)
        dm->Conexao.disconnect();
    if (FrmPrincipalQZ == this)
        FrmPrincipalQZ = nullptr;
}

void TFrmPrincipalQZ::montaCabecalho()
{
    auto *faixa = new QWidget(this);
    faixa->setObjectName(QStringLiteral("pTopo"));
    faixa->setFixedHeight(71);
    auto *h = new QHBoxLayout(faixa);
    h->setContentsMargins(0, 0, 0, 0);
    auto *logo = new FaixaLogo(faixa);
    h->addWidget(logo, 1);
    // A child of the logo, so that it lies over the painted band; false keeps Enter from clicking
    // it.
    auto *sair = new BotaoComando(logo, false);
    const ComandoPrincipal &c = ComandosPrincipal().sair;
    sair->setObjectName(c.nome);
    sair->setText(c.caption);
    sair->setToolTip(QStringLiteral("Fechar a janela aberta ou sair do programa (Esc)"));
    sair->setFocusPolicy(Qt::StrongFocus);
    sair->setProperty("Tag", kTagProprio);
    sair->setStyleSheet(
        QStringLiteral("QToolButton { color: white; font-weight: bold; padding: 8px 18px; border: 1px solid "
                       "white; border-radius: 4px; background: rgba(0,0,0,60); } QToolButton:hover, "
                       "QToolButton:focus { background: rgba(0,0,0,120); }"));
    auto *hl = new QHBoxLayout(logo);
    hl->addStretch();
    hl->addWidget(sair);
    hl->setContentsMargins(0, 0, 16, 0);
    connect(sair, &QToolButton::clicked, this, [this] { Executa(ComandosPrincipal().sair.nome); });
    m_botoes.insert(c.nome, sair);
    // The band sits above everything, the menu bar (hidden) included.
    auto *topo = new QWidget(this);
    auto *v = new QVBoxLayout(topo);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    auto *menu = new QMenuBar(topo);
    menu->setObjectName(QStringLiteral("MainMenu"));
    v->addWidget(menu);
    v->addWidget(faixa);
    // The strip takes the place of the window's own menu bar. montaMenus() must therefore run
    // after this method, and it finds the bar inside menuWidget() by its object name.
    setMenuWidget(topo);
}

void TFrmPrincipalQZ::montaBarra()
{
    auto *lateral = new QWidget(this);
    lateral->setObjectName(QStringLiteral("pComandos"));
    lateral->setFixedWidth(193);
    lateral->setStyleSheet(QLatin1String(kEstiloBarra));
    auto *v = new QVBoxLayout(lateral);
    v->setContentsMargins(2, 2, 2, 2);
    GrupoBarra = new QToolBox(lateral);
    GrupoBarra->setObjectName(QStringLiteral("GrupoBarra"));
    GrupoBarra->setProperty("Tag", kTagProprio);
    for (const GrupoComandos &g : ComandosPrincipal().grupos) {
        auto *pagina = new QWidget(GrupoBarra);
        // The page's name is its caption without blanks: "Dados Gerais" would give
        // "grpDadosGerais".
        pagina->setObjectName(QStringLiteral("grp") + QString(g.caption).remove(u' '));
        auto *lista = new QVBoxLayout(pagina);
        lista->setContentsMargins(4, 4, 4, 4);
        lista->setSpacing(4);
        for (const ComandoPrincipal &c : g.botoes) {
            auto *b = new BotaoComando(pagina);
            b->setObjectName(c.nome);
            b->setProperty("Tag", kTagProprio);
            b->setText(exibido(c.textoExibido()));
            // A command without a hint shows its own text as the tip, with the line breaks turned
            // into single blanks by simplified().
            b->setToolTip(c.hint.isEmpty() ? exibido(c.textoExibido()).simplified() : c.hint);
            b->setAccessibleName(c.caption.trimmed());
            b->setToolButtonStyle(Qt::ToolButtonTextOnly);
            b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            b->setMinimumHeight(42);
            b->setFocusPolicy(Qt::StrongFocus);
            b->setProperty("comando", true);
            // Only the name is captured; Executa() looks the command up again at each click.
            connect(b, &QToolButton::clicked, this, [this, nome = c.nome] { Executa(nome); });
            lista->addWidget(b);
            m_botoes.insert(c.nome, b);
        }
        lista->addStretch();
        GrupoBarra->addItem(pagina, g.caption);
    }
    // The group headers are reached with Tab like the buttons.
    for (QAbstractButton *cab : GrupoBarra->findChildren<QAbstractButton *>())
        if (cab->inherits("QToolBoxButton"))
            cab->setFocusPolicy(Qt::StrongFocus);
    v->addWidget(GrupoBarra, 1);
    auto *rodape = new QWidget(lateral);
    rodape->setObjectName(QStringLiteral("pRodape"));
    auto *hr = new QHBoxLayout(rodape);
    hr->setContentsMargins(0, 0, 0, 0);
    const ComandoPrincipal &ajuda = ComandosPrincipal().ajuda;
    auto *help = new BotaoComando(rodape);
    help->setObjectName(ajuda.nome);
    help->setText(ajuda.caption);
    help->setToolTip(ajuda.hint);
    help->setProperty("Tag", kTagProprio);
    // Hidden, yet entered in m_botoes like the others, so Botao() finds it and AtualizaComandos()
    // sets its state.
    help->setVisible(false);
    hr->addWidget(help);
    m_botoes.insert(ajuda.nome, help);
    v->addWidget(rodape);
    // value() gives null for a name the table does not have, hence the test below. spPortaria
    // stays hidden until FormShow() knows the year and decides.
    SbAssinaturas = m_botoes.value(QStringLiteral("SbAssinaturas"));
    spPortaria = m_botoes.value(QStringLiteral("spPortaria"));
    if (spPortaria)
        spPortaria->setVisible(false);
}

// Builds one menu entry and, for a submenu, calls itself for the items. A separator returns early
// and stays out of m_acoes, so Acao() does not find it and AtualizaComandos() leaves it alone;
// other entries, submenus included, are stored under their names.
QAction *TFrmPrincipalQZ::criaAcao(QMenu *menu, const ComandoPrincipal &c)
{
    if (c.separador) {
        QAction *s = menu->addSeparator();
        s->setVisible(c.visivel);
        return s;
    }
    QAction *a = nullptr;
    if (c.acao == AcaoComando::Submenu) {
        auto *sub = new QMenu(c.caption, menu);
        sub->setObjectName(c.nome);
        sub->setProperty("Tag", kTagProprio);
        for (const ComandoPrincipal &i : c.itens)
            criaAcao(sub, i);
        a = menu->addMenu(sub);
    } else {
        a = menu->addAction(c.caption);
        connect(a, &QAction::triggered, this, [this, nome = c.nome] { Executa(nome); });
    }
    a->setObjectName(c.nome);
    a->setProperty("Tag", kTagProprio);
    a->setVisible(c.visivel);
    m_acoes.insert(c.nome, a);
    return a;
}

void TFrmPrincipalQZ::montaMenus()
{
    const TabelaComandos &t = ComandosPrincipal();
    popRelacionameto = new QMenu(this);
    popRelacionameto->setObjectName(QStringLiteral("popRelacionameto"));
    popUtil = new QMenu(this);
    popUtil->setObjectName(QStringLiteral("popUtil"));
    // The object name is also the key into t.menus, so it must be set before this loop; a name
    // missing there leaves the popup empty.
    for (QMenu *m : {popRelacionameto, popUtil}) {
        m->setProperty("Tag", kTagProprio);
        for (const ComandoPrincipal &c : t.menus.value(m->objectName()))
            criaAcao(m, c);
    }
    auto *barra = menuWidget()->findChild<QMenuBar *>(QStringLiteral("MainMenu"));
    bool algumVisivel = false;
    for (const ComandoPrincipal &c : t.principal) {
        auto *m = new QMenu(c.caption, barra);
        m->setObjectName(c.nome);
        m->setProperty("Tag", kTagProprio);
        for (const ComandoPrincipal &i : c.itens)
            criaAcao(m, i);
        QAction *a = barra->addMenu(m);
        a->setObjectName(c.nome);
        a->setVisible(c.visivel);
        m_acoes.insert(c.nome, a);
        algumVisivel = algumVisivel || c.visivel;
    }
    // Every top item is hidden as designed: no empty strip above the band.
    barra->setVisible(algumVisivel);
}

// True for the actions that end in abreMdi() or abreModal(), which need a factory; the others run
// without a form and are not held back by the registry.
bool TFrmPrincipalQZ::precisaFormulario(const ComandoPrincipal &c) const
{
    switch (c.acao) {
    case AcaoComando::Mdi:
    case AcaoComando::Modal:
    case AcaoComando::Simples:
    case AcaoComando::AguardeModal: return true;
    default: return false;
    }
}

// An unknown name or the action Nada is never available; a command that opens a form also needs
// its class registered. Because Executa() asks this first, abreMdi() and abreModal() can call
// FabricaDe() without looking the class up again.
bool TFrmPrincipalQZ::Disponivel(const QString &nome) const
{
    const ComandoPrincipal *c = m_comandos.value(nome);
    if (!c || c->acao == AcaoComando::Nada)
        return false;
    return !precisaFormulario(*c) || FormularioRegistrado(c->formulario);
}

// Works out each control's state afresh, so it can run again after a registration. It sets the
// enabled state from Disponivel() alone and so overrides what other code had set on a control.
void TFrmPrincipalQZ::AtualizaComandos()
{
    // Buttons and actions have only QObject in common, so the caller passes in the way to enable
    // its own kind.
    auto marca = [this](QObject *o, const QString &nome, auto &&habilita) {
        const bool ok = Disponivel(nome);
        // Browse and edit states of the register forms leave these alone.
        o->setProperty("Indisponivel", !ok);
        habilita(ok);
    };
    for (auto it = m_botoes.begin(); it != m_botoes.end(); ++it)
        marca(it.value(), it.key(), [b = it.value()](bool ok) { b->setEnabled(ok); });
    for (auto it = m_acoes.begin(); it != m_acoes.end(); ++it)
        marca(it.value(), it.key(), [a = it.value()](bool ok) { a->setEnabled(ok); });
}

// The leading :: reaches the global registry; without it the method would call itself. The refresh
// then enables the commands that were waiting for this class.
void TFrmPrincipalQZ::RegistraFormulario(const QString &classe, FabricaFormulario fabrica)
{
    ::RegistraFormulario(classe, std::move(fabrica));
    AtualizaComandos();
}

QToolButton *TFrmPrincipalQZ::Botao(const QString &nome) const { return m_botoes.value(nome); }

QAction *TFrmPrincipalQZ::Acao(const QString &nome) const { return m_acoes.value(nome); }

// An index outside 0 to 3 gives an empty text instead of reading beyond m_paineis.
QString TFrmPrincipalQZ::TextoPainel(int i) const { return i >= 0 && i < 4 ? m_paineis[i]->text() : QString(); }

QWidget *TFrmPrincipalQZ::FilhaAtiva() const
{
    const auto filhas = m_mdi->subWindowList();
    if (filhas.isEmpty())
        return nullptr;
    // The area may have a child and yet no active one; the last in the list then stands in.
    QMdiSubWindow *s = m_mdi->activeSubWindow() ? m_mdi->activeSubWindow() : filhas.last();
    return s->widget();
}

// Runs a command by name, for clicks and for direct callers alike. An unknown, unavailable or
// disabled command is dropped silently.
void TFrmPrincipalQZ::Executa(const QString &nome)
{
    const ComandoPrincipal *c = m_comandos.value(nome);
    if (!c)
        return;
    // A button is preferred to a menu entry of the same name. Both are held as QObject so that
    // "enabled" can be read as a property from either; a command with no control at all depends on
    // Disponivel() alone.
    QObject *controle = m_botoes.contains(nome) ? static_cast<QObject *>(m_botoes.value(nome))
                                                : static_cast<QObject *>(m_acoes.value(nome));
    if (!Disponivel(nome) || (controle && !controle->property("enabled").toBool()))
        return;
    dispara(*c, m_botoes.value(nome));
}

// origem is the command's button, or null when it has only a menu entry; it serves just to place a
// popup menu, which otherwise opens at the window's centre.
void TFrmPrincipalQZ::dispara(const ComandoPrincipal &c, QWidget *origem)
{
    const QString exercicio = dm && dm->Cadcli ? dm->Cadcli->Exercicio() : QString();
    switch (c.acao) {
    case AcaoComando::Mdi:
        abreMdi(c);
        if (c.nome == u"mnExportarCSV")
            dialogs().processEvents();
        break;
    case AcaoComando::Modal: abreModal(c, true); break;
    case AcaoComando::Simples: abreModal(c, false); break;
    case AcaoComando::AguardeModal: {
        // The wait form goes away also when the form fails.
        auto espera = dialogs().pleaseWait(QStringLiteral("Aguarde..."));
        // Gives the wait window a chance to paint before building the form occupies the main
        // thread.
        dialogs().processEvents();
        abreModal(c, true);
        break;
    }
    case AcaoComando::Menu: {
        // A menu name other than popUtil opens popRelacionameto.
        QMenu *m = c.menu == u"popUtil" ? popUtil : popRelacionameto;
        if (origem)
            m->popup(origem->mapToGlobal(QPoint(origem->x() + 5, origem->height())));
        else
            m->popup(mapToGlobal(rect().center()));
        break;
    }
    case AcaoComando::Validador: AbreColetorVidude(Ambiente().pastaPrograma, exercicio); break;
    case AcaoComando::Duplicados: AcertaCadastrosDuplicados(Ambiente().pastaPrograma); break;
    case AcaoComando::Sair:
        // Works in two steps: with a form open the command closes only that form, and the next use
        // closes the program.
        if (!m_mdi->subWindowList().isEmpty())
            fechaFilhas();
        else
            close();
        break;
    case AcaoComando::Submenu:
    case AcaoComando::Nada: break;
    }
}

// Closes the children one by one and stops at the first that refuses. False tells the caller to
// give up: abreMdi() then opens nothing and closeEvent() keeps the window.
bool TFrmPrincipalQZ::fechaFilhas()
{
    if (!m_mdi)
        return true;
    for (QMdiSubWindow *s : m_mdi->subWindowList()) {
        // Deletion on close is turned off so that the delete below frees the child at once and
        // only once; with the attribute on, close() would schedule a deletion of its own.
        s->setAttribute(Qt::WA_DeleteOnClose, false);
        if (!s->close()) {
            // A child that refused stays open, so it gets the attribute back and is freed when it
            // closes later.
            s->setAttribute(Qt::WA_DeleteOnClose);
            return false;
        }
        delete s;
    }
    mostraCentro();
    return true;
}

void TFrmPrincipalQZ::closeEvent(QCloseEvent *e)
{
    if (!fechaFilhas()) {
        e->ignore();
        // The child closes once its work has stopped; the program goes with it.
        for (QMdiSubWindow *s : m_mdi->subWindowList())
            if (s->widget() && s->widget()->property(kFechaAoTerminar).toBool())
                connect(s, &QObject::destroyed, this, &QWidget::close,
                        Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
        return;
    }
    QMainWindow::closeEvent(e);
}

// Tests the list itself, so a queued call that arrives after another form has opened changes
// nothing.
void TFrmPrincipalQZ::mostraCentro()
{
    if (m_mdi->subWindowList().isEmpty())
        m_pilha->setCurrentWidget(PCenter);
}

void TFrmPrincipalQZ::abreMdi(const ComandoPrincipal &c)
{
    // One child at a time: the open form must close first, and its refusal cancels the command.
    if (!fechaFilhas())
        return;
    setUpdatesEnabled(false);
    // Turns painting on again however the method is left, be it the early return for a null form
    // or an exception from the factory.
    struct Libera {
        QWidget *w;
        ~Libera() { w->setUpdatesEnabled(true); }
    } libera{this};
    QWidget *form = FabricaDe(c.formulario)(nullptr);
    if (!form)
        return;
    QMdiSubWindow *sub = m_mdi->addSubWindow(form);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowTitle(form->windowTitle());
    // destroyed is emitted while the child is still being torn down, so the look at the child list
    // is queued until the area has dropped it.
    connect(sub, &QObject::destroyed, this, [this] {
        QMetaObject::invokeMethod(
            this, [this] { mostraCentro(); }, Qt::QueuedConnection);
    });
    m_pilha->setCurrentWidget(m_mdi);
    sub->showMaximized();
    form->show();
}

// Creates the form, adjusts it to the command and blocks until it closes. The smart pointers free
// it on return, so nothing may keep a pointer to it afterwards.
void TFrmPrincipalQZ::abreModal(const ComandoPrincipal &c, bool comFundo)
{
    std::unique_ptr<QWidget> form(FabricaDe(c.formulario)(nullptr));
    if (!form)
        return;
    // The relationship form shows only the tabs of the command, under its title.
    if (!c.titulo.isEmpty()) {
        // pNome may be a label or some other widget; in the second case the title goes in through
        // its "text" property.
        if (auto *titulo = form->findChild<QLabel *>(QStringLiteral("pNome")))
            titulo->setText(c.titulo);
        else if (auto *painel = form->findChild<QWidget *>(QStringLiteral("pNome")))
            painel->setProperty("text", c.titulo);
    }
    // Tabs are matched by the object name of their page, not by their title, and are hidden rather
    // than removed, so the indexes stay valid during the loop.
    if (!c.ocultas.isEmpty())
        for (QTabWidget *abas : form->findChildren<QTabWidget *>())
            for (int i = 0; i < abas->count(); ++i)
                if (c.ocultas.contains(abas->widget(i)->objectName()))
                    abas->setTabVisible(i, false);
    if (c.primeiroAcesso)
        form->setProperty("PrimeiroAcesso", true);

    QDialog *dialogo = qobject_cast<QDialog *>(form.get());
    std::unique_ptr<QDialog> envelope;
    // A form that is not a dialog is put inside a bare one, since only a QDialog can be run
    // modally here.
    if (!dialogo) {
        envelope = std::make_unique<QDialog>();
        envelope->setWindowTitle(form->windowTitle());
        auto *l = new QVBoxLayout(envelope.get());
        l->setContentsMargins(0, 0, 0, 0);
        // release() passes the form to the envelope, which becomes its parent through the layout
        // and deletes it; if the unique_ptr kept it, both would own the form.
        l->addWidget(form.release());
        dialogo = envelope.get();
    }
    if (comFundo)
        ShowModalComFundo(dialogo);
    else
        dialogo->exec();
}

void TFrmPrincipalQZ::showEvent(QShowEvent *e)
{
    QMainWindow::showEvent(e);
    if (m_mostrada)
        return;
    // Show events come again whenever the window is hidden and shown. The flag is set before
    // FormShow() runs, so a show event raised during it does not start it a second time.
    m_mostrada = true;
    ExecutaProtegido([this] { FormShow(); }, this);
}

void TFrmPrincipalQZ::FormShow()
{
    const TCadCli *cli = dm ? dm->Cadcli.get() : nullptr;
    m_paineis[1]->setText(cli ? cli->CLNT1() : QString());
    m_paineis[0]->setText(cli ? cli->Exercicio() : QString());
    // The start-up adjustments need both an open connection and the client's data; without either
    // they are skipped and the window still opens.
    if (dm && dm->Conexao.isConnected() && cli)
        AcertosIniciais(dm->Conexao, dm->Cadcli->GetDB());
    // Visibility and caption both depend on the year, which is known only with client data;
    // without it the button stays hidden as montaBarra() left it.
    if (spPortaria && cli) {
        spPortaria->setVisible(PortariaVisivel(cli->Exercicio()));
        spPortaria->setText(CaptionPortaria(cli->Exercicio()));
    }
}

void TFrmPrincipalQZ::resizeEvent(QResizeEvent *e)
{
    QMainWindow::resizeEvent(e);
    // Both sides get the same width, so the text between them stays centred as the window changes
    // size.
    const int margem = LarguraMargem(width());
    PLeft->setFixedWidth(margem);
    PRight->setFixedWidth(margem);
}

void TFrmPrincipalQZ::keyPressEvent(QKeyEvent *e)
{
    // Esc closes the program only from the main window itself, never from an open form.
    if (e->key() == Qt::Key_Escape && m_mdi->subWindowList().isEmpty()) {
        close();
        return;
    }
    // With a form open, Esc gets the default handling like any other key and the window stays.
    QMainWindow::keyPressEvent(e);
}
