/*
 * Recognises a full disk from the engine's error text by looking, in any letter case, for one of
 * three English phrases, and gives back the user's message or an empty string.
 */
#include "core/DiscoCheio.h"

QString TextoDiscoCheio(const QString &mensagem)
{
    static const char *const sinais[] = {"No space left on device", "not enough space on the disk", "disk full"};
    for (const char *s : sinais)
        if (mensagem.contains(QLatin1String(s), Qt::CaseInsensitive))
            return QStringLiteral(
                "O disco onde está a Base de Dados está cheio: nada foi gravado.\r\r"
                "A operação foi desfeita e os dados continuam como estavam antes dela. "
                "Libere espaço nesse disco (ou peça ao responsável pelo servidor) e tente novamente.");
    return {};
}
