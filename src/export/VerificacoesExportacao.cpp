/*
 * Decides whether a month's export may run, and fills the shared state in x.g on the way.
 * VerificaEscolhas tests the form's choices and must come first: it sets the period and the entity
 * that VerificaDados relies on when it queries the accounting data. The checks share one
 * ContextoVerificacoes. A check that stops the run calls recusa, para or interrompe, and the code
 * after those calls counts on them not returning; a normal return means go on. Some checks only
 * store values or show a report, and others leave the decision to the user.
 */
#include "export/VerificacoesExportacao.h"

#include "core/Aplicacao.h"
#include "core/Caminhos.h"
#include "core/PrincipalQZ.h"
#include "export/Formatacao.h"
#include "export/SolucoesContas.h"
#include "export/UdmXML.h"
#include "export/layouts/common/Ordenadores.h"
#include "platform/base/ErroArquivo.h"
#include "validation/ListaVerificacoes.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace orb::exporta {

using orb::Value;

namespace {

const QString kAtencao = QStringLiteral("Atenção");
const QString kInterrompido = QStringLiteral("Lançamento interrompido!!!");
const QString kAguardeUnidades = QStringLiteral("Aguarde\rVerificando Unidades Orçamentárias...");
// Used as it stands by PagamentosSemEmpenho and with a closing "!" by PagamentosSemRateio.
const QString kSemRateio = QStringLiteral("Foram encontrados alguns pagamentos sem especificação do empenho!\rEntre no "
                                          "módulo dazaru, no menu \"Conta Corrente\" - \"6-Ordem de pagamento\" - "
                                          "\"8-Efetuar Rateio dos cheques p/ empenhos\"");

// The month of the period's start, two digits.
QString mesDoPeriodo(const TudmGeral &g) { return QStringLiteral("%1").arg(g.DtIni.month(), 2, 10, QLatin1Char('0')); }

// "<start> AND <end>" of the run's period, quoted, for a BETWEEN.
QString noPeriodo(const TudmGeral &g) { return g.sDtIni + QStringLiteral(" AND ") + g.sDtFim; }

// Rows the court would question: the entity list read again for the
// report's legend, the report, and whether to go on anyway (No stops).
void mostraEPergunta(ContextoVerificacoes &x, const RelatorioVerificacao &relatorio)
{
    x.g.cdsEntidade.cds.close();
    x.g.cdsEntidade.cds.open();
    // The report callback may be unset; the question is asked all the same.
    if (x.mostraRelatorio)
        x.mostraRelatorio(relatorio);
    if (!x.pergunta(QStringLiteral("Deseja Gerar os Arquivos mesmo Assim?"), {}, false))
        x.interrompe({});
}

void interrompeDuplicadas(ContextoVerificacoes &x)
{
    x.interrompe(QStringLiteral("Há unidades orçamentárias em mais de uma entidade; corrija-as conforme os relatórios "
                                "mostrados.\r"));
}

// The fiscal year of the client's context, and whether it is a number.
int exercicio(const ContextoVerificacoes &x, bool &numero) { return x.exportacao.exercicio.trimmed().toInt(&numero); }

// A folder, absolute and without its closing separator.
QString absoluta(const QString &pasta) { return QDir::cleanPath(QFileInfo(pasta).absoluteFilePath()); }

// The entity as typed, and whether it is a number.
int empresaInformada(const ContextoVerificacoes &x, bool &numero)
{
    // toInt() gives 0 when it fails, so callers must look at numero before they use the result.
    return x.escolhas.empresa.trimmed().toInt(&numero);
}

} // namespace

// Callers compare the trimmed text with "1" and "2", and TipoDaEntidade takes an empty one as
// undefined. The entity is a parameter because MesesDaCamara asks before g.Empresa has been set.
QString TipoEntidade(orb::db::Connection &c, const TudmGeral &g, int empresa)
{
    return c
        .scalar(QStringLiteral("SELECT FIRST 1 TIPO FROM TABEMPRESA WHERE EMPRESA = :E") + g.FiltroCliente(QString()),
                {{QStringLiteral("E"), Value(empresa)}})
        .toString()
        .trimmed();
}

// Takes the rows by value because it adds a DIFERENCA column to them before they go into the
// report. The result set must have the columns SEQ, TIPO, ORCAMENTO and EXECUCAO, which the query
// of OrcamentoEExecucao supplies.
RelatorioVerificacao RelatorioCaracteristicasFicha(orb::db::ResultSet linhas)
{
    const int seq = linhas.columnIndex(QStringLiteral("SEQ"));
    const int tipo = linhas.columnIndex(QStringLiteral("TIPO"));
    const int orcamento = linhas.columnIndex(QStringLiteral("ORCAMENTO"));
    const int execucao = linhas.columnIndex(QStringLiteral("EXECUCAO"));
    // Only the records whose amounts differ (SEQ 7) have a difference to show.
    constexpr int valorDiferente = 7;
    orb::db::Column d;
    d.name = d.alias = QStringLiteral("DIFERENCA");
    d.type = orb::db::ColumnType::Decimal;
    d.scale = 2;
    linhas.columns.push_back(d);
    // The new column is the last one, so the indexes read above stay valid. With the six columns
    // of OrcamentoEExecucao it gets index 6.
    const int diferenca = int(linhas.columns.size()) - 1;
    for (auto &l : linhas.rows) {
        // Every row gets an entry, left empty unless SEQ is 7, so that rows and columns keep the
        // same length. A budget of 1000.00 against 1200.00 in execution gives -200.00.
        l.emplace_back();
        if (l[std::size_t(seq)].toInt() == valorDiferente)
            l.back() = l[std::size_t(orcamento)].toDecimal() - l[std::size_t(execucao)].toDecimal();
    }

    RelatorioVerificacao r{QStringLiteral("INCONSISTÊNCIA NAS CARACTERISTICAS DA FICHA"),
                           {QStringLiteral("SEQ"), QStringLiteral("TIPO"), QStringLiteral("FICHA"),
                            QStringLiteral("ENTIDADE"), QStringLiteral("ORÇAMENTO"), QStringLiteral("EXECUÇÃO"),
                            QStringLiteral("DIFERENÇA")},
                           std::move(linhas)};
    r.agrupamento = QStringLiteral("TIPO");
    // Titles the two amount columns for each TIPO group: FUNCAO gives "FUNCAO ORÇAMENTO" and
    // "FUNCAO EXECUÇÃO", and other columns get an empty text. The lambdas copy the indexes and
    // read only the row passed to them, because they outlive this function and linhas has already
    // been moved into r.
    r.cabecalhoDoGrupo = [=](int coluna, const std::vector<Value> &l) {
        const QString t = l[std::size_t(tipo)].toString().trimmed();
        if (coluna == execucao)
            return t + QStringLiteral(" EXECUÇÃO");
        if (coluna == orcamento)
            return t + QStringLiteral(" ORÇAMENTO");
        return QString();
    };
    // Asks for DIFERENCA to be shown only in rows of SEQ 7, the ones where it was calculated
    // above; the other columns show in every row.
    r.mostraColuna = [=](int coluna, const std::vector<Value> &l) {
        return coluna != diferenca || l[std::size_t(seq)].toInt() == valorDiferente;
    };
    return r;
}

