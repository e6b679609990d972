// Text shapes of receipts, fiscal files and masks: padding, digits only, cleaning of
// accents and signs before text goes into fiscal XML, money texts, CPF/CNPJ masks.
#pragma once

#include <core/currency.h>

#include <QtCore/QString>

// Upper and lower case below change only the letters a-z and A-Z; accented letters go through
// the routines' own tables where a routine says so. None of them shows a message.

// Base64 of the UTF-8 bytes, with CR LF after every 76 characters of output.
QString CodificaBase64(const QString &texto);
// The text reduced to plain letters, digits, blanks and the signs ,.;/][-=:?{}"!@#$%*()_+:
// accents taken off, other signs and line breaks turned into blanks, "<", ">" and curly
// quotes removed; "&" becomes "&amp;" (trocaEComercial) or goes; quotes go with retiraAspas.
QString RetiraCaracteresEspeciais(const QString &texto, bool trocaEComercial, bool retiraAspas);
// Digits of |valor| left-padded with zeros to `tamanho` (longer numbers are not cut); 0 gives ""
// without mostraZero; a negative value keeps the width with "-" in front ("-0042" for -42 in 5).
QString PreencherZeros(int tamanho, bool mostraZero, qint64 valor);
QString Espacos(int quantidade);
// `tamanho` characters from position `inicio` (1-based) of the text followed by blanks;
// tamanho 0 is the text's length.
QString CompletaTexto(const QString &texto, int inicio, int tamanho);
// Padded with blanks to `tamanho`, never cut: lado "D" right-aligns.
QString AlinhaTexto(const QString &texto, const QString &lado, int tamanho);
// Cut to `tamanho`, then `preenchimento` put in front once per missing character.
QString CompletaEsquerda(const QString &texto, int tamanho, const QString &preenchimento);
QString SomenteNumeros(const QString &texto);
// FormatFloat with the picture; for guarani amounts (currency symbol "PYG" with considraMoeda)
// only the picture's part before the first "." is used. Modo 1 pads with blanks in front to
// the picture's length, modo 2 turns every "," into ".". simboloMoeda is the shop's currency
// symbol.
QString FormatarMoeda(const QString &formato, int modo, bool consideraMoeda, Currency valor,
                      const QString &simboloMoeda = QStringLiteral("R$"));
// The amount with `decimais` decimals and a point: 12.50.
QString FormatarDecimalPonto(int decimais, Currency valor);
// Trimmed, lower case, accented capitals made small.
QString MinusculasComAcento(const QString &texto);
// First character upper case, the rest through MinusculasComAcento.
QString PrimeiraMaiuscula(const QString &texto);
// Every "&AMP;" in any case back to "&".
QString DesfazEscapeAmp(const QString &texto);
// Tipo "CNPJ" or "CPF" puts the number through its mask; any other tipo leaves it as it is.
QString MascaraCPFCNPJ(const QString &numero, const QString &tipo);
// The edit mask of a document of that tipo ("CPF" or "CNPJ", trimmed); empty for any other.
QString MascaraEdicaoCPFCNPJ(const QString &tipo);
// The statement cut at its first "WHERE" (case ignored); unchanged without one.
QString RetiraClausulaWhere(const QString &sql);

// Left-padded with zeros to `tamanho` when tipo is "N" and the text is shorter (empty stays empty).
QString CompletaZeros(const QString &texto, int tamanho, const QString &tipo);
// RetiraCaracteresEspeciais with quotes removed and "&" dropped.
QString LimpaTexto(const QString &texto);
// Accented small letters made capitals (completes a plain upper-casing).
QString MaiusculasAcentuadas(const QString &texto);
// Text written in code page 850 and read as Windows text, repaired.
QString ConverteAcentosDOS(const QString &texto);
// Non-overlapping occurrences; 0 when either text is empty.
int ContaOcorrencias(const QString &subTexto, const QString &texto);
// 'a','b','c' for "a;b;c" with ";": for lists of column names, never for typed values.
QString MontaListaIN(const QString &delimitador, const QString &lista);

// Lists of codes kept between commas (",1,7,12,"): takes ",code," out, leaving one comma.
void removeFromCommaList(QString &list, const QString &code);
