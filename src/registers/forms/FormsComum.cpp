/*
 * Builds the small widgets the forms share, picks the colour that marks the state of a code cell,
 * and gives a label an action to run when it is clicked.
 */
#include "registers/forms/FormsComum.h"

#include "registers/Relacionamentos.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QUrl>

namespace orb::cadastros {

QLabel *PainelTitulo(const QString &texto, QWidget *parent)
{
    auto *l = new QLabel(texto, parent);
    l->setObjectName(QStringLiteral("pNome"));
    l->setMinimumHeight(30);
    l->setStyleSheet(QStringLiteral("QLabel { background: rgb(58, 110, 165); color: white; font-weight: bold; }"));
    return l;
}

QPushButton *Botao(const char *nome, const QString &texto, QWidget *parent)
{
    auto *b = new QPushButton(texto, parent);
    b->setObjectName(QString::fromLatin1(nome));
    // A push button inside a QDialog is auto-default otherwise, and Enter pressed in another field
    // could then click it.
    b->setAutoDefault(false);
    return b;
}

QWidget *PainelDicas(const QStringList &dicas, QWidget *parent)
{
    auto *p = new QWidget(parent);
    auto *l = new QHBoxLayout(p);
    l->setContentsMargins(4, 2, 4, 2);
    for (const QString &d : dicas)
        l->addWidget(new QLabel(d, p));
    l->addStretch();
    return p;
}

std::optional<QColor> CorCodigo(int situacao, bool selecionada, bool azulQuandoAchado)
{
    // Empty and not-found codes share the red, full (255, 0, 0) on a selected row and pale (255,
    // 128, 128) elsewhere.
    switch (SituacaoCodigo(situacao)) {
    case SituacaoCodigo::Vazio:
    case SituacaoCodigo::NaoEncontrado: return selecionada ? QColor(255, 0, 0) : QColor(255, 128, 128);
    case SituacaoCodigo::Encontrado:
        if (azulQuandoAchado)
            return QColor(166, 202, 240);
        break;
    case SituacaoCodigo::SemTabela: break;
    }
    return std::nullopt;
}

std::function<bool(const QUrl &)> AbreEndereco = [](const QUrl &u) { return QDesktopServices::openUrl(u); };

void RotuloClicavel::mouseReleaseEvent(QMouseEvent *e)
{
    QLabel::mouseReleaseEvent(e);
    // As with a button, releasing outside the label cancels the click. A label whose aoClicar was
    // not set ignores it.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && aoClicar)
        aoClicar();
}

} // namespace orb::cadastros
