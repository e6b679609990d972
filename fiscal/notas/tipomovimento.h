// The kind of stored movement a fiscal note is made from: what the note dialog and the till's
// origin rules both name, kept apart from the dialog so that rules need no widget header.
#pragma once

enum class TTipoMovimento {
    tmNaoDefinido, tmVenda, tmDevolucaoVenda, tmOutrosEntradas, tmOutrosSaidas, tmSaidasTransf, tmDav, tmConsignado,
    tmPreVenda
};
