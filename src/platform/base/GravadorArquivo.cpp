#include "platform/base/GravadorArquivo.h"
#include "platform/base/GravadorArquivoTeste.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRandomGenerator>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace orb {

namespace {

constexpr qint64 kBuffer = qint64(1) << 16;

struct Falha {
    QString nome;
    qint64 limite = -1;
    int erro = ENOSPC;
    bool naSincronia = false;
};

QMutex s_mutex;
Falha s_falha;
std::function<void(const char *)> s_etapas;
bool s_recusaTroca = false;
QString s_remocaoNome;
int s_remocaoErro = 0;
std::atomic<qint64> s_selagemNs{0};

// Adds the time of a sealing step to what TempoSelagemNs reports.
struct Cronometro {
    QElapsedTimer t;
    Cronometro() { t.start(); }
    ~Cronometro() { s_selagemNs += t.nsecsElapsed(); }
};

// How many of n bytes at offset of a file named nome may go before the test
// seam fails the write; n when no failure is set for it.
qint64 permitidos(const QString &nome, qint64 offset, qint64 n, int &erro)
{
    QMutexLocker l(&s_mutex);
    if (s_falha.limite < 0 || s_falha.naSincronia || s_falha.nome != nome)
        return n;
    erro = s_falha.erro;
    return std::clamp<qint64>(s_falha.limite - offset, 0, n);
}

bool falhaNaSincronia(const QString &nome, int &erro)
{
    QMutexLocker l(&s_mutex);
    if (s_falha.limite < 0 || !s_falha.naSincronia || s_falha.nome != nome)
        return false;
    erro = s_falha.erro;
    return true;
}

void etapa(const char *nome)
{
    if (s_etapas)
        s_etapas(nome);
}

QByteArray nativo(const QString &caminho) { return QFile::encodeName(caminho); }

QString semBarra(const QString &pasta)
{
    QString p = QDir::cleanPath(QFileInfo(pasta).absoluteFilePath());
    return p;
}

// Writes all of n bytes; false with errno set when the disk takes fewer.
bool escreveTudo(int fd, const char *dados, qint64 n)
{
    while (n > 0) {
        const ssize_t r = ::write(fd, dados, static_cast<size_t>(n));
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0)
            return false;
        if (r == 0) {
            errno = ENOSPC;
            return false;
        }
        dados += r;
        n -= r;
    }
    return true;
}

