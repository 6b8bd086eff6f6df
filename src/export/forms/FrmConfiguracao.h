#pragma once
// "C O N F I G U R A Ç Ã O": the number of characters of the liquidation
// number per document year, behind the export window's "Configuração".

#include "export/ConfiguracaoNumLiq.h"

#include <QDialog>
#include <memory>

class QLabel;
class QPushButton;
class QTableView;

namespace orb::ds {
class DataSetTableModel;
}

namespace orb::exporta {

class TFrmConfiguracao : public QDialog {
    Q_OBJECT
public:
    TFrmConfiguracao(orb::db::Connection &conexao, const QString &exercicio, QWidget *parent = nullptr);
    ~TFrmConfiguracao() override;

    ConfiguracaoNumLiq Dados;
    QLabel *lblAno = nullptr;
    QTableView *DBGrid1 = nullptr;
    QPushButton *btnConfirmar = nullptr, *btnSair = nullptr;

    void Confirmar();
    void Sair();

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    std::unique_ptr<orb::ds::DataSetTableModel> m_modelo;
    QString m_exercicio;
};

} // namespace orb::exporta
