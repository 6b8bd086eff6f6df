/*
 * Edits the left, centre and right signatories kept for one pair of entity and annex. FormShow
 * fills the combos and shows the opening pair, MudaSelecao moves to another, and LadosNaTela reads
 * the screen back for comparing and storing. VarCodEMP and VarAnexo are the key under which sides
 * are read, compared and stored, while m_empresa and m_anexo remember the combo positions to go
 * back to when the user stays. EmpresaInicial and AnexoInicial must be set before the form is
 * first shown.
 */
#include "reports/forms/UDefineAssina.h"

#include "core/BaseDados.h"
#include "core/uAppException.h"
#include "export/UdmGeral.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Every edit keeps its text in upper case.
void maiusculas(QLineEdit *e)
{
    // textEdited comes only from the user's typing, so the setText below does not call this again.
    // Text set by the program is not converted here either, which is why MudaTipo does its own
    // conversion.
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString &t) {
        const QString u = t.toUpper();
        if (u != t) {
            // setText moves the cursor to the end, so without restoring it a letter typed in the
            // middle of a name would throw the user out of place.
            const int pos = e->cursorPosition();
            e->setText(u);
            e->setCursorPosition(pos);
        }
    });
}

} // namespace

TFDefineAssina::TFDefineAssina(QWidget *parent) : QDialog(parent), ContratoJanela(this)
{
    setObjectName(QStringLiteral("FDefineAssina"));
    resize(620, 640);
    auto *v = new QVBoxLayout(this);
    auto *titulo = new QLabel(QStringLiteral("   DEFINIÇÕES DE ASSINATURAS PARA RELATÓRIOS"), this);
    titulo->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 12pt;"));
    v->addWidget(titulo);
    auto *topo = new QFormLayout;
    cboEmp = new QComboBox(this);
    cboEmp->setObjectName(QStringLiteral("cboEmp"));
    cboAnexo = new QComboBox(this);
    cboAnexo->setObjectName(QStringLiteral("cboAnexo"));
    topo->addRow(QStringLiteral("Entidade:"), cboEmp);
    topo->addRow(QStringLiteral("Anexo:"), cboAnexo);
    v->addLayout(topo);
    // The order fixes the side numbers used throughout: 0 left, 1 centre, 2 right. The suffixes
    // complete the object names, as in edNomeESQ.
    const char *titulos[3] = {"Assinatura da Esquerda", "Assinatura do Centro", "Assinatura da Direita"};
    const char *sufixos[3] = {"ESQ", "CEN", "DIR"};
    for (int i = 0; i < 3; ++i) {
        auto *g = new QGroupBox(QString::fromUtf8(titulos[i]), this);
        auto *f = new QFormLayout(g);
        Lado &l = lados[i];
        const QString s = QString::fromLatin1(sufixos[i]);
        l.chk = new QCheckBox(QStringLiteral("Mostrar Assinatura no Relatorio"), g);
        l.chk->setObjectName(QStringLiteral("chk") + s);
        l.cboTipo = new QComboBox(g);
        l.cboTipo->setObjectName(QStringLiteral("ComboTipo") + s);
        // A kind is kept as its position in this combo, so the order of TiposAssinatura gives the
        // stored numbers their meaning.
        l.cboTipo->addItems(TiposAssinatura());
        l.edNome = new QLineEdit(g);
        l.edNome->setObjectName(QStringLiteral("edNome") + s);
        l.edCargo = new QLineEdit(g);
        l.edCargo->setObjectName(QStringLiteral("edCargo") + s);
        l.edCPF = new QLineEdit(g);
        l.edCPF->setObjectName(QStringLiteral("edCPF") + s);
        for (QLineEdit *e : {l.edNome, l.edCargo, l.edCPF})
            maiusculas(e);
        f->addRow(l.chk);
        f->addRow(QStringLiteral("Redefinir para:"), l.cboTipo);
        f->addRow(QStringLiteral("Nome:"), l.edNome);
        f->addRow(QStringLiteral("Cargo:"), l.edCargo);
        f->addRow(QStringLiteral("CPF:"), l.edCPF);
        v->addWidget(g);
        // i is captured by value, so each combo keeps its own side. activated ignores changes made
        // by the program, so showing a stored side does not trigger MudaTipo and overwrite its
        // name.
        connect(l.cboTipo, &QComboBox::activated, this, [this, i] { MudaTipo(i, lados[i].cboTipo->currentText()); });
    }
    auto *baixo = new QHBoxLayout;
    auto *confirmar = new QPushButton(QStringLiteral("&Confirmar"), this);
    confirmar->setObjectName(QStringLiteral("BtnConfirma"));
    auto *fechar = new QPushButton(QStringLiteral("Fecha&r"), this);
    baixo->addStretch();
    baixo->addWidget(confirmar);
    baixo->addWidget(fechar);
    v->addLayout(baixo);
    connect(confirmar, &QPushButton::clicked, this, &TFDefineAssina::BtnConfirmaClick);
    connect(fechar, &QPushButton::clicked, this, &QDialog::reject);
    // Also limited to the user's choices, which lets MudaSelecao move both combos back and forth
    // without calling itself.
    connect(cboEmp, &QComboBox::activated, this, &TFDefineAssina::MudaSelecao);
    connect(cboAnexo, &QComboBox::activated, this, &TFDefineAssina::MudaSelecao);
}