// --- The form's choices, in their order -----------------------------------------

void MesDeReferencia(ContextoVerificacoes &x)
{
    // An empty choice and one that begins with "==" both count as no month chosen. Months 13 and
    // 14 are accepted here, and MesesDaCamara refuses them for entities of type 2. The checks that
    // follow use x.mes without testing its range again.
    const QString &mes = x.escolhas.mes;
    if (mes.trimmed().isEmpty() || mes.startsWith(QStringLiteral("==")) || x.mes < 1 || x.mes > 14)
        x.recusa(QStringLiteral("Escolha o Mês de Referência !"), kAtencao, false);
}

void PeriodoDaExecucao(ContextoVerificacoes &x)
{
    // A partial period only inside the month of the database's year, so that
    // no other month's files and staging are replaced.
    const EscolhasExportacao &e = x.escolhas;
    if (e.parcial) {
        // Text that is not a dd/MM/yyyy date gives an invalid QDate, which goes on to
        // RecusaPeriodoParcial as it is.
        const QDate ini = QDate::fromString(e.dataInicial.trimmed(), QStringLiteral("dd/MM/yyyy"));
        const QDate fim = QDate::fromString(e.dataFinal.trimmed(), QStringLiteral("dd/MM/yyyy"));
        bool anoOk = false;
        const int ano = exercicio(x, anoOk);
        // ExercicioValido has not run yet, so the fiscal year may not be a number. The start
        // date's own year then takes its place, and the later check refuses the year itself.
        const QString motivo = ExecucaoExportacao::RecusaPeriodoParcial(ini, fim, x.mes, anoOk ? ano : ini.year());
        if (!motivo.isEmpty())
            x.recusa(motivo, kAtencao, false);
        x.g.DefinePeriodo(ini, fim);
    } else {
        QDate edicao, ini, fim;
        ExecucaoExportacao::PeriodoDoMes(x.mes, x.ano, edicao, ini, fim);
        x.g.DefinePeriodo(ini, fim);
    }
    x.g.cboMesVIDUDE = e.mes;
}

void MesesDaCamara(ContextoVerificacoes &x)
{
    // EntidadeCadastrada comes later, so the entity is read from the form here. An entry that is
    // not a number passes, to be refused there.
    bool empresaOk = false;
    const int empresa = empresaInformada(x, empresaOk);
    if (x.mes >= 13 && empresaOk && TipoEntidade(x.c, x.g, empresa) == QLatin1String("2"))
        x.recusa(QStringLiteral("Movimentação do Mês 13 e ou 14 Não é Necessária para Entidades do Tipo Câmara ! "
                                "Conforme Nota Técnica nº 03/2015."),
                 kAtencao, false);
}

void ExercicioValido(ContextoVerificacoes &x)
{
    bool anoOk = false;
    exercicio(x, anoOk);
    // Both tests are needed: "24" is a number but too short, and "20x4" has four characters but is
    // no number. The length is that of the untrimmed text, so "2024 " with a closing space is
    // refused as well.
    if (x.exportacao.exercicio.size() != 4 || !anoOk)
        x.recusa(QStringLiteral("O Exercício (") + x.exportacao.exercicio + QStringLiteral(") não é Válido!"), kAtencao,
                 false);
}

// Refuses in turn an empty entry, one that is not a number and a number that TABEMPRESA does not
// have for the client, and only then stores the entity. Checks from UnidadeDaEntidade on read
// x.g.Empresa, so none of them may be moved before this one.
void EntidadeCadastrada(ContextoVerificacoes &x)
{
    const QString digitada = x.escolhas.empresa.trimmed();
    if (digitada.isEmpty())
        x.recusa(QStringLiteral("Entidade Contábil, Não Pode Ficar Vázio!"), kAtencao, false);
    bool empresaOk = false;
    const int empresa = empresaInformada(x, empresaOk);
    if (!empresaOk)
        x.recusa(QStringLiteral("Entidade Contábil Inválida: \"") + digitada + QStringLiteral("\"!"), kAtencao, false);
    if (x.c.scalar(QStringLiteral("SELECT COUNT(*) FROM TABEMPRESA WHERE EMPRESA = :E") + x.g.FiltroCliente(QString()),
                   {{QStringLiteral("E"), Value(empresa)}})
            .toInt64()
        == 0)
        x.recusa(QStringLiteral("A Entidade Contábil %1 não está cadastrada!\rInforme o código de uma entidade "
                                "cadastrada ou escolha-a na pesquisa ao lado do campo.")
                     .arg(empresa),
                 kInterrompido, true);
    x.g.Empresa = empresa;
    // The text is made from the number, not from what was typed: "007" is kept as "7".
    x.g.edEmpresa = QString::number(empresa);
}

void PastaDeSaida(ContextoVerificacoes &x)
{
    const QString &pasta = x.escolhas.pasta;
    // isDir() follows links, so a link to a folder is accepted as the chosen folder. PastaSemLink
    // tests other paths, those of the month's files.
    if (pasta.isEmpty() || !QFileInfo(pasta).isDir())
        x.recusa(QStringLiteral("Caminho Onde Serão Salvos o Arquivos Não Existe ou Está Inacessível!\r")
                     + QDir::toNativeSeparators(pasta),
                 kAtencao, false);
}

void UnidadeGestora(ContextoVerificacoes &x)
{
    // The callee returns the reason for refusing, and an empty text means the unit is accepted.
    // DigitosDosCPFs below works the same way.
    if (const QString motivo = ExecucaoExportacao::RecusaUnidadeGestora(x.escolhas.unidade); !motivo.isEmpty())
        x.recusa(motivo, kAtencao, false);
}

void DigitosDosCPFs(ContextoVerificacoes &x)
{
    if (const QString motivo = ExecucaoExportacao::RecusaCPFs(x.escolhas, x.ano); !motivo.isEmpty())
        x.recusa(motivo, kAtencao, false);
}

void UnidadeDaEntidade(ContextoVerificacoes &x)
{
    // The files go under the managing unit: one that is not the entity's
    // court code sends its data under another unit's name.
    const QString cadastrada = x.c.scalar(QStringLiteral("SELECT FIRST 1 CODAUDESP FROM TABEMPRESA WHERE EMPRESA = :E")
                                              + x.g.FiltroCliente(QString()),
                                          {{QStringLiteral("E"), Value(x.g.Empresa)}})
                                   .toString()
                                   .trimmed();
    const QString informada = x.escolhas.unidade.trimmed();
    // Asked only when the entity has a code on record and MesmaUnidadeGestora finds the typed one
    // different; an entity without a code passes silently. Answering yes goes on with the typed
    // unit, which is not replaced by the recorded one.
    if (!cadastrada.isEmpty() && !ExecucaoExportacao::MesmaUnidadeGestora(cadastrada, informada)
        && !x.confirma(QStringLiteral("A Unidade Gestora informada (%1) não é a cadastrada para a Entidade %2 (%3).\r"
                                      "Deseja Gerar os Arquivos com a Unidade Gestora %1?")
                           .arg(informada)
                           .arg(x.g.Empresa)
                           .arg(cadastrada),
                       kAtencao))
        x.interrompe({});
}

