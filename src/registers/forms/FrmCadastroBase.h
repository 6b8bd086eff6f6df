#pragma once
// The window part the register forms share: the buttons and their states
// (browse and edit), the record's data-aware edits, the list grid and the
// handlers that only call the register's logic.

#include "registers/CadastroBase.h"
#include "registers/forms/BarraCadastro.h"
#include "registers/forms/ContratoJanela.h"

#include <QDialog>
#include <QList>
#include <QPair>
#include <memory>

class QHBoxLayout;
class QTableView;

namespace orb::ds {
class DataSetTableModel;
class FieldBinder;
} // namespace orb::ds

class TFrmCadastroBase : public QDialog, public orb::cadastros::ContratoJanela {
    Q_OBJECT
public:
    TFrmCadastroBase(std::unique_ptr<orb::cadastros::TCadastroBase> cadastro, QWidget *parent = nullptr);
    ~TFrmCadastroBase() override;

    std::unique_ptr<orb::cadastros::BarraCadastro> Barra;
    QTableView *Grade = nullptr;

    void Inserir();
    void Alterar();
    void Ok();
    void Cancelar();
    void Excluir();
    void Navega(orb::cadastros::Passo passo);
    void Importar();
    // Loads the list's current row into the record and shows it.
    void CarregaDaLista();
    // Whatever closes the window (Esc, the title bar, "&Voltar") asks first
    // when a record is being inserted or altered.
    void reject() override;
    bool Editando() const;
    bool Alterado() override { return Editando(); }
    bool SalvaAlteracoes() override;
    void DescartaAlteracoes() override { Cancelar(); }

protected:
    orb::cadastros::TCadastroBase &cadastro() const { return *m_cadastro; }
    void showEvent(QShowEvent *e) override;
    // The buttons into these rows and the handlers bound; the grid made
    // (sorted by a click on a column title when ordena is set).
    void montaBarra(QHBoxLayout *topo, QHBoxLayout *baixo);
    void criaGrade(QWidget *pai, bool ordena);
    // After the record's edits show it again (what the binder does not show).
    virtual void mostra() {}
    virtual void focaPrimeiro() = 0;
    // The checks before a save; false keeps the record in edit.
    virtual bool validaAntes() { return true; }
    // The list reopened: its titles and hidden columns.
    virtual void listaAberta() {}
    // Each listed field's title (fields not named keep theirs).
    void tituloLista(const QList<QPair<const char *, const char *>> &titulos);
    // The record's fields named, in the question about another user's
    // change, by the labels whose buddies edit them.
    void rotulosDosCampos();
    // A double click loaded the row: the record is to be seen.
    virtual void registroCarregado() {}
    void navegacao();
    void edicao();
    void lista();
    orb::ds::FieldBinder *Binder = nullptr;

private:
    // The row the user moves to in the list (a click, the arrows) is loaded:
    // the highlighted row is always the record that Alterar and Excluir take.
    void segueLista();
    // After the list reopened: the loaded record highlighted; when it is not
    // listed (deleted, searched away, nothing loaded yet) the record is
    // cleared and no row is highlighted.
    void mostraCarregado();
    // The code of the row highlighted in the list (0: none).
    int codigoEscolhido() const;
    bool carrega(int codigo);
    std::unique_ptr<orb::cadastros::TCadastroBase> m_cadastro;
    orb::cadastros::TCadastroBase &m_cad;
    orb::ds::DataSetTableModel *m_modelo = nullptr;
};
