/*
 * Loads sub-elements for ELEMENTO and lets the user search, sort and pick one. Carrega passes
 * m_doElemento to CarregaSubelementos, and Pesquisa hands ELEMENTO on only while that flag is
 * true, so later searches follow the outcome of the load. Both ELEMENTO and DESDOBRO must be set
 * before the dialog shows.
 */
#include "registers/forms/UListaCATEC.h"

#include "core/Caminhos.h"
#include "core/Dialogs.h"
#include "core/OrdenaGrid.h"
#include "export/UdmGeral.h"
#include "registers/ListasCodigos.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using namespace orb::cadastros;

TFListaCATEC::TFListaCATEC(QWidget *parent) : TFListaBase(parent)
{
    setObjectName(QStringLiteral("FListaCATEC"));
    connect(btnAjuda, &QPushButton::clicked, this,
            [] { MessageBox(TextoAtualizeArquivo(), QStringLiteral("ATENÇÃO"), MB_ICONINFORMATION | MB_OK); });
    connect(Grade->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int coluna) {
        if (cdsDados.active() && !cdsDados.isEmpty())
            OrdenaGrid(Modelo(), coluna);
    });
}

void TFListaCATEC::Carrega()
{
    const QString tabelas = PastaTabelas.isEmpty() ? RetornaCaminho(QStringLiteral("TD")) : PastaTabelas;
    const QString nome = Geral ? Geral->_XML_SUBELEMENTO : QString();
    // Without a file name the path stays empty, rather than becoming the bare folder.
    const CargaLista r =
        CarregaSubelementos(cdsDados, nome.isEmpty() ? QString() : tabelas + nome, ELEMENTO, m_doElemento);
    MostraColunas({{QStringLiteral("ELEMENTO"), QStringLiteral(" Elemento")},
                   {QStringLiteral("SUB"), QStringLiteral("Desdobro")},
                   {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição")}});
    if (r == CargaLista::SemArquivo) {
        AvisaArquivoNaoEncontrado();
        return;
    }
    if (!edCodigo->text().isEmpty())
        Pesquisa();
    // SUB is looked up with a zero in front: a DESDOBRO of "12" searches for "012".
    if (!DESDOBRO.isEmpty())
        cdsDados.locate(QStringLiteral("SUB"), orb::Value(QStringLiteral("0") + DESDOBRO));
}

void TFListaCATEC::Pesquisa()
{
    FiltraSubelementos(cdsDados, m_doElemento ? ELEMENTO : QString(), edCodigo->text(), edPesquisa->text());
}
