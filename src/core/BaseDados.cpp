#include "core/BaseDados.h"

#include "components/EvDateText.h"
#include "core/Aplicacao.h"
#include "core/AtualizacaoDefinicoes.h"
#include "core/Caminhos.h"
#include "core/ConexaoPerdida.h"
#include "core/Dialogs.h"
#include "core/EstadosTribunal.h"
#include "core/FuncoesGerais.h"
#include "core/IniFile.h"
#include "core/LogDBClasse.h"
#include "core/uAppException.h"
#include "platform/dataset/DataSetError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <map>
#include <optional>
#include <stdexcept>

using orb::db::Connection;

Tdm *dm = nullptr;
std::function<void(Tdm &)> Tdm::CriaRegrasPCASP;
std::function<VerificacoesCadastroPtr(Tdm &)> Tdm::CriaVerificacoesCadastro;
std::function<void(Connection &)> Tdm::AoAbrirExercicio;

namespace {
void relataPendentes(const Tdm *modulo);
}

namespace {

const QString kCaptionErro = QStringLiteral("Erro na Base de Dados");
// The engine's "CHARACTER SET ... is not installed".
constexpr std::intptr_t kConjuntoNaoInstalado = 335544854;
// "Error occurred during login": a server being stopped.
constexpr std::intptr_t kErroNoLogin = 335545106;

// The settings file under the name it has on disk (NUVE.INI when missing),
// so messages name it as the user finds it.
QString arquivoIni()
{
    return IniFile::resolveCase(RetornaDiretorioIni(QStringLiteral("NUVE.INI"), false) + QStringLiteral("NUVE.INI"));
}

const QString kSqlEstat = QStringLiteral("SELECT * FROM ORBQZ_ESTATISTICA\r\nWHERE REFERENCIA =:REFERENCIA");

// The report header: every client column, the address with the CNPJ
// formatted NN.NNN.NNN/NNNN-NN from its digits, and the budget line.
QString sqlCabRel()
{
    const QString n = DigitosSql(QStringLiteral("COALESCE(C.CGC, '')"));
    auto parte = [&](int de, int tam) {
        return QStringLiteral("SUBSTRING(%1 FROM %2 FOR %3)").arg(n).arg(de).arg(tam);
    };
    return QStringLiteral("SELECT C.*, C.ENDERE || '  -  CNPJ: ' || ") + parte(1, 2) + QStringLiteral(" || '.' || ")
           + parte(3, 3) + QStringLiteral(" || '.' || ") + parte(6, 3) + QStringLiteral(" || '/' || ") + parte(9, 4)
           + QStringLiteral(" || '-' || ") + parte(13, 2)
           + QStringLiteral(" AS End_CGC, 'Orçamento Programa     -     Exercício de  ' || C.MEXER AS Ano FROM CADCLI C"
                            " /* todos os clientes: a linha do cliente é localizada ao usar o cabeçalho */");
}

} // namespace

LoginBanco LeLoginBanco()
{
    LoginBanco l;
    const IniFile ini(arquivoIni());
    l.usuario =
        qEnvironmentVariable("ORBQZ_DB_USUARIO", ini.readString(QStringLiteral("ORBQZ"), QStringLiteral("DB_USUARIO")));
    l.senha =
        qEnvironmentVariable("ORBQZ_DB_SENHA", ini.readString(QStringLiteral("ORBQZ"), QStringLiteral("DB_SENHA")));
    if (l.usuario.trimmed().isEmpty())
        l.usuario = QStringLiteral("SYSDBA");
    return l;
}

