#pragma once
// The parameter windows of the bank reconciliation (the account and the
// zero-accounts option), of the stores flow (month and unit/sector or
// entity) and of the FUNDEF court orders (account and funding source).

#include "reports/forms/FrmCaixa.h"

#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace orb::anexos {

class TFAnexoI : public TfrmParametrosAnexo {
    Q_OBJECT
public:
    explicit TFAnexoI(QWidget *parent = nullptr);

    QLabel *lblTitulo;
    QLineEdit *edConta;
    QToolButton *btnConta;
    QCheckBox *chComSaldo;
    QPushButton *btnImprimir, *btnVoltar;

    void edContaExit();
    void btnImprimirClick();
    // The account search (the bank-account search dialog unless set).
    std::function<QString(const QString &empresa, const QString &fundo)> PesquisaConta;

protected:
    void DoShow() override;
};

class TFAnexoII : public TfrmParametrosAnexo {
    Q_OBJECT
public:
    explicit TFAnexoII(QWidget *parent = nullptr);

    QComboBox *cbMes;
    QButtonGroup *RadioGroup;
    QGroupBox *gbUnidade;
    QLineEdit *EditCodDestino, *EditDestino;
    QToolButton *btnDestino;
    QPushButton *btnVoltar, *btnImprimir;

    void EditCodDestinoExit();
    void btnImprimirClick();
    void pesquisa();
    // The destination search: false when cancelled, else the code and name
    // chosen (the destination search dialog unless set).
    std::function<bool(QString &codigo, QString &descricao)> PesquisaDestino;

protected:
    void DoShow() override;
    bool eventFilter(QObject *o, QEvent *e) override;
};

class TFAnexoIFundef : public TfrmParametrosAnexo {
    Q_OBJECT
public:
    explicit TFAnexoIFundef(QWidget *parent = nullptr);

    QLineEdit *edConta, *EdFRG, *EdFRC;
    QToolButton *btnConta, *btnFRG, *btnFRC;
    QPushButton *btnImprimir, *btnVoltar;

    void edContaExit();
    void btnImprimirClick();
    // The source group (tabela "fongrupo") or code ("foncodigo") search.
    void PesquisaFonte(bool grupo);
    std::function<QString(const QString &empresa, const QString &fundo)> PesquisaConta;
    // The generic search over the table: the CODIGO chosen, empty when
    // cancelled (the search dialog unless set).
    std::function<QString(const QString &titulo, const QString &tabela, const QString &campos, const QString &campo)>
        Pesquisa;
};

} // namespace orb::anexos
