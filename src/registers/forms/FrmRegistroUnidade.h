#pragma once
// The form the managers' and authorizers' registers share: agent and unit
// of a period, with their searches, register-for-all, delete-all, the list,
// navigation and the import of the previous year's rows.

#include "registers/CadastroGestores.h"
#include "registers/forms/FrmCadastroBase.h"

#include <QSet>

class QLabel;
class QLineEdit;
class QPushButton;

namespace orb {
class TEvDBDateEdit;
}

class TFrmRegistroUnidade : public TFrmCadastroBase {
    Q_OBJECT
public:
    TFrmRegistroUnidade(orb::cadastros::TipoRegistroUnidade tipo, const QString &nome, const QString &titulo,
                        QWidget *parent = nullptr);

    orb::cadastros::TCadastroGestores &Cadastro;
    QPushButton *btnExcluirTodos = nullptr;
    QLineEdit *edCODIGO_AG = nullptr, *edUNIDADE = nullptr;
    QLabel *lblCPF = nullptr, *lblNOME = nullptr, *lblNOME_UNIDADE = nullptr;
    orb::TEvDBDateEdit *edDTINI = nullptr, *edDTFIM = nullptr;
    QPushButton *btnPesqAgente = nullptr, *btnPesqUnidade = nullptr, *btnTodas = nullptr;

    void ExcluirTodos();
    void CadastrarTodas();
    void PesquisaAgente();
    void PesquisaUnidade();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void mostra() override;
    void focaPrimeiro() override;
    bool validaAntes() override;
    void listaAberta() override;

private:
    // The agent or unit code typed and not yet looked up is looked up.
    void confereCodigo(QLineEdit *ed);
    // Both codes looked up and the dates taken in; false when a date is refused.
    bool tomaCampos();
    // A search's pick is in the record: the field shows it, not what was
    // typed there before.
    void escolhido(QLineEdit *ed);
    // Back from a search: this window active, the agent code focused.
    void volta();
    // Codes typed since the last look-up: "&Ok" writes the typed text into
    // the record first, which resets the edit's own modified flag.
    QSet<QLineEdit *> m_digitados;
};
