/*
 * Draws the frame that annexes share, a page header and a row of signatures, and sends a finished
 * report to its outputs. The header and signature functions only add elements to a band and set
 * its height, so they run while the report is being laid out. ImprimeAnexo comes last: it shows or
 * prints the report, then saves a PDF for modules that have a file prefix and hands it to
 * SALVA_WEB if they also have a code.
 */
#include "reports/RelAnexo.h"

#include "core/BaseDados.h"
#include "core/Caminhos.h"
#include "export/UdmGeral.h"
#include "platform/report/DataSetPipeline.h"
#include "platform/report/ImprimeParaArquivo.h"
#include "reports/ModuloAnexo.h"

#include <QDir>
#include <memory>

namespace orb::anexos {

using namespace orb::report;

double CabecalhoAnexo(Report &r, const Cabecalho &c)
{
    const double w = Largura(r);
    Band &b = r.pageHeader;
    Label &cliente = b.addLabel({0, 0, w * 0.7, 5}, dm && dm->Cadcli ? dm->Cadcli->CLNT1() : QString());
    cliente.name = QStringLiteral("CLNT1");
    cliente.font.bold = true;
    cliente.font.pointSize = 11;
    Label &legenda = b.addLabel({w * 0.7, 0, w * 0.3, 5}, c.legenda);
    legenda.name = QStringLiteral("ppAnexo");
    legenda.font.bold = true;
    legenda.font.pointSize = 11;
    legenda.alignment = Qt::AlignRight;
    b.addSystem({w * 0.7, 5, w * 0.3, 4}, SystemKind::PageNofM, QStringLiteral("Página %1 de %2")).alignment =
        Qt::AlignRight;
    Label &titulo = b.addLabel({0, 10, w, 5}, c.titulo);
    titulo.name = QStringLiteral("ppTitulo");
    titulo.font.bold = true;
    titulo.alignment = Qt::AlignHCenter;
    titulo.wordWrap = titulo.stretch = true;
    Label &norma = b.addLabel({0, 15, w, 4.5}, TituloAnexos());
    norma.name = QStringLiteral("ppresolucao");
    norma.font.pointSize = 8;
    norma.alignment = Qt::AlignHCenter;
    double y = 20;
    for (const auto &[nome, texto] : {std::pair{"ppReferencia", c.referencia}, {"ppEntidade", c.entidade},
                                      {"ppVinc", c.vinculo}}) {
        // An empty text takes no room: the next line moves up into its place.
        if (texto.isEmpty())
            continue;
        Label &l = b.addLabel({0, y, w, 4.5}, texto);
        l.name = QString::fromLatin1(nome);
        l.font.pointSize = 8;
        y += 4.5;
    }
    b.height = y + 1;
    return y + 1;
}

void AssinaturasAnexo(Band &b, double y, double largura, const QString &sufixo)
{
    // Static because the fields keep a raw pointer to the pipeline and read it after this function
    // has returned. It is made again only when CdsAssinatura is a different object.
    static std::unique_ptr<DataSetPipeline> assinaturas;
    if (!udmGeral)
        return;
    if (!assinaturas || &assinaturas->dataSet() != &udmGeral->CdsAssinatura)
        assinaturas = std::make_unique<DataSetPipeline>(udmGeral->CdsAssinatura);
    orb::ds::ClientDataSet &cds = udmGeral->CdsAssinatura;
    // Checked first so that the FAZ_ fields below are not read from a closed or empty table; in
    // that case the three regions are added but stay hidden.
    const bool atual = cds.active() && !cds.isEmpty();
    const double w = largura / 3;
    int i = 0;
    for (const char *lado : {"ESQ", "CEN", "DIR"}) {
        const QString nomeLado = QString::fromLatin1(lado == QLatin1String("ESQ")   ? "ESQUERDA"
                                                     : lado == QLatin1String("CEN") ? "CENTRO"
                                                                                    : "DIREITA");
        Region &reg = b.addRegion({i * w, y, w, 20}, QStringLiteral("ppRegion") + QString::fromLatin1(lado) + sufixo);
        reg.visible = atual && cds.fieldByName(QStringLiteral("FAZ_") + nomeLado).asBoolean();
        reg.addLine({5, 8, w - 10, 0.3});
        // The name ends at 7.5, just above the line drawn at 8, and the other two fields go under
        // it. Field names join prefix and side, as in NOME_ESQUERDA.
        for (const auto &[campo, topo] : {std::pair{"NOME_", 3.0}, {"CARGO_", 9.0}, {"CPF_", 13.5}}) {
            FieldText &f = reg.addField({2, topo, w - 4, 4.5}, QString::fromLatin1(campo) + nomeLado, {}, assinaturas.get());
            f.font.pointSize = 8;
            f.alignment = Qt::AlignHCenter;
        }
        ++i;
    }
    // The band only ever grows, so content that already reaches further down keeps its room.
    b.height = std::max(b.height, y + 21);
}

void ImprimeAnexo(Report &r, const Saida &s)
{
    r.deviceType = QStringLiteral("Screen");
    // A registered viewer takes the place of direct printing. Either way the export below still
    // follows.
    if (TModuloAnexo::Visualizador)
        TModuloAnexo::Visualizador(r);
    else
        r.print();
    const DadosAnexo *d = DadosDoAnexo(s.modulo);
    if (!d || d->prefixo.isEmpty() || !dm || !dm->Cadcli)
        return;
    const QString pasta = RetornaCaminho(QStringLiteral("AP")) + QStringLiteral("PORTAL") + QDir::separator() +
                          dm->Cadcli->Exercicio() + QDir::separator();
    // mkpath also creates missing parent folders. A failure throws here, before the export is
    // tried.
    if (!QDir(pasta).exists() && !QDir().mkpath(pasta))
        throw std::runtime_error(QStringLiteral("Não é possível criar o diretório: %1").arg(pasta).toStdString());
    // Only the first two characters of cbmes go into the name, so printing the same month and year
    // again gives the same path.
    const QString arquivo = pasta + d->prefixo + s.cbmes.left(2) + QStringLiteral(".PDF");
    orb::ImprimeParaArquivo(r, QStringLiteral("PDF"), arquivo);
    // Without a code the PDF stays in the folder and is not passed on.
    if (!d->codigo.isEmpty())
        dm->SALVA_WEB(QStringLiteral("RELPRESTACAO"), d->codigo, arquivo, s.cbmes, d->titulo);
}

} // namespace orb::anexos
