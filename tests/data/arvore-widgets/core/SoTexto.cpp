// Logic that only names a widget in a comment: #include <QWidget>
#include "core/forms/Janela.h"
#include <QPainter>
