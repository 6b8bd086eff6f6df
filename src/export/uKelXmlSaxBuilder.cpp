/*
 * Turns a sequence of element calls into UTF-8 text and puts it in the target file in one step at
 * the flush. Text gathers in m_buf; when the next piece does not fit, entrega passes the block to
 * the thread running Fila::executa, which appends it to a scratch file through grava. A document
 * that fits in one block starts no thread and is written by flushToFile on the caller's thread.
 * flushToFile waits for the queue before it touches the file, because the descriptor and byte
 * count have no lock of their own. Writing may go on after a flush: the next write starts a new
 * scratch file from a copy of the published one.
 */
#include "export/uKelXmlSaxBuilder.h"
#include "export/uKelXmlSaxBuilderTeste.h"

#include "platform/base/ErroArquivo.h"
#include "platform/base/GravadorArquivo.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <mutex>
#include <new>
#include <thread>
#include <unistd.h>

namespace orb::exporta {

using orb::xml::encodeUtf8;
using orb::xml::Escape;
using orb::xml::maxEncodedSize;

namespace {

constexpr std::size_t kBufferSize = std::size_t(1) << 20;
constexpr char kBom[] = "\xEF\xBB\xBF";
constexpr std::size_t kBomSize = 3;
constexpr char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

// A new file of our own in dir, never one that exists.
int createExclusive(const QString &dir, const QString &stem, QByteArray &path)
{
    // Only a name clash is worth another random name; any other error, such as a missing folder,
    // ends the loop at once with errno set for the caller.
    for (int attempt = 0; attempt < 64; ++attempt) {
        const QString name =
            stem + QString::number(QRandomGenerator::global()->generate64(), 36) + QStringLiteral(".tmp");
        const QByteArray p = QFile::encodeName(QDir(dir).filePath(name));
        // O_EXCL makes the open fail on an existing name instead of reusing it. Read access is
        // needed because copyFile later reads back through this same descriptor.
        const int fd = ::open(p.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            path = p;
            return fd;
        }
        if (errno != EEXIST)
            return -1;
    }
    return -1;
}

std::atomic<std::size_t> s_tamanhoBloco{0};

// The constructor's request comes first, then the size set through TamanhoBlocoSax, then
// kTamanhoBloco. The result is at least 16, so a request of 4 gives 16.
std::size_t tamanhoBloco(std::size_t pedido)
{
    const std::size_t n = pedido ? pedido : s_tamanhoBloco.load();
    return std::max<std::size_t>(n ? n : TKelXmlSaxBuilder::kTamanhoBloco, 16);
}

// Repeats pwrite until all n bytes are out, since one call may write fewer. The position is
// explicit, so the descriptor's own offset plays no part. On failure done still tells how many
// bytes went, which lets grava keep its count exact.
bool writeAt(int fd, const char *data, std::size_t n, std::uint64_t offset, std::size_t *done = nullptr)
{
    std::size_t w = 0;
    while (w < n) {
        const ssize_t r = ::pwrite(fd, data + w, n - w, static_cast<off_t>(offset + w));
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            break;
        w += static_cast<std::size_t>(r);
    }
    if (done)
        *done = w;
    return w == n;
}

bool copyFile(int from, int to, std::uint64_t n)
{
    std::unique_ptr<char[]> chunk = std::make_unique_for_overwrite<char[]>(kBufferSize);
    std::uint64_t off = 0;
    while (off < n) {
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(kBufferSize, n - off));
        const ssize_t r = ::pread(from, chunk.get(), want, static_cast<off_t>(off));
        if (r < 0 && errno == EINTR)
            continue;
        // A read of zero means the source is shorter than n; that is a failure, not a short copy.
        if (r <= 0 || !writeAt(to, chunk.get(), static_cast<std::size_t>(r), off))
            return false;
        off += static_cast<std::uint64_t>(r);
    }
    return true;
}

} // namespace

// ---- the writing thread ------------------------------------------------------

struct TKelXmlSaxBuilder::Fila {
    // A block changes hands by moving its buffer, so the text is not copied between the threads.
    // cap travels with it because a block made for one large text is bigger than the others.
    struct Bloco {
        std::unique_ptr<char[]> dados;
        std::size_t cap = 0, len = 0;
    };

