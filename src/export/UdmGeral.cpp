#include "export/UdmGeral.h"

#include "core/Aplicacao.h"
#include "core/BaseDados.h"
#include "core/Caminhos.h"
#include "core/ClasseCadcli.h"
#include "core/Dialogs.h"
#include "core/FuncoesGerais.h"
#include "platform/dataset/DataSetError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QObject>
#include <QVariant>

using orb::Value;
using orb::ds::FieldKind;
using orb::ds::FieldType;

TudmGeral *udmGeral = nullptr;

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
    const int anoAplicacao = ano <= 2021 ? 2019 : 2022;
    const int anoSub = ano == 2021 ? 2020 : ano == 2024 ? 2023 : ano;
    return {QStringLiteral("ORBQZ_FONTE_RECURSO_%1.XML").arg(ano), QStringLiteral("ORBQZ_RECEITAORC_%1.XML").arg(ano),
            ap.arg(anoAplicacao), sub.arg(anoSub)};
}

static void iniciaRecursosExporta() { Q_INIT_RESOURCE(exporta); }

namespace {

// The revenue codes and the entities of the client (-1: every row).
QString sqlREC(int cliente)
{
    const auto f = [cliente](const char *alias, const char *conector) {
        return FiltroClienteDB(cliente, QLatin1String(alias), QLatin1String(conector));
    };
    return QStringLiteral(
               "SELECT DISTINCT REPLACE(R.CODRE, '.', '') AS CODRE, SUBSTRING(REPLACE(R.CODRE, '.', '') FROM 1 "
               "FOR 8) AS CODRE_CURTO, R.COD_ORB, R.EXP_ORB FROM RECDIS R ")
           + f("R", "WHERE")
           + QStringLiteral(" UNION "
                            "SELECT DISTINCT '9' || SUBSTRING(REPLACE(D.CODRE, '.', '') FROM 2 FOR 11) AS CODRE, "
                            "SUBSTRING('9' || SUBSTRING(REPLACE(D.CODRE, '.', '') FROM 2 FOR 11) FROM 1 FOR 8) AS "
                            "CODRE_CURTO, D.COD_ORB, R.EXP_ORB FROM RECORC_DEDUCOES D "
                            "INNER JOIN RECDIS R ON R.FICHA = D.FICHA")
           + f("R", "AND") + QStringLiteral(" INNER JOIN RECTAB T ON T.CODRE = D.CODRE") + f("T", "AND")
           + QStringLiteral(" WHERE R.EXTRA = 'N' AND D.CODRE_REF LIKE '9510%' AND T.VALIDO = 'S' ") + f("D", "AND")
           + QStringLiteral(" ORDER BY 1");
}

QString sqlEntidade(int cliente)
{
    return QStringLiteral("SELECT EMPRESA, NOME, CODAUDESP, CODLO_ORB FROM TABEMPRESA")
           + FiltroClienteDB(cliente, QString(), QStringLiteral("WHERE"));
}

struct TipoExtra {
    QString codigo, texto;
};

const QList<TipoExtra> &tiposExtra()
{
    static const QList<TipoExtra> tipos = [] {
        QList<TipoExtra> t;
        iniciaRecursosExporta();
        QFile f(QStringLiteral(":/export/tipos_extra.json"));
        if (f.open(QIODevice::ReadOnly)) {
            for (const auto &v : QJsonDocument::fromJson(f.readAll()).array()) {
                const QJsonArray par = v.toArray();
                t.append({par.at(0).toString(), par.at(1).toString()});
            }
        }
        return t;
    }();
    return tipos;
}

} // namespace

TudmGeral::TudmGeral(const QString &exercicio, orb::db::Connection *conexao)
    : cdsXML_Erros(QStringLiteral("cdsXML_Erros")), cdsTEMP(QStringLiteral("cdsTEMP")),
      cdsXML_RECDIS(QStringLiteral("cdsXML_RECDIS")), CdsAssinatura(QStringLiteral("CdsAssinatura")),
      sqlEmpresa(QStringLiteral("sqlEmpresa")),
      cdsREC(orb::DataSetTrio::Kind{QStringLiteral("REC"), orb::ds::poIncFieldProps}, conexao),
      cdsEntidade(orb::DataSetTrio::Kind{QStringLiteral("Entidade"), orb::ds::poIncFieldProps}, conexao),
      m_conexao(conexao)
{
    sqlEmpresa.setConnection(conexao);
    cdsREC.cds.setCommandText(sqlREC(Cliente));
    cdsREC.cds.setIndexFieldNames(QStringLiteral("CODRE"));
    cdsEntidade.cds.setCommandText(sqlEntidade(Cliente));
    cdsXML_Erros.onCalcFields = [](orb::ds::DataSet &ds) {
        ds.fieldByName(QStringLiteral("RESUMO_SOULUCAO"))
            .setAsString(ds.fieldByName(QStringLiteral("SOLUCAO")).asString().left(250));
    };
    defineCamposLog();
    DataModuleCreate(exercicio);
}

