#pragma once
// The frame every printed annex of the court follows: the selection's
// parameters, the header lines (client, caption, title, norm, reference,
// entity, link), the three signature regions bound to the signatories of
// the shared export module, the preview, the PDF in the portal folder and
// the offer to publish it. An annex module derives from TModuloAnexo, builds
// its bands, and fills its data in PreparaDados.

#include "platform/base/Value.h"
#include "platform/db/Connection.h"
#include "platform/report/DataSetPipeline.h"
#include "platform/report/Report.h"
#include "registers/CondicoesSQL.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

// One annex of the table of annexes (data/anexos.json), by module class.
struct DadosAnexo {
    QString modulo;        // "TAnexoVIII"
    QString formulario;    // parameter or manual-entry form, empty when none
    QString legenda[2];    // printed caption for tag 0 (resolution) / 1 (ordinance)
    QString assinatura[2]; // signature code for tag 0 / 1; empty: no check
    QString prefixo;       // PDF file prefix; empty: preview only
    QString codigo;        // publication code; empty: no publication
    QString titulo;        // publication title
};
// The row of a module class; null when the table has none.
const DadosAnexo *DadosDoAnexo(const QString &modulo);
const std::vector<DadosAnexo> &TabelaAnexos();
// What the annex's preview and PDF are titled: its publication title, else
// its caption in the lists.
QString TituloDoAnexo(const DadosAnexo &d);

// The process-wide report title: "Anexos - " + the norm of the selection
// form shown last.
QString TituloAnexos();
void DefineTituloAnexos(const QString &norma);

// What a selection form hands an annex (parameter forms keep the same
// values under the names lcbmes .. ltag: CamposAnexo).
struct ParametrosAnexo {
    QString cbmes; // "01 - Janeiro" .. "12 - Dezembro"
    QString vGrupo, vCodigo, vFundo;
    QString cboent;                        // "00 - CONSOLIDADO" or "<code> - <name>"
    QString codemp = QStringLiteral("00"); // the entity code, "00": consolidated
    QDate dtIni, dtFim;
    int tag = 0;          // 0 resolution list, 1 ordinance list
    int TagRelatorio = 0; // revenue annex layout: 0 official, 1 landscape
    QString Caminho;      // works spreadsheet: the chosen folder, with separator
    QString Arquivo;      // works spreadsheet: the chosen file name, without folder

    bool operator==(const ParametrosAnexo &) const = default;
};

// No entity filter: the consolidated report (a blank code too).
bool Consolidado(const ParametrosAnexo &p);
// The entity code as a number, compared bound.
int Empresa(const ParametrosAnexo &p);
// A NUMERIC value, 0 when null.
inline orb::Decimal DecimalDe(const orb::Value &v) { return v.isNull() ? orb::Decimal() : v.toDecimal(); }

// Commitment numbers ("number/year") in the order a user reads them: by
// year, then by number (9 before 10), then as text.
bool EmpenhoAntes(const QString &a, const QString &b);

// A parameter or manual-entry form of an annex takes the selection's values
// through this before it is shown.
class IParametrosAnexo {
public:
    virtual ~IParametrosAnexo() = default;
    virtual void DefineParametros(const ParametrosAnexo &p) = 0;
};

// The selection's values as a parameter form keeps them, under the form's
// names, and the one road between them and the value its annex takes.
struct CamposAnexo {
    QString lcbmes, lcboent, lcodemp = QStringLiteral("00"), lvGrupo, lvCodigo, lvFundo;
    QDate ldtini, ldtFim;
    int ltag = 0;

    // Value to form: the fields from p; the rest of p (the spreadsheet's
    // folder and file, the revenue layout) kept to be handed on.
    void DefineCampos(const ParametrosAnexo &p);
    // Form to value: the value taken, with the form's fields as they stand.
    ParametrosAnexo Parametros() const;

private:
    ParametrosAnexo m_recebidos;
};

// Texts of the header lines.
// "Referência : " + the month's name (characters 6 to 15 of cbmes) + " de " + year.
QString LinhaReferencia(const QString &cbmes, const QString &exercicio);
// "Entidade: " + the entity's name (up to largura characters), or
// "Entidade: Consolidado" for the consolidated code.
QString LinhaEntidade(const QString &cboent, const QString &codemp, int largura = 50);
// The address and CNPJ line of a header: address + "  -  CNPJ: " + the CNPJ
// as NN.NNN.NNN/NNNN-NN (the address alone without a CNPJ).
QString LinhaEnderecoCNPJ(const QString &endereco, const QString &cgc);
// "VINGRUPO = g VINCODIGO = c"; empty when no group is set.
QString LinhaVinculo(const QString &grupo, const QString &codigo);

// The module keeps its parameters whole as its ParametrosAnexo part (cbmes,
// codemp, tag, ... read as the module's own fields).
class TModuloAnexo : public ParametrosAnexo {
public:
    explicit TModuloAnexo(const QString &modulo);
    virtual ~TModuloAnexo();
    TModuloAnexo(const TModuloAnexo &) = delete;
    TModuloAnexo &operator=(const TModuloAnexo &) = delete;

    // Parameters (set by the creator before the print routine).
    void DefineParametros(const ParametrosAnexo &p);
    // The parameters as DefineParametros took them, every field.
    ParametrosAnexo Parametros() const;

