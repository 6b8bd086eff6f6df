#pragma once
// What every yearly export module shares: the run's services (connection,
// shared state, data modules, rules and validation objects), the frame of
// the three files (the five comments, the namespaces of the year, the
// header element), the section protocol and the small conversions the
// writers call. A year's module adds its drivers and writers.

#include "export/UdmGeral.h"
#include "export/UdmXML.h"
#include "export/udmLContabil.h"
#include "export/uKelXmlSaxBuilder.h"
#include "pcasp/uTPCASP.h"
#include "platform/xml/Document.h"

#include <QHash>
#include <functional>
#include <memory>

class TVerificacoesCadastro;

namespace orb::exporta {

// The court's host inside the namespace URIs: key HOST_TRIBUNAL of section
// ORBQZ of NUVE.INI, else the default.
QString HostTribunal();
inline const char *HostTribunalPadrao() { return "www.orb.qz.gov.br"; }

// Everything a run needs, handed in so a module runs without a window.
struct ContextoExportacao {
    orb::db::Connection *conexao = nullptr;
    TudmGeral *geral = nullptr;
    TdmXML *xml = nullptr;
    TdmLContabil *lcontabil = nullptr;
    orb::pcasp::IPCASP *regras = nullptr;
    std::function<TVerificacoesCadastro *()> verificacoes;
    QString exercicio;      // the client's fiscal year, four digits
    QString versaoPrograma; // four numbers joined by dots
    QString hostTribunal;
    // The program's global modules (start-up made them).
    static ContextoExportacao Global();
};

// Values of the three files' header and comments.
struct CabecalhoArquivo {
    QString usuarioEnvio, versaoPrograma, versaoDiarioRazao, versaoEventos;
    QString codigoUnidGestora, nomeUnidGestora, cpfContador, cpfGestor, cpfControlador;
    QString anoReferencia, mesReferencia, diaInicial, diaFinal;
    bool comControlador = true;
};

// One namespace declaration of a file's root.
struct NamespaceArquivo {
    const char *prefixo;
    const char *esquema;
};

class TdmGeralAnual {
public:
    explicit TdmGeralAnual(ContextoExportacao ctx, int anoLayout);
    virtual ~TdmGeralAnual();
    TdmGeralAnual(const TdmGeralAnual &) = delete;
    TdmGeralAnual &operator=(const TdmGeralAnual &) = delete;

    virtual void Gera_CadastrosAuxiliares() = 0;
    virtual void Gera_LancamentosContabeis() = 0;
    virtual void Gera_EmpenhoseRP() = 0;

    // Set by the export form before the drivers run.
    QString _EMPRESA;
    bool _Consolidado = false;
    QString FILTRA_DATA;
    int vRegistros = 0;

    // Section status rows (through the shared state's status list).
    void ESCREVE_ESTATUS_XML(const QString &ELEMENTO, const QString &ARQUIVO, const QString &CONDICAO,
                             int REGISTROS);

    // The document cleaned and without "-" when its check digits are right
    // (14 characters as a CNPJ, else as a CPF); fourteen zeros otherwise.
    QString VALIDA_CPF_CNPJ(const QString &DOCUMENTO);
    static QString DEVOLVE_NEMPG(const QString &EMPENHO, const QString &TIPO);
    QString DEVOLVE_RECEITA(const QString &RECEITA);
    static QString DEVOLVE_CONTABANCO(const QString &BANCO);
    // The liquidation number at its year's width (ORBQZ_NUM_LIQUIDACAO),
    // else at the caller's.
    QString QntCaracterNumLiq(const QString &NUMLIQ, const QString &ANO_DOC, int qnt);

    const ContextoExportacao &Contexto() const { return m_ctx; }
    // Answers of a lookup kept for the run (the database does not change
    // under an export), by the lookup's name.
    QHash<QString, QString> &Memoria(const QString &consulta) { return m_memorias[consulta]; }
    TudmGeral &Geral() const { return *m_ctx.geral; }
    int AnoLayout() const { return m_anoLayout; }

    // "http://<host>/vidude<year>/xml/<schema>"
    QString UriNamespace(const char *esquema) const;
    CabecalhoArquivo Cabecalho() const;
    // The five comments, in their order.
    QStringList Comentarios() const;

protected:
    // A DOM file: declaration, comments, root with its namespaces and the
    // header element (prefix of the header, its children under "aux:").
    orb::xml::Element IniciaDocumento(orb::xml::Document &doc, const QString &raiz, const QString &prefixoRaiz,
                                      const QList<NamespaceArquivo> &namespaces);
    // The streamed file's start: declaration, comments, root, header.
    void IniciaStream(IKelXmlSaxBuilder &b, const QString &raiz, const QList<NamespaceArquivo> &namespaces,
                      const QString &cabecalho);
    // Saves a DOM file into the output folder (whole or not at all).
    void SalvaDocumento(const orb::xml::Document &doc, const QString &arquivo);

    // The section protocol: open the status row and set the caption; per
    // record one part; at the end the run bar, the row's state, the stop.
    void AbreSecao(const QString &elemento, const QString &arquivo, const QString &titulo);
    void FechaSecao(const QString &elemento, const QString &arquivo, const QString &condicao);

    ContextoExportacao m_ctx;

private:
    int m_anoLayout;
    QHash<QString, int> m_qntNumLiq;
    bool m_numLiqLido = false;
    QHash<QString, QHash<QString, QString>> m_memorias;
};

// File names of the set.
inline const char *ArquivoCadastrosAuxiliares() { return "CadastrosAuxiliares.xml"; }
inline const char *ArquivoLancamentosContabeis() { return "LancamentosContabeis.xml"; }
inline const char *ArquivoEmpenhoseRP() { return "EmpenhoseRP.xml"; }

} // namespace orb::exporta
