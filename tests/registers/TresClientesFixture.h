#pragma once
// The year's database of the central module with a third client, 3, and
// the funding-source groups and codes of each client repeating the same
// codes: client k holds k + 1 rows of each table.

#include "TestDatabase.h"
#include "core/BaseDadosFixture.h"

class TresClientesFixture : public BaseDadosFixture {
protected:
    void preencheBanco() override
    {
        BaseDadosFixture::preencheBanco();
        conn().execute(QStringLiteral("INSERT INTO CADCLI (DB, CLNT1, MEXER, EST, CGC, EMPRESA, TRANSP_WEB) "
                                      "VALUES (3, 'FUNDO DE TRES', '2025', 'QZ', '3', 30, 'S')"));
        for (int db = 1; db <= 3; ++db)
            for (int i = 0; i <= db; ++i) {
                const QString codigo = QString::number(500 + i);
                conn().execute(
                    QStringLiteral("INSERT INTO FONGRUPO (DB, FONGRUPO, FONGRUPODESC) VALUES (:DB, :C, :N)"),
                    {{QStringLiteral("DB"), orb::Value(db)},
                     {QStringLiteral("C"), orb::Value(codigo)},
                     {QStringLiteral("N"), orb::Value(QStringLiteral("GRUPO %1 DO CLIENTE %2").arg(codigo).arg(db))}});
                conn().execute(
                    QStringLiteral("INSERT INTO FONCODIGO (DB, FONCODIGO, FONCODIGODESC) VALUES (:DB, :C, :N)"),
                    {{QStringLiteral("DB"), orb::Value(db)},
                     {QStringLiteral("C"), orb::Value(QString::number(i + 1))},
                     {QStringLiteral("N"), orb::Value(QStringLiteral("CODIGO %1 DO CLIENTE %2").arg(i + 1).arg(db))}});
            }
    }
};
