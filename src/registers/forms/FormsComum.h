#pragma once
// Small pieces the relationship forms lay out alike: the title panel, the
// bottom labels and a button with its object name.

#include <QLabel>
#include <QPushButton>
#include <QColor>
#include <QStringList>
#include <optional>

class QBoxLayout;
class QWidget;

namespace orb::cadastros {

QLabel *PainelTitulo(const QString &texto, QWidget *parent);
QPushButton *Botao(const char *nome, const QString &texto, QWidget *parent);
// The grey bottom panel with its hint labels.
QWidget *PainelDicas(const QStringList &dicas, QWidget *parent);
// The colour of a code cell by its state (none: the row's own).
std::optional<QColor> CorCodigo(int situacao, bool selecionada, bool azulQuandoAchado);

} // namespace orb::cadastros
