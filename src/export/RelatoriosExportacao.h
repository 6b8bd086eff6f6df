#pragma once
// The export's printed lists: the error log, one block per row, and the
// check reports, one table each.

#include "export/ExecucaoExportacao.h"
#include "platform/report/Report.h"
#include "platform/report/ReportPipeline.h"

#include <memory>

namespace orb::exporta {

// A report with the rows it prints.
struct RelatorioPronto {
    std::unique_ptr<orb::report::MemoryPipeline> dados;
    std::unique_ptr<orb::report::Report> relatorio;
};

// Header lines of the client ("Exercício: ", name, address, CNPJ).
struct CabecalhoCliente {
    QString exercicio, nome, endereco, cnpj;
};

// The client's row (CLNT1, ENDERE, CGC) of the year's database.
CabecalhoCliente CabecalhoDoCliente(orb::db::Connection &conexao, const QString &exercicio);

// "RELATORIO DE ERROS EXPORTAÇÃO VIDUDE": TIPO, ID, ERRO and SOLUÇÃO of
// every row of the log, in its order.
RelatorioPronto RelErro(orb::ds::DataSet &log, const CabecalhoCliente &cliente);
// A check's rows as a table under its title.
RelatorioPronto RelVerificacao(const RelatorioVerificacao &r, const CabecalhoCliente &cliente);

} // namespace orb::exporta
