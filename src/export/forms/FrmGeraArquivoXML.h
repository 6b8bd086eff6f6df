#pragma once
// The export window: month or partial period, output folder, entity and
// managing unit, the header's CPFs; runs the export and shows its progress,
// the state of every section and the error log.

#include "export/ExecucaoExportacao.h"

#include <QElapsedTimer>
#include <QWidget>
#include <memory>

class QCheckBox;
class QComboBox;
class QAbstractProxyModel;
class QDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QSplitter;
class QTableView;
class QTreeWidget;
class QTreeWidgetItem;

namespace orb {
class TEvGauge;
}
namespace orb::ds {
class DataSetTableModel;
}

namespace orb::exporta {

class TfrmGeraArquivoXML : public QWidget {
    Q_OBJECT

public:
    explicit TfrmGeraArquivoXML(ContextoExportacao ctx = ContextoExportacao::Global(), QWidget *parent = nullptr);
    ~TfrmGeraArquivoXML() override;

    // The settings file of the last choices ("ORBQZPARAM.ini" in the data folder unless set).
    void setArquivoParametros(const QString &f);
    void setPastaTabelas(const QString &p) { m_pastaTabelas = p; }
    EscolhasExportacao escolhas() const;

    // How a check report is shown (a preview unless set).
    std::function<void(const RelatorioVerificacao &)> MostraRelatorio;

    // How a modal window of the form is shown (over a backdrop unless set).
    std::function<int(QDialog *)> ExibeModal;

    // The run behind "Gerar Arquivos".
    FimExecucao btnGeraArqClick();
    void BitPararClick();

    QComboBox *cboMesVIDUDE;
    QCheckBox *CbParcial, *chConsolidado;
    QLineEdit *DATAINI, *DATAFIM, *edCaminho, *edEmpresa, *edUnidade, *edContador, *edGestor, *edControlador;
    QLabel *lblNome, *lblStatus, *lblTitulo, *lblControlador;
    QPushButton *btnAbrir, *btnEntidade, *btnGeraArq, *btnVisualizar, *BitParar, *btnconfig;
    QTreeWidget *lstStatus;
    orb::TEvGauge *GParte, *GTodos;
    QSplitter *RzSplitter1;
    QTableView *DBGridErro;

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void mesEscolhido(int indice);
    void parcialMarcado(bool marcado);
    void entidadeSaida();
    void consolidadoClick(bool marcado);
    void pesquisaEntidade();
    void abreConfiguracao();
    int modal(QDialog *d);
    void pastaDigitada();
    void abrePasta();
    void imprimeErros();
    void abreArquivo(QTreeWidgetItem *item);
    void progresso(orb::TEvGauge *barra, bool pAddTotal, bool pInc, int pTotal);
    void statusMudou(int linha, bool nova);
    void desenhaAndamento();
    void leParametros();
    void abrePainelErros();
    void mostraLogErros();
    QString arquivoParametros() const;

    ContextoExportacao m_ctx;
    QString m_arquivoParametros, m_pastaTabelas;
    std::unique_ptr<orb::ds::DataSetTableModel> m_modeloErros;
    std::unique_ptr<QAbstractProxyModel> m_textoInteiro;
    bool m_executando = false;
    bool m_fecharAoTerminar = false; // closed during a run: close once it ends
    bool m_pesquisando = false;
    QElapsedTimer m_ultimoDesenho; // when the run's progress last reached the screen
};

} // namespace orb::exporta
