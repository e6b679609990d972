#include <core/gridhelpers.h>
#include <platform/relogio.h>

#include <core/formats.h>
#include <core/sistema.h>
#include <platform/pdverror.h>
#include <platform/roots.h>

#include <QtCore/QDateTime>
#include <QtCore/QDebug>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>

namespace {

QString s_busca;
QString s_captionLembrado;
QString s_tituloPesquisa;

const QChar kBackspace(8);
const QChar kTab(9);
const QChar kEnter(13);
const QChar kCtrlV(22);

enum class Tipo { Texto, Inteiro, Data, DataHora, Decimal };

Tipo tipoDe(TFieldType t)
{
    switch (t) {
    case ftInteger:
    case ftLargeint:
        return Tipo::Inteiro;
    case ftDate:
        return Tipo::Data;
    case ftDateTime:
        return Tipo::DataHora;
    case ftCurrency:
    case ftFloat:
        return Tipo::Decimal;
    default:
        return Tipo::Texto;
    }
}

bool ehData(Tipo t) { return t == Tipo::Data || t == Tipo::DataHora; }

// ddmmyyyy typed as digits.
QDate dataDigitada(const QString &b)
{
    return b.size() == 8 ? QDate::fromString(b, QStringLiteral("ddMMyyyy")) : QDate();
}

QString textoMostrado(Tipo t, const QString &b)
{
    return ehData(t) ? MaskApply(QStringLiteral("00/00/0000;0; "), b, QLatin1Char(' ')).trimmed() : b;
}

QString rotulo(TClientDataSet &ds, const QString &campo)
{
    const TField *f = ds.FindField(campo);
    return f ? f->DisplayLabel() : campo;
}

} // namespace

QString TextoPesquisa() { return s_busca; }
void ReiniciaPesquisa()
{
    s_busca.clear();
    s_captionLembrado.clear();
}
void SetTituloPesquisa(const QString &titulo) { s_tituloPesquisa = titulo; }
QString TituloPesquisa() { return s_tituloPesquisa; }

void PesquisaIncremental(TClientDataSet *dataSet, QString &caption, QChar tecla, TFieldType tipoCampo,
                         const QString &campo)
{
    const Tipo tipo = tipoDe(tipoCampo);
    QString &b = s_busca;
    if (!dataSet || dataSet->State() != dsBrowse || tecla.isNull() || tecla == kEnter || tecla == kTab) {
        b.clear();
    } else {
        const bool digito = tecla.isDigit();
        bool pesquisa = digito || tipo == Tipo::Texto;
        if (tecla == kBackspace)
            b.chop(1);
        else if (tipo == Tipo::Texto || digito)
            b += tecla.toUpper();
        else {
            b.clear();
            pesquisa = false;
        }
        if (pesquisa && !b.isEmpty()) {
            dataSet->DisableControls();
            try {
                QVariant chave;
                bool procura = true;
                switch (tipo) {
                case Tipo::Inteiro: {
                    bool ok = false;
                    const qint64 n = b.toLongLong(&ok);
                    chave = ok ? n : 0;
                    break;
                }
                case Tipo::Data:
                case Tipo::DataHora: {
                    const QDate d = dataDigitada(b);
                    procura = d.isValid();
                    chave = tipo == Tipo::Data ? QVariant(d) : QVariant(QDateTime(d, QTime(0, 0)));
                    break;
                }
                case Tipo::Decimal:
                    chave = QVariant::fromValue(StrToCurrDef(b, Currency()));
                    break;
                case Tipo::Texto:
                    chave = b;
                    break;
                }
                if (procura) {
                    dataSet->FindNearest({chave});
                    const TField *f = dataSet->FindField(campo);
                    const QString achado = f ? f->AsString() : QString();
                    if (tecla == QLatin1Char(' ')
                        && !achado.leftJustified(b.size(), QLatin1Char(' ')).startsWith(b, Qt::CaseInsensitive))
                        b.clear();
                }
                if (ehData(tipo) && b.size() >= 8)
                    b.clear();
                else if (tipo != Tipo::Texto && b.size() > 9)
                    b.clear();
            } catch (const std::exception &) {
                // A value that does not convert leaves the grid where it was.
            }
            dataSet->EnableControls();
        }
    }

    if (b.isEmpty()) {
        if (!s_captionLembrado.isEmpty())
            caption = s_captionLembrado;
        else
            s_captionLembrado = caption;
    } else {
        if (s_captionLembrado.isEmpty())
            s_captionLembrado = caption;
        caption = s_captionLembrado + QLatin1Char(' ') + rotulo(*dataSet, campo) + QStringLiteral(": ")
            + textoMostrado(tipo, b);
    }
}

