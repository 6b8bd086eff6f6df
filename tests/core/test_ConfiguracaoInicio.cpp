#include "core/BaseDados.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// What the start-up says of a settings file before it looks for a database:
// the key that is missing and the settings file, or nothing when the year and
// the databases' folder are there.
TEST(ConfiguracaoInicio, AMissingDatabaseFolderNamesTheKeyAndTheFile)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("NUVE.INI"));
    const QString semPasta =
        QStringLiteral("Pasta das Bases de Dados não informada no arquivo de configuração do sistema "
                       "!!! O Sistema será finalizado.");
    const QString detalhe =
        QStringLiteral("O arquivo de configuração ") + ini
        + QStringLiteral(" não tem a chave Caminho_Base_Dados na seção [NUVE] (a pasta das Bases de "
                         "Dados).");
    struct Caso {
        const char *nome;
        const char *conteudo;
        QString titulo, problema;
    };
    const Caso casos[] = {
        {"no folder key", "[NUVE]\r\nAno=2025\r\nSO_Servidor=LINUX\r\n", semPasta, detalhe},
        {"a blank folder", "[NUVE]\r\nAno=2025\r\nCaminho_Base_Dados=   \r\n", semPasta, detalhe},
        {"the key in another section", "[NUVE]\r\nAno=2025\r\n[ORBQZ]\r\nCaminho_Base_Dados=/dados/\r\n", semPasta,
         detalhe},
        {"year and folder", "[NUVE]\r\nAno=2025\r\nCaminho_Base_Dados=/dados/\r\n", QString(), QString()},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.conteudo);
        f.close();
        QString titulo;
        EXPECT_EQ(ProblemaAnoConfiguracao(ini, &titulo), c.problema);
        EXPECT_EQ(titulo, c.titulo);
    }
}