void PastaGravavel(ContextoVerificacoes &x)
{
    // Told now, not after the data's checks. The month's own folder
    // ("<pasta>/3") too: the files change place in it.
    const QString pastaMes = absoluta(ExecucaoExportacao::PastaDoMes(x.escolhas.pasta, x.mes));
    for (const QString &pasta : {pastaMes, QFileInfo(pastaMes).absolutePath()}) {
        // An empty reason means the folder can be written to. The folder of the month's files is
        // tried first, so when both fail the message is about that one.
        const QString motivo = orb::MotivoPastaNaoGravavel(pasta);
        if (motivo.isEmpty())
            continue;
        // The month's own folder is named as it stands on disk.
        const QString existente = orb::PastaExistente(pasta);
        // Can hold only in the second turn, for the folder above, and only if PastaExistente gives
        // a directory. In every other case the message names the path that was tested.
        const bool propria = pasta != pastaMes && QFileInfo(existente).isDir();
        x.recusa(QStringLiteral("Não é possível gravar os arquivos na pasta %1:\r%2.")
                     .arg(QDir::toNativeSeparators(propria ? existente : pasta), motivo),
                 kAtencao, true);
    }
}

void PastaSemLink(ContextoVerificacoes &x)
{
    // Nothing is written through a link, since the change of places would
    // remove what the link points to.
    const QString destino = absoluta(ExecucaoExportacao::PastaDoMes(x.escolhas.pasta, x.mes));
    const QString doMes = QFileInfo(destino).absolutePath();
    const QString trabalho = absoluta(ExecucaoExportacao::PastaDeTrabalho(x.escolhas.pasta, x.mes));
    // Covers the final folder, the working folder and the final folder's name with ".anterior".
    // destino has no closing separator, so the suffix names a folder beside it: "/a/3/X" gives
    // "/a/3/X.anterior", not something inside X.
    for (const QString &p : {destino, trabalho, destino + QStringLiteral(".anterior")}) {
        const QFileInfo i(p);
        if (!i.isSymLink())
            continue;
        const QString alvo = QDir::toNativeSeparators(i.symLinkTarget());
        // The two parts of the message have separate arg() calls. In the first, %1 is the link and
        // %2 its target. In the second, %1 is the folder above the final one, and it is used only
        // when the link is the final folder itself; for the other two paths the advice is to
        // remove the link.
        x.recusa(
            QStringLiteral("A pasta %1 é um link simbólico para %2. O sistema não grava os arquivos do mês através "
                           "de um link, porque a troca dos arquivos anteriores pelos novos apagaria o que há em "
                           "%2.\r"
                           "Nada foi gravado: o link e os arquivos de %2 ficaram como estavam.\r")
                    .arg(QDir::toNativeSeparators(p), alvo)
                + (p == destino ? QStringLiteral("Troque o link por uma pasta, ou faça da pasta do mês (%1) o "
                                                 "link, e gere os arquivos novamente.")
                                      .arg(QDir::toNativeSeparators(doMes))
                                : QStringLiteral("Remova o link (a pasta para onde ele aponta fica como está) e "
                                                 "gere os arquivos novamente.")),
            kAtencao, true);
    }
}

// --- The accounting data, in its order ---------------------------------------------

void VersoesDoCabecalho(ContextoVerificacoes &x)
{
    // REF is matched with the two-digit month of the period's start, such as 03 for March, and the
    // row with the highest SEQ wins. Without any row both versions are set to empty text, so
    // values from an earlier run do not stay behind.
    const orb::db::ResultSet r =
        x.c.query(QStringLiteral("SELECT FIRST 1 VRS_EXE, VRS_EVENTO FROM PCASP_LOG WHERE REF = :REF")
                      + x.g.FiltroCliente(QString()) + QStringLiteral(" ORDER BY SEQ DESC"),
                  {{QStringLiteral("REF"), Value(mesDoPeriodo(x.g))}});
    x.g.VersaoDiarioRazao = r.isEmpty() ? QString() : r.rows[0][0].toString();
    x.g.VersaoEventos = r.isEmpty() ? QString() : r.rows[0][1].toString();
    x.g.EnviadoPor = ParamStr(3);
}

void BancoAtualizado(ContextoVerificacoes &x)
{
    // 7211 itself is accepted; only a lower highest script number is refused.
    if (x.c.scalar(QStringLiteral("SELECT MAX(NROSCRIPT) FROM VERSAO")).toInt64() < 7211)
        x.recusa(QStringLiteral(
                     "O DUREDE está desatualizado, faça a Atualização Antes de Continuar!\rVersão mínima é a 7211!"),
                 kAtencao, false);
}

void TipoDaEntidade(ContextoVerificacoes &x)
{
    // Stored for checks that come after this one: FiltroDeEntidades widens its list for type 1 and
    // Regra151 skips type 2.
    x.g.TipoEntidade = TipoEntidade(x.c, x.g, x.g.Empresa);
    if (x.g.TipoEntidade.isEmpty())
        x.recusa(
            QStringLiteral("Tipo da Entidade Não Definido!\rEntre no módulo dazaru, no menu \"Cadastro Auxiliares\" - "
                           "\"14-Entidades Contábeis\" - \"TIPO DE ENTIDADE\""),
            kInterrompido, true);
}

// Sets the entity filter that later queries take from g.FiltroEmpresa, so it must run before
// UmOrdenadorPorUnidade, ClassificacaoDasContas and LancamentosSemSequencia. A run that is not
// consolidated covers just the chosen entity.
void FiltroDeEntidades(ContextoVerificacoes &x)
{
    if (!x.escolhas.consolidado) {
        x.g.DefineFiltroEmpresa(x.g.Empresa);
        return;
    }
    // The consolidated entities, from the rows' own codes.
    bool ok = false;
    // A unit that is not a number is bound as null, and CODAUDESP = NULL matches no row, so only
    // the TIPO condition can still bring entities.
    const int unidade = x.escolhas.unidade.trimmed().toInt(&ok);
    QString sql = QStringLiteral("SELECT EMPRESA FROM TABEMPRESA WHERE (CODAUDESP = :U");
    if (x.g.TipoEntidade == QLatin1String("1"))
        sql += QStringLiteral(" OR TIPO IN (1, 2, 8)");
    // The parenthesis closes before the client filter is added. Without it AND would bind tighter
    // than OR, and rows matched by CODAUDESP would escape the client filter.
    sql += u')' + x.g.FiltroCliente(QString());
    QList<int> lista;
    for (const auto &linha :
         x.c.query(sql + QStringLiteral(" ORDER BY EMPRESA"), {{QStringLiteral("U"), ok ? Value(unidade) : Value()}})
             .rows) {
        const int n = int(linha[0].toInt64());
        // The codes keep the query's order and enter once each: 1, 1, 3 gives 1, 3.
        if (!lista.contains(n))
            lista.append(n);
    }
    x.g.DefineFiltroConsolidado(lista);
}

