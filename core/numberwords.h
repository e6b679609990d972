// Numbers written in Portuguese words: the amount on receipts and promissory notes, and
// the capitalised number words of the general library.
#pragma once

#include <core/currency.h>

#include <QtCore/QString>

// The amount in lower-case words with the currency: "um real", "cento e um reais",
// "um mil, duzentos e trinta e quatro reais e cinquenta e seis centavos", "um centavo",
// "dois milhões de reais". 0 gives "zero"; the sign is not written; cents are the fraction
// rounded half to even. From a quadrillion on: "Erro: valor superior a 999 trilhões.".
QString ValorPorExtenso(Currency valor);

// Capitalised words of 0 to 999,999.99 without currency names ("Um Mil e Duzentos e Trinta e
// Quatro e Cinquenta e Seis"); 0 gives "". Outside the range shows the range message and
// gives "".
QString NumeroPorExtenso(Currency valor);
// Capitalised words of 0 to 999,999; 0 gives "zero". Outside the range shows the range
// message and gives "".
QString InteiroPorExtenso(qint64 numero);
// Words of three digits ("123"); "" for "000", "cem" for "100".
QString CentenaPorExtenso(const QString &centena);
QString CentenaPorExtensoInteiro(const QString &centena);
QString EscolheTexto(bool condicao, const QString &seVerdadeiro, const QString &seFalso);
QString EscolheTextoInteiro(bool condicao, const QString &seVerdadeiro, const QString &seFalso);
