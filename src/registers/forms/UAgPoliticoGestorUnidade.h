#pragma once
// "Cadastro de Gestores por Unidade Orçamentária ".

#include "registers/forms/FrmRegistroUnidade.h"

class TFrmAgPoliticoGestorUnidade : public TFrmRegistroUnidade {
    Q_OBJECT
public:
    explicit TFrmAgPoliticoGestorUnidade(QWidget *parent = nullptr);
};
