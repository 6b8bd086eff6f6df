/*
 * Asks for the options of two cash reports, the cash book and the bank-movement demonstrative, and
 * starts their print. A selection form first fills the inherited parameters; the windows read them
 * when they are shown, searched or printed, not while being built. Printing and the account search
 * go through replaceable functions, to which the constructors give the real report and dialog. The
 * title, search and account-check helpers at the top are free functions that other annex windows
 * can share.
 */
#include "reports/forms/FrmCaixa.h"

#include "core/BaseDados.h"
#include "core/forms/UFundo.h"
#include "export/UdmGeral.h"
#include "registers/forms/LocalizaConta.h"
#include "reports/Assinaturas.h"
#include "reports/LivroCaixa.h"
#include "reports/RelCaixa.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace orb::anexos {

QLabel *TituloJanela(QWidget *pai, const QString &texto)
{
    auto *l = new QLabel(texto, pai);
    l->setObjectName(QStringLiteral("lblTitulo"));
    QFont f = l->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 2);
    l->setFont(f);
    return l;
}

// Entity and fund are set before the dialog is shown. Only the answer 1 counts as a choice, and
// the account is read while the dialog object still exists; otherwise the result is empty.
QString PesquisaContaBancaria(QWidget *pai, const QString &empresa, const QString &fundo)
{
    TFrmpesqconta p(pai);
    p.codemp = empresa;
    p.fundo = fundo;
    return ShowModalComFundo(&p) == 1 ? p.ContaAtual() : QString();
}

// A blank edit is left alone, so the account can be skipped without a search. A registered account
// stays as typed, and what remains leads to the search.
void SaidaConta(QLineEdit *edConta, const std::function<QString()> &pesquisa)
{
    if (edConta->text().trimmed().isEmpty())
        return;
    // Without a data module the account cannot be checked, and it is then treated as not
    // registered.
    if (dm && ContaExiste(dm->Conexao, edConta->text()))
        return;
    // Cleared before the search opens, so that cancelling leaves the edit empty and not with an
    // account that does not exist.
    edConta->clear();
    const QString conta = pesquisa ? pesquisa() : QString();
    if (!conta.isEmpty())
        edConta->setText(conta);
}

TFAnexoVII::TFAnexoVII(QWidget *parent) : TfrmParametrosAnexo(parent)
{
    setObjectName(QStringLiteral("FAnexoVII"));
    setWindowTitle(QStringLiteral("Impressão de Livro Caixa..."));
    auto *v = new QVBoxLayout(this);
    v->addWidget(TituloJanela(this, QStringLiteral("  ANEXO VII - Demonstrativo da Conta Caixa")));
    auto *opcao = new QGroupBox(QStringLiteral(" Opção de Impressão: "), this);
    opcao->setObjectName(QStringLiteral("RadioGroup"));
    auto *ov = new QVBoxLayout(opcao);
    rbCaixaBancos = new QRadioButton(QStringLiteral("Caixa e Bancos"), opcao);
    rbSoCaixas = new QRadioButton(QStringLiteral("Só caixas"), opcao);
    rbCaixaBancos->setChecked(true);
    ov->addWidget(rbCaixaBancos);
    ov->addWidget(rbSoCaixas);
    v->addWidget(opcao);
    chDesconto = new QCheckBox(QStringLiteral("Não Mostrar Lançamentos de Descontos"), this);
    chDesconto->setObjectName(QStringLiteral("chDesconto"));
    v->addWidget(chDesconto);
    auto *h = new QHBoxLayout;
    btnImprimir = new QPushButton(QStringLiteral("&Imprimir"), this);
    btnImprimir->setObjectName(QStringLiteral("btnImprimir"));
    btnSair = new QPushButton(QStringLiteral("Sair"), this);
    btnSair->setObjectName(QStringLiteral("btnSair"));
    h->addStretch(1);
    h->addWidget(btnImprimir);
    h->addWidget(btnSair);
    v->addLayout(h);
    connect(btnImprimir, &QPushButton::clicked, this, [this] { btnImprimirClick(); });
    connect(btnSair, &QPushButton::clicked, this, &QDialog::reject);
    // The report object lives only for this call and takes the parameters at the moment of
    // printing. The second option button becomes the index: "Só caixas" gives 1, "Caixa e Bancos"
    // gives 0.
    Imprime = [this](bool semDescontos, bool soCaixas) {
        TAnexoVII a;
        a.DefineParametros(Parametros());
        a.chDesconto = semDescontos;
        a.RadioGroup = soCaixas ? 1 : 0;
        a.Imprime();
    };
}

