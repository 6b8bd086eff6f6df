/*
 * Shows a dataset as a table with coloured cells, check columns and in-place editing that explains
 * each refusal. Pintor, the grid's delegate, reads colours, masks and check columns from the grid
 * whenever it paints or opens an editor, and passes typed text through ValorRecusado before the
 * model writes it. Check columns open no editor: a click or Space emits cliqueCaixa, and the
 * receiver has to change the value. The titles and order given to defineColunas are kept and
 * applied again after a model reset.
 */
#include "registers/forms/GradeRelacionamento.h"

#include "components/widgets/TEvGridDateEdit.h"
#include "core/Dialogs.h"
#include "core/forms/FuncoesForm.h"
#include "registers/forms/ContratoJanela.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QTimer>

namespace orb::cadastros {

CoresGrade CoresRelacionamento() { return {QColor(218, 218, 197), QColor(249, 249, 247), QColor(255, 182, 108)}; }
CoresGrade CoresPesquisa() { return {QColor(239, 239, 230), QColor(247, 247, 239), QColor(247, 222, 156)}; }

// The tests run from the column's type to its length, and the first that fails gives the reason.
// Blank text is accepted for any column, so a cell can be emptied.
QString ValorRecusado(const orb::ds::Field &campo, const QString &texto, bool soDigitos)
{
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return {};
    if (orb::ds::isIntegerType(campo.dataType())) {
        // No sign is allowed, so "-5" is refused here; that is why only the upper limit is
        // compared below.
        if (!QRegularExpression(QStringLiteral("^[0-9]+$")).match(t).hasMatch())
            return QStringLiteral("informe apenas números.");
        // All digits, but more than the column holds: the limit is what to mend.
        std::int64_t minimo = 0, maximo = 0;
        // With a column whose largest value is 32767, "40000" converts but exceeds the limit. A
        // thirty-digit text does not fit the conversion, leaves cabe false and gets the same
        // message.
        bool cabe = false;
        const qulonglong n = t.toULongLong(&cabe);
        if (orb::ds::integerRange(campo.dataType(), minimo, maximo) && (!cabe || n > qulonglong(maximo)))
            return QStringLiteral("o número é grande demais; o maior aceito é %1.").arg(maximo);
    }
    // This test and the length test look at the text as typed, not the trimmed copy: " 12" is
    // refused in a digits-only column, and trailing spaces count towards the column's size.
    if (soDigitos && !QRegularExpression(QStringLiteral("^[0-9]+$")).match(texto).hasMatch())
        return QStringLiteral("informe apenas números.");
    // Budget-unit codes: digits, with or without their dots.
    if (campo.fieldName().startsWith(u"CODLO") && !QRegularExpression(QStringLiteral("^[0-9.]+$")).match(t).hasMatch())
        return QStringLiteral("o código da unidade tem apenas números e pontos.");
    if (orb::ds::isTextType(campo.dataType()) && campo.size() > 0 && texto.size() > campo.size())
        return QStringLiteral("cabem no máximo %1 caracteres.").arg(campo.size());
    return {};
}

namespace {

// Swallows what is not a digit typed into a masked cell.
class SoDigitos : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::KeyPress) {
            const auto *k = static_cast<QKeyEvent *>(e);
            const QString t = k->text();
            // Shortcuts (select all, copy, paste) are the editor's own.
            const bool atalho = k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
            // Keys without printable text, such as Backspace and the arrows, pass through. "7"
            // passes as well, while "a", "." and the space bar stop here.
            if (!atalho && !t.isEmpty() && t.at(0).isPrint() && !t.at(0).isDigit())
                return true; // swallowed where it is typed: the digits stay
        }
        return QObject::eventFilter(o, e);
    }
};

