// The four funding-source part checks: rules by state and year, read from
// the code tables beside the code.

#include "validation/Conversao.h"
#include "validation/ListasPorAno.h"
#include "validation/ManutencaoFontes.h"
#include "validation/Verificacoes_Cadastro.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <stdexcept>

using namespace orb::validation;

namespace {

// What a blank value answers. Converte gives no answer and lets the blank go on through the rule,
// where a numeric list makes StrToInt raise.
enum class Vazio { Verdadeiro, Falso, Converte };
// How the rest of the value is judged. Funcao also takes any word the loader does not know, and
// funcao() then raises if the row names no known rule.
enum class Aceita { Qualquer, Nenhum, Lista, SemLista, Textos, Funcao };

// One row of the table, valid from de to ate, both included. A missing bound is read as 0, so
// unlike ValeNoAno a row without "ate" matches no real year.
struct Regra {
    int de = 0, ate = 0;
    Vazio vazio = Vazio::Verdadeiro;
    Aceita aceita = Aceita::Qualquer;
    // lista2 is a second set, used by rules that cut the value into parts, as AL_FONRO does.
    ConjuntoCodigos lista, lista2;
    ConjuntoCodigos faixa; // smallest and largest code of a list not at hand
    QStringList textos;
    bool apara = false;        // the value compared is the trimmed text
    int tamanho = -1;          // exact length asked
    bool tamanhoApara = false; // the length counts the trimmed text
    bool outroTamanho = false; // answer for a value of another length
    int maisQue = -1;          // the length must be above this
    bool excecaoMG = false;
    QString funcao;
};

using Tabela = QHash<QString, QHash<QString, std::vector<Regra>>>;

// Rows are kept by check name and then by state, in file order, which matters when years overlap.
// The table is built on first use; a malformed list raises out of that first check, and the next
// call tries to build it again.
const Tabela &tabela()
{
    static const Tabela t = [] {
        const QJsonObject raiz = LeDadosValidacao(QStringLiteral("fontes_recurso.json"));
        Tabela r;
        for (auto c = raiz.begin(); c != raiz.end(); ++c) {
            const QJsonObject estados = c.value().toObject();
            for (auto e = estados.begin(); e != estados.end(); ++e) {
                std::vector<Regra> &linhas = r[c.key()][e.key()];
                for (const QJsonValue &v : e.value().toArray()) {
                    const QJsonObject o = v.toObject();
                    Regra g;
                    g.de = o.value(u"de").toInt();
                    g.ate = o.value(u"ate").toInt();
                    const QString vz = o.value(u"vazio").toString();
                    // A missing or unknown word becomes Converte, not a pass.
                    g.vazio = vz == u"true" ? Vazio::Verdadeiro : vz == u"false" ? Vazio::Falso : Vazio::Converte;
                    const QString a = o.value(u"aceita").toString();
                    g.aceita = a == u"qualquer"    ? Aceita::Qualquer
                               : a == u"nenhum"    ? Aceita::Nenhum
                               : a == u"lista"     ? Aceita::Lista
                               : a == u"sem_lista" ? Aceita::SemLista
                               : a == u"textos"    ? Aceita::Textos
                                                   : Aceita::Funcao;
                    g.lista = ConjuntoCodigos::de(o.value(u"lista").toString());
                    if (o.contains(u"manutencao")) {
                        // The list the standard-table maintenance writes for that section.
                        const QJsonObject m = o.value(u"manutencao").toObject();
                        // Replaces any "lista" read above. The year is the one written in the row,
                        // not the year being checked, so the set can be fixed while the table
                        // loads. The codes are joined by commas, the form ConjuntoCodigos::de
                        // reads.
                        g.lista = ConjuntoCodigos::de(
                            CodigosDaSecao(m.value(u"arquivo").toString(), m.value(u"ramo").toString(),
                                           QStringLiteral("GravaFonRo"), m.value(u"ano").toInt())
                                .join(u','));
                    }
                    g.lista2 = ConjuntoCodigos::de(o.value(u"lista2").toString());
                    g.faixa = ConjuntoCodigos::de(o.value(u"faixa").toString());
                    for (const QJsonValue &t : o.value(u"textos").toArray())
                        g.textos << t.toString();
                    g.apara = o.value(u"apara").toBool();
                    // -1 stands for a length that is not asked, as 0 would be a real one.
                    g.tamanho = o.value(u"tamanho").toInt(-1);
                    g.tamanhoApara = o.value(u"tamanhoApara").toBool();
                    g.outroTamanho = o.value(u"outroTamanho").toBool();
                    g.maisQue = o.value(u"maisQue").toInt(-1);
                    g.excecaoMG = o.value(u"excecaoMG").toBool();
                    g.funcao = o.value(u"funcao").toString();
                    linhas.push_back(std::move(g));
                }
            }
        }
        return r;
    }();
    return t;
}

// Whether the blank test of a check trims the value, by state.
bool testeVazioApara(const QString &verificacao, const QString &uf)
{
    // For a value of blanks only: in MS this check treats it as empty, while in other states it
    // goes on to the rule as a text.
    if (verificacao == u"VALIDA_IDUSO_FR")
        return uf == u"MS";
    if (verificacao == u"VALIDA_CODIGO_FR") {
        static const QStringList aparam = {QStringLiteral("AM"), QStringLiteral("ES"), QStringLiteral("MA"),
                                           QStringLiteral("PA"), QStringLiteral("PB"), QStringLiteral("RR"),
                                           QStringLiteral("RS")};
        return aparam.contains(uf);
    }
    return true;
}

// The rows whose rule the tables cannot state as a set.
bool funcao(const Regra &g, const QString &X, int ano)
{
    // Cuts eight characters into 1, 3 and 4: "15000001" is 1, 500 and 1. Letters in the first two
    // parts raise EConvertError, but in the last part they only answer false.
    if (g.funcao == u"AL_FONRO") {
        if (X.size() != 8)
            return false;
        const int primeiro = StrToInt(X.left(1));
        const int grupo = StrToInt(X.mid(1, 3));
        qint64 complemento = 0;
        if (!LeInteiro(X.mid(4, 4), complemento))
            return false;
        return (primeiro == 1 || primeiro == 2) && g.lista.contem(grupo) && g.lista2.contem(complemento);
    }
    // The first four characters must be listed. When they start with 2, the next four must be an
    // earlier year: in 2020, 2019 passes and 2020 does not.
    if (g.funcao == u"PA_FONRO") {
        if (!g.lista.contem(StrToInt(X.left(4))))
            return false;
        if (X.left(1) != u"2")
            return true;
        const QString exercicio = X.mid(4, 4);
        if (exercicio.trimmed().isEmpty())
            return false; // blank stands for the fiscal year itself
        return StrToInt(exercicio) < ano;
    }
    if (g.funcao == u"RS_FONRO") {
        const int v = StrToInt(X);
        // Texts longer than three characters, and zero at any length, are looked up in the list; a
        // shorter non-zero code such as "12" is refused outright.
        if (X.size() > 3 || v == 0)
            return g.lista.contem(v);
        return false;
    }
    if (g.funcao == u"RS_COD2025") {
        const int v = StrToInt(X);
        if (v < 1000 || v > 9999)
            return false;
        // Splits the leading digit from the other three: 1500 gives 1 and 500, and 500 must be in
        // the list. 3500 fails on its first digit whatever the list holds.
        const int primeiro = v / 1000;
        return (primeiro == 1 || primeiro == 2 || primeiro == 9) && g.lista.contem(v % 1000);
    }
    // Only the length counts, so letters pass too.
    if (g.funcao == u"ATE_4")
        return X.size() <= 4;
    if (g.funcao == u"RO_COD2018") {
        const int v = StrToInt(X);
        // Codes 27 to 89 and those above 94 are refused.
        return v < 27 || (v >= 90 && v <= 94);
    }
    if (g.funcao == u"RN_COD2021")
        return X.trimmed().isEmpty() || g.textos.contains(X.trimmed());
    // A misspelt rule name loads without complaint and raises here, when a value first reaches it.
    throw std::logic_error(("unknown funding-source rule " + g.funcao).toStdString());
}

// The answer of one check for the object's state and year.
bool ValidaParteFonte(const QString &verificacao, const QString &uf, const QString &mexer, bool excecaoMG,
                      const QString &X)
{
    // A check or state missing from the table accepts any value, as does a year without a row
    // below.
    const auto c = tabela().constFind(verificacao);
    if (c == tabela().constEnd())
        return true;
    const auto e = c->constFind(uf);
    if (e == c->constEnd())
        return true;
    const int ano = StrToInt(mexer);
    const Regra *g = nullptr;
    // The loop does not stop at the first match, so when rows overlap in years the last one wins.
    for (const Regra &r : *e)
        if (ano >= r.de && ano <= r.ate)
            g = &r;
    if (!g)
        return true;

    // Blank is answered before any other rule, so even a row that accepts nothing can let a blank
    // pass.
    if (g->vazio != Vazio::Converte) {
        const bool vazio = testeVazioApara(verificacao, uf) ? X.trimmed().isEmpty() : X.isEmpty();
        if (vazio)
            return g->vazio == Vazio::Verdadeiro;
    }
    // These two answer before any conversion, so a value with letters does not raise here.
    switch (g->aceita) {
    case Aceita::Qualquer: return true;
    case Aceita::Nenhum: return false;
    default: break;
    }
    // The exception comes after the blank and "nenhum" answers, so it cannot overturn them.
    if (g->excecaoMG && excecaoMG)
        return true;
    // The text compared and the text measured are trimmed separately, so a row can count
    // surrounding blanks in the length and still ignore them in the comparison.
    const QString valor = g->apara ? X.trimmed() : X;
    const QString medido = g->tamanhoApara ? X.trimmed() : X;
    // A value of another length gets the row's fixed answer and is never looked up: with length 4
    // and outroTamanho true, "12" passes unread.
    if (g->tamanho >= 0 && medido.size() != g->tamanho)
        return g->outroTamanho;
    // Strictly above: with maisQue 3 the value needs at least four characters.
    if (g->maisQue >= 0 && medido.size() <= g->maisQue)
        return false;
    switch (g->aceita) {
    case Aceita::Lista: return g->lista.contem(StrToInt(valor));
    // CE from 2020 reads 64 bits, so longer codes can be compared; elsewhere a code above
    // 2147483647 raises EConvertError.
    case Aceita::SemLista:
        // The court's full list is not at hand: a whole number within the
        // list's first and last codes passes.
        return g->faixa.contem(uf == u"CE" && ano >= 2020 ? StrToInt64(valor) : StrToInt(valor));
    // Compared as text, so "01" and "1" are different codes.
    case Aceita::Textos: return g->textos.contains(valor);
    // Gets X as given, not the trimmed value, since these rules cut it by position.
    default: return funcao(*g, X, ano);
    }
}

} // namespace

