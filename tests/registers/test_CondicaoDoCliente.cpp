// A condition of the caller's holding an OR, with the client's condition
// joined after it, on a database of three clients whose codes repeat: what
// is read for client 2 is client 2's alone.

#include "registers/CadastroBase.h"
#include "registers/CondicoesSQL.h"

#include "TresClientesFixture.h"

#include <gtest/gtest.h>

using orb::Value;

namespace {

// A register whose record statement holds an OR of its own.
class GruposComOu : public orb::cadastros::TCadastroBase {
public:
    GruposComOu()
        : TCadastroBase(QStringLiteral("cdsGRUPO"),
                        QStringLiteral("SELECT * FROM FONGRUPO WHERE PK_FONGRUPO = :CODIGO OR FONGRUPO = '501'"),
                        QStringLiteral("FONGRUPO"), nullptr)
    {
    }
    QString SqlLista(const QString &, bool) const override { return {}; }
    int Importa() override { return -1; }
};

class CondicaoTresClientes : public TresClientesFixture {
protected:
    int chave(int db, const char *codigo)
    {
        return conn()
            .scalar(QStringLiteral("SELECT PK_FONGRUPO FROM FONGRUPO WHERE DB = :DB AND FONGRUPO = :C"),
                    {{QStringLiteral("DB"), Value(db)}, {QStringLiteral("C"), Value(QString::fromLatin1(codigo))}})
            .toInt();
    }
};

} // namespace

// The record asked by another client's key, or the statement's other
// branch: only client 2's group 501 answers.
TEST_F(CondicaoTresClientes, ARegistersRecordWithAnOrInItsStatementIsTheClientsOwn)
{
    cliente(2);
    GruposComOu g;
    g.AbreRegistro(chave(1, "500"));
    auto &r = g.Registro.cds;
    ASSERT_EQ(r.recordCount(), 1);
    EXPECT_EQ(r.fieldByName(QStringLiteral("DB")).asInteger(), 2);
    EXPECT_EQ(r.fieldByName(QStringLiteral("FONGRUPODESC")).asString(), QStringLiteral("GRUPO 501 DO CLIENTE 2"));
}

// The registers' client condition joined to a statement ending in an OR
// reads the client's rows of each branch, for each client.
TEST_F(CondicaoTresClientes, TheClientConditionJoinedAfterAnOrLimitsEachBranch)
{
    for (int db = 1; db <= 3; ++db) {
        SCOPED_TRACE(db);
        cliente(db);
        const orb::db::ResultSet rs = d->Conexao.query(
            QStringLiteral("SELECT DB, FONGRUPO FROM FONGRUPO WHERE FONGRUPO = '500' OR FONGRUPO = '501'")
            + DoCliente("") + QStringLiteral(" ORDER BY FONGRUPO"));
        ASSERT_EQ(rs.rows.size(), 2u);
        for (const auto &linha : rs.rows)
            EXPECT_EQ(linha[0].toInt(), db);
        EXPECT_EQ(rs.rows[0][1].toString(), QStringLiteral("500"));
        EXPECT_EQ(rs.rows[1][1].toString(), QStringLiteral("501"));
    }
}
