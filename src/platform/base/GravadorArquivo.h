#pragma once
// The one way the program writes a file: whole or not at all. The bytes go to
// a hidden file beside the target; every write, the flush, fsync and the close
// are checked and the size on disk compared with the bytes given; only then is
// the file renamed over the target. Any failure throws FileWriteError naming
// the target, and the earlier file stays as it was.
//
// A folder of files that belong together (a month's files) changes place in
// one step with ColocaPasta.

#include "platform/base/ErroArquivo.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>

#include <memory>

namespace orb {

class GravadorArquivo {
public:
    // Opens the hidden file beside destino; throws when it cannot.
    explicit GravadorArquivo(const QString &destino);
    // A file not concluded is no file: its hidden file goes.
    ~GravadorArquivo();
    GravadorArquivo(const GravadorArquivo &) = delete;
    GravadorArquivo &operator=(const GravadorArquivo &) = delete;

    void escreve(const char *dados, qint64 n);
    void escreve(const QByteArray &dados) { escreve(dados.constData(), dados.size()); }
    qint64 escritos() const { return m_escritos; }
    QString destino() const { return m_destino; }

    // Puts the file in place, or throws and leaves the earlier one.
    void conclui();
    void descarta();

    // The whole of a file in one call.
    static void Grava(const QString &destino, const QByteArray &conteudo);

private:
    [[noreturn]] void falha(int erro);
    void esvazia();

    QString m_destino;
    QByteArray m_temporario;
    int m_fd = -1;
    qint64 m_escritos = 0;
    QByteArray m_buffer;
};

// The last steps of a file written through fd to its hidden file temporario
// (for a writer that keeps its own descriptor): fsync, the size on disk
// against tamanho, the close when fecha, the rename over destino. On a throw
// (FileWriteError naming destino) the hidden file and fd are the caller's.
void SelaArquivo(int fd, const QByteArray &temporario, qint64 tamanho, const QString &destino, bool fecha);

// Time spent so far in the last steps of writing (fsync, size check, rename of
// each file, the month folder's change of places), for the benchmarks.
qint64 TempoSelagemNs();

// How many of n bytes at offset of a file named nomeArquivo may go; fewer
// only under the tests' fault injection (GravadorArquivoTeste.h), which
// then sets erro.
qint64 BytesPermitidos(const QString &nomeArquivo, qint64 offset, qint64 n, int &erro);

// A device over a GravadorArquivo, for writers that take a QIODevice (PDF).
class DispositivoGravador : public QIODevice {
public:
    explicit DispositivoGravador(const QString &destino);
    ~DispositivoGravador() override;
    bool isSequential() const override { return true; }
    // Puts the file in place; throws FileWriteError.
    void conclui();
    // The failure a write met, rethrown (QIODevice writers only see -1).
    void relancaFalha() const;

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *dados, qint64 n) override;

private:
    std::unique_ptr<GravadorArquivo> m_gravador;
    std::unique_ptr<FileWriteError> m_falha;
};

// The file inside each of the program's working folders that marks it as
// the program's, its text naming the run. Only a marked folder is cleared as
// what a killed run left; a folder under a working folder's name without it
// is someone else's, and stays as it is.
extern const QString kMarcaPasta;
// Writes the mark into pasta unless it holds one; throws FileWriteError.
void MarcaPasta(const QString &pasta, const QByteArray &texto);
bool PastaMarcada(const QString &pasta);
// Removes the marked working folder trabalho: the program's own files
// (proprios, their hidden temporaries, the mark) go, anything else stays in
// it with the mark. False, and erro set, when the folder stays.
bool RemovePastaDeTrabalho(const QString &trabalho, const QStringList &proprios, int *erro = nullptr);

// Puts the folder trabalho in the place of destino in one step (the two
// change places, then the earlier one is removed). A symbolic link in
// either place is refused (nothing is deleted through a link). Entries of destino that
// trabalho lacks and that are not among proprios (files someone else put
// there) are kept. Where the file system cannot swap two folders, destino
// first moves aside to destino + ".anterior" (refused when a folder of that
// name holds no mark); a kill between the two renames leaves the month
// without its folder until ReparaPasta brings it back. While the folders
// change places the month folder carries the mark, so that what a kill
// leaves under the working names is known for the program's.
// Throws FileWriteError; on a throw destino is as it was.
void ColocaPasta(const QString &trabalho, const QString &destino, const QStringList &proprios);

// ColocaPasta in two halves, for a caller that has one more thing to settle
// between the change of places and the end (its database's commit): the
// constructor makes the change (throws FileWriteError, destino as it was);
// conclui() removes the earlier folder, desfaz() puts it back in destino and
// the new files in trabalho again (false when it could not). A kill before
// either is put right by ReparaPasta, with the new files kept.
class TrocaPasta {
public:
    TrocaPasta(const QString &trabalho, const QString &destino, const QStringList &proprios);
    TrocaPasta(const TrocaPasta &) = delete;
    TrocaPasta &operator=(const TrocaPasta &) = delete;
    void conclui();
    bool desfaz();
    // After conclui(): the earlier folder when it could not be removed
    // (empty when it was), why, and the entries that stayed in it.
    const QString &sobra() const { return m_sobra; }
    const QString &motivoSobra() const { return m_motivoSobra; }
    const QStringList &restantes() const { return m_restantes; }

private:
    enum class Modo { Colocada, Trocadas, Afastada, Feita };
    QString m_trabalho, m_destino, m_antiga, m_sobra, m_motivoSobra;
    QStringList m_proprios, m_restantes;
    QByteArray m_marca;
    Modo m_modo = Modo::Feita;
};

// What ReparaPasta did: the leftovers removed, whether the earlier month
// folder came back from aside, and the folders under the working names that
// hold no mark, left as they were.
struct ReparoPasta {
    QStringList removidas;
    QString restaurada;
    QStringList deixadas;
};

// What a run killed while it worked or in ColocaPasta left is put right:
// destino holds one whole set of files again, the marked leftovers go.
// Throws FileWriteError naming the leftover folder that cannot be removed.
ReparoPasta ReparaPasta(const QString &trabalho, const QString &destino, const QStringList &proprios);

} // namespace orb
