/*
 * Gives the dataset code two exception types and a set of inline functions that build message
 * texts. The functions return a QString and throw nothing; the caller wraps the text in a
 * DataSetError, as the provider does with msg::prefixed. EAbort derives directly from
 * std::exception, so a handler for DataSetError or std::runtime_error lets it through. Code that
 * treats silent refusals apart has to catch EAbort before std::exception.
 */
#pragma once
// Errors of the dataset layer. The texts are the English ones the error
// translation recognises ("Field 'X' must have a value", "Key violation.",
// "cdsX: Field 'X' not found", ...), so keep them as they are.

#include <QString>
#include <stdexcept>

namespace orb::ds {

// Holds the text twice: what() gives it as UTF-8 bytes, message() as the original QString. A
// handler that sees only std::exception has to decode what() with QString::fromUtf8.
class DataSetError : public std::runtime_error {
public:
    explicit DataSetError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// A silent stop: handlers raise it to refuse an operation without a message.
class EAbort : public std::exception {
public:
    const char *what() const noexcept override { return "Operation aborted"; }
};

namespace msg {
inline QString fieldNotFound(const QString &ds, const QString &f)
{
    // arg(ds, f) fills both places in one pass, so a percent sign inside a name is not taken for a
    // placeholder. With "cdsA" and "ID" the text is "cdsA: Field 'ID' not found"; an empty dataset
    // name drops the prefix.
    return ds.isEmpty() ? QStringLiteral("Field '%1' not found").arg(f)
                        : QStringLiteral("%1: Field '%2' not found").arg(ds, f);
}
inline QString fieldRequired(const QString &f) { return QStringLiteral("Field '%1' must have a value").arg(f); }
inline QString keyViolation() { return QStringLiteral("Key violation."); }
inline QString masterHasDetail() { return QStringLiteral("Master has detail records. Cannot delete or modify."); }
inline QString notExpectedType(const QString &ds, const QString &f)
{
    return ds.isEmpty() ? QStringLiteral("Field '%1' is not of the expected type").arg(f)
                        : QStringLiteral("%1: Field '%2' is not of the expected type").arg(ds, f);
}
inline QString outOfRange(const QString &value, const QString &f, const QString &min, const QString &max)
{
    return QStringLiteral("%1 is not a valid value for field '%2'. The allowed range is %3 to %4")
        .arg(value, f, min, max);
}
inline QString badScale(const QString &f, int scale)
{
    // Only words the error, the range is checked by the caller: "PRICE" with 19 gives "Field
    // 'PRICE' has an invalid scale: 19 (0 to 18)".
    return QStringLiteral("Field '%1' has an invalid scale: %2 (0 to 18)").arg(f).arg(scale);
}
inline QString prefixed(const QString &ds, const QString &text)
{
    // Joined by concatenation, so placeholders or percent signs in the text stay as they are.
    return ds.isEmpty() ? text : ds + QStringLiteral(": ") + text;
}
inline QString closedDataSet() { return QStringLiteral("Cannot perform this operation on a closed dataset"); }
inline QString openDataSet() { return QStringLiteral("Cannot perform this operation on an open dataset"); }
inline QString notEditing() { return QStringLiteral("Dataset not in edit or insert mode"); }
inline QString emptyDataSet() { return QStringLiteral("Cannot perform this operation on an empty dataset"); }
inline QString readOnlyDataSet() { return QStringLiteral("Cannot modify a read-only dataset"); }
inline QString readOnlyField(const QString &f) { return QStringLiteral("Field '%1' cannot be modified").arg(f); }
inline QString paramNotFound(const QString &p) { return QStringLiteral("Parameter '%1' not found").arg(p); }
inline QString noProvider() { return QStringLiteral("Missing data provider or data packet"); }
inline QString noKey() { return QStringLiteral("Unable to find record. No key specified"); }
inline QString recordChanged() { return QStringLiteral("Record not found or changed by another user"); }
inline QString invalidFieldValue(const QString &v, const QString &kind)
{
    return QStringLiteral("'%1' is not a valid %2 value").arg(v, kind);
}
} // namespace msg

} // namespace orb::ds
