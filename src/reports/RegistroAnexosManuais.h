#pragma once
// The windows and modules of the manual-entry annexes III, XXIII, XXIV and
// model XXVII, by class name.

void RegistraFormulariosAnexosManuais();
