/*
 * Lets one test body run against the export module of any fiscal year from 2020 to 2025. The
 * fixture holds the year in exercicio, fills the year's database with rows, and secao builds that
 * year's module with an open document, handed back through the common base type. corre casts it
 * back to the concrete year, so that a generic lambda can call its sections, which Aberto makes
 * public; em then reads the texts they wrote. exercicio must stay the same between secao and
 * corre, since both choose the type by it.
 */
#pragma once
// An export case of any fiscal year: the year's database and module, its
// sections run one by one on a document of the test's own, and helpers for
// the registers, commitments and terms the cases need.

#include "ExportacaoFixture.h"

#include <gtest/gtest.h>

namespace orb::exporta::test {

inline QString s(const char *utf8) { return QString::fromUtf8(utf8); }
// Amounts are given as text, so no binary floating-point value comes between the literal and the
// Decimal.
inline orb::Decimal dec(const char *t) { return orb::Decimal::fromString(QString::fromLatin1(t)); }

// A year's module whose sections a test runs one by one on its own document.
template <class Ano> class Aberto : public Ano {
public:
    using Ano::Ano;
    // Prepara puts the root element here and em reads from it, so each module has a document of
    // its own.
    orb::xml::Document doc;
    // Must run before a section is called. It sets just one of the two root nodes, so the flag has
    // to match the document the section writes to: true for commitments, false for the auxiliary
    // registers.
    void Prepara(bool empenhos = false)
    {
        if (empenhos)
            this->NodeEmpenhoseRP = this->IniciaDocumento(doc, QStringLiteral("emp:EmpenhoseRP"), QStringLiteral("emp"),
                                                          TdmGeralAnual::NamespacesEmpenhos());
        else
            this->NodeCadastrosAuxiliares =
                this->IniciaDocumento(doc, QStringLiteral("aux:CadastrosAuxiliares"), QStringLiteral("aux"),
                                      TdmGeralAnual::NamespacesCadastros());
    }
    // Gives the texts of the elements colhe gathers from the root under this name, in the order
    // gathered. With no match the list is empty, so a test can check that an element was not
    // written.
    QStringList em(const QString &nome) const
    {
        QList<orb::xml::Element> es;
        colhe(doc.documentElement(), nome, es);
        QStringList r;
        for (const auto &e : es)
            r << e.text();
        return r;
    }
    using Ano::Acao;
    using Ano::AgentePolitico;
    using Ano::CadastroDazaru;
    using Ano::ConciliacaoBancaria;
    using Ano::Decretos;
    using Ano::Empenhos;
    using Ano::Fornecedores;
    using Ano::Gestor;
    using Ano::Metas;
    using Ano::Orcamento;
    using Ano::Ordenador;
    using Ano::Programas;
    using Ano::RestosInscritos;
    using Ano::Retencao;
    using Ano::UnidadeOrcamentaria;
};

// What a year's tests need of its database: a client of the year, two
// entities, a unit each, suppliers, commitments and terms.
class AnoExportacao : public BaseExportacao {
protected:
    // The constructor runs before SetUp, so the year is already in place when the base prepares
    // its data.
    explicit AnoExportacao(int ano = 2024) { exercicio = ano; }

    void SetUp() override
    {
        // The base goes first; the second entity and the units are added to what it sets up. Unit
        // 020200 carries the code given to entity 2, and 020100 is the unit the budget fichas use.
        BaseExportacao::SetUp();
        entidade(2, 2, QStringLiteral("020200"));
        for (const char *u : {"020100", "020200"})
            insere("TABUNIDADE", {{"CODLO", Value(u)}, {"NOME", Value("UNIDADE")}, {"CODORB", Value("1")}});
    }

    // Dates follow the fixture's year, so a case can be repeated for another one. dia(2, 29) is
    // valid in 2020 and 2024 but gives an invalid date in the years between.
    QDate dia(int mes, int d) const { return QDate(exercicio, mes, d); }

    template <class Ano> std::unique_ptr<TdmGeralAnual> aberto(bool empenhos)
    {
        auto m = std::make_unique<Aberto<Ano>>(sessao().contexto());
        m->Prepara(empenhos);
        return m;
    }
    std::unique_ptr<TdmGeralAnual> secao(int mes, bool empenhos = false)
    {
        // The month is set on geral() before the module is built. Each call returns a new module
        // owned by the caller, with a fresh document.
        geral().DefineMes(mes, exercicio);
        // A year without a case of its own gets the 2025 module. A new year needs a case both here
        // and in corre, or the cast there would name the wrong type.
        switch (exercicio) {
        case 2020: return aberto<TdmGeral2020>(empenhos);
        case 2021: return aberto<TdmGeral2021>(empenhos);
        case 2022: return aberto<TdmGeral2022>(empenhos);
        case 2023: return aberto<TdmGeral2023>(empenhos);
        case 2024: return aberto<TdmGeral2024>(empenhos);
        default: return aberto<TdmGeral2025>(empenhos);
        }
    }
    // The sections of the year's module, opened.
    template <class F> void corre(TdmGeralAnual &m, F f)
    {
        // The casts are unchecked: m must come from secao under the same exercicio, otherwise the
        // behaviour is undefined. f is compiled for all six types, so it can use just what every
        // year's module offers.
        switch (exercicio) {
        case 2020: f(static_cast<Aberto<TdmGeral2020> &>(m)); break;
        case 2021: f(static_cast<Aberto<TdmGeral2021> &>(m)); break;
        case 2022: f(static_cast<Aberto<TdmGeral2022> &>(m)); break;
        case 2023: f(static_cast<Aberto<TdmGeral2023> &>(m)); break;
        case 2024: f(static_cast<Aberto<TdmGeral2024> &>(m)); break;
        default: f(static_cast<Aberto<TdmGeral2025> &>(m)); break;
        }
    }
    QStringList em(TdmGeralAnual &m, const char *nome)
    {
        QStringList r;
        // corre returns nothing, so the lambda hands its result out through the captured r.
        corre(m, [&](auto &a) { r = a.em(s(nome)); });
        return r;
    }

