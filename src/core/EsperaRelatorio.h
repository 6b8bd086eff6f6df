#pragma once
// The watcher of a report being prepared: after a second of work it shows
// "Aguarde..." with the rows done and a "Cancelar" button, lets the window
// repaint about 20 times a second, and stops the work at the next row when
// the user cancels or a termination signal asks the program to end.

#include "core/Dialogs.h"
#include "platform/report/ReportProgress.h"

#include <QElapsedTimer>
#include <functional>
#include <memory>

// A please-wait window that can offer "Cancelar" (the program's own does).
class JanelaCancelavel {
public:
    virtual ~JanelaCancelavel() = default;
    virtual void setCancel(std::function<void()> aoCancelar) = 0;
};

class EsperaRelatorio : public orb::report::ProgressWatcher {
public:
    // atrasoMs 0: the window at once; intervaloMs: how often it is drawn.
    explicit EsperaRelatorio(int atrasoMs = 1000, int intervaloMs = 50);
    ~EsperaRelatorio() override;
    EsperaRelatorio(const EsperaRelatorio &) = delete;
    EsperaRelatorio &operator=(const EsperaRelatorio &) = delete;

    void step(int feitas, int total) override;
    void pause() override;

    // What "Cancelar" does: the work stops at its next row.
    void Cancela() { m_cancelado = true; }
    bool Cancelado() const { return m_cancelado; }
    // A termination signal stopped the work.
    bool Encerrando() const { return m_encerrando; }
    // The window is showing.
    bool Mostrando() const { return bool(m_janela); }

private:
    void ofereceCancelar();
    int m_atraso;
    int m_intervalo;
    QElapsedTimer m_relogio;
    qint64 m_ultima = 0;
    std::unique_ptr<PleaseWait> m_janela;
    bool m_cancelado = false;
    bool m_encerrando = false;
    int m_parada = 0;
    orb::report::ScopedProgress m_escopo;
};