void PesquisaIncrementalGrid(QString &caption, const QString &titulo, QChar tecla, TFieldType tipoCampo,
                             const QString &campo, TClientDataSet *dataSet, const QString &areaTransferencia)
{
    const Tipo tipo = tipoDe(tipoCampo);
    QString &b = s_busca;
    bool pesquisa = false;
    if (!dataSet || dataSet->State() != dsBrowse || tecla.isNull() || tecla == kEnter || tecla == kTab) {
        b.clear();
    } else if (tecla == kCtrlV && TSistema::SetorDesenvolvimento()) {
        b += areaTransferencia.toUpper();
        pesquisa = true;
    } else if (tecla == kBackspace) {
        b.chop(1);
        pesquisa = true;
    } else if (tecla.isDigit() || tipo == Tipo::Texto) {
        b += tecla.toUpper();
        pesquisa = true;
    } else if (tipo == Tipo::Decimal && tecla == QLatin1Char(',') && !b.contains(QLatin1Char(','))) {
        b += tecla;
    } else {
        b.clear();
    }

    if (pesquisa && !b.isEmpty()) {
        dataSet->DisableControls();
        try {
            switch (tipo) {
            case Tipo::Data:
            case Tipo::DataHora:
                if (b.size() >= 8) {
                    const QDate d = dataDigitada(b);
                    if (!d.isValid())
                        b.clear();
                    else
                        dataSet->FindNearest({tipo == Tipo::Data ? QVariant(d) : QVariant(QDateTime(d, QTime(0, 0)))});
                }
                break;
            case Tipo::Decimal: {
                Currency valor;
                if (TryStrToCurr(b, &valor))
                    dataSet->FindNearest({QVariant::fromValue(valor)});
                break;
            }
            case Tipo::Inteiro: {
                bool ok = false;
                const qint64 n = b.toLongLong(&ok);
                dataSet->FindNearest({ok ? n : 0});
                break;
            }
            case Tipo::Texto:
                if (dataSet->IndexName().contains(QLatin1String("Decrescente")))
                    dataSet->Locate(campo, b, loCaseInsensitive | loPartialKey);
                else
                    dataSet->FindNearest({b});
                break;
            }
        } catch (const std::exception &) {
            // A value that does not convert leaves the grid where it was.
        }
        dataSet->EnableControls();
    }

    if (b.isEmpty() || !dataSet)
        caption = titulo;
    else
        caption = titulo + QStringLiteral(" - [ ") + rotulo(*dataSet, campo) + QStringLiteral(": ") + textoMostrado(tipo, b)
            + QStringLiteral(" ]");
}