void UnidadesDuplicadasJaneiro(ContextoVerificacoes &x)
{
    // Judged by the period's start date, so a partial period within January is checked too.
    if (mesDoPeriodo(x.g) != QLatin1String("01"))
        return;
    auto espera = dialogs().pleaseWait(kAguardeUnidades);
    const bool duplicadas = x.unidadesDuplicadas();
    // The wait notice is closed before any question appears.
    espera.reset();
    // The answer is kept so that UnidadesDuplicadas does not repeat the search. Answering no to
    // the question below only lets the two checks in between run, because UnidadesDuplicadas stops
    // on the stored 1 without asking.
    x.duplicadas = duplicadas ? 1 : 0;
    if (duplicadas
        && x.pergunta(QStringLiteral("Foi Encontrado Problemas com as Unidades Orçamentárias!, Deseja Interromper a "
                                     "Exportação?"),
                      {}, false))
        interrompeDuplicadas(x);
}

void CPFsInformados(ContextoVerificacoes &x)
{
    const EscolhasExportacao &e = x.escolhas;
    if (SoNumeros(e.contador).isEmpty())
        x.recusa(QStringLiteral("Informe o CPF do Contador Responsável pela Geração dos Arquivos!!"), kAtencao, false);
    if (SoNumeros(e.gestor).isEmpty())
        x.recusa(QStringLiteral("Informe o CPF do Gestor Responsável pela Geração dos Arquivos!!"), kAtencao, false);
    // The controller's CPF is required from 2025 on; for 2024 the accountant's and the manager's
    // are enough.
    if (x.ano >= 2025 && SoNumeros(e.controlador).isEmpty())
        x.recusa(QStringLiteral("Informe o CPF do Controlador Responsável pela Geração dos Arquivos!!"), kAtencao,
                 false);
}

// Only informs: it shows a report when there are rows and a callback, and never stops the run. The
// headings follow the SELECT's six columns by position.
void RestosEmUnidadeInexistente(ContextoVerificacoes &x)
{
    const TudmGeral &g = x.g;
    // NOT EXISTS also catches a commitment whose CODLO_ANT is null, since a comparison with null
    // matches no unit. IS NOT DISTINCT FROM pairs rows whose DB is null on both sides, which =
    // would drop.
    const QString sql =
        QStringLiteral("SELECT D.EMPRESA, 'EMPENHO' AS TIPO, P.NEMPG AS CHAVE, P.CODLO_ANT AS VALOR, "
                       "'CÓDIGO DA UNIDADE ORÇAMENTÁRIA INEXISTENTE NO EXERCÍCIO ATUAL' AS ERRO, "
                       "'ALTERE O EMPENHO DE RESTOS A PAGAR INFORMANDO UMA UNIDADE EXISTENTE' AS SOLUCAO "
                       "FROM CALCULA_APAGAR('01.01.2010') A INNER JOIN DESDIS D ON D.FICHA = A.FICHA AND D.DB IS NOT "
                       "DISTINCT FROM "
                       "A.DB ")
        + g.FiltroCliente(QStringLiteral("D")) + QStringLiteral("INNER JOIN DESPES P ON P.PKEMP = A.PKEMP ")
        + g.FiltroCliente(QStringLiteral("P"))
        + QStringLiteral("WHERE NOT EXISTS (SELECT 1 FROM TABUNIDADE U WHERE U.CODLO = P.CODLO_ANT")
        + g.FiltroCliente(QStringLiteral("U")) + QStringLiteral(") ORDER BY 1, 2");
    const orb::db::ResultSet r = x.c.query(sql);
    if (!r.isEmpty() && x.mostraRelatorio)
        x.mostraRelatorio({QStringLiteral("RELATORIO DE ERROS EXPORTAÇÃO VIDUDE"),
                           {QStringLiteral("ENTIDADE"), QStringLiteral("TIPO"), QStringLiteral("CHAVE"),
                            QStringLiteral("VALOR"), QStringLiteral("ERRO"), QStringLiteral("SOLUÇÃO")},
                           r});
}

void UnidadesDuplicadas(ContextoVerificacoes &x)
{
    // Nothing changed since January's check: its answer stands, and its
    // reports are not shown a second time.
    if (x.duplicadas < 0) {
        // Reached when UnidadesDuplicadasJaneiro left the value alone, which it does when the
        // period does not start in January.
        auto espera = dialogs().pleaseWait(kAguardeUnidades);
        x.duplicadas = x.unidadesDuplicadas() ? 1 : 0;
    }
    // Unlike the January check, this one asks nothing: duplicates stop the run.
    if (x.duplicadas == 1)
        interrompeDuplicadas(x);
}

void CadastrosPreenchidos(ContextoVerificacoes &x)
{
    struct Registro {
        const char *tabela, *texto;
    } registros[] = {
        {"ORBQZ_AGENTEPOLITICO", "Não foi Encontrado Nenhum Agente Político Cadastro, Cadastre-os antes de Continuar!\r"
                                 "Acesse o Menu \"Cadastros Auxiliares\" > \"Cadastro de Agentes Políticos\""},
        {"ORBQZ_ORDENADOR", "Não foi Encontrado Nenhum Ordenador de Despesa Cadastro, Cadastre-os antes de Continuar!\r"
                            "Acesse o Menu \"Cadastros Auxiliares\" > \"Cadastro de Ordenadores de Despesas\""},
        {"ORBQZ_GESTOR", "Não foi Encontrado Nenhum Gestor Cadastro, Cadastre-os antes de Continuar!\rAcesse o Menu "
                         "\"Cadastros Auxiliares\" > \"Cadastro de Gestores\""},
    };
    // The registers are tested in this order, and the first empty one ends the run with its own
    // instructions. The client filter is the query's only condition, so it is asked to open with
    // WHERE.
    for (const Registro &r : registros)
        if (x.c.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(r.tabela))
                       + x.g.FiltroCliente(QString(), QStringLiteral("WHERE")))
                .toInt64()
            == 0)
            x.recusa(QString::fromUtf8(r.texto), kInterrompido, true);
}

void TabelasDoTribunal(ContextoVerificacoes &x)
{
    // x.exportacao.xml must point to an instance here, as it is dereferenced without a test.
    TdmXML &xml = *x.exportacao.xml;
    // A missing, unreadable or mismatched table becomes a refusal that carries the message
    // composed by TdmXML. Loading ends at the first bad file, so the tables after it are not read.
    try {
        TdmXML::CarregaParametro(xml.cdsSUB, x.g._XML_SUBELEMENTO, QStringLiteral("ELEMENTO;SUB"), x.pastaTabelas);
        TdmXML::CarregaParametro(xml.cdsFONGRUPO, x.g._XML_FR, QStringLiteral("CODIGO"), x.pastaTabelas);
        TdmXML::CarregaParametro(xml.cdsVINGRUPO, x.g._XML_APLICACAO, QStringLiteral("CODIGO"), x.pastaTabelas);
    } catch (const ErroParametroTribunal &erro) {
        x.recusa(erro.mensagem(), kInterrompido, true);
    }
}

