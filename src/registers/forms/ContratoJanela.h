#pragma once
// What every register, relationship and fix window keeps with its user:
// work typed and not saved is never dropped without the question "Deseja
// salvar as alterações?" (Sim / Não / Cancelar) before anything reloads or
// leaves it (Esc, the title bar, "Voltar", "Filtrar", another entity or
// filter, another row where the row's choice is held aside). A grid cell
// still being typed counts as typed. Esc anywhere in the window first
// takes into the records what the edit shows (a whole date, or the refusal
// of one that cannot be), then asks.

#include <QPointer>

class QObject;
class QWidget;

namespace orb {
class TEvCustomDateEdit;
}
namespace orb::ds {
class DataSet;
}

namespace orb::cadastros {

class ContratoJanela {
public:
    virtual ~ContratoJanela();
    ContratoJanela(const ContratoJanela &) = delete;
    ContratoJanela &operator=(const ContratoJanela &) = delete;

    // Work not saved (the grids' open editors already taken into their rows).
    virtual bool Alterado() = 0;
    // Saves it; false when refused (the work stays to be mended).
    virtual bool SalvaAlteracoes() = 0;
    // Drops it (Não).
    virtual void DescartaAlteracoes() {}
    // Before an action that reloads or leaves: true to go on (nothing
    // typed, saved, or dropped by Não); false keeps the window as it is.
    bool PodeDeixar();

protected:
    explicit ContratoJanela(QWidget *janela);

private:
    QWidget *m_janela;
    QPointer<QObject> m_esc;
};

// Takes into the records what the window's data-aware edits show: the
// focused date box's date, the bound texts, the grids' open cells. False
// when an edit refuses what it shows (said; it keeps the text and the focus).
bool TomaOQueMostra(QWidget *janela);
// Takes what is being typed in the window's grids into their rows; false
// when a cell refuses it (said; its editor stays open with the text).
bool ConfirmaEdicoesAbertas(QWidget *janela);
// Rows of the dataset changed and not applied (the row in edit included).
bool Pendentes(orb::ds::DataSet &ds);
// Drops them.
void Descarta(orb::ds::DataSet &ds);

// A date typed whole (day, month and year) that no calendar has, such as
// 31/02/2025.
bool DataImpossivel(const orb::TEvCustomDateEdit &data);
// The box refuses such a date, saying so, instead of making it the month's
// last day; a partial date is still completed with today's parts.
void RecusaDataImpossivel(orb::TEvCustomDateEdit *data, bool avisa = true);
// Every date box of the window so.
void RecusaDatasImpossiveis(QWidget *janela);
// "Data Inválida: 31/02/2025!" when the box's text is refused (a grid's
// date cell, whose editor keeps the cell's date); true when it was.
bool AvisaDataRecusada(QWidget *editor);

} // namespace orb::cadastros
