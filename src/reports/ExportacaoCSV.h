#pragma once
// The court's spreadsheet lists of "Exportar em CSV": the plan's programmes
// and actions, the vehicles and the fuel supplies. Each list is one query
// over the year's database; the export writes it through Tdm::SaveToCSV.

#include "core/BaseDados.h"

#include <QList>
#include <QString>

// One entry of the list form, in its order (the number is the position).
struct ItemExportacaoCSV {
    int numero = 0;
    QString texto;   // the list's text
    QString arquivo; // file name without ".csv"
    bool escolheMes = false;
};
const QList<ItemExportacaoCSV> &ExportacoesCSV();

enum class ResultadoExportacaoCSV { Exportado, PastaInvalida, SemDados, Mantido };

// What the export form does; the form only shows it.
class ExportacaoCSV {
public:
    // numero 0 to 4; the queries run on d's year connection for its client.
    ExportacaoCSV(int numero, Tdm &d);
    ~ExportacaoCSV();

    int Numero() const { return m_numero; }
    QString ARQUIVO_DOC; // file name, also the form's title
    QString SDTINI;      // 'dd.mm.yyyy'
    QString SDTFIM;
    bool EscolheMes() const { return m_item.escolheMes; }

    // Showing the form: the whole fiscal year, the list's query opened.
    void Inicia();
    // A month text "mm - Name": that month of the fiscal year, the query
    // rebuilt and reopened; an empty text changes nothing.
    void EscolheMesTexto(const QString &texto);
    // The query of exports 2 to 4 for the current period.
    QString RetornaSQL() const;
    // The query the list runs now (fixed for 0 and 1).
    QString SQL() const;

    // Writes pasta + ARQUIVO_DOC + ".csv" after the checks; messages through
    // Dialogs. An existing file is replaced only when the user says so.
    ResultadoExportacaoCSV Exportar(const QString &pasta);

    orb::DataSetTrio lista; // sql / dsp / cds of the grid

private:
    QString sqlProgramas() const;
    QString sqlAcoes() const;
    orb::db::ClientCondition filtro(const QString &alias) const;
    void abre();
    Tdm &m_dm;
    int m_numero;
    ItemExportacaoCSV m_item;
};

// "Pasta não encontrada." / "Nenhuma informação encontrada." with the
// second line "Verifique!".
QString MensagemVerifique(const QString &primeira);
