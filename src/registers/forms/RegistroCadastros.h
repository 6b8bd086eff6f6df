#pragma once
// The factories of the register forms the main window's commands open.

void RegistraFormulariosCadastros();