Tdm::Tdm(int clienteLancamento)
    : ClienteLancamento(clienteLancamento), qrAux(QStringLiteral("qrAux")), cdsAUX(QStringLiteral("cdsAUX")),
      cdsAUX1(QStringLiteral("cdsAUX1"), &Conexao), cdsAUX2(QStringLiteral("cdsAUX2"), &Conexao),
      cdsAUX3(QStringLiteral("cdsAUX3"), &Conexao), cdsAux4(QStringLiteral("cdsAux4")),
      qrCliente(QStringLiteral("qrCliente"), &Conexao, QStringLiteral("SELECT * FROM CADCLI")),
      cdscliente(QStringLiteral("cdscliente"), &Conexao, QStringLiteral("select * from CADCLI")),
      cdsCli(QStringLiteral("cdsCli"), &Conexao, QStringLiteral("select * from CADCLI")),
      cdsCadCli(QStringLiteral("cdsCadCli"), &Conexao, QStringLiteral("select * from CADCLI")),
      cdsCabRel(QStringLiteral("cdsCabRel"), &Conexao, sqlCabRel()), cdsAnt(QStringLiteral("cdsAnt"), &ConexaoAnt),
      cdsPCASP(QStringLiteral("cdsPCASP")), QrPcasp(QStringLiteral("QrPcasp")),
      DSTABWEB(QStringLiteral("DSTABWEB"), &Conexao, QStringLiteral("select * from TAB_TRANSP_WEB")),
      CdsConfig_NUVE(QStringLiteral("CdsConfig_NUVE"), &Conexao, QStringLiteral("SELECT * FROM CONFIG_NUVE")),
      cdsXML_DB(QStringLiteral("cdsXML_DB"), &Conexao, QStringLiteral("SELECT * FROM XMLFORFILES")),
      cdsESTAT(QStringLiteral("cdsESTAT"), &Conexao, kSqlEstat),
      cdsLogo(QStringLiteral("cdsLogo"), &Conexao, QStringLiteral("select * from LOGO")),
      qrLogo(QStringLiteral("qrLogo")), qrAtualiza(QStringLiteral("qrAtualiza")),
      cdsPLANO(QStringLiteral("cdsPLANO"), &Conexao), CdsLdo(QStringLiteral("CdsLdo"), &Conexao),
      CdsAuxiliar(QStringLiteral("CdsAuxiliar"), &Conexao)
{
    for (orb::TFDQuery *q : {&qrAux, &cdsAUX, &qrAtualiza, &qrLogo})
        q->setConnection(&Conexao);
    qrAux.setCachedUpdates(true);
    cdsAUX.setCachedUpdates(true);
    qrLogo.setSQL(QStringLiteral("select * from LOGO"));
    for (orb::TFDQuery *q : {&cdsPCASP, &QrPcasp}) {
        q->setConnection(&ConexaoPCASP);
        q->setCachedUpdates(true);
    }
    cdsAux4.setProvider(&cdsAUX2.dsp);
    cdscliente.cds.setPacketRecords(1);
    // The client's own row: its number is known only when the dataset opens.
    for (orb::DataSetTrio *t : {&qrCliente, &cdscliente, &cdsCli, &cdsCadCli})
        t->cds.beforeOpen = [this, t](orb::ds::DataSet &) {
            t->cds.setCommandText(QStringLiteral("SELECT * FROM CADCLI")
                                  + FiltraDB(QString(), QStringLiteral("WHERE")));
        };
    // The client's own logo, the same way.
    const auto sqlLogo = [this] {
        return QStringLiteral("select * from LOGO") + FiltraDB(QString(), QStringLiteral("WHERE"));
    };
    cdsLogo.cds.beforeOpen = [this, sqlLogo](orb::ds::DataSet &) { cdsLogo.cds.setCommandText(sqlLogo()); };
    // Every client keeps its own statistics under the same references.
    cdsESTAT.cds.beforeOpen = [this](orb::ds::DataSet &) {
        cdsESTAT.cds.setCommandText(kSqlEstat + FiltraDB(QString(), QStringLiteral("AND")));
    };
    qrLogo.beforeOpen = [this, sqlLogo](orb::ds::DataSet &) { qrLogo.setSQL(sqlLogo()); };
    DSTABWEB.cds.setPacketRecords(50);
    DSTABWEB.cds.onPostError = [](orb::ds::DataSet &, orb::ds::DataSetError &e, orb::ds::DataAction &acao) {
        TrataErroBanco(e.message());
        acao = orb::ds::DataAction::Abort;
    };
    auto erroAtualizacao = [](orb::ds::DataSetError &e, orb::ds::UpdateKind, orb::ds::ResolverResponse &) {
        TrataErroBanco(e.message());
    };
    cdsAUX1.dsp.onUpdateError = erroAtualizacao;
    cdsAUX2.dsp.onUpdateError = erroAtualizacao;
    cdsAUX.onUpdateError = erroAtualizacao;

    Conexao.setBeforeConnect([this](Connection &c) { ConexaoBeforeConnect(c); });
    ConexaoAnt.setBeforeConnect([this](Connection &c) { ConexaoAntBeforeConnect(c); });
    ConexaoPCASP.setBeforeConnect([this](Connection &c) { ConexaoPCASPBeforeConnect(c); });
    // Every attachment to a year's database works for the client: the
    // procedures that keep to the session's client read it from there.
    for (Connection *c : {&Conexao, &ConexaoAnt})
        c->setAfterConnect([this](Connection &conexao) {
            if (Cadcli)
                Cadcli->setContextoDB(&conexao);
        });
    dm = this;
    DataModuleCreate();
}

Tdm::~Tdm()
{
    RemoveServicosTradutor();
    if (ClienteAtual() == Cadcli.get())
        DefineClienteAtual(nullptr);
    Cadcli.reset();
    // The data-access wrappers asked this module for the client number.
    orb::InterceptSettings::clientNumber = {};
    orb::evdate::YearToComplete() = {};
    if (dm == this)
        dm = nullptr;
}

TVerificacoesCadastro *Tdm::clVerificacoesCadastro()
{
    if (!cVCad) {
        if (!CriaVerificacoesCadastro)
            throw std::logic_error("validation module not linked");
        cVCad = CriaVerificacoesCadastro(*this);
    }
    return cVCad.get();
}

QString Tdm::ano() const { return IniFile(arquivoIni()).readString(QStringLiteral("NUVE"), QStringLiteral("ano")); }

