/*
 * Checks how IniFile reads sections and keys, rewrites the file on a change and keeps its
 * encoding. Most tests put raw bytes into a temporary directory with grava, open an IniFile on
 * them, and compare either values read or, through conteudo, the bytes on disk. The comparison is
 * by bytes because line ends, blank lines, comment lines and encoding are part of what a write
 * must preserve or settle. Writes are expected on disk as soon as the call returns, without
 * closing the object.
 */
#include "ImprimeQt.h"
#include "core/IniFile.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class Ini : public ::testing::Test {
protected:
    // The test framework builds a new fixture for each test, so each starts with an empty
    // directory, removed when the test ends.
    QTemporaryDir tmp;
    QString arquivo() const { return tmp.filePath(QStringLiteral("NUVE.INI")); }
    // Opening with WriteOnly truncates, so a second call replaces the file. Without the Text flag
    // the line ends go out exactly as given, and the QFile closes on return, before an IniFile
    // reads it. A failed ASSERT leaves only this helper, not the test that called it.
    void grava(const QByteArray &bytes, const QString &nome = QStringLiteral("NUVE.INI"))
    {
        QFile f(tmp.filePath(nome));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A file that cannot be opened gives the same empty result as an empty one.
    QByteArray conteudo() const
    {
        QFile f(arquivo());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(Ini, ReadsAsTheWindowsReaderDoes)
{
    // The first match wins: Ano=2025 stands before ano=2024 and before the 1800 in the second
    // [nuve]. Solta comes before any heading and so belongs to no section. The line ends are mixed
    // on purpose, CRLF in most lines and LF in the analytics section.
    grava("; comentario\r\n"
          "Solta=fora de secao\r\n"
          "[Nuve]\r\n"
          "  Ano = 2025  \r\n"
          "Servidor=\"srv com aspas\"\r\n"
          "Citado='x'\r\n"
          ";Ano=1999\r\n"
          "ano=2024\r\n"
          "Vazio=\r\n"
          "Numero=12x\r\n"
          "[ANALYTICS]\n"
          "cidade=Um\n"
          "[nuve]\r\n"
          "Ano=1800\r\n");
    const IniFile ini(arquivo());
    EXPECT_EQ(ini.readString(QStringLiteral("NUVE"), QStringLiteral("ANO")), QStringLiteral("2025"));
    // One pair of enclosing quotes is removed, double here and single for Citado; spaces around
    // the key and the value go too, as with Ano.
    EXPECT_EQ(ini.readString(QStringLiteral("nuve"), QStringLiteral("servidor")), QStringLiteral("srv com aspas"));
    EXPECT_EQ(ini.readString(QStringLiteral("NUVE"), QStringLiteral("Citado")), QStringLiteral("x"));
    // A key present without a value gives an empty string. The default is only for a key or
    // section that is not there, as the next two checks show.
    EXPECT_EQ(ini.readString(QStringLiteral("NUVE"), QStringLiteral("Vazio"), QStringLiteral("d")), QString());
    EXPECT_EQ(ini.readString(QStringLiteral("NUVE"), QStringLiteral("Solta"), QStringLiteral("d")),
              QStringLiteral("d"));
    EXPECT_EQ(ini.readString(QStringLiteral("Outra"), QStringLiteral("Ano"), QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_EQ(ini.readString(QStringLiteral("analytics"), QStringLiteral("CIDADE")), QStringLiteral("Um"));
    EXPECT_EQ(ini.readInteger(QStringLiteral("NUVE"), QStringLiteral("Ano"), 0), 2025);
    // 12x is not a whole number, so the default is returned and not the leading 12.
    EXPECT_EQ(ini.readInteger(QStringLiteral("NUVE"), QStringLiteral("Numero"), -7), -7);
    EXPECT_TRUE(ini.valueExists(QStringLiteral("NUVE"), QStringLiteral("vazio")));
    EXPECT_FALSE(ini.valueExists(QStringLiteral("NUVE"), QStringLiteral("Solta")));
    // Names come as spelled in the file and in its order, the repeated ano included. The line
    // commented out and the key of the second [nuve] do not appear.
    EXPECT_EQ(ini.readSection(QStringLiteral("NUVE")),
              (QStringList{"Ano", "Servidor", "Citado", "ano", "Vazio", "Numero"}));
    // A repeated heading is listed again, although reading by name stops at the first one.
    EXPECT_EQ(ini.readSections(), (QStringList{"Nuve", "ANALYTICS", "nuve"}));
}

TEST_F(Ini, MissingFileReadsDefaults)
{
    // Opening a file that does not exist is no error; it reads as one without sections.
    const IniFile ini(tmp.filePath(QStringLiteral("nao.ini")));
    EXPECT_EQ(ini.readString(QStringLiteral("NUVE"), QStringLiteral("Tipo"), QStringLiteral("TERMINAL")),
              QStringLiteral("TERMINAL"));
    EXPECT_FALSE(ini.sectionExists(QStringLiteral("NUVE")));
}

TEST_F(Ini, WriteChangesOneLineAndKeepsTheRest)
{
    // Has only LF line ends, while the expected bytes below have CRLF throughout: the first write
    // converts the whole file.
    grava("; configuracao\n[NUVE]\nAno=2024\nServidor=srv\n\n[analytics]\ncidade=Um\n");
    IniFile ini(arquivo());
    ini.writeString(QStringLiteral("nuve"), QStringLiteral("ANO"), QStringLiteral("2025"));
    ini.writeString(QStringLiteral("NUVE"), QStringLiteral("Tipo"), QStringLiteral("TERMINAL"));
    ini.writeString(QStringLiteral("PCEQZ"), QStringLiteral("MOSTRA_EMP"), QStringLiteral("-1"));
    // Ano keeps its spelling in the file although ANO was asked for. Tipo goes after the last key
    // of its section, before the blank line, and the new section goes at the end after a blank
    // line of its own.
    EXPECT_EQ(conteudo(), QByteArray("; configuracao\r\n[NUVE]\r\nAno=2025\r\nServidor=srv\r\nTipo=TERMINAL\r\n\r\n"
                                     "[analytics]\r\ncidade=Um\r\n\r\n[PCEQZ]\r\nMOSTRA_EMP=-1\r\n"));
    EXPECT_EQ(ini.readString(QStringLiteral("NUVE"), QStringLiteral("ano")), QStringLiteral("2025"));
    EXPECT_EQ(IniFile(arquivo()).readString(QStringLiteral("pceqz"), QStringLiteral("mostra_emp")),
              QStringLiteral("-1"));

    ini.deleteKey(QStringLiteral("NUVE"), QStringLiteral("servidor"));
    // Takes the heading, its keys and one of the two blank lines around them, so a single blank
    // line still separates the remaining sections.
    ini.eraseSection(QStringLiteral("ANALYTICS"));
    EXPECT_EQ(conteudo(),
              QByteArray("; configuracao\r\n[NUVE]\r\nAno=2025\r\nTipo=TERMINAL\r\n\r\n[PCEQZ]\r\nMOSTRA_EMP=-1\r\n"));
}

TEST_F(Ini, WriteKeepsWhatAnotherProgramWroteMeanwhile)
{
    grava("[NUVE]\r\nAno=2025\r\n");
    // Opened before the other object adds its section, so nosso has not seen it. Its write must
    // start from the file as it is on disk by then; saving only what it read at first would drop
    // first_open.
    IniFile nosso(arquivo());
    IniFile(arquivo()).writeString(QStringLiteral("analytics"), QStringLiteral("first_open"), QStringLiteral("N"));
    nosso.writeString(QStringLiteral("NUVE"), QStringLiteral("Tipo"), QStringLiteral("REMOTO"));
    const IniFile lido(arquivo());
    EXPECT_EQ(lido.readString(QStringLiteral("analytics"), QStringLiteral("first_open")), QStringLiteral("N"));
    EXPECT_EQ(lido.readString(QStringLiteral("NUVE"), QStringLiteral("Tipo")), QStringLiteral("REMOTO"));
}

TEST_F(Ini, TextStaysInTheFilesEncoding)
{
    // Windows-1252: "São" and the euro sign.
    grava("[PATH]\r\nFILETESTE2015=C:\\Coletor S\xe3o\\ValidadorVidude.bat\r\nMoeda=\x80\r\n");
    // The byte E3 followed by a plain letter is not valid UTF-8, and neither is a lone 80, so the
    // file has to be read as Windows-1252.
    IniFile ini(arquivo());
    EXPECT_EQ(ini.readString(QStringLiteral("PATH"), QStringLiteral("FILETESTE2015")),
              QStringLiteral("C:\\Coletor São\\ValidadorVidude.bat"));
    EXPECT_EQ(ini.readString(QStringLiteral("PATH"), QStringLiteral("Moeda")), QStringLiteral("€"));
    ini.writeString(QStringLiteral("PATH"), QStringLiteral("Outro"), QStringLiteral("Ação"));
    // The new value takes one byte per letter, E7 and E3, and the older lines keep their bytes.
    EXPECT_EQ(conteudo(), QByteArray("[PATH]\r\nFILETESTE2015=C:\\Coletor S\xe3o\\ValidadorVidude.bat\r\nMoeda=\x80\r\n"
                                     "Outro=A\xe7\xe3o\r\n"));

    grava("[PATH]\r\nX=S\xc3\xa3o\r\n");
    // The same word with C3 A3 is valid UTF-8 and is read as such; the é added below then takes
    // two bytes, C3 A9.
    IniFile utf8(arquivo());
    EXPECT_EQ(utf8.readString(QStringLiteral("PATH"), QStringLiteral("X")), QStringLiteral("São"));
    utf8.writeString(QStringLiteral("PATH"), QStringLiteral("Y"), QStringLiteral("é"));
    EXPECT_EQ(conteudo(), QByteArray("[PATH]\r\nX=S\xc3\xa3o\r\nY=\xc3\xa9\r\n"));

    // A character Windows-1252 lacks is not lost: the file becomes UTF-8.
    grava("[PATH]\r\n");
    IniFile(arquivo()).writeString(QStringLiteral("PATH"), QStringLiteral("Z"), QStringLiteral("Ω"));
    // Read through a new object, so the character has been to disk and back.
    EXPECT_EQ(IniFile(arquivo()).readString(QStringLiteral("PATH"), QStringLiteral("Z")), QStringLiteral("Ω"));
}

// The encoding a file was read in stays, even when a write leaves no byte
// that tells it.
TEST_F(Ini, EncodingStaysAcrossWrites)
{
    // In the first two cases C3 A9 would be é in UTF-8, but the lone E7 makes the file
    // Windows-1252, where it reads Ã©. Once Ano is overwritten, the bytes left are valid UTF-8, so
    // working the encoding out again from them would turn Ã© into é.
    const struct {
        const char *what;
        QByteArray file;
        const char *section, *key, *value; // the write
        const char *otherKey;              // reads the same afterwards
        QString otherValue;
        QByteArray written;
    } cases[] = {
        {"Windows-1252 whose only non-UTF-8 byte is written away", "[NUVE]\r\nx=\xc3\xa9\r\nAno=\xe7\r\n", "NUVE",
         "Ano", "2025", "x", QStringLiteral("Ã©"), "[NUVE]\r\nx=\xc3\xa9\r\nAno=2025\r\n"},
        {"Windows-1252 then a new accented value", "[NUVE]\r\nx=\xc3\xa9\r\nAno=\xe7\r\n", "NUVE", "Ano", "é", "x",
         QStringLiteral("Ã©"), "[NUVE]\r\nx=\xc3\xa9\r\nAno=\xe9\r\n"},
        {"UTF-8 whose only accented line is written away", "[NUVE]\r\nCidade=S\xc3\xa3o\r\nAno=2024\r\n", "NUVE",
         "Cidade", "Sao", "Ano", QStringLiteral("2024"), "[NUVE]\r\nCidade=Sao\r\nAno=2024\r\n"},
    };
    for (const auto &c : cases) {
        grava(c.file);
        IniFile ini(arquivo());
        // The value is decoded as UTF-8 because one case holds an é; sections and keys are plain
        // ASCII.
        ini.writeString(QString::fromLatin1(c.section), QString::fromLatin1(c.key), QString::fromUtf8(c.value));
        EXPECT_EQ(ini.readString(QString::fromLatin1(c.section), QString::fromLatin1(c.otherKey)), c.otherValue)
            << c.what;
        EXPECT_EQ(ini.readString(QString::fromLatin1(c.section), QString::fromLatin1(c.key)),
                  QString::fromUtf8(c.value))
            << c.what;
        EXPECT_EQ(conteudo(), c.written) << c.what;
    }
    // A UTF-8 file stays UTF-8 once its accents are gone and come back.
    grava("[NUVE]\r\nCidade=S\xc3\xa3o\r\n");
    IniFile ini(arquivo());
    // Leaves nothing but ASCII in the file, so its bytes no longer tell the encoding. The object
    // has to remember UTF-8, or the á of the next write could go out as E1 instead of C3 A1.
    ini.writeString(QStringLiteral("NUVE"), QStringLiteral("Cidade"), QStringLiteral("Sao"));
    ini.writeString(QStringLiteral("NUVE"), QStringLiteral("Estado"), QStringLiteral("Goiás"));
    EXPECT_EQ(conteudo(), QByteArray("[NUVE]\r\nCidade=Sao\r\nEstado=Goi\xc3\xa1s\r\n"));
}

// A file saved as UTF-16 is read by its byte-order mark and written back in
// it; one whose encoding cannot be told reads as unreadable and is never
// written over.
TEST_F(Ini, Utf16ByItsMarkAndAnEncodingThatCannotBeRead)
{
    // QStringEncoder writes no mark unless asked to, so the mark is put in front by hand. A
    // QByteArray made from a plain C string ends at the first zero byte, which suits these marks
    // because they contain none.
    const auto codifica = [](QStringConverter::Encoding e, const char *marca, const QString &texto) {
        QStringEncoder enc(e);
        return QByteArray(marca) + QByteArray(enc(texto));
    };
    const QString antes = QStringLiteral("[NUVE]\r\nAno=2025\r\nCidade=São Tomé\r\n");
    // Differs from antes in one digit of the year, so a write that alters anything else shows up.
    const QString depois = QStringLiteral("[NUVE]\r\nAno=2024\r\nCidade=São Tomé\r\n");
    // A second mark and U+0000 after the first are a line of text: written
    // back as they came, not as the UTF-32 mark (FF FE 00 00).
    const QString marcaENulo = QStringLiteral("\uFEFF") + QChar(0) + QStringLiteral("\r\n");
    // In the third case the file starts FF FE and then FF FE 00 00, so what follows the mark looks
    // like a UTF-32 mark itself. Detection must therefore look at the start of the file once, and
    // the rest must be taken as text.
    const struct {
        const char *nome;
        QStringConverter::Encoding codificacao;
        const char *marca;
        QString primeiraLinha;
    } casos[] = {{"little-endian", QStringConverter::Utf16LE, "\xFF\xFE", QString()},
                 {"big-endian", QStringConverter::Utf16BE, "\xFE\xFF", QString()},
                 {"little-endian, a second mark and U+0000 first", QStringConverter::Utf16LE, "\xFF\xFE", marcaENulo},
                 {"big-endian, a second mark and U+0000 first", QStringConverter::Utf16BE, "\xFE\xFF", marcaENulo}};
    for (const auto &c : casos) {
        grava(codifica(c.codificacao, c.marca, c.primeiraLinha + antes));
        IniFile ini(arquivo());
        EXPECT_FALSE(ini.encodingUnreadable()) << c.nome;
        EXPECT_EQ(ini.readString(QStringLiteral("NUVE"), QStringLiteral("Ano")), QStringLiteral("2025")) << c.nome;
        EXPECT_EQ(ini.readString(QStringLiteral("NUVE"), QStringLiteral("Cidade")), QStringLiteral("São Tomé"))
            << c.nome;
        ini.writeString(QStringLiteral("NUVE"), QStringLiteral("Ano"), QStringLiteral("2024"));
        // The mark must be there once, in the same byte order, with the unusual first line
        // unchanged.
        EXPECT_EQ(conteudo(), codifica(c.codificacao, c.marca, c.primeiraLinha + depois)) << c.nome;
        // The next start reads what was written.
        const IniFile relido(arquivo());
        EXPECT_FALSE(relido.encodingUnreadable()) << c.nome;
        EXPECT_EQ(relido.readString(QStringLiteral("NUVE"), QStringLiteral("Ano")), QStringLiteral("2024")) << c.nome;
    }

    // The length of 4 keeps the two zero bytes of the UTF-32 mark, which a plain C string would
    // lose. Its first two bytes equal the UTF-16 little-endian mark, so the longer mark has to be
    // told apart from it.
    const struct {
        const char *nome;
        QByteArray arquivo;
    } ilegiveis[] = {
        {"UTF-16 without its mark", codifica(QStringConverter::Utf16LE, "", antes)},
        {"UTF-32", QByteArray("\xFF\xFE\0\0", 4) + codifica(QStringConverter::Utf32LE, "", antes)},
    };
    for (const auto &c : ilegiveis) {
        grava(c.arquivo);
        IniFile ini(arquivo());
        // Opening does not raise: the state is reported by encodingUnreadable, and reads act as if
        // the key were not there.
        EXPECT_TRUE(ini.encodingUnreadable()) << c.nome;
        EXPECT_EQ(ini.readString(QStringLiteral("NUVE"), QStringLiteral("Ano")), QString()) << c.nome;
        // Caught by hand and not with EXPECT_THROW because the message is checked too. It must
        // name the file and say that it was left unchanged.
        try {
            ini.writeString(QStringLiteral("NUVE"), QStringLiteral("Ano"), QStringLiteral("2024"));
            ADD_FAILURE() << c.nome << ": written over";
        } catch (const std::runtime_error &e) {
            EXPECT_EQ(
                QString::fromUtf8(e.what()),
                QStringLiteral("Não foi possível gravar o arquivo %1: a codificação do arquivo não pôde ser lida; "
                               "ele não foi alterado.")
                    .arg(arquivo()))
                << c.nome;
        }
        // Compares the bytes as well, since an exception alone would not show that the file was
        // left untouched.
        EXPECT_EQ(conteudo(), c.arquivo) << c.nome;
    }
}

TEST_F(Ini, FileNameWithoutRegardToCase)
{
    grava("[PCEQZ]\r\nMOSTRA_EMP=0\r\n", QStringLiteral("orbqzparam.INI"));
    // The name asked for differs from the one on disk in both parts, so the existing file has to
    // be found by a comparison that ignores case.
    IniFile ini(tmp.filePath(QStringLiteral("ORBQZPARAM.ini")));
    EXPECT_EQ(ini.readString(QStringLiteral("PCEQZ"), QStringLiteral("MOSTRA_EMP")), QStringLiteral("0"));
    ini.writeString(QStringLiteral("PCEQZ"), QStringLiteral("MOSTRA_EMP"), QStringLiteral("-1"));
    // The write must go to the file that was found and not create a second one beside it. This
    // check needs a file system that tells upper from lower case; elsewhere both names lead to the
    // same file.
    EXPECT_FALSE(QFile::exists(tmp.filePath(QStringLiteral("ORBQZPARAM.ini"))));
    EXPECT_EQ(IniFile(tmp.filePath(QStringLiteral("orbqzparam.INI")))
                  .readString(QStringLiteral("PCEQZ"), QStringLiteral("MOSTRA_EMP")),
              QStringLiteral("-1"));
}

TEST_F(Ini, WriteThatCannotBeSavedRaises)
{
    // Neither folder exists and IniFile creates none, so there is nowhere to save. The constructor
    // accepts the path, since a missing file is no error for reading, and the write is what
    // raises.
    IniFile ini(tmp.filePath(QStringLiteral("nao/existe/NUVE.INI")));
    EXPECT_THROW(ini.writeString(QStringLiteral("NUVE"), QStringLiteral("Ano"), QStringLiteral("2025")),
                 std::runtime_error);
}

} // namespace
