#pragma once
#include <QString>
  #  include <QtWidgets/QDialog>
