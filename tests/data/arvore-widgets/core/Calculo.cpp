#include "core/Calculo.h"

#include <QLineEdit>