// A category counts when it has no COD_ORB and some non-extra commitment of the client uses it, in
// CATEC or in CATEC_ANT. Commitments of any date count, since the run's period is not part of the
// query.
void CategoriasRelacionadas(ContextoVerificacoes &x)
{
    const TudmGeral &g = x.g;
    const orb::db::ResultSet r =
        x.c.query(QStringLiteral("SELECT T.CATEC, T.NOME FROM TABCATEC T WHERE COALESCE(T.COD_ORB, '') = '' ")
                  + g.FiltroCliente(QStringLiteral("T"))
                  + QStringLiteral("AND EXISTS (SELECT 1 FROM DESPES P INNER JOIN DESDIS D ON D.FICHA = P.FICHA")
                  + g.FiltroCliente(QStringLiteral("D")) + QStringLiteral(" WHERE D.EXTRA = 'N' AND ")
                  + QStringLiteral("(P.CATEC = T.CATEC OR P.CATEC_ANT = T.CATEC)")
                  + g.FiltroCliente(QStringLiteral("P")) + QStringLiteral(") ORDER BY T.CATEC"));
    if (r.isEmpty())
        return;
    // The menu as this program shows it, and the category the user looks for.
    const QString caminho = ComandosPrincipal().caminho(QStringLiteral("mnRelCategorias"));
    // The first category in code order is named and the others are only counted: three rows end in
    // "(e mais 2)".
    QString categoria =
        r.rows.front()[0].toString().trimmed() + QStringLiteral(" - ") + r.rows.front()[1].toString().trimmed();
    if (r.rows.size() > 1)
        categoria += QStringLiteral(" (e mais %1)").arg(r.rows.size() - 1);
    // Yes stops the run and no goes on without the relation. When no menu path is known, its
    // parenthesis is left out of the text.
    if (x.pergunta(QStringLiteral("Para essa versão do Vidude é extramente recomendável \rque seja feito o "
                                  "relacionamento das categorias econômicas,\rpara isso acesse nesse módulo o menu "
                                  "\"Relacionamento das Tabelas\" \rsub item \"Relacionamento das Categorias "
                                  "Econômicas\"")
                       + (caminho.isEmpty() ? QString() : QStringLiteral("\r(") + caminho + u')')
                       + QStringLiteral("\r\rCategoria econômica sem relacionamento: ") + categoria
                       + QStringLiteral("\r\rDeseja interromper a Geração dos Arquivos?"),
                   {}, false))
        x.interrompe({});
}

// Stops the run when a unit had more than one term in force on the date of one of its commitments
// in the period. Only commitments with a positive VADEM on non-extra records are looked at, so
// overlapping terms on days without commitments do not matter.
void UmOrdenadorPorUnidade(ContextoVerificacoes &x)
{
    const TudmGeral &g = x.g;
    // Each unit and date once, the terms in force counted in memory.
    const orb::db::ResultSet r =
        x.c.query(QStringLiteral("SELECT DISTINCT D.EMPRESA, D.CODLO, P.DATAE FROM DESPES P INNER JOIN DESDIS D ON "
                                 "D.FICHA = P.FICHA")
                  + g.FiltroCliente(QStringLiteral("D"))
                  + QStringLiteral(" WHERE P.VADEM > 0 AND D.EXTRA = 'N' AND P.DATAE BETWEEN ") + noPeriodo(g)
                  + g.FiltroEmpresa(QStringLiteral("D.EMPRESA")) + g.FiltroCliente(QStringLiteral("P"))
                  + QStringLiteral(" AND D.CODLO IS NOT NULL ORDER BY 1, 2, 3"));
    const OrdenadoresUnidade ordenadores(x.c, g.Cliente);
    // Two rows are the same unit when the entity and the ChaveTexto of the unit code agree. Nulls
    // are tested first, so a null entity equals only another null and toInt64() is not called on
    // one. The same code under two entities is therefore listed twice.
    auto mesmaUnidade = [](const std::vector<orb::Value> &a, const std::vector<orb::Value> &b) {
        return a[0].isNull() == b[0].isNull() && (a[0].isNull() || a[0].toInt64() == b[0].toInt64())
               && ChaveTexto(a[1].toString()) == ChaveTexto(b[1].toString());
    };
    QString unidades;
    // Points to the last row listed, not the last row seen, so a unit goes on being tested date by
    // date until one date has more than one term. It points into r.rows, which must not change
    // while the loop runs.
    const std::vector<orb::Value> *ultima = nullptr;
    for (const auto &l : r.rows) {
        // The query's order keeps a unit's dates together, so one remembered row is enough. If a
        // unit has one term on the 5th and two on the 9th and the 12th, the 9th lists it and the
        // 12th is skipped here.
        if (ultima && mesmaUnidade(*ultima, l))
            continue; // the unit is listed already
        if (ordenadores.Em(l[1].toString(), l[2].toDate()).termos <= 1)
            continue;
        ultima = &l;
        unidades += QStringLiteral("[") + l[1].toString() + QStringLiteral("] ");
    }
    if (!unidades.isEmpty())
        x.para(QStringLiteral("Existem mais de um Ordenador de Despesa para a(s) Unidade(s) listadas abaixo:\r\n\r\n")
                   + unidades
                   + QStringLiteral("\r\n\r\nCorrija nesse módulo em \"Cadastro\" >\"Ordenadores por Unidade "
                                    "Orçamentária\"\r\n\r\nOperação será cancelada!"),
               mtWarning);
}

void ClassificacaoDasContas(ContextoVerificacoes &x)
{
    const TudmGeral &g = x.g;
    const QString filtroC = g.FiltroEmpresa(QStringLiteral("C.EMPRESA"));
    // A cash account, with BALCO starting in 3111, that has no classification comes out twice:
    // under ORDEM 1 as unclassified, and under ORDEM 2 because '' is not '0'. UNION ALL keeps both
    // rows. The order is by kind, entity and CONTAC, the sixth column.
    const QString sql =
        QStringLiteral("SELECT 1 AS ORDEM, C.EMPRESA, C.BANCO, C.AGENCIA, C.CONTA, C.CONTAC, CASE WHEN C.BALCO LIKE "
                       "'3111%' THEN 'SIM' ELSE 'NAO' END AS CAIXA, C.CLASSQZ, 'CONTA BANCÁRIA SEM CLASSIFICAÇÃO "
                       "ORB/QZ' AS ERRO FROM DESCON C WHERE COALESCE(C.CLASSQZ, '') = ''")
        + filtroC + g.FiltroCliente(QStringLiteral("C"))
        + QStringLiteral(" UNION ALL SELECT 2, C.EMPRESA, C.BANCO, C.AGENCIA, C.CONTA, C.CONTAC, 'SIM', C.CLASSQZ, "
                         "'CONTA CAIXA COM CLASSIFICAÇÃO ORB/QZ ERRADO' FROM DESCON C WHERE C.BALCO LIKE '3111%' "
                         "AND COALESCE(C.CLASSQZ, '') <> '0'")
        + filtroC + g.FiltroCliente(QStringLiteral("C")) + QStringLiteral(" ORDER BY 1, 2, 6");
    const orb::db::ResultSet r = x.c.query(sql);
    if (r.isEmpty())
        return;
    MessageBox(QStringLiteral("Problemas com a Classificação do ORB/QZ para Dazaru Bancárias"), kAtencao,
               MB_OK | MB_ICONINFORMATION);
    if (x.mostraRelatorio)
        x.mostraRelatorio({QStringLiteral("INCONSISTÊNCIA NO CADASTRO DAS DAZARU"),
                           {QStringLiteral("ORDEM"), QStringLiteral("ENTIDADE"), QStringLiteral("BANCO"),
                            QStringLiteral("AGENCIA"), QStringLiteral("CONTA"), QStringLiteral("CONTA COMPLETA"),
                            QStringLiteral("CAIXA"), QStringLiteral("CLASSIFICAÇÃO ORB/QZ"), QStringLiteral("ERRO")},
                           r});
    // Where each kind found is mended, before the question.
    bool semClassificacao = false, caixaErrada = false;
    // The conditional picks which flag is set: ORDEM 1 marks semClassificacao, and the only other
    // value the query gives, 2, marks caixaErrada. Both can end up true, and the question then
    // explains both remedies.
    for (const auto &l : r.rows)
        (l[0].toInt() == 1 ? semClassificacao : caixaErrada) = true;
    QString onde;
    if (semClassificacao)
        onde += QStringLiteral("Conta bancária sem classificação ORB/QZ: ") + SolucaoContaBancaria() + u'\r';
    if (caixaErrada)
        onde += QStringLiteral("Conta caixa com classificação ORB/QZ errada: ") + SolucaoContaCaixa() + u'\r';
    // Yes stops the run; no goes on with the accounts as they are.
    if (x.pergunta(onde + QStringLiteral("\rDeseja interromper a exportação dos Arquivos ?"), kAtencao, false))
        x.interrompe({});
}

