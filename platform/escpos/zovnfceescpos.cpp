// The DANFCE's ESC/POS library, in place of the maker's: the note's XML laid out on the roll in the
// tagged lines of the roll printer's driver (core/pdvposprinter.h), its ESC/POS bytes written to the
// port (a device or a file) and always to "escpos-emulator/impressao.bin" under the data root, and
// every call appended to "escpos-emulator/chamadas.log" there, so a shop without the printer can
// see what would have printed and in what order it was asked.
#include <platform/escpos/zovnfceescpos.h>

#include <core/codepage1252.h>
#include <core/pdvposprinter.h>
#include <platform/pdverror.h>
#include <platform/roots.h>

#include <QtCore/QDebug>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QHash>
#include <QtCore/QXmlStreamReader>

#include <memory>

namespace {

// Prints an NFC-e receipt from its XML behind a small C interface. Settings gather in one
// process-wide state; activation builds a printer from them, which stays there until deactivation
// or a later activation replaces it. Printing parses the note into maps, composes tagged lines,
// sends them through that printer and appends the captured bytes to a file. Each entry point logs
// its call before checking anything, so refused calls leave a trace too. The state has no lock, so
// calls must not overlap.
struct EscPosEstado {
    // Keyed "section/key" in lower case. Deactivation leaves it in place, so the printer can be
    // activated again without being configured anew.
    QHash<QString, QString> config;
    // Null until an activation succeeds, and again after POS_Desativar.
    std::unique_ptr<TPdvPosPrinter> impressora;
};

EscPosEstado &estado()
{
    static EscPosEstado e;
    return e;
}

QString pastaEmulador()
{
    // The trailing slash lets callers append a bare file name. The folder is created on each call,
    // so it may be deleted while the program runs.
    const QString pasta = PlatformRoots::allUsersData() + QStringLiteral("escpos-emulator/");
    QDir().mkpath(pasta);
    return pasta;
}

// A null pointer becomes an empty string, so optional C arguments need no check before being
// logged or laid out.
QString texto(const char *s) { return s ? CodePage1252::decode(QByteArray(s)) : QString(); }

void registra(const QString &entrada, const QStringList &argumentos)
{
    QFile f(pastaEmulador() + QStringLiteral("chamadas.log"));
    // A log that cannot be opened is ignored, so it never stops a print.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    QStringList campos{entrada};
    // Tabs separate the fields and a newline ends the record, so those characters become spaces
    // within an argument. The loop takes a copy because replace works in place.
    for (QString a : argumentos)
        campos << a.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\t'), QLatin1Char(' '));
    f.write(campos.join(QLatin1Char('\t')).toUtf8() + '\n');
}

QString cfg(const QString &secao, const QString &chave, const QString &padrao = {})
{
    // The default applies only when the key was never stored; a value stored as empty text is
    // returned as empty. Lower-casing must match POS_ConfigGravarValor, or stored values would not
    // be found.
    return estado().config.value(secao.toLower() + QLatin1Char('/') + chave.toLower(), padrao);
}

// "1234.5" as "1.234,50".
QString valorBR(const QString &v, int casas = 2)
{
    bool ok = false;
    const double d = v.toDouble(&ok);
    // Text that is not a number comes back unchanged, so an absent field prints as blank and not
    // as "0,00".
    if (!ok)
        return v;
    QString s = QString::number(d, 'f', casas);
    const qsizetype ponto = s.indexOf(QLatin1Char('.'));
    QString inteiro = ponto < 0 ? s : s.left(ponto);
    const QString dec = ponto < 0 ? QString() : s.mid(ponto + 1);
    const bool negativo = inteiro.startsWith(QLatin1Char('-'));
    // The sign is set aside first; otherwise "-123" would be grouped as "-.123".
    if (negativo)
        inteiro.remove(0, 1);
    // Works from the right so that earlier positions stay valid: "1234567" gets a dot at 4, then
    // at 1, giving "1.234.567".
    for (qsizetype i = inteiro.size() - 3; i > 0; i -= 3)
        inteiro.insert(i, QLatin1Char('.'));
    return (negativo ? QStringLiteral("-") : QString()) + inteiro + (dec.isEmpty() ? QString() : QLatin1Char(',') + dec);
}

QString formaPagamento(const QString &tPag, const QString &xPag)
{
    static const QHash<QString, QString> nomes{{QStringLiteral("01"), QStringLiteral("Dinheiro")},
                                               {QStringLiteral("02"), QStringLiteral("Cheque")},
                                               {QStringLiteral("03"), QStringLiteral("Cartão de Crédito")},
                                               {QStringLiteral("04"), QStringLiteral("Cartão de Débito")},
                                               {QStringLiteral("17"), QStringLiteral("PIX")}};
    // Code 99 is "other", where the note may carry its own description. Codes outside the table
    // print as "Pagamento " plus the code.
    if (tPag == QLatin1String("99") && !xPag.isEmpty())
        return xPag;
    return nomes.value(tPag, QStringLiteral("Pagamento ") + tPag);
}

// What the roll shows of one note, read from its XML.
struct EscPosNota {
    QHash<QString, QString> v;  // "grupo/campo" of the first occurrence
    // One map per det or detPag, keyed by the field name alone, whatever group inside it held the
    // field.
    QList<QHash<QString, QString>> itens, pagamentos;
    QString chave;
};

EscPosNota leNota(const QString &xml)
{
    EscPosNota n;
    QXmlStreamReader r(xml);
    QStringList pilha;
    // Points at the item or payment being read. It refers to an element inside a list, which an
    // append may move, so it is set again right after each append and cleared at the closing tag.
    QHash<QString, QString> *atual = nullptr;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            const QString nome = r.name().toString();
            if (nome == QLatin1String("infNFe") && n.chave.isEmpty())
                n.chave = r.attributes().value(QStringLiteral("Id")).toString().mid(3);
            if (nome == QLatin1String("det")) {
                n.itens.append(QHash<QString, QString>());
                atual = &n.itens.last();
            } else if (nome == QLatin1String("detPag")) {
                n.pagamentos.append(QHash<QString, QString>());
                atual = &n.pagamentos.last();
            }
            pilha << nome;
        } else if (r.isEndElement()) {
            const QString nome = pilha.isEmpty() ? QString() : pilha.takeLast();
            if (nome == QLatin1String("det") || nome == QLatin1String("detPag"))
                atual = nullptr;
        } else if (r.isCharacters() && !r.isWhitespace() && pilha.size() >= 2) {
            const QString campo = pilha.last();
            // The first occurrence wins, so a repeated name deeper in the same item does not
            // replace the value already read.
            if (atual && !atual->contains(campo))
                atual->insert(campo, r.text().toString());
            // The parent's name keeps equal fields apart: the issuer's name is "emit/xNome" and
            // the consumer's "dest/xNome". Item fields land here too, but only their first
            // occurrence in the note.
            const QString chave = pilha[pilha.size() - 2] + QLatin1Char('/') + campo;
            if (!n.v.contains(chave))
                n.v.insert(chave, r.text().toString());
        }
    }
    return n;
}

