// One record's funding source against the extra-budget source rules of SP:
// extra-budget records must carry the extra source, budget records must not.

#include "core/FuncoesGerais.h"
#include "validation/ListasPorAno.h"
#include "validation/Verificacoes_Cadastro.h"

#include <QHash>
#include <QJsonArray>

using namespace orb::validation;

namespace {

// Read on first use and kept, so a changed message file takes effect only after a restart.
const QJsonObject &mensagens()
{
    static const QJsonObject m = LeDadosValidacao(QStringLiteral("mensagens_fonte_extra.json"));
    return m;
}

} // namespace

bool TVerificacoesCadastro::Valida_Fonte_Extra(const QString &, const QString &FONGRUPO, const QString &,
                                               const QString &, const QString &VINGRUPO, const QString &VINCODIGO,
                                               const QString &TipoValidacao, QString &MsgErro)
{
    // Cleared first so that a text from an earlier call does not survive a record that passes. A
    // false answer can still come with an empty message, when the file has no text for the type;
    // callers must go by the result, not by MsgErro.
    MsgErro.clear();
    if (!Obriga_fonte_extra_orb() || UF != u"SP")
        return true;
    const QString tipo = TipoValidacao.toUpper();
    // The source group is tested before the application, so a record wrong in both reports only
    // the group.
    if (Fonte_Extra_Valida(QStringLiteral("FONGRUPO"), FONGRUPO)) {
        // Group and code are joined and tested as one text: "110" and "0000" are looked up as
        // "1100000".
        if (Fonte_Extra_Valida(QStringLiteral("VINGRUPOVINCODIGO"), VINGRUPO + VINCODIGO))
            return true;
        const QString texto = mensagens().value(u"aplicacao").toObject().value(tipo).toString();
        if (!texto.isEmpty())
            MsgErro = texto + QuebraLinha() + QStringLiteral("C.A.Grupo Extra: ")
                      + Retorna_Fonte_Extra(QStringLiteral("VINGRUPO")) + QStringLiteral(" e C.A.Código Extra: ")
                      + Retorna_Fonte_Extra(QStringLiteral("VINCODIGO"));
        return false;
    }
    const QString texto = mensagens().value(u"grupo").toObject().value(tipo).toString();
    if (!texto.isEmpty())
        MsgErro = texto + QuebraLinha() + QStringLiteral("F.R.Grupo Extra: ")
                  + Retorna_Fonte_Extra(QStringLiteral("FONGRUPO"));
    return false;
}

// The reverse check: a budget record fails as soon as one part equals the configured extra value.
// Neither the state nor Obriga_fonte_extra_orb is tested here, and the application code is not
// compared.
bool TVerificacoesCadastro::Valida_Fonte_Orcam(const QString &Foninduso, const QString &FONGRUPO,
                                               const QString &Foncodigo, const QString &FONRO, const QString &VINGRUPO,
                                               const QString &, const QString &TipoValidacao, QString &MsgErro)
{
    MsgErro.clear();
    const QHash<QString, QString> valores = {{QStringLiteral("FONINDUSO"), Foninduso},
                                             {QStringLiteral("FONGRUPO"), FONGRUPO},
                                             {QStringLiteral("FONCODIGO"), Foncodigo},
                                             {QStringLiteral("FONRO"), FONRO},
                                             {QStringLiteral("VINGRUPO"), VINGRUPO}};
    const QString tipo = TipoValidacao.toUpper();
    // The order in the file decides which part is reported, since the first match ends the check.
    for (const QJsonValue &v : mensagens().value(u"orcamentario").toArray()) {
        const QJsonObject o = v.toObject();
        const QString parte = o.value(u"tipo").toString();
        const QString extra = Retorna_Fonte_Extra(parte).trimmed();
        // Without the empty test, a part with no extra value configured would match a record that
        // leaves it blank. Only the configured side is trimmed, so "1 " in the record does not
        // equal "1".
        if (extra.isEmpty() || extra != valores.value(parte))
            continue;
        const QString texto = o.value(tipo).toString();
        if (!texto.isEmpty())
            MsgErro = texto + QuebraLinha() + o.value(u"rotulo").toString() + extra;
        return false;
    }
    return true;
}
