/*
 * Works out the folder in which a CF-e file is stored from a base folder, the issuer's CNPJ, the
 * model name and the date. CalcPath adds a subfolder for each split that is switched on, in the
 * order CNPJ, model, year, month, day, then passes the result to the owner, which may replace it.
 * The folder getters share PastaPadrao, which fills in an empty folder the first time it is read.
 * Only path texts are built here; no folder is created.
 */
#include <sat/pdvsatarquivos.h>
#include <platform/relogio.h>
#include <sat/gerador.h>
#include <sat/pdvsat.h>

#include <core/check.h>

// TPdvSAT creates this object as a member of itself, so the owner is still under construction
// here: the pointer may be stored, but nothing may be read through it yet.
TPdvSATConfigArquivos::TPdvSATConfigArquivos(TPdvSAT *dono) : m_dono(dono)
{
    if (!dono)
        throw EPdvSATErro(QStringLiteral("Dono de TPdvSATConfig deve ser TPdvSAT"));
    Clear();
}

void TPdvSATConfigArquivos::Clear()
{
    SalvarCFe = false;
    SalvarCFeCanc = false;
    SalvarEnvio = false;
    SepararPorCNPJ = false;
    SepararPorModelo = false;
    m_separarPorMes = false;
    m_separarPorDia = false;
    m_pastaCFeVenda.clear();
    m_pastaCFeCancelamento.clear();
    PrefixoArqCFe = QStringLiteral("AD");
    PrefixoArqCFeCanc = QStringLiteral("ADC");
}

void TPdvSATConfigArquivos::SetSepararPorMes(bool AValue)
{
    m_separarPorMes = AValue;
    // A day folder is named by two digits only, so without a month above it files of different
    // months would mix.
    if (!AValue)
        m_separarPorDia = false;
}

void TPdvSATConfigArquivos::SetSepararPorDia(bool AValue)
{
    m_separarPorDia = AValue;
    if (AValue)
        m_separarPorMes = true;
}

QString TPdvSATConfigArquivos::SemDelimitador(const QString &APasta)
{
    QString p = APasta.trimmed();
    // A value made only of delimiters, such as "/", ends up empty and therefore reads as the
    // default folder.
    while (p.endsWith(QLatin1Char('/')) || p.endsWith(QLatin1Char('\\')))
        p.chop(1);
    return p;
}

QString TPdvSATConfigArquivos::AddPart(const QString &APasta, const QString &AParte)
{
    QString p = APasta.trimmed();
    if (!p.isEmpty() && !p.endsWith(QLatin1Char('/')) && !p.endsWith(QLatin1Char('\\')))
        p += QLatin1Char('/');
    return p + AParte;
}

QString TPdvSATConfigArquivos::PastaPadrao(QString &APasta, const QString &ANome)
{
    if (APasta.isEmpty()) {
        // Files written beside whatever folder the program started in would be lost to the shop.
        if (m_dono->PastaDados().isEmpty())
            PDV_SERVICO_AUSENTE("pasta de dados do SAT");
        APasta = AddPart(m_dono->PastaDados(), ANome);
    }
    return APasta;
}

QString TPdvSATConfigArquivos::PastaCFeVenda()
{
    return PastaPadrao(m_pastaCFeVenda, QStringLiteral("Vendas"));
}

QString TPdvSATConfigArquivos::PastaCFeCancelamento()
{
    return PastaPadrao(m_pastaCFeCancelamento, QStringLiteral("Cancelamentos"));
}

QString TPdvSATConfigArquivos::PastaEnvio()
{
    return PastaPadrao(m_pastaEnvio, QStringLiteral("Enviado"));
}

QString TPdvSATConfigArquivos::CalcPath(const QString &APath, const QString &CNPJ, QDateTime Data)
{
    // The fallback is the sales folder whatever the document, so a caller filing a cancellation
    // has to pass its own folder.
    QString d = APath.trimmed().isEmpty() ? PastaCFeVenda() : APath;
    QString cnpj;
    if (SepararPorCNPJ) {
        const auto digitos = [](const QString &t) {
            QString r;
            for (QChar c : t)
                if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                    r += c;
            return r;
        };
        cnpj = digitos(CNPJ);
        if (cnpj.isEmpty())
            cnpj = digitos(m_dono->Config.emit_CNPJ);
        if (!cnpj.isEmpty())
            d = AddPart(d, cnpj);
    } else {
        cnpj = CNPJ;
    }
    if (SepararPorModelo)
        d = AddPart(d, m_dono->GetNomeModeloCFe());
    if (SepararPorAno || m_separarPorMes || m_separarPorDia) {
        if (!Data.isValid() || Data == DataHoraZero() || Data.date() == DataHoraZero().date())
            Data = Relogio::agora();
        const QString ano = Data.toString(QStringLiteral("yyyy"));
        const QString mes = Data.toString(QStringLiteral("MM"));
        if (SepararPorAno)
            d = AddPart(d, ano);
        if (m_separarPorMes) {
            // Without a year folder the month carries the year: 5 March 2024 under "C:/SAT" with
            // month and day on gives "C:/SAT/202403/05/", and with the year on as well
            // "C:/SAT/2024/03/05/".
            d = AddPart(d, SepararPorAno ? mes : ano + mes);
            if (m_separarPorDia)
                d = AddPart(d, Data.toString(QStringLiteral("dd")));
        }
    }
    // The closing delimiter comes after this call because the handler may return a path without
    // one.
    m_dono->DoCalcPath(d, cnpj, Data);
    if (!d.endsWith(QLatin1Char('/')) && !d.endsWith(QLatin1Char('\\')))
        d += QLatin1Char('/');
    return d;
}
