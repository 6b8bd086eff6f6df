// The registration table against the two lists and the table of captions:
// an entry, a module or a window the table lacks would never be registered.

#include "reports/ModuloAnexo.h"
#include "reports/SelecaoAnexos.h"
#include "reports/forms/RegistroAnexos.h"

#include <gtest/gtest.h>

#include <QSet>
#include <algorithm>
#include <utility>

namespace {

using Lista = TSelecaoAnexos::Lista;

struct Entrada {
    Lista lista;
    int ano;
    QString anexo, acao, classe;
};

// Every entry that names a class, in every year of both lists.
QList<Entrada> entradasComClasse()
{
    QList<Entrada> r;
    for (const Lista lista : {Lista::Resolucao, Lista::Portaria})
        for (int ano = 2020; ano <= 2026; ++ano) {
            TSelecaoAnexos s(lista, ano);
            s.Mostra();
            for (const EntradaAnexo &e : s.entradas) {
                const QString classe = e.acao.value(QStringLiteral("classe")).toString();
                if (!classe.isEmpty())
                    r.push_back({lista, ano, e.anexo, e.acao.value(QStringLiteral("tipo")).toString(), classe});
            }
        }
    return r;
}

QString legenda(const AnexoDasListas &a, Lista lista)
{
    return QString::fromUtf8(lista == Lista::Resolucao ? a.resolucao : a.portaria);
}

// The row is the entry's: its caption in that list (the ordinance lists of
// 2024 and 2025 differ in case only), its action, and the window it opens
// or the module it prints.
bool descreve(const AnexoDasListas &a, const Entrada &e)
{
    const QString &classe = e.acao == u"formulario" ? a.janela.classe : a.modulo.classe;
    return legenda(a, e.lista).compare(e.anexo, Qt::CaseInsensitive) == 0 && QString::fromLatin1(a.acao) == e.acao
           && classe == e.classe;
}

TEST(RegistroAnexos, EveryListEntryWithAClassHasItsRow)
{
    const QList<Entrada> entradas = entradasComClasse();
    ASSERT_FALSE(entradas.isEmpty());
    const auto &tabela = AnexosDasListas();
    for (const Entrada &e : entradas)
        EXPECT_TRUE(std::any_of(tabela.begin(), tabela.end(), [&](const AnexoDasListas &a) { return descreve(a, e); }))
            << e.ano << ' ' << e.anexo.toStdString() << ' ' << e.classe.toStdString();
}

TEST(RegistroAnexos, EveryCaptionOfTheTableIsAnEntryOfItsList)
{
    const QList<Entrada> entradas = entradasComClasse();
    for (const AnexoDasListas &a : AnexosDasListas())
        for (const Lista lista : {Lista::Resolucao, Lista::Portaria}) {
            if (legenda(a, lista).isEmpty())
                continue;
            EXPECT_TRUE(std::any_of(entradas.begin(), entradas.end(),
                                    [&](const Entrada &e) { return e.lista == lista && descreve(a, e); }))
                << legenda(a, lista).toStdString() << ' ' << a.modulo.classe.toStdString();
        }
}

// Each module of the table of captions with its parameter window, and no
// other pair.
TEST(RegistroAnexos, ModulesAndWindowsPairAsInTheTableOfCaptions)
{
    QSet<std::pair<QString, QString>> registrados, legendas;
    for (const AnexoDasListas &a : AnexosDasListas())
        registrados.insert({a.modulo.classe, a.janela.classe});
    for (const DadosAnexo &d : TabelaAnexos())
        legendas.insert({d.modulo, d.formulario});
    EXPECT_EQ(registrados, legendas);
}

} // namespace
