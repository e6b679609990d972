#include <fiscal/paf/pdvtxtclass.h>

#include <core/formats.h>

#include <QtCore/QFile>

namespace {

// Decimal text of a value with `decimais` places, "," as the separator, no grouping.
QString comVirgula(const QString &numero)
{
    QString r = numero;
    r.replace(QLatin1Char('.'), QLatin1Char(','));
    return r;
}

QString decimalDe(Currency valor, int decimais)
{
    if (decimais < 1)
        return QString::number(valor.roundTo(0).raw() / 10000);
    if (decimais <= 4) {
        const Currency r = valor.roundTo(decimais);
        qint64 escala = 1;
        for (int i = 0; i < 4 - decimais; ++i)
            escala *= 10;
        const qint64 n = r.raw() / escala;
        QString digitos = QString::number(n < 0 ? -n : n).rightJustified(decimais + 1, QLatin1Char('0'));
        digitos.insert(digitos.size() - decimais, QLatin1Char(','));
        return (n < 0 ? QStringLiteral("-") : QString()) + digitos;
    }
    return comVirgula(QString::number(valor.toDouble(), 'f', decimais));
}

QString decimalDe(double valor, int decimais)
{
    QString r = comVirgula(QString::number(valor, 'f', decimais < 1 ? 0 : decimais));
    if (r == QLatin1String("-0") || (r.startsWith(QLatin1Char('-')) && r.count(QLatin1Char('0')) == r.size() - 2))
        r.remove(0, 1); // a negative value that rounds to zero is plain zero
    return r;
}

QString semSeparador(QString texto, int decimais)
{
    if (decimais > 0)
        texto.remove(texto.size() - decimais - 1, 1);
    return texto;
}

} // namespace

int TPdvTXTClass::Add(const QString &AString, bool AddDelimiter)
{
    QString linha = TrimString ? AString.trimmed() : AString;
    if (linha.isEmpty())
        return -1;
    if (AddDelimiter)
        linha += Delimitador;
    Conteudo << linha;
    const int indice = Conteudo.size() - 1;
    if (m_linhasBuffer > 0 && Conteudo.size() >= m_linhasBuffer)
        WriteBuffer();
    return indice;
}

void TPdvTXTClass::WriteBuffer()
{
    if (NomeArquivo.isEmpty())
        throw EPdvTXTClassErro(QStringLiteral("\"NomeArquivo\" não especificado"));
    QByteArray bytes;
    for (const QString &l : std::as_const(Conteudo))
        bytes += l.toLatin1() + "\r\n";
    QFile f(NomeArquivo);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append) || f.write(bytes) != bytes.size() || !f.flush())
        throw EPdvTXTClassErro(QStringLiteral("Erro ao gravar o arquivo %1: %2").arg(NomeArquivo, f.errorString()));
    f.close();
    if (m_linhasBuffer > 0)
        Conteudo.clear();
}

void TPdvTXTClass::LoadFromFile()
{
    if (NomeArquivo.isEmpty())
        throw EPdvTXTClassErro(QStringLiteral("\"Nome do Arquivo\" não especificado"));
    QFile f(NomeArquivo);
    if (!f.open(QIODevice::ReadOnly))
        throw EPdvTXTClassErro(QStringLiteral("Erro ao ler o arquivo %1: %2").arg(NomeArquivo, f.errorString()));
    QStringList linhas;
    while (!f.atEnd()) {
        QByteArray l = f.readLine();
        while (l.endsWith('\n') || l.endsWith('\r'))
            l.chop(1);
        linhas << QString::fromLatin1(l);
    }
    Conteudo = linhas;
}

void TPdvTXTClass::Reset()
{
    Conteudo.clear();
    if (!NomeArquivo.isEmpty() && QFile::exists(NomeArquivo) && !QFile::remove(NomeArquivo))
        throw EPdvTXTClassErro(QStringLiteral("Erro ao apagar o arquivo %1").arg(NomeArquivo));
}

QString TPdvTXTClass::RFill(const QString &Value, int Size, QChar Caracter) const
{
    QString r = TrimString ? Value.trimmed() : Value;
    if (Size > 0 && r.size() > Size)
        r.truncate(Size);
    else if (Size > 0)
        r = r.leftJustified(Size, Caracter);
    if (Caracter == QLatin1Char('?'))
        r.replace(QLatin1Char(' '), QLatin1Char('?'));
    return Delimitador + r;
}

QString TPdvTXTClass::LFill(const QString &Value, int Size, bool Nulo, QChar Caracter) const
{
    if (Nulo && Value.isEmpty())
        return Delimitador;
    QString r = Value;
    if (ReplaceDelimitador && !Delimitador.isEmpty())
        r.remove(Delimitador);
    if (TrimString)
        r = r.trimmed();
    if (Size > 0 && r.size() > Size)
        r.truncate(Size);
    else if (Size > 0)
        r = r.rightJustified(Size, Caracter);
    return Delimitador + r;
}

