#pragma once
// The program's in-memory dataset: finds its surrogate-key field ("PK_...")
// and client field ("DB") and makes them its update keys, gives a new row
// the client number and a provisional negative key the database replaces,
// passes the client number to a parameter "DB", and in developer mode lists
// the required fields still empty before a post.

#include "platform/dataset/ClientDataSet.h"

#include <QStringList>
#include <functional>

namespace orb {

// Start-up settings of the data-access wrappers.
struct InterceptSettings {
    // Command-line arguments 2 and 3: developer mode ("design") and the
    // key-policy override ("ignorapk").
    static void setCommandLine(const QStringList &arguments);
    // The client number of the year's connection (-1 when there is none).
    static std::function<int()> clientNumber;
    // Shows a plain message (the developer-mode report).
    static std::function<void(const QString &)> showMessage;
    static int currentClient() { return clientNumber ? clientNumber() : -1; }
};

class TClientDataSet : public ds::ClientDataSet {
public:
    explicit TClientDataSet(const QString &name = {}) : ds::ClientDataSet(name) {}

    // Names of the provisional-key and client fields; empty until found.
    QString FPK() const { return m_FPK; }
    QString FDB() const { return m_FDB; }
    // Gives the key field a negative value that no other row holds.
    void GeraChaveNegativa();
    // The developer-mode report of required fields still empty (empty text
    // when none is).
    QString RelatorioRequeridos() const;

protected:
    void createFields() override;
    void doAfterOpen() override;
    void doBeforeOpen() override;
    void doBeforePost() override;
    void doOnNewRecord() override;

private:
    QString LocalizaCampoPK();
    QString LocalizaCampoDB();
    void AjustaCampoChave(const QString &name);
    QString m_FPK;
    QString m_FDB;
};

} // namespace orb
