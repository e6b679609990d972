/*
 * Turns the kit's enumerations into the texts used in settings and requests and back again, and
 * turns the DANFCE and ESC/POS settings into "name=value" text. A schema package leads to a manual
 * version, and the manual version to the layout number, so the three conversions form a chain.
 * Readers of text either raise one of the kit's exceptions, quoting the text as it was given, or
 * settle on a default, depending on the enumeration. The Integrador folder setters share one check
 * that runs before anything is stored.
 */
#include <kit/nfce/zovnfcetype.h>

#include <kit/nfce/zovnfceexception.h>
#include <kit/nfce/zovnfceutils.h>

#include <QtCore/QFileInfo>
#include <QtCore/QStringList>

namespace nfce {

namespace {

// Indexed by the ordinal of TVersaoEsquema: entry 0 is pl_006n, entry 11 is pl_008g, entry 20 is
// pl_009o. A package added to the enumeration needs its name here at the same position, or every
// later name shifts to the wrong value.
const char *const kVersoesEsquema[] = {"pl_006n", "pl_006p", "pl_006q", "pl_006r", "pl_007a", "pl_008a", "pl_008b",
                                       "pl_008c", "pl_008d", "pl_008e", "pl_008f", "pl_008g", "pl_008h", "pl_008i",
                                       "pl_008i1", "pl_009", "pl_009g", "pl_009k", "pl_009m", "pl_009n", "pl_009o"};
constexpr int kNumVersoesEsquema = int(sizeof kVersoesEsquema / sizeof kVersoesEsquema[0]);

// The DANFCE lines write true as -1, while the ESC/POS lines write it as 1 through boolAsOne, so
// the two helpers are not interchangeable.
QString boolAsMinusOne(bool v)
{
    return v ? QStringLiteral("-1") : QStringLiteral("0");
}

QString boolAsOne(bool v)
{
    return v ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

TVersaoEsquema StrToVersaoEsquema(const QString &Texto, const QString &aPathLog)
{
    // The names are gathered while searching, so when the loop ends without a match the list
    // already holds the whole table for the message.
    QStringList nomes;
    for (int i = 0; i < kNumVersoesEsquema; ++i) {
        if (Texto.compare(QLatin1String(kVersoesEsquema[i]), Qt::CaseInsensitive) == 0)
            return TVersaoEsquema(i);
        nomes << QLatin1String(kVersoesEsquema[i]);
    }
    throw EzovNFCeVersaoEsquemaInvalidaException::CreateFmt(QStringLiteral("Versão de Esquema informado: %s não é suportada. \rUtilize: %s"),
                                                           {Texto, nomes.join(QStringLiteral(", "))}, aPathLog);
}

QString VersaoEsquemaToStr(TVersaoEsquema aVersao)
{
    const int i = int(aVersao);
    // An ordinal outside the table, possible through a cast, gives an empty text instead of
    // reading past the array.
    return i >= 0 && i < kNumVersoesEsquema ? QLatin1String(kVersoesEsquema[i]) : QString();
}

QString VersoesEsquemaToStr(const QList<TVersaoEsquema> &aVersoes)
{
    QStringList nomes;
    // Walking the table and not the argument gives table order and drops duplicates: {pl_009,
    // pl_006n, pl_009} becomes "pl_006n, pl_009". An empty list gives an empty text.
    for (int i = 0; i < kNumVersoesEsquema; ++i) {
        if (aVersoes.contains(TVersaoEsquema(i)))
            nomes << QLatin1String(kVersoesEsquema[i]);
    }
    return nomes.join(QStringLiteral(", "));
}

TVersaoManual VersaoEsquemaToVersaoManual(int aVersao, const QString &aPathLog)
{
    // The ranges rest on the declaration order of the enumeration and together cover ordinals 0 to
    // 20 without a gap. For example pl_008h is 12, which lies between pl_008g (11) and pl_008i1
    // (14), so it gives vm50b. A package appended after pl_009o raises until the last range is
    // widened.
    if (aVersao >= pl_006n && aVersao <= pl_007a)
        return vm50;
    if (aVersao >= pl_008a && aVersao <= pl_008f)
        return vm50a;
    if (aVersao >= pl_008g && aVersao <= pl_008i1)
        return vm50b;
    if (aVersao >= pl_009 && aVersao <= pl_009o)
        return vm60;
    throw EzovNFCeVersaoManualException(
        QStringLiteral("A Versão de Esquema não está referenciada a nenhuma versão de Manual de Integração."), aPathLog);
}

QString VersaoManualToStr(TVersaoManual aVersao)
{
    switch (aVersao) {
    case vm50:
        return QStringLiteral("5.0");
    case vm50a:
        return QStringLiteral("5.0a");
    case vm50b:
        return QStringLiteral("5.0b");
    case vm60:
        return QStringLiteral("6.0");
    }
    // Reached only by a value outside the enumeration, which gives an empty text.
    return {};
}

TVersaoManual StrToVersaoManual(const QString &aTexto, const QString &aPathLog)
{
    // Matching against VersaoManualToStr keeps both directions in step. The comparison respects
    // case and trims nothing, so "5.0A" or "6.0 " raises. A new manual must be added to this list
    // as well as to the switch.
    for (TVersaoManual v : {vm50, vm50a, vm50b, vm60}) {
        if (aTexto == VersaoManualToStr(v))
            return v;
    }
    throw EzovNFCeVersaoManualException::CreateFmt(
        QStringLiteral("Versão do Manual informada: %s não é suportada. \rUtilize: 5.0, 5.0a, 5.0b ou 6.0"), {aTexto}, aPathLog);
}

QString VersaoManualToVersaoLayout(TVersaoManual aVersao)
{
    switch (aVersao) {
    case vm50:
        return QStringLiteral("3.00");
    case vm50a:
    case vm50b:
        return QStringLiteral("3.10");
    case vm60:
        return QStringLiteral("4.00");
    }
    return {};
}

QString AmbienteKindToStr(TAmbienteKind aAmbiente)
{
    // Any value other than akProducao counts as homologation.
    return aAmbiente == akProducao ? QStringLiteral("1") : QStringLiteral("2");
}

QString RepositorioCertificado(TCertificadoKind k)
{
    switch (k) {
    case ckMemory: return QStringLiteral("MEMORY_STORE");
    case ckLocalMachine: return QStringLiteral("LOCAL_MACHINE_STORE");
    case ckFile: return QStringLiteral("CURRENT_USER_STORE");
    case ckActiveDiretory: return QStringLiteral("ACTIVE_DIRECTORY_USER_STORE");
    case ckSmartCard: return QStringLiteral("SMART_CARD_USER_STORE");
    }
    return QStringLiteral("CURRENT_USER_STORE");
}

TCertificadoKind StrToCertificadoKind(const QString &Texto)
{
    const QString t = Texto.toUpper();
    if (t == QLatin1String("MEMORY"))
        return ckMemory;
    if (t == QLatin1String("LOCALMACHINE"))
        return ckLocalMachine;
    if (t == QLatin1String("ACTIVEDIRECTORY"))
        return ckActiveDiretory;
    if (t == QLatin1String("SMARTCARD"))
        return ckSmartCard;
    // "FILE" has no test of its own: it ends here together with empty and unknown texts, so a
    // misspelt kind raises nothing.
    return ckFile;
}

QString FormatoDanfceToStr(TFormatoDanfce aFormato)
{
    return aFormato == fdMensagemEletronica ? QStringLiteral("MENSAGEMELETRONICA") : QStringLiteral("NORMAL");
}

TFormatoDanfce StrToFormatoDanfce(const QString &Texto, const QString &aPathLog)
{
    const QString t = Texto.toUpper();
    // An empty text counts as NORMAL, so an unset setting is accepted.
    if (t.isEmpty() || t == QLatin1String("NORMAL"))
        return fdNormal;
    if (t == QLatin1String("MENSAGEMELETRONICA"))
        return fdMensagemEletronica;
    throw EzovNFCeCheckParamsException::CreateFmt(
        QStringLiteral("Formato Danfce informado: %s não é suportado. \rUtilize: NORMAL ou MENSAGEMELETRONICA"), {Texto}, aPathLog);
}

QString UseTLSToStr(TUseTLS aUseTLS)
{
    switch (aUseTLS) {
    case utUseImplicitTLS:
        return QStringLiteral("UseImplicitTLS");
    case utUseRequireTLS:
        return QStringLiteral("UseRequireTLS");
    case utUseExplicitTLS:
        return QStringLiteral("UseExplicitTLS");
    default:
        return QStringLiteral("NoTLSSupport");
    }
}

TUseTLS StrToUseTLS(const QString &Texto, const QString &aPathLog)
{
    // Upper-casing lets the mixed-case names from UseTLSToStr be read back. Unlike the DANFCE
    // format, an empty text is refused here.
    const QString t = Texto.toUpper();
    if (t == QLatin1String("NOTLSSUPPORT"))
        return utNoTLSSupport;
    if (t == QLatin1String("USEIMPLICITTLS"))
        return utUseImplicitTLS;
    if (t == QLatin1String("USEREQUIRETLS"))
        return utUseRequireTLS;
    if (t == QLatin1String("USEEXPLICITTLS"))
        return utUseExplicitTLS;
    // The NF-e kit's wording: this one had lost its accents ("no  suportado").
    throw EzovNFCeConfigException::CreateFmt(
        QStringLiteral("UseTLS informado: %s não é suportado. \rUtilize: NoTLSSupport, UseImplicitTLS, UseRequireTLS ou "
                       "UseExplicitTLS"),
        {Texto}, aPathLog);
}

QString TipoAutorToStr(TTipoAutor aTipo)
{
    // The codes skip 4, 7 and 8, so they can't be computed from the ordinal: taFisco is ordinal 3
    // but code 5. The issuer, taEmpresaEmitente, takes the default "1".
    switch (aTipo) {
    case taEmpresaDestinataria:
        return QStringLiteral("2");
    case taEmpresa:
        return QStringLiteral("3");
    case taFisco:
        return QStringLiteral("5");
    case taRFB:
        return QStringLiteral("6");
    case taOutrosOrgaos:
        return QStringLiteral("9");
    default:
        return QStringLiteral("1");
    }
}

// ---- settings ---------------------------------------------------------------------------------

TDanfceSettings::TDanfceSettings()
    : FModeloDanfce(ExpandirDiretorio(QStringLiteral("Templates\\Vm60\\Danfce\\retrato.rtm"))),
      FModeloDanfceMensagemEletronica(FModeloDanfce),
      fFraseContingencia(QStringLiteral("Danfce em contingência - Impresso em decorrência de problemas técnicos")),
      fFraseHomologacao(QStringLiteral("SEM VALOR FISCAL")),
      fLineDelimiter(QStringLiteral("|"))
{
}

QString TDanfceSettings::GetParams() const
{
    const QStringList lines{
        QStringLiteral("ModeloDanfceNFCe=") + FModeloDanfce,
        QStringLiteral("ModeloDanfceNFCeMensagemEletronica=") + FModeloDanfceMensagemEletronica,
        QStringLiteral("LogotipoEmitente=") + fLogotipoEmitente,
        QStringLiteral("FraseContingencia=") + fFraseContingencia,
        QStringLiteral("FraseHomologacao=") + fFraseHomologacao,
        QStringLiteral("QtdeCopias=") + QString::number(fQtdeCopias),
        QStringLiteral("InfCplQuebrarLinhaAut=") + boolAsMinusOne(fInfCplQuebrarLinhaAut),
    };
    // The join puts breaks only between lines, so the last one gets its own here.
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QString TEscPosSettings::GetParams() const
{
    // The keys drop the EscPos suffix of the fields, and QtdeCopias also appears among the DANFCE
    // lines, so the two texts can't be merged without a clash. With no port set the line is a bare
    // "Porta=".
    const QStringList lines{
        QStringLiteral("Modelo=") + QString::number(fModeloEscPos),
        QStringLiteral("Porta=") + fPortaEscPos,
        QStringLiteral("ColunasFonteNormal=") + QString::number(fColunasFonteNormalEscPos),
        QStringLiteral("EspacoEntreLinhas=") + QString::number(fEspacoEntreLinhasEscPos),
        QStringLiteral("LinhasEntreCupons=") + QString::number(fLinhasEntreCuponsEscPos),
        QStringLiteral("CortaPapel=") + boolAsOne(FCortaPapelEscPos),
        QStringLiteral("PaginaDeCodigo=") + QString::number(fPaginaDeCodigoEscPos),
        QStringLiteral("QtdeCopias=") + QString::number(fQtdeCopiasEscPos),
        QStringLiteral("ImprimeNomeFantasia=") + boolAsOne(fImprimeNomeFantasiaEscPos),
        QStringLiteral("ImprimeDescAcrescItem=") + boolAsOne(fImprimeDescAcrescItemEscPos),
        QStringLiteral("Resumido=") + boolAsOne(fResumidoEscPos),
    };
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

namespace {

// The checks of one Integrador folder against the other while the exchange is on; the log of a
// refusal goes to the program's folder.
void checarPastaIntegrador(bool ativar, const QString &nome, const QString &prefixoAviso, const QString &valor, const QString &outra)
{
    // With the exchange off any value is accepted, and switching Ativar on later does not recheck
    // folders already stored.
    if (!ativar)
        return;
    // The expanded path is used only for this test; the setter stores the value as it was given.
    if (!DiretorioExiste(ExpandirDiretorio(valor)))
        throw EzovNFCeCheckParamsException(nome + QStringLiteral(", Diretório inexistente: ") + valor + QStringLiteral("\r\n") + prefixoAviso
                                           + QStringLiteral("Por favor configure o mesmo diretório monitorado pelo Integrador do Ceará."));
    // The first folder set passes because the other is still empty. With "C:\Troca" stored as one
    // folder, "c:\troca" is refused as the other.
    if (!valor.isEmpty() && valor.compare(outra, Qt::CaseInsensitive) == 0)
        throw EzovNFCeCheckParamsException(
            QStringLiteral("As propriedades DiretorioEntrada e DiretorioSaida devem ser configuradas em diretórios diferentes."));
}

} // namespace

void TzovIntegrador::SetDiretorioEntrada(const QString &Value)
{
    // The check comes before the assignment, so an exception leaves the old folder in place. While
    // Ativar is on, the two folders can't be swapped directly, since the first new value equals
    // the other stored folder.
    checarPastaIntegrador(Ativar, QStringLiteral("DiretorioEntrada"), QString(), Value, FDiretorioSaida);
    FDiretorioEntrada = Value;
}

void TzovIntegrador::SetDiretorioSaida(const QString &Value)
{
    checarPastaIntegrador(Ativar, QStringLiteral("DiretorioSaida"), QStringLiteral(" "), Value, FDiretorioEntrada);
    FDiretorioSaida = Value;
}

} // namespace nfce
