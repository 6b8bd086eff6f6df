#pragma once
// A year's database as the definitions of step 2 left it: the export's
// staging without its client column, under its keys of then. Made from a
// current one, whose staged rows stay (their client number goes).

#include "platform/db/Connection.h"

namespace orb::test {

inline void VoltaAoPasso2(orb::db::Connection &c)
{
    c.executeScript(QStringLiteral(
        "ALTER TABLE VIDUDE_CONCILIA DROP CONSTRAINT PK_VIDUDE_CONCILIA;\n"
        "DROP INDEX IX_VIDUDE_CONCILIA_REF;\n"
        "ALTER TABLE VIDUDE_FORNECEDOR DROP CONSTRAINT PK_VIDUDE_FORNECEDOR;\n"
        "DROP INDEX IX_VIDUDE_FORNECEDOR_REF;\n"
        "COMMIT;\n"
        "ALTER TABLE VIDUDE_CONCILIA DROP DB;\n"
        "ALTER TABLE VIDUDE_FORNECEDOR DROP DB;\n"
        "COMMIT;\n"
        "ALTER TABLE VIDUDE_CONCILIA ADD CONSTRAINT PK_VIDUDE_CONCILIA PRIMARY KEY (ID);\n"
        "CREATE INDEX IX_VIDUDE_CONCILIA_REF ON VIDUDE_CONCILIA (REF, EMPRESA);\n"
        "ALTER TABLE VIDUDE_FORNECEDOR ADD CONSTRAINT PK_VIDUDE_FORNECEDOR PRIMARY KEY (EMPRESA, CPFCNPJ);\n"
        "CREATE INDEX IX_VIDUDE_FORNECEDOR_REF ON VIDUDE_FORNECEDOR (REF, EMPRESA);\n"
        "DELETE FROM VIDUDE_DEFINICOES WHERE PASSO > 2;\n"
        "COMMIT;\n"));
}

} // namespace orb::test
