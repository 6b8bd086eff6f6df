#include "platform/base/ErroArquivo.h"
#include "platform/base/GravadorArquivo.h"
#include "platform/base/GravadorArquivoTeste.h"

#include "MorteColocaPasta.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>

using namespace orb;

TEST(ColocaPastaFilho, DISABLED_MorreNaEtapa) { orb::test::ColocaPastaMorta(); }

namespace {

QByteArray le(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
}

void grava(const QString &caminho, const QByteArray &dados)
{
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << caminho.toStdString();
    ASSERT_EQ(f.write(dados), dados.size());
}

// A folder as a user sees it, hidden entries and sub-folders included.
QMap<QString, QByteArray> conteudo(const QString &pasta)
{
    QMap<QString, QByteArray> m;
    for (const QFileInfo &i :
         QDir(pasta).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (i.isDir()) {
            const QMap<QString, QByteArray> sub = conteudo(i.filePath());
            for (auto it = sub.begin(); it != sub.end(); ++it)
                m.insert(i.fileName() + u'/' + it.key(), it.value());
            m.insert(i.fileName() + u'/', QByteArray());
        } else {
            m.insert(i.fileName(), le(i.filePath()));
        }
    }
    return m;
}

// The seam cleared whatever the case did.
struct SemFalha {
    ~SemFalha()
    {
        teste::FalhaGravacao(QString(), -1);
        teste::EtapasColocaPasta({});
        teste::RecusaTroca(false);
    }
};

QByteArray grande()
{
    QByteArray b;
    for (int i = 0; b.size() < 300000; ++i)
        b += "<linha n=\"" + QByteArray::number(i) + "\"/>\n";
    return b;
}

} // namespace

// A write that fails anywhere (its first byte, half-way, the last flush,
// fsync) is the caller's failure naming the file and why, and the earlier
// file stays byte for byte with nothing beside it.
TEST(GravadorArquivo, AFailureAtAnyStepKeepsTheEarlierFileAndSaysWhy)
{
    SemFalha limpa;
    QTemporaryDir dir;
    const QString alvo = dir.filePath(QStringLiteral("EmpenhoseRP.xml"));
    const QByteArray antigo = "<antigo/>";
    const QByteArray novo = grande();
    const struct {
        const char *nome;
        qint64 apos;
        int erro;
        bool naSincronia;
        const char *motivo;
    } casos[] = {
        {"at the first byte", 0, ENOSPC, false, "não há espaço livre no disco"},
        {"half-way", 150000, ENOSPC, false, "não há espaço livre no disco"},
        {"in the last buffer, which only the final flush writes", 299990, ENOSPC, false,
         "não há espaço livre no disco"},
        {"quota at the start of the second buffer", 65536, EDQUOT, false, "a cota de disco do usuário foi excedida"},
        {"at fsync", 0, EIO, true, "erro de leitura ou gravação no disco"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        grava(alvo, antigo);
        teste::FalhaGravacao(QStringLiteral("EmpenhoseRP.xml"), c.apos, c.erro, c.naSincronia);
        try {
            GravadorArquivo::Grava(alvo, novo);
            ADD_FAILURE() << "no failure";
        } catch (const FileWriteError &e) {
            EXPECT_EQ(e.caminho().toStdString(), QFileInfo(alvo).absoluteFilePath().toStdString());
            EXPECT_EQ(e.motivo().toStdString(), c.motivo);
        }
        EXPECT_EQ(conteudo(dir.path()), (QMap<QString, QByteArray>{{"EmpenhoseRP.xml", antigo}}));
    }
    // Another file's failure is not this one's; without one the file is whole.
    teste::FalhaGravacao(QStringLiteral("CadastrosAuxiliares.xml"), 0);
    GravadorArquivo::Grava(alvo, novo);
    EXPECT_EQ(conteudo(dir.path()), (QMap<QString, QByteArray>{{"EmpenhoseRP.xml", novo}}));
}

TEST(GravadorArquivo, AFileThatCannotBeBegunIsNamedWithItsReason)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("pasta.xml")));
    const struct {
        QString caminho;
        const char *motivo;
    } casos[] = {
        {dir.filePath(QStringLiteral("nao/existe/arquivo.xml")), "a pasta não existe"},
        {dir.filePath(QStringLiteral("pasta.xml")), "já existe uma pasta com esse nome"},
    };
    for (const auto &c : casos) {
        try {
            GravadorArquivo::Grava(c.caminho, "x");
            ADD_FAILURE() << c.caminho.toStdString();
        } catch (const FileWriteError &e) {
            EXPECT_EQ(e.caminho(), QFileInfo(c.caminho).absoluteFilePath());
            EXPECT_EQ(e.motivo().toStdString(), c.motivo);
        }
    }
}

