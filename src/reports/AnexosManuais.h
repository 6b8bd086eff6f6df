#pragma once
// The annexes whose figures the accounting has not: the user types them into
// grids and every block is kept as one data packet in XMLFORFILES (one file
// per block, for the whole client database). The blocks, their fields and
// their seed rows come from data/anexos_manuais.json.

#include "platform/base/Decimal.h"
#include "platform/dataset/InterceptClientDataSet.h"
#include "platform/report/ReportPipeline.h"
#include "reports/ModuloAnexo.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <vector>

class Tdm;

// One stored block of a manual-entry annex.
struct BlocoManual {
    QString arquivo;            // stored file name, e.g. "ANEXOIII_A_2014.XML"
    QString dataset;            // "CdsBlocoA"
    bool criaVazio = false;     // created empty, through the empty-capable store
    bool confirmaVazio = false; // "Confirmar" stores it even when empty
    QString campoSemente;       // field of the seed rows
    QStringList sementes;       // their values, one row each
    std::unique_ptr<orb::TClientDataSet> cds;
};

class TAnexoManual : public TModuloAnexo {
public:
    // anexo: "III", "XXIII", "XXIV" or "XXVII"; tdm: the stored-file services.
    TAnexoManual(const QString &anexo, Tdm &tdm);
    ~TAnexoManual() override;
    // The module class of an annex ("III" gives "TDMAnexoIII").
    static QString ModuloDoAnexo(const QString &anexo);

    // Seeds every block whose file is not stored yet, then loads every block
    // from storage and goes to its first row.
    void CARREGAR_XML();
    // Every dataset of the annex in edit mode ("Alterar").
    void Alterar();
    // Posts what is being edited, stores every block, reloads.
    void Confirmar();
    // Drops the pending changes and reloads ("Cancelar").
    void Cancelar();
    // Deletes the stored files and seeds them again ("Excluir", after the
    // question "Deseja realmente excluir todos os dados?").
    void Excluir();
    // The question and Excluir on Yes; true when deleted.
    bool ExcluirPerguntando();

    int blocos() const { return int(m_blocos.size()); }
    BlocoManual &bloco(int i) { return m_blocos[std::size_t(i)]; }
    orb::TClientDataSet &Bloco(const QString &dataset);
    // The file path handed to the storage services: the data folder + name.
    QString caminho(const BlocoManual &b) const;
    QString anexo() const { return m_anexo; }

    // The fields of a block's dataset as the data file lists them.
    static void DefineCampos(orb::ds::DataSet &ds, const QString &grupo);

protected:
    // A print reloads the stored blocks inside its moment, their files on
    // disk stored before it.
    QStringList ArquivosDigitados() override;
    void CarregaDigitados() override { CARREGAR_XML(); }
    // After every load: handlers on the fresh fields.
    virtual void aposCarregar() {}
    // Before a block is stored.
    virtual void antesGravar(BlocoManual &) {}
    virtual void aposGravar(BlocoManual &) {}
    void grava(BlocoManual &b, bool vazio);
    void carrega(BlocoManual &b);
    // The block's rows into the report's rows: a leading section code, then
    // the fields (amounts as exact decimals).
    void CopiaLinhas(orb::ds::DataSet &ds, const QString &secao, const QStringList &campos);
    // Reports of several sections (field "SECAO" of the rows), each on its
    // own page under its heading, ending with the signature regions of its
    // suffix: secoes holds (code, heading, suffix). Built before any other group.
    void MontaSecoes(const std::vector<std::array<QString, 3>> &secoes);
    // The plan sections among them (annex III A and B, model XXVII F and P):
    // the columns of the block group's fields, into the detail's region
    // `detalhe`, and a "TOTAL" line over every numeric column.
    void MontaPlanos(const QStringList &planos, const QString &grupo, const QStringList &campos,
                     orb::report::Region &detalhe);
    // The display label of a field of a block group.
    static QString Rotulo(const QString &grupo, const QString &campo);
    // The report's rows, refilled at every print; the bands are built once.
    orb::report::MemoryPipeline m_linhas;
    bool m_montado = false;
    Tdm &m_tdm;

private:
    void semeia(BlocoManual &b);
    QString m_anexo;
    std::vector<BlocoManual> m_blocos;
    std::vector<QString> m_grupos; // field group of each block
};

// The typed values of one instalment agreement (annex III, block C).
struct DadosParcelamento {
    QString id, termo, dataTermo, totalParcelas, totalConfessado, tipoParc, vencParcela;
};

// Annex III: pension regime plans A and B, instalment agreements C and their
// instalments C2.
class TDMAnexoIII : public TAnexoManual {
public:
    explicit TDMAnexoIII(Tdm &tdm);
    orb::TClientDataSet &CdsBlocoA() { return Bloco(QStringLiteral("CdsBlocoA")); }
    orb::TClientDataSet &CdsBlocoB() { return Bloco(QStringLiteral("CdsBlocoB")); }
    orb::TClientDataSet &CdsBlocoC() { return Bloco(QStringLiteral("CdsBlocoC")); }
    orb::TClientDataSet &CdsBlocoC2() { return Bloco(QStringLiteral("CdsBlocoC2")); }

    // Block A's amounts due and to receive of the current row.
    void CalculaCampos();
    // "+": refuses a blank, "0" or repeated code with its message; else adds
    // the agreement and its twelve instalments, stores and reloads both.
    bool AdicionaParcelamento(const DadosParcelamento &d);
    // "-": asks, then removes the current agreement and its instalments and
    // stores both blocks even when empty. True when removed.
    bool RemoveParcelamento();
    // Block C2 shows the instalments of block C's current agreement.
    void FiltraParcelas();

protected:
    bool PreparaDados() override;
    void aposCarregar() override;
    void antesGravar(BlocoManual &b) override;
    void aposGravar(BlocoManual &b) override;

private:
    bool m_calculando = false;
};

// Annex XXIII: contributions of the executive (E) and legislative (L) powers.
class TanexoXXIII : public TAnexoManual {
public:
    explicit TanexoXXIII(Tdm &tdm);
    orb::TClientDataSet &CdsBlocoE() { return Bloco(QStringLiteral("CdsBlocoE")); }
    orb::TClientDataSet &CdsBlocoL() { return Bloco(QStringLiteral("CdsBlocoL")); }
    // "Incluir": a new row of the power's block (page 0 executive, 1 legislative).
    void Incluir(int pagina);

protected:
    bool PreparaDados() override;
};

// Annex XXIV: monthly contributions to the two funds.
class TAnexoXXIV : public TAnexoManual {
public:
    explicit TAnexoXXIV(Tdm &tdm);
    orb::TClientDataSet &CdsBloco() { return Bloco(QStringLiteral("CdsBloco")); }

protected:
    bool PreparaDados() override;
};

// Model XXVII: social-security (P) and financial (F) plans.
class TdmModeloXXVII : public TAnexoManual {
public:
    explicit TdmModeloXXVII(Tdm &tdm);
    orb::TClientDataSet &CdsBlocoP() { return Bloco(QStringLiteral("CdsBlocoP")); }
    orb::TClientDataSet &cdsBlocoF() { return Bloco(QStringLiteral("cdsBlocoF")); }
    void CALCULAP() { Calcula(CdsBlocoP()); }
    void CALCULAF() { Calcula(cdsBlocoF()); }
    // The current row: a due amount from its rate when none was typed, and
    // the balances to collect.
    static void Calcula(orb::ds::DataSet &ds);

protected:
    bool PreparaDados() override;
};

// The month names of the seed rows.
QStringList MesesAnexo();
