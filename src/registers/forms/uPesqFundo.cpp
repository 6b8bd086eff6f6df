/*
 * Lists the special funds in a grid and hands back the code of the chosen one. The constructor
 * ties the grid to cdsFundo through a table model, showing the dialog opens the data and selects
 * the first row, and FUNDO() then reads the dataset's current row, which the model keeps in step
 * with the selection.
 */
#include "registers/forms/uPesqFundo.h"

#include "core/forms/JanelasComuns.h"
#include "platform/dataset/DataSetTableModel.h"
#include "registers/PesquisasAnexos.h"
#include "registers/forms/CoresPesquisa.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

TFrmPesquisaFundo::TFrmPesquisaFundo(QWidget *parent)
    : QDialog(parent), cdsFundo(QStringLiteral("cdsFundo"), dm ? &dm->Conexao : nullptr, SqlFundos())
{
    setObjectName(QStringLiteral("FrmPesquisaFundo"));
    setWindowTitle(QStringLiteral("Pesquisa de Fundos Especiais"));
    resize(480, 400);
    auto *v = new QVBoxLayout(this);
    auto *titulo = new QLabel(QStringLiteral("   PEQUISA DE FUNDOS ESPECIAIS"), this);
    titulo->setStyleSheet(QStringLiteral("font-weight: bold;"));
    v->addWidget(titulo);
    Grade = new QTableView(this);
    Grade->setObjectName(QStringLiteral("Grade"));
    PreparaGradePesquisa(Grade);
    m_modelo = new orb::ds::DataSetTableModel(&cdsFundo.cds, this);
    Grade->setModel(m_modelo);
    m_modelo->followSelection(Grade->selectionModel());
    v->addWidget(Grade, 1);
    // Columns exist only once the dataset is open, so hiding is redone at every model reset.
    connect(m_modelo, &QAbstractItemModel::modelReset, this, [this] {
        for (int c = 0; c < m_modelo->columnCount(); ++c) {
            const QString n = m_modelo->fieldAt(c)->fieldName().toUpper();
            Grade->setColumnHidden(c, n != QLatin1String("FUNDO") && n != QLatin1String("NOMEABREVIADO"));
        }
    });
    v->addLayout(LinhaConfirma(this, QStringLiteral("&Confirmar"), QStringLiteral("Cancela&r")).linha);
    connect(Grade, &QTableView::doubleClicked, this, &QDialog::accept);
}

TFrmPesquisaFundo::~TFrmPesquisaFundo()
{
    // The model points into cdsFundo, a member destroyed before QDialog deletes its children, so
    // it has to go first.
    Grade->setModel(nullptr);
    delete m_modelo;
    cdsFundo.cds.close();
}

void TFrmPesquisaFundo::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (!cdsFundo.cds.active())
        cdsFundo.cds.open();
    if (!cdsFundo.cds.isEmpty())
        Grade->selectRow(0);
}

QString TFrmPesquisaFundo::FUNDO() const
{
    const orb::TClientDataSet &c = cdsFundo.cds;
    // A closed or empty dataset gives an empty string.
    return c.active() && !c.isEmpty() ? c.fieldByName(QStringLiteral("FUNDO")).asString() : QString();
}
