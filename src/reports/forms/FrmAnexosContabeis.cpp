/*
 * Three option windows that stand in front of accounting annexes: bank reconciliation, stores flow
 * and FUNDEF. Each follows the same path: the window receives the selection's values, the user
 * fills in the options, and the print click checks the signatures, gives the values to a module on
 * the stack, prints and closes the window. The searches are function members set at the end of
 * each constructor, so they can be replaced, and their callers test them for being unset before
 * calling.
 */
#include "reports/forms/FrmAnexosContabeis.h"

#include "core/BaseDados.h"
#include "core/forms/UFundo.h"
#include "export/UdmGeral.h"
#include "registers/forms/PesqDestino.h"
#include "registers/forms/UPesquisafon.h"
#include "reports/AnexosContabeis.h"
#include "reports/AnexosManuais.h"
#include "reports/Assinaturas.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace orb::anexos {

namespace {

QPushButton *botao(QWidget *pai, const char *nome, const QString &texto)
{
    auto *b = new QPushButton(texto, pai);
    b->setObjectName(QLatin1String(nome));
    return b;
}

QToolButton *busca(QWidget *pai, const char *nome)
{
    auto *b = new QToolButton(pai);
    b->setObjectName(QLatin1String(nome));
    b->setText(QStringLiteral("..."));
    return b;
}

QLineEdit *edicao(QWidget *pai, const char *nome, int maximo = 0)
{
    auto *e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    if (maximo > 0)
        e->setMaxLength(maximo);
    return e;
}

QHBoxLayout *botoes(QPushButton *a, QPushButton *b)
{
    auto *h = new QHBoxLayout;
    h->addStretch(1);
    h->addWidget(a);
    h->addWidget(b);
    return h;
}

bool assinaturas(const QString &codemp, const QString &codigo) { return ConfereAssinaturas(codemp, codigo); }

} // namespace

// --- Bank reconciliation ---------------------------------------------------

TFAnexoI::TFAnexoI(QWidget *parent) : TfrmParametrosAnexo(parent)
{
    setObjectName(QStringLiteral("FAnexoI"));
    auto *v = new QVBoxLayout(this);
    // Left blank because the entity is not known yet; DoShow writes the same text here and in the
    // window title.
    lblTitulo = TituloJanela(this, QString());
    v->addWidget(lblTitulo);
    auto *h = new QHBoxLayout;
    h->addWidget(new QLabel(QStringLiteral("Conta"), this));
    edConta = edicao(this, "edConta");
    h->addWidget(edConta);
    btnConta = busca(this, "btnConta");
    h->addWidget(btnConta);
    v->addLayout(h);
    chComSaldo = new QCheckBox(QStringLiteral("Não Mostrar Dazaru Zeradas (sem movimento)"), this);
    chComSaldo->setObjectName(QStringLiteral("chComSaldo"));
    v->addWidget(chComSaldo);
    v->addWidget(new QLabel(QStringLiteral("Selecione a Conta Bancária ao Lado\ne Clique no botão \"OK\" para "
                                           "visualizar\no Relatório"),
                            this));
    btnImprimir = botao(this, "btnImprimir", QStringLiteral("&Imprimir"));
    btnVoltar = botao(this, "btnVoltar", QStringLiteral("&Voltar"));
    v->addLayout(botoes(btnImprimir, btnVoltar));
    connect(edConta, &QLineEdit::editingFinished, this, [this] { edContaExit(); });
    // The lambda reads PesquisaConta when clicked, so it does not matter that the member is
    // assigned further down. An empty result keeps what was typed.
    connect(btnConta, &QToolButton::clicked, this, [this] {
        const QString conta = PesquisaConta ? PesquisaConta(lcodemp, lvFundo) : QString();
        if (!conta.isEmpty())
            edConta->setText(conta);
    });
    connect(btnImprimir, &QPushButton::clicked, this, [this] { btnImprimirClick(); });
    connect(btnVoltar, &QPushButton::clicked, this, &QDialog::reject);
    PesquisaConta = [this](const QString &empresa, const QString &fundo) {
        return PesquisaContaBancaria(this, empresa, fundo);
    };
}