    void agente(int codigo, const char *cpf, const QDate &data)
    {
        // codigo serves as both surrogate key and code. It should be positive, since the database
        // replaces a negative key with a number of its own.
        insere("ORBQZ_AGENTEPOLITICO", {{"PK_ORBQZ_AGENTEPOLITICO", Value(codigo)},
                                        {"CODIGO", Value(codigo)},
                                        {"CPF", Value(s(cpf))},
                                        {"RG", Value("12345")},
                                        {"ORGAO", Value("SSP")},
                                        {"NOME", Value("JOAO")},
                                        {"EMAIL", Value("joao@mail.qz")},
                                        {"TIPO", Value("1")},
                                        {"DATA", Value(data)}});
    }
    void fornecedor(int codif, const char *tipo, const char *insmf)
    {
        // empenho writes its commitments with CODIF 1, so a case that needs their supplier adds it
        // here with codif 1.
        insere("DESFOR", {{"CODIF", Value(codif)},
                          {"NOME", Value("FORNECEDOR")},
                          {"INSMF", Value(s(insmf))},
                          {"CODTIP", Value(s(tipo))}});
    }
    // The free resources' source group of the year's court tables.
    const char *grupoLivre() const { return exercicio <= 2021 ? "001" : "500"; }
    // Budget ficha of unit 02.01.00 of entity 1.
    void ficha(int ficha, const char *funcao = "04")
    {
        // The source group follows the year: 001 up to 2021, 500 from 2022 on. A commitment refers
        // to this row by its ficha number.
        insere("DESDIS", {{"FICHA", Value(ficha)},
                          {"EMPRESA", Value(1)},
                          {"EXTRA", Value("N")},
                          {"CODLO", Value("020100")},
                          {"FUNCAO", Value(s(funcao))},
                          {"SUBFUNCAO", Value("122")},
                          {"PROGRAMA", Value("0002")},
                          {"PROJATIV", Value("2001")},
                          {"CFPRO", Value("04.122.0002.2001")},
                          {"CATEC", Value("3.3.90.30.00")},
                          {"FONINDUSO", Value("0")},
                          {"FONGRUPO", Value(grupoLivre())}});
    }
    void empenho(int pkemp, int ficha, const QDate &data, std::vector<Coluna> outras = {})
    {
        // The key also serves as the commitment number, as text: 7 gives NEMPG "7". Each
        // commitment is worth 1000, and outras carries the further columns a case needs, passed to
        // insere apart from the fixed ones.
        insere("DESPES",
               {{"PKEMP", Value(pkemp)},
                {"FICHA", Value(ficha)},
                {"NEMPG", Value(QString::number(pkemp))},
                {"TPEM", Value("OR")},
                {"DATAE", Value(data)},
                {"VADEM", Value(dec("1000"))},
                {"CODIF", Value(1)},
                {"CATEGORIA", Value("3")},
                {"GRUPO", Value("3")},
                {"MODALIDADE", Value("90")},
                {"ELEMENTO", Value("30")},
                {"DESDOBRO", Value("01")},
                {"CATEC", Value("3.3.90.30.01")},
                {"PRODU", Value(QString(60, u'H'))},
                {"FONRO", Value("9999")},
                {"VINGRUPO", Value("999")},
                {"VINCODIGO", Value("0")}},
               outras);
    }
    QStringList estados()
    {
        // The list is read from geral(), not from the module that secao returned, and its order is
        // kept.
        QStringList r;
        for (const LinhaStatus &l : geral().lstStatus)
            r << l.elemento;
        return r;
    }
    QString texto(const char *nome) const
    {
        // A file that cannot be opened and an empty one both give an empty string, so an empty
        // result alone does not prove that the file exists.
        QFile f(arquivo(nome));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

// Takes the default year, 2024, and gives the cases tied to that year a suite name of their own.
class Layout2024 : public AnoExportacao {};

// The same case for each fiscal year of the parameter.
class PorAno : public AnoExportacao, public ::testing::WithParamInterface<int> {
protected:
    // GoogleTest sets the parameter before it constructs the fixture, so GetParam can be used here
    // and the year is known before SetUp.
    PorAno() : AnoExportacao(GetParam()) {}
};

} // namespace orb::exporta::test
