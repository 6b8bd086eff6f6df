/*
 * Declares two list-editing dialogs, one dialog that works on single register rows and one search
 * dialog. The list dialogs each own a ListaReferencias descendant, where edits stay pending until
 * saved, and send every rejection through Voltar. TfrmAcerto holds its inputs as an array of code
 * and reference pairs addressed by index, while the search dialog carries its own dataset.
 */
#pragma once
// The windows of the sending references: bank-account dates, supplier
// references, the references of one register row, and the look-up dialog.

#include "registers/CorrecaoEnvio.h"

#include <QDialog>
#include <memory>

class QComboBox;
class QLineEdit;
class QTableView;

namespace orb {
class TEvDateEdit;
}
namespace orb::ds {
class FieldBinder;
}

namespace orb::registros {

class TfrmContaCorrenteQZ : public QDialog {
public:
    explicit TfrmContaCorrenteQZ(QWidget *parent = nullptr);
    ~TfrmContaCorrenteQZ() override;
    ListaContasCorrentes &lista() { return *m_lista; }

    QComboBox *cboEmpresa = nullptr;
    QLineEdit *edConta = nullptr;
    orb::TEvDateEdit *edData = nullptr;
    QTableView *Grade = nullptr;

    void Filtrar();
    void AlterarTodas();
    void Diario();
    void Salvar();
    void Voltar();

protected:
    void showEvent(QShowEvent *e) override;
    // QDialog calls reject() for the Escape key and for closing a visible window, so both end in
    // Voltar. Voltar must not call the virtual reject() itself, or the two would recurse without
    // end.
    void reject() override { Voltar(); }

private:
    // Members are destroyed before the QDialog base deletes the child widgets, so the list is gone
    // while a child grid still exists.
    std::unique_ptr<ListaContasCorrentes> m_lista;
    bool m_mostrou = false;
};

class TfrmAcertaFornecedorQZ : public QDialog {
public:
    explicit TfrmAcertaFornecedorQZ(QWidget *parent = nullptr);
    ~TfrmAcertaFornecedorQZ() override;
    ListaFornecedores &lista() { return *m_lista; }

    QLineEdit *edNome = nullptr;
    QLineEdit *edCPF = nullptr;
    QComboBox *cboReferencia = nullptr; // "Alterar Todas"
    QComboBox *cboREF = nullptr;        // the current row's reference
    QTableView *Grade = nullptr;

    void Filtrar();
    void AlterarTodas();
    void Salvar();
    void Voltar();

protected:
    void showEvent(QShowEvent *e) override;
    void reject() override { Voltar(); }

private:
    std::unique_ptr<ListaFornecedores> m_lista;
    orb::ds::FieldBinder *m_binder = nullptr;
    bool m_mostrou = false;
};

class TfrmAcerto : public QDialog {
public:
    explicit TfrmAcerto(QWidget *parent = nullptr);

    struct Grupo {
        GrupoAcerto grupo;
        QLineEdit *codigo = nullptr;
        QComboBox *referencia = nullptr;
    };
    // One entry for each of the four GrupoAcerto values, with valid indexes 0 to 3. The grupo
    // field has no default, so it must be set before it is read.
    Grupo grupos[4];
    void Executar(int grupo);
    void Consultar(int grupo);
    void ColocarTodasContas();

protected:
    void showEvent(QShowEvent *e) override;
};

class TfrmCosulta : public QDialog {
public:
    explicit TfrmCosulta(QWidget *parent = nullptr);
    ~TfrmCosulta() override;

    QString filtro;
    QString campo;
    // Held by value, so its rows go with the dialog; a caller must read the chosen one before
    // that.
    ListaBanco cds;
    QLineEdit *edPesquisa = nullptr;
    QTableView *Grade = nullptr;

    void Pesquisar();
    void DimensionarGrid();

protected:
    void showEvent(QShowEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
};

} // namespace orb::registros
