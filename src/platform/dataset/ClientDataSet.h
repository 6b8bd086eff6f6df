#pragma once
// The in-memory dataset fed by a provider or by data packets: command text
// and parameters for the provider, fetch on demand (PacketRecords), apply of
// the change log, data packets in memory (data / setData / appendData) and
// as XML files.

#include "platform/dataset/DataSet.h"
#include "platform/dataset/Params.h"

#include <QByteArray>

namespace orb::db {
class Connection;
}

namespace orb::ds {

class ClientDataSet;
struct ResolveOptions;

enum class UpdateKind { Modify, Insert, Delete };
enum class ReconcileAction { Skip, Abort, Merge, Correct, Cancel, Refresh };

// A snapshot of a dataset's rows and change log (the original's Data).
using DataPacket = std::shared_ptr<const RecordStore>;

// What a client dataset asks of its provider.
class PacketProvider {
public:
    virtual ~PacketProvider() = default;
    // Runs the source (with the client's command text when given and
    // allowed) and returns its field definitions and first packet: all rows
    // for packetRecords -1, none for 0. `more` tells whether rows remain.
    virtual std::shared_ptr<RecordStore> getRecords(int packetRecords, bool &more, const QString &commandText,
                                                    const ParamList &params) = 0;
    // Appends up to packetRecords further rows; answers how many.
    virtual int getNextPacket(RecordStore &store, int packetRecords, bool &more) = 0;
    // Writes the client's change log back; answers the number of rows that
    // failed. Rows written leave the change log; failed ones stay.
    virtual int applyUpdates(ClientDataSet &client, int maxErrors) = 0;
    // Runs a statement that returns no rows.
    virtual int execute(const QString &commandText, const ParamList &params) = 0;
    // The source's cursor is no longer needed.
    virtual void closeSource() {}
};

struct ApplyError {
    DataSetError error;
    UpdateKind kind;
};

class ClientDataSet : public DataSet {
public:
    explicit ClientDataSet(const QString &name = {});
    ~ClientDataSet() override;

    void setProvider(PacketProvider *p) { m_provider = p; }
    PacketProvider *provider() const { return m_provider; }
    QString commandText() const { return m_commandText; }
    void setCommandText(const QString &sql) { m_commandText = sql; }
    ParamList &params() { return m_params; }
    const ParamList &params() const { return m_params; }
    // -1 all rows at open; n > 0 n rows per packet, more on demand.
    int packetRecords() const { return m_packetRecords; }
    void setPacketRecords(int n) { m_packetRecords = n; }
    bool fetchOnDemand() const { return m_fetchOnDemand; }
    void setFetchOnDemand(bool f) { m_fetchOnDemand = f; }
    // Fetches the next packet; answers the rows it brought.
    int getNextPacket();
    bool allFetched() const { return !m_more; }

    // Writes the change log through the provider; answers the failed rows.
    // maxErrors -1 applies all it can; with maxErrors >= 0, more errors than
    // that undo the whole apply, leave the change log as it was and raise.
    int applyUpdates(int maxErrors);
    int execute();
    // Re-reads the rows from the provider, keeping the current row when it
    // is still there. Refused while the change log holds changes.
    void refresh();
    // The same into the fields the dataset has (their settings, and what
    // holds them, kept) when the rows read have the same definitions.
    void reread();

    // Data packets.
    DataPacket data() const;
    void setData(const DataPacket &packet);
    // Adds the rows of a packet with the same fields; raises and leaves the
    // dataset as it was when the packet does not fit.
    void appendData(const DataPacket &packet, bool hitEof = true);
    QByteArray saveToXml() const;
    void loadFromXml(const QByteArray &xml);
    void saveToFile(const QString &path) const;
    void loadFromFile(const QString &path);
    // With a file name and no provider, open reads the file and close writes it.
    QString fileName() const { return m_fileName; }
    void setFileName(const QString &f) { m_fileName = f; }

    std::function<void(ClientDataSet &, DataSetError &, UpdateKind, ReconcileAction &)> onReconcileError;
    // Error text of the current row's last failed apply.
    QString rowError() const;

protected:
    std::shared_ptr<RecordStore> internalOpen() override;
    void internalClose() override;
    bool canFetchMore() const override;
    bool fetchMore() override;

private:
    friend int resolveUpdates(db::Connection &, DataSet &, const ResolveOptions &, int, ClientDataSet *);
    void openWith(std::shared_ptr<RecordStore> store);
    void loadPacket(std::shared_ptr<RecordStore> store);
    PacketProvider *m_provider = nullptr;
    QString m_commandText;
    ParamList m_params;
    int m_packetRecords = -1;
    bool m_fetchOnDemand = true;
    bool m_more = false;
    QString m_fileName;
    std::shared_ptr<RecordStore> m_opening;
    QMap<std::uint32_t, QString> m_rowErrors;
};

} // namespace orb::ds