// The dataset is owned by udmGeral and outlives the form, so it is closed here rather than left
// open.
TFDefineAssina::~TFDefineAssina()
{
    if (udmGeral)
        udmGeral->CdsAssinatura.close();
}

// Fills the form on the first show only. m_mostrou also tells Alterado that the screen holds
// something worth comparing.
void TFDefineAssina::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (!m_mostrou) {
        m_mostrou = true;
        FormShow();
    }
}

void TFDefineAssina::FormShow()
{
    if (udmGeral)
        udmGeral->CaptionForm(this);
    cboEmp->clear();
    if (dm)
        for (const auto &item : ItensEmpresaAssinatura(dm->Conexao))
            cboEmp->addItem(item.first, item.second);
    // With no entities the index is -1, and MudaSelecao then has no earlier pair to ask about.
    cboEmp->setCurrentIndex(cboEmp->count() > 0 ? 0 : -1);
    VarCodEMP = QStringLiteral("0");
    if (udmGeral)
        udmGeral->CarregaAssinaturas();
    cboAnexo->clear();
    const int ano = dm && dm->Cadcli ? dm->Cadcli->Exercicio().toInt() : 0;
    cboAnexo->addItems(ItensAnexoAssinatura(ano));
    cboAnexo->setCurrentIndex(0);
    VarAnexo.clear();
    // Either value is enough to take this path; the combo whose value is missing or not found
    // stays on its first item.
    if (!EmpresaInicial.isEmpty() || !AnexoInicial.isEmpty()) {
        // The text is compared as a number, so "03" finds the entity with code 3. The emptiness
        // test is needed because an empty text converts to 0, which could match a real item.
        if (const int i = cboEmp->findData(EmpresaInicial.trimmed().toInt()); i >= 0 && !EmpresaInicial.isEmpty())
            cboEmp->setCurrentIndex(i);
        if (const int i = cboAnexo->findText(AnexoInicial); i >= 0)
            cboAnexo->setCurrentIndex(i);
        // On the first show m_empresa is still -1, so this loads the pair without asking anything.
        MudaSelecao();
        return;
    }
    m_empresa = cboEmp->currentIndex();
    m_anexo = cboAnexo->currentIndex();
    mostra();
}

void TFDefineAssina::MudaSelecao()
{
    // The sides typed for the entity and annex left are asked about first;
    // Cancelar shows that entity and annex again.
    if (m_empresa >= 0 && (cboEmp->currentIndex() != m_empresa || cboAnexo->currentIndex() != m_anexo)) {
        // The combos already show the new pair, so it is set aside and the old one put back while
        // PodeDeixar runs. Going from annex row 0 to row 2, the combo shows 0 during the question
        // and returns to 2 only if leaving is allowed.
        const int empresa = cboEmp->currentIndex(), anexo = cboAnexo->currentIndex();
        cboEmp->setCurrentIndex(m_empresa);
        cboAnexo->setCurrentIndex(m_anexo);
        if (!PodeDeixar())
            return;
        cboEmp->setCurrentIndex(empresa);
        cboAnexo->setCurrentIndex(anexo);
    }
    m_empresa = cboEmp->currentIndex();
    m_anexo = cboAnexo->currentIndex();
    // The entity's code is the item's, whatever its width.
    VarCodEMP = ChaveEmpresaAssinatura(cboEmp->currentData().toInt());
    VarAnexo = cboAnexo->currentText();
    // The dataset is loaded again before mostra reads the new pair's sides from it.
    if (udmGeral)
        udmGeral->CarregaAssinaturas();
    mostra();
}

