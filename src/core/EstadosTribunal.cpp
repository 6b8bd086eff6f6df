/*
 * Answers questions about the current client's state and chart of accounts from one shared pointer
 * that DefineClienteAtual sets. The answers are worked out afresh from that object on each call,
 * so a change of client shows at once, and without a client they are false. The pointer is not
 * owned: whoever sets it must clear it before the client object goes.
 */
#include "core/EstadosTribunal.h"

#include "core/ClasseCadcli.h"
#include "platform/base/Value.h"

namespace {

TCadCli *g_cliente = nullptr;

bool estado(const char *uf) { return g_cliente && g_cliente->Estado().toUpper() == QLatin1String(uf); }

} // namespace

void DefineClienteAtual(TCadCli *cadcli) { g_cliente = cadcli; }
TCadCli *ClienteAtual() { return g_cliente; }

bool UsaPCASP() { return g_cliente && g_cliente->PCASP(); }
bool EstadoPA() { return estado("PA"); }

bool EstadoPR()
{
    if (!g_cliente)
        return false;
    // The year is read as a number first, as the row's integer field was.
    const QString ano = g_cliente->Exercicio().trimmed();
    // An empty year counts as 0 and so fails the test: with PR, 2011 answers false and 2012 true.
    const std::int64_t exercicio = ano.isEmpty() ? 0 : orb::Value(ano).toInt64();
    return exercicio >= 2012 && estado("PR");
}

bool EstadoTO() { return estado("TO"); }
bool EstadoAL() { return estado("AL"); }
bool EstadoPE() { return estado("PE"); }
bool EstadoQZ() { return estado("QZ"); }
bool EstadoRR() { return estado("RR"); }
bool EstadoPB() { return estado("PB"); }
bool EstadoSE() { return estado("SE"); }
bool EstadoMA() { return estado("MA"); }
bool EstadoMG() { return estado("MG"); }
bool EstadoMT() { return estado("MT"); }
bool EstadoRS() { return estado("RS"); }
bool EstadoRO() { return estado("RO"); }
bool EstadoCE() { return estado("CE"); }
