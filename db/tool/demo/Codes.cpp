// Standard code tables: funding sources and their parts, banks.

#include "Generator.h"

namespace orb::demo::gen {

// Each source carries an application group the court pairs with it.
void Generator::buildSources()
{
    m_sources = {
        {s("1"), s("500"), s("001"), s("0000"), s("1.500.0000"), s("200"), s("0000"),
         s("RECURSOS NÃO VINCULADOS DE IMPOSTOS")},
        {s("1"), s("540"), s("002"), s("0000"), s("1.540.0000"), s("220"), s("0001"),
         s("TRANSFERÊNCIAS DO FUNDEB - IMPOSTOS")},
        {s("1"), s("600"), s("003"), s("0000"), s("1.600.0000"), s("999"), s("0001"),
         s("TRANSFERÊNCIAS FUNDO A FUNDO DO SUS")},
        {s("1"), s("800"), s("004"), s("0000"), s("1.800.0000"), s("150"), s("0001"),
         s("RECURSOS VINCULADOS AO RPPS")},
        {s("1"), s("501"), s("005"), s("0000"), s("1.501.0000"), s("120"), s("0000"),
         s("OUTROS RECURSOS NÃO VINCULADOS")},
    };
}

void Generator::writeCodeTables(Connection &c)
{
    const int db = m_o.client;
    Table fi(c, s("FONINDUSO"), names({"PK_FONINDUSO", "DB", "FONINDUSO", "DESCRICAO"}));
    fi.insert({1, db, s("1"), s("RECURSOS DO EXERCÍCIO CORRENTE")});
    fi.insert({2, db, s("2"), s("RECURSOS DE EXERCÍCIOS ANTERIORES")});
    Table fg(c, s("FONGRUPO"), names({"PK_FONGRUPO", "DB", "FONGRUPO", "FONTIPO", "FONGRUPODESC", "FONGRUPOORB"}));
    Table fc(c, s("FONCODIGO"), names({"PK_FONCODIGO", "DB", "FONCODIGO", "TIPO", "FONCODIGODESC", "VINCULADO"}));
    Table fs(c, s("FONTE_STN"), names({"PK_FONTE_STN", "DB", "FONTE_STN", "NOME", "VALIDO"}));
    Table vg(c, s("VINGRUPO"), names({"PK_VINGRUPO", "DB", "VINGRUPO", "VINGRUPONOME"}));
    Table vc(c, s("VINCODIGO"),
             names({"PK_VINCODIGO", "DB", "VINGRUPO", "VINCODIGO", "VINCODIGONOME", "PADRAO", "VINCODIGO_ORB"}));
    int pk = 1;
    for (const Source &x : m_sources) {
        const bool free = x.grupo == u"500" || x.grupo == u"501";
        fg.insert({pk, db, x.grupo, s("1"), x.nome, x.grupo});
        fc.insert({pk, db, x.codigo, free ? s("P") : s("S"), x.nome, free ? s("N") : s("S")});
        fs.insert({pk, db, x.stn, x.nome, s("S")});
        vg.insert({pk, db, x.vingrupo, x.nome});
        vc.insert({pk, db, x.vingrupo, x.vincodigo, x.nome, s("S"), x.vincodigo});
        ++pk;
    }
    Table fr(c, s("FONRO"), names({"PK_FONRO", "DB", "FONRO", "DESCRICAO"}));
    fr.insert({1, db, std::int64_t(0), s("SEM DETALHAMENTO")});
    Table bancos(c, s("BANCOS"), names({"PK_BANCOS", "DB", "BANCO", "NOME"}));
    bancos.insert({1, db, s("000"), s("CAIXA DA TESOURARIA")});
    bancos.insert({2, db, s("001"), s("BANCO DO BRASIL S.A.")});
    bancos.insert({3, db, s("104"), s("CAIXA ECONÔMICA FEDERAL")});
}

} // namespace orb::demo::gen