TudmGeral::~TudmGeral()
{
    if (udmGeral == this)
        udmGeral = nullptr;
}

void TudmGeral::DataModuleCreate(const QString &exercicio)
{
    bool ok = false;
    const int ano = exercicio.trimmed().toInt(&ok);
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
    FILTRO_EMPRESA = QStringLiteral(" AND (TABEMPRESA.EMPRESA IN (0,%1)) ").arg(empresa);
}

void TudmGeral::DefineFiltroConsolidado(const QList<int> &empresas)
{
    QStringList codigos;
    for (int e : empresas)
        codigos << QString::number(e);
    // An empty list would not parse: no entity matches then.
    const QString lista = codigos.isEmpty() ? QStringLiteral("-1") : codigos.join(QLatin1Char(','));
    FILTRO_EMPRESA = QStringLiteral(" AND (TABEMPRESA.EMPRESA IN (%1) OR TABEMPRESA.EMPRESA IS NULL) ").arg(lista);
}

QString TudmGeral::FiltroEmpresa(const QString &coluna) const
{
    QString f = FILTRO_EMPRESA;
    return f.replace(QStringLiteral("TABEMPRESA.EMPRESA"), coluna);
}

void TudmGeral::DefineCliente(int cliente)
{
    if (cliente == Cliente)
        return;
    Cliente = cliente;
    cdsREC.cds.close();
    cdsREC.cds.setCommandText(sqlREC(Cliente));
    cdsEntidade.cds.close();
    cdsEntidade.cds.setCommandText(sqlEntidade(Cliente));
}

QString TudmGeral::FiltroCliente(const QString &alias, const QString &conector) const
{
    return FiltroClienteDB(Cliente, alias, conector);
}

int TudmGeral::Mes() const
{
    bool ok = false;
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
    Progresso1(false, true, 0);
    VerificaParada();
}

void TudmGeral::MarcaNaoGravados(const QString &falhou)
{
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
    cdsXML_Erros.setIndexFieldNames(QStringLiteral("SEQ;ID"));
}

