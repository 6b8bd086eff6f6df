#pragma once
// The annexes over the accounting data and their parameter windows, by
// class name.

void RegistraAnexosContabeis();
