#pragma once
// The windows of the opening-journal fixes: analysis, the lists that differ
// and the correction.

#include "registers/CorrecaoAbertura.h"
#include "registers/forms/FrmCorrecaoComum.h"

#include "registers/forms/ContratoJanela.h"

#include <QDialog>
#include <QTableView>
#include <memory>

class QProgressBar;
class QTabWidget;
class QTableView;
class QVBoxLayout;

namespace orb::registros {

// The frame the three forms share: the explanation, the lists' place, the
// analysis and correction buttons.
class FrmCorrecaoAbertura : public QDialog, public orb::cadastros::ContratoJanela {
public:
    // Analyses and corrections write at once: nothing typed is held.
    bool Alterado() override { return false; }
    bool SalvaAlteracoes() override { return true; }
    FrmCorrecaoAbertura(const QString &nome, const QString &titulo, const QString &explicacao,
                        const QString &botaoAnalise, QWidget *parent);
    virtual void Analisar() = 0;
    virtual void ExecutarCorrecao() = 0;

protected:
    void showEvent(QShowEvent *e) override;
    // The one list ("Grade") of the form, its columns in the order given.
    QTableView *poeLista(orb::ds::DataSet &dados, const QStringList &colunas);
    QVBoxLayout *m_listas = nullptr;
};

// The columns' widths of a list, by column.
QList<int> LargurasLista(const QTableView *g);
// The columns of an opening-journal list fitted to what it shows, never
// narrower than they were before the list was rebuilt (antes).
void AjustaListaAbertura(QTableView *g, const QList<int> &antes = {});

// A fix with one list: the analysis fills it, the correction mends the journal.
template <class C> class FrmCorrecaoUmaLista : public FrmCorrecaoAbertura {
public:
    ~FrmCorrecaoUmaLista() override { m_grade->setModel(nullptr); }
    void Analisar() override
    {
        const QList<int> antes = LargurasLista(m_grade);
        m_correcao->Analisa();
        AjustaListaAbertura(m_grade, antes);
    }
    // The correction rewrites the rows: the columns fit what they now show.
    void ExecutarCorrecao() override
    {
        const QList<int> antes = LargurasLista(m_grade);
        m_correcao->Corrige();
        AjustaListaAbertura(m_grade, antes);
    }
    C &correcao() { return *m_correcao; }

protected:
    FrmCorrecaoUmaLista(const QString &nome, const QString &titulo, const QString &explicacao,
                        const QString &botaoAnalise, QWidget *parent, orb::ds::ClientDataSet C::*lista,
                        const QStringList &colunas)
        : FrmCorrecaoAbertura(nome, titulo, explicacao, botaoAnalise, parent),
          m_correcao(std::make_unique<C>(ConexaoAno(), ClienteAno()))
    {
        m_grade = poeLista((*m_correcao).*lista, colunas);
    }

private:
    std::unique_ptr<C> m_correcao;
    QTableView *m_grade = nullptr;
};

class TfrmAcertaContaBancariaTipo : public FrmCorrecaoUmaLista<CorrecaoTipoConta> {
public:
    explicit TfrmAcertaContaBancariaTipo(QWidget *parent = nullptr);
};

class TfrmAcertaCODLO_RP : public FrmCorrecaoAbertura {
public:
    explicit TfrmAcertaCODLO_RP(QWidget *parent = nullptr);
    ~TfrmAcertaCODLO_RP() override;
    void Analisar() override;
    void ExecutarCorrecao() override;
    CorrecaoUnidadeRestos &correcao() { return *m_correcao; }
    QTabWidget *Paginas = nullptr;
    QProgressBar *Progresso = nullptr;

protected:
    void showEvent(QShowEvent *e) override;

private:
    std::unique_ptr<CorrecaoUnidadeRestos> m_correcao;
    QTableView *m_diferencas = nullptr;
    QTableView *m_faltam = nullptr;
};

class TfrmAcertaCNPJConsignacao : public FrmCorrecaoUmaLista<CorrecaoCredorConsignacao> {
public:
    explicit TfrmAcertaCNPJConsignacao(QWidget *parent = nullptr);
};

} // namespace orb::registros