orb::db::ConnectParams Tdm::parametros(const QString &database) const
{
    orb::db::ConnectParams p;
    p.database = database;
    p.user = m_login.usuario;
    p.password = m_login.senha;
    // The family's connections name this literal role; the engine ignores a role that does not exist.
    p.role = QStringLiteral("RoleName");
    return p;
}

CausaFalhaConexao ClassificaFalhaConexao(const std::exception &e)
{
    const auto *fb = dynamic_cast<const orb::db::FbError *>(&e);
    const QString m = fb ? fb->message() : QString::fromUtf8(e.what());
    auto tem = [&](const char *t) { return m.contains(QLatin1String(t), Qt::CaseInsensitive); };
    namespace gds = orb::db::gds;
    if (fb && fb->hasCode(gds::login))
        return CausaFalhaConexao::Login;
    if (tem("Unable to complete network request") || (fb && fb->hasCode(gds::network_error)))
        return CausaFalhaConexao::Servidor;
    // A server being stopped still answers, and refuses every login.
    if ((fb && (fb->hasCode(kErroNoLogin) || fb->hasCode(gds::att_shutdown))) || tem("Error occurred during login")
        || tem("connection shutdown"))
        return CausaFalhaConexao::Parado;
    // The embedded engine of another program has the file.
    if (tem("Database already opened with engine instance") || tem("incompatible with current"))
        return CausaFalhaConexao::EmUso;
    if (fb && fb->hasCode(kConjuntoNaoInstalado))
        return CausaFalhaConexao::ConjuntoCaracteres;
    // The engine opens a file it may only read as read-only, and says so;
    // "Permission denied" is a file it cannot even read.
    if (tem("no permission for read-write") || tem("read-only"))
        return CausaFalhaConexao::SemGravacao;
    if (tem("Permission denied"))
        return CausaFalhaConexao::SemLeitura;
    if (tem("No such file or directory") || tem("cannot find the file") || tem("cannot find the path"))
        return CausaFalhaConexao::NaoEncontrado;
    if (tem("is not a valid database") || tem("less than expected") || tem("file is not a valid")
        || tem("database file appears corrupt") || tem("wrong page type"))
        return CausaFalhaConexao::Invalido;
    return CausaFalhaConexao::Outra;
}

QString MotivoFalhaConexao(const std::exception &e)
{
    switch (ClassificaFalhaConexao(e)) {
    case CausaFalhaConexao::Login: return QStringLiteral("o servidor recusou o usuário ou a senha do banco de dados.");
    case CausaFalhaConexao::Servidor:
        return QStringLiteral("o servidor de banco de dados não responde (desligado, inacessível ou nome errado).");
    case CausaFalhaConexao::Parado:
        return QStringLiteral("o servidor de banco de dados foi parado (ou está sendo parado) e não aceita conexões.");
    case CausaFalhaConexao::EmUso:
        return QStringLiteral(
            "outro programa tem o arquivo aberto; feche-o, ou aguarde o término da atualização, e abra "
            "o sistema novamente.");
    case CausaFalhaConexao::ConjuntoCaracteres:
        return QStringLiteral("o servidor de banco de dados não tem instalado o conjunto de caracteres WIN1252.");
    case CausaFalhaConexao::SemGravacao:
        return QStringLiteral("sem permissão para gravar no arquivo do banco de dados.");
    case CausaFalhaConexao::SemLeitura: return QStringLiteral("sem permissão para ler o arquivo do banco de dados.");
    case CausaFalhaConexao::NaoEncontrado: return QStringLiteral("o arquivo não foi encontrado.");
    case CausaFalhaConexao::Invalido:
        return QStringLiteral("o arquivo não é um banco de dados válido (vazio, incompleto ou corrompido).");
    case CausaFalhaConexao::Outra: break;
    }
    const auto *fb = dynamic_cast<const orb::db::FbError *>(&e);
    return QStringLiteral("o banco de dados não pôde ser aberto: ")
           + (fb ? fb->message() : QString::fromUtf8(e.what()));
}