void TFAnexoI::DoShow()
{
    const QString t = EmpresaConsolidada(lcodemp)
                          ? QStringLiteral(" Conciliação Bancária - (Consolidado)")
                          : QStringLiteral(" Conciliação Bancária - (Empresa: ") + lcodemp + QStringLiteral(")");
    setWindowTitle(t);
    lblTitulo->setText(t);
}

void TFAnexoI::edContaExit()
{
    SaidaConta(edConta, [this] { return PesquisaConta ? PesquisaConta(lcodemp, lvFundo) : QString(); });
}

void TFAnexoI::btnImprimirClick()
{
    TAnexoI m;
    // The signature code depends on the list the window was opened from: tag 1, the ordinance
    // list, needs "MOD XVII", the other "I". When the check fails the window stays open with its
    // fields intact.
    if (!assinaturas(lcodemp, ltag == 1 ? QStringLiteral("MOD XVII") : QStringLiteral("I")))
        return;
    m.DefineParametros(Parametros());
    m.chComSaldo = chComSaldo->isChecked();
    m.Imprime(edConta->text());
    accept(); // printed: the window goes, as the other annexes' windows do
}

// --- Stores flow -------------------------------------------------------------

TFAnexoII::TFAnexoII(QWidget *parent) : TfrmParametrosAnexo(parent)
{
    setObjectName(QStringLiteral("FAnexoII"));
    auto *v = new QVBoxLayout(this);
    v->addWidget(TituloJanela(this, QStringLiteral("  Demonstivo do Fluxo do Almoxarifado")));
    auto *mes = new QHBoxLayout;
    mes->addWidget(new QLabel(QStringLiteral("MÊS"), this));
    cbMes = new QComboBox(this);
    cbMes->setObjectName(QStringLiteral("cbMes"));
    // Each item is the month number in two digits and the name, as in "03 - Março"; item i is
    // month i + 1, which DoShow relies on to select by position.
    const QStringList meses = MesesAnexo();
    for (int i = 0; i < meses.size(); ++i)
        cbMes->addItem(QStringLiteral("%1 - %2").arg(i + 1, 2, 10, QLatin1Char('0')).arg(meses[i]));
    mes->addWidget(cbMes, 1);
    v->addLayout(mes);
    auto *opcoes = new QGroupBox(QStringLiteral(" Opções de Filtro "), this);
    opcoes->setObjectName(QStringLiteral("RadioGroupBox"));
    auto *ov = new QVBoxLayout(opcoes);
    // The ids are 0 for the unit and 1 for the accounting entity; they decide whether the unit box
    // shows and reach the annex through checkedId, so both uses must change together with them.
    RadioGroup = new QButtonGroup(this);
    const QString textos[] = {QStringLiteral("Unidade / Setor"),
                              QStringLiteral("Entidade Contábil (Cadastro de Unidade / Setor)")};
    for (int i = 0; i < 2; ++i) {
        auto *r = new QRadioButton(textos[i], opcoes);
        RadioGroup->addButton(r, i);
        ov->addWidget(r);
    }
    // Checked before idToggled is connected, because gbUnidade does not exist yet at this point;
    // the box starts visible, which already agrees with option 0.
    RadioGroup->button(0)->setChecked(true);
    v->addWidget(opcoes);
    gbUnidade = new QGroupBox(QStringLiteral(" Unidade / Setor "), this);
    gbUnidade->setObjectName(QStringLiteral("gbUnidade"));
    auto *uh = new QHBoxLayout(gbUnidade);
    EditCodDestino = edicao(gbUnidade, "EditCodDestino");
    EditCodDestino->setInputMask(QStringLiteral("999999999;_"));
    EditCodDestino->setMaximumWidth(90);
    btnDestino = busca(gbUnidade, "btnDestino");
    EditDestino = edicao(gbUnidade, "EditDestino");
    EditDestino->setReadOnly(true);
    EditDestino->setMinimumWidth(260);
    uh->addWidget(EditCodDestino);
    uh->addWidget(btnDestino);
    uh->addWidget(EditDestino, 1);
    v->addWidget(gbUnidade);
    btnVoltar = botao(this, "btnVoltar", QStringLiteral("Voltar"));
    btnImprimir = botao(this, "btnImprimir", QStringLiteral("&Imprimir"));
    v->addLayout(botoes(btnVoltar, btnImprimir));
    EditCodDestino->installEventFilter(this);
    connect(RadioGroup, &QButtonGroup::idToggled, this, [this](int id, bool marcado) {
        if (marcado)
            gbUnidade->setVisible(id == 0);
    });
    connect(EditCodDestino, &QLineEdit::editingFinished, this, [this] { EditCodDestinoExit(); });
    connect(btnDestino, &QToolButton::clicked, this, [this] { pesquisa(); });
    connect(btnImprimir, &QPushButton::clicked, this, [this] { btnImprimirClick(); });
    connect(btnVoltar, &QPushButton::clicked, this, &QDialog::reject);
    // Returns false and leaves both references untouched when the window closes with anything but
    // 1, the accepted result; the choice is read while p is still in scope.
    PesquisaDestino = [this](QString &codigo, QString &descricao) {
        TFrmPesqDestino p(this);
        if (ShowModalComFundo(&p) != 1)
            return false;
        codigo = p.Codigo();
        descricao = p.Descricao();
        return true;
    };
}

