#pragma once
// Court table files as a broken download, a full disk or a wrong copy leave
// them: cut short, nested too deep, another table's content.

#include "platform/dataset/ClientDataSet.h"

#include <QByteArray>
#include <QStringList>
#include <vector>

namespace orb::cadastros::test {

// A data packet of text fields, each row holding its number in every field.
inline QByteArray PacoteDeCampos(const QStringList &campos, int linhas)
{
    orb::ds::ClientDataSet c;
    for (const QString &f : campos)
        c.fieldDefs().add(f, orb::ds::FieldType::String, 60);
    c.createDataSet();
    for (int i = 1; i <= linhas; ++i) {
        std::vector<orb::Value> v;
        for (qsizetype k = 0; k < campos.size(); ++k)
            v.emplace_back(QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')));
        c.appendRecord(v);
    }
    c.mergeChangeLog();
    return c.saveToXml();
}

struct ArquivoDanificado {
    const char *caso;
    QByteArray conteudo;
};

// A whole file of every court table's fields, cut at 700 bytes; elements
// nested deeper than any document of the program; a packet of other fields.
inline std::vector<ArquivoDanificado> ArquivosDanificados()
{
    const QByteArray inteiro =
        PacoteDeCampos({QStringLiteral("CODIGO"), QStringLiteral("DESCRICAO"), QStringLiteral("ELEMENTO"),
                        QStringLiteral("SUB"), QStringLiteral("IOC")},
                       40);
    return {
        {"cortado em 700 bytes", inteiro.left(700)},
        {"aninhado demais", "<?xml version=\"1.0\"?><DATAPACKET Version=\"2.0\">" + QByteArray("<A>").repeated(100)
                                + QByteArray("</A>").repeated(100) + "</DATAPACKET>"},
        {"conteúdo de outra tabela", PacoteDeCampos({QStringLiteral("VINGRUPO"), QStringLiteral("NOME")}, 3)},
    };
}

} // namespace orb::cadastros::test
