#pragma once

// Registers the forms of the demonstratives and of the CSV exports, and the
// works annex module.
void RegistraFormulariosDemonstrativosCSV();
