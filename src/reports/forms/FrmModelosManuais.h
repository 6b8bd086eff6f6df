#pragma once
// The edit windows of the two monthly manual-entry models: a page per table
// with its grid, and the buttons "Alterar", "Excluir", "Imprimir",
// "Confirmar" and "Fechar" (which reads "Cancelar" while editing). Rows
// typed and not confirmed are asked about before anything leaves them (Esc,
// the title bar, "Cancelar", another page).

#include "core/forms/InterceptTForm.h"
#include "registers/forms/ContratoJanela.h"
#include "reports/ModelosManuais.h"

#include <memory>
#include <vector>

class QPushButton;
class QTabWidget;
class QTableView;

namespace orb::ds {
class DataSetTableModel;
}

namespace orb::anexos {

// A button the browse and edit states switch by its tag (0: browse only,
// 2: edit only, 3: both).
QPushButton *BotaoDeEstado(QWidget *pai, const char *nome, const QString &texto, int tag);

class TfrmManualMensal : public TForm, public IParametrosAnexo, public orb::cadastros::ContratoJanela {
    Q_OBJECT
    Q_PROPERTY(QString lcbmes MEMBER lcbmes)
    Q_PROPERTY(QString lcboent MEMBER lcboent)
    Q_PROPERTY(QString lcodemp MEMBER lcodemp)
    Q_PROPERTY(int ltag MEMBER ltag)

public:
    QString lcbmes, lcboent, lcodemp = QStringLiteral("00");
    int ltag = 1;
    QDate ldtini, ldtFim;
    // The selection's month, entity and dates; the list flag stays 1 (both
    // models are of the ordinance lists).
    void DefineParametros(const ParametrosAnexo &p) override;

    QTabWidget *PageControl;
    QPushButton *BtnAlterar, *BtnExcluir, *BtnImprimir, *BtnConfirmar, *BtnFechar;

    bool emEdicao() const;
    void BtnAlterarClick();
    void BtnConfirmarClick();
    void BtnFecharClick();
    void BtnExcluirClick();
    void BtnImprimirClick();

    // How the print runs once the signatories are settled (the report unless set).
    std::function<void()> Imprime;

    // Rows typed in the edit state and not confirmed.
    bool Alterado() override;
    // "Confirmar"; false when the store failed (said; the rows stay).
    bool SalvaAlteracoes() override;
    // The cancel of "Cancelar": the stored rows again, browse state.
    void DescartaAlteracoes() override;
    void reject() override;

protected:
    TfrmManualMensal(const QString &titulo, QWidget *parent);
    void DoShow() override;
    // The page of one table.
    // The page of one table, its grid over the model (owned by the grid).
    QTableView *pagina(const QString &titulo, const QString &nomeGrade, orb::ds::DataSetTableModel *modelo);
    // A grid over the model (owned by the grid) on the given parent, one of
    // the grids the states enable and disable.
    QTableView *grade(QWidget *pai, const QString &nomeGrade, orb::ds::DataSetTableModel *modelo);
    void navegacao();
    // The edit state of the buttons ("Fechar" reads "Cancelar"); the grids
    // and the tables are the caller's.
    void edicao();

    // The window's values for its module.
    ParametrosAnexo parametros() const;
    // Frees the grids; a derived window calls it first in its destructor,
    // while the tables its grids show still exist.
    void liberaGrades();

    virtual void criaModulo() = 0;
    virtual void montaPaginas() = 0;
    virtual std::vector<orb::ds::ClientDataSet *> tabelas() = 0;
    virtual void carrega() = 0;
    virtual void grava() = 0;
    virtual void exclui() = 0;
    virtual QString codigoAssinatura() const = 0;
    virtual void imprimeRelatorio() = 0;
    // Hides the fields that the grids leave out, labels the others.
    virtual void ajustaCampos() = 0;
    // Typed work outside the grids (annex III's agreement fields): whether
    // there is some, taking it in (false when refused), dropping it.
    virtual bool digitadoFora() const { return false; }
    virtual bool tomaDigitadoFora() { return true; }
    virtual void descartaDigitadoFora() {}

    // Every page's grid: "Alterar" edits them all, and another page is no
    // leaving (the question comes on leaving the form).
    std::vector<QTableView *> m_grades;
};

class TfrmModeloXXVIII : public TfrmManualMensal {
    Q_OBJECT
public:
    explicit TfrmModeloXXVIII(QWidget *parent = nullptr);
    ~TfrmModeloXXVIII() override;
    TdmModeloXXVIII *modulo() const { return m_dm.get(); }

protected:
    void criaModulo() override;
    void montaPaginas() override;
    std::vector<orb::ds::ClientDataSet *> tabelas() override;
    void carrega() override { m_dm->CARREGAR_XML(); }
    void grava() override { m_dm->Grava(); }
    void exclui() override { m_dm->Exclui(); }
    QString codigoAssinatura() const override { return QStringLiteral("MOD XXVIII"); }
    void imprimeRelatorio() override;
    void ajustaCampos() override;

private:
    std::unique_ptr<TdmModeloXXVIII> m_dm;
};

class TfrmModeloX : public TfrmManualMensal {
    Q_OBJECT
    Q_PROPERTY(int lmes MEMBER lmes)
public:
    explicit TfrmModeloX(QWidget *parent = nullptr);
    ~TfrmModeloX() override;
    int lmes = 2;
    TdmModeloX *modulo() const { return m_dm.get(); }
    // Also the month number.
    void DefineParametros(const ParametrosAnexo &p) override;

protected:
    void criaModulo() override;
    void montaPaginas() override;
    std::vector<orb::ds::ClientDataSet *> tabelas() override;
    void carrega() override { m_dm->CARREGAR_XML(); }
    void grava() override { m_dm->Grava(); }
    void exclui() override { m_dm->Exclui(); }
    QString codigoAssinatura() const override { return QStringLiteral("MOD X"); }
    void imprimeRelatorio() override;
    void ajustaCampos() override;

private:
    std::unique_ptr<TdmModeloX> m_dm;
};

} // namespace orb::anexos
