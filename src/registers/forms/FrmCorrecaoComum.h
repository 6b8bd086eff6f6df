#pragma once
// What the fix forms' windows share: the painting of their grids, a grid
// over a dataset, plain buttons and the year's module they work on.

#include <QColor>
#include <QDialog>
#include <QStyledItemDelegate>
#include <functional>

class QPushButton;
class QTableView;
class TCadCli;
namespace orb::db {
class Connection;
}
namespace orb::ds {
class DataSet;
class DataSetTableModel;
} // namespace orb::ds

namespace orb::registros {

// Black text on two alternating backgrounds, the chosen row on a third; a
// cell for which `vazia` answers true is painted as missing.
struct CoresGrade {
    QColor impar, par, escolhida;
    QColor vazia = QColor(0xFF, 0x80, 0x80);
    QColor vaziaEscolhida = QColor(0xFF, 0x00, 0x00);
};
CoresGrade CoresCadastro(); // the register and fix lists
CoresGrade CoresAbertura(); // the opening-journal fixes
CoresGrade CoresConfereSaldo();

class PintaGrade : public QStyledItemDelegate {
public:
    PintaGrade(const CoresGrade &cores, QObject *parent) : QStyledItemDelegate(parent), m_cores(cores) {}
    std::function<bool(const QModelIndex &)> vazia;
    void paint(QPainter *p, const QStyleOptionViewItem &opcao, const QModelIndex &indice) const override;
    // A date cell refuses, saying so, a date no calendar has.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &o, const QModelIndex &i) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &i) const override;

private:
    CoresGrade m_cores;
};

// A grid over the dataset, its cursor following the selection.
QTableView *GradeDados(QWidget *pai, const QString &nome, orb::ds::DataSet &dados, const CoresGrade &cores,
                       bool editavel, orb::ds::DataSetTableModel **modelo = nullptr);
QPushButton *Botao(QWidget *pai, const QString &nome, const QString &texto);

// The year's connection and client context of the central module.
orb::db::Connection &ConexaoAno();
TCadCli *ClienteAno();

} // namespace orb::registros