bool OrdenaDataSet(TClientDataSet &dataSet, const QString &campo, int posicaoExtra, const QString &campoExtra,
                   int ordem)
{
    if (!dataSet.Active() || !dataSet.FindField(campo))
        return false;
    QString campos = campo;
    if (posicaoExtra == 2)
        campos = campoExtra + QLatin1Char(';') + campo;
    else if (posicaoExtra == 1)
        campos = campo + QLatin1Char(';') + campoExtra;
    const QString crescente = QStringLiteral("Crescente") + campo;
    const bool decrescente = ordem == 2 || (ordem == 0 && dataSet.IndexName().compare(crescente, Qt::CaseInsensitive) == 0);
    const QString nome = decrescente ? QStringLiteral("Decrescente") + campo : crescente;
    try {
        for (const QString &indice : dataSet.IndexNames())
            dataSet.DeleteIndex(indice);
        dataSet.AddIndex(nome, campos, decrescente ? ixDescending : 0);
        dataSet.SetIndexName(nome);
    } catch (const EDatabaseError &e) {
        qWarning().noquote() << "Grade: ordem por" << campo << "não aplicada:" << errorText(e);
        return false;
    }
    return true;
}

namespace {

QString esc(const QString &texto) { return texto.toHtmlEscaped(); }

bool exportado(TFieldType t)
{
    switch (t) {
    case ftString:
    case ftMemo:
    case ftInteger:
    case ftLargeint:
    case ftCurrency:
    case ftDate:
    case ftDateTime:
        return true;
    default:
        return false;
    }
}

} // namespace

bool ExportaHTML(TClientDataSet &dataSet, const QString &arquivo, QString *gravado)
{
    QString caminho = arquivo.trimmed();
    if (caminho.isEmpty())
        caminho = PlatformRoots::mapWindowsPath(QStringLiteral("C:\\") + dataSet.Name() + QStringLiteral(".html"));
    else {
        const QFileInfo info(caminho);
        const QString sufixo = info.suffix();
        if (!sufixo.isEmpty())
            caminho.chop(sufixo.size() + 1);
        caminho += QStringLiteral(".html");
    }
    if (gravado)
        *gravado = caminho;

    const TDataSetState estado = dataSet.State();
    const int registro = dataSet.RecNo();
    if (estado == dsEdit || estado == dsInsert)
        dataSet.Post();
    dataSet.DisableControls();

    const QString crlf = QStringLiteral("\r\n");
    QString s = QStringLiteral(" <!DOCTYPE html> <html> <head>") + crlf + QStringLiteral("<title>") + esc(dataSet.Name())
        + QStringLiteral("</title></head>") + crlf + QStringLiteral("<body>");
    s += QStringLiteral("<table border=\"2\" style=\"width:20%\">\t") + QStringLiteral("  <tr>")
        + QStringLiteral("    <th>Emissão:</th>") + QStringLiteral("    <td>")
        + FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn:ss"), Relogio::agora()) + QStringLiteral(" </td>")
        + crlf + QStringLiteral("  </tr>");
    s += QStringLiteral("  <tr>") + QStringLiteral("    <th>Filtro:</th>");
    s += dataSet.Filter().isEmpty() ? QStringLiteral("    <td> Sem Filtro </td>")
                                    : QStringLiteral("    <td>") + esc(dataSet.Filter()) + QStringLiteral(" </td>") + crlf;
    const QString ordem = dataSet.IndexFields().join(QLatin1Char(';'));
    s += QStringLiteral("  <tr>") + QStringLiteral("    <th>Ordem:</th>");
    s += ordem.isEmpty() ? QStringLiteral("    <td> Sem Ordem </td>")
                         : QStringLiteral("    <td>") + esc(ordem) + QStringLiteral(" </td>") + crlf;

    QList<TField *> campos;
    for (int i = 0; i < dataSet.FieldCount(); ++i) {
        if (exportado(dataSet.Fields(i)->DataType()))
            campos << dataSet.Fields(i);
    }
    s += QStringLiteral("<table border=\"1\" style=\"width:100%\">\t") + QStringLiteral("<tr>");
    for (const TField *f : campos)
        s += QStringLiteral("<th>") + esc(f->FieldName()) + QStringLiteral("</th>");
    s += QStringLiteral("</tr>") + crlf + QStringLiteral("<tr>");
    for (const TField *f : campos)
        s += QStringLiteral("<th>") + esc(f->DisplayLabel()) + QStringLiteral("</th>");
    s += QStringLiteral("</tr>") + crlf;

    dataSet.First();
    while (!dataSet.Eof()) {
        s += QStringLiteral("<tr>");
        for (const TField *f : campos) {
            if (f->DataType() == ftCurrency)
                s += QStringLiteral("<td align=\"right\">") + esc(FormatCurr(QStringLiteral("R$ ###,##0.00"), f->AsCurrency()));
            else
                s += QStringLiteral("<td>") + esc(f->AsString()) + QStringLiteral("</td>");
        }
        s += QStringLiteral("</tr>") + crlf;
        dataSet.Next();
    }
    s += QStringLiteral("</table>") + QStringLiteral("</body></html>") + crlf;

    bool ok = false;
    QDir().mkpath(QFileInfo(caminho).absolutePath());
    QSaveFile file(caminho);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(s.toUtf8());
        ok = file.commit();
    }

    if (registro > 0)
        dataSet.SetRecNo(registro);
    if (estado == dsEdit || estado == dsInsert)
        dataSet.Edit();
    dataSet.EnableControls();
    return ok;
}