// Writers that take a device (the PDF) get -1 from a failed write, and the
// conclusion throws the failure; a writer dropped unconcluded leaves nothing.
TEST(GravadorArquivo, TheDeviceTellsAFailedWriteAndADroppedFileIsNoFile)
{
    SemFalha limpa;
    QTemporaryDir dir;
    const QString alvo = dir.filePath(QStringLiteral("ANEXO.PDF"));
    grava(alvo, "%PDF-antigo");
    teste::FalhaGravacao(QStringLiteral("ANEXO.PDF"), 10);
    {
        DispositivoGravador d(alvo);
        EXPECT_EQ(d.write("0123456789abcdef"), -1);
        EXPECT_THROW(d.conclui(), FileWriteError);
    }
    EXPECT_EQ(conteudo(dir.path()), (QMap<QString, QByteArray>{{"ANEXO.PDF", "%PDF-antigo"}}));
    teste::FalhaGravacao(QString(), -1);
    {
        GravadorArquivo g(alvo);
        g.escreve(grande());
    } // not concluded
    EXPECT_EQ(conteudo(dir.path()), (QMap<QString, QByteArray>{{"ANEXO.PDF", "%PDF-antigo"}}));
    {
        DispositivoGravador d(alvo);
        EXPECT_EQ(d.write("%PDF-novo"), 9);
        d.conclui();
    }
    EXPECT_EQ(conteudo(dir.path()), (QMap<QString, QByteArray>{{"ANEXO.PDF", "%PDF-novo"}}));
}

namespace {

const QStringList kProprios{QStringLiteral("A.xml"), QStringLiteral("B.xml"), QStringLiteral("C.xml")};

struct Pastas {
    QTemporaryDir dir;
    QString destino = dir.filePath(QStringLiteral("3/contabil"));
    QString trabalho = dir.filePath(QStringLiteral("3/contabil.gerando"));
    // The earlier run's three files, and what someone else keeps there.
    QMap<QString, QByteArray> antigos{{"A.xml", "<a1/>"}, {"B.xml", "<b1/>"}, {"C.xml", "<c1/>"}};
    QMap<QString, QByteArray> alheios{{"leia-me.txt", "nota"}, {"anexos/", ""}, {"anexos/x.pdf", "%PDF"}};
    // The new run wrote two of the three.
    QMap<QString, QByteArray> novos{{"A.xml", "<a2/>"}, {"C.xml", "<c2/>"}};

    Pastas()
    {
        QDir().mkpath(destino + QStringLiteral("/anexos"));
        QDir().mkpath(trabalho);
        for (auto it = antigos.begin(); it != antigos.end(); ++it)
            grava(destino + u'/' + it.key(), it.value());
        grava(destino + QStringLiteral("/leia-me.txt"), "nota");
        grava(destino + QStringLiteral("/anexos/x.pdf"), "%PDF");
        for (auto it = novos.begin(); it != novos.end(); ++it)
            grava(trabalho + u'/' + it.key(), it.value());
    }
    // The month's own files as they are now.
    QMap<QString, QByteArray> proprios() const { return proprios(destino); }
    static QMap<QString, QByteArray> proprios(const QString &pasta)
    {
        QMap<QString, QByteArray> m = conteudo(pasta);
        for (auto it = m.begin(); it != m.end();)
            it = kProprios.contains(it.key()) ? std::next(it) : m.erase(it);
        return m;
    }
    QMap<QString, QByteArray> com(const QMap<QString, QByteArray> &a) const
    {
        QMap<QString, QByteArray> m = alheios;
        m.insert(a);
        return m;
    }
};

} // namespace

