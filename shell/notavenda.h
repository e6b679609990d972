// The note generator set from the stored sale and the transport data of a closing screen.
#pragma once

#include <fiscal/notas/nfe_geranota.h>

// `Nota` carries the sale's code, the recipient, the volumes, the freight and the carrier the way
// the close that stored the sale gathered them (the till's F9, the fiscal-note sale's F8).
template<typename Nota> void PreparaNotaVenda(TGeraNota &gerador, const Nota &nota)
{
    gerador.Movimento = QString::number(nota.Movimento);
    gerador.VolQtd = nota.VolQtd;
    gerador.VolEspecie = nota.VolEspecie;
    gerador.VolMarca = nota.VolMarca;
    gerador.Placa = nota.Placa;
    gerador.PlacaUF = nota.PlacaUF;
    gerador.CLI_TPC = nota.CLI_TPC;
    gerador.CLI_INC = nota.CLI_INC;
    gerador.LocalEmbarque = nota.LocalEmbarque;
    gerador.UFEmbarque = nota.UFEmbarque;
    if (!nota.Pauta.isEmpty())
        gerador.Pauta = nota.Pauta;
    gerador.Origem = TOrigem::ToVenda;
    gerador.Transportador = nota.Transportador;
    gerador.Frete = nota.Frete;
    gerador.ValorFrete = nota.ValorFrete;
    gerador.PesoBruto = nota.PesoBruto;
    gerador.PesoLiquido = nota.PesoLiquido;
    gerador.Indicador = nota.Indicador;
}