    std::mutex m;
    std::condition_variable temBloco; // the thread waits for blocks
    std::condition_variable mudou;    // the caller waits for room or for the end of the writes
    std::deque<Bloco> cheios;
    std::vector<Bloco> vazios;
    bool escrevendo = false;
    bool fim = false;
    int erro = 0;
    std::atomic<bool> falhou{false};
    std::thread t;

    // Body of the writing thread. The lock is released during the write so the caller can go on
    // queuing. After the first error the remaining blocks are still taken and recycled but no
    // longer written, so the file gets nothing after the gap and a caller waiting for room is
    // woken.
    void executa(TKelXmlSaxBuilder &w)
    {
        std::unique_lock l(m);
        for (;;) {
            temBloco.wait(l, [this] { return fim || !cheios.empty(); });
            if (fim) // the caller gave up the file: what waits is not written
                return;
            Bloco b = std::move(cheios.front());
            cheios.pop_front();
            const bool grava = erro == 0;
            // Marks the block that has left the queue but is not on file yet; without it aguarda
            // would see an empty queue and return too early.
            escrevendo = true;
            l.unlock();
            int falha = 0;
            if (grava) {
                errno = 0;
                // An exception leaving the thread's function would end the program, so it is
                // turned into an error code here.
                try {
                    if (!w.grava(b.dados.get(), b.len))
                        falha = errno ? errno : EIO;
                } catch (const std::bad_alloc &) {
                    falha = ENOMEM;
                } catch (...) {
                    falha = EIO;
                }
            }
            l.lock();
            escrevendo = false;
            b.len = 0;
            vazios.push_back(std::move(b));
            if (falha != 0 && erro == 0) {
                erro = falha;
                falhou.store(true, std::memory_order_release);
            }
            mudou.notify_all();
        }
    }

    // Every block handed on written (or a write failed): its error, or 0.
    int aguarda()
    {
        std::unique_lock l(m);
        // An error ends the wait even with blocks queued. It is recorded after the failed write
        // has finished and no write follows it, so the caller may then use the file.
        mudou.wait(l, [this] { return erro != 0 || (cheios.empty() && !escrevendo); });
        return erro;
    }

    void encerra()
    {
        {
            const std::lock_guard l(m);
            fim = true;
        }
        temBloco.notify_all();
        if (t.joinable())
            t.join();
    }
};

// The parameter hides the function of the same name, hence the qualified call. m_tamanhoBloco can
// be set from m_cap because m_cap is declared before it in the class.
TKelXmlSaxBuilder::TKelXmlSaxBuilder(const QString &fileName, std::size_t tamanhoBloco)
    : FFilename(fileName), FEncoding(QStringLiteral("UTF-8")), m_cap(orb::exporta::tamanhoBloco(tamanhoBloco)),
      m_tamanhoBloco(m_cap)
{
    m_buf = std::make_unique_for_overwrite<char[]>(m_cap);
}

IKelXmlSaxBuilderPtr TKelXmlSaxBuilder::Create(const QString &fileName)
{
    return std::make_shared<TKelXmlSaxBuilder>(fileName);
}

// The thread must be joined before the descriptor is closed, as it may be in the middle of a
// write. Blocks still queued are dropped: without a flush no target file appears.
TKelXmlSaxBuilder::~TKelXmlSaxBuilder()
{
    if (m_fila)
        m_fila->encerra();
    discardScratch();
}

void TKelXmlSaxBuilder::lancaFalha(int err) const
{
    throw orb::FileWriteError(QFileInfo(FFilename).absoluteFilePath(), orb::MotivoErroSistema(err ? err : EIO));
}

void TKelXmlSaxBuilder::verificaFila() const
{
    // The atomic flag keeps the usual case free of the mutex; the lock is taken only to read the
    // error once a failure is known.
    if (m_fila && m_fila->falhou.load(std::memory_order_acquire)) {
        int err = 0;
        {
            const std::lock_guard l(m_fila->m);
            err = m_fila->erro;
        }
        lancaFalha(err);
    }
}

