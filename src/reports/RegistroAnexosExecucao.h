#pragma once
// Registers the parameter and edit windows of the execution annexes and the
// manual-entry models under their class names.

void RegistraFormulariosAnexosExecucao();