void TFAnexoII::DoShow()
{
    setWindowTitle(EmpresaConsolidada(lcodemp)
                       ? QStringLiteral("Almoxarifado (Consolidado)")
                       : QStringLiteral("Almoxarifado (Empresa: ") + lcodemp + QStringLiteral(")"));
    // "03 - Março" gives 3 and selects index 2. An empty or unnumbered text gives 0, fails the
    // range test and leaves the combo where it was.
    const int mes = lcbmes.left(2).toInt();
    if (mes >= 1 && mes <= 12)
        cbMes->setCurrentIndex(mes - 1);
}

// Moves the focus with Enter and the up and down arrows, and opens the search with F2. Returning
// true consumes the key, so Enter does not go on to press the dialog's default button; other keys
// and other objects go to the base filter.
bool TFAnexoII::eventFilter(QObject *o, QEvent *e)
{
    if (o == EditCodDestino && e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Down) {
            focusNextChild();
            return true;
        }
        if (k == Qt::Key_Up) {
            focusPreviousChild();
            return true;
        }
        if (k == Qt::Key_F2) {
            pesquisa();
            return true;
        }
    }
    return TfrmParametrosAnexo::eventFilter(o, e);
}

// Shared by the button, F2 and an unknown code. Code and description are set together and only
// after a choice; setText does not emit editingFinished, so filling the code starts no second
// lookup.
void TFAnexoII::pesquisa()
{
    QString codigo, descricao;
    if (!PesquisaDestino || !PesquisaDestino(codigo, descricao))
        return;
    EditCodDestino->setText(codigo);
    EditDestino->setText(descricao);
}

// Fills the description from the code: an empty code clears it, a known one shows its name, an
// unknown one opens the search.
void TFAnexoII::EditCodDestinoExit()
{
    const QString codigo = EditCodDestino->text().trimmed();
    if (codigo.isEmpty()) {
        EditDestino->clear();
        return;
    }
    if (!dm)
        return;
    if (const auto nome = NomeDestino(dm->Conexao, codigo))
        EditDestino->setText(*nome);
    else
        pesquisa();
}

void TFAnexoII::btnImprimirClick()
{
    if (!assinaturas(lcodemp, QStringLiteral("II")))
        return;
    TAnexoII m;
    m.DefineParametros(Parametros());
    // The month comes from this window's combo, which may differ from the one in the selection.
    // The unit texts are passed even while their box is hidden; the option id tells the annex
    // which filter was chosen.
    m.Imprime(cbMes->currentText(), EditDestino->text(), EditCodDestino->text().trimmed(), RadioGroup->checkedId());
    accept();
}

// --- FUNDEF ------------------------------------------------------------------

