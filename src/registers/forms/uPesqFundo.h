#pragma once
// "Pesquisa de Fundos Especiais": on OK the caller reads FUNDO of cdsFundo.

#include "core/BaseDados.h"

#include <QDialog>

class QTableView;
namespace orb::ds {
class DataSetTableModel;
}

class TFrmPesquisaFundo : public QDialog {
    Q_OBJECT
public:
    explicit TFrmPesquisaFundo(QWidget *parent = nullptr);
    ~TFrmPesquisaFundo() override;
    orb::DataSetTrio cdsFundo;
    QTableView *Grade;
    QString FUNDO() const;

protected:
    void showEvent(QShowEvent *e) override;

private:
    orb::ds::DataSetTableModel *m_modelo = nullptr;
};
