#pragma once
// Whether the run's rules object uses the new chart (from 2018, TO from 2019).
bool PlanoNovoPCASP();