void PagamentosSemEmpenho(ContextoVerificacoes &x)
{
    const TudmGeral &g = x.g;
    // One row is enough to refuse, hence FIRST 1. The INNER JOIN limits this check to payments
    // that have an apportionment row; those with none are left to PagamentosSemRateio.
    if (!x.c.query(QStringLiteral(
                       "SELECT FIRST 1 O.ORDPG FROM ORDPAG O INNER JOIN RATEIO_PAGAMENTO R ON R.ORDPG = O.ORDPG")
                   + g.FiltroCliente(QStringLiteral("R")) + QStringLiteral(" WHERE O.COMP = 'S' AND O.DTPAG BETWEEN ")
                   + noPeriodo(g) + QStringLiteral(" AND (R.ID IS NULL OR R.NEMPG = '0')")
                   + g.FiltroCliente(QStringLiteral("O")))
             .isEmpty())
        x.recusa(kSemRateio, kInterrompido, true);
}

void PagamentosSemRateio(ContextoVerificacoes &x)
{
    const TudmGeral &g = x.g;
    // LEFT JOIN with R.ID IS NULL finds payments that have no apportionment row. The client filter
    // on R has to stay in the ON part: as a WHERE condition on R it would reject the very rows
    // whose R side is null.
    const orb::db::ResultSet r =
        x.c.query(QStringLiteral("SELECT FIRST 1 O.ORDPGSEQ, O.EMPRESA FROM ORDPAG O LEFT JOIN RATEIO_PAGAMENTO R ON "
                                 "R.ORDPG = O.ORDPG")
                  + g.FiltroCliente(QStringLiteral("R")) + QStringLiteral(" WHERE O.COMP = 'S' AND O.DTPAG BETWEEN ")
                  + noPeriodo(g) + QStringLiteral(" AND R.ID IS NULL") + g.FiltroCliente(QStringLiteral("O")));
    if (r.isEmpty())
        return;
    // Closing the dialog without an answer stops too: the check failed.
    if (x.dialogoRateio(kSemRateio + u'!') == mbNo)
        x.recusa(QStringLiteral("Se o Rateio já foi efetuado. Então verifique um possível problema com a ORDEM DE "
                                "PAGAMENTO N.")
                     + r.rows[0][0].toString() + QStringLiteral(" ENTIDADE:") + r.rows[0][1].toString()
                     + QStringLiteral("!"),
                 kAtencao, true);
    // Reached with any answer but mbNo, so the run ends either way. Answering no only adds a
    // message that names the payment order and its entity.
    x.interrompe({});
}

void RateioDiferenteDoPago(ContextoVerificacoes &x)
{
    const TudmGeral &g = x.g;
    // Compares, commitment by commitment, the period's apportioned sum (by DTLAN) with the sum
    // paid (by DTPAG), both to two decimals: 500.00 against 300.00 is reported. The paid sum is
    // null when DESSUB has no row in the period, and IS DISTINCT FROM reports that too, where <>
    // would pass over it. Rows with ITEM 99999 stay out of the apportioned sum. Commitments
    // without an apportionment row in the period are not looked at.
    const orb::db::ResultSet r = x.c.query(
        QStringLiteral(
            "SELECT FIRST 1 X.NEMPG FROM (SELECT R.PKEMP, R.NEMPG, CAST(SUM(R.VALOR) AS NUMERIC(14,2)) AS RATEADO, "
            "(SELECT CAST(SUM(S.VAPAG) AS NUMERIC(14,2)) FROM DESSUB S WHERE S.PKEMP = R.PKEMP AND S.DTPAG "
            "BETWEEN ")
        + noPeriodo(g) + g.FiltroCliente(QStringLiteral("S"))
        + QStringLiteral(") AS PAGO FROM RATEIO_PAGAMENTO R WHERE R.DTLAN BETWEEN ") + noPeriodo(g)
        + g.FiltroCliente(QStringLiteral("R"))
        + QStringLiteral(
            " AND R.ITEM <> '99999' GROUP BY R.PKEMP, R.NEMPG) X WHERE X.RATEADO IS DISTINCT FROM X.PAGO"));
    if (r.isEmpty())
        return;
    // As in PagamentosSemRateio, the run ends whatever the answer, and no only adds the number of
    // the commitment found.
    if (x.dialogoRateio(QStringLiteral("Foram encontrados alguns Empenhos com problemas no rateio de pagamento!\rEntre "
                                       "no módulo dazaru, no menu \"Conta Corrente\" - \"6-Ordem de pagamento\" - "
                                       "\"8-Efetuar Rateio dos cheques p/ empenhos\"!"))
        == mbNo)
        x.recusa(QStringLiteral("Se o Rateio já foi efetuado. Então verifique um possível problema com o empenho N.")
                     + r.rows[0][0].toString() + QStringLiteral("!"),
                 kAtencao, true);
    x.interrompe({});
}

