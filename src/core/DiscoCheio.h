#pragma once
// A write the database engine could not make because the disk that holds
// the database is full. The transaction is rolled back, so nothing of the
// save or import is stored; the user reads that in Portuguese.

#include <QString>

// The Portuguese text for the engine's "no space left on device" (or the
// Windows server's "not enough space on the disk"); empty for any other
// message.
QString TextoDiscoCheio(const QString &mensagem);