TFAnexoIFundef::TFAnexoIFundef(QWidget *parent) : TfrmParametrosAnexo(parent)
{
    setObjectName(QStringLiteral("FAnexoIFundef"));
    setWindowTitle(QStringLiteral("Anexo I"));
    auto *v = new QVBoxLayout(this);
    v->addWidget(TituloJanela(this, QStringLiteral("  Precatórios FUNDEF")));
    auto *g = new QGridLayout;
    // One row of the grid: label, field and search button in columns 0 to 2. The captures are by
    // reference, so it may only be used while the constructor runs.
    const auto linha = [&](int l, const QString &rotulo, QLineEdit *e, QToolButton *b) {
        g->addWidget(new QLabel(rotulo, this), l, 0);
        g->addWidget(e, l, 1);
        g->addWidget(b, l, 2);
    };
    edConta = edicao(this, "edConta");
    btnConta = busca(this, "btnConta");
    EdFRG = edicao(this, "EdFRG", 2);
    btnFRG = busca(this, "btnFRG");
    EdFRC = edicao(this, "EdFRC", 4);
    btnFRC = busca(this, "btnFRC");
    linha(0, QStringLiteral("Conta"), edConta, btnConta);
    linha(1, QStringLiteral("FR Grupo"), EdFRG, btnFRG);
    linha(2, QStringLiteral("FR Código"), EdFRC, btnFRC);
    v->addLayout(g);
    btnImprimir = botao(this, "btnImprimir", QStringLiteral("&Imprimir"));
    btnVoltar = botao(this, "btnVoltar", QStringLiteral("&Voltar"));
    v->addLayout(botoes(btnImprimir, btnVoltar));
    connect(edConta, &QLineEdit::editingFinished, this, [this] { edContaExit(); });
    // An empty fund is passed here, so the search is told the entity alone, unlike the
    // reconciliation window, which passes its fund too.
    connect(btnConta, &QToolButton::clicked, this, [this] {
        const QString conta = PesquisaConta ? PesquisaConta(lcodemp, QString()) : QString();
        if (!conta.isEmpty())
            edConta->setText(conta);
    });
    connect(btnFRG, &QToolButton::clicked, this, [this] { PesquisaFonte(true); });
    connect(btnFRC, &QToolButton::clicked, this, [this] { PesquisaFonte(false); });
    connect(btnImprimir, &QPushButton::clicked, this, [this] { btnImprimirClick(); });
    connect(btnVoltar, &QPushButton::clicked, this, &QDialog::reject);
    PesquisaConta = [this](const QString &empresa, const QString &fundo) {
        return PesquisaContaBancaria(this, empresa, fundo);
    };
    // campos must alias the code column as CODIGO, because the answer is read from that field.
    // Both a window not accepted and a result without rows give an empty text; the row test comes
    // before the read.
    Pesquisa = [this](const QString &titulo, const QString &tabela, const QString &campos, const QString &campo) {
        Tfrmpesquisa p(this);
        p.setWindowTitle(titulo);
        p.Tag = 8;
        p.TABELA = tabela;
        p.MostraCampos = campos;
        p.CAMPO = campo;
        if (ShowModalComFundo(&p) != 1 || p.query1.isEmpty())
            return QString();
        return p.query1.fieldByName(QStringLiteral("CODIGO")).asString();
    };
}

void TFAnexoIFundef::edContaExit()
{
    SaidaConta(edConta, [this] { return PesquisaConta ? PesquisaConta(lcodemp, QString()) : QString(); });
}

// The answer goes into the field even when empty, so leaving the search without a choice clears it
// and puts the focus back there; an unset Pesquisa counts as no choice. A group found moves the
// focus on to the code, while a code found leaves the focus as it is.
void TFAnexoIFundef::PesquisaFonte(bool grupo)
{
    const QString codigo = !Pesquisa ? QString()
                           : grupo   ? Pesquisa(QStringLiteral(" Localiza FONGRUPO"), QStringLiteral("fongrupo"),
                                                QStringLiteral(" FONGRUPO AS CODIGO, FONGRUPODESC AS DESCRICAO"),
                                                QStringLiteral("FONGRUPODESC"))
                                     : Pesquisa(QStringLiteral(" Localiza FONCODIGO"), QStringLiteral("foncodigo"),
                                                QStringLiteral(" FONCODIGO AS CODIGO, FONCODIGODESC AS DESCRICAO"),
                                                QStringLiteral("FONCODIGODESC"));
    QLineEdit *e = grupo ? EdFRG : EdFRC;
    e->setText(codigo);
    if (codigo.isEmpty())
        e->setFocus();
    else if (grupo)
        EdFRC->setFocus();
}

// Once the signatures for "I" pass, the three fields go to the annex as typed, blank ones
// included.
void TFAnexoIFundef::btnImprimirClick()
{
    if (!assinaturas(lcodemp, QStringLiteral("I")))
        return;
    TAnexoIFUNDEF m;
    m.DefineParametros(Parametros());
    m.Imprime(edConta->text(), EdFRG->text(), EdFRC->text());
    accept();
}

} // namespace orb::anexos