QString TituloFalhaConexao(CausaFalhaConexao causa, const QString &arquivo)
{
    // The year's database goes unnamed, as the settings name it; another one by its file.
    const QString base = arquivo.isEmpty() ? QStringLiteral("Base de Dados do sistema")
                                           : QStringLiteral("Base de Dados do sistema ") + arquivo;
    QString t;
    switch (causa) {
    case CausaFalhaConexao::NaoEncontrado:
        t = arquivo.isEmpty() ? QStringLiteral("Base de Dados do sistema não encontrada")
                              : QStringLiteral("Base de Dados do sistema não encontrada ") + arquivo;
        break;
    case CausaFalhaConexao::Login:
        t = QStringLiteral("Acesso à ") + base + QStringLiteral(" recusado (usuário ou senha)");
        break;
    case CausaFalhaConexao::Servidor:
        t = QStringLiteral("Servidor da ") + base + QStringLiteral(" não responde");
        break;
    case CausaFalhaConexao::Parado:
        t = QStringLiteral("O servidor da ") + base + QStringLiteral(" foi parado ou não responde");
        break;
    case CausaFalhaConexao::EmUso:
        t = QStringLiteral("A ") + base
            + QStringLiteral(" está em uso por outro programa neste momento (sendo atualizada "
                             "por ele, por exemplo)");
        break;
    case CausaFalhaConexao::ConjuntoCaracteres:
        t = QStringLiteral(
            "O servidor de banco de dados não tem o conjunto de caracteres WIN1252, usado pelas Bases de "
            "Dados do sistema");
        break;
    case CausaFalhaConexao::SemGravacao: t = base + QStringLiteral(" sem permissão para gravar"); break;
    case CausaFalhaConexao::SemLeitura: t = base + QStringLiteral(" sem permissão de leitura"); break;
    case CausaFalhaConexao::Invalido:
        t = QStringLiteral("O arquivo da ") + base + QStringLiteral(" não é um banco de dados válido");
        break;
    case CausaFalhaConexao::Outra: t = base + QStringLiteral(" não pôde ser aberta"); break;
    }
    return t + QStringLiteral(" !!! O Sistema será finalizado.");
}

QString ProblemaAnoConfiguracao(const QString &arquivoIni, QString *titulo)
{
    const QString arquivo = IniFile::resolveCase(arquivoIni);
    auto problema = [&](const char *t, const QString &detalhe) {
        if (titulo)
            *titulo = QString::fromUtf8(t);
        return detalhe;
    };
    if (!QFileInfo::exists(arquivo))
        return problema("Arquivo de configuração do sistema não encontrado !!! O Sistema será finalizado.",
                        QStringLiteral("Arquivo de configuração não encontrado: ") + arquivoIni);
    if (QFile f(arquivo); !f.open(QIODevice::ReadOnly))
        return problema("Arquivo de configuração do sistema sem permissão de leitura !!! O Sistema será finalizado.",
                        QStringLiteral("O arquivo de configuração ") + arquivoIni
                            + QStringLiteral(" não pôde ser lido (sem permissão de leitura)."));
    const IniFile ini(arquivoIni);
    if (ini.encodingUnreadable())
        return problema("Arquivo de configuração do sistema em codificação desconhecida !!! O Sistema será finalizado.",
                        QStringLiteral("A codificação do arquivo de configuração ") + arquivoIni
                            + QStringLiteral(" não pôde ser lida. Grave-o como ANSI (Windows-1252), UTF-8 ou UTF-16 "
                                             "com marca de ordem de bytes (BOM)."));
    const char *anoInvalido =
        "Ano do exercício inválido no arquivo de configuração do sistema !!! O Sistema será finalizado.";
    const QString ano = ini.readString(QStringLiteral("NUVE"), QStringLiteral("ano")).trimmed();
    if (ano.isEmpty())
        return problema(anoInvalido,
                        QStringLiteral("O arquivo de configuração ") + arquivoIni
                            + QStringLiteral(" não tem a chave Ano na seção [NUVE] (o ano do exercício)."));
    static const QRegularExpression quatroAlgarismos(QStringLiteral("^[0-9]{4}$"));
    if (!quatroAlgarismos.match(ano).hasMatch())
        return problema(anoInvalido, QStringLiteral("A chave Ano da seção [NUVE] do arquivo de configuração ")
                                         + arquivoIni + QStringLiteral(" vale \"") + ano
                                         + QStringLiteral("\", que não é um ano (quatro algarismos)."));
    // Without it the databases would be looked for in the working folder.
    if (IniFile(arquivoIni)
            .readString(QStringLiteral("NUVE"), QStringLiteral("Caminho_Base_Dados"))
            .trimmed()
            .isEmpty())
        return problema(
            "Pasta das Bases de Dados não informada no arquivo de configuração do sistema !!! O Sistema será "
            "finalizado.",
            QStringLiteral("O arquivo de configuração ") + arquivoIni
                + QStringLiteral(" não tem a chave Caminho_Base_Dados na seção [NUVE] (a pasta das Bases de "
                                 "Dados)."));
    return {};
}

namespace {

// A database not found where the settings put it: the settings file, the
// key that names its folder and what it holds now (the year's file takes
// its name from Ano too).
QString chaveDaPasta(const QString &codigo)
{
    const QString arquivo = arquivoIni();
    const IniFile ini(arquivo);
    const auto valor = [&](const QString &chave) { return ini.readString(QStringLiteral("NUVE"), chave); };
    const QString chave = codigo.startsWith(u'T') && !valor(QStringLiteral("Caminho_Base_Dados_DUREDE")).isEmpty()
                              ? QStringLiteral("Caminho_Base_Dados_DUREDE")
                              : QStringLiteral("Caminho_Base_Dados");
    QString t = QStringLiteral("\rCorrija no arquivo de configuração %1, seção [NUVE], a chave %2 (hoje \"%3\")")
                    .arg(QDir::toNativeSeparators(arquivo), chave, valor(chave));
    if (codigo == u"B")
        t += QStringLiteral(" ou a chave Ano (hoje \"%1\")").arg(valor(QStringLiteral("Ano")));
    return t + u'.';
}

} // namespace

