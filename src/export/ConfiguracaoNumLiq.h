#pragma once
// The liquidation-number widths per document year (ORBQZ_NUM_LIQUIDACAO)
// that the entries file reads: the table behind the settings window,
// pre-filled from the journal's document years the first time it opens.

#include "core/BaseDados.h"

namespace orb::exporta {

class ConfiguracaoNumLiq {
public:
    // The rows of the client the data-access layer works for.
    explicit ConfiguracaoNumLiq(orb::db::Connection &conexao);
    ~ConfiguracaoNumLiq();

    // Opens the table; an empty one is filled with the journal's years.
    void Abre();
    void Fecha();
    // Posts the row in edit and stores the pending changes. False, with the
    // reason shown, when a row is refused: the form stays open with them.
    bool Confirmar();

    // Document years of current-account type (20) in the journal, ascending.
    QStringList AnosDoDiario();

private:
    int m_cliente;

public:
    orb::DataSetTrio tabela;

private:
    void novaLinha(orb::ds::DataSet &d);
    void antesDeGravar(orb::ds::DataSet &d);
    void preenche();
    orb::db::Connection &m_conexao;
};

} // namespace orb::exporta
