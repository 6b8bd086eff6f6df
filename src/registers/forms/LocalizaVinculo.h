#pragma once
// "Pesquisa de Vínculos": the application codes as a tree of groups and
// codes. On OK the caller reads VINGRUPO and VINCODIGO (and the names).

#include "registers/PesquisasAnexos.h"

#include <QDialog>

class QCheckBox;
class QTreeWidget;
class QTreeWidgetItem;

class TFrmPesquisaVinculo : public QDialog {
    Q_OBJECT
public:
    explicit TFrmPesquisaVinculo(QWidget *parent = nullptr);

    // The chosen code; before any choice, the last code loaded.
    QString VINGRUPO, VINCODIGO, VINGRUPONOME, VINCODIGONOME;
    bool TemEscolha() const { return !VINGRUPO.isEmpty() || !VINCODIGO.isEmpty(); }

    QCheckBox *chkSoUsados;
    QTreeWidget *Arvore;
    void Carrega();
    // The pick of the selected node.
    void Escolhe();

protected:
    void showEvent(QShowEvent *e) override;

private:
    bool m_mostrou = false;
};