// Paints and edits every cell of the grid. The grid is also its parent, so the plain pointer m_g
// stays valid for as long as the delegate lives.
class Pintor : public QStyledItemDelegate {
public:
    explicit Pintor(GradeRelacionamento *g) : QStyledItemDelegate(g), m_g(g) {}

protected:
    void initStyleOption(QStyleOptionViewItem *o, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(o, index);
        orb::ds::DataSetTableModel *m = m_g->modelo();
        orb::ds::Field *f = m->fieldAt(index.column());
        const bool atual = index.row() == m->currentRow();
        const CoresGrade c = m_g->cores();
        // Later choices win: first the row colour, then the column's colour from corColuna, then
        // corCelula's. Row 0 counts as even and takes par; a column with its own colour keeps it
        // even on the current row.
        QColor fundo = atual ? c.selecionada : (index.row() % 2 == 0 ? c.par : c.impar);
        if (f && m_g->corColuna.contains(f->fieldName()))
            fundo = m_g->corColuna.value(f->fieldName());
        if (f && m_g->corCelula) {
            orb::ds::DataSet *ds = m_g->dados();
            std::optional<QColor> cor;
            // corCelula reads field values, so it has to run on the record of the row being
            // painted, which is seldom the dataset's current one.
            ds->withRecord(ds->bookmarkAt(index.row()), [&] { cor = m_g->corCelula(f->fieldName(), atual); });
            if (cor)
                fundo = *cor;
        }
        // Exactly "S" is ticked; anything else, an empty value included, is not. The text is
        // cleared so that the letter is not drawn beside the box.
        if (f && m_g->caixa(f->fieldName())) {
            o->features |= QStyleOptionViewItem::HasCheckIndicator;
            o->checkState = o->text == u"S" ? Qt::Checked : Qt::Unchecked;
            o->text.clear();
        }
        o->backgroundBrush = fundo;
        o->palette.setColor(QPalette::Text, Qt::black);
        o->palette.setColor(QPalette::HighlightedText, Qt::black);
        // The selection colour is set to the cell's own background; otherwise the style's
        // highlight would cover the colours chosen above on the selected row.
        o->palette.setColor(QPalette::Highlight, fundo);
        if (atual && m_g->negritoAtual)
            o->font.setBold(true);
    }

public:
    // An edit longer than its column is not cut where it is typed (keys
    // dropped in silence): the cell refuses it whole and says why.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &o, const QModelIndex &i) const override
    {
        QWidget *w = QStyledItemDelegate::createEditor(parent, o, i);
        RecusaDataImpossivel(qobject_cast<orb::TEvCustomDateEdit *>(w), false);
        orb::ds::Field *f = m_g->modelo()->fieldAt(i.column());
        auto *e = qobject_cast<QLineEdit *>(w);
        if (e && f && m_g->mascaras.contains(f->fieldName())) {
            // The filter is a child of the editor and goes away with it.
            e->setInputMask(m_g->mascaras.value(f->fieldName()));
            e->installEventFilter(new SoDigitos(e));
        }
        // The pattern accepts an empty text, so the cell can still be cleared.
        if (e && f && m_g->soDigitos(f->fieldName()))
            e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
        return w;
    }
    // A value the column or the row refuses is not dropped in silence: the
    // cell keeps what it held and the user reads why.
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &i) const override
    {
        if (AvisaDataRecusada(editor))
            return;
        orb::ds::Field *f = m_g->modelo()->fieldAt(i.column());
        const auto *e = qobject_cast<QLineEdit *>(editor);
        // Without this test, just opening and leaving a cell would write to the record, and a
        // stored value that breaks today's rules would raise a message nobody's typing caused.
        if (e && e->text() == i.data(Qt::EditRole).toString())
            return; // nothing typed changed the cell
        // Only line edits are checked beforehand; other editors go straight to the model. A
        // refusal by the model itself is fetched with takeLastError after the write, so both kinds
        // end in the same message.
        QString erro = f && e ? ValorRecusado(*f, e->text(), m_g->soDigitos(f->fieldName())) : QString();
        if (erro.isEmpty()) {
            QStyledItemDelegate::setModelData(editor, model, i);
            erro = m_g->modelo()->takeLastError();
        }
        if (!erro.isEmpty())
            MessageDlg(QStringLiteral("Valor não aceito em \"%1\": %2").arg(f ? f->displayLabel() : QString(), erro),
                       mtWarning, mbOK);
    }

private:
    GradeRelacionamento *m_g;
};

} // namespace

GradeRelacionamento::GradeRelacionamento(orb::ds::DataSet *dados, const CoresGrade &cores, QWidget *parent)
    : QTableView(parent), m_dados(dados), m_modelo(new orb::ds::DataSetTableModel(dados, this)), m_cores(cores)
{
    setModel(m_modelo);
    // setModel creates a new selection model, so the model can only be told to follow it after
    // that call.
    m_modelo->followSelection(selectionModel());
    setItemDelegate(new Pintor(this));
    orb::UseGridDateEdit(this);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab goes on to the next control; the arrows move between the cells.
    setTabKeyNavigation(false);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::AnyKeyPressed);
    verticalHeader()->setDefaultSectionSize(20);
    verticalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    connect(m_modelo, &QAbstractItemModel::modelReset, this, [this] { aplicaColunas(); });
    // Two rows change colour when the current row moves, the one left and the one entered, so the
    // whole viewport is repainted.
    connect(m_modelo, &orb::ds::DataSetTableModel::currentRowChanged, this, [this] { viewport()->update(); });
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex &i) {
        orb::ds::Field *f = m_modelo->fieldAt(i.column());
        if (f && caixa(f->fieldName()))
            emit cliqueCaixa(f->fieldName());
    });
}

