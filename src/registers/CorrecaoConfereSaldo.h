#pragma once
// The month-by-month check of one court account: debits, credits and
// balance of the journal per movement month (1 to 12, 13 for the closing
// entries, 14 for the closing of the closing, 0 for anything else) of one
// entity, with a total line. It writes nothing.

#include "core/BaseDados.h"

#include <QString>
#include <functional>
#include <optional>

class TCadCli;

namespace orb::registros {

struct PedidoConfereSaldo {
    QString empresa;         // the entity code as typed
    QString unidade;         // the managing unit's code
    QString conta;           // the account edit's text (its digits are read)
    bool consolidado = true; // "Filtrar Dados Consolidados"
};

// An entity as the check shows it.
struct EntidadeConfere {
    QString empresa, nome, unidade, tipo;
};

class ConfereSaldo {
public:
    ConfereSaldo(orb::db::Connection &conexao, TCadCli *cliente);
    // GRUPO, MOVIMENTO, BALCO, TITCO, DEBIT, CREDI, SALDO_CONTA
    orb::TClientDataSet &cdsConta() { return m_lista.cds; }

    enum class Recusa { Nenhuma, Empresa, Unidade, Conta, Tipo, SemEntidades };
    // "&Visualizar Resultado": a refusal shows its message and leaves the
    // previous result as it was; the form focuses the refused edit.
    Recusa Visualiza(const PedidoConfereSaldo &pedido);
    // Called once the result is open and titled, before its message: what
    // shows it lays its columns out while the message is read.
    std::function<void()> ResultadoAberto;
    // The entity of a typed code: its name, managing unit and type; nullopt
    // (after "Entidade Contábil não Encontrada!") when no entity has it.
    std::optional<EntidadeConfere> Entidade(const QString &codigo);

private:
    orb::db::Connection &m_conexao;
    TCadCli *m_cliente;
    orb::DataSetTrio m_lista;
};

} // namespace orb::registros