    const QString &Modulo() const { return m_modulo; }
    // The annex's row of the table (an empty row when it has none).
    const DadosAnexo &Dados() const { return m_dados; }
    // The signature code for this tag.
    QString CodigoAssinatura() const;
    // Characters 1 to 2 of cbmes.
    QString Mes() const { return cbmes.left(2); }
    int NumeroMes() const { return cbmes.left(2).toInt(); }
    QString Exercicio() const;
    bool Consolidado() const { return EmpresaConsolidada(codemp); }

    // The whole frame: data, title, signatures, preview, PDF, publication.
    // Everything the pages show is read in one snapshot (the database as it
    // stood when the print began, whatever a colleague commits meanwhile);
    // the preview and the publication's question come after it has ended.
    virtual void Imprime();
    // The works list's spreadsheet routine; nothing by default.
    virtual void Planilha() {}

    // Preview hook: caption by tag, title line, reference and entity lines.
    virtual void relatorioPrev();

    // The report and its signatories pipeline.
    orb::report::Report relatorio;
    orb::report::ReportPipeline *ppAssinatura() const { return m_assinatura.get(); }

    // The lines the preview hook sets: the title line of the report for tag 0 / 1.
    QString TituloLinha[2];
    // Width of the entity's name on the entity line.
    int LarguraEntidade = 50;
    // False: the preview leaves the reference or the entity line blank (an
    // annex of no month or of no entity).
    bool MostraReferencia = true, MostraEntidade = true;

    // The PDF the last print wrote (empty when none).
    const QString &ArquivoPDF() const { return m_pdf; }
    // Portal folder: outputs folder ("AP") + "PORTAL" + year, made when missing.
    QString PastaPortal() const;
    // PastaPortal() + prefix + two-digit month + ".PDF"; an entity's print
    // adds "_ENT" + its two-digit code before ".PDF".
    QString NomeArquivoPDF() const;
    // The entity of the portal row: the entity's number, "0" consolidated.
    QString EntidadePublicacao() const;

    // Shows the preview; null: the report's screen device. Tests lay the
    // report out instead.
    static std::function<void(orb::report::Report &)> Visualizador;

protected:
    // Steps 1 to 5 of an annex: its questions and datasets. False stops the
    // print (nothing is previewed, written or published).
    virtual bool PreparaDados() { return true; }

    // The typed tables a print reads beside the books (files kept in
    // XMLFORFILES). Their files still on disk are stored before the print's
    // moment begins, each in a transaction of its own that other programs
    // see at once (the moment could not see a row committed after it
    // began); CarregaDigitados reads them inside the moment.
    virtual QStringList ArquivosDigitados() { return {}; }
    virtual void CarregaDigitados() {}

    // The header lines at the top of a band, names ppCLNT1, ppEND_CGC,
    // ppAnexo (caption), ppTitulo, ppresolucao (norm title), ppReferencia,
    // ppEntidade and ppVinc; answers the height used (millimetres).
    double MontaCabecalho(orb::report::Band &band, double topo = 0);
    // The three signature regions ppRegionESQ, ppRegionCEN, ppRegionDIR (+
    // sufixo) across the band's width at topo; answers their height.
    double MontaAssinaturas(orb::report::Band &band, double topo, const QString &sufixo = {});

    // One column of a list: its title in the header band at topoTitulo and
    // the field in the detail band, both at x with that width.
    orb::report::FieldText &AdicionaColuna(orb::report::Band &cabecalho, double topoTitulo, const QString &titulo,
                                           const QString &campo, double x, double largura, const QString &formato = {},
                                           Qt::Alignment alinhamento = Qt::AlignLeft);
    // A sum of a field in the summary band under its column, as "Total Geral".
    orb::report::Total &AdicionaTotal(orb::report::Band &banda, double topo, const QString &campo, double x,
                                      double largura, const QString &formato = QStringLiteral("#,0.00;-#,0.00"));
    // Usable width of the page (millimetres).
    double LarguraUtil() const;

    // Entity condition " AND <coluna> = :EMPRESA" unless consolidated.
    void FiltroEmpresa(CondicoesSQL &c, const QString &coluna) const;
    // Link conditions: the group always (a blank group matches every
    // non-null group), the code when set; the typed texts are prefixes.
    void FiltroVinculo(CondicoesSQL &c, const QString &colunaGrupo, const QString &colunaCodigo) const;
    // Fund condition when a fund is set.
    void FiltroFundo(CondicoesSQL &c, const QString &coluna) const;

    // Frame steps, run by Imprime.
    void AplicaLinhaVinculo();
    void AplicaTitulo();
    void MostraAssinaturas();
    void Visualiza();
    void GravaPDF();
    void Publica();

    // The year's connection of the central module.
    orb::db::Connection &Conexao() const;

private:
    QString m_modulo;
    DadosAnexo m_dados;
    std::unique_ptr<orb::report::ReportPipeline> m_assinatura;
    QStringList m_sufixos; // signature region sets built
    QString m_pdf;
};

// Annex modules by class name: each annex registers its factory; the
// selection forms create modules through it.
using FabricaAnexo = std::function<std::unique_ptr<TModuloAnexo>()>;
void RegistraAnexo(const QString &classe, FabricaAnexo fabrica);
std::unique_ptr<TModuloAnexo> CriaAnexo(const QString &classe);
bool AnexoRegistrado(const QString &classe);