QStringList monta(const QString &xml, const QString &qr, const QString &nProt, const QString &dhRecbto, const QString &urlChave, int colunas)
{
    const EscPosNota n = leNota(xml);
    // A missing access key is the sign that the text holds no note; POS_Imprimir turns this
    // exception into -3.
    if (n.chave.isEmpty())
        throw PdvError(QStringLiteral("O XML não contém uma NFC-e"));
    // Text from the note passes through here so that its characters are not taken for layout tags.
    const auto e = [](const QString &s) { return TPdvPosPrinter::EscaparTexto(s); };
    const auto par = [&](const QString &esq, const QString &dir) {
        // Widths are measured before escaping, since escapes take no room on paper. With 48
        // columns, "Troco R$" and "5,00" are separated by 36 spaces. At least one space remains,
        // so a pair that is too long runs past the width.
        const int espaco = std::max(1, colunas - int(esq.size()) - int(dir.size()));
        return e(esq) + QString(espaco, QLatin1Char(' ')) + e(dir);
    };
    const auto v = [&](const char *chave) { return n.v.value(QLatin1String(chave)); };
    QStringList l;
    l << QStringLiteral("<zera><ce><n>") + e(v("emit/xNome")) + QStringLiteral("</n>");
    l << QStringLiteral("<c>CNPJ: ") + e(v("emit/CNPJ")) + QStringLiteral(" IE: ") + e(v("emit/IE"));
    l << e(v("enderEmit/xLgr") + QStringLiteral(", ") + v("enderEmit/nro") + QStringLiteral(" - ") + v("enderEmit/xBairro") + QStringLiteral(" - ")
           + v("enderEmit/xMun") + QStringLiteral("/") + v("enderEmit/UF"));
    l << QStringLiteral("</fn><linha_simples>");
    l << QStringLiteral("<n>DANFE NFC-e - Documento Auxiliar da Nota Fiscal de Consumidor Eletrônica</n>");
    if (v("ide/tpAmb") == QLatin1String("2"))
        l << QStringLiteral("<n>EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL</n>");
    // Emission type 1 is normal; an absent type is treated as normal too.
    if (!v("ide/tpEmis").isEmpty() && v("ide/tpEmis") != QLatin1String("1"))
        l << QStringLiteral("<n>EMITIDA EM CONTINGÊNCIA</n>");
    l << QStringLiteral("<ae><linha_simples>");
    // The short form drops only the item lines; the count and totals below still print.
    if (cfg(QStringLiteral("Danfe"), QStringLiteral("Resumido")) != QLatin1String("1")) {
        for (const auto &item : n.itens) {
            l << e(item.value(QStringLiteral("cProd")) + QLatin1Char(' ') + item.value(QStringLiteral("xProd")));
            l << par(valorBR(item.value(QStringLiteral("qCom")), 3) + QLatin1Char(' ') + item.value(QStringLiteral("uCom")) + QStringLiteral(" x ")
                         + valorBR(item.value(QStringLiteral("vUnCom"))),
                     valorBR(item.value(QStringLiteral("vProd"))));
        }
        l << QStringLiteral("<linha_simples>");
    }
    // Counts item entries, not units: three units sold in one entry count as 1.
    l << par(QStringLiteral("Qtde. total de itens"), QString::number(n.itens.size()));
    l << par(QStringLiteral("Valor total R$"), valorBR(v("ICMSTot/vProd")));
    // The XML can carry "0.00" here, so the value is tested as well as the field's presence.
    if (!v("ICMSTot/vDesc").isEmpty() && v("ICMSTot/vDesc").toDouble() > 0)
        l << par(QStringLiteral("Desconto R$"), valorBR(v("ICMSTot/vDesc")));
    l << QStringLiteral("<n>") + par(QStringLiteral("Valor a Pagar R$"), valorBR(v("ICMSTot/vNF"))) + QStringLiteral("</n>");
    for (const auto &p : n.pagamentos)
        l << par(formaPagamento(p.value(QStringLiteral("tPag")), p.value(QStringLiteral("xPag"))), valorBR(p.value(QStringLiteral("vPag"))));
    if (!v("pag/vTroco").isEmpty() && v("pag/vTroco").toDouble() > 0)
        l << par(QStringLiteral("Troco R$"), valorBR(v("pag/vTroco")));
    l << QStringLiteral("<linha_simples><ce><n>Consulte pela Chave de Acesso em</n>");
    l << e(urlChave);
    QString chave;
    // Groups the key by fours for reading: 44 digits become 11 groups. The space left after the
    // last one is trimmed below.
    for (int i = 0; i < n.chave.size(); i += 4)
        chave += n.chave.mid(i, 4) + QLatin1Char(' ');
    l << QStringLiteral("<c>") + e(chave.trimmed()) + QStringLiteral("</fn>");
    // The CPF takes precedence over the CNPJ; with neither, the consumer is printed as
    // unidentified.
    const QString doc = !v("dest/CPF").isEmpty() ? v("dest/CPF") : v("dest/CNPJ");
    l << (doc.isEmpty() ? QStringLiteral("<n>CONSUMIDOR NÃO IDENTIFICADO</n>") : QStringLiteral("<n>CONSUMIDOR - CPF/CNPJ: ") + e(doc) + QStringLiteral("</n>"));
    l << QStringLiteral("NFC-e nº ") + e(v("ide/nNF")) + QStringLiteral(" Série ") + e(v("ide/serie")) + QLatin1Char(' ') + e(v("ide/dhEmi"));
    // A note without a protocol, such as one issued in contingency, omits both lines; the
    // authorization date never appears alone.
    if (!nProt.isEmpty()) {
        l << QStringLiteral("Protocolo de autorização: ") + e(nProt);
        l << QStringLiteral("Data de autorização: ") + e(dhRecbto);
    }
    if (!qr.isEmpty())
        l << QStringLiteral("<qrcode>") + e(qr) + QStringLiteral("</qrcode>");
    if (!v("ICMSTot/vTotTrib").isEmpty())
        l << QStringLiteral("<c>Tributos Totais Incidentes (Lei Federal 12.741/2012): R$ ") + valorBR(v("ICMSTot/vTotTrib")) + QStringLiteral("</fn>");
    if (!v("infAdic/infCpl").isEmpty())
        l << QStringLiteral("<c>") + e(v("infAdic/infCpl")) + QStringLiteral("</fn>");
    l << QStringLiteral("<pular_linhas>");
    // Read at print time, while POS_Ativar copies the same key into the printer when activating. A
    // change made in between affects this tag but not the printer's own setting.
    if (cfg(QStringLiteral("PosPrinter"), QStringLiteral("CortaPapel"), QStringLiteral("1")) == QLatin1String("1"))
        l << QStringLiteral("<corte>");
    return l;
}

} // namespace