TextReportPrinter::~TextReportPrinter() = default;

void ImprimeCabecalhoRDprint(TextReportPrinter &documento, const QString &titulo, int linha, int colunaDireita,
                             int pagina, const QString &subtitulo)
{
    constexpr unsigned normal = 8; // TextFace::Normal
    documento.ImpF(linha, 1, titulo, normal);
    documento.ImpD(linha, colunaDireita + 1, FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn"), Relogio::agora()),
                   normal);
    documento.ImpF(linha + 1, 1, subtitulo, normal);
    documento.ImpD(linha + 1, colunaDireita + 1,
                   QStringLiteral("Pagina: ") + QStringLiteral("%1").arg(pagina, 4, 10, QLatin1Char('0')), normal);
}

bool ConfiguraImpressoraRDprint(TextReportPrinter &documento, bool bobina, const QString &habilitado,
                                const QStringList &impressorasInstaladas)
{
    if (habilitado != QLatin1String("S"))
        return false;
    if (bobina) {
        for (const QString &nome : impressorasInstaladas) {
            if (nome.toUpper().contains(QLatin1String("BOBINA"))) {
                documento.SetMapeamento({QStringLiteral("Bobina=Bobina")});
                documento.SelecionaImpressora(QStringLiteral("Bobina"));
                return true;
            }
        }
        return false;
    }
    documento.SetMapeamento({
        QStringLiteral("GRAFICO=GRAFICO"), QStringLiteral("HP=GRAFICO"), QStringLiteral("DESKJET=GRAFICO"),
        QStringLiteral("LASERJET=GRAFICO"), QStringLiteral("INKJET=GRAFICO"), QStringLiteral("STYLUS=GRAFICO"),
        QStringLiteral("EPL=GRAFICO"), QStringLiteral("USB=GRAFICO"), QStringLiteral("EPSON=EPSON"),
        QStringLiteral("GENERIC=EPSON"), QStringLiteral("TEXT=EPSON"), QStringLiteral("LX-300=EPSON"),
        QStringLiteral("LX-810=EPSON"), QStringLiteral("FX-2170=EPSON"), QStringLiteral("FX-1170=EPSON"),
        QStringLiteral("LQ-1170=EPSON"), QStringLiteral("LQ-2170=EPSON"), QStringLiteral("OKIDATA=EPSON"),
        QStringLiteral("RIMA=RIMA"), QStringLiteral("EMILIA=RIMA"), QStringLiteral("PCL=HP"),
        QStringLiteral("DARUMA=BOBINA"), QStringLiteral("SIGTRON=BOBINA"), QStringLiteral("SWEDA=BOBINA"),
        QStringLiteral("BEMATECH=BOBINA")});
    return false;
}
