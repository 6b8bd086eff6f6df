/*
 * Reads the client's CADCLI row through an auxiliary dataset of the module and copies it into a
 * plain struct, closing the dataset before returning. With no matching row every member stays
 * empty.
 */
#include "reports/ClienteRelatorio.h"

ClienteRelatorio LeClienteRelatorio(Tdm &d)
{
    ClienteRelatorio r;
    orb::TClientDataSet &c = d.cdsAUX1.cds;
    // The dataset belongs to d, so whatever an earlier user left open in it is dropped here.
    c.close();
    c.params().clear();
    c.setCommandText(QStringLiteral("SELECT CLNT1, ENDERE, CGC, MEXER, LOGO FROM CADCLI WHERE 1=1")
                     + d.FiltraDB(QString(), QStringLiteral("AND")));
    c.open();
    if (!c.isEmpty()) {
        r.nome = c.fieldByName(QStringLiteral("CLNT1")).asString();
        r.endereco = c.fieldByName(QStringLiteral("ENDERE")).asString();
        r.cnpj = c.fieldByName(QStringLiteral("CGC")).asString();
        r.exercicio = c.fieldByName(QStringLiteral("MEXER")).asString();
        r.logo = c.fieldByName(QStringLiteral("LOGO")).asBytes();
    }
    c.close();
    return r;
}
