/*
 * Follows a report row by row: each step looks for a cancel request, holds redraws to one per
 * interval and opens the wait window once the delay has passed. The button and the termination
 * handler only set flags; step turns them into a ReportCancelled exception, so the work unwinds
 * from its own call.
 */
#include "core/EsperaRelatorio.h"

#include "core/SinaisTermino.h"

#include <QLocale>

EsperaRelatorio::EsperaRelatorio(int atrasoMs, int intervaloMs)
    : m_atraso(atrasoMs), m_intervalo(intervaloMs), m_escopo(this)
{
    m_relogio.start();
    if (m_atraso <= 0)
        m_janela = dialogs().pleaseWait(QStringLiteral("Aguarde..."));
    ofereceCancelar();
    m_parada = AoPedirTermino([this] {
        m_encerrando = true;
        m_cancelado = true;
    });
}

EsperaRelatorio::~EsperaRelatorio() { RemoveAoPedirTermino(m_parada); }

void EsperaRelatorio::step(int feitas, int total)
{
    if (m_cancelado)
        throw orb::report::ReportCancelled();
    const qint64 agora = m_relogio.elapsed();
    if (agora - m_ultima < m_intervalo)
        return;
    // Noted even while no window is open, so the delay is also tested only once per interval.
    m_ultima = agora;
    if (!m_janela) {
        if (agora < m_atraso)
            return;
        m_janela = dialogs().pleaseWait(QStringLiteral("Preparando o relatório..."));
        ofereceCancelar();
    }
    const QString linhas = QLocale(QLocale::Portuguese, QLocale::Brazil).toString(feitas);
    if (total > 0) {
        m_janela->setMaximum(total);
        m_janela->setProgress(feitas);
        m_janela->setMessage(QStringLiteral("Preparando o relatório: %1 de %2")
                                 .arg(linhas, QLocale(QLocale::Portuguese, QLocale::Brazil).toString(total)));
    } else {
        m_janela->setMessage(QStringLiteral("Preparando o relatório: %1").arg(linhas));
    }
    dialogs().processEvents();
    // processEvents may have run the button's callback just now; this second look stops the work
    // without waiting for another row.
    if (m_cancelado)
        throw orb::report::ReportCancelled();
}

void EsperaRelatorio::ofereceCancelar()
{
    if (auto *c = dynamic_cast<JanelaCancelavel *>(m_janela.get()))
        c->setCancel([this] { Cancela(); });
}

void EsperaRelatorio::pause()
{
    // Closes the window and starts the delay afresh. m_ultima must go back to 0 with the clock, or
    // the difference in step would be negative and hold back redraws.
    m_janela.reset();
    m_relogio.restart();
    m_ultima = 0;
}
