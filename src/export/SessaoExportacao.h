#pragma once
// An export without the program around it: the shared state, the data
// modules, the rules and validation objects of one client, made over the
// year's and the chart-of-accounts connections. The tests, the benchmark
// and a command line run the yearly modules through it.

#include "export/UdmGeral.h"
#include "export/UdmXML.h"
#include "export/layouts/common/ModuloAnual.h"
#include "export/udmLContabil.h"

#include <memory>

class TVerificacoesCadastro;

namespace orb::exporta {

class SessaoExportacao {
public:
    // cliente: the DB number of the client (-1: a database of one client).
    SessaoExportacao(orb::db::Connection &ano, orb::db::Connection &pcasp, int cliente = -1);
    ~SessaoExportacao();
    SessaoExportacao(const SessaoExportacao &) = delete;
    SessaoExportacao &operator=(const SessaoExportacao &) = delete;

    TudmGeral &geral() { return *m_geral; }
    TdmXML &xml() { return *m_xml; }
    TdmLContabil &lcontabil() { return *m_lcontabil; }
    orb::pcasp::IPCASP &regras() { return *m_regras; }
    QString exercicio() const { return m_exercicio; }
    // The validation object, made on first use.
    TVerificacoesCadastro *verificacoes();

    ContextoExportacao contexto();

private:
    orb::db::Connection &m_ano;
    orb::db::Connection &m_pcasp;
    int m_cliente;
    QString m_exercicio, m_estado;
    int m_db = -1; // the client filter's number, -1 without one
    std::unique_ptr<TudmGeral> m_geral;
    std::unique_ptr<TdmXML> m_xml;
    std::unique_ptr<TdmLContabil> m_lcontabil;
    std::shared_ptr<orb::pcasp::IPCASP> m_regras;
    std::unique_ptr<TVerificacoesCadastro> m_verificacoes;
};

} // namespace orb::exporta
