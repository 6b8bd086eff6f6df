#pragma once
// A year's database emptied of the funding-source code tables and of the
// registers that use their codes, new rows numbered above the cases' keys.

#include "core/ScriptedDialogs.h"

#include "ValidacaoFixture.h"

namespace orb::validation::test {

class FontesVazias : public BasesValidacao {
protected:
    void SetUp() override
    {
        BasesValidacao::SetUp();
        for (const char *t :
             {"DESPES", "DESCON_DETALHE", "DESCON", "PPA_ACOES", "RECORC", "DESORC", "RECDIS", "DESDIS", "EXTRA",
              "CADCONV_DETALHE", "FONGRUPO", "FONINDUSO", "FONRO", "FONCODIGO", "VINGRUPO", "VINCODIGO"})
            nuve().execute(QStringLiteral("DELETE FROM ") + QString::fromLatin1(t));
        for (const char *t : {"FONGRUPO", "FONINDUSO", "FONRO", "FONCODIGO", "VINGRUPO", "VINCODIGO"})
            nuve().execute(QStringLiteral("SET GENERATOR GEN_%1 TO 1000000").arg(QString::fromLatin1(t)));
        dialogos.clear();
    }
    static int conta(const QString &sql, const orb::db::Params &p = {}) { return nuve().scalar(sql, p).toInt(); }
    static QString texto(const QString &sql, const orb::db::Params &p = {}) { return nuve().scalar(sql, p).toString(); }
    static void sql(const QString &s, const orb::db::Params &p = {}) { nuve().execute(s, p); }

    ScriptedDialogs dialogos;
    ScopedDialogs escopo{dialogos};
};

} // namespace orb::validation::test
