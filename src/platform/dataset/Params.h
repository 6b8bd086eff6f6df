/*
 * Holds named, typed values in a vector that is searched from the front without regard to case.
 * The list is filled by createParam or rebuilt from the names of an SQL text by assignNames, and
 * is then read through findParam, paramByName or an index. The pointers and references handed out
 * point into the vector, so adding, rebuilding or clearing ends their validity.
 */
#pragma once
// Parameters of a query or an in-memory dataset (":NAME" in the SQL text).

#include "platform/base/Value.h"
#include "platform/dataset/DataSetError.h"
#include "platform/dataset/FieldDefs.h"

#include <QStringList>
#include <vector>

namespace orb::ds {

enum class ParamType { Unknown, Input, Output, InputOutput };

struct Param {
    QString name;
    // Changed by the typed setters and createParam; setValue and clear leave it as it is.
    FieldType dataType = FieldType::Unknown;
    ParamType paramType = ParamType::Input;
    Value value;

    void setValue(const Value &v) { value = v; }
    void clear() { value = Value(); }
    bool isNull() const { return value.isNull(); }
    QString asString() const { return value.toString(); }
    void setAsString(const QString &v)
    {
        value = v;
        dataType = FieldType::String;
    }
    void setAsInteger(int v)
    {
        value = v;
        dataType = FieldType::Integer;
    }
    void setAsLargeInt(std::int64_t v)
    {
        value = v;
        dataType = FieldType::LargeInt;
    }
};

class ParamList {
public:
    int count() const { return int(m_params.size()); }
    bool isEmpty() const { return m_params.empty(); }
    Param &operator[](int i) { return m_params[std::size_t(i)]; }
    const Param &operator[](int i) const { return m_params[std::size_t(i)]; }
    Param *findParam(const QString &name)
    {
        // No match gives null, where paramByName throws.
        for (auto &p : m_params)
            if (p.name.compare(name, Qt::CaseInsensitive) == 0)
                return &p;
        return nullptr;
    }
    const Param *findParam(const QString &name) const { return const_cast<ParamList *>(this)->findParam(name); }
    Param &paramByName(const QString &name)
    {
        if (Param *p = findParam(name))
            return *p;
        throw DataSetError(msg::paramNotFound(name));
    }
    Param &createParam(FieldType type, const QString &name, ParamType kind = ParamType::Input)
    {
        // An existing parameter keeps its value and spelling; only type and kind change.
        if (Param *p = findParam(name)) {
            p->dataType = type;
            p->paramType = kind;
            return *p;
        }
        m_params.push_back(Param{name, type, kind, Value()});
        return m_params.back();
    }
    void clear() { m_params.clear(); }
    // Keeps the values of parameters whose names stay.
    void assignNames(const QStringList &names)
    {
        // Built aside because findParam still reads the old list. The new list follows the order
        // of names, and a kept parameter retains its old spelling, type and kind. With A=1 and B=2
        // before, the names B, C give B=2 and a null C, and A is dropped.
        std::vector<Param> next;
        for (const QString &n : names) {
            if (const Param *old = findParam(n))
                next.push_back(*old);
            else
                next.push_back(Param{n, FieldType::Unknown, ParamType::Input, Value()});
        }
        m_params = std::move(next);
    }
    auto begin() const { return m_params.begin(); }
    auto end() const { return m_params.end(); }

private:
    std::vector<Param> m_params;
};

// The ":NAME" parameters of an SQL text in order of first appearance; quoted
// texts, quoted names and comments are skipped.
QStringList sqlParamNames(const QString &sql);

} // namespace orb::ds