// The folder's own entry on disk, so a rename in it survives a power cut.
// Some file systems refuse fsync on a folder: that is not a failure.
void sincronizaPasta(const QString &pasta)
{
    const int fd = ::open(nativo(pasta).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

[[noreturn]] void falhaCaminho(const QString &caminho, int erro)
{
    throw FileWriteError(QFileInfo(caminho).absoluteFilePath(), MotivoErroSistema(erro ? erro : EIO));
}

[[noreturn]] void falhaPasta(const QString &pasta, int erro)
{
    throw FileWriteError(QFileInfo(pasta).absoluteFilePath(), MotivoErroSistema(erro ? erro : EIO),
                         FileWriteError::Alvo::Pasta);
}

int renomeia(const QString &de, const QString &para)
{
    return std::rename(nativo(de).constData(), nativo(para).constData()) == 0 ? 0 : errno;
}

int troca(const QString &a, const QString &b)
{
    if (s_recusaTroca)
        return EINVAL;
    return ::renameat2(AT_FDCWD, nativo(a).constData(), AT_FDCWD, nativo(b).constData(), RENAME_EXCHANGE) == 0 ? 0
                                                                                                               : errno;
}

// The hidden file the writer makes beside one of the program's own files.
bool ehTemporario(const QString &nome, const QStringList &proprios)
{
    if (!nome.startsWith(u'.') || !nome.endsWith(QLatin1String(".tmp")))
        return false;
    for (const QString &p : proprios + QStringList{kMarcaPasta})
        if (nome.startsWith(u'.' + p + u'.'))
            return true;
    return false;
}

QStringList entradas(const QString &pasta)
{
    return QDir(pasta).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// Entries of de that para lacks and that are not the run's own files go back
// to para. 0, or the reason one could not: de must then stay.
int devolveAlheios(const QString &de, const QString &para, const QStringList &proprios)
{
    int erro = 0;
    for (const QString &e : entradas(de)) {
        if (proprios.contains(e) || e == kMarcaPasta || ehTemporario(e, proprios) || QFileInfo::exists(para + u'/' + e)
            || QFileInfo(para + u'/' + e).isSymLink())
            continue;
        if (const int r = renomeia(de + u'/' + e, para + u'/' + e); r != 0 && erro == 0)
            erro = r;
    }
    return erro;
}

int removeArquivo(const QString &caminho)
{
    {
        QMutexLocker l(&s_mutex);
        if (!s_remocaoNome.isEmpty() && QFileInfo(caminho).fileName() == s_remocaoNome)
            return s_remocaoErro;
    }
    return ::unlink(nativo(caminho).constData()) == 0 ? 0 : errno;
}

// Removes a folder with all it holds (links removed, not followed): 0, or
// the reason of the first entry that stayed. A link in the folder's own
// place is no folder: nothing is deleted through it, and it stays.
int removeArvore(const QString &pasta)
{
    if (QFileInfo(pasta).isSymLink())
        return ELOOP;
    int erro = 0;
    for (const QString &e : entradas(pasta)) {
        const QString caminho = pasta + u'/' + e;
        const QFileInfo i(caminho);
        const int r = i.isDir() && !i.isSymLink() ? removeArvore(caminho) : removeArquivo(caminho);
        if (r != 0 && erro == 0)
            erro = r;
    }
    if (::rmdir(nativo(pasta).constData()) != 0 && errno != ENOENT && erro == 0)
        erro = errno;
    return erro;
}

// The same file under two names (a file of someone else's linked into the
// new folder before the swap).
bool mesmoArquivo(const QString &a, const QString &b)
{
    struct stat sa {
    }, sb{};
    return ::lstat(nativo(a).constData(), &sa) == 0 && ::lstat(nativo(b).constData(), &sb) == 0
           && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool marcada(const QString &pasta)
{
    const QFileInfo m(pasta + u'/' + kMarcaPasta);
    return !QFileInfo(pasta).isSymLink() && QFileInfo(pasta).isDir() && m.isFile() && !m.isSymLink();
}

QByteArray textoDaMarca(const QString &pasta)
{
    QFile f(pasta + u'/' + kMarcaPasta);
    return marcada(pasta) && f.open(QIODevice::ReadOnly) ? f.read(4096) : QByteArray();
}

// 0, or why the mark could not be written.
int marca(const QString &pasta, const QByteArray &texto)
{
    if (marcada(pasta))
        return 0;
    try {
        GravadorArquivo::Grava(pasta + u'/' + kMarcaPasta, texto);
        return 0;
    } catch (const FileWriteError &) {
        return EIO;
    }
}

void desmarca(const QString &pasta)
{
    if (marcada(pasta) && removeArquivo(pasta + u'/' + kMarcaPasta) == 0)
        sincronizaPasta(pasta);
}

// A marked leftover folder goes with the program's own files in it (and
// those of destino's files linked there); anything else keeps it, marked, in
// place: 0, or the reason it stays.
int removeSobra(const QString &pasta, const QString &destino, const QStringList &proprios)
{
    if (QFileInfo(pasta).isSymLink())
        return ELOOP;
    int erro = 0;
    bool alheio = false;
    for (const QString &e : entradas(pasta)) {
        if (e == kMarcaPasta)
            continue;
        const QString caminho = pasta + u'/' + e;
        const QFileInfo i(caminho);
        if (i.isDir() && !i.isSymLink()) {
            // An empty folder under a file's name is what a failed write left.
            if (!proprios.contains(e) || ::rmdir(nativo(caminho).constData()) != 0)
                alheio = true;
            continue;
        }
        if (!proprios.contains(e) && !ehTemporario(e, proprios) && !mesmoArquivo(caminho, destino + u'/' + e)) {
            alheio = true;
            continue;
        }
        if (const int r = removeArquivo(caminho); r != 0 && erro == 0)
            erro = r;
    }
    if (erro == 0 && alheio)
        erro = ENOTEMPTY;
    if (erro != 0)
        return erro;
    if (const int r = removeArquivo(pasta + u'/' + kMarcaPasta); r != 0 && r != ENOENT)
        return r;
    if (::rmdir(nativo(pasta).constData()) != 0 && errno != ENOENT)
        return errno;
    return 0;
}

QStringList semMarca(QStringList nomes)
{
    nomes.removeAll(kMarcaPasta);
    return nomes;
}

const QByteArray kMarcaPadrao = "Pasta de trabalho da troca dos arquivos do mês.\n";

} // namespace

const QString kMarcaPasta = QStringLiteral(".geracao");

void MarcaPasta(const QString &pasta, const QByteArray &texto)
{
    if (marcada(pasta))
        return;
    GravadorArquivo::Grava(pasta + u'/' + kMarcaPasta, texto);
}

bool PastaMarcada(const QString &pasta) { return marcada(semBarra(pasta)); }

bool RemovePastaDeTrabalho(const QString &trabalhoDado, const QStringList &proprios, int *erro)
{
    const QString trabalho = semBarra(trabalhoDado);
    if (!QFileInfo::exists(trabalho) && !QFileInfo(trabalho).isSymLink())
        return true;
    // Unmarked, it is the program's only while empty (made, its mark not yet written).
    int r = ENOTEMPTY;
    if (marcada(trabalho))
        r = removeSobra(trabalho, QString(), proprios);
    else if (entradas(trabalho).isEmpty() && ::rmdir(nativo(trabalho).constData()) == 0)
        r = 0;
    if (erro)
        *erro = r;
    return r == 0;
}

qint64 BytesPermitidos(const QString &nomeArquivo, qint64 offset, qint64 n, int &erro)
{
    return permitidos(nomeArquivo, offset, n, erro);
}

qint64 TempoSelagemNs() { return s_selagemNs; }

void SelaArquivo(int fd, const QByteArray &temporario, qint64 tamanho, const QString &destino, bool fecha)
{
    const Cronometro cronometro;
    bool aberto = fecha;
    const auto falhou = [&](int erro) {
        if (aberto)
            ::close(fd);
        falhaCaminho(destino, erro);
    };
    int erro = 0;
    if (falhaNaSincronia(QFileInfo(destino).fileName(), erro) || ::fsync(fd) != 0)
        falhou(erro ? erro : errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        falhou(errno);
    if (st.st_size != tamanho)
        falhou(EIO);
    if (fecha) {
        aberto = false;
        if (::close(fd) != 0)
            falhou(errno);
    }
    if (::rename(temporario.constData(), nativo(QFileInfo(destino).absoluteFilePath()).constData()) != 0)
        falhou(errno);
    sincronizaPasta(QFileInfo(destino).absolutePath());
}

// ---- GravadorArquivo -----------------------------------------------------------

GravadorArquivo::GravadorArquivo(const QString &destino) : m_destino(QFileInfo(destino).absoluteFilePath())
{
    const QFileInfo alvo(m_destino);
    if (alvo.isDir())
        falhaCaminho(m_destino, EISDIR);
    for (int tentativa = 0; tentativa < 64; ++tentativa) {
        const QByteArray p =
            nativo(alvo.absolutePath() + QStringLiteral("/.") + alvo.fileName() + u'.'
                   + QString::number(QRandomGenerator::global()->generate64(), 36) + QStringLiteral(".tmp"));
        m_fd = ::open(p.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_fd >= 0) {
            m_temporario = p;
            return;
        }
        if (errno != EEXIST)
            break;
    }
    falhaCaminho(m_destino, errno);
}

GravadorArquivo::~GravadorArquivo() { descarta(); }

void GravadorArquivo::descarta()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (!m_temporario.isEmpty())
        ::unlink(m_temporario.constData());
    m_temporario.clear();
    m_buffer.clear();
}

void GravadorArquivo::falha(int erro)
{
    descarta();
    falhaCaminho(m_destino, erro);
}

void GravadorArquivo::esvazia()
{
    if (m_buffer.isEmpty())
        return;
    if (!escreveTudo(m_fd, m_buffer.constData(), m_buffer.size()))
        falha(errno);
    m_buffer.clear();
}

void GravadorArquivo::escreve(const char *dados, qint64 n)
{
    if (m_fd < 0)
        falha(EBADF);
    int erro = 0;
    const qint64 vao = permitidos(QFileInfo(m_destino).fileName(), m_escritos, n, erro);
    if (vao < n) {
        // What a full disk does: part of it goes, then the write fails.
        m_buffer.append(dados, vao);
        esvazia();
        if (erro == 0) // the program killed there
            ::raise(SIGKILL);
        falha(erro);
    }
    m_escritos += n;
    if (m_buffer.isEmpty() && n >= kBuffer) {
        if (!escreveTudo(m_fd, dados, n))
            falha(errno);
        return;
    }
    m_buffer.append(dados, n);
    if (m_buffer.size() >= kBuffer)
        esvazia();
}

void GravadorArquivo::conclui()
{
    if (m_fd < 0)
        falha(EBADF);
    esvazia();
    try {
        SelaArquivo(m_fd, m_temporario, m_escritos, m_destino, true);
    } catch (...) {
        m_fd = -1; // closed by the failed step
        descarta();
        throw;
    }
    m_fd = -1;
    m_temporario.clear();
}

void GravadorArquivo::Grava(const QString &destino, const QByteArray &conteudo)
{
    GravadorArquivo g(destino);
    g.escreve(conteudo);
    g.conclui();
}

// ---- DispositivoGravador -------------------------------------------------------

DispositivoGravador::DispositivoGravador(const QString &destino)
    : m_gravador(std::make_unique<GravadorArquivo>(destino))
{
    QIODevice::open(QIODevice::WriteOnly);
}

DispositivoGravador::~DispositivoGravador() = default;

qint64 DispositivoGravador::writeData(const char *dados, qint64 n)
{
    if (m_falha)
        return -1;
    try {
        m_gravador->escreve(dados, n);
        return n;
    } catch (const FileWriteError &e) {
        m_falha = std::make_unique<FileWriteError>(e);
        return -1;
    }
}

void DispositivoGravador::relancaFalha() const
{
    if (m_falha)
        throw FileWriteError(*m_falha);
}

void DispositivoGravador::conclui()
{
    relancaFalha();
    QIODevice::close();
    m_gravador->conclui();
}

// ---- the month folder ------------------------------------------------------------

TrocaPasta::TrocaPasta(const QString &trabalhoDado, const QString &destinoDado, const QStringList &proprios)
    : m_trabalho(semBarra(trabalhoDado)), m_destino(semBarra(destinoDado)), m_proprios(proprios)
{
    const Cronometro cronometro;
    const QString acima = QFileInfo(m_destino).absolutePath();
    // The month folder's place held by a link: swapping it would put the
    // link where the earlier folder is removed.
    for (const QString &p : {m_destino, m_trabalho})
        if (QFileInfo(p).isSymLink())
            falhaPasta(p, ELOOP);
    // The new folder carries the mark into the month folder's place, so that
    // a kill from here on leaves nothing that is not known for the program's.
    m_marca = textoDaMarca(m_trabalho);
    if (m_marca.isEmpty())
        m_marca = kMarcaPadrao;
    if (const int erro = marca(m_trabalho, m_marca))
        falhaPasta(m_trabalho, erro);
    // The new files' names on disk before they are put in place.
    sincronizaPasta(m_trabalho);
    etapa("inicio");
    if (!QFileInfo::exists(m_destino) && !QFileInfo(m_destino).isSymLink()) {
        if (const int erro = renomeia(m_trabalho, m_destino))
            falhaPasta(m_destino, erro);
        sincronizaPasta(acima);
        m_modo = Modo::Colocada;
        etapa("colocada");
        return;
    }
    // Files someone else put in the month folder stay: linked into the new
    // folder before the swap; what cannot be linked is moved after it.
    for (const QString &e : entradas(m_destino)) {
        if (proprios.contains(e) || e == kMarcaPasta || QFileInfo::exists(m_trabalho + u'/' + e))
            continue;
        const QFileInfo i(m_destino + u'/' + e);
        if (i.isFile() && !i.isSymLink())
            ::link(nativo(i.absoluteFilePath()).constData(), nativo(m_trabalho + u'/' + e).constData());
    }
    etapa("ligados");
    m_antiga = m_trabalho;
    if (const int erro = troca(m_trabalho, m_destino); erro == 0) {
        sincronizaPasta(acima);
        m_modo = Modo::Trocadas;
        etapa("trocadas");
    } else if (erro == EINVAL || erro == ENOSYS || erro == EOPNOTSUPP || erro == ENOTSUP) {
        // No swap on this file system: two renames, which ReparaPasta
        // completes. A folder of that name that the program did not make
        // stays, and refuses the change.
        m_antiga = m_destino + QStringLiteral(".anterior");
        if (QFileInfo(m_antiga).isSymLink())
            falhaPasta(m_antiga, ELOOP);
        if (QFileInfo::exists(m_antiga)) {
            if (!marcada(m_antiga))
                falhaPasta(m_antiga, EEXIST);
            if (const int e0 = removeSobra(m_antiga, m_destino, proprios))
                falhaPasta(m_antiga, e0);
        }
        // Marked before it moves aside, so a kill there leaves it known.
        if (const int e0 = marca(m_destino, m_marca))
            falhaPasta(m_destino, e0);
        if (const int e1 = renomeia(m_destino, m_antiga)) {
            desmarca(m_destino);
            falhaPasta(m_destino, e1);
        }
        etapa("afastada");
        if (const int e2 = renomeia(m_trabalho, m_destino)) {
            renomeia(m_antiga, m_destino);
            desmarca(m_destino);
            falhaPasta(m_destino, e2);
        }
        sincronizaPasta(acima);
        m_modo = Modo::Afastada;
        etapa("colocada");
    } else {
        falhaPasta(m_destino, erro);
    }
}

void TrocaPasta::conclui()
{
    if (m_modo == Modo::Feita)
        return;
    const Modo modo = std::exchange(m_modo, Modo::Feita);
    if (modo == Modo::Colocada) {
        desmarca(m_destino);
        return;
    }
    const Cronometro cronometro;
    // The earlier folder, now under a working name, is marked before it is
    // emptied; until then the month folder's mark tells it for the program's.
    const bool marcou = marca(m_antiga, m_marca) == 0;
    int erro = devolveAlheios(m_antiga, m_destino, m_proprios);
    etapa("devolvidos");
    if (erro == 0)
        erro = removeSobra(m_antiga, m_destino, m_proprios);
    if (erro != 0) {
        // The new files are in place; the earlier ones stay where they are, told.
        m_sobra = QFileInfo(m_antiga).absoluteFilePath();
        m_motivoSobra = MotivoErroSistema(erro);
        m_restantes = semMarca(entradas(m_antiga));
    }
    if (erro == 0 || marcou)
        desmarca(m_destino);
    etapa("removida");
}

bool TrocaPasta::desfaz()
{
    if (m_modo == Modo::Feita)
        return false;
    const Modo modo = std::exchange(m_modo, Modo::Feita);
    const QString acima = QFileInfo(m_destino).absolutePath();
    bool ok = false;
    if (modo == Modo::Colocada)
        ok = renomeia(m_destino, m_trabalho) == 0;
    else if (modo == Modo::Trocadas)
        ok = troca(m_trabalho, m_destino) == 0;
    else if (renomeia(m_destino, m_trabalho) == 0)
        ok = renomeia(m_antiga, m_destino) == 0;
    if (ok && modo == Modo::Afastada)
        desmarca(m_destino);
    sincronizaPasta(acima);
    etapa("desfeita");
    return ok;
}

void ColocaPasta(const QString &trabalho, const QString &destino, const QStringList &proprios)
{
    TrocaPasta(trabalho, destino, proprios).conclui();
}

ReparoPasta ReparaPasta(const QString &trabalhoDado, const QString &destinoDado, const QStringList &proprios)
{
    ReparoPasta feito;
    const QString trabalho = semBarra(trabalhoDado);
    const QString destino = semBarra(destinoDado);
    const QString antiga = destino + QStringLiteral(".anterior");
    if (QFileInfo(antiga).isSymLink())
        falhaPasta(antiga, ELOOP);
    int erroAntiga = 0;
    if (QFileInfo::exists(antiga)) {
        if (!marcada(antiga)) {
            feito.deixadas << antiga;
        } else if (!QFileInfo::exists(destino)) {
            // Killed between the two renames: the earlier files come back.
            if (const int erro = renomeia(antiga, destino))
                falhaPasta(destino, erro);
            sincronizaPasta(QFileInfo(destino).absolutePath());
            feito.restaurada = antiga;
        } else if ((erroAntiga = devolveAlheios(antiga, destino, proprios)) == 0
                   && (erroAntiga = removeSobra(antiga, destino, proprios)) == 0) {
            feito.removidas << antiga;
        }
    }
    int erroTrabalho = 0;
    if (QFileInfo::exists(trabalho) || QFileInfo(trabalho).isSymLink()) {
        // A link there is kept: what it points to is nobody's leftover.
        if (QFileInfo(trabalho).isSymLink())
            falhaPasta(trabalho, ELOOP);
        // Either a run's unfinished files or, after a swap (the month
        // folder still marked), the earlier folder: only what is not the
        // run's own goes back. One that cannot go is in the way of the next
        // files, and named.
        if (marcada(trabalho) || marcada(destino)) {
            if (marca(trabalho, textoDaMarca(destino)) == 0)
                desmarca(destino);
            erroTrabalho = QFileInfo::exists(destino) ? devolveAlheios(trabalho, destino, proprios) : 0;
            if (erroTrabalho == 0)
                erroTrabalho = removeSobra(trabalho, destino, proprios);
            if (erroTrabalho == 0)
                feito.removidas << trabalho;
        } else if (entradas(trabalho).isEmpty() && ::rmdir(nativo(trabalho).constData()) == 0) {
            // Made by a run killed before its mark went in: nothing in it.
            feito.removidas << trabalho;
        } else {
            feito.deixadas << trabalho;
        }
    }
    if (!QFileInfo::exists(trabalho) || marcada(trabalho))
        desmarca(destino);
    if (erroAntiga != 0)
        falhaPasta(antiga, erroAntiga);
    if (erroTrabalho != 0)
        falhaPasta(trabalho, erroTrabalho);
    return feito;
}

// ---- test seams ------------------------------------------------------------------

namespace teste {

void FalhaGravacao(const QString &nomeArquivo, qint64 n, int erro, bool naSincronia)
{
    QMutexLocker l(&s_mutex);
    s_falha = Falha{nomeArquivo, n, erro, naSincronia};
}

void EtapasColocaPasta(std::function<void(const char *)> gancho) { s_etapas = std::move(gancho); }

void RecusaTroca(bool recusa) { s_recusaTroca = recusa; }

void FalhaRemocao(const QString &nomeArquivo, int erro)
{
    QMutexLocker l(&s_mutex);
    s_remocaoNome = nomeArquivo;
    s_remocaoErro = erro;
}

} // namespace teste

} // namespace orb
