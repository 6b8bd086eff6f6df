#pragma once
// The health (ASPS) and education (MDE) demonstratives: fixed line tables
// whose values come from aggregate queries of the period or from the lines
// above them. The lines, their texts and how each value is reached are data
// (demonstrativos.json); this module runs the queries and fills the tables.

#include "core/BaseDados.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/report/Report.h"

#include <QDate>
#include <QHash>
#include <array>
#include <memory>
#include <vector>

namespace orb::report {
class DataSetPipeline;
}

class TdmDemonstrativo {
public:
    enum class Tipo { Saude, Ensino };

    explicit TdmDemonstrativo(Tdm &d);
    ~TdmDemonstrativo();

    // Builds the tables (dates as typed, "dd/mm/yyyy"; any other text is
    // refused with a ConversionError) and previews the report.
    void Gera_DemSaude(const QString &DataInicial, const QString &DataFinal);
    void Gera_DemEnsino(const QString &DataInicial, const QString &DataFinal);

    // The tables of one report, emptied and filled again.
    void Monta(Tipo tipo, const QString &DataInicial, const QString &DataFinal);
    // The report over the tables last filled for that kind.
    orb::report::Report &Relatorio(Tipo tipo);

    std::array<orb::ds::ClientDataSet, 5> cdsSaude;  // cdsSaude1 .. cdsSaude5
    std::array<orb::ds::ClientDataSet, 6> cdsEnsino; // cdsEnsino1 .. cdsEnsino6
    // Table n (1-based) of the kind.
    orb::ds::ClientDataSet &Tabela(Tipo tipo, int n);
    int Tabelas(Tipo tipo) const { return tipo == Tipo::Saude ? 5 : 6; }

    // The header's period labels, as typed.
    QString ppdtIni, ppdtFim;
    // The named values of the last run (A, B, C, D ...), unrounded.
    QHash<QString, double> Valores;

private:
    struct Montagem;
    double consulta(const QString &sql, const QDate &ini, const QDate &fim);
    void montaRelatorio(Tipo tipo);
    Tdm &m_dm;
    std::unique_ptr<orb::report::Report> m_relatorio;
    std::vector<std::unique_ptr<orb::report::DataSetPipeline>> m_pipelines;
    Tipo m_tipoRelatorio = Tipo::Saude;
};

// A typed date "dd/mm/yyyy"; ConversionError (with the text) otherwise.
QDate LeDataDigitada(const QString &texto);

extern TdmDemonstrativo *dmDemonstrativo;