void Regra151(ContextoVerificacoes &x)
{
    const TudmGeral &g = x.g;
    // Relies on the type that TipoDaEntidade stored; entities of type 2 skip this rule.
    if (g.TipoEntidade == QLatin1String("2"))
        return;
    // arg() replaces only the %1; the % after it stays as the SQL wildcard, so the first pattern
    // becomes LIKE '5211%'. The sum is debits less credits, with nulls as 0.
    const QString soma = QStringLiteral("CAST(COALESCE(SUM(CASE WHEN C.BALCO LIKE '%1%' THEN COALESCE(C.DEBIT,0) - "
                                        "COALESCE(C.CREDI,0) END),0) AS NUMERIC(15,2))");
    const QString receita = soma.arg(QStringLiteral("5211")), despesa = soma.arg(QStringLiteral("5221"));
    // Gives one row for each unit code and FONGRUPO whose two sums differ: 1000.00 on 5211
    // accounts and 900.00 on 5221 accounts give a row with 100.00, while equal sums give none. The
    // entries are limited by IE = 2 and the client, not by the period. The headings below follow
    // the five columns by position.
    const QString sql = QStringLiteral("SELECT C.FONGRUPO, ") + receita + QStringLiteral(" AS RECEITA, ") + despesa
                        + QStringLiteral(" AS DESPESA, E.CODAUDESP, ") + receita + QStringLiteral(" - ") + despesa
                        + QStringLiteral(" AS DIFERENCA FROM CONDIA_ORB C INNER JOIN TABEMPRESA E ON E.EMPRESA = C.UG")
                        + g.FiltroCliente(QStringLiteral("E")) + QStringLiteral(" WHERE C.IE = 2")
                        + g.FiltroCliente(QStringLiteral("C"))
                        + QStringLiteral(" GROUP BY E.CODAUDESP, C.FONGRUPO HAVING ") + receita + QStringLiteral(" - ")
                        + despesa + QStringLiteral(" <> 0 ORDER BY 4, 1");
    const orb::db::ResultSet r = x.c.query(sql);
    // A difference does not stop the run by itself; mostraEPergunta leaves that to the user.
    if (!r.isEmpty())
        mostraEPergunta(x, {QStringLiteral("VIOLAÇÃO DA REGRA 1.5.1 - VIDUDE/QZ"),
                            {QStringLiteral("FONTE DE RECURSO"), QStringLiteral("VALOR DA RECEITA"),
                             QStringLiteral("VALOR DA DESPESA"), QStringLiteral("CÓDIGO VIDUDE"),
                             QStringLiteral("VALOR DA DIFERENÇA")},
                            r});
}

void EncerramentoDeDezembro(ContextoVerificacoes &x)
{
    // December is recognised by the period's start date and months 13 and 14 by x.mes; any other
    // month needs no closing and returns here.
    if (mesDoPeriodo(x.g) != QLatin1String("12") && x.mes < 13)
        return;
    // A single entry with IE 33 or 34 on 31 December of x.ano is enough to pass.
    if (x.c.query(QStringLiteral("SELECT FIRST 1 1 FROM CONDIA_ORB WHERE IE IN (33, 34) AND DATAE = :D")
                      + x.g.FiltroCliente(QString()),
                  {{QStringLiteral("D"), Value(QDate(x.ano, 12, 31))}})
            .isEmpty())
        x.para(QStringLiteral("Efetue a Finalização do Diário antes de efetuar o envio do mês de dezembro!"),
               mtInformation);
}

void LancamentosSemSequencia(ContextoVerificacoes &x)
{
    const TudmGeral &g = x.g;
    // A reference month looks only at its own entries: 13 at IE 32 and 33, 14 at IE 34, and the
    // others at IE below 32. An entry outside that range without SEQ_VIDUDE does not stop the
    // month.
    const QString movimento = x.mes == 13   ? QStringLiteral(" AND A.IE IN (32, 33)")
                              : x.mes == 14 ? QStringLiteral(" AND A.IE = 34")
                                            : QStringLiteral(" AND A.IE < 32");
    // The inner joins leave out entries whose BALCO is not in CONPLA_ORB or whose UG is not in
    // TABEMPRESA, so those do not stop the run here.
    if (!x.c.query(QStringLiteral("SELECT FIRST 1 1 FROM CONDIA_ORB A INNER JOIN CONPLA_ORB P ON P.BALCO = A.BALCO")
                   + g.FiltroCliente(QStringLiteral("P"))
                   + QStringLiteral(" INNER JOIN TABEMPRESA E ON E.EMPRESA = A.UG")
                   + g.FiltroCliente(QStringLiteral("E")) + QStringLiteral(" WHERE A.DATAE BETWEEN ") + noPeriodo(g)
                   + QStringLiteral(" AND A.BALCO IS NOT NULL AND A.SEQ_VIDUDE IS NULL")
                   + g.FiltroEmpresa(QStringLiteral("E.EMPRESA")) + movimento + g.FiltroCliente(QStringLiteral("A")))
             .isEmpty())
        x.para(QStringLiteral("Existem Lançamentos de Rotina sem Identificação para o VIDUDE, para Corrigir...\r\n"
                              "Efetue Novamente os Lançamentos de Rotina no Módulo Diário/Razão para o Período!\r\n"
                              "\r\nSe o Problema Persistir Entre em Contato com o Suporte"),
               mtWarning);
}

void OrcamentoEExecucao(ContextoVerificacoes &x)
{
    const TudmGeral &g = x.g;
    // Filters both D and O, so it fits only the SELECTs that join DESDIS with DESORC. The last
    // SELECT has no O in its outer FROM and adds the two filters separately.
    const orb::db::ClientCondition doCliente(g.FiltroCliente(QStringLiteral("D"))
                                             + g.FiltroCliente(QStringLiteral("O")));
    // Builds one SELECT for an attribute that differs between the two tables. Its amounts are
    // nulls cast to a numeric type, so the columns match those of kind 7, which has real amounts.
    // The first arg() fills %1 and the second call fills %2 and %3.
    auto diferente = [&](int seq, const QString &tipo, const QString &campo) {
        return QStringLiteral("SELECT %1 AS SEQ, '%2' AS TIPO, D.FICHA, D.EMPRESA, CAST(NULL AS NUMERIC(15,2)) AS "
                              "ORCAMENTO, CAST(NULL AS NUMERIC(15,2)) AS EXECUCAO FROM DESDIS D INNER JOIN DESORC O ON "
                              "O.FICHA = D.FICHA WHERE %3 ")
                   .arg(seq)
                   .arg(tipo, campo)
               + doCliente;
    };
    // Kinds 1 to 6 use IS DISTINCT FROM, so a value against a null counts as a difference; CATEC
    // is compared on its first 9 characters only. Kind 7 has a record on both sides with unequal
    // DOTAC, a null budget counting as 0, and kind 8 has no DESORC record at all. ORDER BY 1, 3
    // keeps the rows of a kind together, which the report's grouping by TIPO needs, and sorts them
    // by FICHA.
    const QString sql =
        diferente(1, QStringLiteral("FUNCAO"), QStringLiteral("D.FUNCAO IS DISTINCT FROM O.FUNCAO"))
        + QStringLiteral(" UNION ALL ")
        + diferente(2, QStringLiteral("SUBFUNCAO"), QStringLiteral("D.SUBFUNCAO IS DISTINCT FROM O.SUBFUNCAO"))
        + QStringLiteral(" UNION ALL ")
        + diferente(3, QStringLiteral("PROGRAMA"), QStringLiteral("D.PROGRAMA IS DISTINCT FROM O.PROGRAMA"))
        + QStringLiteral(" UNION ALL ")
        + diferente(4, QStringLiteral("AÇÃO"), QStringLiteral("D.PROJATIV IS DISTINCT FROM O.PROJATIV"))
        + QStringLiteral(" UNION ALL ")
        + diferente(5, QStringLiteral("CATEGORIA ECONOMICA"),
                    QStringLiteral("SUBSTRING(D.CATEC FROM 1 FOR 9) IS DISTINCT FROM SUBSTRING(O.CATEC FROM 1 FOR 9)"))
        + QStringLiteral(" UNION ALL ")
        + diferente(6, QStringLiteral("FONTE"), QStringLiteral("D.FONGRUPO IS DISTINCT FROM O.FONGRUPO"))
        + QStringLiteral(
            " UNION ALL SELECT 7, 'DOTAÇÃO COM VALOR DIFERENTE', D.FICHA, D.EMPRESA, O.DOTAC, D.DOTAC FROM "
            "DESDIS D INNER JOIN DESORC O ON O.FICHA = D.FICHA WHERE D.DOTAC > 0 AND D.DOTAC <> "
            "COALESCE(O.DOTAC, 0)")
        + doCliente
        + QStringLiteral(" UNION ALL SELECT 8, 'DOTAÇÃO NÃO EXISTE NO ORÇAMENTO', D.FICHA, "
                         "D.EMPRESA, NULL, D.DOTAC FROM DESDIS D WHERE D.DOTAC > 0 AND D.EXTRA = 'N'")
        + g.FiltroCliente(QStringLiteral("D"))
        + QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM DESORC O WHERE O.FICHA = D.FICHA")
        + g.FiltroCliente(QStringLiteral("O")) + QStringLiteral(") ORDER BY 1, 3");
    const orb::db::ResultSet r = x.c.query(sql);
    if (!r.isEmpty())
        mostraEPergunta(x, RelatorioCaracteristicasFicha(r));
}

