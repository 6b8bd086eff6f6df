// Called by nothing in the program; kept in the yearly modules' published set.
// The forwarders to the shared export state, the older status writer, the
// journal routines, the duplicated-units check and a bank code's digits.

#include "export/layouts/common/ModuloAnual.h"

#include "core/BaseDados.h"
#include "export/ExecucaoExportacao.h"
#include "export/RelatoriosExportacao.h"
#include "export/UnidadesDuplicadas.h"
#include "platform/report/FormatFloat.h"

#include <QFileInfo>

namespace orb::exporta {

void TdmGeralAnual::CaptionForm(QObject *NameForm) const { Geral().CaptionForm(NameForm); }

bool TdmGeralAnual::VerificaAssinatura(const QString &CodEMP, const QString &CodAnexo)
{
    return Geral().VerificaAssinatura(CodEMP, CodAnexo);
}

void TdmGeralAnual::SAVE_XML_DB_VAZIO(orb::ds::ClientDataSet &CDS, const QString &ARQUIVO)
{
    dm->SAVE_XML_DB_VAZIO(CDS, ARQUIVO);
}

int TdmGeralAnual::QuantasLin(const QString &nomeDoArquivo) { return TudmGeral::QuantasLin(nomeDoArquivo); }

bool TdmGeralAnual::AcertaSequenciaVIDUDE() { return Geral().AcertaSequenciaVIDUDE(); }

// The layout year chooses only the message: 2023 and 2024 share one text, other years get the
// other. The result is whatever the shared check returns.
bool TdmGeralAnual::UNIDADE_ORCAMENTARIA_DUPLICADA()
{
    // The run's own check, in this module's wording; the reports are previewed.
    const bool texto2023 = AnoLayout() == 2023 || AnoLayout() == 2024;
    // Works on a copy, so the preview below can stand in for an unset MostraRelatorio during this
    // call without changing it.
    std::function<void(const RelatorioVerificacao &)> mostra = MostraRelatorio;
    if (!mostra)
        mostra = [this](const RelatorioVerificacao &r) {
            RelatorioPronto p = RelVerificacao(r, CabecalhoDoCliente(*m_ctx.conexao, m_ctx.exercicio, m_ctx.cliente));
            p.relatorio->deviceType = QStringLiteral("Screen");
            p.relatorio->print();
        };
    return VerificaUnidadesDuplicadas(
        *m_ctx.conexao, Geral().FiltroEmpresa(QStringLiteral("E.EMPRESA")), m_ctx.exercicio.toInt(), m_ctx.cliente,
        QString::fromUtf8(texto2023 ? kMensagemUnidadesDuplicadas2023 : kMensagemUnidadesDuplicadas), mostra);
}

bool TdmGeralAnual::VerificaRP() { return Geral().VerificaRP(); }

bool TdmGeralAnual::VerificaDazaru() { return Geral().VerificaDazaru(); }

QString TdmGeralAnual::DEVOLVE_CONTABANCO(const QString &BANCO)
{
    QString r;
    for (QChar c : BANCO) {
        const char16_t u = c.unicode();
        if ((u >= u'0' && u <= u'9') || u == u'X')
            r += c;
        else if (u >= u'A' && u <= u'I')
            r += QChar(u'1' + (u - u'A'));
        else if (u >= u'J' && u <= u'R')
            r += QChar(u'1' + (u - u'J'));
        else if (u >= u'S' && u <= u'V')
            r += QChar(u'1' + (u - u'S'));
        else if (u == u'W')
            r += u'7';
        else if (u == u'Y')
            r += u'6';
        else if (u == u'Z')
            r += u'8';
    }
    return r;
}

void TdmGeralAnual::ESCREVE_ESTATUS(const QString &ARQ, const QString &CONDICAO)
{
    TudmGeral &g = Geral();
    if (CONDICAO == QLatin1String("2")) {
        g.ESCREVE_ESTATUS_XML(ARQ, QString(), CONDICAO, 0);
        return;
    }
    // With no valid current row there is nothing to update, and OnStatus is not called either.
    if (g.LinhaAtual < 0 || g.LinhaAtual >= g.lstStatus.size())
        return;
    LinhaStatus &l = g.lstStatus[g.LinhaAtual];
    const QString caminho = g.CaminhoTXT + ARQ;
    const QFileInfo arquivo(caminho);
    // Condition "3" and a missing file both count as zero lines, without the file being read. Zero
    // lines set state 3 whatever condition was asked, and the row keeps the count, date, size and
    // name it had before.
    const int linhas = CONDICAO == QLatin1String("3") || !arquivo.exists() ? 0 : TudmGeral::QuantasLin(caminho);
    if (linhas == 0) {
        l.estado = 3;
    } else {
        l.registros = QString::number(linhas);
        l.data = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
        // The size is in units of 1024 bytes: a file of 1536 bytes shows as one and a half Kb.
        l.tamanho = orb::formatFloat(u"#,0.00", double(arquivo.size()) / 1024.0) + QStringLiteral(" Kb");
        l.arquivo = ARQ;
        l.estado = CONDICAO.toInt();
    }
    if (g.OnStatus)
        g.OnStatus(g.LinhaAtual, false);
}

} // namespace orb::exporta