bool Tdm::TestaConexao(const QString &arquivo, const QString &codigo)
{
    // Key DLL is read and, as before, not applied: the client library is the platform's.
    (void)IniFile(arquivoIni()).readString(QStringLiteral("NUVE"), QStringLiteral("DLL"));
    QString cod = codigo;
    const qsizetype d = cod.indexOf(u'D');
    if (d >= 0)
        cod[d] = u'B';
    QString caminho;
    try {
        caminho = RetornaCaminho(cod) + arquivo;
        Connection teste(parametros(caminho));
        teste.connect();
        teste.disconnect();
        m_falhaConexao.clear();
        return true;
    } catch (const std::exception &e) {
        m_causaFalha = ClassificaFalhaConexao(e);
        m_motivoFalha = MotivoFalhaConexao(e);
        m_falhaConexao = QStringLiteral("Banco de dados: ") + caminho + QStringLiteral("\rMotivo: ") + m_motivoFalha;
        if (m_causaFalha == CausaFalhaConexao::NaoEncontrado)
            m_falhaConexao += chaveDaPasta(cod);
        return false;
    }
}

void Tdm::terminaSemBanco(const QString &texto, const QString &detalhe, const QString &motivo)
{
    const QString semParametros =
        texto + QStringLiteral("\r\r") + (motivo.isEmpty() ? detalhe : QStringLiteral("Motivo: ") + motivo);
    if (m_reconectando) {
        // The error translator shows it, with what was lost, and ends the program.
        m_falhaReconexao = semParametros;
        throw orb::ds::EAbort();
    }
    if (m_emUso) {
        // Opened again under the running program (a reconnect that failed
        // left it closed): the lost connection's message, not the start-up's.
        AvisaBancoInalcancavel(semParametros);
        throw orb::ds::EAbort();
    }
    relataPendentes(this);
    MessageBox(texto + QStringLiteral("\r\r") + detalhe, kCaptionErro, MB_ICONERROR | MB_OK);
    SolicitaTermino();
    // The connect stops here: one message, no second error after it.
    throw orb::ds::EAbort();
}

void Tdm::ConexaoBeforeConnect(Connection &c)
{
    m_login = LeLoginBanco();
    QString titulo;
    const QString problema = ProblemaAnoConfiguracao(arquivoIni(), &titulo);
    if (!problema.isEmpty())
        terminaSemBanco(titulo, problema);
    const QString a = ano();
    if (!TestaConexao(QStringLiteral("NUVE") + a + QStringLiteral(".FDB"), QStringLiteral("D")))
        terminaSemBanco(TituloFalhaConexao(m_causaFalha), m_falhaConexao, m_motivoFalha);
    c.setParams(parametros(RetornaCaminho(QStringLiteral("B")) + QStringLiteral("NUVE") + a + QStringLiteral(".FDB")));
}

void Tdm::ConexaoAntBeforeConnect(Connection &c)
{
    m_login = LeLoginBanco();
    const QString anterior = QString::number(orb::Value(ano()).toInt64() - 1);
    if (!TestaConexao(QStringLiteral("NUVE") + anterior + QStringLiteral(".FDB"), QStringLiteral("DA"))) {
        MessageDlg(QStringLiteral("Não foi encontrada a Base de Dados do ano Anterior ! Alguns relatórios ficarão "
                                  "incompletos sem essas informações!"),
                   mtInformation, mbOK);
        throw orb::ds::EAbort();
    }
    c.setParams(
        parametros(RetornaCaminho(QStringLiteral("BA")) + QStringLiteral("NUVE") + anterior + QStringLiteral(".FDB")));
    atualizaAnterior(c.params());
}

void Tdm::ConexaoPCASPBeforeConnect(Connection &c)
{
    m_login = LeLoginBanco();
    // The driver-library check becomes a check that the Firebird client loads.
    try {
        orb::db::loadClientLibrary();
    } catch (const orb::db::FbError &) {
        MessageBox(QStringLiteral("Um arquivo DLL necessário para o correto funcionamento do sistema não foi "
                                  "encontrado (dbxfb.dlll) !!! \r\rSOLUÇÃO:\rFaça atualização do sistema utilizando o "
                                  "atualizador automático e marque a opção \"Biblioteca para Conexão Nova\" .\r\rO "
                                  "Sistema será finalizado."),
                   kCaptionErro, MB_ICONERROR | MB_OK);
        SolicitaTermino();
        throw orb::ds::EAbort();
    }
    if (TestaConexao(QStringLiteral("ORB_PCASP.FDB"), QStringLiteral("TD"))) {
        c.setParams(parametros(RetornaCaminho(QStringLiteral("TB")) + QStringLiteral("ORB_PCASP.FDB")));
        return;
    }
    terminaSemBanco(TituloFalhaConexao(m_causaFalha, QStringLiteral("ORB_PCASP.FDB")), m_falhaConexao, m_motivoFalha);
}

