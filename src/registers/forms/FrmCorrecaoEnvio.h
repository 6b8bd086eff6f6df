#pragma once
// The windows of the sending references: bank-account dates, supplier
// references, the references of one register row, and the look-up dialog.

#include "registers/CorrecaoEnvio.h"
#include "registers/forms/ContratoJanela.h"
#include "registers/forms/FrmCorrecaoComum.h"

#include <QDialog>
#include <QTableView>
#include <memory>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableView;
class QVBoxLayout;

namespace orb {
class TEvDateEdit;
}
namespace orb::ds {
class FieldBinder;
}

namespace orb::registros {

// The frame both lists of sending references share: the heading, the
// filters, the grid, "Alterar Todas", saving and leaving. "Filtrar" and
// leaving ask first about changes not saved.
class FrmReferencias : public QDialog, public orb::cadastros::ContratoJanela {
public:
    QTableView *Grade = nullptr;

    virtual void Filtrar() = 0;
    virtual void AlterarTodas() = 0;
    // False when the save was refused (the changes stay pending).
    virtual bool Salvar();
    // Leaves, asking first when changes are not saved.
    void Voltar();
    bool Alterado() override { return alterada(); }
    bool SalvaAlteracoes() override { return Salvar(); }
    void DescartaAlteracoes() override { referencias().Descarta(); }

protected:
    FrmReferencias(const QString &nome, const QString &titulo, const QString &cabecalho, QWidget *parent);
    void showEvent(QShowEvent *e) override;
    void reject() override { Voltar(); }
    // The first show, before the grid's columns are sized.
    virtual void prepara() = 0;
    virtual ListaReferencias &referencias() = 0;
    virtual bool alterada() { return referencias().Alterada(); }

    // The filter boxes, each in its titled frame, and "Filtrar".
    void linhaFiltros(const QList<QPair<QString, QWidget *>> &grupos);
    // The grid over the list; the column is painted as missing when empty.
    void criaGrade(const QString &campoVazio);
    QPushButton *botaoTodas();
    // "&Salvar" and "&Voltar" on the right, `esquerda` (if any) on the left.
    void rodape(QWidget *esquerda = nullptr);
    QVBoxLayout *m_corpo = nullptr;

private:
    bool m_mostrou = false;
};

template <class L> class FrmReferenciasDe : public FrmReferencias {
public:
    L &lista() { return *m_lista; }

protected:
    FrmReferenciasDe(const QString &nome, const QString &titulo, const QString &cabecalho, QWidget *parent)
        : FrmReferencias(nome, titulo, cabecalho, parent), m_lista(std::make_unique<L>(ConexaoAno(), ClienteAno()))
    {
    }
    // The grid lets go of the list before the list goes.
    ~FrmReferenciasDe() override
    {
        if (Grade)
            Grade->setModel(nullptr);
    }
    ListaReferencias &referencias() override { return *m_lista; }
    std::unique_ptr<L> m_lista;
};

class TfrmContaCorrenteQZ : public FrmReferenciasDe<ListaContasCorrentes> {
public:
    explicit TfrmContaCorrenteQZ(QWidget *parent = nullptr);

    QComboBox *cboEmpresa = nullptr;
    QLineEdit *edConta = nullptr;
    orb::TEvDateEdit *edData = nullptr;

    void Filtrar() override;
    void AlterarTodas() override;
    void Diario();

protected:
    void prepara() override;
};

class TfrmAcertaFornecedorQZ : public FrmReferenciasDe<ListaFornecedores> {
public:
    explicit TfrmAcertaFornecedorQZ(QWidget *parent = nullptr);
    ~TfrmAcertaFornecedorQZ() override;

    QLineEdit *edNome = nullptr;
    QLineEdit *edCPF = nullptr;
    QComboBox *cboReferencia = nullptr; // "Alterar Todas"
    QComboBox *cboREF = nullptr;        // the current row's reference

    void Filtrar() override;
    void AlterarTodas() override;
    bool Salvar() override;

protected:
    void prepara() override;
    bool alterada() override;

private:
    // The list just opened: its hidden columns, the line's reference choice.
    void escondeOcultos();
    void escondeColunas();
    orb::ds::FieldBinder *m_binder = nullptr;
};

class TfrmAcerto : public QDialog, public orb::cadastros::ContratoJanela {
public:
    // Each "Executar" writes at once: nothing typed is held.
    bool Alterado() override { return false; }
    bool SalvaAlteracoes() override { return true; }
    explicit TfrmAcerto(QWidget *parent = nullptr);

    struct Grupo {
        GrupoAcerto grupo;
        QLineEdit *codigo = nullptr;
        QComboBox *referencia = nullptr;
    };
    Grupo grupos[4];
    void Executar(int grupo);
    void Consultar(int grupo);
    void ColocarTodasContas();

protected:
    void showEvent(QShowEvent *e) override;
};

class TfrmCosulta : public QDialog {
public:
    explicit TfrmCosulta(QWidget *parent = nullptr);
    ~TfrmCosulta() override;

    QString filtro;
    QString campo;
    orb::DataSetTrio cds;
    QLineEdit *edPesquisa = nullptr;
    QTableView *Grade = nullptr;

    void Pesquisar();
    void DimensionarGrid();

protected:
    void showEvent(QShowEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
};

} // namespace orb::registros
