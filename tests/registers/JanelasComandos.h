#pragma once
// The windows of the main window's register, relationship and fix commands
// as a user meets them: opened as the command opens them, their grids and
// buttons found by field and text, and the change each takes as typed work.

#include "DigitaCelula.h"
#include "QuandoAparecer.h"

#include "core/Formularios.h"
#include "core/PrincipalQZ.h"
#include "platform/dataset/DataSetTableModel.h"
#include "registers/CorrecaoEnvio.h"
#include "registers/forms/FrmRegistroUnidade.h"
#include "registers/forms/UAgPolitico.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

// The column of a field in a grid over a dataset.
inline int Coluna(QTableView *g, const char *campo)
{
    auto *m = qobject_cast<orb::ds::DataSetTableModel *>(g->model());
    for (int c = 0; m && c < m->columnCount(); ++c)
        if (m->fieldAt(c) && m->fieldAt(c)->fieldName() == QLatin1String(campo))
            return c;
    return -1;
}

// The visible grid of the window that shows that field.
inline QTableView *GradeCom(QWidget *janela, const char *campo)
{
    for (QTableView *g : janela->findChildren<QTableView *>())
        if (g->isVisible() && Coluna(g, campo) >= 0)
            return g;
    return nullptr;
}

inline QPushButton *BotaoDeTexto(QWidget *janela, const QStringList &textos)
{
    for (QPushButton *b : janela->findChildren<QPushButton *>())
        if (b->isVisible() && b->isEnabled() && textos.contains(b->text()))
            return b;
    return nullptr;
}

inline QWidget *AbreComoComando(const ComandoPrincipal &c)
{
    QWidget *w = FabricaDe(c.formulario)(nullptr);
    if (!w)
        return nullptr;
    if (!c.titulo.isEmpty()) {
        if (auto *t = w->findChild<QLabel *>(QStringLiteral("pNome")))
            t->setText(c.titulo);
    }
    for (QTabWidget *abas : w->findChildren<QTabWidget *>())
        for (int i = 0; i < abas->count(); ++i)
            if (c.ocultas.contains(abas->widget(i)->objectName()))
                abas->setTabVisible(i, false);
    if (c.primeiroAcesso)
        w->setProperty("PrimeiroAcesso", true);
    return w;
}

// What the user types to leave work unsaved in a window, by its form (and,
// for the table relationships, the tab its command shows).
using Altera = std::function<void(QWidget *)>;

inline void Clica(QAbstractButton *b)
{
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    QTest::mouseClick(b, Qt::LeftButton);
}

// Alt and the letter, typed where the focus is. The button of that letter
// shows itself pressed and clicks a moment later, as Qt animates a click by
// its key: wait for it.
inline void Alt(Qt::Key letra)
{
    QWidget *foco = QApplication::focusWidget();
    ASSERT_NE(foco, nullptr);
    QWidget *janela = foco->window();
    QTest::keyClick(foco, letra, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([janela] {
        for (const QAbstractButton *b : janela->findChildren<QAbstractButton *>())
            if (b->isDown())
                return false;
        return true;
    }));
}

inline void DigitaCodigo(QWidget *w, const char *campo, const QString &texto)
{
    QTableView *g = GradeCom(w, campo);
    ASSERT_NE(g, nullptr) << campo;
    ASSERT_GT(g->model()->rowCount(), 0) << campo;
    DigitaNaCelula(g, 0, Coluna(g, campo), texto);
}

// The suppliers' fix: the lines of supplier 111.444.777-35 listed, and
// another reference chosen for the first.
inline void ListaFornecedorBarbosa(QWidget *w)
{
    QTest::keyClicks(w->findChild<QLineEdit *>(QStringLiteral("edCPF")), QStringLiteral("11144477735"));
    Clica(w->findChild<QPushButton *>(QStringLiteral("btnFiltrar")));
}

inline void OutraReferencia(QWidget *w)
{
    auto *ref = w->findChild<QComboBox *>(QStringLiteral("cboREF"));
    ref->setFocus();
    QTest::keyClick(ref, ref->currentIndex() > 0 ? Qt::Key_Up : Qt::Key_Down);
}

// The unsaved change of a window; none for the windows that write at
// once (fixes, check, court-table editor).
inline Altera AlteracaoDaJanela(const ComandoPrincipal &c)
{
    const QString f = c.formulario;
    if (f == u"TFrmAgPolitico")
        return [](QWidget *w) {
            auto *a = dynamic_cast<TFrmAgPolitico *>(w);
            Clica(a->Barra->btnInserir);
            QTest::keyClicks(a->edNOME, QStringLiteral("JOANA"));
        };
    if (f == u"TFrmAgPoliticoGestorUnidade" || f == u"TFrmAgPoliticoOrdenador")
        return [](QWidget *w) {
            auto *a = dynamic_cast<TFrmRegistroUnidade *>(w);
            Clica(a->Barra->btnInserir);
            QTest::keyClicks(a->edCODIGO_AG, QStringLiteral("1"));
        };
    if (f == u"TfrmContaCorrenteQZ")
        return [](QWidget *w) { DigitaCodigo(w, orb::registros::kColunaEnvioConta, QStringLiteral("15022025")); };
    if (f == u"TfrmAcertaFornecedorQZ")
        return [](QWidget *w) {
            // A line's reference needs a line listed: the supplier first.
            ListaFornecedorBarbosa(w);
            OutraReferencia(w);
        };
    if (f == u"TFM9") {
        if (!c.ocultas.contains(QStringLiteral("tDespesa")) || !c.ocultas.contains(QStringLiteral("tReceita")))
            return {}; // the extra modes: their own tests type their codes
        if (!c.ocultas.contains(QStringLiteral("tFichaExtra")))
            return [](QWidget *w) {
                QTableView *g = GradeCom(w, "TIPO_ORB");
                ASSERT_NE(g, nullptr);
                g->setCurrentIndex(g->model()->index(0, Coluna(g, "TIPO_ORB")));
                g->setFocus();
                QTest::keyClick(g, Qt::Key_F2);
            };
        return [](QWidget *w) { DigitaCodigo(w, "COD_ORB", QStringLiteral("123")); };
    }
    if (f == u"TFVidudeUnidade")
        return [](QWidget *w) {
            QTableView *g = GradeCom(w, "CODORB");
            ASSERT_NE(g, nullptr);
            g->setCurrentIndex(g->model()->index(0, Coluna(g, "CODORB")));
            g->setFocus();
            QuandoAparecer<QMenu>([](QMenu *m) {
                QTest::keyClick(m, Qt::Key_Down);
                QTest::keyClick(m, Qt::Key_Return);
            });
            QTest::keyClick(g, Qt::Key_Return);
        };
    if (f == u"TFrmRelacionarFonte")
        return [](QWidget *w) { DigitaCodigo(w, "VINCODIGO_ORB", QStringLiteral("1234")); };
    if (f == u"TFrmRelacionarCATEC")
        return [](QWidget *w) { DigitaCodigo(w, "COD_ORB", QStringLiteral("339014001")); };
    return {};
}
