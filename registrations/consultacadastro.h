// The registry look-ups the registrations open: the federal registration proof and the state
// Sintegra page in the embedded browser; "Grava" ends with BtnGrava's Tag 99.
#pragma once

#include <navegador/concomprovanteinscricao.h>
#include <navegador/consintegra.h>
