#pragma once
// The client's row that report headers print: name, address, CNPJ, fiscal
// year and logo of the central module's current client.

#include "core/BaseDados.h"

#include <QByteArray>
#include <QString>

struct ClienteRelatorio {
    QString nome, endereco, cnpj, exercicio;
    QByteArray logo;
};
ClienteRelatorio LeClienteRelatorio(Tdm &d);
