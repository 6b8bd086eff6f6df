#pragma once
// The current-account item cases of the older layouts, each against a
// later year: the lines they write and what the items hold, item by item.

#include "AnoFixture.h"

inline void PrintTo(const QString &t, std::ostream *os) { *os << '"' << t.toStdString() << '"'; }

namespace orb::exporta::test {

// What porItem gives for an item without the element.
inline const char *const kAusente = "<ausente>";

class ItensPorAno : public PorAno {
protected:
    // An account of the bank-account register with its class.
    void contaBancaria(const char *conta, const char *classe)
    {
        insere("DESCON", {{"CONTA", Value(s(conta))},
                          {"AGENCIA", Value("1234")},
                          {"BANCO", Value("1")},
                          {"BALCO", Value("1112")},
                          {"BALCO_ORB", Value("111111901")},
                          {"CLASSQZ", Value(s(classe))},
                          {"EMPRESA", Value(1)},
                          {"DT_INSERIR_CORVALIA", Value(dia(1, 1))}});
    }
    // A line with a bank account and a commitment, as domicile and payments read it.
    struct Bancaria {
        const char *banco, *agencia, *conta, *dv, *tipo, *contaCadastro;
    };
    void linhaBancaria(int seq, const char *balco, const Bancaria &b)
    {
        linha(seq, s(balco), "", "10",
              {{"BANCO", Value(s(b.banco))},
               {"AGENCIA", Value(s(b.agencia))},
               {"CONTA_XML", Value(s(b.conta))},
               {"DVCONTA_XML", Value(s(b.dv))},
               {"CONTA_TIPO", Value(s(b.tipo))},
               {"CONTA", Value(s(b.contaCadastro))},
               {"NDOC", Value("5")},
               {"NDOC_TIPO", Value("1")},
               {"ANO_DOC", Value(QString::number(exercicio - 1))},
               {"NUMLIQ", Value("7")},
               {"DATA_XML", Value(dia(2, 10))},
               {"FONGRUPO", Value("1")}});
    }
    // Bank-account cases: each a line, then per item its agency, account and
    // kind in the older year (antigo) or in the later one.
    struct CasoBanco {
        const char *nome, *balco;
        Bancaria linha;
        const char *agencia, *conta, *tipo, *agenciaDepois, *contaDepois, *tipoDepois;
    };
    void verificaBancos(const std::vector<CasoBanco> &casos, bool antigo)
    {
        int seq = 1;
        for (const CasoBanco &c : casos)
            linhaBancaria(seq++, c.balco, c.linha);
        geral().DefineMes(2, exercicio);
        lancamentos();
        const QStringList agencias = porItem("cc:codigoAgencia"), contas = porItem("cc:numeroContBancaria"),
                          tipos = porItem("cc:tipoContBancaria");
        ASSERT_EQ(agencias.size(), int(casos.size()));
        for (int i = 0; i < agencias.size(); ++i) {
            const CasoBanco &c = casos[std::size_t(i)];
            EXPECT_EQ(agencias[i], s(antigo ? c.agencia : c.agenciaDepois)) << c.nome;
            EXPECT_EQ(contas[i], s(antigo ? c.conta : c.contaDepois)) << c.nome;
            EXPECT_EQ(tipos[i], s(antigo ? c.tipo : c.tipoDepois)) << c.nome;
        }
    }
    // The domicile's source complement, in the element of the year: the
    // older layouts know the groups 410 and 420 for a line without
    // complement and send a complement "0" as any other; the later ones know
    // 800 and 801 and send "0" as 9999.
    void verificaComplementoDomicilio(bool antigo, const QString &elemento)
    {
        conta(QStringLiteral("111111901"), QStringLiteral("(2)"));
        conta(QStringLiteral("113510400"), QStringLiteral("(2)"));
        const struct Caso {
            const char *balco, *fonro, *grupo, *antigo, *depois;
        } casos[] = {
            {"111111901", "0", "1", "0000", "9999"},  {"111111901", "", "410", "1111", "9999"},
            {"111111901", "", "420", "2111", "9999"}, {"111111901", "", "800", "9999", "1111"},
            {"111111901", "", "801", "9999", "2111"}, {"111111901", "12", "1", "0012", "0012"},
            {"113510400", "12", "1", "9999", "9999"},
        };
        int seq = 1;
        for (const Caso &c : casos)
            linha(seq++, s(c.balco), "10", "",
                  {{"BANCO", Value("001")},
                   {"AGENCIA", Value("1234")},
                   {"CONTA_XML", Value("12345")},
                   {"CONTA_TIPO", Value("1")},
                   {"FONRO", Value(s(c.fonro))},
                   {"FONGRUPO", Value(s(c.grupo))}});
        geral().DefineMes(2, exercicio);
        lancamentos();
        QStringList esperados;
        for (const Caso &c : casos)
            esperados << s(antigo ? c.antigo : c.depois);
        EXPECT_EQ(textos(elemento), esperados);
    }
    // Per item of the file, the text of its first element of that name
    // (kAusente where the item has none).
    QStringList porItem(const char *nome)
    {
        QList<orb::xml::Element> itens;
        colhe(documento().documentElement(), QStringLiteral("lan:LancamentoContabilItem"), itens);
        QStringList r;
        for (const orb::xml::Element &i : itens) {
            QList<orb::xml::Element> es;
            colhe(i, s(nome), es);
            r << (es.isEmpty() ? s(kAusente) : es.first().text());
        }
        return r;
    }
    // The names of the children of the first element of that name.
    QStringList filhos(const char *nome)
    {
        QList<orb::xml::Element> es;
        colhe(documento().documentElement(), s(nome), es);
        QStringList r;
        if (!es.isEmpty())
            for (const orb::xml::Element &c : es.first().children())
                r << c.name();
        return r;
    }
    // The errors of a section whose text holds that part.
    QStringList errosCom(int secao, const char *parte) { return errosDaSecao(secao).filter(s(parte)); }
};

} // namespace orb::exporta::test
