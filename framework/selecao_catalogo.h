// The data of the point-of-sale selection catalogue, one entry per kind of registration.
#pragma once

#include <framework/selecao_tipos.h>

#include <QtCore/QString>

// One catalogue entry: what TFiltroPDV puts into the settings record of a kind.
struct EntradaCatalogo {
    enum Classe { ClassePlana, ClasseEmail, ClasseSubSelecao };
    TTipoConsulta tipo;
    QString propriedade;
    Classe classe;
    QString componente;
    QString nomeTabela;
    QString campoRetorno;
    QString campoDescRetorno;
    QString campoRetornoCodImpressao;
    bool retornoString;
    QString campoIntegracao;
    QString campoRetornoSub;
    QString campoDescRetornoSub;
    QString tituloPagina;
    QString sql;
    QString where;
    QString whereAdicionalAtivo;
    QString whereAdicionalInativo;
    QString sqlNaoDefinido;
    QString sqlSub;
    QString sqlNaoDefinidoSub;
    QString nomeTelaCadastro;
};

// The entries in page order.
const EntradaCatalogo *EntradasCatalogoPDV(int *quantidade);
