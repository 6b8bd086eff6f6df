#pragma once
// The two manual-entry models kept per month as stored XML: model XXVIII
// (the pension regime's contribution bases per unit and fund plan) and model
// X (where and when the fiscal-law demonstratives were published). Each
// proposes its lines the first time a month is opened, stores them, and from
// then on loads what the user confirmed.

#include "platform/base/Decimal.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/report/ReportPipeline.h"
#include "reports/ModuloAnexo.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class Tdm;

namespace orb::anexos {

// Opens `tabela` from the stored file `arquivo`. When the file does not exist
// yet, the table is first made empty from its fields, `propoe` appends the
// proposed lines and the table is stored (an empty table is not: it is
// proposed again next time). With `propoe` null an absent file leaves the
// table empty and stores nothing.
void CarregaArmazenado(Tdm &d, orb::ds::ClientDataSet &tabela, const QString &arquivo,
                       const std::function<void(orb::ds::ClientDataSet &)> &propoe);
// Posts a pending insert or edit of each table.
void GravaPendentes(std::initializer_list<orb::ds::ClientDataSet *> tabelas);

// The frame's parameters; the list flag is 1 (ordinance list) unless set.
class TdmModeloXXVIII : public TModuloAnexo {
public:
    explicit TdmModeloXXVIII(Tdm &d);

    int id = 0;

    orb::ds::ClientDataSet CdsBlocoED, cdsBlocoEI, cdsBlocoL;

    // The stored names of the month's three blocks, in the order ED, EI, L.
    QStringList Arquivos() const;
    void CARREGAR_XML();
    // After a detail line is posted: its group line takes the sums of the
    // group's detail lines.
    void SOMA_LINHAS(orb::ds::ClientDataSet &bloco);
    // "Confirmar": posts and stores the three blocks.
    void Grava();
    // "Excluir": deletes the month's stored blocks and proposes them again.
    void Exclui();

    struct Totais {
        orb::Decimal capitalizacao, reparticao;
    };
    // The sums of a block's group lines (null values skipped).
    static Totais TotalBloco(orb::ds::ClientDataSet &bloco);
    // Three blocks together ("TOTAL GERAL").
    Totais TotalGeral();

protected:
    // The three blocks as they stand (loaded first when still closed).
    bool PreparaDados() override;
    QStringList ArquivosDigitados() override;

private:
    void defineCampos(orb::ds::ClientDataSet &t);
    void propoe(orb::ds::ClientDataSet &t, const char *bloco);
    void propoeIndireta(orb::ds::ClientDataSet &t);
    void linha(orb::ds::ClientDataSet &t, const QString &grupo, int nivel, const QString &descricao);
    Tdm &m_d;
    bool m_somando = false;
    std::vector<std::unique_ptr<orb::report::ReportPipeline>> m_blocos;
};

class TdmModeloX : public TModuloAnexo {
public:
    explicit TdmModeloX(Tdm &d);

    int mes = 2; // the month number the window hands over

    orb::ds::ClientDataSet CdsRREO, cdsRGF;

    // The fiscal management report is kept only every four months.
    bool TemRGF() const { return mes % 4 == 0; }
    QString ArquivoRREO() const;
    QString ArquivoRGF() const;
    void CARREGAR_XML();
    void Grava();
    void Exclui();

protected:
    bool PreparaDados() override;
    QStringList ArquivosDigitados() override;

private:
    void defineCampos(orb::ds::ClientDataSet &t);
    Tdm &m_d;
    std::vector<std::unique_ptr<orb::report::ReportPipeline>> m_blocos;
};

} // namespace orb::anexos
