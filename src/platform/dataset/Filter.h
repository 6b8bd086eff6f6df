#pragma once
// Filter texts of the datasets: comparisons (= <> < > <= >=), AND, OR, NOT,
// parentheses, quoted texts (a doubled quote stands for one), numbers,
// IS [NOT] NULL, [NOT] LIKE with % and _, [NOT] IN (...), + - * /, and the
// functions UPPER, LOWER, TRIM, TRIMLEFT, TRIMRIGHT, SUBSTRING. A text
// compared for equality that ends in "*" matches as a prefix unless partial
// compare is off. Keywords and field names are case-insensitive.

#include "platform/base/Value.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace orb::ds {

class DataSet;

class FilterExpr {
public:
    struct Node;
    // Raises DataSetError for a malformed text or an unknown field.
    static std::unique_ptr<FilterExpr> parse(const QString &text, const DataSet &dataSet, bool caseInsensitive,
                                             bool noPartialCompare);
    // The field names the text refers to; DataSetError for a malformed text.
    static QStringList fieldNames(const QString &text, const DataSet &dataSet);
    ~FilterExpr();
    // Evaluates on the dataset's active record; null counts as false.
    bool matches() const;

private:
    FilterExpr() = default;
    std::unique_ptr<Node> m_root;
    bool m_ci = false;
};

} // namespace orb::ds
