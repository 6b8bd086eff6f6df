#pragma once
// The 2025 layout of the three monthly files of one managing unit.

#include "export/layouts/common/ItensContaCorrente.h"
#include "export/layouts/common/ModuloAnual.h"

namespace orb::exporta {

class TdmGeral2025 : public TdmGeralAnual {
public:
    explicit TdmGeral2025(ContextoExportacao ctx = ContextoExportacao::Global());
    ~TdmGeral2025() override;

    void Gera_CadastrosAuxiliares() override;
    void Gera_LancamentosContabeis() override;
    void Gera_EmpenhoseRP() override;

    // The current-account writers of the year, by type number.
    static const EscritorItem *Escritor(int tipo);

    // The namespaces of each file, root first.
    static const QList<NamespaceArquivo> &NamespacesCadastros();
    static const QList<NamespaceArquivo> &NamespacesLancamentos();
    static const QList<NamespaceArquivo> &NamespacesEmpenhos();

    // A taxpayer number without "-", ".", "/" and ",".
    static QString tirapontosCPF(const QString &texto);
    // The unpaid-commitment query of the period: the opening one in a period
    // that begins in January, the year-end one in month 13, else empty.
    QString ComandoRestosInscritos() const;

protected:
    // CadastrosAuxiliares.xml sections, in the driver's order.
    void Orcamento();
    void UnidadeOrcamentaria();
    void Programas();
    void Acao();
    void CadastroDazaru();
    void Decretos();
    void ConciliacaoBancaria();
    void Fornecedores();
    void AgentePolitico();
    void Ordenador();
    void Gestor();
    void Metas();

    // EmpenhoseRP.xml sections.
    void Empenhos();
    void Retencao();
    void RestosInscritos();
    QString OrdenadorRestos(const QString &unidade, bool &sobreposto);

    orb::xml::Element NodeCadastrosAuxiliares;
    orb::xml::Element NodeEmpenhoseRP;
    orb::xml::Element NodePrestacao;
    orb::xml::Document *vXMLDoc = nullptr;
    IKelXmlSaxBuilderPtr vXMLDocNovo;
};

} // namespace orb::exporta
