/*
 * Keeps the state one export run shares: period, entity and client filters, status rows, progress,
 * the error log and the trace. The period and filters are turned into SQL fragments here, which
 * queries append to their own text, so they have to be defined before a query is built. A section
 * opens a status row, advances the bar record by record and then closes the same row through
 * LinhaAtual. A stop request is only a flag, turned into a silent abort at the next check.
 */
#include "export/UdmGeral.h"

#include "core/Aplicacao.h"
#include "core/Caminhos.h"
#include "core/ClasseCadcli.h"
#include "platform/dataset/DataSetError.h"

#include <QFile>

using orb::Value;
using orb::ds::FieldKind;
using orb::ds::FieldType;

TudmGeral *udmGeral = nullptr;

// pInc wins over pAddTotal. From a new bar, (false, false, 10) gives 0 of 10, (true, false, 5)
// gives 0 of 15 and (false, true, 0) gives 1 of 15.
void BarraProgresso::Aplica(bool pAddTotal, bool pInc, int pTotal)
{
    if (pInc)
        ++feitos;
    else if (pAddTotal)
        total += pTotal;
    else {
        total = pTotal;
        feitos = 0;
    }
}

ArquivosParametro ArquivosParametroDoAno(int ano)
{
    // Several years reuse an older table of the court.
    const QString ap = QStringLiteral("ORBQZ_CODIGO_APLICACAO_%1.XML");
    const QString sub = QStringLiteral("ORBQZ_SUBELEMDESP_%1.XML");
    if (ano < 2020 || ano > 2025)
        return {};
    // 2020 and 2021 read the 2019 application table, 2022 to 2025 the 2022 one. For sub-elements
    // only 2021 and 2024 step back a year, so 2024 combines its own revenue files with
    // APLICACAO_2022 and SUBELEMDESP_2023.
    const int anoAplicacao = ano <= 2021 ? 2019 : 2022;
    const int anoSub = ano == 2021 ? 2020 : ano == 2024 ? 2023 : ano;
    return {QStringLiteral("ORBQZ_FONTE_RECURSO_%1.XML").arg(ano), QStringLiteral("ORBQZ_RECEITAORC_%1.XML").arg(ano),
            ap.arg(anoAplicacao), sub.arg(anoSub)};
}

TudmGeral::TudmGeral(const QString &exercicio, orb::db::Connection *conexao)
    : ServicosGeral(conexao), cdsXML_RECDIS(QStringLiteral("cdsXML_RECDIS")),
      cdsXML_Erros(QStringLiteral("cdsXML_Erros")), cdsTEMP(QStringLiteral("cdsTEMP"))
{
    cdsXML_Erros.onCalcFields = [](orb::ds::DataSet &ds) {
        // The summary is the first 250 characters of the memo, the width its field is given in
        // defineCamposLog.
        ds.fieldByName(QStringLiteral("RESUMO_SOULUCAO"))
            .setAsString(ds.fieldByName(QStringLiteral("SOLUCAO")).asString().left(250));
    };
    defineCamposLog();
    DataModuleCreate(exercicio);
}

TudmGeral::~TudmGeral()
{
    // Only the module the global points to clears it; destroying another instance leaves the
    // program's own in place.
    if (udmGeral == this)
        udmGeral = nullptr;
}

void TudmGeral::DataModuleCreate(const QString &exercicio)
{
    bool ok = false;
    const int ano = exercicio.trimmed().toInt(&ok);
    // Text that is no number, like a year without tables, leaves the file names as they were:
    // empty after construction, the earlier year's on a later call.
    if (!ok)
        return;
    const ArquivosParametro a = ArquivosParametroDoAno(ano);
    if (a.fr.isEmpty())
        return;
    _XML_FR = a.fr;
    _XML_RECEITA = a.receita;
    _XML_APLICACAO = a.aplicacao;
    _XML_SUBELEMENTO = a.subelemento;
}

// --- Run state ---------------------------------------------------------------

