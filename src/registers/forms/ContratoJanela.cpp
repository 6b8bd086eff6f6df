#include "registers/forms/ContratoJanela.h"

#include "components/TEvDateEdit.h"
#include "core/Dialogs.h"
#include "core/PerguntaSalvar.h"
#include "core/uAppException.h"
#include "platform/dataset/DataSet.h"

#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QApplication>
#include <QStringList>
#include <QWidget>

namespace orb::cadastros {

void ConfirmaEdicoesAbertas(QWidget *janela)
{
    if (!janela)
        return;
    for (QAbstractItemView *v : janela->findChildren<QAbstractItemView *>()) {
        // The cell's editor: the widget with the focus inside the grid's viewport.
        QWidget *editor = QApplication::focusWidget();
        while (editor && editor->parentWidget() != v->viewport())
            editor = editor->parentWidget();
        if (!editor)
            continue;
        QAbstractItemDelegate *d = v->itemDelegateForIndex(v->currentIndex());
        emit d->commitData(editor);
        emit d->closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

bool Pendentes(orb::ds::DataSet &ds)
{
    return ds.active() && (ds.modified() || ds.changeCount() > 0);
}

void Descarta(orb::ds::DataSet &ds)
{
    if (!ds.active())
        return;
    ds.cancel();
    ds.cancelUpdates();
}

bool DataImpossivel(const orb::TEvCustomDateEdit &data)
{
    const orb::evdate::DateRules r = data.Rules();
    const QString t = r.NormalizeText(data.displayText());
    const QStringList partes = t.split(orb::evdate::Sep);
    if (partes.size() != 3)
        return false;
    for (const QString &p : partes)
        if (p.trimmed().toInt() <= 0)
            return false; // a part left out: completed, not refused
    return !r.IsValidText(t);
}

void RecusaDataImpossivel(orb::TEvCustomDateEdit *data, bool avisa)
{
    if (!data || data->property("orbRecusaImpossivel").toBool())
        return;
    data->setProperty("orbRecusaImpossivel", true);
    // The box completes what it may and refuses (keeping the focus) what it
    // must not; the text decides which as it is typed.
    QObject::connect(data, &QLineEdit::textChanged, data, [data] { data->setAssumeDefault(!DataImpossivel(*data)); });
    if (!avisa)
        return; // a grid's cell: its delegate tells
    data->OnDateError = [](QObject *o) {
        MessageDlg(QStringLiteral("Data Inválida: %1!").arg(static_cast<orb::TEvCustomDateEdit *>(o)->displayText()),
                   mtWarning, mbOK);
    };
}

void RecusaDatasImpossiveis(QWidget *janela)
{
    if (janela)
        for (orb::TEvCustomDateEdit *d : janela->findChildren<orb::TEvCustomDateEdit *>())
            RecusaDataImpossivel(d);
}

bool AvisaDataRecusada(QWidget *editor)
{
    auto *d = qobject_cast<orb::TEvCustomDateEdit *>(editor);
    if (!d || d->LeavingText())
        return false;
    MessageDlg(QStringLiteral("Data Inválida: %1!\rA data da célula não foi alterada.").arg(d->displayText()), mtWarning,
               mbOK);
    return true;
}

bool ContratoJanela::PodeDeixar()
{
    ConfirmaEdicoesAbertas(m_janela);
    bool segue = false;
    ExecutaProtegido(
        [&] {
            segue = PodeFecharComAlteracoes(
                Alterado(), [this] { return SalvaAlteracoes(); }, [this] { DescartaAlteracoes(); });
        },
        m_janela);
    return segue;
}

} // namespace orb::cadastros
