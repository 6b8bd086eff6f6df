#pragma once
// The grid of the relationship forms: a dataset's rows in two alternating
// colours, the current row in a third, cells painted by the code they hold,
// "S"/"N" columns drawn as check boxes, and F2 for the pick list.

#include "platform/dataset/DataSetTableModel.h"

#include <QColor>
#include <QHash>
#include <QSet>
#include <QTableView>
#include <functional>
#include <optional>

namespace orb::cadastros {

struct CoresGrade {
    QColor par, impar, selecionada;
};
// The register, relationship and pick-list grids.
CoresGrade CoresRelacionamento();
// The search dialogs and court-table editors.
CoresGrade CoresPesquisa();

// Why a typed value does not fit its column (empty when it does): a number
// column takes digits up to its type's largest, a budget-unit code digits
// and dots, a court code
// (soDigitos) digits only, a text column its size.
QString ValorRecusado(const orb::ds::Field &campo, const QString &texto, bool soDigitos = false);

class GradeRelacionamento : public QTableView {
    Q_OBJECT
public:
    GradeRelacionamento(orb::ds::DataSet *dados, const CoresGrade &cores, QWidget *parent = nullptr);

    orb::ds::DataSetTableModel *modelo() const { return m_modelo; }
    orb::ds::DataSet *dados() const { return m_dados; }
    // Column titles and the order of the fields shown (others are hidden).
    void defineColunas(const QList<QPair<QString, QString>> &colunas);
    void defineCaixas(const QSet<QString> &campos) { m_caixas = campos; }
    // Columns whose editor takes digits only (the court's codes).
    void defineSoDigitos(const QSet<QString> &campos) { m_soDigitos = campos; }
    bool soDigitos(const QString &campo) const { return m_soDigitos.contains(campo); }
    // A cell's own colour (row values read inside), or none.
    std::function<std::optional<QColor>(const QString &campo, bool selecionada)> corCelula;
    // The background of a field's cells whatever the row.
    QHash<QString, QColor> corColuna;
    // A field's input mask: its cells take digits only; anything else typed
    // is swallowed where it is typed and the digits stay.
    QHash<QString, QString> mascaras;
    bool negritoAtual = false;
    bool caixa(const QString &campo) const { return m_caixas.contains(campo); }
    CoresGrade cores() const { return m_cores; }

signals:
    void teclaF2();
    void cliqueCaixa(const QString &campo);

protected:
    // A check column is toggled (Space, a click), never typed into.
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    void aplicaColunas();
    QString campoCaixaAtual() const;
    orb::ds::DataSet *m_dados;
    orb::ds::DataSetTableModel *m_modelo;
    CoresGrade m_cores;
    QList<QPair<QString, QString>> m_colunas;
    QSet<QString> m_caixas;
    QSet<QString> m_soDigitos;
};

} // namespace orb::cadastros
