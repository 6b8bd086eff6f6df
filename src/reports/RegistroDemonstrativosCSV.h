#pragma once

// Registers the forms of the demonstratives and of the CSV exports.
void RegistraFormulariosDemonstrativosCSV();
