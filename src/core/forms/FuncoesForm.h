#pragma once
// The browse and edit states of register forms, and the check-list filter
// over a list widget.
//
// A control's kind is the form-builder's class it stands for: the dynamic
// property "vclClass" when set (e.g. "TRzBitBtn", "TRzDBComboBox"), else a
// class of that name in its class chain (TEvDateEdit, ...), else its Qt
// class: QLineEdit is TEdit (TMaskEdit with an input mask, TDBEdit when bound
// to a field, that is with a "DataField" property), QComboBox TComboBox
// (TDBComboBox when bound), QPlainTextEdit/QTextEdit TMemo, QCheckBox
// TCheckBox, QToolButton TSpeedButton, QPushButton TBitBtn, QTableView TDBGrid,
// a QGroupBox of radio buttons TRadioGroup. Tags are the dynamic property
// "Tag"; a data combo box's read-only mark is the dynamic property "ReadOnly".

#include <QString>

class QListWidget;
class QObject;
class QTableView;
class QWidget;

void ModoNavegacao(QWidget *form);
void ModoEdicao(QWidget *form);

// FiltroCheckList over the list's checkable items.
QString FiltroCheckList(const QListWidget *lista, const QString &campo);

// The form-builder class a control stands for ("" for containers and others).
QString ClasseVcl(const QObject *objeto);

// The grid's columns sized to their titles and values, the widest giving way
// when they do not all fit (ColunasCabem), the last one then
// stretched again over the width left (sizing it to its values would leave
// the grid short of its width).
void ColunasPeloConteudo(QTableView *grade);