void GradeRelacionamento::defineColunas(const QList<QPair<QString, QString>> &colunas)
{
    m_colunas = colunas;
    aplicaColunas();
}

void GradeRelacionamento::aplicaColunas()
{
    // Until defineColunas is called, the grid keeps the model's own columns and order.
    if (m_colunas.isEmpty())
        return;
    QStringList nomes;
    for (const auto &c : m_colunas)
        nomes << c.first;
    for (int i = 0; i < m_modelo->columnCount(); ++i) {
        orb::ds::Field *f = m_modelo->fieldAt(i);
        // pos is the place asked for, or -1 for a field to hide. With model columns A, B, C and C,
        // A asked for, A moves to place 1, B is hidden and C moves to place 0, which shows C, A.
        // visualIndex is read afresh for each move because earlier moves shift the sections.
        const int pos = f ? nomes.indexOf(f->fieldName()) : -1;
        setColumnHidden(i, pos < 0);
        if (pos >= 0) {
            f->setDisplayLabel(m_colunas[pos].second);
            horizontalHeader()->moveSection(horizontalHeader()->visualIndex(i), pos);
        }
    }
    // The titles were changed on the fields, which the header does not notice by itself; this
    // signal makes it draw them again.
    if (m_modelo->columnCount() > 0)
        emit m_modelo->headerDataChanged(Qt::Horizontal, 0, m_modelo->columnCount() - 1);
    // Titles and codes whole; a long description gives way to the others
    // only when they do not all fit. Sized once the rows are in and the grid
    // is laid out.
    QTimer::singleShot(0, this, [this] {
        ColunasPeloConteudo(this);
        if (horizontalHeader()->length() <= viewport()->width())
            return;
        // The cap is thirty times the width of an "M": at 10 pixels each, a 450-pixel column
        // shrinks to 300 and a 200-pixel one stays. It applies only when the columns together are
        // wider than the grid.
        const int maximo = fontMetrics().horizontalAdvance(QLatin1Char('M')) * 30;
        for (int i = 0; i < m_modelo->columnCount(); ++i)
            if (!isColumnHidden(i) && columnWidth(i) > maximo)
                setColumnWidth(i, maximo);
    });
}

QString GradeRelacionamento::campoCaixaAtual() const
{
    const orb::ds::Field *f = m_modelo->fieldAt(currentIndex().column());
    return f && caixa(f->fieldName()) ? f->fieldName() : QString();
}

// Double click, the edit key and plain typing all come through here, so one refusal covers each
// way of opening an editor on a check column.
bool GradeRelacionamento::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    const orb::ds::Field *f = index.isValid() ? m_modelo->fieldAt(index.column()) : nullptr;
    if (f && caixa(f->fieldName()))
        return false;
    return QTableView::edit(index, trigger, event);
}

void GradeRelacionamento::keyPressEvent(QKeyEvent *e)
{
    // F2 is also the usual edit key in Qt, so it must be caught before the base class can open an
    // editor with it.
    if (e->key() == Qt::Key_F2) {
        emit teclaF2();
        return;
    }
    if (e->key() == Qt::Key_Space && e->modifiers() == Qt::NoModifier) {
        if (const QString campo = campoCaixaAtual(); !campo.isEmpty()) {
            // The row's post brings the row back to the grid: the cell stays
            // the current one, for the next Space.
            const int linha = currentIndex().row(), coluna = currentIndex().column();
            // The position is read before the signal because the receiver may reload the rows. The
            // bounds are checked afterwards in case fewer rows or columns came back.
            emit cliqueCaixa(campo);
            if (linha < m_modelo->rowCount() && coluna < m_modelo->columnCount())
                setCurrentIndex(m_modelo->index(linha, coluna));
            return;
        }
    }
    QTableView::keyPressEvent(e);
}

} // namespace orb::cadastros
