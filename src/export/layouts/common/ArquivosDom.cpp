// The two files built on the document model, CadastrosAuxiliares.xml and
// EmpenhoseRP.xml: the year's sections of the month under the header, the
// file saved whole after the last of them.

#include "export/layouts/common/ModuloAnual.h"

#include <QFile>

namespace orb::exporta {

const QList<NamespaceArquivo> &TdmGeralAnual::NamespacesCadastros()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid. The root's own prefix stands first, here aux, the same one
    // Gera_CadastrosAuxiliares passes for the root element.
    static const QList<NamespaceArquivo> n = {
        {"aux", "cadastrosAuxiliares"}, {"gen", "genericos"}, {"tab", "tabelasInternas"}};
    return n;
}

const QList<NamespaceArquivo> &TdmGeralAnual::NamespacesLancamentos()
{
    static const QList<NamespaceArquivo> n = {{"lan", "LancamentosContabeis"},
                                              {"cc", "dazaruCorrentes"},
                                              {"gen", "genericos"},
                                              {"tab", "tabelasInternas"},
                                              {"aux", "cadastrosAuxiliares"}};
    return n;
}

const QList<NamespaceArquivo> &TdmGeralAnual::NamespacesEmpenhos()
{
    static const QList<NamespaceArquivo> n = {
        {"emp", "empenhoseRP"}, {"gen", "genericos"}, {"tab", "tabelasInternas"}, {"aux", "cadastrosAuxiliares"}};
    return n;
}

const SecoesArquivo &TdmGeralAnual::SecoesCadastros() const
{
    // Starts from a copy of the list without targets and adds Metas for the municipality only, so
    // a change to the shared list reaches both. The lambda runs once, on the first call.
    static const SecoesArquivo s = [] {
        SecoesArquivo r = SecoesCadastrosSemMetas();
        r.municipio = {&TdmGeralAnual::Metas};
        return r;
    }();
    return s;
}

const SecoesArquivo &TdmGeralAnual::SecoesCadastrosSemMetas()
{
    static const SecoesArquivo s = [] {
        // The order of the list is the order of the nodes in the file, because each section
        // appends to the same root. Moving an entry moves its elements in the XML.
        SecoesArquivo r{{&TdmGeralAnual::Orcamento, &TdmGeralAnual::UnidadeOrcamentaria, &TdmGeralAnual::Programas,
                         &TdmGeralAnual::Acao, &TdmGeralAnual::CadastroDazaru, &TdmGeralAnual::Decretos,
                         &TdmGeralAnual::ConciliacaoBancaria, &TdmGeralAnual::Fornecedores,
                         &TdmGeralAnual::AgentePolitico, &TdmGeralAnual::Ordenador, &TdmGeralAnual::Gestor},
                        {},
                        {&TdmGeralAnual::ConciliacaoBancaria},
                        {&TdmGeralAnual::ConciliacaoBancaria}};
        return r;
    }();
    return s;
}

const SecoesArquivo &TdmGeralAnual::SecoesEmpenhos() const
{
    static const SecoesArquivo s{{&TdmGeralAnual::Empenhos, &TdmGeralAnual::Retencao, &TdmGeralAnual::RestosInscritos},
                                 {},
                                 {&TdmGeralAnual::RestosInscritos},
                                 {}};
    return s;
}

// Months 1 to 12 run the monthly list and then, for entity type "1", the municipality's. Months 13
// and 14 run only their own lists. With another month no section runs, and the caller still saves
// the file with its header alone.
void TdmGeralAnual::executaSecoes(const SecoesArquivo &secoes)
{
    const TudmGeral &g = Geral();
    const int mes = g.Mes();
    const auto roda = [this](const std::vector<SecoesArquivo::Secao> &lista) {
        for (const SecoesArquivo::Secao secao : lista)
            (this->*secao)();
    };
    if (mes >= 1 && mes <= 12) {
        roda(secoes.mensal);
        if (g.TipoEntidade == QLatin1String("1"))
            roda(secoes.municipio);
    } else if (mes == 13) {
        roda(secoes.mes13);
    } else if (mes == 14) {
        roda(secoes.mes14);
    }
}

namespace {

// The section nodes point into the file being built: none outlives it.
struct LimpaDocumento {
    orb::xml::Document *&doc;
    orb::xml::Element &raiz, &prestacao;
    // Works on references to the members themselves, and runs on a normal return as well as when a
    // section throws, so neither way leaves a node of a finished document behind.
    ~LimpaDocumento()
    {
        doc = nullptr;
        raiz = {};
        prestacao = {};
    }
};

} // namespace

void TdmGeralAnual::Gera_CadastrosAuxiliares()
{
    TudmGeral &g = Geral();
    const QString destino = g.CaminhoTXT + QString::fromLatin1(ArquivoCadastrosAuxiliares());
    QFile::remove(destino); // never an earlier run's file beside this run's
    g._lblStatusCaption = QStringLiteral("CADASTROS AUXILIARES");
    // Held on the heap because salvaArquivo takes ownership of the document at the end.
    // Gera_EmpenhoseRP keeps its document on the stack and saves it before returning.
    auto documento = std::make_unique<orb::xml::Document>();
    orb::xml::Document &doc = *documento;
    vXMLDoc = &doc;
    NodeCadastrosAuxiliares =
        IniciaDocumento(doc, QStringLiteral("aux:CadastrosAuxiliares"), QStringLiteral("aux"), NamespacesCadastros());
    NodePrestacao = NodeCadastrosAuxiliares;
    // Declared after the document, so if a section throws, the members are cleared before the
    // document is destroyed.
    LimpaDocumento limpa{vXMLDoc, NodeCadastrosAuxiliares, NodePrestacao};

    LeituraTransacao t(*m_ctx.conexao);
    executaSecoes(SecoesCadastros());
    salvaArquivo(std::move(documento), destino);
}

void TdmGeralAnual::Gera_EmpenhoseRP()
{
    AguardaGravacoes();
    TudmGeral &g = Geral();
    const QString destino = g.CaminhoTXT + QString::fromLatin1(ArquivoEmpenhoseRP());
    QFile::remove(destino);
    g._lblStatusCaption = QStringLiteral("CADASTROS DE EMPENHOS E RESTOS");
    orb::xml::Document doc;
    vXMLDoc = &doc;
    NodeEmpenhoseRP =
        IniciaDocumento(doc, QStringLiteral("emp:EmpenhoseRP"), QStringLiteral("emp"), NamespacesEmpenhos());
    NodePrestacao = NodeEmpenhoseRP;
    LimpaDocumento limpa{vXMLDoc, NodeEmpenhoseRP, NodePrestacao};

    LeituraTransacao t(*m_ctx.conexao);
    executaSecoes(SecoesEmpenhos());
    doc.save(destino);
}

} // namespace orb::exporta
