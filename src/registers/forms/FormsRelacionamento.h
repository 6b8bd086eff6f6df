#pragma once
// The entity, budget-unit, funding-source and economic-category
// relationship forms: thin windows over their logic.

#include "registers/RelacionamentoCATEC.h"
#include "registers/RelacionamentoEntidades.h"
#include "registers/RelacionamentoFontes.h"

#include <QDialog>
#include <memory>

class QLabel;

namespace orb::cadastros {

class GradeRelacionamento;

class TFVelmaEntidade : public QDialog {
    Q_OBJECT
public:
    explicit TFVelmaEntidade(orb::db::Connection &conexao, QWidget *parent = nullptr);
    TRelacionamentoEntidades &logica() { return m_logica; }

protected:
    void showEvent(QShowEvent *e) override;

private:
    void escolheUnidade();
    TRelacionamentoEntidades m_logica;
    GradeRelacionamento *m_grade;
    bool m_mostrado = false;
};

class TFVidudeUnidade : public QDialog {
    Q_OBJECT
public:
    TFVidudeUnidade(orb::db::Connection &conexao, int exercicio, QWidget *parent = nullptr);
    TRelacionamentoUnidades &logica() { return m_logica; }

protected:
    void showEvent(QShowEvent *e) override;

private:
    void escolheClasse();
    TRelacionamentoUnidades m_logica;
    GradeRelacionamento *m_grade;
    bool m_mostrado = false;
};

class TFrmRelacionarFonte : public QDialog {
    Q_OBJECT
public:
    TFrmRelacionarFonte(orb::db::Connection &conexao, const QString &arquivoFontes, QWidget *parent = nullptr);
    TRelacionamentoFontes &logica() { return m_logica; }

protected:
    void showEvent(QShowEvent *e) override;

private:
    void escolhe();
    void status();
    TRelacionamentoFontes m_logica;
    GradeRelacionamento *m_grade;
    QLabel *m_status;
    bool m_mostrado = false;
};

class TfrmParamFonte : public QDialog {
    Q_OBJECT
public:
    TfrmParamFonte(Tdm &dm, const QString &arquivoFontes, QWidget *parent = nullptr);
    TParamFonte &logica() { return m_logica; }

protected:
    void showEvent(QShowEvent *e) override;
    void reject() override; // Esc and "Sair (Esc)": saves and closes

private:
    TParamFonte m_logica;
    GradeRelacionamento *m_grade;
    bool m_mostrado = false;
};

class TFrmRelacionarCATEC : public QDialog {
    Q_OBJECT
public:
    TFrmRelacionarCATEC(orb::db::Connection &conexao, const QString &arquivoSubelementos, QWidget *parent = nullptr);
    TRelacionamentoCATEC &logica() { return m_logica; }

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
