#include "export/layouts/common/Itens.h"

#include "export/Formatacao.h"
#include "export/layouts/common/ModuloAnual.h"
#include "platform/dataset/InterceptClientDataSet.h"

namespace orb::exporta::itens {

const EscritorItem *Escritor(int tipo)
{
    if (const EscritorItem *e = Genericos(tipo))
        return e;
    if (const EscritorItem *e = Orcamentarios(tipo))
        return e;
    return Execucao(tipo);
}

QString ioc(const ItemContexto &c)
{
    const QString u = c.texto(QStringLiteral("FONINDUSO"));
    return u.isEmpty() || u == QLatin1String("0") ? QStringLiteral("1") : u;
}

namespace {

QString s(const char *utf8) { return QString::fromUtf8(utf8); }

void generica(ItemContexto &c)
{
    c.trace();
    c.abreItem();
    c.atributoSupeFinanceiro(21, s("CONTA GENÉRICA"));
    c.elemento(QStringLiteral("cc:tipoIDCL"), QStringLiteral("0"));
    c.contaContabil();
    c.fechaItem();
}

void disponibilidade(ItemContexto &c, GrupoTipo8 regra)
{
    const QString titulo = QStringLiteral("DISPONIBILIDADE FINANCEIRA");
    c.verificaGrupoFonte(1, titulo);
    c.trace();
    c.abreItem();
    const QString balco = c.balco();
    const QString grupo = c.texto(QStringLiteral("FONGRUPO"));
    const QString fonro = c.texto(QStringLiteral("FONRO"));
    c.abre(QStringLiteral("cc:fonteRecurso"));
    c.elemento(QStringLiteral("gen:ioc"), balco == QLatin1String("821110200")   ? QStringLiteral("2")
                                          : balco == QLatin1String("821110100") ? QStringLiteral("1")
                                                                                : ioc(c));
    c.elemento(QStringLiteral("gen:tipoFontRecurso"), FormataCodigo(grupo, 3));
    QString comp;
    const QString inicio = balco.left(3);
    if ((inicio != QLatin1String("721") && inicio != QLatin1String("821")) || !fonro.isEmpty())
        comp = ZerosEsquerdaFixo(fonro, 4);
    else if (grupo == QLatin1String("410")
             || (regra != GrupoTipo8::Nenhum && c.texto(QStringLiteral("TIPOEMP")) == QLatin1String("8")
                 && (regra == GrupoTipo8::Formatado ? FormataCodigo(grupo, 3) : grupo) == QLatin1String("001")))
        comp = QStringLiteral("1111");
    else if (grupo == QLatin1String("420"))
        comp = QStringLiteral("2111");
    else
        comp = QStringLiteral("9999");
    c.elemento(QStringLiteral("gen:tipoCompFontRecurso"), comp);
    c.fecha(QStringLiteral("cc:fonteRecurso"));
    c.atributoSupeFinanceiro(1, titulo);
    c.contaContabil();
    c.fechaItem();
}

// The group of the same bank account on another journal row of the entity
// (the first by journal line, so a run always finds the same one); "" when
// none has one. Answers are kept for the run.
QString grupoDaConta(ItemContexto &c)
{
    QHash<QString, QString> *cache = &c.modulo.Memoria(QStringLiteral("GRUPO_CONTA_BANCARIA"));
    const QString conta = c.texto(QStringLiteral("CONTA_XML"));
    const QString ug = c.texto(QStringLiteral("UG"));
    const QString chave = ug + u'|' + conta;
    const auto achado = cache->constFind(chave);
    if (achado != cache->constEnd())
        return *achado;
    QString sql = QStringLiteral("SELECT FIRST 1 FONGRUPO FROM CONDIA_ORB WHERE CONTA_XML = :CONTA AND UG = :UG "
                                 "AND FONGRUPO IS NOT NULL AND FONGRUPO <> '' AND FONGRUPO <> '0'");
    orb::db::Params p{{QStringLiteral("CONTA"), orb::Value(conta)}, {QStringLiteral("UG"), c.linha.valor(QStringLiteral("UG"))}};
    const int cliente = orb::InterceptSettings::currentClient();
    if (cliente >= 0) {
        sql += QStringLiteral(" AND DB = :DB");
        p.push_back({QStringLiteral("DB"), orb::Value(cliente)});
    }
    sql += QStringLiteral(" ORDER BY SEQUENCIA");
    const QString r = c.modulo.Contexto().conexao->scalar(sql, p).toString();
    cache->insert(chave, r);
    return r;
}

void domicilio(ItemContexto &c, bool classePelaConta)
{
    const QString titulo = s("DOMICÍLIO BANCÁRIO");
    const QString balco = c.balco();
    c.trace();
    const QString tipoConta = c.texto(QStringLiteral("CONTA_TIPO"));
    if (balco.trimmed() == QLatin1String("111110100") && tipoConta.trimmed() != QLatin1String("0"))
        c.erro(2, titulo, c.texto(QStringLiteral("CONTA_XML")),
               s("CLASSIFICAÇÃO DA CONTA ORB-QZ INCORRETA, Nº VIDUDE = ") + c.sequencia,
               s("INFORME NO MÓDULO \"DAZARU\" EM \"MANUTENÇÃO DAS DAZARU CORRENTES\", ATENÇÃO SERÁ NECESSÁRIO "
                 "RE-GERAR O DIÁRIO!"));
    c.abreItem();
    const QString banco = FormataCodigo(c.texto(QStringLiteral("BANCO")), 3);
    c.elemento(QStringLiteral("cc:codigoBanco"), banco);
    c.elemento(QStringLiteral("cc:codigoAgencia"), FormataCodigo(c.texto(QStringLiteral("AGENCIA")).right(4), 4));
    QString conta = c.texto(QStringLiteral("CONTA_XML"));
    const QString dv = c.texto(QStringLiteral("DVCONTA_XML"));
    if (dv.size() == 1 && dv.at(0) >= u'0' && dv.at(0) <= u'9')
        conta += dv;
    c.elemento(QStringLiteral("cc:numeroContBancaria"), FormataCodigo(conta, 10));
    c.elemento(QStringLiteral("cc:tipoContBancaria"),
               banco == QLatin1String("000") ? QStringLiteral("0")
               : classePelaConta             ? c.texto(QStringLiteral("CLASSQZ"))
                                             : tipoConta);
    c.atributoSupeFinanceiro(2, titulo);
    c.verificaGrupoFonte(2, titulo);

    const QString grupo = c.texto(QStringLiteral("FONGRUPO"));
    const QString fonro = c.texto(QStringLiteral("FONRO"));
    c.abre(QStringLiteral("cc:fonteRecurso"));
    c.elemento(QStringLiteral("gen:ioc"), ioc(c));
    const bool temGrupo = !grupo.isEmpty() && grupo != QLatin1String("0");
    const QString outro = temGrupo ? grupo : grupoDaConta(c);
    c.elemento(QStringLiteral("gen:tipoFontRecurso"), outro.isEmpty() ? QStringLiteral("000") : FormataCodigo(outro, 3));
    QString comp;
    if (fonro.isEmpty() && grupo == QLatin1String("800"))
        comp = QStringLiteral("1111");
    else if (fonro.isEmpty() && grupo == QLatin1String("801"))
        comp = QStringLiteral("2111");
    else if (!fonro.isEmpty() && balco != QLatin1String("113510400") && fonro != QLatin1String("0"))
        comp = ZerosEsquerdaFixo(fonro, 4);
    else
        comp = QStringLiteral("9999");
    c.elemento(QStringLiteral("gen:tipoCompFontRecurso"), comp);
    c.fecha(QStringLiteral("cc:fonteRecurso"));

    const orb::Value &ie = c.linha.valor(QStringLiteral("IE"));
    c.elemento(QStringLiteral("cc:tipoRegiDomiBancario"),
               !ie.isNull() && ie.toInt64() > 1 ? c.texto(QStringLiteral("TIPO_MOV")) : QStringLiteral("1"));
    c.contaContabil();
    c.fechaItem();
}

void credor(ItemContexto &c)
{
    const QString titulo = s("LANÇAMENTO CONTÁBIL");
    c.trace();
    const QString doc = c.texto(QStringLiteral("FORN_IDENT"));
    if (doc.trimmed().isEmpty())
        c.erro(8, titulo, c.sequencia, QStringLiteral("CNPJ/CPF DO CREDOR/FORNECEDOR INVÁLIDO"),
               s("CORRIJA NO MODULO \"VEDEZE RURUV\", Nº VIDUDE = ") + c.sequencia + QStringLiteral(" CONTA = ")
                   + c.balco() + QStringLiteral(" TAG = (3)"));
    c.abreItem();
    const QString credor = SoNumeros(doc.size() < 11 ? QStringLiteral("00000000000000") : doc);
    c.verificaDocumentoZerado(8, titulo, doc, credor);
    c.elemento(QStringLiteral("cc:cpfCnpjCredor"), credor);
    c.atributoSupeFinanceiro(8, titulo, false);
    c.elemento(QStringLiteral("cc:tipoIDCL"), QStringLiteral("0"));
    c.verificaSupeFinanceiro(8, titulo);
    c.contaContabil();
    c.fechaItem();
}

EscritorItem escritorDisponibilidade(GrupoTipo8 regra)
{
    return {"DisponibilidadeFinanceira",
            "cc:DisponibilidadeFinanceira",
            QStringLiteral("1. DISPONIBILIDADE FINANCEIRA "),
            -1,
            CabecaItemTipoEmpresa(),
            QStringLiteral("INNER JOIN TABEMPRESA ON TABEMPRESA.EMPRESA = CONDIA_ORB.UG "),
            false,
            {},
            {},
            [regra](ItemContexto &c) { disponibilidade(c, regra); }};
}

} // namespace

const EscritorItem *Disponibilidade(GrupoTipo8 regra)
{
    static const EscritorItem texto = escritorDisponibilidade(GrupoTipo8::Texto);
    static const EscritorItem formatado = escritorDisponibilidade(GrupoTipo8::Formatado);
    static const EscritorItem nenhum = escritorDisponibilidade(GrupoTipo8::Nenhum);
    return regra == GrupoTipo8::Formatado ? &formatado : regra == GrupoTipo8::Nenhum ? &nenhum : &texto;
}

const EscritorItem *DomicilioPelaConta()
{
    static const EscritorItem e{"DomicilioBancario", "cc:DomicilioBancario", s("2. DOMICÍLIO BANCÁRIO "), -1,
                                CabecaItem() + QStringLiteral("   ") + ExpressaoClassePelaConta()
                                    + QStringLiteral(" AS CLASSQZ, "),
                                {}, false, {}, {}, [](ItemContexto &c) { domicilio(c, true); }};
    return &e;
}

const EscritorItem *Genericos(int tipo)
{
    static const EscritorItem eGenerica{"ContaGenerica", "cc:ContaGenerica", s("21. CONTA GENÉRICA "), 21,
                                        {}, {}, false, {}, {}, generica};
    static const EscritorItem eDomicilio{"DomicilioBancario", "cc:DomicilioBancario", s("2. DOMICÍLIO BANCÁRIO "), -1,
                                         {}, {}, false, {}, {}, [](ItemContexto &c) { domicilio(c, false); }};
    static const EscritorItem eCredor{"CredorFornecedor", "cc:CredorFornecedor", QStringLiteral("3. CREDOR/FORNECEDOR "),
                                      -1, {}, {}, false, {}, {}, credor};
    switch (tipo) {
    case 0:
    case 21:
        return &eGenerica;
    case 1:
        return Disponibilidade(GrupoTipo8::Texto);
    case 2:
        return &eDomicilio;
    case 3:
        return &eCredor;
    default:
        return nullptr;
    }
}

} // namespace orb::exporta::itens