namespace {

// Why the client handed over cannot be used: it names none of the
// database's, or none is named on a database of several. Empty when it can.
QString clienteRecusado(Connection &Conexao, int ClienteLancamento)
{
    QString texto;
    if (ClienteLancamento != -1) {
        if (Conexao
                .scalar(QStringLiteral("SELECT COUNT(*) FROM CADCLI WHERE DB = :DB"),
                        {{QStringLiteral("DB"), ClienteLancamento}})
                .toInt64()
            == 0)
            texto = QStringLiteral(
                        "O cliente %1 informado na variável ORBQZ_DB não existe na Base de Dados (tabela CADCLI). "
                        "O Sistema será finalizado.")
                        .arg(ClienteLancamento);
    } else if (const qint64 clientes =
                   Conexao
                       .scalar(QStringLiteral(
                           "SELECT COUNT(*) FROM CADCLI /* todos os clientes: quantos clientes a base tem */"))
                       .toInt64();
               clientes > 1) {
        // Without a client the rules of the chart and the checks cannot tell
        // whose books to read.
        const QString valor = qEnvironmentVariable("ORBQZ_DB").trimmed();
        const QString como = !qEnvironmentVariableIsSet("ORBQZ_DB") ? QStringLiteral("ela não está definida")
                             : valor.isEmpty()                      ? QStringLiteral("ela está vazia")
                                                                    : QStringLiteral("ela vale %1").arg(valor);
        texto =
            QStringLiteral("A variável ORBQZ_DB não informa o cliente (%1), e a Base de Dados tem %2 clientes (tabela "
                           "CADCLI). Informe nela o número do cliente (coluna DB). O Sistema será finalizado.")
                .arg(como)
                .arg(clientes);
    }
    return texto;
}

} // namespace

// The settings' year names the database; the client's fiscal year in it must
// be that year, or every file and report would carry another year.
void Tdm::confereExercicio()
{
    // Without ORBQZ_DB the database has one client at most: its row's number.
    const int cliente = ClienteLancamento != -1 ? ClienteLancamento : ClienteUnico(Conexao);
    const QString sql =
        cliente != -1
            ? QStringLiteral("SELECT FIRST 1 MEXER FROM CADCLI WHERE DB = :DB")
            : QStringLiteral("SELECT FIRST 1 MEXER FROM CADCLI /* todos os clientes: a única linha, sem número */");
    orb::db::Params p;
    if (cliente != -1)
        p = {{QStringLiteral("DB"), cliente}};
    const QString doBanco = Conexao.scalar(sql, p).toString().trimmed();
    const QString daConfiguracao = ano().trimmed();
    if (doBanco.isEmpty() || doBanco == daConfiguracao)
        return;
    terminaSemBanco(
        QStringLiteral("O ano do arquivo de configuração (%1) é diferente do exercício da Base de Dados (%2) "
                       "!!! O Sistema será finalizado.")
            .arg(daConfiguracao, doBanco),
        QStringLiteral("Arquivo de configuração: ") + arquivoIni() + QStringLiteral(" (chave Ano da seção [NUVE]: ")
            + daConfiguracao + QStringLiteral(")\rBanco de dados: ") + Conexao.params().database
            + QStringLiteral(" (exercício do cliente na tabela CADCLI: ") + doBanco + QStringLiteral(")"));
}

