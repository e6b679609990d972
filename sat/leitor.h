// The reader of the fiscal XML layouts: groups by level and typed fields by plain text search.
#pragma once

#include <sat/conversao.h>

#include <QtCore/QIODevice>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

// TLeitor reads a fiscal XML text (a returned CF-e, an integrator reply, a tax authority's answer) without a
// parser: rExtrai cuts a group out of the group of the level above (level 0 is the whole document) and makes
// it the current one; rCampo and rAtributo read inside the current group. What it cannot find reads as empty,
// 0 or the zero date-time; it never checks the document.
class TLeitor {
public:
    TLeitor();

    QString Arquivo;
    QString Grupo;

    // Loads a file: its encoding by its byte-order mark, else code page 1252; lines end in CR LF. Throws PdvError.
    bool CarregarArquivo(const QString &CaminhoArquivo);
    // The same from an open device.
    bool CarregarArquivo(QIODevice &Stream);

    // The `item`-th group `TagInicio` (with its tags) inside the group of level nivel - 1 (1 to 10).
    QString rExtrai(int nivel, const QString &TagInicio, const QString &TagFim = QString(), int item = 1);
    // The field of the current group as text, integer, number or date-time by its kind. tcBoolStr, tcStrOrig
    // and tcNumStr cannot be read: PdvError "Tag <TAG> com conteúdo inválido. " + the content. A date whose
    // digits are not a date throws PdvError.
    QVariant rCampo(TfisTipoCampo Tipo, const QString &TAG, const QString &TAGparada = QString());
    // The CNPJ field, or the CPF one when that is empty.
    QString rCampoCNPJCPF(const QString &TAGparada = QString());
    // The attribute's value, decoded; with `Tag`, an attribute of that tag wins over an earlier one.
    QString rAtributo(const QString &Atributo, const QString &Tag = QString());
    // A decimal as the layouts' readers take it: "." and "," both accepted, every separator but the last
    // dropped; unreadable text is 0.
    static double LerDecimal(const QString &conteudo);
    // 1-based position of the last occurrence of SubStr in S (overlaps count), 0 when none.
    static int PosLast(const QString &SubStr, const QString &S);
    void GroupStore();
    void GroupRestore(bool ARemoveLast);

    // The group extracted last at a level (0 is the document).
    QString Nivel(int nivel) const { return m_nivel.value(nivel); }

    // The text of a field with XML character references and the usual named entities decoded.
    static QString DecodificaEntidades(const QString &texto);

private:
    QStringList m_nivel;
    QStringList m_grupos;
};
