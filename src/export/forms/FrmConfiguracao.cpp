/*
 * Shows a small fixed-size dialog where the user edits, in a grid, the number of characters kept
 * for each year. The rows live in the dataset inside Dados, and a table model joins that dataset
 * to the grid. The constructor only builds and connects widgets; opening the data and creating the
 * model wait for the first showEvent. Key presses of the grid pass through eventFilter, which may
 * append a row, and Confirmar goes straight on to Dados.
 */
#include "export/forms/FrmConfiguracao.h"

#include "core/BaseDados.h"
#include "core/Dialogs.h"
#include "platform/dataset/DataSetError.h"
#include "platform/dataset/DataSetTableModel.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace orb::exporta {

namespace {

// The title band: the window's name on the left, the court and year on the right.
class FaixaTitulo : public QWidget {
public:
    // The band creates the right-hand label and hands it back through the reference, so the dialog
    // can fill in its text later, when it is shown.
    FaixaTitulo(QWidget *parent, QLabel *&direita) : QWidget(parent)
    {
        setFixedHeight(34);
        auto *h = new QHBoxLayout(this);
        h->setContentsMargins(10, 0, 10, 0);
        auto *titulo = new QLabel(QStringLiteral("C O N F I G U R A Ç Ã O"), this);
        direita = new QLabel(this);
        direita->setObjectName(QStringLiteral("lblAno"));
        for (QLabel *l : {titulo, direita})
            l->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));
        h->addWidget(titulo);
        h->addStretch();
        h->addWidget(direita);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // The gradient ends at the current width, so it is rebuilt at each paint and spans the
        // whole band.
        QLinearGradient g(0, 0, width(), 0);
        g.setColorAt(0, QColor(0x0B, 0x3D, 0x2E));
        g.setColorAt(1, QColor(0x6F, 0xA8, 0x8F));
        p.fillRect(rect(), g);
    }
};

} // namespace

TFrmConfiguracao::TFrmConfiguracao(orb::db::Connection &conexao, const QString &exercicio, QWidget *parent)
    : QDialog(parent), Dados(conexao), m_exercicio(exercicio)
{
    setObjectName(QStringLiteral("FrmConfiguracao"));
    setWindowTitle(QStringLiteral("Configuração"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 8);
    v->addWidget(new FaixaTitulo(this, lblAno));
    auto *explica = new QLabel(QStringLiteral("Quantidade de caracter na geração:\n"
                                              "Arquivo: 'LancamentosContabeis.xml'\n"
                                              "Campo: 'cc:numeroDocuLiquidacao'"),
                               this);
    explica->setContentsMargins(10, 6, 10, 6);
    v->addWidget(explica);
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->verticalHeader()->hide();
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    auto *grade = new QHBoxLayout;
    grade->setContentsMargins(10, 0, 10, 0);
    grade->addWidget(DBGrid1);
    v->addLayout(grade, 1);
    auto *botoes = new QHBoxLayout;
    botoes->setContentsMargins(10, 0, 10, 0);
    btnConfirmar = new QPushButton(QStringLiteral("Confirmar"), this);
    btnConfirmar->setObjectName(QStringLiteral("btnConfirmar"));
    btnSair = new QPushButton(QStringLiteral("Sair"), this);
    btnSair->setObjectName(QStringLiteral("btnSair"));
    // Buttons in a QDialog are auto-default. Turned off here, so that Enter does not press Sair.
    btnSair->setAutoDefault(false);
    botoes->addStretch();
    botoes->addWidget(btnConfirmar);
    botoes->addWidget(btnSair);
    v->addLayout(botoes);
    setFixedSize(380, 320);
    // The filter sits on the grid itself, because the focused view receives its keys before the
    // dialog does.
    DBGrid1->installEventFilter(this);
    connect(btnConfirmar, &QPushButton::clicked, this, &TFrmConfiguracao::Confirmar);
    connect(btnSair, &QPushButton::clicked, this, &TFrmConfiguracao::Sair);
}

// The order matters: the view lets go of the model, the model goes, and only then is its dataset
// closed. After Sair this is the second call to Fecha, so Fecha must accept data that is already
// closed.
TFrmConfiguracao::~TFrmConfiguracao()
{
    DBGrid1->setModel(nullptr);
    m_modelo.reset();
    Dados.Fecha();
}

void TFrmConfiguracao::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    lblAno->setText(QStringLiteral("V E L M A S  -  ") + m_exercicio);
    // The model doubles as the mark of a first show: later shows renew the label and stop here.
    if (m_modelo)
        return;
    // A failure to open is told and the show goes on. If the dataset is left closed, the labels
    // are skipped but the model is still attached.
    try {
        Dados.Abre();
    } catch (const std::exception &ex) {
        MessageDlg(QStringLiteral("O seguinte erro ocorreu:\r") + TextoExcecao(ex), mtError, mbOK);
    }
    orb::TClientDataSet &c = Dados.tabela.cds;
    if (c.active()) {
        c.fieldByName(QStringLiteral("ANO")).setDisplayLabel(QStringLiteral("Ano"));
        c.fieldByName(QStringLiteral("QNT")).setDisplayLabel(QStringLiteral("Qnt_Caracteres"));
        for (const char *oculto : {"DB", "PK_ORBQZ_NUM_LIQUIDACAO"})
            if (auto *f = c.findField(QString::fromLatin1(oculto)))
                f->setVisible(false);
    }
    m_modelo = std::make_unique<orb::ds::DataSetTableModel>(&c);
    DBGrid1->setModel(m_modelo.get());
    m_modelo->followSelection(DBGrid1->selectionModel());
}

bool TFrmConfiguracao::eventFilter(QObject *o, QEvent *e)
{
    // As in a data grid: Insert, or Down on the last row, starts a new year.
    if (o == DBGrid1 && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        orb::TClientDataSet &c = Dados.tabela.cds;
        // A closed or empty dataset counts as being on the last row, tested before the model is
        // asked. With three rows, the last one is row 2, that is 3 - 1.
        const bool ultima = !c.active() || c.isEmpty() || DBGrid1->currentIndex().row() == m_modelo->rowCount() - 1;
        if (c.active() && (k->key() == Qt::Key_Insert || (k->key() == Qt::Key_Down && ultima))) {
            // EAbort gives up quietly and other errors are shown; neither may leave an event
            // handler of Qt.
            try {
                c.append();
            } catch (const orb::ds::EAbort &) {
            } catch (const std::exception &ex) {
                MessageDlg(TextoExcecao(ex), mtError, mbOK);
            }
            // The key is consumed even when the append fails, so the view does not act on it as
            // well.
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void TFrmConfiguracao::Confirmar() { Dados.Confirmar(); }

void TFrmConfiguracao::Sair()
{
    Dados.Fecha();
    close();
}

} // namespace orb::exporta