void TKelXmlSaxBuilder::entrega()
{
    if (!m_fila) {
        m_fila = std::make_unique<Fila>();
        Fila *f = m_fila.get();
        f->t = std::thread([f, this] { f->executa(*this); });
    }
    Fila &f = *m_fila;
    const auto falhou = [this](std::unique_lock<std::mutex> &l) {
        const int err = m_fila->erro;
        l.unlock();
        lancaFalha(err);
    };
    // An empty block first (one the thread wrote, else a new one), so a
    // failure leaves the text as it was.
    Fila::Bloco vazio;
    {
        std::unique_lock l(f.m);
        // Blocks the caller while 8 blocks wait, which at the default 262144 bytes is 2 MiB of
        // queued text. A recorded error also ends the wait.
        f.mudou.wait(l, [&f] { return f.erro != 0 || int(f.cheios.size()) < kBlocosNaFila; });
        if (f.erro != 0)
            falhou(l);
        if (!f.vazios.empty()) {
            vazio = std::move(f.vazios.back());
            f.vazios.pop_back();
        }
    }
    if (!vazio.dados) {
        vazio.cap = m_tamanhoBloco;
        vazio.dados = std::make_unique_for_overwrite<char[]>(vazio.cap);
    }
    {
        std::unique_lock l(f.m);
        // Checked again because a write may have failed while the lock was released for the
        // allocation.
        if (f.erro != 0)
            falhou(l);
        f.cheios.push_back(Fila::Bloco{std::move(m_buf), m_cap, m_len});
    }
    f.temBloco.notify_one();
    m_entregues += m_len;
    m_buf = std::move(vazio.dados);
    m_cap = vazio.cap;
    m_len = 0;
}

void TKelXmlSaxBuilder::discardScratch()
{
    if (m_fd >= 0)
        ::close(m_fd);
    // A published file is the target itself and must stay; only an unfinished scratch file is
    // removed.
    if (!m_published && !m_scratchPath.isEmpty())
        ::unlink(m_scratchPath.constData());
    m_fd = -1;
    m_scratchPath.clear();
}

// ---- the text --------------------------------------------------------------

char *TKelXmlSaxBuilder::makeRoom(std::size_t n)
{
    if (m_len > 0)
        entrega();
    // m_len is zero here, since any earlier text was just handed on, so replacing the buffer loses
    // nothing.
    if (n > m_cap) {
        // A text larger than a block: a block of its own size.
        m_buf = std::make_unique_for_overwrite<char[]>(n);
        m_cap = n;
    }
    return m_buf.get();
}

void TKelXmlSaxBuilder::appendText(QStringView text, Escape how)
{
    // Reserves the worst-case size, as the encoded length is not known beforehand; commit then
    // counts just the bytes written.
    char *p = room(maxEncodedSize(static_cast<std::size_t>(text.size())));
    commit(encodeUtf8(p, text, how));
}

void TKelXmlSaxBuilder::appendIndent()
{
    char *p = room(static_cast<std::size_t>(m_indentLevel));
    std::memset(p, '\t', static_cast<std::size_t>(m_indentLevel));
    commit(p + m_indentLevel);
}

// The ">" is held back after beginTag so that attributes can follow and endTag can still choose
// "/>".
void TKelXmlSaxBuilder::closePendingTag()
{
    if (m_openPending) {
        appendRaw(">", 1);
        m_openPending = false;
    }
}

// ---- the methods -----------------------------------------------------------

IKelXmlSaxBuilder &TKelXmlSaxBuilder::xmlHeader(const QString &encoding)
{
    if (encoding.compare(u"UTF-8", Qt::CaseInsensitive) != 0 && encoding.compare(u"UTF8", Qt::CaseInsensitive) != 0)
        throw XmlSaxBuilderError("Codificação não suportada: " + encoding.toStdString());
    // The declaration is well-formed only as the very first thing (after the
    // byte order mark): once any text is written it is refused.
    if (m_len > 0 || m_entregues > 0 || m_fileBytes > kBomSize)
        throw XmlSaxBuilderError(
            "A declaração XML só pode ser escrita no início do documento, antes de qualquer conteúdo.");
    FEncoding = QStringLiteral("UTF-8");
    appendRaw(kDeclaration, sizeof kDeclaration - 1);
    return *this;
}

IKelXmlSaxBuilder &TKelXmlSaxBuilder::indentOn()
{
    m_indent = true;
    m_indentLevel = 0;
    return *this;
}

IKelXmlSaxBuilder &TKelXmlSaxBuilder::tagComment(QStringView text)
{
    closePendingTag();
    // A comment inside an element counts as content, so the element is not
    // later turned into an empty-element tag across the comment.
    if (!FTagStack.empty())
        FTagStack.back().comConteudo = true;
    appendRaw("\r\n<!--", 6);
    appendText(text, Escape::Comment);
    appendRaw("-->", 3);
    return *this;
}