// The working folder takes the month folder's place in one step: what is
// there afterwards is the new run's files and the files of others, nothing
// of the earlier run, no leftovers; with or without a swap of folders.
TEST(ColocaPasta, TheNewFilesTakeThePlaceOfTheOldOnesAndOthersFilesStay)
{
    SemFalha limpa;
    // Outside the loop: the hook that fills it stays set after the loop.
    std::vector<std::string> etapas;
    for (const bool recusa : {false, true}) {
        SCOPED_TRACE(recusa ? "two renames" : "swap");
        teste::RecusaTroca(recusa);
        Pastas p;
        etapas.clear();
        teste::EtapasColocaPasta([&](const char *e) { etapas.push_back(e); });
        ColocaPasta(p.trabalho + u'/', p.destino + u'/', kProprios);
        EXPECT_EQ(conteudo(p.destino), p.com(p.novos));
        EXPECT_EQ(
            QDir(p.dir.filePath(QStringLiteral("3"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{"contabil"});
        const std::vector<std::string> esperadas =
            recusa ? std::vector<std::string>{"inicio", "ligados", "afastada", "colocada", "devolvidos", "removida"}
                   : std::vector<std::string>{"inicio", "ligados", "trocadas", "devolvidos", "removida"};
        EXPECT_EQ(etapas, esperadas);
    }
    // A first run: the folder is simply put where there was none.
    Pastas p;
    ASSERT_TRUE(QDir(p.destino).removeRecursively());
    ColocaPasta(p.trabalho, p.destino, kProprios);
    EXPECT_EQ(conteudo(p.destino), p.novos);
    EXPECT_FALSE(QFileInfo::exists(p.trabalho));
}

// Undone after the change of places (the caller's commit failed), the month
// folder is to the byte what it was and the new files are in the working
// folder again; in each way of changing places, a first run included.
TEST(ColocaPasta, AChangeOfPlacesUndoneLeavesTheMonthAsItWas)
{
    SemFalha limpa;
    const struct {
        const char *modo;
        bool recusa;
        bool primeira;
    } casos[] = {{"swap", false, false}, {"two renames", true, false}, {"first run", false, true}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.modo);
        teste::RecusaTroca(c.recusa);
        Pastas p;
        if (c.primeira) {
            ASSERT_TRUE(QDir(p.destino).removeRecursively());
        }
        const QMap<QString, QByteArray> antes = conteudo(p.destino);
        std::vector<std::string> etapas;
        teste::EtapasColocaPasta([&](const char *e) { etapas.push_back(e); });
        TrocaPasta t(p.trabalho, p.destino, kProprios);
        EXPECT_EQ(p.proprios(), p.novos) << "the new files are in place before the undo";
        EXPECT_TRUE(t.desfaz());
        EXPECT_EQ(conteudo(p.destino), antes);
        EXPECT_EQ(QFileInfo::exists(p.destino), !c.primeira);
        EXPECT_EQ(Pastas::proprios(p.trabalho), p.novos);
        EXPECT_EQ(etapas.back(), "desfeita");
        t.conclui(); // settled already: nothing more is removed
        EXPECT_EQ(conteudo(p.destino), antes);
        EXPECT_EQ(Pastas::proprios(p.trabalho), p.novos);
    }
}

// Killed between any two steps, the month folder holds one run's files whole
// (with a swap: at every instant; with two renames: once the next run has
// repaired it), and after the repair the files of others are all there and
// no leftover folder stays.
TEST(ColocaPasta, AKillBetweenAnyTwoStepsLeavesOneRunsFilesAfterTheRepair)
{
    const struct {
        bool recusa;
        std::vector<const char *> etapas;
    } modos[] = {
        {false, {"inicio", "ligados", "trocadas", "devolvidos", "removida"}},
        {true, {"inicio", "ligados", "afastada", "colocada", "devolvidos", "removida"}},
    };
    for (const auto &m : modos) {
        for (const char *etapa : m.etapas) {
            SCOPED_TRACE(std::string(m.recusa ? "two renames, " : "swap, ") + etapa);
            Pastas p;
            ASSERT_TRUE(orb::test::MataColocaPasta(p.trabalho, p.destino, kProprios, etapa, m.recusa));
            const QMap<QString, QByteArray> agora = p.proprios();
            if (!m.recusa) {
                EXPECT_TRUE(agora == p.antigos || agora == p.novos)
                    << QStringList(agora.keys()).join(u',').toStdString();
            }
            ReparaPasta(p.trabalho, p.destino, kProprios);
            const QMap<QString, QByteArray> depois = p.proprios();
            EXPECT_TRUE(depois == p.antigos || depois == p.novos)
                << QStringList(depois.keys()).join(u',').toStdString();
            if (!m.recusa) {
                EXPECT_EQ(depois, agora) << "the repair takes no run's files back";
            }
            EXPECT_EQ(conteudo(p.destino), p.com(depois));
            EXPECT_EQ(QDir(p.dir.filePath(QStringLiteral("3")))
                          .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                      QStringList{"contabil"});
        }
    }
}

// A symbolic link in the month folder's place, or in the working folder's
// (a share linked there), is no folder to swap or remove: the change of
// places and the repair refuse it naming the link, and the link, the
// folder it points to and every file in it stay; with or without a swap.
TEST(ColocaPasta, NothingIsDeletedThroughALinkInTheMonthFoldersPlace)
{
    SemFalha limpa;
    const struct {
        const char *nome;
        bool recusa, naTrabalho;
    } casos[] = {{"the month folder a link, swap", false, false},
                 {"the month folder a link, two renames", true, false},
                 {"the working folder a link", false, true}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        teste::RecusaTroca(c.recusa);
        Pastas p;
        // The month folder's files are on a share, a link in one folder's place.
        const QString share = p.dir.filePath(QStringLiteral("share"));
        const QString link = c.naTrabalho ? p.trabalho : p.destino;
        if (c.naTrabalho) {
            ASSERT_TRUE(QDir(p.trabalho).removeRecursively());
            ASSERT_TRUE(QDir().mkpath(share));
            for (auto it = p.antigos.begin(); it != p.antigos.end(); ++it)
                grava(share + u'/' + it.key(), it.value());
            grava(share + QStringLiteral("/de-outro.txt"), "outro");
        } else {
            ASSERT_TRUE(QDir().rename(p.destino, share));
        }
        ASSERT_TRUE(QFile::link(share, link));
        const QMap<QString, QByteArray> naShare = conteudo(share);
        ASSERT_FALSE(naShare.isEmpty());
        try {
            if (c.naTrabalho)
                ReparaPasta(p.trabalho, p.destino, kProprios);
            else
                ColocaPasta(p.trabalho, p.destino, kProprios);
            ADD_FAILURE() << "a link was taken for a folder";
        } catch (const FileWriteError &e) {
            EXPECT_TRUE(e.ehPasta());
            EXPECT_EQ(e.caminho(), link);
            EXPECT_EQ(e.motivo(), QStringLiteral("é um link simbólico, e o sistema não apaga nada através de um link"));
        }
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        EXPECT_EQ(QFileInfo(link).symLinkTarget(), share);
        EXPECT_EQ(conteudo(share), naShare);
        if (!c.naTrabalho) {
            EXPECT_EQ(conteudo(p.trabalho), p.novos) << "the new files wait in the working folder";
        }
    }
}

// An earlier file that cannot be removed (immutable) once the new files are
// in place: the others go, the change of places stands, and what stayed is
// said: the folder, the reason and the files left in it.
TEST(ColocaPasta, AnEarlierFileThatCannotBeRemovedIsToldWithTheFolderItStaysIn)
{
    SemFalha limpa;
    struct SemRemocao {
        ~SemRemocao() { teste::FalhaRemocao(QString()); }
    } semRemocao;
    for (const bool recusa : {false, true}) {
        SCOPED_TRACE(recusa ? "two renames" : "swap");
        teste::RecusaTroca(recusa);
        Pastas p;
        teste::FalhaRemocao(QStringLiteral("B.xml"), EPERM);
        TrocaPasta t(p.trabalho, p.destino, kProprios);
        t.conclui();
        EXPECT_EQ(conteudo(p.destino), p.com(p.novos));
        const QString sobra = recusa ? p.destino + QStringLiteral(".anterior") : p.trabalho;
        EXPECT_EQ(t.sobra(), sobra);
        EXPECT_EQ(t.motivoSobra(), MotivoErroSistema(EPERM));
        EXPECT_EQ(t.restantes(), QStringList{"B.xml"});
        // It stays marked, for the next run to know it for the program's.
        QMap<QString, QByteArray> resta = conteudo(sobra);
        EXPECT_TRUE(resta.remove(kMarcaPasta));
        EXPECT_EQ(resta, (QMap<QString, QByteArray>{{"B.xml", "<b1/>"}}));
    }
}

// Under the working names, only a folder that carries the program's mark is
// cleared as a killed run's leftover (its own files go, anything else goes
// back to the month folder); one without the mark is someone else's and
// stays to the byte, told as left. An empty one is a working folder made
// just before a kill, its mark not yet written.
TEST(ReparaPasta, OnlyAMarkedLeftoverIsCleared)
{
    const struct {
        const char *nome;
        bool comMes;       // 3/contabil exists
        const char *sobra; // the leftover's name beside it
        bool marcada;
        QMap<QString, QByteArray> dentro;    // what the leftover holds besides the mark
        QMap<QString, QByteArray> mesDepois; // 3/contabil afterwards (absent: empty map and !comMes)
        bool ficou;                          // the leftover stays as it was
    } casos[] = {
        {"a user's contabil.anterior beside the month",
         true,
         "contabil.anterior",
         false,
         {{"LEIA.txt", "meu"}},
         {{"A.xml", "<a1/>"}},
         true},
        {"a user's contabil.anterior, no month folder",
         false,
         "contabil.anterior",
         false,
         {{"A.xml", "<a7/>"}},
         {},
         true},
        {"a user's contabil.gerando", false, "contabil.gerando", false, {{"meu.txt", "meu"}}, {}, true},
        {"a user's contabil.gerando beside the month",
         true,
         "contabil.gerando",
         false,
         {{"A.xml", "<a9/>"}, {"meu.txt", "meu"}},
         {{"A.xml", "<a1/>"}},
         true},
        {"a killed run's working folder",
         true,
         "contabil.gerando",
         true,
         {{"A.xml", "<a2/>"}, {".A.xml.k3j2x.tmp", "xx"}},
         {{"A.xml", "<a1/>"}},
         false},
        {"a killed run's working folder with a note dropped in it",
         true,
         "contabil.gerando",
         true,
         {{"C.xml", "<c2/>"}, {"nota.txt", "n"}},
         {{"A.xml", "<a1/>"}, {"nota.txt", "n"}},
         false},
        {"a killed run's earlier folder moved aside",
         false,
         "contabil.anterior",
         true,
         {{"A.xml", "<a1/>"}},
         {{"A.xml", "<a1/>"}},
         false},
        {"a killed run's earlier folder beside the new one",
         true,
         "contabil.anterior",
         true,
         {{"B.xml", "<b0/>"}, {"leia.txt", "l"}},
         {{"A.xml", "<a1/>"}, {"leia.txt", "l"}},
         false},
        {"an empty working folder, killed before its mark", false, "contabil.gerando", false, {}, {}, false},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        QTemporaryDir dir;
        const QString destino = dir.filePath(QStringLiteral("3/contabil"));
        const QString trabalho = dir.filePath(QStringLiteral("3/contabil.gerando"));
        const QString sobra = dir.filePath(QStringLiteral("3/") + QLatin1String(c.sobra));
        ASSERT_TRUE(QDir().mkpath(sobra));
        if (c.comMes) {
            ASSERT_TRUE(QDir().mkpath(destino));
            grava(destino + QStringLiteral("/A.xml"), "<a1/>");
        }
        for (auto it = c.dentro.begin(); it != c.dentro.end(); ++it)
            grava(sobra + u'/' + it.key(), it.value());
        if (c.marcada)
            MarcaPasta(sobra, "geração 7\n");
        const QMap<QString, QByteArray> antes = conteudo(sobra);
        const ReparoPasta feito = ReparaPasta(trabalho, destino, kProprios);
        EXPECT_EQ(conteudo(destino), c.mesDepois);
        EXPECT_EQ(QFileInfo::exists(destino), c.comMes || !c.mesDepois.isEmpty());
        if (c.ficou) {
            EXPECT_EQ(conteudo(sobra), antes);
            EXPECT_EQ(feito.deixadas, QStringList{sobra});
            EXPECT_TRUE(feito.removidas.isEmpty());
        } else {
            EXPECT_FALSE(QFileInfo::exists(sobra));
            EXPECT_TRUE(feito.deixadas.isEmpty());
            EXPECT_EQ(feito.removidas.isEmpty(), !feito.restaurada.isEmpty());
        }
    }
}

// The reasons a user reads are Portuguese, a folder in use included; only a
// code nobody expects is told by its number.
TEST(MotivoErroSistema, EachExpectedCodeHasAPortugueseReason)
{
    const struct {
        int erro;
        const char *motivo;
    } casos[] = {
        {EBUSY, "a pasta ou o arquivo está em uso (por outro programa ou como ponto de montagem)"},
        {EPERM, "sem permissão de gravação na pasta ou no arquivo"},
        {ENOSPC, "não há espaço livre no disco"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(MotivoErroSistema(c.erro).toStdString(), c.motivo) << c.erro;
    EXPECT_TRUE(MotivoErroSistema(EXDEV).startsWith(QStringLiteral("erro do sistema nº %1 (").arg(EXDEV)));
}
