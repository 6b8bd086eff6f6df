#pragma once
// A year's database as the definitions of an earlier step left it, made
// from a current one whose rows stay. Step 3: the goals' targets unique
// over all clients. Step 2: besides, the export's staging without its
// client column, under its keys of then (the staged rows lose their
// client number).

#include "platform/db/Connection.h"

namespace orb::test {

inline void VoltaAoPasso3(orb::db::Connection &c)
{
    c.executeScript(QStringLiteral("ALTER TABLE META_ODS DROP CONSTRAINT UNQ1_META_ODS;\n"
                                   "COMMIT;\n"
                                   "ALTER TABLE META_ODS ADD CONSTRAINT UNQ1_META_ODS UNIQUE (METAODS);\n"
                                   "DELETE FROM VIDUDE_DEFINICOES WHERE PASSO > 3;\n"
                                   "COMMIT;\n"));
}

inline void VoltaAoPasso2(orb::db::Connection &c)
{
    VoltaAoPasso3(c);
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