// The title is set on showing because lcodemp is filled after construction; the constructor's
// title is just a placeholder until then.
void TFAnexoVII::DoShow()
{
    setWindowTitle(EmpresaConsolidada(lcodemp)
                       ? QStringLiteral(" Impressão de Livro Caixa - (Consolidado)")
                       : QStringLiteral(" Impressão de Livro Caixa - (Empresa: ") + lcodemp + QStringLiteral(")"));
}

void TFAnexoVII::btnImprimirClick()
{
    // A refusal here leaves the window open with its options, and nothing is printed.
    if (!ConfereAssinaturas(lcodemp, QStringLiteral("VI")))
        return;
    Imprime(chDesconto->isChecked(), rbSoCaixas->isChecked());
    accept(); // printed: the window goes with its preview
}

TfrmModeloXVIII::TfrmModeloXVIII(QWidget *parent) : TfrmParametrosAnexo(parent)
{
    setObjectName(QStringLiteral("frmModeloXVIII"));
    setWindowTitle(QStringLiteral("Demonstrativo Mensal da Movimentação Bancária da PPP"));
    ltag = 1;
    auto *v = new QVBoxLayout(this);
    v->addWidget(TituloJanela(this, QStringLiteral("  Demonstrativo Mensal da Movimentação Bancária da PPP")));
    auto *h = new QHBoxLayout;
    h->addWidget(new QLabel(QStringLiteral("Conta"), this));
    edConta = new QLineEdit(this);
    edConta->setObjectName(QStringLiteral("edConta"));
    h->addWidget(edConta);
    btnConta = new QToolButton(this);
    btnConta->setObjectName(QStringLiteral("btnConta"));
    btnConta->setText(QStringLiteral("..."));
    h->addWidget(btnConta);
    v->addLayout(h);
    auto *dica = new QLabel(QStringLiteral("Selecione a Conta Bancária ao Lado\ne Clique no botão \"Imprimir\" para "
                                           "visualizar\no Relatório"),
                            this);
    v->addWidget(dica);
    auto *b = new QHBoxLayout;
    btnImprimir = new QPushButton(QStringLiteral("&Imprimir"), this);
    btnImprimir->setObjectName(QStringLiteral("btnImprimir"));
    btnVoltar = new QPushButton(QStringLiteral("&Voltar"), this);
    btnVoltar->setObjectName(QStringLiteral("btnVoltar"));
    b->addStretch(1);
    b->addWidget(btnImprimir);
    b->addWidget(btnVoltar);
    v->addLayout(b);
    // editingFinished comes on Enter or when the focus leaves. The setText that fills in a found
    // account does not send it, so the check does not start itself again.
    connect(edConta, &QLineEdit::editingFinished, this, [this] { edContaExit(); });
    connect(btnConta, &QToolButton::clicked, this, [this] { pesquisa(); });
    connect(btnImprimir, &QPushButton::clicked, this, [this] { btnImprimirClick(); });
    connect(btnVoltar, &QPushButton::clicked, this, &QDialog::reject);
    // As in the cash book, a fresh report object takes the present parameters first and only then
    // prints, here for the account it is given.
    Imprime = [this](const QString &conta) {
        TdmModeloXVIII m;
        m.DefineParametros(Parametros());
        m.Imprime(conta);
    };
    PesquisaConta = [this](const QString &empresa, const QString &fundo) {
        return PesquisaContaBancaria(this, empresa, fundo);
    };
}

// The search from the button keeps what is in the edit when it is cancelled, whereas leaving the
// edit with an unregistered account clears it first.
void TfrmModeloXVIII::pesquisa()
{
    if (!PesquisaConta)
        return;
    const QString conta = PesquisaConta(lcodemp, lvFundo);
    if (!conta.isEmpty())
        edConta->setText(conta);
}

// SaidaConta takes a search without arguments, so the entity and the fund are bound here. They are
// read only if the search really runs.
void TfrmModeloXVIII::edContaExit()
{
    SaidaConta(edConta, [this] { return PesquisaConta ? PesquisaConta(lcodemp, lvFundo) : QString(); });
}

void TfrmModeloXVIII::btnImprimirClick()
{
    // The account is required: when it is blank or only spaces, the focus goes back to the edit
    // and the window stays open.
    if (edConta->text().trimmed().isEmpty()) {
        edConta->setFocus();
        return;
    }
    if (ConfereAssinaturas(lcodemp, QStringLiteral("MOD XVIII")))
        Imprime(edConta->text().trimmed());
    accept();
}

} // namespace orb::anexos