QString TPdvTXTClass::LFill(qint64 Value, int Size, bool Nulo, QChar Caracter) const
{
    if (Nulo && Value == 0)
        return Delimitador;
    return LFill(QString::number(Value), Size, false, Caracter);
}

QString TPdvTXTClass::montante(const QString &digitos, int Size, bool Nulo, QChar Caracter) const
{
    if (Nulo)
        return LFill(digitos.toLongLong(), Size, true, Caracter);
    return LFill(digitos, Size, false, Caracter);
}

QString TPdvTXTClass::LFill(double Value, int Size, int Decimal, bool Nulo, QChar Caracter,
                            const QString &Mascara) const
{
    const QString mascara = Mascara.isEmpty() ? CurMascara : Mascara;
    if (Nulo && Value == 0)
        return Delimitador;
    if (!mascara.isEmpty() && mascara != QLatin1String("#"))
        return Delimitador + FormatFloat(mascara, Currency::fromDouble(Value));
    return montante(semSeparador(decimalDe(Value, Decimal), Decimal), Size, Nulo, Caracter);
}

QString TPdvTXTClass::LFill(Currency Value, int Size, int Decimal, bool Nulo, QChar Caracter,
                            const QString &Mascara) const
{
    const QString mascara = Mascara.isEmpty() ? CurMascara : Mascara;
    if (Nulo && Value.isZero())
        return Delimitador;
    if (!mascara.isEmpty() && mascara != QLatin1String("#"))
        return Delimitador + FormatFloat(mascara, Value);
    return montante(semSeparador(decimalDe(Value, Decimal), Decimal), Size, Nulo, Caracter);
}

QString TPdvTXTClass::LFill(const QDateTime &Value, const QString &Mask, bool Nulo) const
{
    // An empty field is left empty only where a delimiter marks it; in a fixed-width file an
    // empty field would shift every field after it, so there it keeps its width in zeros.
    if (!Value.isValid())
        return Nulo && !Delimitador.isEmpty() ? Delimitador : Delimitador + QString(Mask.size(), QLatin1Char('0'));
    // The masks name the month "mm" and the minutes "nn".
    QString formato = Mask;
    formato.replace(QLatin1String("mm"), QLatin1String("MM")).replace(QLatin1String("nn"), QLatin1String("mm"));
    return Delimitador + Value.toString(formato);
}

QString TPdvTXTClass::LFill(const QDate &Value, const QString &Mask, bool Nulo) const
{
    return LFill(Value.isValid() ? Value.startOfDay() : QDateTime(), Mask, Nulo);
}

QString TPdvTXTClass::DFill(double Value, int Decimal, bool Nulo) const
{
    if (Nulo && Value == 0)
        return Delimitador;
    return Delimitador + decimalDe(Value, Decimal);
}

QString TPdvTXTClass::VDFill(const QVariant &Value, int Decimal) const
{
    if (!Value.isValid() || Value.isNull())
        return Delimitador;
    return DFill(Value.toDouble(), Decimal, false);
}

QString TPdvTXTClass::VLFill(const QVariant &Value, int Size, int Decimal, QChar Caracter, const QString &Mascara) const
{
    if (!Value.isValid() || Value.isNull())
        return Delimitador;
    if (Value.metaType() == QMetaType::fromType<Currency>())
        return LFill(Value.value<Currency>(), Size, Decimal, false, Caracter, Mascara);
    bool ok = false;
    const double d = Value.toDouble(&ok);
    const int id = Value.metaType().id();
    const bool numerico = id == QMetaType::Int || id == QMetaType::UInt || id == QMetaType::LongLong
                          || id == QMetaType::ULongLong || id == QMetaType::Double || id == QMetaType::Float
                          || id == QMetaType::Short || id == QMetaType::UShort || id == QMetaType::Long
                          || id == QMetaType::ULong;
    if (!numerico || !ok)
        throw EPdvTXTClassErro(QStringLiteral("Parâmetro \"Value\" não possui um valor numérico."));
    return LFill(d, Size, Decimal, false, Caracter, Mascara);
}

void TPdvTXTClass::Check(bool Condicao, const QString &Msg) const
{
    if (!Condicao && OnError)
        OnError(Msg);
}

void TPdvTXTClass::Check(bool Condicao, const QString &Msg, const QStringList &Fmt) const
{
    if (Condicao || !OnError)
        return;
    QString texto = Msg;
    for (const QString &v : Fmt)
        texto = texto.arg(v);
    OnError(texto);
}
