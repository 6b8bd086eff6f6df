#pragma once
// The funding-source update of one state at a time, on a database made from
// db/nuve: a client of the state and year, the rows each code table holds
// after a run, and the rows a branch of a data file writes in a year.

#include "core/ScriptedDialogs.h"
#include "validation/ListasPorAno.h"
#include "validation/ManutencaoFontes.h"

#include "ValidacaoFixture.h"

#include <algorithm>

namespace orb::validation::test {

class FontesEstado : public BasesValidacao {
protected:
    void SetUp() override
    {
        BasesValidacao::SetUp();
        for (const char *t : {"FONGRUPO", "FONINDUSO", "FONRO", "FONCODIGO", "VINGRUPO", "VINCODIGO"})
            nuve().execute(QStringLiteral("DELETE FROM ") + QString::fromLatin1(t));
        // The database numbers new rows above the keys the fixtures give, in
        // the order written.
        for (const char *t : {"FONTE_STN", "FONGRUPO", "FONINDUSO", "FONRO", "FONCODIGO", "VINGRUPO", "VINCODIGO"})
            nuve().execute(QStringLiteral("SET GENERATOR GEN_%1 TO 1000000").arg(QString::fromLatin1(t)));
        dialogos.clear();
    }
    static int conta(const QString &sql, const orb::db::Params &p = {}) { return nuve().scalar(sql, p).toInt(); }
    static QString texto(const QString &sql, const orb::db::Params &p = {}) { return nuve().scalar(sql, p).toString(); }
    static void sql(const QString &s) { nuve().execute(s); }
    std::unique_ptr<TVerificacoesCadastro> de(const QString &uf, const QString &ano, int db = 1)
    {
        cliente(Value(db), ano, uf, QStringLiteral("11.111.111/0001-11"));
        return cria(db);
    }
    // Use ids, groups, source codes, detailed sources, application groups,
    // application codes; of one client when given.
    static std::vector<int> contagens(int db = -1)
    {
        std::vector<int> r;
        for (const char *t : {"FONINDUSO", "FONGRUPO", "FONCODIGO", "FONRO", "VINGRUPO", "VINCODIGO"}) {
            const QString s = QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromLatin1(t);
            r.push_back(db < 0 ? conta(s)
                               : conta(s + QStringLiteral(" WHERE DB = :DB"), {{QStringLiteral("DB"), Value(db)}}));
        }
        return r;
    }
    // The keys the database gave so far: a run that adds no row leaves them.
    static int maiorChave()
    {
        int n = 0;
        for (const char *t : {"FONINDUSO", "FONGRUPO", "FONCODIGO", "FONRO", "VINGRUPO", "VINCODIGO"})
            n += conta(QStringLiteral("SELECT COALESCE(MAX(PK_%1), 0) FROM %1").arg(QString::fromLatin1(t)));
        return n;
    }
    static QString descricaoFonro(const char *codigo)
    {
        return texto(QStringLiteral("SELECT DESCRICAO FROM FONRO WHERE FONRO = %1").arg(QString::fromLatin1(codigo)));
    }
    static QString descricaoGrupo(const char *codigo)
    {
        return texto(QStringLiteral("SELECT FONGRUPODESC FROM FONGRUPO WHERE FONGRUPO = :C"),
                     {{QStringLiteral("C"), Value(QString::fromLatin1(codigo))}});
    }

    // The rows each block of a branch writes in the year, gates and blocks in
    // their order.
    static std::vector<int> linhasDoRamo(const QString &arquivo, const QString &ramo, int ano)
    {
        const auto vale = [ano](const QJsonValue &v) {
            const QJsonObject o = v.toObject();
            return (!o.contains(u"de") || ano >= o.value(u"de").toInt())
                   && (!o.contains(u"ate") || ano <= o.value(u"ate").toInt());
        };
        std::vector<int> r;
        for (const QJsonValue &porta : LeDadosValidacao(arquivo).value(ramo).toArray())
            for (const QJsonValue &passo : porta.toObject().value(u"passos").toArray()) {
                const QJsonObject p = passo.toObject();
                const QJsonArray linhas = p.contains(u"blocoExercicios")
                                              ? LinhasPorExercicio(p.value(u"blocoExercicios").toObject())
                                              : p.value(u"bloco").toObject().value(u"linhas").toArray();
                r.push_back(int(std::count_if(linhas.begin(), linhas.end(),
                                              [&](const QJsonValue &l) { return !l.isObject() || vale(l); })));
            }
        return r;
    }

