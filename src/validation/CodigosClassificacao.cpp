// Function, subfunction, application-group and application-code checks by
// state and year; the code lists are read from the data file beside the code.

#include "core/FuncoesGerais.h"
#include "validation/ListasPorAno.h"
#include "validation/Verificacoes_Cadastro.h"

using namespace orb::validation;

// The text left by ApenasDigitos is what gets judged, and a blank one is refused before the state
// rules. RR under the standard chart then takes any remaining code. Elsewhere the row for state
// and year decides, and a state or year with no row refuses the code, the opposite of
// VERIFICA_GRUPO_VINCULO.
bool TVerificacoesCadastro::VALIDA_FUNCAO(const QString &X)
{
    const QString d = ApenasDigitos(X);
    if (d.trimmed().isEmpty())
        return false;
    if (UF == u"RR" && VUtilizaPlanoPadrao)
        return true;
    const LinhaLista *l = LinhaDoAno(QStringLiteral("funcao"), UF, [this] { return ano(); });
    return l && (l->qualquer || l->contem(StrToInt(d)));
}

bool TVerificacoesCadastro::VALIDA_SUBFUNCAO(const QString &X, const QString &ANO)
{
    const QString d = ApenasDigitos(X);
    if (d.trimmed().isEmpty())
        return false;
    // An empty ANO falls back to the object's own year. Kept as a lambda so the text is converted
    // only when a rule needs it: a year that is not a number raises EConvertError, but not for a
    // blank code.
    const auto anoJulgado = [&] { return StrToInt(ANO.isEmpty() ? Mexer : ANO); };
    if (UF == u"RR" && VUtilizaPlanoPadrao && anoJulgado() >= 2014)
        return true;
    const LinhaLista *l = LinhaDoAno(QStringLiteral("subfuncao"), UF, anoJulgado);
    return l && l->contem(StrToInt(d));
}

bool TVerificacoesCadastro::VALIDA_FUNCAOSUBFUNCAO(const QString &, const QString &) { return true; }

bool TVerificacoesCadastro::VERIFICA_GRUPO_VINCULO(const QString &X)
{
    if (UF == u"MG" && Verifica_CamaraExcecaoMG())
        return true;
    const LinhaLista *l = LinhaDoAno(QStringLiteral("grupo_vinculo"), UF, [this] { return ano(); });
    if (!l || l->qualquer)
        return true;
    // The row says whether blanks alone count as empty. An empty value answers true or false as
    // the row states; under "erro" it goes on to StrToInt, which raises EConvertError.
    const bool vazio = l->vazioApara ? X.trimmed().isEmpty() : X.isEmpty();
    if (vazio && l->vazio != u"erro")
        return l->vazio == u"true";
    return l->contem(StrToInt(X));
}

bool TVerificacoesCadastro::VALIDA_VINGRUPO(const QString &VINGRUPO)
{
    // Blank is refused here first, so neither the row's own answer for empty nor the MG exception
    // is reached for it.
    if (VINGRUPO.trimmed().isEmpty())
        return false;
    return VERIFICA_GRUPO_VINCULO(VINGRUPO);
}

bool TVerificacoesCadastro::VALIDA_APLICACAO(const QString &VINGRUPO, const QString &VINCODIGO)
{
    if (UF != u"SP" && UF != u"ES" && UF != u"RN" && UF != u"RR")
        return true;
    const QString grupo = VINGRUPO.trimmed();
    const QString codigo = VINCODIGO.trimmed();
    if (grupo.isEmpty() || codigo.isEmpty())
        return false;
    const auto doAno = [this](const char *tabela) {
        return LinhaDoAno(QString::fromLatin1(tabela), UF, [this] { return ano(); });
    };

    if (UF == u"SP") {
        // Up to 2018 the group is trimmed before it is read.
        const int g = StrToInt(ano() <= 2018 ? grupo : VINGRUPO);
        // The group must be listed before the code is looked at, so a zero code cannot rescue an
        // unlisted group.
        if (!doAno("aplicacao_sp_grupos")->contem(g))
            return false;
        if (codigo == u"000" || codigo == u"0000")
            return true;
        // This row pairs groups, matched as untrimmed text, with a set of codes. When the pair
        // does not match, the group alone decides below and the code no longer counts.
        const LinhaLista *faixa = doAno("aplicacao_sp_faixa_2xx");
        if (faixa && faixa->textos.contains(VINGRUPO) && faixa->contem(StrToInt(codigo)))
            return true;
        return doAno("aplicacao_sp_especificos")->contem(StrToInt(grupo));
    }
    if (UF == u"ES") {
        const int g = StrToInt(grupo);
        if (!doAno("aplicacao_es_grupos")->contem(g))
            return false;
        const int c = StrToInt(codigo);
        // Zero is compared as a number, so "0" and "000" are alike, and it passes unless the group
        // is listed as needing a real code. For other codes, a group without its own row takes any
        // number.
        if (c == 0)
            return !doAno("aplicacao_es_sem_codigo_zero")->contem(g);
        const LinhaLista *l = LinhaPorChave(QStringLiteral("aplicacao_es_codigos"), g);
        return !l || l->contem(c);
    }
    if (UF == u"RN") {
        const LinhaLista *grupos = doAno("aplicacao_rn_grupos");
        if (!grupos)
            return true; // other years: both parts given
        if (!grupos->contem(StrToInt(grupo)))
            return false;
        if (codigo == u"000")
            return true;
        return doAno("aplicacao_rn_codigos")->contem(StrToInt(codigo));
    }
    const LinhaLista *rr = doAno("aplicacao_rr_grupos");
    // RR judges the group only; the code just has to be filled in.
    return rr && rr->contem(StrToInt(grupo));
}