void TudmGeral::Progresso1(bool pAddTotal, bool pInc, int pTotal) const
{
    if (FProgressoBar1)
        FProgressoBar1(nullptr, pAddTotal, pInc, pTotal);
}

void TudmGeral::Progresso2(bool pAddTotal, bool pInc, int pTotal) const
{
    if (FProgressoBar2)
        FProgressoBar2(nullptr, pAddTotal, pInc, pTotal);
}

QString TudmGeral::DataSQL(const QDate &d)
{
    return QLatin1Char('\'') + d.toString(QStringLiteral("dd.MM.yyyy")) + QLatin1Char('\'');
}

void TudmGeral::DefinePeriodo(const QDate &inicio, const QDate &fim)
{
    DtIni = inicio;
    DtFim = fim;
    sDtIni = DataSQL(inicio);
    sDtFim = DataSQL(fim);
}

void TudmGeral::DefineMes(int mes, int ano)
{
    cboMesVIDUDE = NomeMes(mes);
    // Months 13 and 14 cover the single day 31 December. The others run from the first to the last
    // day, leap years included: month 2 of 2024 ends on 29.02.2024. The month must be at least 1,
    // or no valid date results.
    if (mes >= 13)
        DefinePeriodo(QDate(ano, 12, 31), QDate(ano, 12, 31));
    else {
        const QDate inicio(ano, mes, 1);
        DefinePeriodo(inicio, QDate(ano, mes, inicio.daysInMonth()));
    }
}

void TudmGeral::DefineFiltroEmpresa(int empresa)
{
    Empresa = empresa;
    edEmpresa = QString::number(empresa);
    // Entity 0 is always let in beside the chosen one: entity 3 gives IN (0,3).
    FILTRO_EMPRESA = QStringLiteral(" AND (TABEMPRESA.EMPRESA IN (0,%1)) ").arg(empresa);
}

void TudmGeral::DefineFiltroConsolidado(const QList<int> &empresas)
{
    QStringList codigos;
    for (int e : empresas)
        codigos << QString::number(e);
    // An empty list would not parse: no entity matches then.
    const QString lista = codigos.isEmpty() ? QStringLiteral("-1") : codigos.join(QLatin1Char(','));
    // Rows with no entity pass too, even with the -1 list. The parentheses keep the OR from
    // loosening the conditions this text is appended to.
    FILTRO_EMPRESA = QStringLiteral(" AND (TABEMPRESA.EMPRESA IN (%1) OR TABEMPRESA.EMPRESA IS NULL) ").arg(lista);
}

QString TudmGeral::FiltroEmpresa(const QString &coluna) const
{
    // Works on a copy because replace edits in place; it changes both mentions of the column in
    // the consolidated filter.
    QString f = FILTRO_EMPRESA;
    return f.replace(QStringLiteral("TABEMPRESA.EMPRESA"), coluna);
}

void TudmGeral::DefineCliente(int cliente)
{
    // Cliente starts at -1, so a first call with -1 ends here and the services keep what their
    // constructor set.
    if (cliente == Cliente)
        return;
    Cliente = cliente;
    DefineClienteServicos(cliente);
}

orb::db::ClientCondition TudmGeral::FiltroCliente(const QString &alias, const QString &conector) const
{
    return FiltroClienteDB(Cliente, alias, conector);
}

int TudmGeral::Mes() const
{
    bool ok = false;
    // Reads back the two digits NomeMes puts in front: "03 - Março" gives 3, an empty text 0.
    const int m = cboMesVIDUDE.left(2).toInt(&ok);
    return ok ? m : 0;
}

QString TudmGeral::NomeMes(int mes)
{
    static const char *const nomes[] = {"Janeiro",  "Fevereiro", "Março",        "Abril",       "Maio",
                                        "Junho",    "Julho",     "Agosto",       "Setembro",    "Outubro",
                                        "Novembro", "Dezembro",  "Movimento 13", "Movimento 14"};
    if (mes < 1 || mes > 14)
        return {};
    return QStringLiteral("%1 - %2").arg(mes, 2, 10, QLatin1Char('0')).arg(QString::fromUtf8(nomes[mes - 1]));
}

