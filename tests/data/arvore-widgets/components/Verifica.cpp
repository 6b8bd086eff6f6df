#include "components/TEvCheckCPF.h"
#include <QString>
