#pragma once
// Registers the relationship forms with the main window's commands.
void RegistraFormulariosRelacionamentos();
