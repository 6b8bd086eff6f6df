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

// The client's row (CLNT1, ENDERE, CGC) of the year's database (the client number on a database of several, else -1).
CabecalhoCliente CabecalhoDoCliente(orb::db::Connection &conexao, const QString &exercicio, int cliente);
// The order of the error log: by section number, then by key, the numbers
// inside a key compared as numbers ("6" before "10", "2025/9" before "2025/10").
bool ErroAntes(qint64 secaoA, const QString &chaveA, qint64 secaoB, const QString &chaveB);

// "RELATORIO DE ERROS EXPORTAÇÃO VIDUDE": TIPO, ID, ERRO and SOLUÇÃO of
// every row of the log, in the order above.
RelatorioPronto RelErro(orb::ds::DataSet &log, const CabecalhoCliente &cliente);
// A check's rows as a table under its title.
RelatorioPronto RelVerificacao(const RelatorioVerificacao &r, const CabecalhoCliente &cliente);

} // namespace orb::exporta
