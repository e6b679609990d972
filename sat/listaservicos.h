// The federal list of services subject to ISSQN, by item code.
#pragma once

// Whether `codigo` (group x 100 + item: 14.01 is 1401) is an item of the federal service list.
bool ItemListaServicos(int codigo);
