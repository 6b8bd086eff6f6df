/*
 * Declares a dialog base and three concrete dialogs that separate an analysis step from a
 * correction step. The base leaves both steps pure virtual, so each derived form must supply them.
 * Each derived form owns one correction object, lends it by reference through correcao(), and
 * keeps plain pointers to its views.
 */
#pragma once
// The windows of the opening-journal fixes: analysis, the lists that differ
// and the correction.

#include "registers/CorrecaoAbertura.h"

#include <QDialog>
#include <memory>

class QProgressBar;
class QTabWidget;
class QTableView;
class QVBoxLayout;

namespace orb::registros {

// The frame the three forms share: the explanation, the lists' place, the
// analysis and correction buttons.
class FrmCorrecaoAbertura : public QDialog {
public:
    FrmCorrecaoAbertura(const QString &nome, const QString &titulo, const QString &explicacao,
                        const QString &botaoAnalise, QWidget *parent);
    // Neither step can be run from the base constructor, because the derived form that implements
    // it is not built yet at that point.
    virtual void Analisar() = 0;
    virtual void ExecutarCorrecao() = 0;

protected:
    void showEvent(QShowEvent *e) override;
    QVBoxLayout *m_listas = nullptr;
};

class TfrmAcertaContaBancariaTipo : public FrmCorrecaoAbertura {
public:
    explicit TfrmAcertaContaBancariaTipo(QWidget *parent = nullptr);
    ~TfrmAcertaContaBancariaTipo() override;
    void Analisar() override;
    void ExecutarCorrecao() override;
    // The reference is valid only while the form lives, and the pointer is dereferenced without a
    // test, so m_correcao must be set first.
    CorrecaoTipoConta &correcao() { return *m_correcao; }

private:
    std::unique_ptr<CorrecaoTipoConta> m_correcao;
    QTableView *m_grade = nullptr;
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
    // This replaces the base's own override, so the base's work on showing happens only if this
    // one calls it.
    void showEvent(QShowEvent *e) override;

private:
    std::unique_ptr<CorrecaoUnidadeRestos> m_correcao;
    QTableView *m_diferencas = nullptr;
    QTableView *m_faltam = nullptr;
};

class TfrmAcertaCNPJConsignacao : public FrmCorrecaoAbertura {
public:
    explicit TfrmAcertaCNPJConsignacao(QWidget *parent = nullptr);
    ~TfrmAcertaCNPJConsignacao() override;
    void Analisar() override;
    void ExecutarCorrecao() override;
    CorrecaoCredorConsignacao &correcao() { return *m_correcao; }

private:
    std::unique_ptr<CorrecaoCredorConsignacao> m_correcao;
    QTableView *m_grade = nullptr;
};

} // namespace orb::registros
