/*
 * Builds the button bar of the register forms and moves the focus between a record's fields by
 * keyboard. The bar only creates, names and places its buttons; no click is connected here.
 * TeclasCampos is filled by adiciona, and from then on its event filter sees each field's keys
 * before the field does.
 */
#include "registers/forms/BarraCadastro.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QWidget>

namespace orb::cadastros {

QPushButton *Botao(const QString &texto, const QString &nome, QWidget *pai)
{
    auto *b = new QPushButton(texto, pai);
    b->setObjectName(nome);
    // A push button inside a QDialog is otherwise an auto-default one, and Enter typed in a field
    // could press it.
    b->setAutoDefault(false);
    return b;
}

QPushButton *BotaoEdicao(const QString &texto, const QString &nome, QWidget *pai)
{
    QPushButton *b = Botao(texto, nome, pai);
    b->setProperty("vclClass", QStringLiteral("TRzBitBtn"));
    b->setProperty("Tag", 2);
    return b;
}

// The form owns the buttons; the two layouts only place them.
BarraCadastro::BarraCadastro(QWidget *form, QHBoxLayout *topo, QHBoxLayout *baixo)
{
    btnInserir = Botao(QStringLiteral("&Inserir"), QStringLiteral("btnInserir"), form);
    btnAlterar = Botao(QStringLiteral("&Alterar"), QStringLiteral("btnAlterar"), form);
    btnExcluir = Botao(QStringLiteral("&Excluir"), QStringLiteral("btnExcluir"), form);
    for (QPushButton *b : {btnInserir, btnAlterar, btnExcluir})
        topo->addWidget(b);
    btnPrimeiro = Botao(QStringLiteral("|<"), QStringLiteral("btnPrimeiro"), form);
    btnAnterior = Botao(QStringLiteral("<"), QStringLiteral("btnAnterior"), form);
    btnProximo = Botao(QStringLiteral(">"), QStringLiteral("btnProximo"), form);
    btnUltimo = Botao(QStringLiteral(">|"), QStringLiteral("btnUltimo"), form);
    btnImportar = Botao(QStringLiteral("Imp. Todos do Exec. Anterior"), QStringLiteral("btnImportar"), form);
    BTNOK = Botao(QStringLiteral("&Ok"), QStringLiteral("BTNOK"), form);
    BTNCANCEL = Botao(QStringLiteral("&Cancelar"), QStringLiteral("BTNCANCEL"), form);
    btnVoltar = Botao(QStringLiteral("&Voltar"), QStringLiteral("btnVoltar"), form);
    for (QPushButton *b : {btnPrimeiro, btnAnterior, btnProximo, btnUltimo, btnImportar})
        baixo->addWidget(b);
    // The stretch keeps navigation and import at the left and Ok, Cancelar and Voltar at the
    // right.
    baixo->addStretch();
    for (QPushButton *b : {BTNOK, BTNCANCEL, btnVoltar})
        baixo->addWidget(b);
}

TeclasCampos::TeclasCampos(QWidget *form) : QObject(form) {}

// The order of the calls is the order in which Enter, Down and Up walk the fields.
void TeclasCampos::adiciona(QWidget *campo, std::function<bool()> verifica)
{
    m_campos << campo;
    if (verifica)
        m_verifica.insert(campo, std::move(verifica));
    campo->installEventFilter(this);
}

bool TeclasCampos::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() != QEvent::KeyPress)
        return QObject::eventFilter(o, e);
    const auto *k = static_cast<QKeyEvent *>(e);
    // Alt+Down / Alt+Up are a drop-down's own: they open its list.
    if (k->modifiers() & Qt::AltModifier)
        return QObject::eventFilter(o, e);
    const int tecla = k->key();
    const bool frente = tecla == Qt::Key_Return || tecla == Qt::Key_Enter || tecla == Qt::Key_Down;
    if (!frente && tecla != Qt::Key_Up)
        return QObject::eventFilter(o, e);
    auto *w = static_cast<QWidget *>(o);
    // The check runs for Up as well, and at the first and last field too; when it answers false
    // the key is swallowed and the focus stays.
    if (const auto v = m_verifica.constFind(w); v != m_verifica.constEnd() && !(*v)())
        return true;
    const qsizetype i = m_campos.indexOf(w);
    const qsizetype j = frente ? i + 1 : i - 1;
    if (j >= 0 && j < m_campos.size())
        m_campos[j]->setFocus();
    // Swallowed even when there is nowhere to go: with three fields, Enter on the last gives j = 3
    // and no move, and the dialog never sees the key.
    return true;
}

} // namespace orb::cadastros