IKelXmlSaxBuilder &TKelXmlSaxBuilder::beginTag(QStringView name)
{
    verificaFila();
    closePendingTag();
    if (m_indent)
        appendRaw("\r\n", 2);
    // The root element stays at level 0 and each nested one adds a level, so a child of the root
    // gets one tab. endTag takes the level back.
    if (!FTagStack.empty()) {
        FTagStack.back().comConteudo = true;
        if (m_indent) {
            ++m_indentLevel;
            appendIndent();
        }
    }
    char *p = room(1 + maxEncodedSize(static_cast<std::size_t>(name.size())));
    *p++ = '<';
    char *const end = encodeUtf8(p, name, Escape::None);
    commit(end);
    TKelXmlSaxBuilderTagStackItem item;
    item.nameOffset = m_names.size();
    item.nameSize = static_cast<std::size_t>(end - p);
    // Copies the encoded name out of the buffer, which may be handed on before endTag needs it.
    // commit does not move the buffer, so p is still valid.
    m_names.append(p, item.nameSize);
    FTagStack.push_back(item);
    m_openPending = true;
    return *this;
}

IKelXmlSaxBuilder &TKelXmlSaxBuilder::tagAttribute(QStringView name, QStringView value)
{
    if (!m_openPending || FTagStack.empty() || FTagStack.back().comConteudo)
        throw XmlSaxBuilderError("Atributo de tag não pode ser escrito nesse estado, apenas após beginTag.");
    appendRaw(" ", 1);
    appendText(name, Escape::None);
    appendRaw("=\"", 2);
    appendText(value, Escape::Attribute);
    appendRaw("\"", 1);
    return *this;
}

IKelXmlSaxBuilder &TKelXmlSaxBuilder::tagText(QStringView text)
{
    // Text needs an open element. Even an empty text counts as content, so the element closes as
    // <a></a> and not as <a/>.
    if (FTagStack.empty())
        throw XmlSaxBuilderError("Pilha de tags vazia: não há tag aberta para receber o texto.");
    closePendingTag();
    appendText(text, Escape::TextNoAmp);
    FTagStack.back().comConteudo = true;
    FTagStack.back().tagValue = true;
    return *this;
}

IKelXmlSaxBuilder &TKelXmlSaxBuilder::endTag(QStringView)
{
    if (FTagStack.empty())
        throw XmlSaxBuilderError("TKelXmlSaxBuilder: Não foi possível identificar a última tag aberta.");
    const TKelXmlSaxBuilderTagStackItem item = FTagStack.back();
    FTagStack.pop_back();
    // An element with no content and its ">" still pending becomes <a/>; otherwise the full end
    // tag is written.
    if (item.comConteudo || !m_openPending) {
        closePendingTag();
        // An element that received text gets its end tag directly after the content, because a
        // line break and tabs would become part of its value.
        if (!item.tagValue && m_indent) {
            appendRaw("\r\n", 2);
            appendIndent();
        }
        char *p = room(3 + item.nameSize);
        *p++ = '<';
        *p++ = '/';
        std::memcpy(p, m_names.data() + item.nameOffset, item.nameSize);
        p += item.nameSize;
        *p++ = '>';
        commit(p);
    } else {
        appendRaw("/>", 2);
        m_openPending = false;
    }
    if (m_indent && m_indentLevel > 0)
        --m_indentLevel;
    // Elements close in reverse order, so the closed name is the last in the store and cutting at
    // its offset leaves the outer names intact.
    m_names.resize(item.nameOffset);
    return *this;
}

// ---- the file --------------------------------------------------------------

bool TKelXmlSaxBuilder::ensureScratch()
{
    // Sets up the file that grava writes to. An unpublished scratch file is simply kept; after a
    // flush a new one is made, so the published target stays unchanged until the next flush.
    if (m_fd >= 0 && !m_published)
        return true;
    const QFileInfo target(FFilename);
    QByteArray path;
    int fd = createExclusive(target.absolutePath(), u'.' + target.fileName() + u'.', path);
    if (fd < 0) // the folder may not be there yet: the flush will tell
        fd = createExclusive(QDir::tempPath(), QStringLiteral("orbqz-") + target.fileName() + u'.', path);
    if (fd < 0)
        return false;
    // After a flush the file we hold is the target: go on in a copy of it.
    const bool ok = m_published ? copyFile(m_fd, fd, m_fileBytes) : writeAt(fd, kBom, kBomSize, 0);
    if (!ok) {
        ::close(fd);
        ::unlink(path.constData());
        return false;
    }
    if (m_published)
        ::close(m_fd);
    else
        m_fileBytes = kBomSize;
    m_fd = fd;
    m_scratchPath = path;
    m_published = false;
    m_trailingGt = false;
    return true;
}

