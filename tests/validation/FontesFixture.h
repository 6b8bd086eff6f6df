#pragma once
// The funding-source tables of a state on a database made from db/nuve:
// two clients, register rows that use one code each, and the counts of
// the code tables.

#include "core/ScriptedDialogs.h"

#include "FontesVaziasFixture.h"
#include "ValidacaoFixture.h"
#include "validation/ListasPorAno.h"

#include <QJsonArray>
#include <functional>

namespace orb::validation::test {

class FontesRegistros : public FontesVazias {
protected:
    // Client 1 of the state and year (client 2, of the same state, holds
    // rows of its own), and the object that works on client 1.
    std::unique_ptr<TVerificacoesCadastro> de(const char *uf, int ano)
    {
        nuve().execute(QStringLiteral("DELETE FROM CADCLI"));
        cliente(Value(1), QString::number(ano), q(uf), QStringLiteral("11.111.111/0001-11"));
        cliente(Value(2), QString::number(ano), q(uf), QStringLiteral("22.222.222/0001-22"));
        return cria(1);
    }
    static void mudaAno(int ano)
    {
        nuve().execute(QStringLiteral("UPDATE CADCLI SET MEXER = :M"),
                       {{QStringLiteral("M"), Value(QString::number(ano))}});
    }
    // Client 1's rows of use ids, groups, source codes, detailed sources,
    // application groups and application codes.
    static std::vector<int> contagens()
    {
        std::vector<int> r;
        for (const char *t : {"FONINDUSO", "FONGRUPO", "FONCODIGO", "FONRO", "VINGRUPO", "VINCODIGO"})
            r.push_back(conta(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE DB = 1").arg(QString::fromLatin1(t))));
        return r;
    }
    // The highest key of the code tables: a run that writes nothing leaves it.
    static int maiorChave()
    {
        int m = 0;
        for (const char *t : {"FONINDUSO", "FONGRUPO", "FONCODIGO", "FONRO", "VINGRUPO", "VINCODIGO"})
            m = std::max(m,
                         conta(QStringLiteral("SELECT COALESCE(MAX(PK_%1), 0) FROM %1").arg(QString::fromLatin1(t))));
        return m;
    }
    // One register row of a client using a code in a column.
    static void registro(const QString &tabela, int chave, int db, const QString &coluna, const Value &codigo)
    {
        QString colunas = QStringLiteral("PK_%1, DB, %2").arg(tabela, coluna), valores = QStringLiteral(":K, :DB, :C");
        if (tabela == u"DESDIS" || tabela == u"RECDIS") {
            colunas += QStringLiteral(", FICHA");
            valores += QStringLiteral(", :K");
        }
        if (tabela == u"DESCON_DETALHE") {
            colunas += QStringLiteral(", CONTAD");
            valores += QStringLiteral(", :K");
        }
        nuve().execute(
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(tabela, colunas, valores),
            {{QStringLiteral("K"), Value(chave)}, {QStringLiteral("DB"), Value(db)}, {QStringLiteral("C"), codigo}});
    }
    // A code row of a client.
    static void codigo(const QString &tabela, int chave, int db, const QString &valor, const QString &texto = {})
    {
        const QString coluna = tabela == u"FONGRUPO"    ? QStringLiteral("FONGRUPODESC")
                               : tabela == u"FONCODIGO" ? QStringLiteral("FONCODIGODESC")
                               : tabela == u"VINGRUPO"  ? QStringLiteral("VINGRUPONOME")
                                                        : QStringLiteral("DESCRICAO");
        nuve().execute(
            QStringLiteral("INSERT INTO %1 (PK_%1, DB, %1, %2) VALUES (:K, :DB, :V, :T)").arg(tabela, coluna),
            {{QStringLiteral("K"), Value(chave)},
             {QStringLiteral("DB"), Value(db)},
             {QStringLiteral("V"), Value(valor)},
             {QStringLiteral("T"), texto.isNull() ? Value() : Value(texto)}});
    }
    // The rows of a block of a data file that a year writes.
    static int linhasNoAno(const QString &arquivo, const QString &ramo, int porta, const QString &escritor, int ano)
    {
        const QJsonArray portas = LeDadosValidacao(arquivo).value(ramo).toArray();
        int n = 0;
        std::function<void(const QJsonArray &)> soma = [&](const QJsonArray &passos) {
            for (const QJsonValue &p : passos) {
                const QJsonObject o = p.toObject();
                QJsonObject b = o.value(u"bloco").toObject();
                if (o.contains(u"faltantes"))
                    b = o.value(u"faltantes").toObject().value(u"bloco").toObject();
                if (o.contains(u"escolha"))
                    soma(o.value(u"escolha").toObject().value(u"entao").toArray());
                if (b.value(u"escritor").toString() != escritor)
                    continue;
                for (const QJsonValue &l : b.value(u"linhas").toArray()) {
                    const QJsonObject c = l.toObject();
                    if ((!c.contains(u"de") || ano >= c.value(u"de").toInt())
                        && (!c.contains(u"ate") || ano <= c.value(u"ate").toInt()))
                        ++n;
                }
            }
        };
        soma(portas.at(porta).toObject().value(u"passos").toArray());
        return n;
    }

    // Texts changed by hand after a first call; the second call tells by
    // what it leaves whether it wrote.
    static void mexe()
    {
        sql(QStringLiteral("UPDATE FONGRUPO SET FONGRUPODESC = 'mexido' WHERE FONGRUPO IN ('1', '00', '500')"));
        sql(QStringLiteral("UPDATE FONCODIGO SET FONCODIGODESC = 'mexido' WHERE FONCODIGO IN ('500', '00')"));
        sql(QStringLiteral("UPDATE FONRO SET DESCRICAO = 'mexido' WHERE FONRO = 0"));
        sql(QStringLiteral("UPDATE VINGRUPO SET VINGRUPONOME = 'mexido' WHERE VINGRUPO IN ('060', '999')"));
    }
    static int mexidos()
    {
        return conta(QStringLiteral("SELECT COUNT(*) FROM FONGRUPO WHERE FONGRUPODESC = 'mexido'"))
               + conta(QStringLiteral("SELECT COUNT(*) FROM FONCODIGO WHERE FONCODIGODESC = 'mexido'"))
               + conta(QStringLiteral("SELECT COUNT(*) FROM FONRO WHERE DESCRICAO = 'mexido'"))
               + conta(QStringLiteral("SELECT COUNT(*) FROM VINGRUPO WHERE VINGRUPONOME = 'mexido'"));
    }
    struct Caso {
        int ano;
        const char *marcadores; // "TABLE code[=text]" rows of client 1, separated by ";"
        std::vector<int> linhas;
        int ficam;                     // texts changed by hand that the second call leaves
        std::vector<int> segunda = {}; // the rows after the second call, when not the same
    };
    void anos(const char *uf, const std::vector<Caso> &casos)
    {
        for (const Caso &c : casos) {
            SCOPED_TRACE(c.ano);
            SCOPED_TRACE(c.marcadores);
            SetUp();
            auto v = de(uf, c.ano);
            int k = 1;
            for (const QString &m : q(c.marcadores).split(u';', Qt::SkipEmptyParts)) {
                const QString t = m.trimmed();
                const int espaco = t.indexOf(u' '), igual = t.indexOf(u'=');
                codigo(t.left(espaco), k++, 1, t.mid(espaco + 1, igual < 0 ? -1 : igual - espaco - 1),
                       igual < 0 ? QString() : t.mid(igual + 1));
            }
            v->ATUALIZA_FONTES();
            EXPECT_EQ(contagens(), c.linhas);
            mexe();
            v->ATUALIZA_FONTES();
            EXPECT_EQ(contagens(), c.segunda.empty() ? c.linhas : c.segunda);
            EXPECT_EQ(mexidos(), c.ficam);
            EXPECT_TRUE(dialogos.messages().empty()) << dialogos.last().text.toStdString();
            EXPECT_TRUE(v->ListaErros().isEmpty()) << v->Erros().toStdString();
        }
    }
};

} // namespace orb::validation::test
