// The goals and targets of the 2030 Agenda (OBJETIVO_ODS, META_ODS), from
// the data file beside the code: each client keeps its own rows, and a
// target names its own client's goal.

#include "core/BaseDados.h"
#include "core/FuncoesGerais.h"
#include "validation/ListasPorAno.h"
#include "validation/ManutencaoFontes.h"
#include "validation/Verificacoes_Cadastro.h"

#include <QRandomGenerator>

using orb::validation::LeDadosValidacao;
using orb::validation::PoeTexto;

namespace {

TVerificacoesCadastro::Texto textoDe(const QJsonObject &o)
{
    const QJsonValue v = o.value(u"texto");
    if (v.isNull() || v.isUndefined())
        return std::nullopt;
    return v.toString();
}

} // namespace

void TVerificacoesCadastro::ATUALIZA_OBJETIVO_META_ODS()
{
    EscopoErros escopo(*this);
    FechaAoSair fecha(*this);
    try {
        const QJsonObject dados = LeDadosValidacao(QStringLiteral("objetivos_ods.json"));
        const QJsonArray objetivos = dados.value(u"objetivos").toArray();
        const QJsonArray metas = dados.value(u"metas").toArray();

        abreAux(QStringLiteral("select * from objetivo_ods"), QString());
        for (const QJsonValue &v : objetivos) {
            const QJsonObject o = v.toObject();
            GravaObjetivoODS(QString::number(o.value(u"objetivo").toInt()), textoDe(o));
        }

        for (const QJsonValue &v : objetivos) {
            const int objetivo = v.toObject().value(u"objetivo").toInt();
            abreAux(QStringLiteral("select pk_objetivo_ods from objetivo_ods where objetivoods = ")
                        + QString::number(objetivo),
                    QString());
            // A goal whose row could not be written gives an empty reference:
            // its targets are still written, and the next run links them.
            const QString referencia =
                CDSAUX.isEmpty() ? QString() : CDSAUX.fieldByName(QStringLiteral("pk_objetivo_ods")).asString();
            abreAux(QStringLiteral("select * from meta_ods"), QString());
            for (const QJsonValue &m : metas) {
                const QJsonObject meta = m.toObject();
                if (meta.value(u"objetivo").toInt() == objetivo)
                    GravaMetaODS(QString::number(meta.value(u"chave").toInt()), referencia, textoDe(meta));
            }
        }
    } catch (const std::exception &e) {
        fechaAux();
        const QString msg = QStringLiteral("Atualizando Objetivos e Metas ODS \rErro: ") + TextoExcecao(e);
        registraErro(msg, false);
        MostraMensagem(msg, mtError);
    }
}

namespace {

// A new row's provisional 64-bit key, one that no row in memory holds; the
// database numbers the row.
void chaveNova(orb::TClientDataSet &cds, const QString &campo)
{
    cds.fieldByName(campo).setAsLargeInt(-(std::int64_t(QRandomGenerator::global()->bounded(10000)) + 1));
    cds.GeraChaveNegativa();
}

} // namespace

void TVerificacoesCadastro::GravaObjetivoODS(const QString &OBJETIVOODS, const Texto &OBJETIVOODSNOME)
{
    gravaAux(QStringLiteral("OBJETIVOODS"), {orb::Value(OBJETIVOODS)}, false, [&](bool novo) {
        if (novo)
            chaveNova(CDSAUX, QStringLiteral("PK_OBJETIVO_ODS"));
        CDSAUX.fieldByName(QStringLiteral("OBJETIVOODS")).setAsString(OBJETIVOODS);
        PoeTexto(CDSAUX.fieldByName(QStringLiteral("OBJETIVOODSNOME")), OBJETIVOODSNOME, novo);
    });
}

void TVerificacoesCadastro::GravaMetaODS(const QString &METAODS, const QString &FK_OBJETIVO_ODS,
                                         const Texto &METAODSNOME)
{
    gravaAux(QStringLiteral("METAODS"), {orb::Value(METAODS)}, false, [&](bool novo) {
        if (novo)
            chaveNova(CDSAUX, QStringLiteral("PK_META_ODS"));
        CDSAUX.fieldByName(QStringLiteral("FK_OBJETIVO_ODS")).setAsString(FK_OBJETIVO_ODS);
        CDSAUX.fieldByName(QStringLiteral("METAODS")).setAsString(METAODS);
        PoeTexto(CDSAUX.fieldByName(QStringLiteral("METAODSNOME")), METAODSNOME, novo);
    });
}
