/*
 * Splits a service code into group and item with a division by 100 and accepts it when the item
 * lies within the range the table gives for that group.
 */
#include <sat/listaservicos.h>

namespace {

// Per group of the list, its first and last item; items the law vetoed are left out (3.01, 13.01).
struct ListaServicosGrupo {
    int grupo;
    int primeiro;
    int ultimo;
};

constexpr ListaServicosGrupo listaServicosGrupos[] = {
    {1, 1, 9},   {2, 1, 1},   {3, 2, 5},   {4, 1, 23},  {5, 1, 9},   {6, 1, 6},   {7, 1, 22},  {8, 1, 2},
    {9, 1, 3},   {10, 1, 10}, {11, 1, 5},  {12, 1, 17}, {13, 2, 5},  {14, 1, 14}, {15, 1, 18}, {16, 1, 2},
    {17, 1, 25}, {18, 1, 1},  {19, 1, 1},  {20, 1, 3},  {21, 1, 1},  {22, 1, 1},  {23, 1, 1},  {24, 1, 1},
    {25, 1, 5},  {26, 1, 1},  {27, 1, 1},  {28, 1, 1},  {29, 1, 1},  {30, 1, 1},  {31, 1, 1},  {32, 1, 1},
    {33, 1, 1},  {34, 1, 1},  {35, 1, 1},  {36, 1, 1},  {37, 1, 1},  {38, 1, 1},  {39, 1, 1},  {40, 1, 1},
};

} // namespace

bool ItemListaServicos(int codigo)
{
    // 1401 gives group 14 and item 1, inside 1 to 14, so it is accepted; 301 gives group 3 and
    // item 1, below that group's first item 2, so it is refused.
    const int grupo = codigo / 100;
    const int item = codigo % 100;
    for (const ListaServicosGrupo &g : listaServicosGrupos) {
        if (g.grupo == grupo)
            return item >= g.primeiro && item <= g.ultimo;
    }
    return false;
}
