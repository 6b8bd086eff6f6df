#pragma once
// The entity, budget-unit, funding-source and economic-category
// relationship forms: thin windows over their logic.

#include "registers/RelacionamentoCATEC.h"
#include "registers/RelacionamentoEntidades.h"
#include "registers/RelacionamentoFontes.h"
#include "registers/forms/ContratoJanela.h"

#include <QDialog>
#include <memory>

class QLabel;

namespace orb::cadastros {

class GradeRelacionamento;

class TFVelmaEntidade : public QDialog, public ContratoJanela {
    Q_OBJECT
public:
    TFVelmaEntidade(orb::db::Connection &conexao, int exercicio, QWidget *parent = nullptr);
    TRelacionamentoEntidades &logica() { return m_logica; }
    // Each post saves; a cell still being typed is what can be left.
    bool Alterado() override { return Pendentes(m_logica.cdsEntidade.cds); }
    bool SalvaAlteracoes() override { return m_logica.Salva(); }
    void DescartaAlteracoes() override { Descarta(m_logica.cdsEntidade.cds); }

protected:
    void showEvent(QShowEvent *e) override;
    void reject() override;

private:
    void escolheUnidade();
    TRelacionamentoEntidades m_logica;
    GradeRelacionamento *m_grade;
    bool m_mostrado = false;
};

class TFVidudeUnidade : public QDialog, public ContratoJanela {
    Q_OBJECT
public:
    TFVidudeUnidade(orb::db::Connection &conexao, int exercicio, QWidget *parent = nullptr);
    TRelacionamentoUnidades &logica() { return m_logica; }
    bool Alterado() override { return Pendentes(m_logica.cdsUnidade.cds); }
    bool SalvaAlteracoes() override { return m_logica.Salva(); }
    void DescartaAlteracoes() override { Descarta(m_logica.cdsUnidade.cds); }
    // The class list of the current unit: a double click on its cell, F2,
    // Enter or Space.
    void escolheClasse();

protected:
    void showEvent(QShowEvent *e) override;
    void reject() override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    TRelacionamentoUnidades m_logica;
    GradeRelacionamento *m_grade;
    bool m_mostrado = false;
};

class TFrmRelacionarFonte : public QDialog, public ContratoJanela {
    Q_OBJECT
public:
    TFrmRelacionarFonte(orb::db::Connection &conexao, const QString &arquivoFontes, QWidget *parent = nullptr);
    TRelacionamentoFontes &logica() { return m_logica; }
    bool Alterado() override { return Pendentes(m_logica.cdsVinculo.cds); }
    bool SalvaAlteracoes() override { return m_logica.Salva(); }

protected:
    void showEvent(QShowEvent *e) override;
    void reject() override; // Esc and "&Voltar": unsaved edits are asked about

private:
    void escolhe();
    void status();
    TRelacionamentoFontes m_logica;
    GradeRelacionamento *m_grade;
    QLabel *m_status;
    bool m_mostrado = false;
};

class TfrmParamFonte : public QDialog, public ContratoJanela {
    Q_OBJECT
public:
    TfrmParamFonte(Tdm &dm, const QString &arquivoFontes, QWidget *parent = nullptr);
    TParamFonte &logica() { return m_logica; }
    // Leaving always writes the table: nothing typed is ever dropped.
    bool Alterado() override { return false; }
    bool SalvaAlteracoes() override { return true; }

protected:
    void showEvent(QShowEvent *e) override;
    void reject() override; // Esc and "Sair (Esc)": saves and closes

private:
    TParamFonte m_logica;
    GradeRelacionamento *m_grade;
    bool m_mostrado = false;
};

class TFrmRelacionarCATEC : public QDialog, public ContratoJanela {
    Q_OBJECT
public:
    TFrmRelacionarCATEC(orb::db::Connection &conexao, const QString &arquivoSubelementos, QWidget *parent = nullptr);
    TRelacionamentoCATEC &logica() { return m_logica; }
    bool Alterado() override { return m_logica.Alterado(); }
    bool SalvaAlteracoes() override { return m_logica.Salva(); }

protected:
    void showEvent(QShowEvent *e) override;
    void reject() override; // Esc and "Cancelar": unsaved edits are asked about

private:
    void escolhe();
    TRelacionamentoCATEC m_logica;
    GradeRelacionamento *m_grade;
    bool m_mostrado = false;
};

} // namespace orb::cadastros
