#pragma once
// "Cadastro de Agente Político": the register of political agents of the
// year, with its list, search, navigation and the import of the previous
// year's agents.

#include "registers/CadastroAgentes.h"
#include "registers/forms/FrmCadastroBase.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTabWidget;

namespace orb {
class TEvDBDateEdit;
}

class TFrmAgPolitico : public TFrmCadastroBase {
    Q_OBJECT
public:
    explicit TFrmAgPolitico(QWidget *parent = nullptr);

    orb::cadastros::TCadastroAgentes &Cadastro;
    QTabWidget *PageControl1 = nullptr;
    orb::TEvDBDateEdit *edDATA = nullptr;
    QLineEdit *edCPF = nullptr, *edRG = nullptr, *edORGAO = nullptr, *edNOME = nullptr, *edMUNICIPIO = nullptr,
              *edUF = nullptr, *edEMAIL = nullptr, *edCODIGO = nullptr;
    QComboBox *cbTIPO = nullptr;
    QLineEdit *edPesquisa = nullptr;
    QRadioButton *rbCodigo = nullptr, *rbDescricao = nullptr;
    QLabel *lblContagem = nullptr;

    void Pesquisar();

protected:
    void mostra() override;
    void focaPrimeiro() override;
    bool validaAntes() override;
    void listaAberta() override;
    void registroCarregado() override;
};
