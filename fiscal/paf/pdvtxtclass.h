// The base of the PAF text-file writers: a buffer of finished lines, the fill operations that
// turn typed values into fixed-width (or delimited) fields, the error event for data problems
// and the write that appends the buffer to a file.
#pragma once

#include <core/currency.h>

#include <platform/pdverror.h>

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include <functional>

class EPdvTXTClassErro : public PdvError {
public:
    using PdvError::PdvError;
};

class TPdvTXTClass {
public:
    using TErrorEvent = std::function<void(const QString &MsnError)>;

    virtual ~TPdvTXTClass() = default;

    // 0: no threshold; otherwise Add writes and empties the buffer each time it holds this many.
    int LinhasBuffer() const { return m_linhasBuffer; }
    void SetLinhasBuffer(int valor) { m_linhasBuffer = valor < 1 ? 0 : valor; }
    QString NomeArquivo;
    TErrorEvent OnError;
    QString Delimitador;
    bool TrimString = false;
    QString CurMascara;
    bool ReplaceDelimitador = false;
    QStringList Conteudo;

    // The index the line received, or -1 when it was empty and nothing was added.
    int Add(const QString &AString, bool AddDelimiter);
    // Appends the buffer to NomeArquivo (CR LF after every line, ISO-8859-1), creating the file
    // when it does not exist.
    void WriteBuffer();
    void SaveToFile() { WriteBuffer(); }
    void LoadFromFile();
    // Empties the buffer and deletes NomeArquivo when it exists.
    void Reset();

    QString RFill(const QString &Value, int Size, QChar Caracter) const;
    QString LFill(const QString &Value, int Size, bool Nulo, QChar Caracter) const;
    QString LFill(double Value, int Size, int Decimal, bool Nulo, QChar Caracter, const QString &Mascara) const;
    // Currency amounts go through their exact decimal value.
    QString LFill(Currency Value, int Size, int Decimal, bool Nulo, QChar Caracter, const QString &Mascara) const;
    QString LFill(qint64 Value, int Size, bool Nulo, QChar Caracter) const;
    QString LFill(int Value, int Size, bool Nulo, QChar Caracter) const
    {
        return LFill(qint64(Value), Size, Nulo, Caracter);
    }
    // Mask "yyyymmdd", "hhnnss" or "yyyymmddhhnnss"; an invalid (zero) value is the zero date,
    // as zeros of the mask's width, or, `Nulo` in a delimited file, the empty field.
    QString LFill(const QDateTime &Value, const QString &Mask, bool Nulo) const;
    QString LFill(const QDate &Value, const QString &Mask, bool Nulo) const;
    QString DFill(double Value, int Decimal, bool Nulo) const;
    QString VDFill(const QVariant &Value, int Decimal) const;
    QString VLFill(const QVariant &Value, int Size, int Decimal, QChar Caracter, const QString &Mascara) const;

    void Check(bool Condicao, const QString &Msg) const;
    // Msg's %1, %2, ... take the values of Fmt in order.
    void Check(bool Condicao, const QString &Msg, const QStringList &Fmt) const;

protected:
    // The field rules the register writers name: text, zero-filled text, integer, amount with
    // implied decimals, date, date and time, and the text that carries the validity mark.
    QString T(const QString &v, int w) const { return RFill(v, w, QLatin1Char(' ')); }
    QString Z(const QString &v, int w) const { return LFill(v, w, false, QLatin1Char('0')); }
    QString I(qint64 v, int w) const { return LFill(v, w, false, QLatin1Char('0')); }
    QString N(Currency v, int w, int d) const { return LFill(v, w, d, false, QLatin1Char('0'), QString()); }
    QString Data(const QDate &v) const { return LFill(v, QStringLiteral("yyyymmdd"), true); }
    QString Data(const QDateTime &v) const { return LFill(v, QStringLiteral("yyyymmdd"), true); }
    QString DataHora(const QDateTime &v) const { return LFill(v, QStringLiteral("yyyymmddhhnnss"), true); }
    QString V(const QString &v, int w, bool valido) const
    {
        return RFill(v, w, valido ? QLatin1Char(' ') : QLatin1Char('?'));
    }
    QString Literal(const char *codigo) const { return LFill(QLatin1String(codigo), 0, false, QLatin1Char(' ')); }

private:
    QString montante(const QString &digitos, int Size, bool Nulo, QChar Caracter) const;

    int m_linhasBuffer = 0;
};
