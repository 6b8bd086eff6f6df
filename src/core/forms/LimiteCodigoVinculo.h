#pragma once
// The funding-source application-code edit of a form takes four characters:
// the first edit the form holds under one of the known names.

#include <QStringList>

class QObject;

// The application-code edits' names, in the order they are looked for (names
// without regard to case).
const QStringList &EditsVinculoCodigo();
// Limits the first of those edits that `form` holds to four characters.
void LimitaCodigoVinculo(QObject &form);