void TudmGeral::VerificaParada() const
{
    if (_Parar)
        throw orb::ds::EAbort();
}

void TudmGeral::Avanca() const
{
    // The record is counted before the stop check, so the bar includes the one just handled.
    Progresso1(false, true, 0);
    VerificaParada();
}

void TudmGeral::MarcaNaoGravados(const QString &falhou)
{
    // With no file name there is nothing to look for, so no extra row is added at the end.
    bool achou = falhou.isEmpty();
    for (int i = 0; i < lstStatus.size(); ++i) {
        LinhaStatus &l = lstStatus[i];
        // Rows still running belong to the file being written.
        if (l.estado == 2 || (!l.arquivo.isEmpty() && l.estado != 3)) {
            achou = achou || l.arquivo == falhou || l.estado == 2;
            if (l.estado == 2 && l.arquivo.isEmpty())
                l.arquivo = falhou; // the file it was writing, for the user to see
            l.estado = 4;
            if (OnStatus)
                OnStatus(i, false);
        }
    }
    if (!achou) {
        lstStatus.append({falhou, {}, falhou, 4});
        LinhaAtual = int(lstStatus.size()) - 1;
        if (OnStatus)
            OnStatus(LinhaAtual, true);
    }
}

// --- Status list -------------------------------------------------------------

void TudmGeral::ESCREVE_ESTATUS_XML(const QString &ELEMENTO, const QString &ARQUIVO, const QString &CONDICAO,
                                    int REGISTROS)
{
    // "2" opens a row and remembers it in LinhaAtual; the next call with another condition closes
    // that row, so ELEMENTO counts only at the opening.
    if (CONDICAO == QLatin1String("2")) {
        lstStatus.append({ELEMENTO, {}, {}, 2});
        LinhaAtual = int(lstStatus.size()) - 1;
        if (OnStatus)
            OnStatus(LinhaAtual, true);
        return;
    }
    if (LinhaAtual < 0 || LinhaAtual >= lstStatus.size())
        return;
    LinhaStatus &l = lstStatus[LinhaAtual];
    // Zero records override the condition. "1" with 0 records ends as state 3 with no file, while
    // "1" with 12 records and ARQUIVO "X" shows "12", "X.xml" and state 1.
    if (CONDICAO == QLatin1String("3") || REGISTROS <= 0) {
        l.estado = 3;
    } else {
        l.registros = QString::number(REGISTROS);
        l.arquivo = ARQUIVO + QStringLiteral(".xml");
        l.estado = CONDICAO.toInt();
    }
    if (OnStatus)
        OnStatus(LinhaAtual, false);
}

// --- Error log ---------------------------------------------------------------

void TudmGeral::defineCamposLog()
{
    cdsXML_Erros.addField(QStringLiteral("SEQ"), FieldType::Integer);
    cdsXML_Erros.addField(QStringLiteral("STATUS"), FieldType::FixedChar, 1);
    cdsXML_Erros.addField(QStringLiteral("TIPO"), FieldType::FixedChar, 60);
    cdsXML_Erros.addField(QStringLiteral("ID"), FieldType::FixedChar, 60);
    cdsXML_Erros.addField(QStringLiteral("ERRO"), FieldType::FixedChar, 256);
    cdsXML_Erros.addField(QStringLiteral("SOLUCAO"), FieldType::Memo);
    cdsXML_Erros.addField(QStringLiteral("RESUMO_SOULUCAO"), FieldType::String, 250, FieldKind::InternalCalc);
    // ESCREVE_ERRO's findKey passes its values in this order, SEQ and then ID; change both
    // together.
    cdsXML_Erros.setIndexFieldNames(QStringLiteral("SEQ;ID"));
}

QString TudmGeral::ArquivoLogErros() const
{
    if (!m_arquivoLog.isEmpty())
        return m_arquivoLog;
    // The name is joined directly, so the program folder has to end with its separator.
    return Ambiente().pastaPrograma + QStringLiteral("LOG_ERROS.XML");
}