QString TudmGeral::ArquivoLogErros() const
{
    if (!m_arquivoLog.isEmpty())
        return m_arquivoLog;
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

// --- Services ----------------------------------------------------------------

QString TudmGeral::TituloAssinaturas() { return TituloComVersao(QStringLiteral("Tribunal de Dazaru - CORVÁLIA")); }

void TudmGeral::CaptionForm(QObject *NameForm) const
{
    if (NameForm)
        NameForm->setProperty("windowTitle", TituloAssinaturas());
}

QString TudmGeral::Retorna_Entidade(const QString &Campo, int Entidade)
{
    // The entity and the client's row of the client the program works for
    // (the reports ask before any run has named it).
    const int cliente = orb::InterceptSettings::currentClient();
    sqlEmpresa.close();
    sqlEmpresa.setSQL(QStringLiteral("SELECT * FROM TABEMPRESA WHERE EMPRESA = :EMPRESA")
                      + FiltroClienteDB(cliente, QString(), QStringLiteral("AND")));
    sqlEmpresa.paramByName(QStringLiteral("EMPRESA")).setValue(Value(Entidade));
    sqlEmpresa.open();

    QString sqlCliente = QStringLiteral("SELECT CLNT1, ENDERE, CID FROM CADCLI");
    orb::db::Params p;
    if (cliente >= 0) {
        sqlCliente += QStringLiteral(" WHERE DB = :DB");
        p.push_back({QStringLiteral("DB"), Value(cliente)});
    }
    const orb::db::ResultSet cli = m_conexao->query(sqlCliente, p);
    auto doCliente = [&](const char *coluna) {
        return cli.isEmpty() ? QString() : cli.value(0, QString::fromLatin1(coluna)).toString();
    };

    QString nome, endereco, cnpj;
    const bool propria =
        !sqlEmpresa.isEmpty() && sqlEmpresa.fieldByName(QStringLiteral("MNOME")).asString() == QLatin1String("T");
    if (propria) {
        nome = sqlEmpresa.fieldByName(QStringLiteral("NOME")).asString();
        endereco = sqlEmpresa.fieldByName(QStringLiteral("ENDERECO")).asString();
        cnpj = sqlEmpresa.fieldByName(QStringLiteral("CGC")).asString();
    } else {
        nome = doCliente("CLNT1");
        endereco = doCliente("ENDERE");
    }
    const QString campo = Campo.toUpper();
    if (campo == QLatin1String("NOME"))
        return nome;
    if (campo == QLatin1String("ENDERECO"))
        return endereco;
    if (campo == QLatin1String("CIDADE"))
        return doCliente("CID");
    if (campo == QLatin1String("CNPJ"))
        return cnpj;
    return {};
}

QString TudmGeral::ArquivoAssinaturas()
{
    return RetornaCaminho(QStringLiteral("D")) + QStringLiteral("ASSINATURA_RELATORIO_ORBQZ.XML");
}

void TudmGeral::CarregaAssinaturas()
{
    const QString arquivo = ArquivoAssinaturas();
    CdsAssinatura.setFiltered(false);
    CdsAssinatura.onFilterRecord = {};
    CdsAssinatura.close();
    if (!dm->XML_DB_EXISTE(arquivo)) {
        if (!CdsAssinatura.active()) {
            if (CdsAssinatura.fieldCount() == 0) {
                CdsAssinatura.addField(QStringLiteral("COD_EMPRESA"), FieldType::String, 6);
                CdsAssinatura.addField(QStringLiteral("ANEXO"), FieldType::String, 10);
                for (const char *lado : {"ESQUERDA", "CENTRO", "DIREITA"}) {
                    const QString l = QString::fromLatin1(lado);
                    CdsAssinatura.addField(QStringLiteral("FAZ_") + l, FieldType::Boolean);
                    CdsAssinatura.addField(QStringLiteral("NOME_") + l, FieldType::String, 200);
                    CdsAssinatura.addField(QStringLiteral("CARGO_") + l, FieldType::String, 200);
                    CdsAssinatura.addField(QStringLiteral("CPF_") + l, FieldType::String, 20);
                }
                // The role kinds come after the three sides in the file.
                for (const char *lado : {"ESQUERDA", "CENTRO", "DIREITA"})
                    CdsAssinatura.addField(QStringLiteral("TIPO_") + QString::fromLatin1(lado), FieldType::Integer);
            }
            CdsAssinatura.createDataSet();
        }
        dm->SAVE_XML_DB_VAZIO(CdsAssinatura, arquivo);
        CdsAssinatura.close();
    }
    dm->LOAD_XML_DB(CdsAssinatura, arquivo);
}

bool TudmGeral::VerificaAssinatura(const QString &CodEMP, const QString &CodAnexo)
{
    CarregaAssinaturas();
    // The entity as a number, written back without leading zeros.
    bool ok = false;
    const int n = CodEMP.trimmed().rightJustified(4, u'0').toInt(&ok);
    if (!ok)
        throw orb::ConversionError(QStringLiteral("'%1' is not a valid integer value").arg(CodEMP).toStdString());
    const QString chave = QString::number(n);
    // A predicate, not a filter text joined from the arguments.
    auto filtra = [this, chave](const QString &anexo) {
        CdsAssinatura.onFilterRecord = [chave, anexo](orb::ds::DataSet &d, bool &aceita) {
            aceita = d.fieldByName(QStringLiteral("COD_EMPRESA")).asString() == chave
                     && d.fieldByName(QStringLiteral("ANEXO")).asString() == anexo;
        };
        CdsAssinatura.setFiltered(false);
        CdsAssinatura.setFiltered(true);
        CdsAssinatura.first();
        return !CdsAssinatura.isEmpty();
    };
    if (filtra(CodAnexo) || filtra(QString()))
        return true;
    DialogMessage m;
    m.icon = MsgIcon::Question;
    m.caption = QStringLiteral("Definir Assinaturas?");
    // Named as the user sees the entity everywhere else: the consolidated "00".
    m.text = QStringLiteral("Relatório sem Assinatura definida para a Entidade: \"")
             + (n == 0 ? QStringLiteral("00") : chave) + QStringLiteral("\" \r")
             + QStringLiteral("Deseja definir as assinaturas agora?\r\rObs.: Caso escolha \"NÃO\" o relatório será "
                              "apresentado sem as assinaturas.");
    m.buttons = mbYesNo;
    m.defaultButton = mbNo;
    if (dialogs().show(m) != mbYes)
        return true;
    if (AbreAssinaturas)
        AbreAssinaturas();
    return false;
}

void TudmGeral::getListaTipoExtra(QStringList *lista) const
{
    if (!lista)
        return;
    for (const TipoExtra &t : tiposExtra())
        lista->append(t.codigo + QLatin1Char('=') + t.texto);
}

QString TudmGeral::searchTipoExtra(const QString &name) const
{
    if (name.trimmed().isEmpty())
        return {};
    const QString codigo = name.rightJustified(2, QLatin1Char('0'));
    for (const TipoExtra &t : tiposExtra())
        if (t.codigo == codigo)
            return t.texto;
    return {};
}
