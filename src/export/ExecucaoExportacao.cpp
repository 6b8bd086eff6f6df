#include "export/ExecucaoExportacao.h"

#include "components/TEvCheckCPF.h"
#include "core/Aplicacao.h"
#include "core/BaseDados.h"
#include "core/Caminhos.h"
#include "core/ClasseCadcli.h"
#include "core/ConexaoPerdida.h"
#include "core/Dialogs.h"
#include "core/IniFile.h"
#include "core/JanelasComunsLogica.h"
#include "core/SinaisTermino.h"
#include "core/uAppException.h"
#include "export/Formatacao.h"
#include "export/UnidadesDuplicadas.h"
#include "export/VerificacoesExportacao.h"
#include "export/layouts/2020/Layout2020.h"
#include "export/layouts/2021/Layout2021.h"
#include "export/layouts/2022/Layout2022.h"
#include "export/layouts/2023/Layout2023.h"
#include "export/layouts/2024/Layout2024.h"
#include "export/layouts/2025/Layout2025.h"
#include "platform/base/ErroArquivo.h"
#include "platform/base/GravadorArquivo.h"
#include "platform/dataset/DataSetError.h"
#include "platform/dataset/InterceptClientDataSet.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QSysInfo>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace orb::exporta {

using orb::Value;

