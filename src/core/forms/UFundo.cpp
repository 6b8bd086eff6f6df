/*
 * Runs a form modally above a dimmed window through two nested loops. ShowModalComFundo takes the
 * first free level and runs the backdrop's exec(); the backdrop's one-shot timer then runs the
 * form's exec() and hands its result to done(), which ends the outer loop. m_mostrou keeps the
 * form from being run twice, and m_encerrando lets the backdrop close once the form is over. A
 * level's slot is filled before the outer loop starts and emptied however it ends.
 */
#include "core/forms/UFundo.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QWindow>

namespace {

// Slot i holds the backdrop of level i + 1; null means the level is free.
TFrmFundo *g_niveis[kNiveisFundo] = {};

// The form stays above its backdrop without being owned by it.
void sobreFundo(QDialog *form, QWidget *fundo)
{
    if (form->parentWidget())
        return;
    // winId() makes Qt create the native windows now; without them windowHandle() could be null
    // and the link could not be set.
    form->winId();
    fundo->winId();
    if (QWindow *w = form->windowHandle())
        w->setTransientParent(fundo->windowHandle());
}

} // namespace

TFrmFundo::TFrmFundo(int nivel, QDialog *form)
    : QDialog(nullptr, Qt::FramelessWindowHint | Qt::Dialog), X(form), m_nivel(nivel)
{
    setObjectName(nivel == 1 ? QStringLiteral("FrmFundo") : QStringLiteral("FrmFundo%1").arg(nivel));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0x53, 0x53, 0x53));
    setPalette(p);
    setWindowOpacity(200.0 / 255.0);
    try {
        QRect area;
        if (QScreen *tela = QGuiApplication::primaryScreen())
            area = tela->availableGeometry().isValid() ? tela->availableGeometry() : tela->geometry();
        setGeometry(area.isValid() ? area : QRect(0, 0, 1024, 768));
    } catch (...) {
        close();
    }
    Timer1.setSingleShot(true);
    Timer1.setInterval(nivel <= 3 ? 100 : 50);
    connect(&Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
}

TFrmFundo::~TFrmFundo()
{
    // Empties the slot only if it still holds this object, so a level taken by another backdrop is
    // kept.
    if (m_nivel >= 1 && m_nivel <= kNiveisFundo && g_niveis[m_nivel - 1] == this)
        g_niveis[m_nivel - 1] = nullptr;
}

void TFrmFundo::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Levels 1 to 3 start on show, 4 and 5 on activation; a level that is
    // never activated still starts, so no command is left hanging.
    if (!m_mostrou && !Timer1.isActive())
        Timer1.start();
}

void TFrmFundo::changeEvent(QEvent *e)
{
    QDialog::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && m_nivel > 3 && !m_mostrou)
        Timer1.start();
}

void TFrmFundo::Timer1Timer()
{
    Timer1.stop();
    if (m_mostrou)
        return;
    m_mostrou = true;
    int resultado = QDialog::Rejected;
    try {
        if (!X) {
            m_encerrando = true;
            done(QDialog::Rejected);
            return;
        }
        sobreFundo(X, this);
        resultado = X->exec();
        setProperty("Tag", X->property("Tag"));
    } catch (...) {
        // An exception from the form counts as a refusal; the backdrop still has to close, or its
        // loop would wait on.
        resultado = QDialog::Rejected;
    }
    m_encerrando = true;
    done(resultado);
}

void TFrmFundo::reject()
{
    if (m_encerrando)
        QDialog::reject();
}

void TFrmFundo::closeEvent(QCloseEvent *e)
{
    // Level 1 refuses Alt+F4 (the window system's close); the others close
    // the backdrop, and the form's own loop ends with it.
    if (m_nivel == 1 && !m_encerrando) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

void TFrmFundo::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape || (m_nivel == 1 && e->key() == Qt::Key_F4 && (e->modifiers() & Qt::AltModifier))) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

int ShowModalComFundo(QDialog *form)
{
    if (!form)
        return 0;
    int livre = -1;
    for (int i = 0; i < kNiveisFundo; ++i)
        if (!g_niveis[i]) {
            livre = i;
            break;
        }
    // All levels in use: the form still shows, only without a backdrop.
    if (livre < 0)
        return form->exec();
    auto *fundo = new TFrmFundo(livre + 1, form);
    // Registered before exec(), so a form shown from inside this one finds the level taken and
    // gets the next free one.
    g_niveis[livre] = fundo;
    int resultado = 0;
    try {
        resultado = fundo->exec();
    } catch (...) {
        g_niveis[livre] = nullptr;
        delete fundo;
        throw;
    }
    g_niveis[livre] = nullptr;
    delete fundo;
    return resultado;
}

TFrmFundo *FundoDoNivel(int nivel) { return nivel >= 1 && nivel <= kNiveisFundo ? g_niveis[nivel - 1] : nullptr; }