void TFDefineAssina::mostraLado(int lado, const LadoAssinatura &l, bool comTipo)
{
    Lado &w = lados[lado];
    w.chk->setChecked(l.faz);
    w.edNome->setText(l.nome);
    w.edCargo->setText(l.cargo);
    w.edCPF->setText(l.cpf);
    // A kind outside the combo's range shows as the first one; Alterado applies the same rule, so
    // merely showing it does not count as a change. When comTipo is false the combo keeps the
    // user's choice.
    if (comTipo)
        w.cboTipo->setCurrentIndex(l.tipo >= 0 && l.tipo < w.cboTipo->count() ? l.tipo : 0);
}

void TFDefineAssina::mostra()
{
    if (!udmGeral)
        return;
    const LadosAssinatura l = LadosDaAssinatura(udmGeral->CdsAssinatura, VarCodEMP, VarAnexo);
    for (int i = 0; i < 3; ++i)
        mostraLado(i, l[i], true);
}

// Looks up the signatory for the chosen kind and replaces only name, role and CPF; the check box
// and the kind stay as they are. Nothing is stored until the user confirms.
void TFDefineAssina::MudaTipo(int lado, const QString &tipo)
{
    const LadosAssinatura atual = LadosNaTela();
    const std::optional<LadoAssinatura> l =
        dm ? LadoDoTipo(dm->Conexao, VarCodEMP, tipo, atual[std::size_t(lado)]) : std::nullopt;
    if (l) {
        Lado &w = lados[lado];
        w.edNome->setText(l->nome.toUpper());
        w.edCargo->setText(l->cargo.toUpper());
        w.edCPF->setText(l->cpf.toUpper());
        return;
    }
    // No kind or no entity row: the stored side again, the kind as chosen.
    if (udmGeral)
        mostraLado(lado, LadosDaAssinatura(udmGeral->CdsAssinatura, VarCodEMP, VarAnexo)[std::size_t(lado)], false);
}

LadosAssinatura TFDefineAssina::LadosNaTela() const
{
    LadosAssinatura r;
    for (int i = 0; i < 3; ++i) {
        const Lado &w = lados[i];
        // The values are given by position: shown or not, name, role, CPF, kind. A combo with
        // nothing selected gives kind 0 rather than -1.
        r[std::size_t(i)] = {w.chk->isChecked(), w.edNome->text(), w.edCargo->text(), w.edCPF->text(),
                             w.cboTipo->currentIndex() < 0 ? 0 : w.cboTipo->currentIndex()};
    }
    return r;
}

// The result is not used: the form stays open whether or not the store succeeded.
void TFDefineAssina::BtnConfirmaClick() { SalvaAlteracoes(); }

bool TFDefineAssina::Alterado()
{
    // Before the first show the fields are still blank and would differ from any stored signatory.
    if (!udmGeral || !m_mostrou)
        return false;
    const LadosAssinatura guardados = LadosDaAssinatura(udmGeral->CdsAssinatura, VarCodEMP, VarAnexo);
    const LadosAssinatura tela = LadosNaTela();
    for (std::size_t i = 0; i < guardados.size(); ++i) {
        const LadoAssinatura &g = guardados[i], &t = tela[i];
        // A stored kind the combo does not offer shows as the first one.
        const int tipo = g.tipo >= 0 && g.tipo < lados[i].cboTipo->count() ? g.tipo : 0;
        if (g.faz != t.faz || g.nome != t.nome || g.cargo != t.cargo || g.cpf != t.cpf || tipo != t.tipo)
            return true;
    }
    return false;
}

bool TFDefineAssina::SalvaAlteracoes()
{
    if (!udmGeral)
        return false;
    // Stores under VarCodEMP and VarAnexo, not under the combos' current items, so the sides go to
    // the pair they were shown for.
    return ExecutaProtegido([this] { ConfirmaAssinaturas(*udmGeral, VarCodEMP, VarAnexo, LadosNaTela()); }, this);
}

// The close button calls this, and QDialog sends Esc and the title bar's close here too, so one
// override covers them all. When PodeDeixar refuses, the form stays open with its sides untouched.
void TFDefineAssina::reject()
{
    if (PodeDeixar())
        QDialog::reject();
}
