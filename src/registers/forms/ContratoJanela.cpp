#include "registers/forms/ContratoJanela.h"

#include "components/widgets/TEvDBDateEdit.h"
#include "components/widgets/TEvDateEdit.h"
#include "core/Dialogs.h"
#include "core/PerguntaSalvar.h"
#include "core/uAppException.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSetError.h"
#include "platform/dataset/DataSetTableModel.h"
#include "platform/widgets/FieldBinder.h"

#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStringList>
#include <QWidget>

namespace orb::cadastros {

bool ConfirmaEdicoesAbertas(QWidget *janela)
{
    if (!janela)
        return true;
    for (QAbstractItemView *v : janela->findChildren<QAbstractItemView *>()) {
        // The cell's editor: the widget with the focus inside the grid's viewport.
        QWidget *editor = QApplication::focusWidget();
        while (editor && editor->parentWidget() != v->viewport())
            editor = editor->parentWidget();
        if (!editor)
            continue;
        // A date that cannot be is refused where it was typed.
        if (AvisaDataRecusada(editor))
            return false;
        const QModelIndex celula = v->currentIndex();
        QAbstractItemDelegate *d = v->itemDelegateForIndex(celula);
        auto *texto = qobject_cast<orb::TEvCustomDateEdit *>(editor) ? nullptr : qobject_cast<QLineEdit *>(editor);
        const QString digitado = texto ? texto->text() : QString();
        auto *modelo = qobject_cast<orb::ds::DataSetTableModel *>(v->model());
        const int recusas = modelo ? modelo->refusedEdits() : 0;
        emit d->commitData(editor);
        // A text the cell refused (the delegate or the row said why) stays in
        // its editor to be mended, though the refusal showed the cell again.
        // One taken in may show otherwise ("1.200,5" as "1200,50").
        const bool recusado = modelo ? modelo->refusedEdits() != recusas
                                     : digitado.trimmed() != celula.data(Qt::EditRole).toString().trimmed();
        if (texto && recusado) {
            // A refusal nobody told yet ("Número inválido ..."): the window
            // does not stay put in silence.
            if (const QString erro = modelo ? modelo->takeLastError() : QString(); !erro.isEmpty())
                TrataExcecao(janela, std::make_exception_ptr(orb::ds::DataSetError(erro)));
            texto->setText(digitado);
            return false;
        }
        emit d->closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
    return true;
}

bool TomaOQueMostra(QWidget *janela)
{
    if (!janela)
        return true;
    QWidget *foco = QApplication::focusWidget();
    if (auto *data = qobject_cast<orb::TEvDBDateEdit *>(foco); data && data->window() == janela && !data->TakeIn())
        return false;
    for (orb::ds::FieldBinder *b : janela->findChildren<orb::ds::FieldBinder *>())
        if (!ExecutaProtegido([b] { b->updateRecord(); }, janela))
            return false;
    return ConfirmaEdicoesAbertas(janela);
}

namespace {

// Esc inside the window, wherever the focus is (a grid cell's editor
// included, which would drop what it holds): what the edit shows is taken
// in, then the window is left as its cancel leaves it.
class EscDaJanela : public QObject {
public:
    explicit EscDaJanela(QWidget *janela) : QObject(janela), m_janela(janela) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() != QEvent::KeyPress)
            return false;
        const auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() != Qt::Key_Escape || (k->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        auto *w = qobject_cast<QWidget *>(o);
        if (!w || w->window() != m_janela || !m_janela->isVisible() || QApplication::activePopupWidget())
            return false;
        if (TomaOQueMostra(m_janela)) {
            if (auto *d = qobject_cast<QDialog *>(m_janela))
                d->reject();
            else
                m_janela->close();
        }
        return true;
    }

private:
    QWidget *m_janela;
};

} // namespace

ContratoJanela::ContratoJanela(QWidget *janela) : m_janela(janela), m_esc(janela ? new EscDaJanela(janela) : nullptr) {}

ContratoJanela::~ContratoJanela()
{
    // Before the window's own parts go: no key reaches a half-destroyed window.
    delete m_esc.data();
}

bool Pendentes(orb::ds::DataSet &ds) { return ds.active() && (ds.modified() || ds.changeCount() > 0); }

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
    MessageDlg(QStringLiteral("Data Inválida: %1!\rA data da célula não foi alterada.").arg(d->displayText()),
               mtWarning, mbOK);
    return true;
}

bool ContratoJanela::PodeDeixar()
{
    if (!TomaOQueMostra(m_janela))
        return false;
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