void TudmGeral::IniciaLogErros()
{
    cdsXML_Erros.close();
    QFile::remove(ArquivoLogErros());
    cdsXML_Erros.createDataSet();
    ErrosEncontrados = false;
}

void TudmGeral::SalvaLogErros()
{
    // A run that never started a log still saves one, empty.
    if (!cdsXML_Erros.active())
        cdsXML_Erros.createDataSet();
    cdsXML_Erros.checkBrowseMode();
    cdsXML_Erros.saveToFile(ArquivoLogErros());
}

void TudmGeral::ESCREVE_ERRO(int SEQ, const QString &TIPO, const QString &ID, const QString &Erro,
                             const QString &Solucao)
{
    if (!cdsXML_Erros.active())
        cdsXML_Erros.createDataSet();
    // Cut before the search, so the key sought equals the key stored. Two IDs that differ only
    // after character 60 count as one, and the second error is dropped.
    const QString id = ID.left(60);
    if (cdsXML_Erros.findKey({Value(SEQ), Value(id)}))
        return;
    cdsXML_Erros.append();
    cdsXML_Erros.fieldByName(QStringLiteral("SEQ")).setAsInteger(SEQ);
    cdsXML_Erros.fieldByName(QStringLiteral("STATUS")).setAsString(QStringLiteral("E"));
    cdsXML_Erros.fieldByName(QStringLiteral("TIPO")).setAsString(TIPO.left(60));
    cdsXML_Erros.fieldByName(QStringLiteral("ID")).setAsString(id);
    cdsXML_Erros.fieldByName(QStringLiteral("ERRO")).setAsString(Erro.left(256));
    cdsXML_Erros.fieldByName(QStringLiteral("SOLUCAO")).setAsString(Solucao);
    cdsXML_Erros.post();
    ErrosEncontrados = true;
}

// --- Trace -------------------------------------------------------------------

bool TudmGeral::ModoDesign() const { return ParamStr(2) == QLatin1String("design"); }

void TudmGeral::CriaTrace()
{
    cdsTEMP.close();
    // The fields are added once and outlive close; a later call only starts an empty trace.
    if (cdsTEMP.fieldCount() == 0) {
        cdsTEMP.addField(QStringLiteral("sequencia"), FieldType::String, 10);
        cdsTEMP.addField(QStringLiteral("balco"), FieldType::String, 17);
        cdsTEMP.addField(QStringLiteral("tiponaturezalancamento"), FieldType::String, 1);
        cdsTEMP.addField(QStringLiteral("valor"), FieldType::Currency);
        cdsTEMP.addField(QStringLiteral("tipo"), FieldType::String, 6);
        cdsTEMP.addField(QStringLiteral("obs"), FieldType::String, 80);
    }
    cdsTEMP.createDataSet();
}

void TudmGeral::SALVA_LOG(const QString &SEQUENCIA, const QString &TIPONATUREZA, const QString &BALCO,
                          const QString &TIPO, const QString &OBS, const orb::Decimal &VALOR)
{
    // Outside developer mode nothing is created or written, so callers need not test the mode
    // themselves.
    if (!ModoDesign())
        return;
    if (!cdsTEMP.active())
        CriaTrace();
    cdsTEMP.append();
    cdsTEMP.fieldByName(QStringLiteral("sequencia")).setAsString(SEQUENCIA.left(10));
    cdsTEMP.fieldByName(QStringLiteral("balco")).setAsString(BALCO.left(17));
    cdsTEMP.fieldByName(QStringLiteral("tiponaturezalancamento")).setAsString(TIPONATUREZA.left(1));
    cdsTEMP.fieldByName(QStringLiteral("tipo")).setAsString(TIPO.left(6));
    cdsTEMP.fieldByName(QStringLiteral("obs")).setAsString(OBS.left(80));
    cdsTEMP.fieldByName(QStringLiteral("valor")).setAsCurrency(VALOR);
    cdsTEMP.post();
}