bool TKelXmlSaxBuilder::grava(const char *data, std::size_t n, std::size_t *feitos)
{
    if (!ensureScratch())
        return false;
    std::size_t done = 0;
    int seam = 0;
    const std::size_t allowed = static_cast<std::size_t>(orb::BytesPermitidos(
        QFileInfo(FFilename).fileName(), static_cast<qint64>(m_fileBytes), static_cast<qint64>(n), seam));
    bool ok = writeAt(m_fd, data, allowed, m_fileBytes, &done);
    if (ok && allowed < n) {
        errno = seam;
        ok = false;
    }
    // Counts partial writes too, so a retry continues right after the last byte that went.
    m_fileBytes += done;
    if (feitos)
        *feitos = done;
    return ok;
}

void TKelXmlSaxBuilder::flushToFile()
{
    // Removes the extra ">" before throwing, so the scratch file again matches m_fileBytes.
    const auto fail = [this](int err) {
        if (m_trailingGt && m_fd >= 0) {
            if (::ftruncate(m_fd, static_cast<off_t>(m_fileBytes)) == 0)
                m_trailingGt = false;
        }
        lancaFalha(err);
    };
    // The blocks handed on, then the rest here.
    if (m_fila) {
        // Once the thread exists the last partial block goes through the queue as well, which
        // keeps the blocks in order. The grava call below then has zero bytes left, but still
        // makes sure a scratch file exists.
        if (m_len > 0)
            entrega();
        if (const int err = m_fila->aguarda())
            fail(err);
    }
    // What could not go stays in the text, for the flush to be retried.
    errno = 0;
    std::size_t done = 0;
    const bool ok = grava(m_buf.get(), m_len, &done);
    const int err = errno;
    // Moves the unwritten rest to the front: if 300 of 1000 bytes went, 700 remain for the next
    // try.
    std::memmove(m_buf.get(), m_buf.get() + done, m_len - done);
    m_len -= done;
    m_entregues += done;
    if (!ok || m_len > 0)
        fail(err ? err : EIO);
    // An element opened last keeps its ">" pending in the text; the file gets it.
    if (m_openPending) {
        // Written at m_fileBytes without being counted, so later text overwrites it.
        if (!writeAt(m_fd, ">", 1, m_fileBytes))
            fail(errno ? errno : EIO);
        m_trailingGt = true;
    }
    const QFileInfo target(FFilename);
    // Happens when ensureScratch fell back to the temporary folder. A rename cannot cross file
    // systems, so the finished file must lie in the target's folder.
    if (QFileInfo(QFile::decodeName(m_scratchPath)).absolutePath() != target.absolutePath()) {
        // The scratch file lies elsewhere: copy it beside the target first.
        QByteArray beside;
        const int fd = createExclusive(target.absolutePath(), u'.' + target.fileName() + u'.', beside);
        if (fd < 0)
            fail(errno);
        if (!copyFile(m_fd, fd, m_fileBytes + (m_trailingGt ? 1 : 0))) {
            const int err = errno ? errno : EIO;
            ::close(fd);
            ::unlink(beside.constData());
            fail(err);
        }
        ::close(m_fd);
        ::unlink(m_scratchPath.constData());
        m_fd = fd;
        m_scratchPath = beside;
    }
    // Whole on disk (fsync, size) before it takes the target's name.
    try {
        // The expected size includes the uncounted ">": 100 counted bytes with an element still
        // open make 101.
        orb::SelaArquivo(m_fd, m_scratchPath, static_cast<qint64>(m_fileBytes + (m_trailingGt ? 1 : 0)),
                         target.absoluteFilePath(), false);
    } catch (const orb::FileWriteError &) {
        if (m_trailingGt && ::ftruncate(m_fd, static_cast<off_t>(m_fileBytes)) == 0)
            m_trailingGt = false;
        throw;
    }
    // The descriptor stays open, as ensureScratch reads the published text back through it if
    // writing goes on.
    m_published = true;
    m_scratchPath.clear();
}

namespace teste {
// Affects writers created afterwards without a size of their own; 0 brings back the default.
void TamanhoBlocoSax(std::size_t n) { s_tamanhoBloco = n; }
} // namespace teste

} // namespace orb::exporta
