#pragma once
// The rules object's data files among the resources (option lists, filter
// texts, code lists), read once each.

#include <QJsonObject>
#include <QString>

namespace orb::pcasp {

// The JSON object of a data file, read once; a missing or malformed file
// raises std::runtime_error.
const QJsonObject &DocumentoDeDados(const QString &nome);

} // namespace orb::pcasp
