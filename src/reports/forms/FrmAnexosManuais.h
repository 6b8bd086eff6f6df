#pragma once
// The edit windows of the manual-entry annexes III, XXIII, XXIV and model
// XXVII: the grids of their stored blocks in the browse and edit states of
// the monthly models' windows, and the print through the annex frame.

#include "reports/AnexosManuais.h"
#include "reports/forms/FrmModelosManuais.h"

class QLineEdit;

namespace orb::anexos {

class TfrmAnexoManual : public TfrmManualMensal {
    Q_OBJECT
public:
    ~TfrmAnexoManual() override;
    // The selection's values, the list flag too.
    void DefineParametros(const ParametrosAnexo &p) override;
    TAnexoManual *modulo() const { return m_dm.get(); }

protected:
    TfrmAnexoManual(const QString &titulo, QWidget *parent);
    virtual std::unique_ptr<TAnexoManual> novoModulo() = 0;
    // The page of a block's grid.
    QTableView *paginaBloco(const QString &titulo, const QString &nomeGrade, orb::TClientDataSet &bloco);

    void criaModulo() override;
    std::vector<orb::ds::ClientDataSet *> tabelas() override;
    void carrega() override { m_dm->CARREGAR_XML(); }
    void grava() override { m_dm->Confirmar(); }
    void exclui() override { m_dm->Excluir(); }
    // The annex's code for the list flag (its only code when it has one).
    QString codigoAssinatura() const override;
    void imprimeRelatorio() override;
    void ajustaCampos() override;

    std::unique_ptr<TAnexoManual> m_dm;
};

class TFrmAnexoIII : public TfrmAnexoManual {
    Q_OBJECT
public:
    explicit TFrmAnexoIII(QWidget *parent = nullptr);
    TDMAnexoIII &anexo() const { return static_cast<TDMAnexoIII &>(*m_dm); }

    QLineEdit *EdID, *EdTermo, *EdDataTermo, *EdParcelas, *EdTipo, *EdTotal, *EdVencimento;
    QPushButton *BtnMais, *BtnMenos;
    // "+" and "-" of the agreements' page.
    void BtnMaisClick();
    void BtnMenosClick();

protected:
    std::unique_ptr<TAnexoManual> novoModulo() override;
    void montaPaginas() override;
    void ajustaCampos() override;
    // An agreement typed and not added with "+".
    bool digitadoFora() const override;
    bool tomaDigitadoFora() override;
    void descartaDigitadoFora() override;

private:
    std::vector<QLineEdit *> camposParcelamento() const;
    bool adicionaParcelamento();
};

class TfrmAnexoXXIII : public TfrmAnexoManual {
    Q_OBJECT
public:
    explicit TfrmAnexoXXIII(QWidget *parent = nullptr);
    QPushButton *BtnIncluir;
    // A new row on the page shown ("Executivo" or "Legislativo").
    void BtnIncluirClick();

protected:
    std::unique_ptr<TAnexoManual> novoModulo() override;
    void montaPaginas() override;
};

class TfrmAnexoXXIV : public TfrmAnexoManual {
    Q_OBJECT
public:
    explicit TfrmAnexoXXIV(QWidget *parent = nullptr);

protected:
    std::unique_ptr<TAnexoManual> novoModulo() override;
    void montaPaginas() override;
};

class TfrmModeloXXVII : public TfrmAnexoManual {
    Q_OBJECT
public:
    explicit TfrmModeloXXVII(QWidget *parent = nullptr);

protected:
    std::unique_ptr<TAnexoManual> novoModulo() override;
    void montaPaginas() override;
};

} // namespace orb::anexos