namespace {

const QString kAtencao = QStringLiteral("Atenção");
const QString kInterrompido = QStringLiteral("Lançamento interrompido!!!");

// Stops the run: a refusal, an answer, or a stop request.
struct Parada {};

// Every run holds its chosen folder shared while it works there; only a run
// that finds nobody else there holds it alone for a moment, to clear what
// killed runs left. A file system without these locks clears nothing.
class UsoDaPasta {
public:
    explicit UsoDaPasta(const QString &pasta)
        : m_fd(::open(QFile::encodeName(pasta).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
    }
    ~UsoDaPasta()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    UsoDaPasta(const UsoDaPasta &) = delete;
    UsoDaPasta &operator=(const UsoDaPasta &) = delete;
    bool sozinha() { return m_fd >= 0 && ::flock(m_fd, LOCK_EX | LOCK_NB) == 0; }
    void compartilha()
    {
        if (m_fd >= 0)
            while (::flock(m_fd, LOCK_SH) != 0 && errno == EINTR) {
            }
    }

private:
    int m_fd;
};

// The reconciliation's generator raised to the largest number in use, for
// the programs of the family that number from it; the run's own numbers
// never come from it.
void nivelaGeradorConciliacao(orb::db::Connection &c)
{
    const qint64 maior =
        c.scalar(QStringLiteral(
                     "SELECT /* todos os clientes: o gerador da conciliação é um só na base */ COALESCE(MAX(ID), 0) "
                     "FROM VIDUDE_CONCILIA"))
            .toInt64();
    const qint64 atual =
        c.scalar(QStringLiteral("SELECT GEN_ID(GEN_VIDUDE_CONCILIA_ID, 0) FROM RDB$DATABASE")).toInt64();
    if (atual < maior)
        c.scalar(QStringLiteral("SELECT GEN_ID(GEN_VIDUDE_CONCILIA_ID, %1) FROM RDB$DATABASE").arg(maior - atual));
}

} // namespace

ExecucaoExportacao::ExecucaoExportacao(ContextoExportacao ctx)
    : m_ctx(std::move(ctx)), g(*m_ctx.geral), c(*m_ctx.conexao)
{
    g.DefineCliente(m_ctx.cliente);
    CriaModulo = [](int ano, const ContextoExportacao &contexto) -> std::unique_ptr<TdmGeralAnual> {
        if (ano == 2025)
            return std::make_unique<TdmGeral2025>(contexto);
        if (ano == 2024)
            return std::make_unique<TdmGeral2024>(contexto);
        if (ano == 2023)
            return std::make_unique<TdmGeral2023>(contexto);
        if (ano == 2022)
            return std::make_unique<TdmGeral2022>(contexto);
        if (ano == 2021)
            return std::make_unique<TdmGeral2021>(contexto);
        if (ano == 2020)
            return std::make_unique<TdmGeral2020>(contexto);
        return nullptr;
    };
}

void ExecucaoExportacao::PeriodoDoMes(int mes, int ano, QDate &inicioEdicao, QDate &inicio, QDate &fim)
{
    if (mes >= 13) {
        inicioEdicao = inicio = fim = QDate(ano, 12, 31);
        return;
    }
    inicio = QDate(ano, mes, 1);
    inicioEdicao = mes == 1 ? QDate(ano, 1, 2) : inicio;
    fim = QDate(ano, mes, UltimoDiaMes(mes, ano));
}

QString ExecucaoExportacao::PastaDoMes(const QString &pasta, int mes)
{
    return pasta + QString::number(mes) + QStringLiteral("/contabil/");
}

QString ExecucaoExportacao::PastaDeTrabalho(const QString &pasta, int mes)
{
    return pasta + QString::number(mes) + QStringLiteral("/contabil.gerando/");
}

QString ExecucaoExportacao::RecusaPeriodoParcial(const QDate &inicio, const QDate &fim, int mes, int ano)
{
    if (!inicio.isValid() || !fim.isValid())
        return QStringLiteral("Período Parcial Inválido! Informe as datas no formato dd/mm/aaaa.");
    if (fim < inicio)
        return QStringLiteral("A data final é anterior à inicial!");
    if (inicio.year() != ano || fim.year() != ano)
        return QStringLiteral("O período deve estar dentro do exercício %1!").arg(ano);
    QDate edicao, primeiro, ultimo;
    PeriodoDoMes(mes, ano, edicao, primeiro, ultimo);
    if (inicio < primeiro || fim > ultimo)
        return QStringLiteral("O período deve estar dentro do mês escolhido (%1): de %2 a %3!")
            .arg(TudmGeral::NomeMes(mes), primeiro.toString(QStringLiteral("dd/MM/yyyy")),
                 ultimo.toString(QStringLiteral("dd/MM/yyyy")));
    return {};
}

QStringList ExecucaoExportacao::ArquivosDoMes()
{
    return {QString::fromLatin1(ArquivoCadastrosAuxiliares()), QString::fromLatin1(ArquivoLancamentosContabeis()),
            QString::fromLatin1(ArquivoEmpenhoseRP())};
}

// January 2020: the opening balances' source groups of 2019 take their 2020
// codes before the files are written. The client's rows only, both or
// neither; a failure stops the run with the database's reason.
void ExecucaoExportacao::CorrigeFontesJaneiro2020()
{
    const int cliente = m_ctx.cliente;
    const auto doCliente = FiltroClienteDB(cliente, QString(), QStringLiteral("AND"));
    try {
        EscritaAtomica correcao(c);
        c.execute(QStringLiteral("UPDATE CONDIA_ORB SET FONGRUPO = '116', FONTE_STN = '1.116.0000' WHERE BALCO IN "
                                 "('721120000', '721110000', '721130000', '821110100', '821130100', '821130200') AND "
                                 "FONGRUPO IN ('110', '112', '113', '114')")
                  + doCliente);
        c.execute(
            QStringLiteral("UPDATE CONDIA_ORB SET FONGRUPO = '979', FONTE_STN = '1.979.0000' WHERE BALCO IN "
                           "('721120000', '721110000', '821110100', '721130000', '821130200') AND FONGRUPO = '970'")
            + doCliente);
        correcao.Confirma();
    } catch (const std::exception &falha) {
        recusa(QStringLiteral("Não foi possível corrigir as fontes de recurso do diário de janeiro de 2020; nada foi "
                              "alterado.\r")
                   + QString::fromUtf8(falha.what()),
               kInterrompido, true);
    }
}

void ExecucaoExportacao::recusa(const QString &texto, const QString &titulo, bool aviso)
{
    m_ultima = texto;
    if (!m_encerrando)
        MessageBox(texto, titulo, MB_OK | (aviso ? MB_ICONWARNING : MB_ICONINFORMATION));
    throw Parada{};
}

void ExecucaoExportacao::interrompe(const QString &motivo)
{
    m_interrompida = true;
    m_motivoInterrupcao = motivo;
    throw Parada{};
}

void ExecucaoExportacao::para(const QString &texto, TMsgDlgType tipo)
{
    m_ultima = texto;
    MessageDlg(m_ultima, tipo, mbOK);
    throw Parada{};
}

void ExecucaoExportacao::travaCliente()
{
    const orb::db::Params cliente = {{QStringLiteral("C"), Value(m_ctx.cliente)}};
    // The client's row, committed on its own so that two first runs do not
    // meet on its insertion.
    try {
        c.execute(QStringLiteral("INSERT INTO VIDUDE_EXPORTACAO (CLIENTE) SELECT :C FROM RDB$DATABASE WHERE NOT EXISTS "
                                 "(SELECT 1 FROM VIDUDE_EXPORTACAO WHERE CLIENTE = :C)"),
                  cliente);
    } catch (const orb::db::FbError &f) {
        if (f.kind() != orb::db::FbError::Kind::DuplicateKey && f.kind() != orb::db::FbError::Kind::LockConflict)
            throw;
    }
    // Held apart until the run ends; another run's hold refuses this one at once.
    m_trava = std::make_unique<orb::db::TransacaoParalela>(c, orb::db::OpcoesTransacao{.espera = 0});
    try {
        m_trava->Executa(QStringLiteral("UPDATE VIDUDE_EXPORTACAO SET INICIO = CURRENT_TIMESTAMP WHERE CLIENTE = :C"),
                         cliente);
    } catch (const orb::db::FbError &f) {
        m_trava.reset();
        if (f.kind() != orb::db::FbError::Kind::LockConflict)
            throw;
        recusa(QStringLiteral("Já existe uma exportação em andamento deste cliente, feita por outro programa. Aguarde "
                              "o término dela e tente novamente."),
               kAtencao, true);
    }
    // From here on the run reads the month as it stood at this moment, its own
    // staging included: a colleague's save during the run is the next run's.
    m_transacao =
        std::make_shared<EscritaAtomica>(c, orb::db::OpcoesTransacao{.isolamento = orb::db::Isolamento::Instantaneo});
}

QString ExecucaoExportacao::arquivosMantidos() const
{
    if (m_arquivosSemEstagio)
        return QStringLiteral(
                   "Os arquivos novos estão na pasta do mês, mas o registro do que eles enviam não foi salvo no "
                   "banco de dados: gere o mês novamente antes de enviá-los.")
               + pastasDaPasta();
    for (const QString &a : ArquivosDoMes())
        if (!m_pastaMes.isEmpty() && QFileInfo(m_pastaMes + a).isFile())
            return QStringLiteral("Nenhum arquivo foi gravado; os arquivos anteriores do mês foram mantidos.")
                   + pastasDaPasta();
    return QStringLiteral("Nenhum arquivo foi gravado.") + pastasDaPasta();
}

// What killed runs left of one month: the month folder holds one run's
// files again, the marked leftover folders go, and so does a month folder
// that held nothing else. Folders under the working names that hold no mark
// stay as they are. Throws FileWriteError naming what stays in the way.
void ExecucaoExportacao::limpaMes(const QString &pasta, int mes)
{
    const QString doMes = QDir::cleanPath(QFileInfo(pasta + QString::number(mes)).absoluteFilePath());
    const QString trabalho = PastaDeTrabalho(pasta, mes);
    const QString destino = PastaDoMes(pasta, mes);
    const QString anterior = QDir::cleanPath(destino) + QStringLiteral(".anterior");
    if (!QFileInfo::exists(trabalho) && !QFileInfo::exists(anterior))
        return;
    const QStringList sobras = {QFileInfo(QDir::cleanPath(trabalho)).fileName(), QFileInfo(anterior).fileName()};
    bool soSobras = true;
    for (const QString &e :
         QDir(doMes).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        soSobras = soSobras && sobras.contains(e);
    const orb::ReparoPasta feito = orb::ReparaPasta(trabalho, destino, ArquivosDoMes());
    const bool mesRemovido = soSobras && feito.deixadas.isEmpty() && QDir().rmdir(doMes);
    m_pastasRemovidas << (mesRemovido ? QStringList{doMes} : feito.removidas);
    if (!feito.restaurada.isEmpty())
        m_pastasRestauradas << feito.restaurada;
    m_pastasDeixadas << feito.deixadas;
}

namespace {

// Folders named for the user, one or more, in the order of their months.
QString listaPastas(QStringList pastas)
{
    const auto mes = [](const QString &p) {
        bool ok = false;
        const int n = QFileInfo(p).fileName().toInt(&ok);
        return ok ? n : QFileInfo(p).dir().dirName().toInt();
    };
    std::stable_sort(pastas.begin(), pastas.end(), [&](const QString &a, const QString &b) { return mes(a) < mes(b); });
    QStringList n;
    for (const QString &p : pastas)
        n << QDir::toNativeSeparators(p);
    if (n.size() == 1)
        return n[0];
    const QString ultimo = n.takeLast();
    return n.join(QStringLiteral(", ")) + QStringLiteral(" e ") + ultimo;
}

// The files left in a folder, named for the user.
QString listaArquivos(const QStringList &nomes)
{
    if (nomes.size() == 1)
        return QStringLiteral("o arquivo ") + nomes[0];
    QStringList n = nomes;
    const QString ultimo = n.takeLast();
    return QStringLiteral("os arquivos ") + n.join(QStringLiteral(", ")) + QStringLiteral(" e ") + ultimo;
}

} // namespace

QString ExecucaoExportacao::pastasDaPasta() const
{
    QString t;
    const int r = m_pastasRemovidas.size(), d = m_pastasDeixadas.size();
    if (r == 1)
        t += QStringLiteral("\rFoi removida a pasta %1, que uma geração interrompida deixou.")
                 .arg(listaPastas(m_pastasRemovidas));
    else if (r > 1)
        t += QStringLiteral("\rForam removidas as pastas %1, que gerações interrompidas deixaram.")
                 .arg(listaPastas(m_pastasRemovidas));
    for (const QString &p : m_pastasRestauradas)
        t += QStringLiteral("\rOs arquivos que uma geração interrompida deixou em %1 voltaram para a pasta %2.")
                 .arg(QDir::toNativeSeparators(p),
                      QDir::toNativeSeparators(p.chopped(QStringLiteral(".anterior").size())));
    if (d == 1)
        t += QStringLiteral("\rA pasta %1 não foi criada pela geração de arquivos e ficou como estava.")
                 .arg(listaPastas(m_pastasDeixadas));
    else if (d > 1)
        t += QStringLiteral("\rAs pastas %1 não foram criadas pela geração de arquivos e ficaram como estavam.")
                 .arg(listaPastas(m_pastasDeixadas));
    return t;
}

QString ExecucaoExportacao::TextoPastaNoCaminho(const orb::FileWriteError &falha)
{
    return QStringLiteral(
               "A pasta %1, que ficou de uma geração anterior, não pôde ser removida:\r%2.\rRemova-a e gere os "
               "arquivos novamente.")
        .arg(QDir::toNativeSeparators(falha.caminho()), falha.motivo());
}

void ExecucaoExportacao::recolhePastaDeTrabalho(const QString &pasta, int mes)
{
    try {
        limpaMes(pasta, mes);
    } catch (const orb::FileWriteError &falha) {
        const QString pasta = QFileInfo(falha.caminho()).absoluteFilePath();
        const bool sobra = falha.ehPasta() && pasta != QFileInfo(QDir::cleanPath(m_pastaMes)).absoluteFilePath();
        recusa((sobra ? TextoPastaNoCaminho(falha)
                      : QStringLiteral("Não é possível gravar os arquivos na pasta %1:\r%2.")
                            .arg(QDir::toNativeSeparators(falha.caminho()), falha.motivo()))
                   + pastasDaPasta(),
               kAtencao, true);
    }
    // Someone else's folder where this run prepares its files: not the run's
    // to use, move or remove.
    const QString trabalho = QFileInfo(QDir::cleanPath(PastaDeTrabalho(pasta, mes))).absoluteFilePath();
    if (m_pastasDeixadas.removeAll(trabalho) > 0)
        recusa(QStringLiteral("A pasta %1 não foi criada pela geração de arquivos, e é nela que a geração prepara os "
                              "arquivos do mês: nada foi gravado, e ela ficou como estava.\rRenomeie-a ou mova-a "
                              "para outro lugar e gere os arquivos novamente.")
                       .arg(QDir::toNativeSeparators(trabalho))
                   + pastasDaPasta(),
               kAtencao, true);
}

void ExecucaoExportacao::limpaOutrosMeses(const QString &pasta, int mes)
{
    QStringList falhas;
    for (int outro = 1; outro <= 14; ++outro) {
        if (outro == mes)
            continue;
        try {
            limpaMes(pasta, outro);
        } catch (const orb::FileWriteError &falha) {
            // That month's files are whole where they are; only the leftover
            // is in the way, of that month's next run alone.
            const QString onde = QDir::toNativeSeparators(falha.caminho());
            QString t =
                QStringLiteral("A pasta %1, que ficou de uma geração anterior do mês %2, não pôde ser removida:\r%3.")
                    .arg(onde)
                    .arg(outro)
                    .arg(falha.motivo());
            if (QFileInfo(falha.caminho()).isSymLink()) {
                t += QStringLiteral(
                         "\rOs arquivos do mês %1 não dependem dela, e esta geração continua. Remova o link (a "
                         "pasta para onde ele aponta fica como está) antes de gerar o mês %1 novamente.")
                         .arg(outro);
            } else {
                QStringList resta =
                    QDir(falha.caminho())
                        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
                resta.removeAll(orb::kMarcaPasta);
                if (!resta.isEmpty())
                    t += (resta.size() == 1 ? QStringLiteral("\rNela ficou ") : QStringLiteral("\rNela ficaram "))
                         + listaArquivos(resta) + u'.';
                t += QStringLiteral(
                         "\rOs arquivos do mês %1 não dependem dela, e esta geração continua. Permita a remoção "
                         "do que ficou nela ou remova-a: a próxima geração a remove, e enquanto ela não puder ser "
                         "removida uma nova geração do mês %1 é recusada.")
                         .arg(outro);
            }
            falhas << t;
        }
    }
    // This month's files do not depend on them: the run goes on.
    if (!falhas.isEmpty() && !m_encerrando)
        MessageBox(falhas.join(QStringLiteral("\r\r")), kAtencao, MB_OK | MB_ICONWARNING);
}

void ExecucaoExportacao::removePastaDeTrabalho()
{
    if (m_pastaTrabalho.isEmpty())
        return;
    // The run's own files go; what someone else put there stays, and is
    // brought to the month folder by the next run.
    orb::RemovePastaDeTrabalho(m_pastaTrabalho, ArquivosDoMes());
    // A first run that wrote nothing leaves no empty month folder.
    if (m_criouPastaDoMes)
        QDir().rmdir(QFileInfo(QDir::cleanPath(m_pastaTrabalho)).absolutePath());
}

void ExecucaoExportacao::colocaArquivos()
{
    QStringList escritos;
    for (const QString &a : ArquivosDoMes()) {
        if (QFileInfo(m_pastaTrabalho + a).isFile())
            escritos << a;
        // A folder in a file's place is someone else's: it is not replaced.
        if (QFileInfo(m_pastaMes + a).isDir())
            throw orb::FileWriteError(QFileInfo(m_pastaMes + a).absoluteFilePath(), orb::MotivoErroSistema(EISDIR));
    }
    g.CaminhoTXT = m_pastaMes;
    if (escritos.isEmpty()) {
        m_transacao->Confirma(); // nothing to replace the month's files with
        nivelaGeradorConciliacao(c);
        return;
    }
    // The month folder holds one run's files: the working folder takes its
    // place in one step, and those this run did not write go with the old.
    // The staging numbers what the files send, so it is kept only once the
    // files are in place, and a staging that cannot be kept takes the
    // earlier files back.
    orb::TrocaPasta troca(m_pastaTrabalho, m_pastaMes, ArquivosDoMes());
    try {
        m_transacao->Confirma();
    } catch (...) {
        if (!troca.desfaz()) {
            troca.conclui();
            m_pastaTrabalho.clear();
            m_arquivosSemEstagio = true;
        }
        throw;
    }
    troca.conclui();
    // The working folder's name now holds what the change of places could not
    // remove of the earlier files, told below: it is not removed in silence.
    m_pastaTrabalho.clear();
    if (!troca.sobra().isEmpty()) {
        // Which of the earlier files stayed, where, and what the user does.
        const QStringList resta = troca.restantes();
        const QStringList doMes = ArquivosDoMes();
        const bool todos = std::all_of(doMes.begin(), doMes.end(), [&](const QString &a) { return resta.contains(a); });
        const QString sobra = QDir::toNativeSeparators(troca.sobra());
        m_sobraAnterior =
            (resta.isEmpty()
                 ? QStringLiteral("A pasta dos arquivos anteriores do mês, %1, não pôde ser removida (%2).")
                       .arg(sobra, troca.motivoSobra())
                 : QStringLiteral("Dos arquivos anteriores do mês, %1 não %2 ser %3 (%4): %5 na pasta %6%7.")
                       .arg(
                           listaArquivos(resta), resta.size() == 1 ? QStringLiteral("pôde") : QStringLiteral("puderam"),
                           resta.size() == 1 ? QStringLiteral("removido") : QStringLiteral("removidos"),
                           troca.motivoSobra(), resta.size() == 1 ? QStringLiteral("ficou") : QStringLiteral("ficaram"),
                           sobra, todos ? QString() : QStringLiteral("; os outros foram removidos")))
            + QStringLiteral(
                  "\rPermita a remoção %1 ou remova a pasta %2: a próxima geração a remove, e enquanto ela não "
                  "puder ser removida uma nova geração deste mês é recusada.")
                  .arg(resta.size() == 1 ? QStringLiteral("desse arquivo") : QStringLiteral("desses arquivos"), sobra);
    }
    nivelaGeradorConciliacao(c);
}

bool ExecucaoExportacao::pergunta(const QString &texto, const QString &titulo, bool erro)
{
    m_ultima = texto;
    if (m_encerrando) // the program is ending: nobody to answer
        throw Parada{};
    if (titulo.isEmpty())
        return MessageDlg(texto, mtConfirmation, mbYesNo) == mrYes;
    return MessageBox(texto, titulo, MB_YESNO | (erro ? MB_ICONERROR : MB_ICONQUESTION)) == IDYES;
}

bool ExecucaoExportacao::confirma(const QString &texto, const QString &titulo)
{
    m_ultima = texto;
    if (m_encerrando)
        throw Parada{};
    return MessageBox(texto, titulo, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

MsgButton ExecucaoExportacao::dialogoRateio(const QString &texto)
{
    m_ultima = texto;
    if (m_encerrando)
        throw Parada{};
    DialogMessage m;
    m.icon = MsgIcon::Information;
    m.caption = QStringLiteral("DIARIO ORB");
    m.text = texto;
    m.buttons = mbYesNo;
    m.defaultButton = mbYes;
    m.captions = {{mbYes, QStringLiteral("&Vou efetuar!")}, {mbNo, QStringLiteral("&Já efetuei!")}};
    // Closed without an answer: the run stops, as "Vou efetuar!" does.
    m.escapeAnswers = false;
    return dialogs().show(m);
}

void ExecucaoExportacao::salvaParametros(const EscolhasExportacao &e, int ano)
{
    const QString arquivo =
        ArquivoParametros.isEmpty() ? ArquivoParametrosQZ(m_ctx.conexao, m_ctx.cliente) : ArquivoParametros;
    try {
        IniFile ini(arquivo);
        const QString secao = QStringLiteral("PCEQZ");
        ini.writeString(secao, QStringLiteral("XML_CAMINHO"), e.pasta);
        ini.writeString(secao, QStringLiteral("XML_UNIDADE"), e.unidade);
        ini.writeString(secao, QStringLiteral("XML_CONTADOR"), e.contador);
        ini.writeString(secao, QStringLiteral("XML_GESTOR"), e.gestor);
        if (ano >= 2025)
            ini.writeString(secao, QStringLiteral("XML_CONTROLADOR"), e.controlador);
    } catch (const std::runtime_error &falha) {
        // The choices are a convenience: the run goes on, and the user is
        // told once per file, not at every run.
        static QSet<QString> avisados;
        if (avisados.contains(arquivo))
            return;
        avisados.insert(arquivo);
        MessageBox(QString::fromUtf8(falha.what())
                       + QStringLiteral("\rAs escolhas desta janela não serão lembradas na próxima vez; a geração dos "
                                        "arquivos continua."),
                   kAtencao, MB_OK | MB_ICONWARNING);
    }
}

// --- Duplicated units --------------------------------------------------------------

bool ExecucaoExportacao::UNIDADE_ORCAMENTARIA_DUPLICADA()
{
    return VerificaUnidadesDuplicadas(c, g.FiltroEmpresa(QStringLiteral("E.EMPRESA")), m_ctx.exercicio.toInt(),
                                      m_ctx.cliente, QString::fromUtf8(kMensagemUnidadesDuplicadas), MostraRelatorio);
}

// --- The checks, before anything is written ------------------------------------

ContextoVerificacoes ExecucaoExportacao::contextoVerificacoes(const EscolhasExportacao &e, int ano, int mes)
{
    return ContextoVerificacoes{
        .escolhas = e,
        .ano = ano,
        .mes = mes,
        .exportacao = m_ctx,
        .g = g,
        .c = c,
        .pastaTabelas = PastaTabelas,
        .mostraRelatorio = MostraRelatorio,
        .recusa = [this](const QString &texto, const QString &titulo, bool aviso) { recusa(texto, titulo, aviso); },
        .para = [this](const QString &texto, TMsgDlgType tipo) { para(texto, tipo); },
        .interrompe = [this](const QString &motivo) { interrompe(motivo); },
        .pergunta = [this](const QString &texto, const QString &titulo,
                           bool erro) { return pergunta(texto, titulo, erro); },
        .confirma = [this](const QString &texto, const QString &titulo) { return confirma(texto, titulo); },
        .dialogoRateio = [this](const QString &texto) { return dialogoRateio(texto); },
        .unidadesDuplicadas = [this] { return UNIDADE_ORCAMENTARIA_DUPLICADA(); },
    };
}

// --- The form's choices, before anything runs ------------------------------------

QString ExecucaoExportacao::PastaSaida(const QString &pasta)
{
    const QString p = pasta.trimmed();
    if (p.isEmpty())
        return p;
    // A relative folder is the working folder's now: absolute, it stays the
    // same folder when the program starts from elsewhere.
    return PastaComSeparador(QDir::isRelativePath(p) ? QDir::cleanPath(QDir::current().absoluteFilePath(p)) : p);
}

QString ExecucaoExportacao::RecusaUnidadeGestora(const QString &unidade)
{
    const QString u = unidade.trimmed();
    if (u.isEmpty())
        return QStringLiteral("Unidade Gestora, Não Pode Ficar Vázio!");
    static const QRegularExpression codigo(QStringLiteral("^[0-9]{1,%1}$").arg(kDigitosUnidadeGestora));
    if (!codigo.match(u).hasMatch())
        return QStringLiteral("A Unidade Gestora informada é inválida!\rInforme somente o código numérico da Unidade "
                              "Gestora, com até %1 dígitos.")
            .arg(kDigitosUnidadeGestora);
    return {};
}

QString ExecucaoExportacao::RecusaCPFs(const EscolhasExportacao &e, int ano)
{
    const orb::TEvCheckCPF validador;
    const struct {
        const QString &cpf;
        const char *quem;
    } campos[] = {{e.contador, "Contador"}, {e.gestor, "Gestor"}, {e.controlador, "Controlador"}};
    for (const auto &c : campos) {
        if (ano < 2025 && &c.cpf == &e.controlador)
            continue;
        // An empty field is told with the other refusals of the run.
        if (!validador.IsValid(c.cpf))
            return QStringLiteral("O CPF do %1 informado é inválido!").arg(QLatin1String(c.quem));
    }
    return {};
}

bool ExecucaoExportacao::MesmaUnidadeGestora(const QString &cadastrada, const QString &informada)
{
    // The court's code is a number: 01001 and 1001 are one unit.
    bool okC = false, okI = false;
    const qulonglong c = cadastrada.trimmed().toULongLong(&okC), i = informada.trimmed().toULongLong(&okI);
    if (okC && okI)
        return c == i;
    return cadastrada.trimmed() == informada.trimmed();
}

// --- The run ----------------------------------------------------------------------

FimExecucao ExecucaoExportacao::Executa(const EscolhasExportacao &escolhas)
{
    bool anoOk = false;
    const int ano = m_ctx.exercicio.trimmed().toInt(&anoOk);
    // A year without its layouts is told before the run touches anything.
    if (!ModoDesign && anoOk && ano > 2025) {
        m_ultima =
            QStringLiteral("Gerador de Arquivos Vidude ") + m_ctx.exercicio + QStringLiteral(", não está Disponível!");
        MessageBox(m_ultima, kAtencao, MB_OK | MB_ICONINFORMATION);
        return FimExecucao::Recusada;
    }
    // The folder as the run uses it (its separator added).
    EscolhasExportacao e = escolhas;
    e.pasta = PastaSaida(e.pasta);
    iniciaEstado();

    FimExecucao fim = FimExecucao::Recusada;
    // A termination signal stops the run as the Cancel button does, and
    // nobody is left to answer its messages.
    const int parada = AoPedirTermino([this] {
        m_encerrando = true;
        g._Parar = true;
    });
    struct RemoveParada {
        int id;
        ~RemoveParada() { RemoveAoPedirTermino(id); }
    } removeParada{parada};
    try {
        // Before anything else: one run of a client at a time.
        travaCliente();
        g.IniciaLogErros();
        const int mes = e.mes.left(2).toInt();
        // Known before the questions, so that a stop says what became of the month's files.
        m_pastaMes = PastaDoMes(e.pasta, mes);
        ContextoVerificacoes verificacoes = contextoVerificacoes(e, ano, mes);
        VerificaEscolhas(verificacoes);
        // Remembered once the form's choices are taken: a refused one is not
        // offered again next time.
        salvaParametros(e, ano);
        VerificaDados(verificacoes);
        preparaDados(mes);
        fim = gera(e, ano, mes);
    } catch (const Parada &) {
        fim = m_interrompida ? FimExecucao::Interrompida : FimExecucao::Recusada;
    } catch (const orb::ds::EAbort &) {
        fim = FimExecucao::Cancelada;
        m_ultima = QStringLiteral("Operação Cancelada pelo Usuário!\r") + arquivosMantidos();
        if (!m_encerrando)
            MessageBox(m_ultima, QStringLiteral("Gerando Arquivo"), MB_OK | MB_ICONERROR);
    } catch (const orb::db::FbError &f) {
        fim = FimExecucao::Falha;
        terminaTransacao();
        if (f.kind() != orb::db::FbError::Kind::LockConflict) {
            epilogo(fim);
            throw;
        }
        registroPreso(f);
    } catch (...) {
        fim = FimExecucao::Falha;
        terminaTransacao();
        epilogo(fim);
        throw;
    }
    terminaTransacao();
    epilogo(fim);
    return fim;
}

void ExecucaoExportacao::iniciaEstado()
{
    g.ErrosEncontrados = false;
    g.ARQUIVOEXPORTAR = false;
    m_removidos = false;
    m_encerrando = false;
    m_interrompida = false;
    m_pastaMes.clear();
    m_pastaTrabalho.clear();
    m_criouPastaDoMes = false;
    m_arquivosSemEstagio = false;
    m_sobraAnterior.clear();
    m_pastasRemovidas.clear();
    m_pastasRestauradas.clear();
    m_pastasDeixadas.clear();
    m_motivoInterrupcao.clear();
}

void ExecucaoExportacao::preparaDados(int mes)
{
    // January: the registers are sent whole.
    if (g.DtIni.month() == 1 && mes == 1) {
        const QString data = QStringLiteral("'01.01.") + m_ctx.exercicio + QStringLiteral("'");
        const QString filtro = g.FiltroCliente(QString(), QStringLiteral("WHERE"));
        orb::db::Transacao datas(c, orb::db::SeAberta::Deixa);
        for (const char *t : {"DESDIS", "DESCON", "TABPROJATIV", "TABPROGRAMA", "TABUNIDADE"})
            c.execute(QStringLiteral("UPDATE %1 SET DT_INSERIR = %2%3").arg(QLatin1String(t), data, filtro));
        datas.Confirma();
    }
    const QString formato = c.scalar(QStringLiteral("SELECT FIRST 1 FORMATO_EMP FROM CADCLI")
                                     + g.FiltroCliente(QString(), QStringLiteral("WHERE")))
                                .toString()
                                .trimmed();
    g.TipoNEMPG = formato.isEmpty() ? QStringLiteral("P") : formato;
}

FimExecucao ExecucaoExportacao::gera(const EscolhasExportacao &e, int ano, int mes)
{
    preparaGeracao(mes);
    // What killed runs left under the folder goes, when no other run works
    // there; the folder stays held, shared, while this run works in it.
    UsoDaPasta uso(e.pasta);
    if (uso.sozinha())
        limpaOutrosMeses(e.pasta, mes);
    uso.compartilha();
    preparaPastaDeTrabalho(e.pasta, mes);
    // What the form chose, for the headers of the three files.
    g.Escolhas = e;
    g.ARQUIVOEXPORTAR = false;
    try {
        geraArquivos(e.consolidado, ano, mes);
        // The run's staging stands or falls with its files.
        colocaArquivos();
        if (ModoDesign) {
            const QString pasta = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
            QDir().mkpath(pasta);
            g.cdsTEMP.saveToFile(pasta + QStringLiteral("/LancamentoContabil.xml"));
        }
    } catch (...) {
        return falhaNaGeracao();
    }
    return FimExecucao::Sucesso;
}

void ExecucaoExportacao::preparaGeracao(int mes)
{
    // A stop asked for from here on is this run's. The errors the checks
    // logged stay.
    g._Parar = false;
    g.lstStatus.clear();
    g.LinhaAtual = -1;
    g.Progresso1(false, false, 0);
    g._lblStatusCaption.clear();
    g.TipoEntidade = TipoEntidade(c, g, g.Empresa);
    g.Progresso2(false, false, mes <= 12 ? 16 : 1);
}

void ExecucaoExportacao::preparaPastaDeTrabalho(const QString &pasta, int mes)
{
    // The month folder stays as it is until this run's files are whole.
    // A leftover that refuses the run is not this run's to remove.
    recolhePastaDeTrabalho(pasta, mes);
    m_pastaTrabalho = PastaDeTrabalho(pasta, mes);
    g.CaminhoTXT = m_pastaTrabalho;

    dialogs().processEvents();
    if (g._Parar)
        recusa(QStringLiteral("Operação Cancelada!!"));

    // Generation, in the working folder: a stop or a failure leaves none of
    // this run's files and the month folder as it was.
    m_criouPastaDoMes = !QFileInfo::exists(QFileInfo(QDir::cleanPath(m_pastaTrabalho)).absolutePath());
    bool feita = QDir().mkpath(m_pastaTrabalho);
    try {
        // Marked the program's, naming the run, before anything goes in it.
        if (feita)
            orb::MarcaPasta(m_pastaTrabalho,
                            QStringLiteral("Pasta de trabalho da geração dos arquivos do mês %1 do cliente %2, "
                                           "iniciada em %3 pelo processo %4 em %5.\nO programa a remove quando a "
                                           "geração termina; se ela ficar, a próxima geração a remove.\n")
                                .arg(mes)
                                .arg(m_ctx.cliente)
                                .arg(QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")))
                                .arg(QCoreApplication::applicationPid())
                                .arg(QSysInfo::machineHostName())
                                .toUtf8());
    } catch (const orb::FileWriteError &) {
        feita = false;
    }
    if (!feita) {
        const QString motivo = orb::MotivoPastaNaoGravavel(m_pastaTrabalho);
        removePastaDeTrabalho();
        recusa(QStringLiteral("Não é possível gravar os arquivos na pasta %1:\r%2.")
                   .arg(QDir::toNativeSeparators(orb::PastaExistente(m_pastaTrabalho)),
                        motivo.isEmpty() ? orb::MotivoErroSistema(EACCES) : motivo),
               kAtencao, true);
    }
}

void ExecucaoExportacao::geraArquivos(bool consolidado, int ano, int mes)
{
    if (ModoDesign)
        g.CriaTrace();
    std::unique_ptr<TdmGeralAnual> modulo = CriaModulo ? CriaModulo(ano, m_ctx) : nullptr;
    if (!modulo)
        recusa(QStringLiteral("Gerador de Arquivos Vidude ") + m_ctx.exercicio
               + QStringLiteral(", não está Disponível!"));
    if (ano == 2020 && mes == 1)
        CorrigeFontesJaneiro2020();
    // The entity condition of the record writers.
    if (g.TipoEntidade == QLatin1String("1")) {
        modulo->_EMPRESA.clear();
    } else if (consolidado && g.TipoEntidade == QLatin1String("8")) {
        QStringList fundos;
        for (const auto &l : c.query(QStringLiteral("SELECT DISTINCT EMPRESA FROM TABEMPRESA WHERE TIPO = 8")
                                     + g.FiltroCliente(QString()) + QStringLiteral(" ORDER BY 1"))
                                 .rows)
            fundos << QString::number(l[0].toInt64());
        modulo->_EMPRESA = QStringLiteral(" AND E.EMPRESA IN (") + fundos.join(u',') + QStringLiteral(") ");
    } else {
        modulo->DefineEntidade(g.Empresa, false, false);
    }
    modulo->_Consolidado = modulo->Regras().consolidado && g.TipoEntidade == QLatin1String("1") && consolidado;
    // The sections' questions (a cash account without its bank, ...).
    g.OnPergunta = [](const QString &pergunta, const QString &titulo) {
        return MessageBox(pergunta, titulo, MB_YESNO | MB_ICONQUESTION) == IDYES;
    };
    // The registers file is saved while the entries are read.
    modulo->GravacaoParalela = true;
    modulo->Gera_CadastrosAuxiliares();
    modulo->Gera_LancamentosContabeis();
    modulo->Gera_EmpenhoseRP();
    modulo->AguardaGravacoes();
}

FimExecucao ExecucaoExportacao::falhaNaGeracao()
{
    // Whatever stopped the files, none of this run's stays.
    removePastaDeTrabalho();
    m_removidos = true;
    try {
        throw;
    } catch (const orb::ds::EAbort &) {
        g.MarcaNaoGravados();
        m_ultima = QStringLiteral("Operação Cancelada pelo Usuário!\r") + arquivosMantidos();
        if (!m_encerrando)
            MessageBox(m_ultima, QStringLiteral("Gerando Arquivo"), MB_OK | MB_ICONERROR);
        return FimExecucao::Cancelada;
    } catch (const Parada &) {
        g.MarcaNaoGravados();
        throw;
    } catch (const orb::FileWriteError &falha) {
        // Told here, whole: which file, where and why; the log stays.
        // A folder that failed is no file of the list: every file is unwritten.
        g.MarcaNaoGravados(falha.ehPasta() ? QString() : QFileInfo(falha.caminho()).fileName());
        m_ultima = textoFalhaDeGravacao(falha) + arquivosMantidos();
        if (!m_encerrando)
            MessageBox(m_ultima, QStringLiteral("Gerando Arquivo"), MB_OK | MB_ICONERROR);
        return FimExecucao::Falha;
    } catch (const orb::db::FbError &f) {
        g.MarcaNaoGravados();
        if (f.kind() != orb::db::FbError::Kind::LockConflict)
            return falhaNoBanco();
        registroPreso(f);
        return FimExecucao::Falha;
    } catch (...) {
        g.MarcaNaoGravados();
        return falhaNoBanco();
    }
}

FimExecucao ExecucaoExportacao::falhaNoBanco()
{
    // A lost connection is told here, once, with what became of it.
    if (conexaoPerdida())
        return FimExecucao::Falha;
    // The reason follows from the error handler; this says what became of the files.
    m_ultima = QStringLiteral("A geração dos arquivos foi interrompida por um erro.\r") + arquivosMantidos();
    if (!m_encerrando)
        MessageBox(m_ultima, QStringLiteral("Gerando Arquivo"), MB_OK | MB_ICONERROR);
    throw;
}

void ExecucaoExportacao::registroPreso(const orb::db::FbError &f)
{
    // Waited for, and still held by a colleague: the run's work is undone
    // whole, and the user knows what is held and that a new run will do.
    m_ultima = QStringLiteral("A geração dos arquivos foi interrompida.\r") + TextoRegistroPreso(f.tabela()) + u'\r'
               + arquivosMantidos();
    if (!m_encerrando)
        MessageBox(m_ultima, QStringLiteral("Gerando Arquivo"), MB_OK | MB_ICONWARNING);
}

QString ExecucaoExportacao::textoFalhaDeGravacao(const orb::FileWriteError &falha) const
{
    // A file of the working folder is told by the name it was to have.
    QString caminho = falha.caminho();
    const QString trabalho = QFileInfo(m_pastaTrabalho).absoluteFilePath();
    if (!m_pastaTrabalho.isEmpty() && caminho.startsWith(trabalho))
        caminho = QFileInfo(m_pastaMes).absoluteFilePath() + caminho.mid(trabalho.size());
    return (falha.ehPasta() ? QStringLiteral("Não foi possível gravar os arquivos na pasta %1:\r%2.\r")
                            : QStringLiteral("Não foi possível gravar o arquivo %1:\r%2.\r"))
        .arg(QDir::toNativeSeparators(caminho), falha.motivo());
}

bool ExecucaoExportacao::conexaoPerdida()
{
    bool viva = false;
    try {
        viva = c.isConnected() && !c.isLost() && c.ping();
    } catch (const std::exception &) {
    }
    if (viva)
        return false;
    m_transacao.reset();
    m_trava.reset();
    const Reconexao r = ReabreSePerdida(c);
    m_ultima = QStringLiteral("A geração dos arquivos foi interrompida porque a conexão com a Base de Dados foi "
                              "perdida.\r")
               + arquivosMantidos();
    if (r.situacao == Reconexao::Reaberta)
        m_ultima += QStringLiteral("\rA conexão já foi restabelecida: gere os arquivos novamente.");
    else if (r.situacao == Reconexao::Adiada)
        m_ultima += QStringLiteral("\rA conexão ainda não pôde ser restabelecida: gere os arquivos novamente em "
                                   "alguns instantes.");
    else
        m_ultima += QStringLiteral("\r\r") + r.falha;
    if (!m_encerrando)
        MessageBox(m_ultima, QStringLiteral("Gerando Arquivo"), MB_OK | MB_ICONERROR);
    if (r.situacao == Reconexao::Inalcancavel)
        SolicitaTermino();
    return true;
}

void ExecucaoExportacao::terminaTransacao()
{
    // Undone unless the files went in place; then the lock goes, once the
    // next run can see what this one committed; the working folder goes too.
    m_transacao.reset();
    m_trava.reset();
    removePastaDeTrabalho();
}

void ExecucaoExportacao::epilogo(FimExecucao &fim)
{
    // The caption first: the bars' callbacks show it.
    g._lblStatusCaption.clear();
    g.Progresso1(false, false, 0);
    g.Progresso2(false, false, 0);
    if (AoTerminar)
        AoTerminar();
    // A stop asked for belongs to this run only.
    g._Parar = false;
    if (fim != FimExecucao::Sucesso || m_encerrando) {
        if (g.ErrosEncontrados)
            g.SalvaLogErros();
        // A question answered to stop: nothing was written, and the logged
        // errors are there to see.
        if (fim == FimExecucao::Interrompida && !m_encerrando) {
            m_ultima = QStringLiteral("Exportação Interrompida!\r") + m_motivoInterrupcao + arquivosMantidos()
                       + (g.ErrosEncontrados ? QStringLiteral("\rClique em Imprimir Erros para Conferir os Erros "
                                                              "Encontrados!")
                                             : QString());
            MessageDlg(m_ultima, mtWarning, mbOK);
        }
        // A refusal, a stop or a failure has been told already.
        return;
    }
    if (g.ErrosEncontrados) {
        g.SalvaLogErros();
        // The button as the form shows it.
        m_ultima =
            QStringLiteral("Arquivos Gerados Com Erro, Clique em Imprimir Erros para Conferir!")
            + (m_sobraAnterior.isEmpty()
                   ? QString()
                   : QStringLiteral("\rOs arquivos novos estão na pasta %1.\r")
                             .arg(QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(m_pastaMes).absoluteFilePath())))
                         + m_sobraAnterior)
            + pastasDaPasta();
        MessageDlg(m_ultima, mtWarning, mbOK);
        if (fim == FimExecucao::Sucesso)
            fim = FimExecucao::ComErro;
    } else if (g.ARQUIVOEXPORTAR && !m_removidos) {
        m_ultima = QStringLiteral("Arquivos Gerados Com Sucesso!\rPasta dos arquivos: ")
                   + QDir::toNativeSeparators(m_pastaMes);
        if (!m_sobraAnterior.isEmpty())
            m_ultima += u'\r' + m_sobraAnterior;
        const bool deixadas = !m_pastasDeixadas.isEmpty();
        m_ultima += pastasDaPasta();
        MessageDlg(m_ultima, m_sobraAnterior.isEmpty() && !deixadas ? mtInformation : mtWarning, mbOK);
    } else {
        m_ultima = QStringLiteral("Nenhum Arquivo para Ser Exportado!") + pastasDaPasta();
        MessageDlg(m_ultima, mtWarning, mbOK);
        if (fim == FimExecucao::Sucesso)
            fim = FimExecucao::NadaExportado;
    }
}

} // namespace orb::exporta