// The name passed is the outer key of the table and must match the file exactly, or the check
// accepts everything. Verifica_CamaraExcecaoMG is called only for MG, and its answer counts only
// in rows marked excecaoMG.
bool TVerificacoesCadastro::VALIDA_GRUPO_FR(const QString &X)
{
    return ValidaParteFonte(QStringLiteral("VALIDA_GRUPO_FR"), UF, Mexer, UF == u"MG" && Verifica_CamaraExcecaoMG(), X);
}

bool TVerificacoesCadastro::VALIDA_CODIGO_FR(const QString &X)
{
    return ValidaParteFonte(QStringLiteral("VALIDA_CODIGO_FR"), UF, Mexer, UF == u"MG" && Verifica_CamaraExcecaoMG(),
                            X);
}

bool TVerificacoesCadastro::VALIDA_IDUSO_FR(const QString &X)
{
    return ValidaParteFonte(QStringLiteral("VALIDA_IDUSO_FR"), UF, Mexer, UF == u"MG" && Verifica_CamaraExcecaoMG(), X);
}

// Can raise EConvertError as well as answer false, like the three checks above: a value that is
// not a number raises wherever its row compares numbers.
bool TVerificacoesCadastro::VALIDA_FONRO_FR(const QString &X)
{
    return ValidaParteFonte(QStringLiteral("VALIDA_FONRO_FR"), UF, Mexer, UF == u"MG" && Verifica_CamaraExcecaoMG(), X);
}