namespace {

// What ends the program when a database cannot be brought up to date.
struct FalhaAtualizacao {
    QString titulo, detalhe;
};

// Brings the database of that connection up to the program's definitions
// (schema "nuve" or "pcasp"); the text of what was done is added to feitos.
std::optional<FalhaAtualizacao> atualizaDefinicoes(const orb::db::ConnectParams &banco, const QString &esquema,
                                                   orb::definicoes::RelatoAtualizacoes &feitos)
{
    namespace def = orb::definicoes;
    const QString caminho = banco.database;
    const QString arquivo = ParteNomeArquivo(caminho);
    const QString onde = QStringLiteral("Banco de dados: ") + caminho;
    const QString falhou = QStringLiteral("A atualização da Base de Dados %1 falhou e foi desfeita !!! O Sistema será "
                                          "finalizado.")
                               .arg(arquivo);
    const QString nada =
        QStringLiteral("Nenhuma alteração foi gravada: a base de dados continua como estava.\r") + onde;
    def::Resultado r;
    try {
        // An earlier opening's update that ended before it was told.
        feitos.AdicionaNaoAvisadas(banco);
    } catch (const std::exception &) {
        // Not read now; the next opening tells it.
    }
    try {
        r = def::AtualizaBanco(banco, def::Definicoes::doPrograma(esquema));
    } catch (const def::AtualizacaoEmAndamento &) {
        return FalhaAtualizacao{
            QStringLiteral("A Base de Dados %1 está sendo atualizada por outro usuário neste momento "
                           "!!! O Sistema será finalizado.")
                .arg(arquivo),
            QStringLiteral("Aguarde o término da atualização e abra o sistema novamente.\r") + onde};
    } catch (const def::ErroAtualizacao &e) {
        return FalhaAtualizacao{falhou,
                                nada + QStringLiteral("\rEtapa: ") + e.etapa + QStringLiteral("\rMotivo: ") + e.motivo};
    } catch (const orb::db::FbError &e) {
        return FalhaAtualizacao{
            falhou, nada + QStringLiteral("\rEtapa: leitura das definições da base de dados\rMotivo: ") + e.message()};
    }
    if (r.situacao == def::Situacao::MaisNovo) {
        // Never taken back to older definitions; the user knows before using it.
        MessageBox(QStringLiteral("A Base de Dados %1 foi atualizada por uma versão mais nova do sistema (passo %2 das "
                                  "definições; esta versão conhece até o passo %3).\r\rEla será usada como está, sem "
                                  "nenhuma alteração na sua estrutura. Atualize o sistema para a versão que a "
                                  "atualizou.\r\r")
                           .arg(arquivo)
                           .arg(r.passoBanco)
                           .arg(r.passoPrograma)
                       + onde,
                   QStringLiteral("Atenção"), MB_ICONWARNING | MB_OK);
        return std::nullopt;
    }
    if (r.situacao != def::Situacao::Atualizado)
        return std::nullopt;
    feitos.Adiciona(arquivo, r);
    return std::nullopt;
}

// The same for the database of an open connection, which then reads the new
// objects afresh.
std::optional<FalhaAtualizacao> atualizaDefinicoes(orb::db::Connection &conexao, const QString &esquema,
                                                   orb::definicoes::RelatoAtualizacoes &feitos)
{
    const qsizetype antes = feitos.textos.size();
    auto falha = atualizaDefinicoes(conexao.params(), esquema, feitos);
    if (!falha && feitos.textos.size() > antes) {
        conexao.disconnect();
        conexao.connect();
    }
    return falha;
}

// Once, what was brought up to date: to the session log and the user.
void relataAtualizacoes(const orb::db::ConnectParams &ano, orb::definicoes::RelatoAtualizacoes &pendentes)
{
    if (pendentes.vazio())
        return;
    const orb::definicoes::RelatoAtualizacoes feitos = std::exchange(pendentes, {});
    try {
        orb::definicoes::RegistraAtualizacoes(ano, feitos);
    } catch (const std::exception &) {
        // The update is done and committed; the message below still says so.
    }
    // A short summary, the whole account under it: the OK button stays on screen.
    DialogMessage m;
    m.icon = MsgIcon::Information;
    m.caption = QStringLiteral("Atualização da Base de Dados");
    m.text = feitos.Resumo();
    m.details = feitos.Texto();
    dialogs().show(m);
    orb::definicoes::ConfirmaAvisos(feitos);
}

// The updates of a module's opening not yet told: told and logged before any
// message that ends the start-up, so an update that ran is never silent.
std::map<const Tdm *, orb::definicoes::RelatoAtualizacoes> s_pendentes;

void relataPendentes(const Tdm *modulo)
{
    const auto it = s_pendentes.find(modulo);
    if (it == s_pendentes.end())
        return;
    orb::definicoes::RelatoAtualizacoes feitos = std::move(it->second);
    s_pendentes.erase(it);
    relataAtualizacoes(modulo->Conexao.params(), feitos);
}

} // namespace

void Tdm::atualizaAnterior(const orb::db::ConnectParams &banco)
{
    // The previous year's database is brought up to date as the year's is,
    // the first time something of this session opens it.
    if (m_anteriorEmDia)
        return;
    orb::definicoes::RelatoAtualizacoes feitos;
    if (const auto f = atualizaDefinicoes(banco, QStringLiteral("nuve"), feitos))
        terminaSemBanco(f->titulo, f->detalhe);
    m_anteriorEmDia = true;
    relataAtualizacoes(Conexao.params(), feitos);
}