    using Contagens = std::vector<int>; // use ids, groups, source codes, detailed sources, application groups and codes
    struct CasoAno {
        const char *ano;
        Contagens linhas;
    };
    // Each year on a fresh database, then once more: gates whose marker the
    // block writes stay shut, the others rewrite the same rows.
    void rodaAnos(const char *uf, const std::vector<CasoAno> &casos)
    {
        for (const CasoAno &c : casos) {
            SCOPED_TRACE(std::string(uf) + " " + c.ano);
            SetUp();
            auto v = de(q(uf), q(c.ano));
            v->ATUALIZA_FONTES();
            EXPECT_EQ(contagens(), c.linhas);
            const int chaves = maiorChave();
            v->ATUALIZA_FONTES();
            EXPECT_EQ(contagens(), c.linhas);
            EXPECT_EQ(maiorChave(), chaves);
            EXPECT_TRUE(dialogos.messages().empty());
            EXPECT_TRUE(v->ListaErros().isEmpty());
        }
    }

    struct CasoFalha {
        const char *uf, *ano, *tabela, *coluna, *codigo, *mensagem;
        Contagens linhas;   // the steps before the failing one stay
        Contagens completo; // and the next run writes what was undone
    };
    // A row the database refuses fails its step: one error message, the
    // step undone, the connections closed.
    void falhaNoMeio(const std::vector<CasoFalha> &casos)
    {
        for (const CasoFalha &c : casos) {
            SCOPED_TRACE(c.uf);
            SetUp();
            sql(QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT CK_TESTE_FALHA CHECK (%2 <> %3)")
                    .arg(q(c.tabela), q(c.coluna), q(c.codigo)));
            {
                auto v = de(q(c.uf), q(c.ano));
                v->ATUALIZA_FONTES();
                ASSERT_EQ(dialogos.messages().size(), 1u);
                EXPECT_TRUE(dialogos.last().text.startsWith(q(c.mensagem))) << dialogos.last().text.toStdString();
                EXPECT_EQ(dialogos.last().icon, MsgIcon::Error);
                EXPECT_EQ(v->Erros(), dialogos.last().text);
                EXPECT_FALSE(v->Conexao.isConnected());
            }
            sql(QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT CK_TESTE_FALHA").arg(q(c.tabela)));
            EXPECT_EQ(contagens(), c.linhas);
            cria()->ATUALIZA_FONTES();
            EXPECT_EQ(contagens(), c.completo);
        }
    }

    struct CasoCliente {
        const char *uf, *ano;
        Contagens linhas;
    };
    // Client 2 first, holding every marker; client 1 still gets its rows.
    void segundoCliente(const std::vector<CasoCliente> &casos)
    {
        for (const CasoCliente &c : casos) {
            SCOPED_TRACE(c.uf);
            SetUp();
            {
                auto dois = de(q(c.uf), q(c.ano), 2);
                dois->ATUALIZA_FONTES();
            }
            EXPECT_EQ(contagens(2), c.linhas);
            auto um = de(q(c.uf), q(c.ano), 1);
            um->ATUALIZA_FONTES();
            EXPECT_EQ(contagens(1), c.linhas);
            EXPECT_EQ(contagens(2), c.linhas);
        }
    }

    struct RamoDados {
        const char *arquivo, *ramo;
        int ano;
        std::vector<int> blocos;
    };
    static void confereDados(const std::vector<RamoDados> &ramos)
    {
        for (const RamoDados &r : ramos) {
            SCOPED_TRACE(std::string(r.arquivo) + " " + r.ramo + " " + std::to_string(r.ano));
            EXPECT_EQ(linhasDoRamo(q(r.arquivo), q(r.ramo), r.ano), r.blocos);
        }
    }

    ScriptedDialogs dialogos;
    ScopedDialogs escopo{dialogos};
};

} // namespace orb::validation::test
