// Check-digit rules of the state tax registrations (inscrição estadual), one per state.
#pragma once

#include <string_view>

namespace InscricaoEstadualRegras {

// Answers 0 when the registration's digits follow the rules of the state `uf`
// (two letters, any case) and 1 when they do not. Only digits are looked at; any
// other character, an unknown state or a length the state does not issue is a
// refusal. Plain C++ so the same code serves the built-in check and the loadable
// library.
int consiste(std::string_view inscricao, std::string_view uf);

} // namespace InscricaoEstadualRegras
