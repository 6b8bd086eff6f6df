#pragma once
// The annex lists, the signatories form and the commitment and payment
// lists, registered by class name.

void RegistraFormulariosAnexos();
