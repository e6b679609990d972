// What the NF-e and NFC-e fillings of a stored note share: the text and amount forms of the
// layout, the reading of a row by column name, and the item's ICMS, PIS and COFINS groups, the
// card data of a payment and the approximate taxes of a sale item. The two datasets differ in
// type only, so the writers take the dataset's field setter.
#pragma once

#include <fiscal/tributos/ibpt.h>
#include "notafiscalxml.h"

#include <core/clientdataset.h>
#include <core/currency.h>
#include <core/datasetprovider.h>
#include <core/fbdatabase.h>
#include <core/lookupsql.h>
#include <core/sqlquery.h>
#include <core/textutils.h>

#include <kit/nfce/zovnfceutils.h>

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariantMap>

namespace notafiscalxml {

inline qint64 inteiro64(const QString &texto)
{
    bool ok = false;
    const qint64 n = texto.trimmed().toLongLong(&ok);
    return ok ? n : 0;
}

inline QString limpo(const QString &texto, int n = -1)
{
    const QString t = LimpaTexto(texto);
    return n < 0 ? t : t.left(n);
}

inline QString zeros(int largura, const QString &texto)
{
    return PreencherZeros(largura, true, inteiro64(texto));
}

inline QString fone(const QString &ddd, const QString &numero, int largura = 9)
{
    if (inteiro64(numero) <= 0)
        return QString();
    return zeros(2, ddd) + zeros(largura, numero);
}

inline QString numeroEndereco(const QString &numero)
{
    return inteiro64(numero) < 1 ? QStringLiteral("SN") : numero.left(60);
}

// Amounts as the layout writes them: a point and two or four decimals, whatever the locale.
inline QString valor2(Currency c)
{
    return QString::number(c.roundTo(2).toDouble(), 'f', 2);
}
inline QString valor4(Currency c)
{
    return QString::number(c.toDouble(), 'f', 4);
}

// An amount times a percentage, to cents half away from zero.
inline Currency percentual(Currency base, double taxa)
{
    return Currency::fromDouble(base.toDouble() * taxa / 100.0).roundTo(2);
}

// The change of a note, one rule for the NF-e and the NFC-e: what the payments written exceed the
// note's total by, to cents; nothing when they do not (the authority refuses a note whose payments
// exceed its total without it, and a change that is not that difference).
inline Currency trocoDaNota(Currency pagos, Currency totalNota)
{
    const Currency troco = pagos.roundTo(2) - totalNota.roundTo(2);
    return troco > Currency() ? troco : Currency();
}

// One row of a statement by column name.
inline QVariantMap linha(FbStatement &st)
{
    QVariantMap m;
    for (int i = 0; i < st.columnCount(); ++i)
        m.insert(st.columns().at(i).name, st.value(i));
    return m;
}

// The PIS and COFINS situations that carry base, rate and value, and those written alone.
inline bool pisCofinsTributado(const QString &cst)
{
    if (cst == QLatin1String("01") || cst == QLatin1String("02"))
        return true;
    bool ok = false;
    const int n = cst.toInt(&ok);
    return ok && ((n >= 49 && n <= 56) || (n >= 60 && n <= 67) || (n >= 70 && n <= 75) || n == 98 || n == 99);
}
inline bool pisCofinsSoSituacao(const QString &cst)
{
    static const QStringList codigos{QStringLiteral("04"), QStringLiteral("06"), QStringLiteral("07"),
                                     QStringLiteral("08"), QStringLiteral("09")};
    return codigos.contains(cst);
}

// The item's ICMS group. `credito` is the item's Simples credit, written with the rate where the
// situation carries it. Answers the code written (empty: no group) and, in `icmsSt`, the ST value.
template<class Campo>
QString escreveIcms(Campo campo, const QVariantMap &i, bool simples, Currency taxaSimples, Currency credito,
                    Currency &icmsSt)
{
    const auto t = [&i](const char *c) { return i.value(QLatin1String(c)).toString(); };
    const auto m = [&i](const char *c) { return Currency::fromVariant(i.value(QLatin1String(c))); };
    const QString cstItem = t("NFI_CST").trimmed();
    const int origem = (!cstItem.isEmpty() && cstItem.at(0).isDigit()) ? cstItem.at(0).digitValue() : 0;
    const auto substituicao = [&] {
        campo("modBCST_N18", t("NFI_MSC"));
        if (m("NFI_MVA") > Currency())
            campo("pMVAST_N19", valor2(m("NFI_MVA")));
        campo("vBCST_N21", valor2(m("NFI_BST")));
        campo("pICMSST_N22", valor2(m("NFI_SAS")));
        campo("vICMSST_N23", valor2(m("NFI_SVS")));
        icmsSt = m("NFI_SVS").roundTo(2);
    };
    const auto proprio = [&](bool reducaoSempre) {
        campo("modBC_N13", t("NFI_MBI"));
        if (reducaoSempre || m("NFI_RED") > Currency())
            campo("pRedBC_N14", valor2(m("NFI_RED")));
        campo("vBC_N15", valor2(m("NFI_BAS")));
        campo("pICMS_N16", valor2(m("NFI_ICP")));
        campo("vICMS_N17", valor2(m("NFI_ICV")));
    };
    // The schema wants the rate between the retained base and value.
    const auto retido = [&] {
        campo("vBCSTRet_N26", valor2(m("NFI_BST")));
        campo("pST_N26a", valor2(m("NFI_SAS")));
        campo("vICMSSTRet_N27", valor2(m("NFI_SVS")));
    };
    const bool semSt = t("NFI_MSC").trimmed() == QLatin1String("6");
    icmsSt = Currency();
    if (simples) {
        const QString csosn = cstItem.mid(1, 3);
        static const QStringList conhecidos{QStringLiteral("101"), QStringLiteral("102"), QStringLiteral("103"),
                                            QStringLiteral("201"), QStringLiteral("202"), QStringLiteral("203"),
                                            QStringLiteral("300"), QStringLiteral("400"), QStringLiteral("500"),
                                            QStringLiteral("900")};
        if (!conhecidos.contains(csosn))
            return QString();
        const auto creditoSn = [&] {
            campo("pCredSN_N29", valor2(taxaSimples));
            campo("vCredICMSSN_N30", valor2(credito));
        };
        campo("orig_N11", QString::number(origem));
        campo("CSOSN_N12a", csosn);
        if (csosn == QLatin1String("101")) {
            creditoSn();
        } else if (csosn == QLatin1String("201")) {
            substituicao();
            creditoSn();
        } else if (csosn == QLatin1String("202") || csosn == QLatin1String("203")) {
            substituicao();
        } else if (csosn == QLatin1String("500")) {
            retido();
        } else if (csosn == QLatin1String("900")) {
            proprio(false);
            if (!semSt)
                substituicao();
            creditoSn();
        }
        return csosn;
    }
    const QString cst = cstItem.isEmpty() ? QStringLiteral("00") : cstItem.mid(1, 2);
    static const QStringList conhecidos{QStringLiteral("00"), QStringLiteral("10"), QStringLiteral("20"),
                                        QStringLiteral("30"), QStringLiteral("40"), QStringLiteral("41"),
                                        QStringLiteral("50"), QStringLiteral("51"), QStringLiteral("60"),
                                        QStringLiteral("70"), QStringLiteral("90")};
    if (!conhecidos.contains(cst))
        return QString();
    campo("orig_N11", QString::number(origem));
    campo("CST_N12", cst);
    if (cst == QLatin1String("00")) {
        campo("modBC_N13", t("NFI_MBI"));
        campo("vBC_N15", valor2(m("NFI_BAS")));
        campo("pICMS_N16", valor2(m("NFI_ICP")));
        campo("vICMS_N17", valor2(m("NFI_ICV")));
    } else if (cst == QLatin1String("10") || cst == QLatin1String("70")) {
        proprio(true);
        substituicao();
    } else if (cst == QLatin1String("20") || cst == QLatin1String("51")) {
        proprio(true);
    } else if (cst == QLatin1String("30")) {
        substituicao();
    } else if (cst == QLatin1String("60")) {
        retido();
    } else if (cst == QLatin1String("90")) {
        proprio(false);
        if (!semSt)
            substituicao();
    }
    return cst;
}

// The item's PIS and COFINS groups.
template<class Campo> void escrevePisCofins(Campo campo, const QVariantMap &i)
{
    const auto m = [&i](const char *c) { return Currency::fromVariant(i.value(QLatin1String(c))); };
    const QString pis = i.value(QStringLiteral("NFI_STP")).toString().trimmed();
    if (pisCofinsTributado(pis)) {
        campo("CST_Q06", pis);
        campo("vBC_Q07", valor2(m("NFI_PIB")));
        campo("pPIS_Q08", valor2(m("NFI_PIP")));
        campo("vPIS_Q09", valor2(m("NFI_PIV")));
    } else if (pisCofinsSoSituacao(pis)) {
        campo("CST_Q06", pis);
    }
    const QString cofins = i.value(QStringLiteral("NFI_STC")).toString().trimmed();
    if (pisCofinsTributado(cofins)) {
        campo("CST_S06", cofins);
        campo("vBC_S07", valor2(m("NFI_COB")));
        campo("pCOFINS_S08", valor2(m("NFI_COP")));
        campo("vCOFINS_S11", valor2(m("NFI_COV")));
    } else if (pisCofinsSoSituacao(cofins)) {
        campo("CST_S06", cofins);
    }
}

// The card data of a payment of type 03 or 04: the integration, and for an integrated payment
// the acquirer's CNPJ (of its contract), the brand and the authorisation.
template<class Campo>
void escreveCartao(Campo campo, FbDatabase &db, const QString &integracao, const QVariant &contrato,
                   const QString &bandeira, const QString &autorizacao)
{
    campo("tpIntegra_YA04a", integracao);
    if (integracao != QLatin1String("1"))
        return;
    if (!contrato.isNull()) {
        TSQLQuery q(db);
        if (locateSqlBound(QStringLiteral("CONTRATOCARTAO"), q, {QStringLiteral("CTC_COD")}, {contrato.toInt()}))
            campo("CNPJ_YA05", q.FieldByName(QStringLiteral("CTC_INC"))->AsString().trimmed());
    }
    campo("tBand_YA06", bandeira);
    campo("cAut_YA07", autorizacao);
}

// The approximate federal and state taxes of a sale item (columns PRO_CFI, PRO_ORI and TOTAL),
// by the issuer state's table; an imported origin takes the imported federal rate.
struct TributoAproximado {
    Currency federal, estadual;
};
inline TributoAproximado tributoAproximado(TPdvIBPTax &tabela, const QVariantMap &i)
{
    QString ex, descricao, tipo;
    double nacional = 0, importado = 0, estadual = 0, municipal = 0;
    if (!tabela.Procurar(i.value(QStringLiteral("PRO_CFI")).toString(), ex, descricao, tipo, nacional, importado,
                         estadual, municipal, false))
        nacional = importado = estadual = 0;
    const QString ori = i.value(QStringLiteral("PRO_ORI")).toString().trimmed();
    const bool nacionalOrigem = ori == QLatin1String("0") || ori == QLatin1String("3") || ori == QLatin1String("4")
                                || ori == QLatin1String("5");
    const Currency total = Currency::fromVariant(i.value(QStringLiteral("TOTAL")));
    return {percentual(total, nacionalOrigem ? nacional : importado), percentual(total, estadual)};
}

// The writers' destination over a model's datasets (TzovNFCeDataSets, TzovNFeDataSets).
template<class DataSets> class DestinoDataSets final : public NotaXmlDestino {
public:
    explicit DestinoDataSets(DataSets &ds) : m_ds(ds) {}
    void campo(const char *nome, const QString &valor) override { m_ds.Campo(QLatin1String(nome)).SetAsString(valor); }
    void incluirPart(const QString &parte) override { m_ds.IncluirPart(parte); }
    void salvarPart(const QString &parte) override { m_ds.SalvarPart(parte); }

private:
    DataSets &m_ds;
};

// The list columns the issuing consoles write back to NOTAFISCAL.
inline const char *const kColunasUpdate[] = {"NFS_CHA", "NFS_RCB", "NFS_PTC", "NFS_DHD", "NFS_TGN", "NFS_STS"};

inline QString leTexto(const QString &arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

inline void escreveTexto(const QString &arquivo, const QString &texto)
{
    QFile::remove(arquivo);
    QFile f(arquivo);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(texto.toUtf8());
}

// Only the last part of a name read from the database or a reply, so it never leaves its folder.
inline QString soNome(const QString &nome)
{
    return QFileInfo(nome.trimmed()).fileName();
}

inline bool autorizacao(int cStat)
{
    return cStat == 100 || cStat == 150;
}

// A recipient XML counts only when its protocol authorises this very key.
inline bool autorizaChave(const QString &xml, const QString &chave)
{
    if (!xml.contains(QLatin1String("<protNFe")))
        return false;
    // From the protocol's start tag on, whatever attributes (Id) it carries.
    const QString protocolo = xml.mid(xml.indexOf(QLatin1String("<infProt")));
    const QString cStat = nfce::GetValorTag(QStringLiteral("cStat"), protocolo).trimmed();
    const QString chNFe = nfce::GetValorTag(QStringLiteral("chNFe"), protocolo).trimmed();
    return (cStat == QLatin1String("100") || cStat == QLatin1String("150")) && chNFe == chave.trimmed();
}

// The issuing consoles' list: opened on `sql` with only the key in the where clause and the
// columns the runs store written back.
inline void abreListaNotas(TClientDataSet &cds, TDataSetProvider &dsp, const QString &sql)
{
    cds.Close();
    dsp.SetSQL(sql);
    cds.Open();
    for (int i = 0; i < cds.FieldCount(); ++i)
        cds.Fields(i)->SetProviderFlags(0);
    cds.FieldByName(QStringLiteral("NFS_COD"))->SetProviderFlags(pfInKey | pfInWhere);
    for (const char *c : kColunasUpdate)
        cds.FieldByName(QLatin1String(c))->SetProviderFlags(pfInUpdate);
}

// Every row's selection mark set ('S') or cleared.
inline void marcaTodasNotas(TClientDataSet &cds, bool marcar)
{
    for (cds.First(); !cds.Eof(); cds.Next()) {
        cds.Edit();
        cds.FieldByName(QStringLiteral("SELECAO"))->SetAsString(marcar ? QStringLiteral("S") : QString());
        cds.Post();
    }
    cds.First();
}

// The list read again after a run stored its notes: the marks of the notes still to run and the
// current row survive. `refaz` runs between the cancel and the refresh (the EPEC filter).
template<typename Refaz> void releListaNotas(TClientDataSet &cds, Refaz refaz)
{
    const auto marca = [&cds] { return cds.FieldByName(QStringLiteral("SELECAO"))->AsString(); };
    const auto codigo = [&cds] { return cds.FieldByName(QStringLiteral("NFS_COD"))->AsString(); };
    const int posicao = cds.RecNo();
    QStringList marcadas;
    for (int i = 1; i <= cds.RecordCount(); ++i) {
        cds.SetRecNo(i);
        if (marca() == QLatin1String("S"))
            marcadas << codigo();
    }
    cds.CancelUpdates();
    refaz();
    cds.Refresh();
    for (cds.First(); !cds.Eof(); cds.Next()) {
        const bool marcada = marcadas.contains(codigo());
        if (marcada != (marca() == QLatin1String("S"))) {
            cds.Edit();
            cds.FieldByName(QStringLiteral("SELECAO"))->SetAsString(marcada ? QStringLiteral("S") : QString());
            cds.Post();
        }
    }
    if (posicao >= 1 && posicao <= cds.RecordCount())
        cds.SetRecNo(posicao);
}

// NOTAFISCALNFE of the note updated or inserted with the columns given.
inline void gravaNotaFiscalNFe(FbTransaction &t, int codigo, const QVariantMap &colunas)
{
    QStringList nomes{QStringLiteral("NFE_NFS")}, params{QStringLiteral(":NFE_NFS")};
    for (auto it = colunas.cbegin(); it != colunas.cend(); ++it) {
        nomes << it.key();
        params << QLatin1Char(':') + it.key();
    }
    FbStatement st(t, QStringLiteral("update or insert into NOTAFISCALNFE (%1) values (%2) matching (NFE_NFS)")
                          .arg(nomes.join(QLatin1Char(',')), params.join(QLatin1Char(','))));
    st.setParam(QStringLiteral("NFE_NFS"), codigo);
    for (auto it = colunas.cbegin(); it != colunas.cend(); ++it)
        st.setParam(it.key(), it.value());
    st.execute();
}

} // namespace notafiscalxml
