#pragma once
// "Exportar em CSV": the list of the five lists, and the export form that
// shows one list's rows and writes them into a folder.

#include "reports/ExportacaoCSV.h"

#include <QDialog>
#include <QWidget>
#include <memory>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;
class QTreeWidget;

namespace orb::ds {
class DataSetTableModel;
}

class TfrmGerarRelatorio : public QWidget {
    Q_OBJECT
public:
    explicit TfrmGerarRelatorio(QWidget *parent = nullptr);
    QTreeWidget *lstRelatorio = nullptr;
    // A click on an entry opens its export form, modal, and frees it.
    void lstRelatorioClick();
    // Runs before the export form is shown (tests answer it there).
    std::function<void(QDialog &)> AntesDeMostrar;
};

class TfrmExportaRelatorio : public QDialog {
    Q_OBJECT
public:
    TfrmExportaRelatorio(int numero, QWidget *parent = nullptr);
    ~TfrmExportaRelatorio() override;

    ExportacaoCSV &Exportacao() { return *m_exp; }
    QLineEdit *edCaminho = nullptr;
    QToolButton *btnAbrir = nullptr;
    QGroupBox *grpReferencia = nullptr;
    QComboBox *cboMes = nullptr;
    QTableView *gridpesquisa = nullptr;
    QPushButton *btnExportar = nullptr;
    QPushButton *btnSair = nullptr;

    void btnExportarClick();
    void cboMesChange();
    void edCaminhoExit();
    void btnAbrirClick();
    void OrdenaColuna(int coluna);

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void ligaGrade();
    std::unique_ptr<ExportacaoCSV> m_exp;
    orb::ds::DataSetTableModel *m_modelo = nullptr;
    bool m_mostrado = false;
};
