#pragma once
// "DEFINIÇÕES DE ASSINATURAS PARA RELATÓRIOS": the signatories of an entity
// and annex code, kept in the signatories file.

#include "registers/forms/ContratoJanela.h"
#include "reports/Assinaturas.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;

// Sides typed and not confirmed are asked about before another entity or
// annex is shown and before the form closes.
class TFDefineAssina : public QDialog, public orb::cadastros::ContratoJanela {
    Q_OBJECT
public:
    explicit TFDefineAssina(QWidget *parent = nullptr);
    ~TFDefineAssina() override;

    QString VarCodEMP = QStringLiteral("0");
    QString VarAnexo;
    // The entity code and annex the form opens on (the first ones when empty).
    QString EmpresaInicial, AnexoInicial;

    QComboBox *cboEmp, *cboAnexo;
    struct Lado {
        QCheckBox *chk;
        QComboBox *cboTipo;
        QLineEdit *edNome, *edCargo, *edCPF;
    } lados[3];

    void FormShow();
    void MudaSelecao();
    // ESQ, CEN, DIR: 0, 1, 2.
    void MudaTipo(int lado, const QString &tipo);
    void BtnConfirmaClick();
    LadosAssinatura LadosNaTela() const;

    // The sides shown differ from the stored ones of the entity and annex shown.
    bool Alterado() override;
    // "&Confirmar"; false when the store failed (said).
    bool SalvaAlteracoes() override;
    void reject() override;

protected:
    void showEvent(QShowEvent *e) override;

private:
    void mostraLado(int lado, const LadoAssinatura &l, bool comTipo);
    void mostra();
    bool m_mostrou = false;
    // The entity and annex whose sides are shown (the combos' indexes).
    int m_empresa = -1, m_anexo = -1;
};