void Tdm::DataModuleCreate()
{
    // The same checks as the connections' handlers run first: the year's
    // database must be there before anything else is built.
    try {
        orb::db::loadClientLibrary();
    } catch (const orb::db::FbError &) {
        ConexaoPCASPBeforeConnect(ConexaoPCASP); // shows the library message and ends
    }
    // Whatever ends the start-up, an update that ran is told first.
    struct RelataAoSair {
        const Tdm *modulo;
        ~RelataAoSair()
        {
            try {
                relataPendentes(modulo);
            } catch (...) {
                // Told as far as it could be; the start-up's own error follows.
            }
        }
    } relataAoSair{this};
    orb::definicoes::RelatoAtualizacoes &atualizacoes = s_pendentes[this];
    try {
        Conexao.connect();
        // The client and the year before the update: a start that ends on
        // them leaves the database as it was.
        if (const QString recusa = clienteRecusado(Conexao, ClienteLancamento); !recusa.isEmpty()) {
            MessageBox(recusa, kCaptionErro, MB_ICONERROR | MB_OK);
            SolicitaTermino();
            throw orb::ds::EAbort();
        }
        confereExercicio();
        if (const auto f = atualizaDefinicoes(Conexao, QStringLiteral("nuve"), atualizacoes))
            terminaSemBanco(f->titulo, f->detalhe);
        if (AoAbrirExercicio)
            AoAbrirExercicio(Conexao);
        Cadcli = std::make_unique<TCadCli>(&Conexao, -1);
    } catch (const orb::db::FbError &e) {
        // The first text read needs the databases' character set on the server.
        if (ClassificaFalhaConexao(e) != CausaFalhaConexao::ConjuntoCaracteres)
            throw;
        const QString motivo = MotivoFalhaConexao(e);
        terminaSemBanco(TituloFalhaConexao(CausaFalhaConexao::ConjuntoCaracteres),
                        QStringLiteral("Banco de dados: ") + Conexao.params().database + QStringLiteral("\rMotivo: ")
                            + motivo,
                        motivo);
    }
    DefineClienteAtual(Cadcli.get());
    orb::InterceptSettings::clientNumber = [this] { return Cadcli ? Cadcli->GetDB() : -1; };
    // A date typed without its year belongs to the fiscal year open.
    orb::evdate::YearToComplete() = [exercicio = ano().toInt()] { return exercicio; };

    ServicosTradutor servicos;
    servicos.usuario = [this] { return m_login.usuario; };
    servicos.senha = [this] { return m_login.senha; };
    servicos.reconecta = [this] {
        try {
            Conexao.disconnect();
        } catch (const std::exception &) {
            // A lost attachment cannot commit; the reconnect goes on.
        }
        m_reconectando = true;
        m_falhaReconexao.clear();
        try {
            Conexao.connect();
            // The same server held the other databases: theirs went with it.
            // The chart database is reopened (the rules object reads it); the
            // previous year's opens again when something needs it.
            for (Connection *outra : {&ConexaoPCASP, &ConexaoAnt}) {
                bool viva = false;
                try {
                    viva = !outra->isConnected() || (!outra->isLost() && outra->ping());
                } catch (const std::exception &) {
                }
                if (viva)
                    continue;
                try {
                    outra->disconnect();
                } catch (const std::exception &) {
                }
                if (outra == &ConexaoPCASP)
                    outra->connect();
            }
        } catch (const orb::ds::EAbort &) {
            m_reconectando = false;
            return m_falhaReconexao;
        } catch (...) {
            m_reconectando = false;
            throw;
        }
        m_reconectando = false;
        return QString();
    };
    servicos.conexaoSeparada = [this] {
        auto c = std::make_unique<Connection>(Conexao.params());
        c->connect();
        // Its reads are the client's, as every attachment's.
        if (Cadcli)
            Cadcli->setContextoDB(c.get());
        return c;
    };
    servicos.filtroEntidade = [this](const QString &alias, const QString &conector) {
        return FiltraDB(alias, conector);
    };
    DefineServicosTradutor(servicos);

    if (CriaRegrasPCASP) {
        // The rules object's first queries read the chart database.
        ConexaoPCASP.connect();
        if (const auto f = atualizaDefinicoes(ConexaoPCASP, QStringLiteral("pcasp"), atualizacoes))
            terminaSemBanco(f->titulo, f->detalhe);
    }
    relataPendentes(this);
    if (CriaRegrasPCASP)
        CriaRegrasPCASP(*this);
    DefineTratadorExcecao(TrataExcecaoDm);
    m_emUso = true;
}

QString PastaDoCliente(const QString &pasta, orb::db::Connection *conexao, int cliente)
{
    if (cliente < 0 || !conexao || !conexao->isConnected())
        return pasta;
    // Counted each time: a client added to the database meanwhile moves the
    // others off the shared names too.
    if (conexao
            ->scalar(QStringLiteral("SELECT COUNT(*) FROM CADCLI /* todos os clientes: quantos clientes a base tem */"))
            .toInt()
        <= 1)
        return pasta;
    const QString propria = pasta + QStringLiteral("CLIENTE_%1").arg(cliente) + L;
    if (!QDir(propria).exists() && !QDir().mkpath(propria))
        throw std::runtime_error(QStringLiteral("Não é possível criar o diretório: %1").arg(propria).toStdString());
    return propria;
}

QString PastaDoCliente(const QString &pasta)
{
    if (!dm || !dm->Cadcli)
        return pasta;
    return PastaDoCliente(pasta, &dm->Conexao, dm->Cadcli->GetDB());
}

QString ArquivoParametrosQZ(orb::db::Connection *conexao, int cliente)
{
    return PastaDoCliente(RetornaCaminho(QStringLiteral("D")), conexao, cliente) + QStringLiteral("ORBQZPARAM.ini");
}

QString ArquivoParametrosQZ()
{
    return PastaDoCliente(RetornaCaminho(QStringLiteral("D"))) + QStringLiteral("ORBQZPARAM.ini");
}
