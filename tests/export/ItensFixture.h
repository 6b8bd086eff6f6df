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
        insere("DESCON", {{"CONTA", Value(s(conta))}, {"AGENCIA", Value("1234")}, {"BANCO", Value("1")},
                          {"BALCO", Value("1112")}, {"BALCO_ORB", Value("111111901")}, {"CLASSQZ", Value(s(classe))},
                          {"EMPRESA", Value(1)}, {"DT_INSERIR_CORVALIA", Value(dia(1, 1))}});
    }
    // A line with a bank account and a commitment, as domicile and payments read it.
    struct Bancaria {
        const char *banco, *agencia, *conta, *dv, *tipo, *contaCadastro;
    };
    void linhaBancaria(int seq, const char *balco, const Bancaria &b)
    {
        linha(seq, s(balco), "", "10",
              {{"BANCO", Value(s(b.banco))}, {"AGENCIA", Value(s(b.agencia))}, {"CONTA_XML", Value(s(b.conta))},
               {"DVCONTA_XML", Value(s(b.dv))}, {"CONTA_TIPO", Value(s(b.tipo))}, {"CONTA", Value(s(b.contaCadastro))},
               {"NDOC", Value("5")}, {"NDOC_TIPO", Value("1")}, {"ANO_DOC", Value(QString::number(exercicio - 1))},
               {"NUMLIQ", Value("7")}, {"DATA_XML", Value(dia(2, 10))}, {"FONGRUPO", Value("1")}});
    }
    // A domicile line with its source complement and group.
    void linhaDomicilio(int seq, const char *balco, const char *fonro, const char *grupo)
    {
        linha(seq, s(balco), "10", "",
              {{"BANCO", Value("001")}, {"AGENCIA", Value("1234")}, {"CONTA_XML", Value("12345")},
               {"CONTA_TIPO", Value("1")}, {"FONRO", Value(s(fonro))}, {"FONGRUPO", Value(s(grupo))}});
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