extern "C" __attribute__((visibility("default"))) int POS_ConfigGravarValor(const char *secao, const char *chave, const char *valor)
{
    registra(QStringLiteral("POS_ConfigGravarValor"), {texto(secao), texto(chave), texto(valor)});
    // Only the section and key are required. A null value is stored as empty text, which then
    // hides the default given to cfg.
    if (!secao || !chave)
        return -4;
    estado().config.insert(texto(secao).toLower() + QLatin1Char('/') + texto(chave).toLower(), texto(valor));
    return 0;
}

extern "C" __attribute__((visibility("default"))) int POS_Ativar()
{
    registra(QStringLiteral("POS_Ativar"), {});
    auto p = std::make_unique<TPdvPosPrinter>();
    p->Porta = cfg(QStringLiteral("PosPrinter"), QStringLiteral("Porta"));
    // Text that is not a number converts to 0 and is raised to 16, so the layout always has a
    // usable width. The line count below is likewise held at 0 or more.
    p->ColunasFonteNormal = std::max(16, cfg(QStringLiteral("PosPrinter"), QStringLiteral("ColunasFonteNormal"), QStringLiteral("48")).toInt());
    p->LinhasEntreCupons = std::max(0, cfg(QStringLiteral("PosPrinter"), QStringLiteral("LinhasEntreCupons"), QStringLiteral("3")).toInt());
    p->CortaPapel = cfg(QStringLiteral("PosPrinter"), QStringLiteral("CortaPapel"), QStringLiteral("1")) == QLatin1String("1");
    // A port that cannot be opened is the printer's fault, told when opening.
    if (!p->Porta.isEmpty()) {
        // Opened for append so that the trial does not truncate an existing file, and closed at
        // the end of the block, before the printer activates. With no port configured the trial is
        // skipped.
        QFile f(p->Porta);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
            return -2;
    }
    p->Ativar();
    // Stored only once activation has returned, so a failed attempt leaves any earlier printer in
    // place. On success the earlier one is destroyed.
    estado().impressora = std::move(p);
    return 0;
}

