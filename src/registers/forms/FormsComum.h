#pragma once
// Small pieces the relationship forms lay out alike: the title panel, the
// bottom labels and a button with its object name.

#include <QColor>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <functional>
#include <optional>

class QBoxLayout;
class QUrl;
class QWidget;

namespace orb::cadastros {

QLabel *PainelTitulo(const QString &texto, QWidget *parent);
QPushButton *Botao(const char *nome, const QString &texto, QWidget *parent);
// The grey bottom panel with its hint labels.
QWidget *PainelDicas(const QStringList &dicas, QWidget *parent);
// The colour of a code cell by its state (none: the row's own).
std::optional<QColor> CorCodigo(int situacao, bool selecionada, bool azulQuandoAchado);

// Opens an address with the desktop's handler; tests put their own in its
// place so that nothing is opened.
extern std::function<bool(const QUrl &)> AbreEndereco;

// A label that runs its action when clicked.
class RotuloClicavel : public QLabel {
public:
    using QLabel::QLabel;
    std::function<void()> aoClicar;

protected:
    void mouseReleaseEvent(QMouseEvent *e) override;
};

} // namespace orb::cadastros
