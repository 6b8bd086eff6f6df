#pragma once
// The buttons every register form carries: "&Inserir", "&Alterar",
// "&Excluir" on top; first, prior, next, last, "Imp. Todos do Exec.
// Anterior", "&Ok", "&Cancelar" and "&Voltar" below. "&Ok" and "&Cancelar"
// carry the names the browse and edit states know; the others are plain
// buttons, enabled only in the browse state. And the record fields' keys:
// Enter or Down to the next field, Up to the previous one.

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>

class QHBoxLayout;
class QPushButton;
class QWidget;

namespace orb::cadastros {

struct BarraCadastro {
    BarraCadastro(QWidget *form, QHBoxLayout *topo, QHBoxLayout *baixo);
    QPushButton *btnInserir, *btnAlterar, *btnExcluir;
    QPushButton *btnPrimeiro, *btnAnterior, *btnProximo, *btnUltimo;
    QPushButton *btnImportar, *BTNOK, *BTNCANCEL, *btnVoltar;
};

// A plain button that Enter in the dialog does not press.
QPushButton *Botao(const QString &texto, const QString &nome, QWidget *pai);
// A button that the browse and edit states leave alone unless its Tag says
// (2: enabled only in the edit state).
QPushButton *BotaoEdicao(const QString &texto, const QString &nome, QWidget *pai);

// Enter (swallowed) or Down moves to the next field, Up to the previous; a
// check may hold the focus where it is (answering false).
class TeclasCampos : public QObject {
public:
    explicit TeclasCampos(QWidget *form);
    void adiciona(QWidget *campo, std::function<bool()> verifica = {});

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    QList<QWidget *> m_campos;
    QHash<QWidget *, std::function<bool()>> m_verifica;
};

} // namespace orb::cadastros