extern "C" __attribute__((visibility("default"))) int POS_Imprimir(const char *xml, const char *qrCode, const char *nProt, const char *dhRecbto,
                                                                   const char *digVal, const char *urlChave, int tipo, int copias)
{
    registra(QStringLiteral("POS_Imprimir"), {texto(xml), texto(qrCode), texto(nProt), texto(dhRecbto), texto(digVal), texto(urlChave),
                                              QString::number(tipo), QString::number(copias)});
    TPdvPosPrinter *p = estado().impressora.get();
    if (!p || !p->Ativo())
        return -1;
    QStringList linhas;
    // Exceptions must not cross the C interface. Layout and printing are caught separately so that
    // the caller can tell a bad document (-3) from a printer failure (-2).
    try {
        linhas = monta(texto(xml), texto(qrCode), texto(nProt), texto(dhRecbto), texto(urlChave), p->ColunasFonteNormal);
    } catch (...) {
        qWarning().noquote() << "POS_Imprimir: documento não montado:" << errorText();
        return -3;
    }
    try {
        p->Buffer = linhas;
        // Without clearing, bytes captured in an earlier job could be appended to the file again.
        p->Capturado.clear();
        // Zero or negative copies print one.
        p->Imprimir(std::max(1, copias));
    } catch (...) {
        qWarning().noquote() << "POS_Imprimir: impressão falhou:" << errorText();
        return -2;
    }
    QFile f(pastaEmulador() + QStringLiteral("impressao.bin"));
    // The job has already been printed, so failing to open this file does not change the result.
    // Successive jobs accumulate in it.
    if (f.open(QIODevice::WriteOnly | QIODevice::Append))
        f.write(p->Capturado);
    return 0;
}

extern "C" __attribute__((visibility("default"))) int POS_Desativar()
{
    registra(QStringLiteral("POS_Desativar"), {});
    // Does nothing when no printer is active, and 0 is returned either way.
    estado().impressora.reset();
    return 0;
}
