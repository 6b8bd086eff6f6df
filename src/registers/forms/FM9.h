#pragma once
// The table-relationship form: one tab per kind of record; the main window
// shows the tabs of its command and sets the title and the first-access
// mark before it shows.

#include "registers/RelacionamentoTabelas.h"
#include "registers/forms/ContratoJanela.h"

#include <QDialog>
#include <QHash>
#include <memory>

class QComboBox;
class QLabel;
class QTabWidget;

namespace orb::cadastros {

class GradeRelacionamento;

class TFM9 : public QDialog, public ContratoJanela {
    Q_OBJECT
public:
    // The national treasury's published 2005 revenue classification.
    static const char *const EnderecoPortaria303;

    TFM9(orb::db::Connection &conexao, ServicosGeral &servicos, int exercicio, const QString &pastaTabelas,
         QWidget *parent = nullptr);
    ~TFM9() override;
    TRelacionamentoTabelas &logica() { return *m_logica; }
    GradeRelacionamento *grade(AbaTabela aba) const { return m_grades.value(int(aba)); }
    // "&Voltar", Esc, the title bar and "Filtrar": edits not saved are
    // asked about first.
    void reject() override;
    bool Alterado() override { return m_logica->Alterado(); }
    bool SalvaAlteracoes() override { return m_logica->Salva(); }

protected:
    void showEvent(QShowEvent *e) override;

private:
    QWidget *criaAba(AbaTabela aba, const char *nome, bool marcacao);
    void mostra();
    void escolhe(AbaTabela aba);
    void atualiza();
    void volta();
    std::unique_ptr<TRelacionamentoTabelas> m_logica;
    QTabWidget *m_abas = nullptr;
    QComboBox *cboEnt = nullptr;
    QLabel *lblCorrigidas = nullptr;
    QHash<int, GradeRelacionamento *> m_grades;
    bool m_mostrado = false;
};

} // namespace orb::cadastros
