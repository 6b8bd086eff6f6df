#pragma once
// Publishing reports to the transparency portal: whether this session may
// publish (the client's flag TRANSP_WEB and the user's right in SENHA), and
// the store of a report's PDF in TAB_TRANSP_WEB, one row per report.

#include <QString>

namespace orb {
class TClientDataSet;
namespace db {
class Connection;
}
namespace report {
class Report;
}
} // namespace orb

// The client publishes and the user (command-line argument 2) has the right;
// developer mode ("design" as argument 2) always may, and reads nothing.
// Never shows anything: any error means no publishing.
bool PodePublicar(orb::db::Connection &conexao);
// The 20th character of the user's plain rights is "S".
bool VerificaPermissaoUsuario(orb::db::Connection &conexao);

// Stores the PDF (the file given, or, with none, the producer printed to a
// PDF beside the program) as the report's row of the portal dataset,
// replacing the row of the same report and period (or of no period). A
// missing PDF or a refused row shows a message and answers false.
bool GravaRelatorioTranspWeb(const QString &exercicio, const QString &entidade, const QString &grupo,
                             const QString &subgrupo, const QString &codigoRel, const QString &relatorio,
                             const QString &periodo, const QString &arquivoPDF, orb::report::Report *produtor,
                             orb::TClientDataSet &portal, const QString &item = {});