void ReceitasRelacionadas(ContextoVerificacoes &x)
{
    TudmGeral &g = x.g;
    const QString pastaTabelas = x.pastaTabelas.isEmpty() ? RetornaCaminho(QStringLiteral("TD")) : x.pastaTabelas;
    // This table is optional: with no name set, or no such file in the folder, the check is
    // skipped, where TabelasDoTribunal would refuse. The test has to come first because
    // CarregaParametro raises an error for a missing file.
    if (g._XML_RECEITA.isEmpty() || !QFileInfo::exists(pastaTabelas + g._XML_RECEITA))
        return;
    // The folder worked out above is passed on, so the file loaded is the one just tested.
    TdmXML::CarregaParametro(g.cdsXML_RECDIS, g._XML_RECEITA, QStringLiteral("CODIGO"), pastaTabelas);
    QSet<QString> codigos;
    // One reference serves the whole loop, since the field gives the value of the dataset's
    // current row.
    orb::ds::Field &cod = g.cdsXML_RECDIS.fieldByName(QStringLiteral("CODIGO"));
    for (g.cdsXML_RECDIS.first(); !g.cdsXML_RECDIS.eof(); g.cdsXML_RECDIS.next())
        codigos.insert(cod.asString().trimmed());
    bool algum = false;
    for (const auto &l : x.c.query(QStringLiteral("SELECT COD_ORB FROM RECDIS WHERE EXTRA = 'N' AND CODRE NOT LIKE "
                                                  "'9510%'")
                                   + g.FiltroCliente(QString()) + QStringLiteral(" ORDER BY CODRE"))
                             .rows) {
        const QString codOrb = l[0].toString();
        // The table's codes were trimmed, but only the revenue's code goes through SoNumeros, so a
        // table code with separators would not be matched.
        if (!codigos.contains(SoNumeros(codOrb))) {
            // Each mismatch is logged and the loop goes on, so the whole list is written before
            // the single question below. The log keeps COD_ORB as it is recorded, not the form
            // used for the search.
            g.ESCREVE_ERRO(0, QStringLiteral("RELACIONAMENTO RECEITA"), codOrb,
                           QStringLiteral("RECEITA NÃO ENCONTRA OU INEXISTENTE"),
                           QStringLiteral("INFORME NESSE MODULO NO MENU RELACIONAMENTO VIDUDE, RECEITA"));
            algum = true;
        }
    }
    // Yes stops the run; the errors logged are there to see.
    if (algum
        && x.pergunta(QStringLiteral("Foram Encontrados Erros no Relacionamento da Receita!\r\nDeseja Interromper a "
                                     "Exportação?"),
                      kAtencao, true))
        x.interrompe({});
}

// The order carries dependencies. MesDeReferencia limits x.mes before PeriodoDaExecucao turns it
// into dates, EntidadeCadastrada stores the entity that UnidadeDaEntidade looks up, and
// PastaDeSaida makes sure the chosen folder exists before PastaGravavel and PastaSemLink derive
// the month's folders from it.
void VerificaEscolhas(ContextoVerificacoes &x)
{
    static const orb::validation::VerificacaoNomeada<ContextoVerificacoes> verificacoes[] = {
        {"MesDeReferencia", MesDeReferencia},
        {"PeriodoDaExecucao", PeriodoDaExecucao},
        {"MesesDaCamara", MesesDaCamara},
        {"ExercicioValido", ExercicioValido},
        {"EntidadeCadastrada", EntidadeCadastrada},
        {"PastaDeSaida", PastaDeSaida},
        {"UnidadeGestora", UnidadeGestora},
        {"DigitosDosCPFs", DigitosDosCPFs},
        {"UnidadeDaEntidade", UnidadeDaEntidade},
        {"PastaGravavel", PastaGravavel},
        {"PastaSemLink", PastaSemLink},
    };
    orb::validation::ExecutaEmOrdem(verificacoes, x);
}

// Needs the period and entity left by VerificaEscolhas. Within the table, TipoDaEntidade comes
// before FiltroDeEntidades and Regra151, which read the type; FiltroDeEntidades comes before the
// checks that use the entity filter; and UnidadesDuplicadasJaneiro comes before
// UnidadesDuplicadas, which reuses its answer. A new check belongs after those that store what it
// reads.
void VerificaDados(ContextoVerificacoes &x)
{
    static const orb::validation::VerificacaoNomeada<ContextoVerificacoes> verificacoes[] = {
        {"VersoesDoCabecalho", VersoesDoCabecalho},
        {"BancoAtualizado", BancoAtualizado},
        {"TipoDaEntidade", TipoDaEntidade},
        {"FiltroDeEntidades", FiltroDeEntidades},
        {"UnidadesDuplicadasJaneiro", UnidadesDuplicadasJaneiro},
        {"CPFsInformados", CPFsInformados},
        {"RestosEmUnidadeInexistente", RestosEmUnidadeInexistente},
        {"UnidadesDuplicadas", UnidadesDuplicadas},
        {"CadastrosPreenchidos", CadastrosPreenchidos},
        {"TabelasDoTribunal", TabelasDoTribunal},
        {"CategoriasRelacionadas", CategoriasRelacionadas},
        {"UmOrdenadorPorUnidade", UmOrdenadorPorUnidade},
        {"ClassificacaoDasContas", ClassificacaoDasContas},
        {"PagamentosSemEmpenho", PagamentosSemEmpenho},
        {"PagamentosSemRateio", PagamentosSemRateio},
        {"RateioDiferenteDoPago", RateioDiferenteDoPago},
        {"Regra151", Regra151},
        {"EncerramentoDeDezembro", EncerramentoDeDezembro},
        {"LancamentosSemSequencia", LancamentosSemSequencia},
        {"OrcamentoEExecucao", OrcamentoEExecucao},
        {"ReceitasRelacionadas", ReceitasRelacionadas},
    };
    orb::validation::ExecutaEmOrdem(verificacoes, x);
}

} // namespace orb::exporta
