#pragma once
// Registers the data-fix forms with the main window's commands.

void RegistraFormulariosCorrecoes();
